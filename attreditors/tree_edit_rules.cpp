/*
 * Holds the window-free rules of the value boxes and the attribute trees. A numeric value is
 * checked in two passes: first byte by byte against the box's characters, then as up to three
 * numbers joined by "-", each at least the one before. The conflict test walks the attribute's
 * chunks and decides by each chunk's kind.
 */
#include "attreditors/tree_edit_rules.h"

#include "attreditors/attr_text_rules.h"
#include "util/text_util.h"

namespace nivra {

bool IsNumericBoxChar(uint32_t c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool IsValidNumericValue(std::string_view text) {
  for (char ch : text) {
    // This first pass rejects any other byte, so "1e5", "2,5" and " 2" fail before any parsing.
    if (!IsNumericBoxChar(static_cast<unsigned char>(ch)))
      return false;
  }
  size_t pos = 0;
  int count = 0;
  float last = kLowestValue;
  while (pos < text.size()) {
    const TParsedNumber n = ParseNumber(text.substr(pos));
    if (n.length == 0)
      return false;
    // "4-2" fails here; "3-3" passes.
    if (count > 0 && !(n.value >= last))
      return false;
    last = n.value;
    ++count;
    pos += n.length;
    // "2-" fails on its trailing minus, and "1-2-3-4" fails at the minus after its third number.
    if (pos == text.size())
      return true;
    // Only a "-" that something follows joins another number.
    if (text[pos] != '-' || pos + 1 == text.size() || count >= 3)
      return false;
    ++pos;
  }
  return true;  // the empty text
}

std::string ValueBoxStoredText(std::string_view typedUtf8, int charType) {
  return Utf8ToStoredRtf(PrepareAttributeText(typedUtf8, charType));
}

bool IsValueBoxEditable(const TValueBoxState& s) {
  if (!s.hasItem || s.inapplicable)
    return false;
  return !s.hasAttribute || s.emptyText || s.simpleForm;
}

TTreeKeyAction ClassifyTreeKey(uint32_t c, bool alt, bool hasEditor) {
  if (!hasEditor || alt)
    return TTreeKeyAction::kSwallow;
  if (c == ' ')
    return TTreeKeyAction::kStartEmpty;
  if (c > ' ' && c < 127)  // letters, digits and punctuation of the C locale
    return TTreeKeyAction::kStartTyping;
  return TTreeKeyAction::kTreeOwn;
}

bool ConflictsWithControl(const TAttribute& attribute, int answer) {
  if (answer == 0)
    return false;
  for (TAttrIterator it = attribute.Begin(); !attribute.AtEnd(it); attribute.NextChunk(it)) {
    // The code byte at each chunk's offset is the chunk's kind.
    switch (attribute.code[static_cast<size_t>(it.offset)]) {
      case kChunkText:
      case kChunkLongText:
      case kChunkInapplicable:
        break;
      case kChunkUnknown:
      case kChunkOr:
        if (answer > 0)
          return true;
        break;
      default:
        return true;
    }
  }
  return false;
}

}  // namespace nivra
