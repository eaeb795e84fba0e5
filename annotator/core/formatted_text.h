// Text conversions of the data set's formatted text (control words, braces,
// angle-bracket comments) into the text that figure windows show.
#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// The display text of formatted data-set text. Braces go, runs of blanks
// collapse, \par and \line become CR LF when keepLineBreaks is set (and are
// dropped otherwise), \tab and the quote, bullet and dash words become their
// single-byte characters, \'hh gives the byte hh, unknown words are dropped.
std::string ConvertFormattedText(std::string_view text, bool keepLineBreaks);

// Removes angle-bracket comments in place. Mode 0 does nothing; mode 1
// removes every comment; mode 2 leaves a text that holds nothing but blanks
// outside its comments unchanged. Blanks after a removed comment and at the
// end go too. Returns true when a comment was found.
bool StripComments(std::string& text, int mode);

// Turns the comment brackets of a text into parentheses, in place.
void BracketComments(std::string& text);

}  // namespace kelvarn
