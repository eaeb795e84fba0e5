/*
 * Table-driven tests of the figure geometry rules: each case feeds a small layout or outline into
 * one function and compares the whole result, and its label names it when it fails. Two fixed
 * layouts give every expected pixel in round numbers: a 200 x 100 picture at actual size with
 * offsets, and the same picture at half scale. A layout set up by SetEmptyImage(0, 0) checks the
 * defined results for a picture that did not load. The window metrics are the struct's defaults,
 * so no toolkit is needed.
 */
#include "annotator/core/figure_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarn {
namespace {

// A 200 x 100 picture at actual size, 10 pixels from the left and 20 from
// the top of the client area: 0.2 pixels per unit across, 0.1 down.
TImageLayout PlainLayout() {
  TImageLayout l;
  l.SetImageSize(200, 100);
  l.xOffset = 10;
  l.yOffset = 20;
  return l;
}

// The same picture drawn at half size in a scaled window.
TImageLayout HalfScaledLayout() {
  TImageLayout l;
  l.scaled = true;
  l.hScale = l.vScale = 0.5;
  l.SetImageSize(200, 100);
  return l;
}

TEST(FigureGeometryTest, ClientAndImagePointsBothWays) {
  struct Case {
    const char* what;
    TImageLayout layout;
    TLayoutPoint scroll;
    TLayoutPoint client;
    TLayoutPoint units;
  };
  TImageLayout empty;
  empty.SetEmptyImage(0, 0);
  TImageLayout half = PlainLayout();
  half.hScale = half.vScale = 0.5;
  half.SetImageSize(200, 100);
  // With the plain layout, 500 units across is 500 * 0.2 = 100 pixels plus the offset 10, so 110,
  // and 500 down is 50 plus 20, so 70; scrolling by (20, 10) subtracts it, giving (90, 60). At
  // half scale the factors halve to 0.1 and 0.05, so (500, 500) lands on (60, 45). A client point
  // left of and above the picture gives negative units: (0 - 10) / 0.2 = -50 and (0 - 20) / 0.1 =
  // -200.
  const Case cases[] = {
      {"offsets", PlainLayout(), {0, 0}, {110, 70}, {500, 500}},
      {"scrolled", PlainLayout(), {20, 10}, {90, 60}, {500, 500}},
      {"origin", PlainLayout(), {0, 0}, {10, 20}, {0, 0}},
      {"left of the picture", PlainLayout(), {0, 0}, {0, 0}, {-50, -200}},
      {"half scale", half, {0, 0}, {60, 45}, {500, 500}},
  };
  // Each case is checked in both directions, so the two conversions must be exact inverses on
  // these points.
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout.ClientToImage(c.client, c.scroll), c.units) << c.what;
    EXPECT_EQ(c.layout.ImageToClient(c.units, c.scroll), c.client) << c.what;
  }
  // A picture that did not load maps every point to 0, and back to the
  // offsets.
  EXPECT_EQ(empty.ClientToImage({33, 44}, {5, 5}), (TLayoutPoint{0, 0}));
  // Only the scroll is taken off the zero offsets, giving (-5, -5) whatever the image point.
  EXPECT_EQ(empty.ImageToClient({500, 500}, {5, 5}), (TLayoutPoint{-5, -5}));
}

