// The text search of the rich-text fields, over the field's characters (one
// per code point, one per paragraph break), as the find and replace
// dialogs use it.
#pragma once

#include <string_view>

namespace nivra {

struct TSearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool upward = false;
};

// Finds `what` in `text`. Downward the match starts at `start` or later;
// upward it ends at `start` or earlier and the nearest one is found. Returns
// the match's position or -1 (also for an empty `what` or a start outside
// the text). A whole-word match has no letter, digit or "_" on either side.
long SearchText(std::u32string_view text, long start, std::u32string_view what,
                const TSearchOptions& options);

// Where a search that starts from the selection [selStart, selEnd) begins:
// at the selection's start when searching upward, or downward while
// replacing (so that a downward replace finds the selected match again), but
// not both; at its end otherwise.
long SearchStartFromSelection(long selStart, long selEnd, bool upward, bool replacing);

}  // namespace nivra
