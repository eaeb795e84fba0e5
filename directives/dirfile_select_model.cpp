/*
 * Implements the models behind the import and export selection dialogs and the folder scans that
 * feed them. ScanDirectivesFolder and ExcludedNames read the folder with opendir and stat, and
 * their name lists go into TImportSelection::Refresh and ApplyExcluded. TImportSelection keeps
 * three role rows followed by the other rows, the folder's candidates with exclude flags, and
 * possible_ (list 104). Placing a name in a row hides it from possible_, and taking it out of a
 * row offers it again. TExportSelection starts with every offered record included and moves names
 * between rows_, entries_ (list 115) and notExported_ (list 104) through Include and Exclude. Name
 * lookups ignore case, but stored spellings are what the lists show.
 */
#include "directives/dirfile_select_model.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "directives/action_sets_model.h"
#include "document/nivra_document.h"
#include "shell/doc_rules.h"
#include "store/master_desc.h"
#include "util/file_util.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// IsDirectivesFile reads the file in blocks of this many bytes until it meets a character that is
// not white space.
constexpr size_t kProbeBlock = 128;

// The six C-locale white-space characters, tested on a plain char with no locale lookup.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A name the dialogs may list: no control characters and no wildcards.
bool IsListableName(std::string_view name) {
  if (name.empty())
    return false;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Rejects control characters, DEL, wildcard characters and both path separators, so a listed
    // name stands for exactly one file in the folder.
    if (c < 0x20 || c == 0x7F || c == '*' || c == '?' || c == '[' || c == ']' || c == '/' ||
        c == '\\')
      return false;
  }
  return true;
}

// An empty folder gives the bare name, which matches ListFiles opening "."; ("/d","a") and
// ("/d/","a") both give "/d/a".
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

// Regular, non-hidden files of the folder with a valid file name.
std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> out;
  // An empty folder means the current directory; an unreadable folder gives an empty list, not an
  // error.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr)
    return out;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    // The leading-dot test also drops "." and "..".
    if (name.empty() || name[0] == '.')
      continue;
    if (!IsListableName(name))
      continue;
    struct stat st;
    // stat follows links, so a link to a regular file is listed, while directories and dangling
    // links are not.
    if (::stat(JoinPath(folder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    out.push_back(std::move(name));
  }
  ::closedir(dir);
  // Byte order; the lists shown to the user are sorted again without case by SortNoCase.
  std::sort(out.begin(), out.end());
  return out;
}

void SortNoCase(std::vector<std::string>& v) {
  // stable_sort keeps names that differ only in case, such as "A" and "a", in their earlier order.
  std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
    return CompareNoCase(a, b) < 0;
  });
}

bool Contains(const std::vector<std::string>& v, std::string_view s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// The list-115 text of a row: its name plus its program's suffix, the form StripProgramSuffix
// undoes to find the row again.
std::string EntryText(const TDirFileInfo& row) {
  return row.name + std::string(ProgramSuffix(ProgramOfKind(row.kind)));
}

// The folder part of a full path (up to, not including, its last separator).
std::string FolderBeforeLastSeparator(const std::string& fullPath) {
  // Either separator counts: "/d/x.txt" gives "/d", and a bare "x.txt" gives an empty folder.
  const size_t cut = fullPath.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : fullPath.substr(0, cut);
}

}  // namespace

bool IsDirectivesFile(const std::string& path) {
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0)
    return false;
  char block[kProbeBlock];
  bool result = false;
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    // A read error makes the file not count, even when the blocks read before it were all blank.
    if (n < 0) {
      result = false;
      break;
    }
    bool decided = false;
    for (ssize_t i = 0; i < n; ++i) {
      if (!IsBlank(block[i])) {
        result = block[i] == '*';
        decided = true;
        break;
      }
    }
    if (decided)
      break;
    // A short read ends the file: a 10-byte file of spaces reads 10 < 128 and counts, and an empty
    // file reads 0 and counts. Only a full blank block leads to another read.
    if (static_cast<size_t>(n) < sizeof block) {
      result = true;  // white space up to the end
      break;
    }
  }
  ::close(fd);
  return result;
}

