/*
 * Keeps an editable list of index entries with one selection (-1 for none), a flag that is set by
 * every edit that alters the list, and a one-entry clipboard for copy, cut and paste. Paste, like
 * adding a data set, runs through ConfirmNewPath, which asks the user only when FindDuplicate
 * finds another data set naming the same file. CheckEntryFields checks a new entry's fields in a
 * fixed order, and ShowEntryProblem shows the warning matching its result.
 */
#include "annotator/core/index_list.h"

#include <sys/stat.h>

#include <algorithm>

#include "annotator/core/local_path.h"
#include "platform/prompt.h"

namespace kelvarn {

TIndexList::TIndexList(std::vector<TIndexEntry> entries) : entries_(std::move(entries)) {}

void TIndexList::Select(int index) {
  // An index outside the list clears the selection instead of keeping an invalid one.
  selection_ = index >= 0 && index < Count() ? index : -1;
}

int TIndexList::Insert(TIndexEntry entry, int at) {
  // The position is clamped, so with 3 entries an `at` of 9 inserts at 3, the end. The new entry
  // becomes the selection.
  at = std::clamp(at, 0, Count());
  entries_.insert(entries_.begin() + at, std::move(entry));
  selection_ = at;
  changed_ = true;
  return at;
}

void TIndexList::Replace(int index, TIndexEntry entry) {
  if (index < 0 || index >= Count())
    return;
  TIndexEntry& e = entries_[static_cast<size_t>(index)];
  // An identical entry leaves changed_ as it is, so an edit that changes nothing does not mark the
  // list as altered.
  if (e == entry)
    return;
  e = std::move(entry);
  changed_ = true;
}

bool TIndexList::Delete() {
  if (selection_ < 0)
    return false;
  entries_.erase(entries_.begin() + selection_);
  // Deleting the last entry moves the selection to the new last one; an emptied list ends with -1.
  if (selection_ >= Count())
    selection_ = Count() - 1;
  changed_ = true;
  return true;
}

bool TIndexList::MoveUp() {
  if (!CanMoveUp())
    return false;
  // The selection follows the moved entry, so repeated moves keep carrying the same entry.
  std::swap(entries_[static_cast<size_t>(selection_)],
            entries_[static_cast<size_t>(selection_ - 1)]);
  --selection_;
  changed_ = true;
  return true;
}

bool TIndexList::MoveDown() {
  if (!CanMoveDown())
    return false;
  std::swap(entries_[static_cast<size_t>(selection_)],
            entries_[static_cast<size_t>(selection_ + 1)]);
  ++selection_;
  changed_ = true;
  return true;
}

bool TIndexList::Copy() {
  if (selection_ < 0)
    return false;
  // Copying does not alter the list, so changed_ stays as it is.
  copied_ = entries_[static_cast<size_t>(selection_)];
  return true;
}

bool TIndexList::Cut() {
  // Delete runs only when Copy succeeded, and both need a selection.
  return Copy() && Delete();
}

bool TIndexList::Paste(void* owner) {
  if (!copied_)
    return false;
  // Headings all share the path ".", so only data sets are checked for duplicates.
  if (!copied_->heading && !ConfirmNewPath(entries_, copied_->path, -1, owner))
    return false;
  // The pasted entry goes above the selection, or first when nothing is selected, and the new
  // entry becomes the selection.
  Insert(*copied_, InsertIndex(TInsertPosition::kAbove, selection_, Count()));
  return true;
}

bool ConfirmNewPath(const std::vector<TIndexEntry>& entries, const std::string& path, int skip,
                    void* owner) {
  // `skip` excludes the entry being modified, so re-saving it does not count as a duplicate.
  if (FindDuplicate(entries, path, skip) < 0)
    return true;
  return nivra::AskUser(kDuplicateQuestion, "KELVARON", nivra::PromptButtons::kYesNo,
                        nivra::PromptIcon::kQuestion, owner) == nivra::PromptAnswer::kYes;
}

bool IsListableFile(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file passes, while folders and missing files fail.
  return IsWritablePath(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEntryProblem CheckEntryFields(const std::string& fileName, const std::string& description,
                               std::string* fullPath) {
  // The checks run in order, so an empty file name is reported before a missing description.
  // `fullPath` is written only when every check passes.
  if (fileName.empty())
    return TEntryProblem::kNoFileName;
  if (description.empty() || description[0] == ' ' || description[0] == '\t')
    return TEntryProblem::kNeedDescription;
  std::string full = AbsolutePath(fileName);
  if (!IsListableFile(full))
    return TEntryProblem::kNoSuchFile;
  if (fullPath != nullptr)
    *fullPath = full;
  return TEntryProblem::kNone;
}

void ShowEntryProblem(TEntryProblem problem, void* owner) {
  using nivra::PromptButtons;
  using nivra::PromptIcon;
  switch (problem) {
    case TEntryProblem::kNone:
      return;
    case TEntryProblem::kNoFileName:
      nivra::AskUser("No file selected!\r\nPlease choose an TORVEX initialization file.",
                     "No File Name", PromptButtons::kOk, PromptIcon::kWarning, owner);
      return;
    case TEntryProblem::kNeedDescription:
      nivra::AskUser("Please enter a description of this data set", "Need description",
                     PromptButtons::kOk, PromptIcon::kWarning, owner);
      return;
    case TEntryProblem::kNoSuchFile:
      nivra::AskUser("The specified file does not exist!", "NO SUCH FILE", PromptButtons::kOk,
                     PromptIcon::kWarning, owner);
      return;
  }
}

std::optional<std::string> FoundFileDescription(const std::string& text, const std::string& path) {
  if (text.empty())
    return std::nullopt;
  // A text starting with a blank or tab is replaced by the path itself; an empty text gives no
  // description at all.
  if (text[0] == ' ' || text[0] == '\t')
    return path;
  return SingleLineDescription(text);
}

}  // namespace kelvarn
