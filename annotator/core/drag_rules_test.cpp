#include "annotator/core/drag_rules.h"

#include <gtest/gtest.h>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

using testing::MakeBox;

// A 1000 x 1000 picture at |scale|.
TImageLayout Picture(double scale) {
  TImageLayout l;
  l.hScale = scale;
  l.vScale = scale;
  l.scaled = scale != 1.0;
  l.SetImageSize(1000, 1000);
  return l;
}

TEST(DragRules, CommitOfAMoveAndASize) {
  // A move of an @units overlay drops the boxes behind its own; a move back
  // to the same place keeps them.
  TOverlay units(kOverlayUnits, 100, 100, 200, 50, 0, 2001);
  units.boxes.push_back(MakeBox(400, 400, 10, 10));
  TBox box = units.box();
  EXPECT_FALSE(CommitMove(box, &units, {100, 100}));
  EXPECT_EQ(units.boxes.size(), 2u);
  EXPECT_TRUE(CommitMove(box, &units, {120, 90}));
  EXPECT_EQ(units.boxes.size(), 1u);
  EXPECT_EQ(units.box().x, 120);
  EXPECT_EQ(box.y, 90);
  // Other types keep their hotspots.
  TOverlay state(kOverlayState, 100, 100, 200, 50, 0, 2002);
  state.boxes.push_back(MakeBox(400, 400, 10, 10));
  TBox sbox = state.box();
  CommitMove(sbox, &state, {300, 300});
  EXPECT_EQ(state.boxes.size(), 2u);

  // A resize: to the far corner, not beyond 1000; lines snapped to whole
  // lines (13-pixel text: 50 units of a 1000-pixel picture hold 4 lines).
  const TWindowMetrics m;
  TBox sized = MakeBox(100, 100, 0, 0);
  CommitSize(sized, nullptr, {400, 150}, false, 13, 1000, m);
  EXPECT_EQ(sized, MakeBox(100, 100, 300, 50));
  CommitSize(sized, &units, {400, 150}, true, 13, 1000, m);
  EXPECT_EQ(sized.h, 2 + 4 * 13 + 1);
  EXPECT_EQ(units.box().h, sized.h);
  CommitSize(sized, nullptr, {1300, 1200}, false, 13, 1000, m);
  EXPECT_EQ(sized, MakeBox(100, 100, 900, 900));
  // A picture of no height leaves the lines alone.
  CommitSize(sized, nullptr, {400, 150}, true, 13, 0, m);
  EXPECT_EQ(sized.h, 50);

  EXPECT_EQ(MinHeightUnits(13, 1000, m), 16);
  EXPECT_EQ(MinHeightUnits(13, 0, m), 0);
}

TEST(DragRules, ButtonBlock) {
  const TWindowMetrics m;  // the frame outside a box: 3 pixels
  const TImageLayout full = Picture(1.0);
  const TLayoutSize button{80, 24};
  TBlockButtons three;
  three.ok = MakeBox(600, 700, 80, 24);
  three.cancel = MakeBox(600, 760, 80, 24);
  three.third = MakeBox(600, 820, 80, 24);
  const auto block = PlaceButtonBlock(full, 1, button, three, m);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->box, MakeBox(600, 700, 80, 24 + 120));
  EXPECT_EQ(block->window, (TLayoutRect{597, 697, 86, 150}));

  // Made taller: Cancel midway, Notes at the bottom, OK stays.
  const TBlockSpacing tall = SpaceBlockButtons({597, 697, 86, 300}, 1, button, three, m);
  EXPECT_EQ(tall.cancel, (TLayoutPoint{600, 835}));
  EXPECT_EQ(tall.third, (TLayoutPoint{600, 970}));
  // Without the third button Cancel goes to the far end.
  TBlockButtons two = three;
  two.third.reset();
  const TBlockSpacing wide = SpaceBlockButtons({97, 897, 400, 30}, 2, button, two, m);
  EXPECT_EQ(wide.cancel, (TLayoutPoint{414, 900}));
  EXPECT_FALSE(wide.third);
  two.ok = MakeBox(100, 900, 80, 24);
  two.cancel = MakeBox(200, 900, 80, 24);
  const auto row = PlaceButtonBlock(full, 2, button, two, m);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->box, MakeBox(100, 900, 180, 24));
  EXPECT_EQ(row->window, (TLayoutRect{97, 897, 186, 30}));

  // A picture of no size gives no block.
  TImageLayout none;
  none.SetEmptyImage(0, 0);
  EXPECT_FALSE(PlaceButtonBlock(none, 1, button, three, m));
}

}  // namespace
}  // namespace kelvarn
