// The check of descriptive texts in which comments in angle brackets may
// stand: the brackets must pair up, and in some texts a "/" must not be
// followed by white space. The comment validator of the rich-text fields
// runs it on the field's plain text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/attribute_parse_ex.h"

namespace nivra {

// Error codes: the attribute-text error types that the check shares with
// the attribute parser.
inline constexpr int32_t kCommentUnmatchedClose = TAttributeParseEx::kUnmatchedClosingBracket;
inline constexpr int32_t kCommentUnclosedOpen = TAttributeParseEx::kUnclosedOpeningBracket;
inline constexpr int32_t kCommentSlashBeforeBlank = TAttributeParseEx::kSlashBeforeBlank;

struct TCommentCheck {
  int32_t code = 0;       // 0 when the text is valid
  int32_t position = -1;  // character offset of the error, -1 when none
  // The ranges [from, to) around each comment bracket met before any error:
  // the character before an opening bracket and the bracket, or a closing
  // bracket and the character after it. The field shows them unformatted.
  std::vector<std::pair<long, long>> bracketRanges;
};

// Checks `text` (one character per element). "<" opens a comment at the
// start or after white space, "<" or ">"; ">" closes one at the end or
// before white space, "<" or ">". A close below depth 0 is error 2 at the
// bracket; comments still open at the end are error 3 at the text's length;
// with `slashRule`, a "/" followed by white space or the end is error 11 at
// the slash. The first error ends the check.
TCommentCheck CheckComments(std::u32string_view text, bool slashRule);

// The message text of an error code: the attribute-text error's message
// ("" for a code outside its table).
const char* CommentErrorText(int32_t code);

// The message of the field's error box: "The text you have been editing is
// not valid:\n", the code's text and ".\n\n" (when code is not 0), then
// "Please correct this error before continuing".
std::string CommentErrorMessage(int32_t code);

inline constexpr const char* kCommentErrorCaption = "Text Comment Error";

}  // namespace nivra
