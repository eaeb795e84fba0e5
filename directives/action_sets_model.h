// What the action-sets window and the selection dialogs decide without a
// window: the program texts (tab labels, list suffixes, program names), the
// title of an action set, the role text, the ordering of rows and the four
// per-program lists of the window with their remembered selections.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "directives/dir_file_info.h"
#include "store/dir_file_desc.h"

namespace nivra {

class TNivraDocument;

// The four programs that have a tab, a list suffix and an executable.
inline constexpr uint32_t kListedProgramCount = 4;

// "Brisan", "Torvex", "Merl", "Zuk"; empty for other programs.
std::string_view ProgramTabLabel(uint32_t program);
// " (B)", " (T)", " (M)", " (Z)"; empty for other programs.
std::string_view ProgramSuffix(uint32_t program);
// The name of the program started by Run: "BRISANQW", "TORVEX5", "MERLQW",
// "ZUKQW"; empty for other programs.
std::string_view ProgramExecutable(uint32_t program);
// A list entry without its trailing program suffix: text longer than three
// characters ending in ')' with '(' two places before it and a blank before
// that loses those four characters.
std::string StripProgramSuffix(std::string_view entry);

// The file-name part of a record's stored path: what follows its last '/',
// '\\' or ':' (stored paths may come from Windows data sets).
std::string StoredFileName(std::string_view storedPath);

// Whether directive `number` of `program` gives an action set its title:
// BRISAN SHOW (2) or COMMENT (1); TORVEX Show (89) or Comment (7); ZUK
// COMMENT (6); MERL COMMENT (2).
bool IsTitleDirective(uint32_t program, uint32_t number);
// The title a first directive gives: the text of its first argument group
// without rich-text markup, line feeds as blanks, blanks collapsed. Empty
// when the directive is no title directive of the program, is commented out
// or has no argument group.
std::string TitleFromDirective(const TDir& dir, uint32_t program);
// The title followed, with `addName`, by " " (only after a non-empty title),
// "(", the name and ")".
std::string ComposeTitle(std::string title, const std::string& name, bool addName);
// The title of a row from its record's first directive (none without a
// document or record id, or when the record is gone).
std::string GetActionSetTitle(const TDirFileInfo& row, TNivraDocument* doc, bool addName);

// The text beside "&Action set:" for the selected row of `program` (null for
// the "[empty]" row). `actionKeywords` are the keywords of the BRISAN
// record's action directive (empty when it has none).
std::string RoleText(uint32_t program, const TDirFileInfo* row, std::string_view actionKeywords);
// The keywords of a BRISAN directive, its non-empty words joined by blanks.
std::string BrisanKeywords(uint32_t number);

// The ordering of action-set rows: by title (0), file name (1) or the
// record's file time (2), ascending or descending. Names and titles compare
// without regard to case; equal results fall back to the titles with the
// name added.
class ActionSetOrder {
 public:
  enum Column { kColumnTitle = 0, kColumnName = 1, kColumnDate = 2 };
  // Title of a row with its name added.
  using TitleFn = std::function<std::string(const TDirFileInfo&)>;
  // File time of a row's record; null: no dates to compare.
  using TimeFn = std::function<uint64_t(const TDirFileInfo&)>;

  ActionSetOrder(TitleFn title, TimeFn time) : title_(std::move(title)), time_(std::move(time)) {}
  // Over the records of a data set (may be null: names only).
  static ActionSetOrder ForDocument(TNivraDocument* doc);

  // Below 0 when a sorts before b by the column, ignoring direction.
  int Compare(const TDirFileInfo& a, const TDirFileInfo& b) const;
  // Whether a comes before b in the current direction.
  bool Before(const TDirFileInfo& a, const TDirFileInfo& b) const;

  int column = kColumnTitle;
  bool ascending = true;

 private:
  TitleFn title_;
  TimeFn time_;
};

// Compares two texts without regard to ASCII case: below, at or above 0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The rows of the action-sets window: one list per program, each in the
// order's sequence, with the index last selected in each (which may be the
// list's size: the "[empty]" row).
class TActionSetLists {
 public:
  explicit TActionSetLists(ActionSetOrder order) : order_(std::move(order)) {}

  // Rows of the records in the data set's list order; a record whose
  // program is none of the four is not listed. Sorts and resets the
  // selections.
  void Build(const std::vector<TDirFileInfo>& records);
  const std::vector<TDirFileInfo>& List(uint32_t program) const;
  int Selection(uint32_t program) const;
  void SetSelection(uint32_t program, int index);
  const ActionSetOrder& Order() const { return order_; }

  // A click on column c: the same column flips the direction, another one
  // sorts by it ascending. Every list is sorted anew and each remembered
  // selection follows its record.
  void ClickColumn(int column);
  // Puts a new row at the first place where the ordering puts no existing
  // row before it; the remembered selection moves with the row it names.
  // Returns its index, or -1 when its program is not listed.
  int Insert(const TDirFileInfo& row);
  // Removes the row of record `id` from its program's list; returns its old
  // index or -1 when not found.
  int Remove(uint32_t program, int32_t id);
  int IndexOf(uint32_t program, int32_t id) const;

 private:
  void SortAll();

  ActionSetOrder order_;
  std::array<std::vector<TDirFileInfo>, kListedProgramCount> lists_;
  std::array<int, kListedProgramCount> selection_{};
};

}  // namespace nivra
