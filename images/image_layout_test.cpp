#include "images/image_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nivra {
namespace {

// A frame with a caption, borders, scroll bars that take room when shown and
// a menu bar whose items wrap into rows when the frame is narrower than they
// need. It can refuse every size.
class FakeFrame : public TLayoutFrame {
 public:
  static constexpr int32_t kBorder = 4;
  static constexpr int32_t kCaption = 20;
  static constexpr int32_t kMenu = 20;
  static constexpr int32_t kBar = 16;

  TLayoutRect rect{100, 80, 200, 150};
  TLayoutRect work{0, 24, 1024, 744};
  bool menu = false;
  int32_t menuItemsWidth = 0;  // above the client width: the bar wraps
  bool flipRows = false;       // the row count changes with every sizing
  bool maximised = false;
  bool refuse = false;
  bool overlayBars = false;  // once shown, the bars take no room
  bool barsShown = false;
  TLayoutSize ranges;
  int sizings = 0;
  int fullScreenCalls = 0;

  int Rows() const {
    if (!menu)
      return 0;
    if (flipRows)
      return 1 + sizings % 2;
    const int32_t w = rect.width - 2 * kBorder;
    if (menuItemsWidth <= 0 || w <= 0)
      return 1;
    return static_cast<int>((menuItemsWidth + w - 1) / w);
  }
  int32_t MenuArea() const {
    const int rows = Rows();
    return rows == 0 ? 0 : kMenu + (kMenu - 1) * (rows - 1);
  }

  TLayoutSize ClientSize() const override {
    return {std::max(0, rect.width - 2 * kBorder - (ranges.height > 0 ? Bar() : 0)),
            std::max(0, rect.height - 2 * kBorder - kCaption - MenuArea() -
                            (ranges.width > 0 ? Bar() : 0))};
  }
  TLayoutRect FrameRect() const override { return rect; }
  TLayoutSize FrameSizeFor(int32_t w, int32_t h, bool withMenu) const override {
    return {w + 2 * kBorder, h + 2 * kBorder + kCaption + (withMenu ? kMenu : 0)};
  }
  TLayoutRect WorkArea() const override { return work; }
  bool HasMenu() const override { return menu; }
  int MenuRowCount() const override { return menu ? MenuRowsFromHeight(MenuArea(), kMenu) : 0; }
  int32_t MenuHeight() const override { return kMenu; }
  int32_t VScrollWidth() const override { return Bar(); }
  int32_t HScrollHeight() const override { return Bar(); }
  int32_t Bar() const { return overlayBars && barsShown ? 0 : kBar; }
  bool IsMaximised() const override { return maximised; }
  void ApplyFullScreen(bool) override { ++fullScreenCalls; }
  void SetFrameRect(const TLayoutRect& r) override {
    ++sizings;
    if (!refuse)
      rect = r;
  }
  void SetScrollRanges(int32_t x, int32_t y) override {
    ranges = {x, y};
    barsShown = barsShown || x > 0 || y > 0;
  }
  TLayoutSize ScrollRanges() const override { return ranges; }

  // The visible picture area plus the scroll range: what can be scrolled.
  TLayoutSize Scrollable() const {
    const TLayoutSize c = ClientSize();
    return {c.width + ranges.width, c.height + ranges.height};
  }
};

struct Layout : ::testing::Test {
  FakeFrame frame;
  TImageLayout layout;

  Layout() {
    // The window's constructor: the position is the saved placement's.
    layout.position = {frame.rect.left, frame.rect.top};
    layout.savedPlacement = {frame.rect.left, frame.rect.top, 0, 0};
  }

  // A new image: the window fits its frame to it, as a load does.
  TLayoutResult Show(int32_t w, int32_t h) {
    layout.SetImageSize(w, h);
    layout.placed = false;
    return layout.CreateFrameLayout(frame, true);
  }
};

TEST_F(Layout, AFittingPictureGetsAFrameOfItsSize) {
  const struct {
    bool menu;
    bool scaled;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << " scaled " << c.scaled);
    frame = FakeFrame{};
    frame.menu = c.menu;
    layout = TImageLayout{};
    layout.savedPlacement = {100, 80, 0, 0};
    layout.scaled = c.scaled;
    EXPECT_TRUE(Show(640, 480).ran);
    EXPECT_EQ(frame.ClientSize(), (TLayoutSize{640, 480}));
    EXPECT_EQ(frame.ranges, (TLayoutSize{0, 0}));
    EXPECT_EQ(layout.xOffset, 0);
    EXPECT_EQ(layout.yOffset, 0);
    EXPECT_EQ(layout.hScale, 1.0);
    EXPECT_EQ(layout.vScale, 1.0);
    EXPECT_DOUBLE_EQ(layout.unitsX, 0.64);
    EXPECT_DOUBLE_EQ(layout.unitsY, 0.48);
    // The frame keeps its position; the layout remembers it as placed.
    EXPECT_EQ(frame.rect.left, 100);
    EXPECT_TRUE(layout.placed);
    EXPECT_EQ(layout.savedPlacement, frame.rect);
    // Flags of the frame's making are back as they were.
    EXPECT_FALSE(layout.frameSizing);
    EXPECT_TRUE(layout.fitFrame);
    EXPECT_EQ(layout.layoutDepth, 0);
  }
}

