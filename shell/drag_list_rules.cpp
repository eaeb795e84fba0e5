/*
 * Integer geometry for list reordering with no window state: DropTargetAt feeds
 * InsertMarkBoundary, and the key and scroll helpers stand alone.
 */
#include "shell/drag_list_rules.h"

#include <algorithm>

namespace nivra {

TDropTarget DropTargetAt(int y, int rowHeight, int rowCount, int dragged) {
  if (y < 0 || rowHeight <= 0 || rowCount <= 0 || dragged < 0 || dragged >= rowCount)
    return {};
  const int top = dragged * rowHeight;
  const int bottom = top + rowHeight;
  bool after = false;
  // With rows 20 high and row 1 dragged, y 75 lies below its bottom at 40; it moves up to 65,
  // giving row 3, after.
  if (y <= top) {
    y += rowHeight / 2;
  } else if (y >= bottom) {
    y -= rowHeight / 2;
    after = true;
  }
  const int row = std::min(y / rowHeight, rowCount - 1);
  return TDropTarget{row, after};
}

int InsertMarkBoundary(const TDropTarget& target, int dragged) {
  if (target.row < 0 || target.row == dragged)
    return -1;
  return target.after ? target.row + 1 : target.row;
}

int KeyMoveTarget(int number, int steps, int total) {
  if (total <= 0)
    return 0;
  // The sum is taken in long long so a large step count cannot overflow int before clamping.
  const long long to = static_cast<long long>(number) + steps;
  return static_cast<int>(std::clamp<long long>(to, 1, total));
}

int AutoScrollDelay(int distance) {
  return std::max(0, 100 - distance);
}

}  // namespace nivra
