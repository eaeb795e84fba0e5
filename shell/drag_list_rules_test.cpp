#include "shell/drag_list_rules.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// Rows 20 pixels high; six rows; the row numbers below are 0-based.
TEST(DragListRules, DropTargetTakesThePointHalfARowTowardsTheDraggedRow) {
  struct Case {
    int y, dragged;
    TDropTarget target;
    int mark;
  };
  const Case cases[] = {
      // Row 1 dragged down: either half of row 3 gives the same drop...
      {75, 1, {3, true}, 4},   // lower half of row 3: after it
      {65, 1, {2, true}, 3},   // upper half of row 3: after row 2
      {45, 1, {1, true}, -1},  // upper half of row 2: back in place
      {40, 1, {1, true}, -1},  // the dragged row's bottom edge counts as below it
      // ... and up: onto row 0's either half.
      {5, 2, {0, false}, 0},
      {15, 2, {1, false}, 1},
      {40, 2, {2, false}, -1},  // the dragged row's top edge counts as above it
      {50, 2, {2, false}, -1},  // inside the dragged row
      // Below the last row: the last row.
      {500, 0, {5, true}, 6},
      // Nowhere.
      {-1, 2, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y) + " dragged " + std::to_string(c.dragged));
    const TDropTarget t = DropTargetAt(c.y, 20, 6, c.dragged);
    EXPECT_EQ(t, c.target);
    EXPECT_EQ(InsertMarkBoundary(t, c.dragged), c.mark);
  }
  EXPECT_EQ(DropTargetAt(10, 20, 0, 0), TDropTarget{});
  EXPECT_EQ(DropTargetAt(10, 20, 3, 3), TDropTarget{});
  EXPECT_EQ(DropTargetAt(10, 0, 3, 1), TDropTarget{});
}

TEST(DragListRules, KeyMovesStopAtTheEnds) {
  EXPECT_EQ(KeyMoveTarget(5, 3, 6), 6);  // three presses on 5 of 6
  EXPECT_EQ(KeyMoveTarget(5, -3, 6), 2);
  EXPECT_EQ(KeyMoveTarget(1, -1, 6), 1);
  EXPECT_EQ(KeyMoveTarget(2, 1, 6), 3);
  EXPECT_EQ(KeyMoveTarget(1, 1, 0), 0);
}

TEST(DragListRules, AutoScrollGetsFasterWithDistance) {
  EXPECT_EQ(AutoScrollDelay(1), 99);
  EXPECT_EQ(AutoScrollDelay(60), 40);
  EXPECT_EQ(AutoScrollDelay(100), 0);
  EXPECT_EQ(AutoScrollDelay(250), 0);
}

}  // namespace
}  // namespace nivra