TEST_F(Layout, ALargePictureFillsTheWorkAreaAndScrollsByItsOverflow) {
  Show(2000, 1500);
  EXPECT_EQ(frame.rect.width, frame.work.width);
  EXPECT_EQ(frame.rect.height, frame.work.height);
  // The vertical bar's width is added to the horizontal overflow and the
  // horizontal bar's height to the vertical one, so the whole picture can
  // be scrolled into view.
  EXPECT_EQ(frame.ranges.width, 2000 - (1024 - 8 - FakeFrame::kBar));
  EXPECT_EQ(frame.ranges.height, 1500 - (744 - 8 - 20 - FakeFrame::kBar));
  EXPECT_EQ(frame.Scrollable(), (TLayoutSize{2000, 1500}));
  EXPECT_EQ(layout.xOffset, 0);
  EXPECT_EQ(layout.yOffset, 0);

  // Bars that lie over the picture once shown: the ranges are the bare
  // overflow.
  frame = FakeFrame{};
  frame.overlayBars = true;
  Show(2000, 1500);
  EXPECT_EQ(frame.ranges, (TLayoutSize{2000 - (1024 - 8), 1500 - (744 - 8 - 20)}));
  EXPECT_EQ(frame.Scrollable(), (TLayoutSize{2000, 1500}));

  // Only one axis overflows: a tall narrow picture gets the vertical bar and
  // a frame one bar wider.
  frame = FakeFrame{};
  Show(300, 1500);
  EXPECT_EQ(frame.ranges.width, 0);
  EXPECT_EQ(frame.Scrollable(), (TLayoutSize{300, 1500}));
  EXPECT_EQ(frame.ClientSize().width, 300);
}

TEST_F(Layout, AUserSizedFrameScrollsAndAFrameTooLargeShrinksBack) {
  Show(640, 480);
  // The user makes the frame smaller: bars, no change of size.
  frame.rect.width = 400;
  frame.rect.height = 300;
  layout.Layout(frame);
  EXPECT_EQ(frame.rect.width, 400);
  EXPECT_EQ(frame.Scrollable(), (TLayoutSize{640, 480}));
  // Larger than the picture: the frame follows the picture again.
  frame.rect.width = 900;
  frame.rect.height = 700;
  layout.Layout(frame);
  EXPECT_EQ(frame.ClientSize(), (TLayoutSize{640, 480}));
  EXPECT_EQ(frame.ranges, (TLayoutSize{0, 0}));
}

TEST_F(Layout, ScaledPicturesShrinkToTheRoomAndAreNeverEnlarged) {
  layout.scaled = true;
  Show(2000, 1500);
  EXPECT_EQ(frame.ranges, (TLayoutSize{0, 0}));
  EXPECT_LE(layout.hScale, 1.0);
  EXPECT_LE(layout.vScale, 1.0);
  // The scales differ only by the rounding of the drawn size.
  EXPECT_NEAR(layout.hScale, layout.vScale, 1.0 / 1500);
  const TLayoutSize drawn = layout.DrawnSize();
  EXPECT_EQ(frame.ClientSize(), drawn);
  EXPECT_LE(frame.rect.height, frame.work.height);
  EXPECT_DOUBLE_EQ(layout.unitsX, 2000 * 0.001 * layout.hScale);

  // In a frame fixed by the user (fit-frame off) a small picture keeps its
  // size and is centred.
  frame = FakeFrame{};
  frame.rect = {0, 0, 808, 628};
  layout = TImageLayout{};
  layout.scaled = true;
  layout.fitFrame = false;
  layout.SetImageSize(100, 50);
  layout.Layout(frame);
  EXPECT_EQ(layout.hScale, 1.0);
  EXPECT_EQ(layout.vScale, 1.0);
  EXPECT_EQ(layout.xOffset, (800 - 100) / 2);
  EXPECT_EQ(layout.yOffset, (600 - 50) / 2);
  // A fixed frame narrower than the picture: one scale for both axes.
  frame.rect.width = 208;
  layout.SetImageSize(400, 100);
  layout.Layout(frame);
  EXPECT_EQ(layout.hScale, 0.5);
  EXPECT_EQ(layout.vScale, 0.5);
  EXPECT_EQ(layout.DrawnSize(), (TLayoutSize{200, 50}));
}

