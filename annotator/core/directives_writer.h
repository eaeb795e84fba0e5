// Pieces of the image-directives writer that are useful on their own.
// The writer itself is FileInfoBlock::WriteDirective and RenderKind.
#pragma once

#include <string>
#include <string_view>

namespace kelvarn {

// A text escaped so that the directives reader gives it back unchanged:
// '|' before every '|' and '>', before a '<' that follows '<' or '>', and
// before '*', '#', '<' and '@' at the start of a word; with keywordForm also
// before every '"'.
std::string EscapeText(std::string_view text, bool keywordForm = false);

// A file name as written: '\' becomes '/', and a name holding a blank is
// enclosed in double quotes.
std::string QuoteFileName(std::string_view name);

// A taxon name as written after '#': words joined with single blanks; a word
// that starts with '#' or '*' (but the first when it starts with '*') gets a
// '|' before it, a word that ends with '/' gets one before that slash.
std::string EscapeTaxonName(std::string_view name);

}  // namespace kelvarn
