// The rules of reordering rows by dragging them within a list, and by
// Alt+Up and Alt+Down, kept apart from the windows that follow them.
#pragma once

namespace nivra {

// Where a dragged row would land. `row` -1: nowhere (nothing moves).
// `after`: the row is dropped below `row` (a drag downwards), else above.
struct TDropTarget {
  int row = -1;
  bool after = false;

  bool operator==(const TDropTarget&) const = default;
};

// The drop target for a pointer `y` pixels below the top of the first row
// (the list's content, scrolling included) while row `dragged` is dragged.
// Rows are `rowHeight` pixels high and there are `rowCount` of them; a point
// below the last row counts as the last row. The point is first moved half
// a row towards the dragged row: down when it lies at or above the dragged
// row's top, up (and the drop goes after the row) when it lies at or below
// its bottom, so a drop on either half of a neighbouring row means the same.
// No target for y < 0, for an empty list or for a dragged row out of range.
TDropTarget DropTargetAt(int y, int rowHeight, int rowCount, int dragged);

// The row boundary where the insertion mark goes for `target`: before row
// n is boundary n, after the last row boundary rowCount. -1 (no mark) for
// no target or a target that is the dragged row itself.
int InsertMarkBoundary(const TDropTarget& target, int dragged);

// Alt+Up (`steps` < 0) or Alt+Down (`steps` > 0) pressed |steps| times on
// the 1-based `number` of `total`: the number it moves to, one position per
// press, never below 1 or above `total`.
int KeyMoveTarget(int number, int steps, int total);

// The delay in milliseconds between two rows of automatic scrolling while
// the pointer is `distance` pixels above or below the list: the further
// away, the faster, down to no delay at 100 pixels.
int AutoScrollDelay(int distance);

}  // namespace nivra
