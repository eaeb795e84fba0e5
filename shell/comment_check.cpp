/*
 * Scans the text once with a depth count: "<" opens only after white space, a bracket or the
 * start, and ">" closes only before white space, a bracket or the end, so "a<b" holds no bracket.
 * An unmatched close or a forbidden slash stops the scan at once, while leftover depth is reported
 * after it. The helpers turn the resulting code into the error box's text.
 */
#include "shell/comment_check.h"

namespace nivra {

namespace {

bool IsWhite(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBracketNeighbour(char32_t c) {
  return IsWhite(c) || c == '<' || c == '>';
}

}  // namespace

TCommentCheck CheckComments(std::u32string_view text, bool slashRule) {
  TCommentCheck r;
  long depth = 0;
  const long n = static_cast<long>(text.size());
  for (long i = 0; i < n; ++i) {
    const char32_t c = text[i];
    const bool atEnd = i + 1 >= n;
    if (c == '<' && (i == 0 || IsBracketNeighbour(text[i - 1]))) {
      ++depth;
      // In "a <b" the opener's range is [1, 3): the blank before it and the bracket.
      r.bracketRanges.emplace_back(i == 0 ? 0 : i - 1, i + 1);
    } else if (c == '>' && (atEnd || IsBracketNeighbour(text[i + 1]))) {
      if (--depth < 0) {
        r.code = kCommentUnmatchedClose;
        r.position = static_cast<int32_t>(i);
        return r;
      }
      r.bracketRanges.emplace_back(i, atEnd ? i + 1 : i + 2);
    } else if (c == '/' && slashRule && (atEnd || IsWhite(text[i + 1]))) {
      r.code = kCommentSlashBeforeBlank;
      r.position = static_cast<int32_t>(i);
      return r;
    }
  }
  if (depth > 0) {
    r.code = kCommentUnclosedOpen;
    // Reported one past the last character, e.g. 4 for "a <b".
    r.position = static_cast<int32_t>(n);
  }
  return r;
}

const char* CommentErrorText(int32_t code) {
  return TAttributeParseEx(code, -1).GetMessageText();
}

std::string CommentErrorMessage(int32_t code) {
  std::string m = "The text you have been editing is not valid:\n";
  if (code != 0) {
    m += CommentErrorText(code);
    m += ".\n\n";
  }
  m += "Please correct this error before continuing";
  return m;
}

}  // namespace nivra
