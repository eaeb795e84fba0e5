/*
 * Finds a string in a field's characters, forward or backward, with optional case folding and
 * whole-word bounds. MatchesAt tests a single position, SearchText walks the positions in the
 * chosen direction, and SearchStartFromSelection picks the position the walk starts from.
 */
#include "platform/rtf/text_search.h"

#include <cwctype>

namespace nivra {

namespace {

// Folds case one code point at a time through towlower, whose mapping follows the current C
// locale.
char32_t Fold(char32_t c) {
  return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
}

bool IsWordChar(char32_t c) {
  return c == '_' || std::iswalnum(static_cast<wint_t>(c)) != 0;
}

bool MatchesAt(std::u32string_view text, size_t pos, std::u32string_view what,
               const TSearchOptions& o) {
  // This check also rejects a match that would run past the end of the text.
  if (pos + what.size() > text.size())
    return false;
  for (size_t k = 0; k < what.size(); ++k) {
    const char32_t a = text[pos + k];
    const char32_t b = what[k];
    if (o.matchCase ? a != b : Fold(a) != Fold(b))
      return false;
  }
  if (o.wholeWord) {
    if (pos > 0 && IsWordChar(text[pos - 1]))
      return false;
    const size_t end = pos + what.size();
    if (end < text.size() && IsWordChar(text[end]))
      return false;
  }
  return true;
}

}  // namespace

long SearchText(std::u32string_view text, long start, std::u32string_view what,
                const TSearchOptions& o) {
  if (what.empty() || start < 0 || static_cast<size_t>(start) > text.size() ||
      what.size() > text.size())
    return -1;
  const size_t s = static_cast<size_t>(start);
  if (!o.upward) {
    for (size_t pos = s; pos + what.size() <= text.size(); ++pos) {
      if (MatchesAt(text, pos, what, o))
        return static_cast<long>(pos);
    }
    return -1;
  }
  // Upward, a match must end at or before `start`. With "leaf" and a start of 20, positions 16
  // down to 0 are tried.
  if (s < what.size())
    return -1;
  for (size_t pos = s - what.size() + 1; pos-- > 0;) {
    if (MatchesAt(text, pos, what, o))
      return static_cast<long>(pos);
  }
  return -1;
}

long SearchStartFromSelection(long selStart, long selEnd, bool upward, bool replacing) {
  return upward != replacing ? selStart : selEnd;
}

}  // namespace nivra
