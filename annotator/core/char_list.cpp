/*
 * Implements the character and item chooser's rules over a FileInfoBlock. CharListEntries takes
 * the list from the data set. IsIllustrated and IsExcludedEntry look up a 1-based entry number in
 * per-subject vectors. ChosenNumber uses IsExcludedEntry to decide what OK returns. The search is
 * split in two. FindKey turns the typed UTF-8 into one upper-case Windows-1252 key. FindEntry
 * upper-cases each name the same way and looks for that key anywhere inside it, wrapping from the
 * start entry.
 */
#include "annotator/core/char_list.h"

#include "platform/rtf/rtf_model.h"
#include "util/cp1252.h"

namespace kelvarn {

namespace {

// The longest search text the "&Find:" field takes, in characters.
constexpr size_t kFindKeyLength = 50;

// Upper case of a Windows-1252 byte: the ASCII letters, the accented
// letters of the upper half and the four pairs of 0x8A..0x9F.
unsigned char UpperCp1252(unsigned char b) {
  // ASCII lower-case letters sit 0x20 above their upper case, e.g. 'a' (0x61) becomes 'A' (0x41).
  if (b >= 'a' && b <= 'z')
    return static_cast<unsigned char>(b - 0x20);
  // The upper-half letters 0xE0..0xFE map 0x20 down, e.g. 0xE9 becomes 0xC9, the "\xC9tamine" of
  // the test; 0xF7 is left as it is.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
    return static_cast<unsigned char>(b - 0x20);
  // Four letters of 0x80..0x9F have their upper case elsewhere: three are 0x10 lower, and 0xFF
  // maps to 0x9F. Every other byte is returned unchanged.
  switch (b) {
    case 0x9A:
    case 0x9C:
    case 0x9E:
      return static_cast<unsigned char>(b - 0x10);
    case 0xFF:
      return 0x9F;
    default:
      return b;
  }
}

std::string UpperCp1252Text(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(UpperCp1252(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::vector<NumberedText> CharListEntries(FileInfoBlock& dataSet, int kind, int filter) {
  if (kind == kItemList)
    return dataSet.GetItemList(filter);
  // The character list comes back as an optional; when the data set cannot give it, the chooser
  // gets an empty list instead of an error.
  return dataSet.GetCharacterList(filter).value_or(std::vector<NumberedText>{});
}

std::string CharListEntryText(const NumberedText& entry) {
  return std::to_string(entry.number) + ". " + nivra::Cp1252ToUtf8(entry.text);
}

bool IsIllustrated(const FileInfoBlock& dataSet, int kind, int32_t number) {
  const std::vector<TFigureList>& lists =
      kind == kItemList ? dataSet.itemFigures : dataSet.charFigures;
  // Numbers are 1-based: 0, a negative number or one past the list reads as not illustrated
  // instead of indexing out of range.
  if (number < 1 || static_cast<size_t>(number) > lists.size())
    return false;
  const TFigureList& list = lists[static_cast<size_t>(number - 1)];
  // A figure without a file name is not enough. The test's item 1, holding only a TFigureInfo{},
  // is not bold.
  return !list.empty() && list.front().fileName.has_value();
}

bool IsExcludedEntry(const FileInfoBlock& dataSet, int kind, int32_t number) {
  if (kind != kCharacterList)
    return false;
  // Items are never excluded. A character is excluded when its number falls outside charMap or its
  // charMap entry is negative.
  return number < 1 || static_cast<size_t>(number) > dataSet.charMap.size() ||
         dataSet.charMap[static_cast<size_t>(number - 1)] < 0;
}

std::optional<std::string> FindKey(std::string_view typed) {
  // The names are Windows-1252: the typed text is compared in those bytes.
  // A character that has none occurs in no name.
  std::string key;
  size_t pos = 0;
  // The limit counts key bytes, one per code point, so 80 typed 'a' give a 50-byte key.
  while (pos < typed.size() && key.size() < kFindKeyLength) {
    const int b = nivra::UnicodeToCp1252(nivra::NextCodePoint(typed, pos));
    // A character with no Windows-1252 byte fails the whole key, not just that character, because
    // no name could match it (the test's arrow).
    if (b < 0)
      return std::nullopt;
    key += static_cast<char>(b);
  }
  if (key.empty())
    return std::nullopt;
  // The key is upper-cased once here, so FindEntry only has to upper-case the names.
  return UpperCp1252Text(key);
}

std::optional<int> FindEntry(const std::vector<NumberedText>& entries, std::string_view key,
                             int start) {
  const int count = static_cast<int>(entries.size());
  if (key.empty() || count == 0)
    return std::nullopt;
  // -1 (no selection) or any start outside the list begins the search at the top.
  if (start < 0 || start >= count)
    start = 0;
  for (int k = 0; k < count; ++k) {
    // The modulo wraps the scan: with 5 entries and start 4, i runs 4, 0, 1, 2, 3, which is how
    // "colour" from 4 finds entry 1.
    const int i = (start + k) % count;
    // The match is a substring anywhere in the upper-cased name, not only at its start.
    if (UpperCp1252Text(entries[static_cast<size_t>(i)].text).find(key) != std::string::npos)
      return i;
  }
  return std::nullopt;
}

int32_t ChosenNumber(const FileInfoBlock& dataSet, int kind,
                     const std::vector<NumberedText>& entries, int selected) {
  if (selected < 0 || static_cast<size_t>(selected) >= entries.size())
    return 0;
  const int32_t number = entries[static_cast<size_t>(selected)].number;
  // An excluded character returns 0, the same as no selection.
  return IsExcludedEntry(dataSet, kind, number) ? 0 : number;
}

}  // namespace kelvarn
