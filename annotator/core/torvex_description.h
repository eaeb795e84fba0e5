// A small readable description of a TORVEX data set's characters and items,
// from which the characters and items files are made (kvtool make). One
// statement a line; blank lines and lines starting with '#' are skipped:
//
//   heading TEXT                 the data set's heading
//   character TYPE DESCRIPTION   a character; TYPE is one of unordered,
//                                ordered, integer, real, text
//     state TEXT                 a state of a multistate character
//     units TEXT                 the units of a numeric character
//     notes TEXT                 the character's notes
//   excluded                     an excluded character (numbered, not stored)
//   item NAME                    an item
//
// Texts are the data set's formatted text, copied byte for byte.
#pragma once

#include <string>

#include "annotator/core/torvex_fixture.h"

namespace kelvarn {

// Reads `text` into `out`. False with `error` ("line N: ...") on a line it
// does not understand.
bool ParseTorvexDescription(const std::string& text, TTorvexFixture& out, std::string& error);

}  // namespace kelvarn