std::vector<std::string> ScanDirectivesFolder(const std::string& folder) {
  std::vector<std::string> out;
  for (std::string& name : ListFiles(folder)) {
    if (IsDirectivesFile(JoinPath(folder, name)))
      out.push_back(std::move(name));
  }
  return out;
}

std::vector<std::string> ExcludedNames(const std::string& folder, std::string_view filter) {
  std::vector<std::string> patterns;
  size_t start = 0;
  // Using <= also visits the empty piece after a trailing ';', which is then dropped. " *.bak ;
  // ;tidy*." gives "*.bak" and "tidy*.".
  while (start <= filter.size()) {
    size_t end = filter.find(';', start);
    if (end == std::string_view::npos)
      end = filter.size();
    std::string_view piece = filter.substr(start, end - start);
    while (!piece.empty() && IsBlank(piece.front()))
      piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back()))
      piece.remove_suffix(1);
    if (!piece.empty())
      patterns.emplace_back(piece);
    start = end + 1;
  }
  std::vector<std::string> out;
  // With no patterns the folder is not read at all.
  if (patterns.empty())
    return out;
  // The names come from ListFiles, not ScanDirectivesFolder, so non-directives files can match
  // too. The first matching pattern adds a name, so each name appears at most once.
  for (std::string& name : ListFiles(folder)) {
    for (const std::string& p : patterns) {
      if (MatchPattern(name, p)) {
        out.push_back(name);
        break;
      }
    }
  }
  return out;
}

// ---- Import ---------------------------------------------------------------

TImportSelection::TImportSelection() : rows_(kRoleRowCount) {}

// Returns a pointer into candidates_, which stays valid until Refresh rebuilds the vector.
const TImportSelection::Candidate* TImportSelection::FindCandidate(std::string_view name) const {
  for (const Candidate& c : candidates_) {
    if (EqualsNoCase(c.name, name))
      return &c;
  }
  return nullptr;
}

bool TImportSelection::IsCandidate(std::string_view name) const {
  return FindCandidate(name) != nullptr;
}

bool TImportSelection::IsExcluded(std::string_view name) const {
  const Candidate* c = FindCandidate(name);
  return c != nullptr && c->excluded;
}

// Checks both the role rows and the other rows; an empty role row matches nothing.
bool TImportSelection::RowHolds(std::string_view name) const {
  for (const TDirFileInfo& r : rows_) {
    if (!r.name.empty() && EqualsNoCase(r.name, name))
      return true;
  }
  return false;
}

// Searches only the other rows and returns an index into rows_, or -1.
int TImportSelection::FindOther(std::string_view name) const {
  for (size_t i = kRoleRowCount; i < rows_.size(); ++i) {
    if (EqualsNoCase(rows_[i].name, name))
      return static_cast<int>(i);
  }
  return -1;
}

// Names that are not candidates are ignored. The search in possible_ is exact, so only an entry of
// that same spelling is removed.
void TImportSelection::HidePossible(std::string_view name) {
  if (FindCandidate(name) == nullptr)
    return;
  auto it = std::find(possible_.begin(), possible_.end(), name);
  if (it != possible_.end())
    possible_.erase(it);
}

// Nothing is offered when the name is empty, held by some row, not a candidate, or already listed.
// The candidate's stored spelling is what gets added.
void TImportSelection::ShowPossible(std::string_view name) {
  if (name.empty() || RowHolds(name))
    return;
  const Candidate* c = FindCandidate(name);
  if (c == nullptr || Contains(possible_, c->name))
    return;
  possible_.push_back(c->name);
}

