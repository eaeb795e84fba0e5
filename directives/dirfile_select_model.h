// The import and export selection dialogs without their windows. The
// dialogs show what these models hold (role edits, the list of other files
// with their program suffixes, the right-hand list) and pass every user
// action to them; the folder scan and the exclude filter work on the file
// system directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directives/dir_file_info.h"

namespace nivra {

class TNivraDocument;

// Whether the data set holds at least one character or item.
bool HasCharactersOrItems(TNivraDocument& doc);

// The exclude filter every import dialog starts with.
inline constexpr std::string_view kDefaultExcludeFilter = "*.bak;*.box;tidy*.;reorder*.";

// Whether the file at `path` looks like a directives file: its first
// character that is not white space is '*'. An empty file, or one of white
// space only, counts as one; a file that cannot be opened or read does not.
bool IsDirectivesFile(const std::string& path);

// The names of the regular files of `folder` that are offered for import:
// not hidden (a leading '.'), a valid file name, and IsDirectivesFile.
// Sorted by name. Empty when the folder cannot be read.
std::vector<std::string> ScanDirectivesFolder(const std::string& folder);

// The names of the regular, non-hidden files of `folder` that one of the
// ';'-separated patterns of `filter` matches (blanks around a pattern are
// dropped), by the name/extension wildcard rule of the file filters: "tidy*."
// matches "tidyup" but not "tidy.txt".
std::vector<std::string> ExcludedNames(const std::string& folder, std::string_view filter);

// A record of the data set as the import dialog sees it.
struct TKnownRecord {
  std::string path;  // stored path (relative paths are taken in the folder)
  int32_t id = 0;
  uint32_t kind = 0;
};

// The import selection: rows 0-2 (the role edits), the other rows (list
// 115, in name order), the candidates of the folder and the names offered
// on the right (list 104).
class TImportSelection {
 public:
  TImportSelection();

  // Starts over for `folder` with its candidate files: rows empty, list 104
  // empty, then the exclude flags (`excluded`: names the filter matched),
  // then the files the data set imported before from this folder, then
  // "specs", "chars" and "items" for role rows still empty.
  void Refresh(const std::string& folder, std::vector<std::string> candidates,
               const std::vector<std::string>& excluded, const std::vector<TKnownRecord>& records);
  // A new exclude filter result: excluded candidates leave list 104, the
  // others are offered again.
  void ApplyExcluded(const std::vector<std::string>& excluded);

  // The text of role edit k changed (by the program or the user).
  void RoleChanged(size_t k, const std::string& text);
  // "<<" beside role row k: the first selected name of list 104, which the
  // caller puts into the edit (and so calls RoleChanged); empty: nothing.
  static std::string TakeRole(const std::vector<std::string>& selectedPossible);
  // ">>" of list 104: the selected names go to the other rows with `program`.
  void AddOthers(const std::vector<std::string>& selectedPossible, uint32_t program);
  // Adds one other row {name, id, program << 16}.
  void AddOther(const std::string& name, uint32_t program, int32_t id);
  // "<<" of list 115: the rows of the selected entries go back to list 104.
  void RemoveOthers(const std::vector<std::string>& selectedEntries);
  // A program radio clicked with entries of list 115 selected: they change
  // program. Returns the entries' new texts (for selecting them again).
  std::vector<std::string> SetProgram(const std::vector<std::string>& selectedEntries,
                                      uint32_t program);
  // The radios to tick for the selected entries (one flag per program).
  std::vector<bool> ProgramsOf(const std::vector<std::string>& selectedEntries) const;

  const std::vector<TDirFileInfo>& Rows() const { return rows_; }
  std::string RoleName(size_t k) const { return rows_[k].name; }
  // List 104 and list 115 as shown (sorted without regard to case).
  std::vector<std::string> Possible() const;
  std::vector<std::string> OtherEntries() const;
  bool IsCandidate(std::string_view name) const;
  bool IsExcluded(std::string_view name) const;

 private:
  struct Candidate {
    std::string name;
    bool excluded = false;
  };
  const Candidate* FindCandidate(std::string_view name) const;
  bool RowHolds(std::string_view name) const;
  int FindOther(std::string_view name) const;
  void HidePossible(std::string_view name);
  void ShowPossible(std::string_view name);

  std::vector<TDirFileInfo> rows_;
  std::vector<Candidate> candidates_;
  std::vector<std::string> possible_;
};

// The export selection: rows 0-2 and the other rows are what will be
// written; list 104 ("Do not export") what will not.
class TExportSelection {
 public:
  // `offered`: rows 0-2 the role records of the program (empty names where
  // there is none), then the other records. Everything starts included.
  explicit TExportSelection(std::vector<TDirFileInfo> offered);

  // Includes `name` at `position` (-1: the offered row's own). From an
  // edit, the edit's text stays as typed. False when nothing was included.
  bool Include(const std::string& name, int position, bool fromEdit);
  // Takes `name` out of every row and lists it in 104. False when it is
  // not offered.
  bool Exclude(const std::string& name);
  // The text of role edit k changed.
  void RoleChanged(size_t k, const std::string& text);
  // ">>" beside role row k: the edit empties and its record is not written.
  void ExcludeRole(size_t k);
  // "<<" of list 104.
  void IncludeSelected(const std::vector<std::string>& selected);
  // ">>" of list 115.
  void ExcludeOthers(const std::vector<std::string>& selectedEntries);
  // Radios ticked for the selected entries (one flag per program).
  std::vector<bool> ProgramsOf(const std::vector<std::string>& selectedEntries) const;

  const std::vector<TDirFileInfo>& Rows() const { return rows_; }
  const std::string& EditText(size_t k) const { return editText_[k]; }
  bool EditReadOnly(size_t k) const { return editReadOnly_[k]; }
  // List 104 and list 115 as shown (sorted without regard to case).
  std::vector<std::string> NotExported() const;
  std::vector<std::string> OtherEntries() const;

 private:
  const TDirFileInfo* FindOffered(std::string_view name, int* index) const;

  std::vector<TDirFileInfo> offered_;
  std::vector<TDirFileInfo> rows_;
  std::string editText_[kRoleRowCount];
  bool editReadOnly_[kRoleRowCount] = {false, false, false};
  std::vector<std::string> notExported_;
  std::vector<std::string> entries_;
};

}  // namespace nivra