TEST_F(Layout, AMaximisedFrameCentresThePicture) {
  layout.SetImageSize(301, 201);
  frame.maximised = true;
  frame.rect = {0, 24, 1024, 744};
  const TLayoutRect before = layout.savedPlacement;
  layout.Layout(frame, true);
  EXPECT_TRUE(layout.maximisedOrFullScreen);
  EXPECT_EQ(frame.rect, (TLayoutRect{0, 24, 1024, 744}));  // never sized
  EXPECT_EQ(layout.xOffset, (1016 - 301) / 2);
  EXPECT_EQ(layout.yOffset, (716 - 201) / 2);
  // The placement of the normal state is kept for the restore.
  EXPECT_EQ(layout.savedPlacement, before);
  EXPECT_FALSE(layout.placed);
}

TEST_F(Layout, AWrappingMenuGrowsTheFrameByARowLessOnePixel) {
  frame.menu = true;
  frame.menuItemsWidth = 700;  // two rows at a client width of 400
  Show(400, 300);
  EXPECT_EQ(frame.MenuRowCount(), 2);
  EXPECT_EQ(frame.rect.height, 300 + 2 * FakeFrame::kBorder + FakeFrame::kCaption +
                                   FakeFrame::kMenu + (FakeFrame::kMenu - 1));
  EXPECT_EQ(frame.ClientSize(), (TLayoutSize{400, 300}));
}