TEST(FigureGeometryTest, OutlineCornersAndPixels) {
  const TImageLayout l = PlainLayout();
  struct Case {
    const char* what;
    TOutlineCorners corners;
    int32_t shape;
    TOutlinePixels pixels;
    TLayoutRect drawn;
  };
  // CornersOfBox turns x, y, w, h into x, y, x + w - 1, y + h - 1, so the 1 x 1 box at (100, 200)
  // has both corners on pixel (30, 40); the rectangle and the ellipse widen their empty sides to
  // (31, 41), the line does not. The box of 1001 units from 0 reaches corner 1000, the picture's
  // far edge at (210, 120). The up-right line starts at (600, 100), pixel x 130, and ends at (100,
  // 400), pixel (30, 60), so its drawn width is -100.
  const Case cases[] = {
      // A box of 1 by 1 unit still covers one pixel.
      {"1 x 1 rectangle",
       CornersOfBox({100, 200, 1, 1, 0, kShapeRectangle, 0}),
       2,
       {30, 40, 31, 41},
       {30, 40, 1, 1}},
      {"1 x 1 ellipse",
       CornersOfBox({100, 200, 1, 1, 0, kShapeEllipse, 0}),
       5,
       {30, 40, 31, 41},
       {30, 40, 1, 1}},
      // A line is not widened and keeps its direction.
      {"1 x 1 line", CornersOfBox({100, 200, 1, 1, 0, 3, 0}), 3, {30, 40, 30, 40}, {30, 40, 0, 0}},
      {"line down",
       CornersOfBox({100, 100, 501, 301, 0, 3, 0}),
       3,
       {30, 30, 130, 60},
       {30, 30, 100, 30}},
      {"line drawn up-right", {600, 100, 100, 400}, 4, {130, 30, 30, 60}, {130, 30, -100, 30}},
      {"rectangle",
       CornersOfBox({0, 0, 1001, 1001, 0, kShapeRectangle, 0}),
       2,
       {10, 20, 210, 120},
       {10, 20, 200, 100}},
  };
  for (const Case& c : cases) {
    // The draw rectangle is built from the computed pixels, so a wrong pixel also shows up as a
    // wrong rectangle under the same label.
    const TOutlinePixels p = OutlinePixels(l, c.corners, c.shape);
    EXPECT_EQ(p, c.pixels) << c.what;
    EXPECT_EQ(OutlineDrawRect(p), c.drawn) << c.what;
  }
  EXPECT_EQ(Scrolled({30, 40, 31, 41}, {5, 10}), (TOutlinePixels{25, 30, 26, 31}));

  // Corners given in any order make a normalised box.
  TBox box;
  // The corners come largest first; the box starts at the smaller ones and spans 600 - 100 + 1 =
  // 501 by 400 - 100 + 1 = 301.
  SetBoxFromCorners(box, {600, 400, 100, 100});
  EXPECT_EQ(box.x, 100);
  EXPECT_EQ(box.y, 100);
  EXPECT_EQ(box.w, 501);
  EXPECT_EQ(box.h, 301);

  // A picture of height 0 puts every corner on the offsets.
  TImageLayout empty;
  empty.SetEmptyImage(0, 0);
  // Both corners map to (0, 0), and the rectangle's sides of no length are widened to one pixel.
  EXPECT_EQ(OutlinePixels(empty, {100, 100, 600, 400}, 2), (TOutlinePixels{0, 0, 1, 1}));
}

TEST(FigureGeometryTest, EraseExtentGrowsByHalfThePen) {
  const TOutlinePixels p{130, 30, 30, 60};
  // The corners span x 30..130 and y 30..60; a 1-pixel pen grows each side by 1, so the extent
  // starts at (29, 29) and is 100 + 2 by 30 + 2.
  EXPECT_EQ(EraseExtent(p, 1), (TLayoutRect{29, 29, 102, 32}));
  EXPECT_EQ(EraseExtent(p, 2), (TLayoutRect{29, 29, 102, 32}));
  // Half of 3 rounded up is 2: start (28, 28), size 100 + 4 by 30 + 4.
  EXPECT_EQ(EraseExtent(p, 3), (TLayoutRect{28, 28, 104, 34}));
  // A pen of width 0 erases the same area as a pen of width 1.
  EXPECT_EQ(EraseExtent(p, 0), (TLayoutRect{29, 29, 102, 32}));
  TWindowMetrics m;
  // The default sizing frame of 4 less one pixel gives a gap of 3; with no sizing frame the gap
  // stays at its minimum of 1.
  EXPECT_EQ(DoubleFrameGap(m), (TLayoutSize{3, 3}));
  m.frameX = 0;
  EXPECT_EQ(DoubleFrameGap(m).width, 1);
}

