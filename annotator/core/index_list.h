// The index editor's list of entries and the checks of its entry dialogs,
// without any window: the editor shows this list and forwards its commands
// here; questions go through the current prompt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "annotator/core/index_file.h"

namespace kelvarn {

class TIndexList {
 public:
  explicit TIndexList(std::vector<TIndexEntry> entries = {});

  const std::vector<TIndexEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // The selected entry, -1 when none.
  int Selection() const { return selection_; }
  // Selects entry `index` (-1 or out of range: none).
  void Select(int index);
  // True after any change of the entries.
  bool Changed() const { return changed_; }

  // Inserts `entry` at list position `at` (clamped to the list), selects it
  // and returns its position.
  int Insert(TIndexEntry entry, int at);
  // Replaces entry `index`; no change when the entry is the same.
  void Replace(int index, TIndexEntry entry);
  // Deletes the selected entry; the selection stays at the same position or
  // moves to the new last entry. False when nothing is selected.
  bool Delete();
  // Moves the selected entry one place up or down; false at the top or
  // bottom or without a selection.
  bool MoveUp();
  bool MoveDown();

  // Remembers the selected entry for Paste. False without a selection.
  bool Copy();
  // Copy, then Delete.
  bool Cut();
  bool HasCopy() const { return copied_.has_value(); }
  // Inserts the copied entry at the selection (the first position when
  // nothing is selected). A data set whose file is already listed asks the
  // duplicate question ("KELVARON", Yes and No) first; No inserts nothing.
  // Returns true when an entry was inserted.
  bool Paste(void* owner = nullptr);

  // The editor's button states.
  bool CanModify() const { return !entries_.empty(); }
  bool CanMoveUp() const { return selection_ > 0; }
  bool CanMoveDown() const { return selection_ >= 0 && selection_ + 1 < Count(); }

 private:
  std::vector<TIndexEntry> entries_;
  int selection_ = -1;
  bool changed_ = false;
  std::optional<TIndexEntry> copied_;
};

// Asks the duplicate question when `path` names the file of a data set in
// `entries` other than entry `skip`. True when the path is new or the user
// answers Yes.
bool ConfirmNewPath(const std::vector<TIndexEntry>& entries, const std::string& path, int skip,
                    void* owner = nullptr);

// The entry dialog's check of its fields, in the order the user meets them.
enum class TEntryProblem {
  kNone,
  kNoFileName,       // "No File Name"
  kNeedDescription,  // "Need description"
  kNoSuchFile,       // "NO SUCH FILE"
};

// Checks the entry dialog's file name and description: a file name must be
// given, the description must neither be empty nor start with a blank, and
// the file must be an existing regular file whose path can be written into
// the index. On kNone `fullPath` holds the absolute path (letter case
// kept).
TEntryProblem CheckEntryFields(const std::string& fileName, const std::string& description,
                               std::string* fullPath);

// Shows the box of `problem` through the current prompt (nothing for
// kNone).
void ShowEntryProblem(TEntryProblem problem, void* owner = nullptr);

// True when `path` names an existing regular file whose path can be written
// into the index.
bool IsListableFile(const std::string& path);

// The found-file dialog's description: the entered text, or the path when
// the text starts with a blank; line ends become blanks. nullopt when the
// text is empty (the dialog then stays open).
std::optional<std::string> FoundFileDescription(const std::string& text, const std::string& path);

}  // namespace kelvarn