TEST_F(Layout, TheLoopEndsWhateverTheFrameDoes) {
  const struct {
    const char* name;
    bool refuse;
    bool flipRows;
    bool scaled;
  } cases[] = {
      {"refuses every size", true, false, false},
      {"refuses every size, scaled", true, false, true},
      {"menu rows change with every sizing", false, true, false},
      {"menu rows change with every sizing, scaled", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame = FakeFrame{};
    frame.menu = true;
    frame.refuse = c.refuse;
    frame.flipRows = c.flipRows;
    layout = TImageLayout{};
    layout.scaled = c.scaled;
    for (const TLayoutSize size : {TLayoutSize{2000, 1500}, TLayoutSize{50, 40}}) {
      frame.sizings = 0;
      EXPECT_TRUE(Show(size.width, size.height).ran);
      EXPECT_LE(frame.sizings, 10);
      EXPECT_EQ(layout.layoutDepth, 0);
    }
  }
}

TEST_F(Layout, NestedRunsAndEmptyAreasAreSkipped) {
  layout.SetImageSize(640, 480);
  layout.layoutDepth = 1;
  EXPECT_FALSE(layout.Layout(frame).ran);
  layout.scrollSetup = true;  // scroll-bar set-up may nest, below depth 3
  EXPECT_TRUE(layout.Layout(frame).ran);
  layout.layoutDepth = 3;
  EXPECT_FALSE(layout.Layout(frame).ran);
  layout = TImageLayout{};
  layout.SetImageSize(640, 480);
  frame.rect = {0, 0, 8, 28};  // minimised: no client area
  EXPECT_FALSE(layout.Layout(frame).ran);
}

TEST_F(Layout, ZeroSizesNeverDivideByZero) {
  const struct {
    int32_t w, h;
    bool scaled;
    bool fixed;
  } cases[] = {
      {0, 0, false, false}, {0, 0, true, false},   {0, 0, true, true},   {300, 0, true, false},
      {300, 0, true, true}, {300, 0, false, true}, {0, 200, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " scaled " << c.scaled);
    frame = FakeFrame{};
    layout = TImageLayout{};
    layout.scaled = c.scaled;
    layout.fitFrame = !c.fixed;
    Show(c.w, c.h);
    EXPECT_FALSE(std::isnan(layout.hScale));
    EXPECT_FALSE(std::isnan(layout.vScale));
    EXPECT_LE(layout.hScale, 1.0);
    const TLayoutPoint u = layout.ClientToImage({10, 10}, {0, 0});
    if (c.w == 0) {
      EXPECT_EQ(u.x, 0);
    }
    if (c.h == 0) {
      EXPECT_EQ(u.y, 0);
    }
  }
  // A picture of height 0 scales by its width.
  frame = FakeFrame{};
  frame.rect = {0, 0, 158, 100};
  layout = TImageLayout{};
  layout.scaled = true;
  layout.fitFrame = false;
  layout.SetImageSize(300, 0);
  layout.Layout(frame);
  EXPECT_DOUBLE_EQ(layout.hScale, 0.5);
  EXPECT_DOUBLE_EQ(layout.vScale, 0.5);
  // A scale of 0 (a client area 0 pixels wide) gives 0 units, and GetScale
  // stays above 0.
  frame.rect = {0, 0, 8, 100};
  layout.SetImageSize(300, 200);
  layout.Layout(frame);
  EXPECT_EQ(layout.hScale, 0.0);
  EXPECT_EQ(layout.GetScale(false), 0.000001);
  EXPECT_EQ(layout.ClientToImage({50, 50}, {0, 0}), (TLayoutPoint{0, 0}));
  EXPECT_EQ(layout.DrawnSize(), (TLayoutSize{0, 0}));
}

TEST_F(Layout, ValuesAreClampedNotWrapped) {
  EXPECT_EQ(TruncToInt32(std::nan("")), 0);
  EXPECT_EQ(TruncToInt32(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncToInt32(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TruncToInt32(-2.7), -2);
  EXPECT_EQ(TruncToInt32(2.7), 2);
  EXPECT_EQ(ClampToUint16(70000), 65535);
  EXPECT_EQ(ClampToUint16(-3), 0);
  // An offset beyond 16 bits.
  frame.rect = {0, 0, 200000, 100};
  layout.fitFrame = false;
  layout.SetImageSize(10, 10);
  layout.Layout(frame);
  EXPECT_EQ(layout.xOffset, 65535);
}

TEST_F(Layout, FrameRectanglesOnTheWorkArea) {
  layout.SetImageSize(400, 300);
  // Centred on the work area (0, 24, 1024, 744), or the position attribute.
  frame.rect = {5, 7, 408, 328};
  layout.position = {33, 44};
  EXPECT_EQ(layout.CentredPosition(frame, true, true), (TLayoutPoint{(1024 - 408) / 2, 24 + 208}));
  EXPECT_EQ(layout.CentredPosition(frame, true, false), (TLayoutPoint{308, 44}));
  EXPECT_EQ(layout.CentredPosition(frame, false, false), (TLayoutPoint{33, 44}));
  // A new frame: the picture's frame without a menu; a side as large as the
  // work area moves to its edge.
  EXPECT_EQ(layout.NewFrameRect(frame, {50, 60}), (TLayoutRect{50, 60, 408, 328}));
  layout.SetImageSize(1200, 200);
  EXPECT_EQ(layout.NewFrameRect(frame, {50, 60}), (TLayoutRect{0, 60, 1024, 228}));
  layout.SetImageSize(200, 1200);
  EXPECT_EQ(layout.NewFrameRect(frame, {50, 60}), (TLayoutRect{50, 24, 208, 744}));
}

TEST_F(Layout, MovesArePlacementsOnlyInTheNormalState) {
  frame.rect = {10, 20, 300, 200};
  layout.FrameMoved(frame, false);
  EXPECT_TRUE(layout.placed);
  EXPECT_EQ(layout.savedPlacement, frame.rect);
  EXPECT_EQ(layout.position, (TLayoutPoint{10, 20}));
  frame.rect = {0, 0, 1024, 768};
  for (int state = 0; state < 3; ++state) {
    TImageLayout other = layout;
    other.maximisedOrFullScreen = state == 0;
    other.fullScreen = state == 1;
    other.FrameMoved(frame, state == 2);
    EXPECT_EQ(other.savedPlacement, (TLayoutRect{10, 20, 300, 200})) << state;
  }
}

TEST_F(Layout, FullScreenLeavesTheFrameToTheWindow) {
  layout.SetImageSize(300, 200);
  layout.fullScreen = true;
  frame.rect = {0, 0, 1032, 796};  // what the frame made of full screen
  const TLayoutRect placement{40, 50, 308, 228};
  layout.savedPlacement = placement;
  layout.placed = true;
  layout.CreateFrameLayout(frame, false);
  EXPECT_EQ(frame.fullScreenCalls, 1);
  EXPECT_TRUE(layout.fullScreenApplied);
  EXPECT_EQ(frame.rect, (TLayoutRect{0, 0, 1032, 796}));
  EXPECT_EQ(layout.savedPlacement, placement);
  EXPECT_EQ(layout.xOffset, (1024 - 300) / 2);
  // Back from full screen: the frame returns to the saved placement.
  layout.fullScreen = false;
  layout.CreateFrameLayout(frame, false);
  EXPECT_FALSE(layout.fullScreenApplied);
  EXPECT_EQ(frame.rect, placement);
}

TEST(ImageUnits, MapBothWaysAtAnyScaleAndScrollPosition) {
  const struct {
    double scale;
    uint16_t xOffset, yOffset;
    TLayoutPoint scroll;
  } cases[] = {
      {1.0, 0, 0, {0, 0}},  {1.0, 0, 0, {120, 45}}, {0.5, 30, 12, {0, 0}},
      {0.37, 7, 0, {0, 0}}, {1.0, 100, 0, {0, 33}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " scroll " << c.scroll.x);
    TImageLayout l;
    l.SetImageSize(640, 480);
    l.hScale = l.vScale = c.scale;
    l.xOffset = c.xOffset;
    l.yOffset = c.yOffset;
    const TLayoutPoint topLeft{c.xOffset - c.scroll.x, c.yOffset - c.scroll.y};
    const TLayoutPoint bottomRight{topLeft.x + static_cast<int32_t>(640 * c.scale + 0.5),
                                   topLeft.y + static_cast<int32_t>(480 * c.scale + 0.5)};
    EXPECT_EQ(l.ClientToImage(topLeft, c.scroll), (TLayoutPoint{0, 0}));
    const TLayoutPoint end = l.ClientToImage(bottomRight, c.scroll);
    EXPECT_NEAR(end.x, 1000, 2);
    EXPECT_NEAR(end.y, 1000, 2);
    const TLayoutPoint middle = l.ImageToClient({500, 500}, c.scroll);
    EXPECT_NEAR(middle.x, (topLeft.x + bottomRight.x) / 2.0, 1);
    EXPECT_NEAR(middle.y, (topLeft.y + bottomRight.y) / 2.0, 1);
    EXPECT_EQ(l.ImageToClient({0, 0}, c.scroll), topLeft);
    // Round trip within a unit's rounding.
    const TLayoutPoint back = l.ClientToImage(l.ImageToClient({250, 750}, c.scroll), c.scroll);
    EXPECT_NEAR(back.x, 250, 1000.0 / (640 * c.scale));
    EXPECT_NEAR(back.y, 750, 1000.0 / (480 * c.scale));
  }
  // Exact values at scale 1: 1000 units are the picture's side.
  TImageLayout l;
  l.SetImageSize(640, 480);
  EXPECT_EQ(l.ClientToImage({640, 480}, {0, 0}), (TLayoutPoint{1000, 1000}));
  EXPECT_EQ(l.ImageToClient({500, 500}, {0, 0}), (TLayoutPoint{320, 240}));
  l.SetImageSize(0, 0);
  EXPECT_EQ(l.ClientToImage({640, 480}, {0, 0}), (TLayoutPoint{0, 0}));
}

TEST(MenuRows, ExtraHeightAndRowsFromTheBarsHeight) {
  constexpr int32_t m = 20;
  EXPECT_EQ(GetExtraMenuHeight(3, 0, m), m + 2 * (m - 1));
  EXPECT_EQ(GetExtraMenuHeight(3, 1, m), 2 * (m - 1));
  EXPECT_EQ(GetExtraMenuHeight(1, 2, m), -(m - 1));  // one row fewer
  EXPECT_EQ(GetExtraMenuHeight(0, 0, m), 0);
  EXPECT_EQ(GetExtraMenuHeight(2, -1, m), 0);
  const struct {
    int32_t area;
    int rows;
  } cases[] = {{0, 1}, {m, 1}, {2 * m - 2, 1}, {2 * m - 1, 2}, {3 * m - 2, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(MenuRowsFromHeight(c.area, m), c.rows) << c.area;
  EXPECT_EQ(MenuRowsFromHeight(50, 1), 1);
  EXPECT_EQ(KeyPageSize(400), 100);
  EXPECT_EQ(KeyPageSize(3), 1);
  EXPECT_EQ(KeyPageSize(0), 1);
}

}  // namespace
}  // namespace nivra