TEST(FigureGeometryTest, HitTestsEllipsesInTheirRegionAndTakesTheLastHit) {
  const TOutlinePixels e1{0, 0, 99, 49};
  struct Case {
    TLayoutPoint at;
    bool ellipse;
    bool rectangle;
  };
  // The outline spans pixels 0..99 by 0..49, its bounds included: (99, 25) and (50, 49) are inside
  // both shapes, (100, 25) and (50, 50) outside both. The points (1, 1) and (98, 2) lie in the
  // bounds but outside the ellipse.
  const Case cases[] = {
      {{50, 25}, true, true},    {{1, 1}, false, true},    {{99, 25}, true, true},
      {{100, 25}, false, false}, {{50, 49}, true, true},   {{50, 50}, false, false},
      {{98, 2}, false, true},    {{-1, 25}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutlineHit(e1, kShapeEllipse, c.at), c.ellipse) << c.at.x << "," << c.at.y;
    EXPECT_EQ(OutlineHit(e1, kShapeRectangle, c.at), c.rectangle) << c.at.x << "," << c.at.y;
  }
  // A line is hit in its bounds, in whichever direction it runs.
  EXPECT_TRUE(OutlineHit({130, 30, 30, 60}, 3, {80, 45}));

  // Two ellipses that overlap around x 50..99; only the first is marked as a hotspot box.
  const std::vector<THotspotTarget> two{{e1, kShapeEllipse, true},
                                        {{50, 0, 149, 49}, kShapeEllipse, false}};
  EXPECT_EQ(HotspotIndexAt(two, {75, 25}, false), 1);  // in both: the later one
  EXPECT_EQ(HotspotIndexAt(two, {75, 25}, true), 0);   // the later one is not marked
  EXPECT_EQ(HotspotIndexAt(two, {10, 25}, false), 0);
  // (140, 25) lies only in the second ellipse, which is not marked, so no marked outline is hit.
  EXPECT_EQ(HotspotIndexAt(two, {140, 25}, true), -1);
  EXPECT_EQ(HotspotIndexAt(two, {1, 1}, false), -1);  // the corner is outside both ellipses
  EXPECT_EQ(HotspotIndexAt({}, {1, 1}, false), -1);
}

TEST(FigureGeometryTest, ControlKindsByTypeAndSelection) {
  using K = TFigureControlKind;
  struct Case {
    int32_t type;
    K plain;
    K selected;
  };
  // The hotspot frame, type -2, gives the same kind whether selected or not; every other type has
  // a plain and a moving kind.
  const Case cases[] = {
      {kOverlayPlacing, K::kHotspotFrame, K::kHotspotFrame},
      {kOverlayEnter, K::kEnterBox, K::kMovingEntryBox},
      {kOverlayOk, K::kFixedButton, K::kMovingButton},
      {kOverlayCancel, K::kFixedButton, K::kMovingButton},
      {kOverlayNotes, K::kFixedButton, K::kMovingButton},
      {kOverlayImageNotes, K::kFixedButton, K::kMovingButton},
      {kOverlayText, K::kTextBox, K::kMovingTextBox},
      {kOverlayState, K::kTextBox, K::kMovingTextBox},
      {kOverlayUnits, K::kTextBox, K::kMovingTextBox},
      {kOverlayComment, K::kTextBox, K::kMovingTextBox},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FigureControlKindOf(c.type, false), c.plain) << c.type;
    EXPECT_EQ(FigureControlKindOf(c.type, true), c.selected) << c.type;
  }
}

