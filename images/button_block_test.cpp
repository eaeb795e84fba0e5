/*
 * Checks the button block's rules on a 400 x 200 pixel picture, where a pixel is 2.5 units across
 * and 5 down and unit (100, 500) lands on client pixel (50, 120). Each test arranges, stores and
 * locates the same buttons in turn, so every expected rectangle can be traced from the stored
 * places and the 3-pixel frame.
 */
#include "images/button_block.h"

#include <gtest/gtest.h>

#include "images/overlay_testing.h"

namespace nivra {
namespace {

// Buttons of 60 x 24 pixels on testutil::Picture400x200 are 150 x 120
// units; frame 3.
TBlockMetrics Metrics(int alignment) {
  // Anchor and button share one size, so ApplyLocation's size across the axis (24 + 2 * 3 = 30)
  // matches the arranged frame.
  TBlockMetrics m;
  m.alignment = alignment;
  m.frame = {3, 3};
  m.buttonSize = {60, 24};
  m.anchorSize = {60, 24};
  return m;
}

TEST(ButtonBlockTest, HorizontalBlockLinesUpOkLeftAndCancelRightOnTheirAverage) {
  const TImageLayout l = testutil::Picture400x200();
  const TBlockMetrics m = Metrics(2);
  TBlockButtons b;
  b.ok = TLayoutPoint{100, 500};
  b.cancel = TLayoutPoint{400, 540};
  const std::optional<TLayoutRect> block = ArrangeButtons(l, b, m);
  ASSERT_TRUE(block);
  // y on the average 520; from x 100 to 400 + one button
  EXPECT_EQ(*block, (TLayoutRect{47, 121, 186, 30}));
  const std::optional<TBlockButtons> placed = StoreButtonPositions(l, *block, b, m);
  ASSERT_TRUE(placed);
  // Each button keeps its own x and takes the average y the block was lined up on.
  EXPECT_EQ(*placed->ok, (TLayoutPoint{100, 520}));
  EXPECT_EQ(*placed->cancel, (TLayoutPoint{400, 520}));
  EXPECT_FALSE(placed->notes);
  // The frame from the stored places, and the block's place.
  EXPECT_EQ(ComputeBlockRect(l, b, m), (TLayoutRect{47, 117, 186, 30}));
  const TOverlayLoc loc = GetBlockLocation(l, b, m);
  EXPECT_EQ(loc.id, kButtonBlockId);
  // Height runs from 500 to 540 + 120 = 660, so 160.
  EXPECT_EQ((TLayoutRect{loc.x, loc.y, loc.width, loc.height}), (TLayoutRect{100, 500, 450, 160}));
  EXPECT_EQ(ApplyLocation(l, loc, m), (TLayoutRect{47, 117, 186, 30}));
}

TEST(ButtonBlockTest, ThreeButtonsPutCancelInTheMiddle) {
  const TImageLayout l = testutil::Picture400x200();
  TBlockButtons b;
  b.ok = TLayoutPoint{100, 500};
  b.cancel = TLayoutPoint{300, 510};
  b.notes = TLayoutPoint{600, 530};
  const TBlockMetrics h = Metrics(2);
  const std::optional<TLayoutRect> block = ArrangeButtons(l, b, h);
  ASSERT_TRUE(block);
  const std::optional<TBlockButtons> placed = StoreButtonPositions(l, *block, b, h);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->ok->x, 100);
  // The frame spans 47 to 313 pixels; notes sits at 313 - 3 - 60 = 250 px (unit 600) and Cancel at
  // (50 + 250) / 2 = 150 px (unit 350).
  EXPECT_EQ(placed->cancel->x, 350);
  EXPECT_EQ(placed->notes->x, 600);
  EXPECT_EQ(placed->ok->y, placed->cancel->y);
  EXPECT_EQ(placed->ok->y, placed->notes->y);
  // Stretched to 300 pixels: the notes button at the far end, Cancel midway.
  TLayoutRect wide = *block;
  wide.width = 300;
  const std::optional<TBlockButtons> stretched = StoreButtonPositions(l, wide, b, h);
  EXPECT_EQ(stretched->ok->x, 100);
  EXPECT_EQ(stretched->notes->x, 685);   // 47 + 300 - 3 - 60 = 284 px
  // 167 px is 157 past pixel 10, which at 2.5 units a pixel is 392.5, stored as 393.
  EXPECT_EQ(stretched->cancel->x, 393);  // (50 + 284) / 2 = 167 px
  // Without OK, Cancel takes the near end.
  b.ok.reset();
  const std::optional<TBlockButtons> noOk = StoreButtonPositions(l, wide, b, h);
  EXPECT_EQ(noOk->cancel->x, 100);
  EXPECT_EQ(noOk->notes->x, 685);
}

TEST(ButtonBlockTest, VerticalBlockLinesUpOnTheAverageX) {
  const TImageLayout l = testutil::Picture400x200();
  const TBlockMetrics m = Metrics(1);
  TBlockButtons b;
  b.ok = TLayoutPoint{800, 300};
  b.cancel = TLayoutPoint{820, 500};
  const std::optional<TLayoutRect> block = ArrangeButtons(l, b, m);
  ASSERT_TRUE(block);
  // Average x 810 is pixel 334, less 3 gives 331; y 300 to 620 is 320 units, 64 pixels, plus 6.
  EXPECT_EQ(*block, (TLayoutRect{331, 77, 66, 70}));
  const std::optional<TBlockButtons> placed = StoreButtonPositions(l, *block, b, m);
  EXPECT_EQ(*placed->ok, (TLayoutPoint{810, 300}));
  EXPECT_EQ(*placed->cancel, (TLayoutPoint{810, 500}));
  // Buttons near the image's end are kept inside it.
  b.ok = TLayoutPoint{950, 900};
  b.cancel = TLayoutPoint{950, 950};
  const std::optional<TLayoutRect> inside = ArrangeButtons(l, b, m);
  const TLayoutPoint tl = l.ClientToImage({inside->left + 3, inside->top + 3}, {});
  // The block must be at least two buttons (240 units) long, more than the 170 the buttons reach,
  // so its top is pulled back to 1000 - 240; x stops at 1000 - 150.
  EXPECT_EQ(tl, (TLayoutPoint{850, 760}));
}

TEST(ButtonBlockTest, OneButtonOrNoAlignmentMakesNoBlock) {
  const TImageLayout l = testutil::Picture400x200();
  TBlockButtons b;
  b.ok = TLayoutPoint{100, 500};
  EXPECT_FALSE(ArrangeButtons(l, b, Metrics(2)));
  EXPECT_FALSE(StoreButtonPositions(l, {0, 0, 100, 30}, b, Metrics(2)));
  b.cancel = TLayoutPoint{300, 500};
  EXPECT_FALSE(ArrangeButtons(l, b, Metrics(0)));
  // A block whose alignment went stores nothing: the caller drops it.
  EXPECT_FALSE(StoreButtonPositions(l, {0, 0, 100, 30}, b, Metrics(0)));
  // Without alignment the frame is one button.
  EXPECT_EQ(ComputeBlockRect(l, b, Metrics(0)), (TLayoutRect{47, 117, 66, 30}));
  EXPECT_EQ(GetBlockLocation(l, TBlockButtons{}, Metrics(2)).width, 0);
}

TEST(ButtonBlockTest, DefaultSpacingLeavesHalfAButtonBetweenButtons) {
  const TImageLayout l = testutil::Picture400x200();
  TOverlayLoc loc;
  DefaultSpacing(l, 2, Metrics(2), loc);
  EXPECT_EQ(loc.width, 375);  // 150 + 75 + 150
  EXPECT_EQ(loc.height, 120);
  DefaultSpacing(l, 3, Metrics(2), loc);
  EXPECT_EQ(loc.width, 600);
  loc = TOverlayLoc();
  DefaultSpacing(l, 2, Metrics(1), loc);
  EXPECT_EQ(loc.height, 300);  // 120 + 60 + 120
  EXPECT_EQ(loc.width, 150);
  // Never beyond the image.
  TBlockMetrics big = Metrics(2);
  big.buttonSize = {160, 24};
  DefaultSpacing(l, 3, big, loc);
  // 160 pixels are 400 units: 400 + 2 * (200 + 400) = 1600, cut to 1000.
  EXPECT_EQ(loc.width, 1000);
}

}  // namespace
}  // namespace nivra