void TImportSelection::Refresh(const std::string& folder, std::vector<std::string> candidates,
                               const std::vector<std::string>& excluded,
                               const std::vector<TKnownRecord>& records) {
  // The order matters. The rows and lists are reset, ApplyExcluded fills possible_ with the
  // candidates that are not excluded, and then the records and defaults move names out of it into
  // rows.
  rows_.assign(kRoleRowCount, TDirFileInfo{});
  candidates_.clear();
  possible_.clear();
  for (std::string& n : candidates)
    candidates_.push_back({std::move(n), false});
  ApplyExcluded(excluded);

  for (const TKnownRecord& r : records) {
    std::string full = r.path;
    // Backslashes become '/' so that stored Windows-style paths compare; a relative path is taken
    // inside the folder.
    std::replace(full.begin(), full.end(), '\\', '/');
    if (full.empty() || full[0] != '/')
      full = JoinPath(folder, full);
    const std::string recordFolder = FolderBeforeLastSeparator(full);
    // A record is kept when its folder is a case-insensitive prefix of the dialog folder. With
    // folder "/data/set", "/data/x" is kept and "/other/x" is skipped.
    if (folder.size() < recordFolder.size() ||
        !EqualsNoCase(std::string_view(folder).substr(0, recordFolder.size()), recordFolder))
      continue;
    std::string name = FileNamePart(full);
    if (!IsListableName(name))
      continue;
    // Only files present among the folder's candidates count, and the candidate's spelling
    // replaces the record's.
    const Candidate* c = FindCandidate(name);
    if (c == nullptr)
      continue;
    name = c->name;
    const uint32_t roles = RolesOfKind(r.kind);
    // A record with role bits fills every role row its bits name; one without any becomes a single
    // other row that keeps its program and id.
    if (roles & kRoleMask) {
      if (roles & kRoleSpecifications)
        RoleChanged(kRowSpecifications, name);
      if (roles & kRoleCharacters)
        RoleChanged(kRowCharacters, name);
      if (roles & kRoleItems)
        RoleChanged(kRowItems, name);
    } else if (!RowHolds(name)) {
      AddOther(name, ProgramOfKind(r.kind), r.id);
    }
  }

  // Role rows still empty default to candidates named "specs", "chars" or "items" in any case,
  // unless the filter excluded them.
  static constexpr std::string_view kRoleNames[kRoleRowCount] = {"specs", "chars", "items"};
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    if (!rows_[k].name.empty())
      continue;
    const Candidate* c = FindCandidate(kRoleNames[k]);
    if (c != nullptr && !c->excluded)
      RoleChanged(k, c->name);
  }
}

// The flags are recomputed from scratch on each call. ShowPossible skips names held by rows, so a
// name in a row stays out of list 104.
void TImportSelection::ApplyExcluded(const std::vector<std::string>& excluded) {
  for (Candidate& c : candidates_) {
    c.excluded = false;
    for (const std::string& e : excluded) {
      if (EqualsNoCase(c.name, e)) {
        c.excluded = true;
        break;
      }
    }
  }
  for (const Candidate& c : candidates_) {
    if (c.excluded)
      HidePossible(c.name);
    else
      ShowPossible(c.name);
  }
}

void TImportSelection::RoleChanged(size_t k, const std::string& text) {
  if (k >= kRoleRowCount)
    return;
  // The old name is copied before the overwrite because ShowPossible checks RowHolds, which must
  // no longer see it in row k. Changing row 0 from "specs" to "a" hides "a" and offers "specs"
  // again.
  const std::string old = rows_[k].name;
  rows_[k].name = text;
  if (!text.empty())
    HidePossible(text);
  ShowPossible(old);
}

std::string TImportSelection::TakeRole(const std::vector<std::string>& selectedPossible) {
  // Only the first selected name is used.
  return selectedPossible.empty() ? std::string() : selectedPossible.front();
}

void TImportSelection::AddOthers(const std::vector<std::string>& selectedPossible,
                                 uint32_t program) {
  for (const std::string& name : selectedPossible) {
    // Names already in any row are skipped; the id 0 marks a file not imported before.
    if (!RowHolds(name))
      AddOther(name, program, 0);
  }
}

void TImportSelection::AddOther(const std::string& name, uint32_t program, int32_t id) {
  TDirFileInfo row{name, id, MakeKindWord(program, 0)};
  // The insertion keeps the other rows in case-insensitive order: "Beta" goes between "alpha" and
  // "gamma".
  size_t i = kRoleRowCount;
  while (i < rows_.size() && CompareNoCase(rows_[i].name, name) < 0)
    ++i;
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), row);
  HidePossible(name);
}