TEST(FigureGeometryTest, ControlRectangles) {
  const TWindowMetrics m;  // frame 4, border 1, dialog frame 3
  TImageLayout empty;
  empty.SetEmptyImage(0, 0);
  const TBox text{100, 200, 500, 300, 0, 0, 0};
  const TBox low{100, 200, 500, 50, 0, 0, 0};
  const TBox twoLines{100, 200, 500, -2, 0, 0, 0};
  const TBox button{100, 200, 60, 25, 0, 0, 0};  // a button's size is in pixels
  const TBox unsetX{kUnset, 200, 500, 300, 0, 0, 0};
  struct Case {
    const char* what;
    TImageLayout layout;
    TLayoutPoint scroll;
    TControlGeometry control;
    TLayoutRect rect;
  };
  // With the plain layout a box at (100, 200) of 500 by 300 units becomes (30, 40) and 100 by 30
  // pixels. A height of 50 units is 5 pixels, raised to 16 for a 15-pixel font. A selected control
  // grows by 3 pixels on each side with these metrics. A push button keeps its 60 by 25 pixels
  // unless the window is scaled in design mode, where half scale gives 30 by 12.5, rounded to 13;
  // the minimum text height is halved there too, 8 instead of 16. An unset x puts the control on
  // the x offset, 10.
  const Case cases[] = {
      {"text box",
       PlainLayout(),
       {0, 0},
       {text, kOverlayText, false, false, 15, true},
       {30, 40, 100, 30}},
      {"scrolled",
       PlainLayout(),
       {5, 7},
       {text, kOverlayText, false, false, 15, true},
       {25, 33, 100, 30}},
      {"at least a line high",
       PlainLayout(),
       {0, 0},
       {low, kOverlayState, false, false, 15, true},
       {30, 40, 100, 16}},
      {"selected grows by its frame",
       PlainLayout(),
       {0, 0},
       {text, kOverlayText, true, false, 15, true},
       {27, 37, 106, 36}},
      {"two lines",
       PlainLayout(),
       {0, 0},
       {twoLines, kOverlayText, false, false, 15, true},
       {30, 40, 100, 33}},
      {"lines by the flag",
       PlainLayout(),
       {0, 0},
       {low, kOverlayText, false, true, 15, true},
       {30, 40, 100, 18}},
      {"push button",
       PlainLayout(),
       {0, 0},
       {button, kOverlayOk, false, false, 15, true},
       {30, 40, 60, 25}},
      {"selected push button",
       PlainLayout(),
       {0, 0},
       {button, kOverlayCancel, true, false, 15, true},
       {27, 37, 66, 31}},
      {"hotspot frame",
       PlainLayout(),
       {0, 0},
       {{100, 200, 500, 0, 0, 0, 0}, kOverlayPlacing, false, false, 15, true},
       {30, 40, 100, 1}},
      {"scaled push button, design",
       HalfScaledLayout(),
       {0, 0},
       {button, kOverlayOk, false, false, 15, true},
       {10, 10, 30, 13}},
      {"scaled push button, preview",
       HalfScaledLayout(),
       {0, 0},
       {button, kOverlayOk, false, false, 15, false},
       {10, 10, 60, 25}},
      {"scaled text box, design",
       HalfScaledLayout(),
       {0, 0},
       {low, kOverlayText, false, false, 15, true},
       {10, 10, 50, 8}},
      {"scaled text box, preview",
       HalfScaledLayout(),
       {0, 0},
       {low, kOverlayText, false, false, 15, false},
       {10, 10, 50, 16}},
      {"unset x",
       PlainLayout(),
       {0, 0},
       {unsetX, kOverlayUnits, false, false, 15, true},
       {10, 40, 100, 30}},
      {"picture of height 0",
       empty,
       {0, 0},
       {twoLines, kOverlayText, false, false, 15, true},
       {0, 0, 0, 16}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FigureControlRect(c.layout, c.scroll, c.control, m), c.rect) << c.what;
}

TEST(FigureGeometryTest, PushButtonSizeIsTheLargestLabelPlusItsMargins) {
  const std::vector<TLayoutSize> labels{{20, 13}, {38, 13}, {35, 14}};
  // The widest label is 38 and the highest 14, so the size is 48 by 20; with no labels only the
  // margins remain.
  EXPECT_EQ(PushButtonSize(labels), (TLayoutSize{48, 20}));
  EXPECT_EQ(PushButtonSize({}), (TLayoutSize{10, 6}));
}

}  // namespace
}  // namespace kelvarn
