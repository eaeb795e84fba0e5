// The rules of the character and item chooser, without a window: the
// entries it lists under a filter, how an entry reads and whether it is
// shown bold, the search of the "&Find:" field and what OK returns.
// Names are the data set's Windows-1252 texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotator/core/dataset_files.h"

namespace kelvarn {

// The list kinds of the chooser.
enum CharListKind : int { kCharacterList = 0, kItemList = 1 };

// The entries of |kind| under |filter| (kListAll, kListWithFigures,
// kListWithoutFigures); empty when the data set cannot give them.
std::vector<NumberedText> CharListEntries(FileInfoBlock& dataSet, int kind, int filter);

// An entry as the list shows it, in UTF-8: "number. name".
std::string CharListEntryText(const NumberedText& entry);

// True when the entry's character (item) has figures and its first figure
// names a file: the list shows it bold.
bool IsIllustrated(const FileInfoBlock& dataSet, int kind, int32_t number);

// True for an excluded character (never shown selected, never chosen).
bool IsExcludedEntry(const FileInfoBlock& dataSet, int kind, int32_t number);

// The search text of the "&Find:" field (UTF-8) as the search compares it:
// at most 50 characters, in upper case. nullopt when it is empty or holds a
// character that no name can hold.
std::optional<std::string> FindKey(std::string_view typed);

// The first entry from |start| (0-based; -1 is taken as 0) to the end
// whose name holds |key| (FindKey) in any letter case, then from the top up
// to |start|; nullopt when none does.
std::optional<int> FindEntry(const std::vector<NumberedText>& entries, std::string_view key,
                             int start);

// What OK returns for the entry at |selected| (-1: none): its number, or 0
// for none and for an excluded character.
int32_t ChosenNumber(const FileInfoBlock& dataSet, int kind,
                     const std::vector<NumberedText>& entries, int selected);

}  // namespace kelvarn
