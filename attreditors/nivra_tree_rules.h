// Rules the item tree and the character tree share, kept apart from their
// windows: the text of a drag image and where the pointer points during a
// drag.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivra {

// The number of characters of a drag image's text.
inline constexpr size_t kDragTextLength = 254;

// The text a node's drag image shows: "---", the node's label without its
// number, then "-" up to kDragTextLength characters (a longer text is cut
// there, never inside a character). UTF-8 in and out.
std::string DragTextOf(std::string_view label);

// The point a drag designates. While the pointer lies on or below the
// middle of the dragged row (`sourceTop` is the top of that row, rows are
// `rowHeight` high) the point moves up by half a row and the drop goes
// below the node found there; otherwise it moves down by half a row and
// the drop goes above. So a drop on either half of a row means the gap
// nearest to the pointer. At the drop itself (`atDrop`) the upward move is
// rounded down.
struct TDropProbe {
  int y = 0;
  bool below = false;

  bool operator==(const TDropProbe&) const = default;
};
TDropProbe ShiftDropProbe(int y, int sourceTop, int rowHeight, bool atDrop);

}  // namespace nivra