void TImportSelection::RemoveOthers(const std::vector<std::string>& selectedEntries) {
  for (auto it = selectedEntries.rbegin(); it != selectedEntries.rend(); ++it) {
    // The program suffix is stripped to find the row; entries with no matching other row are
    // ignored.
    const std::string name = StripProgramSuffix(*it);
    const int i = FindOther(name);
    if (i < 0)
      continue;
    // The stored spelling is copied because erase would invalidate a reference to it.
    const std::string stored = rows_[i].name;
    rows_.erase(rows_.begin() + i);
    ShowPossible(stored);
  }
}

std::vector<std::string> TImportSelection::SetProgram(
    const std::vector<std::string>& selectedEntries, uint32_t program) {
  std::vector<std::string> out;
  for (const std::string& e : selectedEntries) {
    const int i = FindOther(StripProgramSuffix(e));
    if (i < 0)
      continue;
    // Only the kind word changes and the id stays. The returned texts carry the new suffix so the
    // dialog can select them again.
    rows_[i].kind = MakeKindWord(program, 0);
    out.push_back(EntryText(rows_[i]));
  }
  return out;
}

std::vector<bool> TImportSelection::ProgramsOf(
    const std::vector<std::string>& selectedEntries) const {
  // A mixed selection sets several flags; programs at or beyond kListedProgramCount set none.
  std::vector<bool> ticks(kListedProgramCount, false);
  for (const std::string& e : selectedEntries) {
    const int i = FindOther(StripProgramSuffix(e));
    if (i < 0)
      continue;
    const uint32_t p = ProgramOfKind(rows_[i].kind);
    if (p < kListedProgramCount)
      ticks[p] = true;
  }
  return ticks;
}

std::vector<std::string> TImportSelection::Possible() const {
  // possible_ itself stays in insertion order; callers get a sorted copy.
  std::vector<std::string> v = possible_;
  SortNoCase(v);
  return v;
}

std::vector<std::string> TImportSelection::OtherEntries() const {
  std::vector<std::string> v;
  for (size_t i = kRoleRowCount; i < rows_.size(); ++i)
    v.push_back(EntryText(rows_[i]));
  SortNoCase(v);
  return v;
}

// ---- Export ---------------------------------------------------------------

TExportSelection::TExportSelection(std::vector<TDirFileInfo> offered)
    : offered_(std::move(offered)) {
  // Padding guarantees that the three role rows exist. Their names are cleared so that Include
  // fills them and sets editText_ and the read-only flags; an offered role with an empty name is
  // refused and its row stays empty.
  if (offered_.size() < kRoleRowCount)
    offered_.resize(kRoleRowCount);
  rows_.assign(offered_.begin(), offered_.begin() + kRoleRowCount);
  for (size_t k = 0; k < kRoleRowCount; ++k)
    rows_[k].name.clear();
  for (size_t i = 0; i < offered_.size(); ++i)
    Include(offered_[i].name, static_cast<int>(i), false);
}

// Skips empty names and returns the first case-insensitive match; index is optional.
const TDirFileInfo* TExportSelection::FindOffered(std::string_view name, int* index) const {
  for (size_t i = 0; i < offered_.size(); ++i) {
    if (!offered_[i].name.empty() && EqualsNoCase(offered_[i].name, name)) {
      if (index != nullptr)
        *index = static_cast<int>(i);
      return &offered_[i];
    }
  }
  return nullptr;
}

bool TExportSelection::Include(const std::string& name, int position, bool fromEdit) {
  if (name.empty())
    return false;
  int found = -1;
  const TDirFileInfo* offered = FindOffered(name, &found);
  // With -1 the offered row's own index is used, so a name that is not offered fails.
  if (position < 0) {
    if (offered == nullptr)
      return false;
    position = found;
  }
  std::string shortName = FileNamePart(name);
  if (shortName.empty())
    shortName = name;
  // A role edit is read-only only for an offered record; a typed name that is not offered still
  // fills the row but stays editable. Other positions need an offered record, and its entry text
  // is added once.
  if (position < static_cast<int>(kRoleRowCount)) {
    const size_t k = static_cast<size_t>(position);
    if (!fromEdit)
      editText_[k] = shortName;
    editReadOnly_[k] = offered != nullptr;
    rows_[k].name = shortName;
  } else {
    if (offered == nullptr)
      return false;
    rows_.push_back(*offered);
    const std::string entry = shortName + std::string(ProgramSuffix(ProgramOfKind(offered->kind)));
    if (!Contains(entries_, entry))
      entries_.push_back(entry);
  }
  // Leaving list 104 needs an exact match on the short name.
  auto it = std::find(notExported_.begin(), notExported_.end(), shortName);
  if (it != notExported_.end())
    notExported_.erase(it);
  return true;
}

bool TExportSelection::Exclude(const std::string& name) {
  if (name.empty())
    return false;
  const TDirFileInfo* offered = FindOffered(name, nullptr);
  if (offered == nullptr)
    return false;
  // List 104 takes the offered spelling once; entries_ is left to ExcludeOthers.
  if (!Contains(notExported_, offered->name))
    notExported_.push_back(offered->name);
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    if (EqualsNoCase(rows_[k].name, name))
      rows_[k].name.clear();
  }
  // Counting down from the end lets erase run without skipping rows not yet visited.
  for (size_t i = rows_.size(); i-- > kRoleRowCount;) {
    if (EqualsNoCase(rows_[i].name, name))
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return true;
}

void TExportSelection::RoleChanged(size_t k, const std::string& text) {
  if (k >= kRoleRowCount)
    return;
  // The old name goes to list 104 before the new text is included, and fromEdit keeps the typed
  // text in the edit.
  const std::string old = rows_[k].name;
  editText_[k] = text;
  Exclude(old);
  if (text.empty())
    editReadOnly_[k] = false;
  else
    Include(text, static_cast<int>(k), true);
}

void TExportSelection::ExcludeRole(size_t k) {
  if (k >= kRoleRowCount)
    return;
  // The text is saved first because RoleChanged clears the edit; both the row's name and that text
  // are then excluded.
  const std::string text = editText_[k];
  RoleChanged(k, std::string());
  Exclude(text);
}

void TExportSelection::IncludeSelected(const std::vector<std::string>& selected) {
  // With -1 each name returns to its offered row; names that are not offered are ignored.
  for (const std::string& name : selected)
    Include(name, -1, false);
}

void TExportSelection::ExcludeOthers(const std::vector<std::string>& selectedEntries) {
  for (auto it = selectedEntries.rbegin(); it != selectedEntries.rend(); ++it) {
    // An entry leaves list 115 only when Exclude succeeded, and it is matched exactly as shown.
    if (Exclude(StripProgramSuffix(*it))) {
      auto e = std::find(entries_.begin(), entries_.end(), *it);
      if (e != entries_.end())
        entries_.erase(e);
    }
  }
}

std::vector<bool> TExportSelection::ProgramsOf(
    const std::vector<std::string>& selectedEntries) const {
  std::vector<bool> ticks(kListedProgramCount, false);
  for (const std::string& e : selectedEntries) {
    const std::string name = StripProgramSuffix(e);
    for (size_t i = kRoleRowCount; i < rows_.size(); ++i) {
      if (!EqualsNoCase(rows_[i].name, name))
        continue;
      const uint32_t p = ProgramOfKind(rows_[i].kind);
      // A kind word of an unknown program reads as BRISAN here.
      ticks[p < kListedProgramCount ? p : kProgramBrisan] = true;
      break;
    }
  }
  return ticks;
}

std::vector<std::string> TExportSelection::NotExported() const {
  // Returns a sorted copy; the member keeps insertion order.
  std::vector<std::string> v = notExported_;
  SortNoCase(v);
  return v;
}

std::vector<std::string> TExportSelection::OtherEntries() const {
  std::vector<std::string> v = entries_;
  SortNoCase(v);
  return v;
}

bool HasCharactersOrItems(TNivraDocument& doc) {
  TVONivraMasterDesc* m = doc.Master();
  // False when the document has no master description.
  return m != nullptr && (!m->chars().empty() || !m->items().empty());
}

}  // namespace nivra
