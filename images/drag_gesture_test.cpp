#include "images/drag_gesture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/overlay_testing.h"

namespace nivra {
namespace {

// A timer on a fake clock: Advance fires it once its time is reached.
class FakeTimer : public TGestureTimer {
 public:
  bool Start(int ms) override {
    if (refuse)
      return false;
    due = now + ms;
    running = true;
    return true;
  }
  void Stop() override { running = false; }
  // Moves the clock on; true when the timer fell due (the caller then tells
  // the gesture, as the window's timer event does).
  bool Advance(int ms) {
    now += ms;
    if (running && now >= due) {
      running = false;
      return true;
    }
    return false;
  }
  bool refuse = false;
  bool running = false;
  int now = 0;
  int due = 0;
};

// Records what the gesture asks of its window.
class FakeHost : public TGestureHost {
 public:
  void SelectControl() override {
    selected = true;
    log.push_back("select");
  }
  TLayoutPoint RecordedPosition() const override { return position; }
  void CaptureMouse() override {
    ++captures;
    log.push_back("capture");
  }
  void ReleaseMouse() override {
    --captures;
    log.push_back("release");
  }
  void BeginDragLook() override { log.push_back("hand"); }
  void EndDragLook() override { log.push_back("arrow"); }
  void OpenProperties() override {
    ++dialogs;
    log.push_back("dialog");
  }
  bool selected = false;
  int captures = 0;
  int dialogs = 0;
  TLayoutPoint position{100, 50};
  std::vector<std::string> log;
};

struct GestureFixture : ::testing::Test {
  FakeHost host;
  FakeTimer timer;
  TDragGesture gesture{host, timer, 600};  // holds for 400 ms

  // Runs the clock on by |ms| and hands a due timer to the gesture.
  void Wait(int ms, TLayoutPoint pointer, bool inside = true) {
    if (timer.Advance(ms))
      gesture.TimerExpired(pointer, inside);
  }
};

TEST_F(GestureFixture, ASingleClickSelectsWithoutMovingEvenWhenThePointerShakes) {
  gesture.Press({110, 55}, host.selected);
  EXPECT_TRUE(host.selected);
  EXPECT_EQ(gesture.State(), TGestureState::kClickPending);
  EXPECT_EQ(host.captures, 1);
  // Shaking while the click is pending moves nothing.
  EXPECT_FALSE(gesture.Motion({113, 57}));
  EXPECT_FALSE(gesture.Motion({108, 52}));
  gesture.Release();
  EXPECT_EQ(host.captures, 0);
  Wait(400, {140, 90});  // the timer after the release starts nothing
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  EXPECT_FALSE(gesture.Motion({150, 80}));
  EXPECT_EQ(host.dialogs, 0);
  EXPECT_EQ(host.log, (std::vector<std::string>{"select", "capture", "release"}));
}

TEST_F(GestureFixture, HoldingForTwoThirdsOfTheDoubleClickTimeStartsADrag) {
  EXPECT_EQ(ClickHoldTime(500), 333);
  gesture.Press({110, 55}, false);
  Wait(399, {112, 56});
  EXPECT_EQ(gesture.State(), TGestureState::kClickPending);
  host.position = {96, 46};  // selecting added the frame
  Wait(1, {112, 56});
  ASSERT_EQ(gesture.State(), TGestureState::kDragging);
  EXPECT_EQ(gesture.GrabPoint(), (TLayoutPoint{112, 56}));
  EXPECT_EQ(gesture.StartPosition(), (TLayoutPoint{96, 46}));
  EXPECT_EQ(host.captures, 1);
  // The control follows the pointer's distance from the grab point.
  EXPECT_EQ(gesture.Motion({130, 40}), (TLayoutPoint{114, 30}));
  EXPECT_FALSE(gesture.Motion({130, 40}));  // no movement, no step
  EXPECT_EQ(gesture.Motion({112, 56}), (TLayoutPoint{96, 46}));
  gesture.Release();
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  EXPECT_EQ(host.captures, 0);
  EXPECT_EQ(host.log.back(), "arrow");
}

TEST_F(GestureFixture, TheTimerOutsideTheControlEndsThePressWithoutADrag) {
  gesture.Press({110, 55}, false);
  Wait(400, {500, 500}, false);
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  EXPECT_EQ(host.captures, 0);
}

TEST_F(GestureFixture, ADoubleClickOnAnUnselectedBoxSelectsThenOpensTheDialog) {
  gesture.Press({110, 55}, host.selected);
  EXPECT_EQ(host.dialogs, 0);
  gesture.Release();
  gesture.Press({110, 55}, host.selected);  // second press before the timer
  EXPECT_EQ(host.dialogs, 1);
  EXPECT_FALSE(timer.running);
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  // The toolkit's own double-click event after that press opens nothing more.
  gesture.DoubleClick();
  EXPECT_EQ(host.dialogs, 1);
  gesture.Release();
  EXPECT_EQ(host.captures, 0);
  // Where the toolkit reports the second press only as a double click.
  FakeHost other;
  FakeTimer t2;
  TDragGesture g2(other, t2, 600);
  g2.Press({1, 1}, false);
  g2.Release();
  g2.DoubleClick();
  EXPECT_EQ(other.dialogs, 1);
  EXPECT_FALSE(t2.running);
  EXPECT_EQ(other.captures, 0);
}

TEST_F(GestureFixture, APressOnASelectedControlDragsAtOnce) {
  gesture.Press({120, 60}, true);
  EXPECT_EQ(gesture.State(), TGestureState::kDragging);
  EXPECT_FALSE(host.selected);  // already selected: not selected again
  EXPECT_EQ(gesture.Motion({125, 70}), (TLayoutPoint{105, 60}));
  gesture.CaptureLost();  // another window took the mouse
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  EXPECT_EQ(host.log, (std::vector<std::string>{"hand", "capture", "arrow"}));
}

TEST_F(GestureFixture, AFrameMadeUnderAPressedButtonDragsByHoldingOrEditsByClicking) {
  // Held: the timer turns the press on the outline into a drag of the frame.
  gesture.StartClickTimer({200, 100});
  EXPECT_EQ(gesture.State(), TGestureState::kClickPending);
  Wait(400, {200, 100});
  ASSERT_EQ(gesture.State(), TGestureState::kDragging);
  EXPECT_EQ(gesture.Motion({210, 90}), (TLayoutPoint{110, 40}));
  gesture.Release();

  // Released and pressed again: the frame's dialog.
  FakeHost h2;
  FakeTimer t2;
  TDragGesture frame(h2, t2, 600);
  frame.StartClickTimer({200, 100});
  frame.Release();
  frame.Press({200, 100}, true);
  EXPECT_EQ(h2.dialogs, 1);
  EXPECT_EQ(h2.captures, 0);
}

TEST_F(GestureFixture, WithoutATimerAPressOnlySelects) {
  timer.refuse = true;
  gesture.Press({110, 55}, false);
  EXPECT_TRUE(host.selected);
  EXPECT_EQ(gesture.State(), TGestureState::kIdle);
  EXPECT_EQ(host.captures, 0);
  gesture.Release();
  EXPECT_EQ(host.captures, 0);
  // The next press on the now selected control drags.
  gesture.Press({110, 55}, true);
  EXPECT_TRUE(gesture.IsDragging());
  gesture.Reset();
  EXPECT_EQ(host.captures, 0);
}

// --- Drag steps ---

TDragStepInput BoxStep(TLayoutPoint window, TLayoutSize place = {200, 100}) {
  TDragStepInput in;
  in.form = TDragForm::kBox;
  in.window = window;
  in.frame = {3, 3};
  // The place's size in pixels plus the frame on both sides.
  in.windowSize = {80 + 6, 20 + 6};
  in.pictureExtent = {400, 200};
  in.placeUnits = place;
  return in;
}

TEST(DragStepTest, BoxesStayInsideTheImageInImageUnits) {
  const TImageLayout l = testutil::Picture400x200();
  struct Case {
    const char* what;
    TLayoutPoint window;
    TLayoutSize place;
    TLayoutPoint units;
  };
  const Case cases[] = {
      // content at (10 + 40, 20 + 40) client = (100, 200) units
      {"inside", {47, 57}, {200, 100}, {100, 200}},
      {"left of the picture", {-50, 57}, {200, 100}, {0, 200}},
      {"above the picture", {47, -90}, {200, 100}, {100, 0}},
      // the far limits: 1000 - width and 1000 - height
      {"right", {400, 57}, {200, 100}, {800, 200}},
      {"bottom", {47, 400}, {200, 100}, {100, 900}},
      // a place taller than the image in units: the 0 limit wins
      {"taller than the image", {47, 100}, {200, 1200}, {100, 0}},
      {"wider than the image", {200, 57}, {1300, 100}, {0, 200}},
  };
  for (const Case& c : cases) {
    const TDragStepResult r = DragStep(l, BoxStep(c.window, c.place));
    EXPECT_EQ(r.units, c.units) << c.what;
    // The window sits at the stored place, less its frame.
    const TLayoutPoint p = l.ImageToClient(r.units, {});
    EXPECT_EQ(r.window, (TLayoutPoint{p.x - 3, p.y - 3})) << c.what;
    EXPECT_EQ(r.scrollBy, (TLayoutPoint{})) << c.what;
  }
}

TEST(DragStepTest, BoxesAreKeptOnTheDrawnPictureInPixelsFirst) {
  // At half scale the drawn picture is 200 x 100 pixels: a box of 80 x 20
  // content stops with its right edge on the picture's right edge.
  const TImageLayout l = testutil::Picture400x200(0.5);
  TDragStepInput in = BoxStep({500, 40}, {100, 100});
  in.pictureExtent = l.DrawnSize();
  const TDragStepResult r = DragStep(l, in);
  // content left = 200 - 86 + 6 + 10 = 130 px -> (130 - 10) / 0.2 = 600
  EXPECT_EQ(r.units.x, 600);
  // The annotation editor's boxes skip the pixel limits.
  in.clampPixels = false;
  EXPECT_EQ(DragStep(l, in).units.x, 900);
}

TEST(DragStepTest, ButtonsStopAtTheDrawnPictureEdgesOnly) {
  const TImageLayout l = testutil::Picture400x200();
  TDragStepInput in;
  in.form = TDragForm::kButton;
  in.frame = {2, 2};
  in.windowSize = {60 + 4, 24 + 4};
  in.pictureExtent = {400, 200};
  in.placeUnits = {5000, 5000};  // ignored for buttons
  struct Case {
    TLayoutPoint window;
    TLayoutPoint clamped;
    TLayoutPoint units;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}, {230, 410}},
      // left and top edges of the picture: the button's face on them
      {{-40, -40}, {8, 18}, {0, 0}},
      // right and bottom edges: 400 - 64 + 2 + 10 = 348, 200 - 28 + 2 + 20 = 194
      {{900, 900}, {348, 194}, {850, 880}},
  };
  for (const Case& c : cases) {
    in.window = c.window;
    const TDragStepResult r = DragStep(l, in);
    EXPECT_EQ(r.window, c.clamped);
    EXPECT_EQ(r.units, c.units);
  }
  // A button wider than the drawn picture: the left edge wins.
  in.windowSize = {500, 28};
  in.window = {200, 100};
  EXPECT_EQ(DragStep(l, in).units.x, 0);
}

TEST(DragStepTest, AutoscrollFollowsTheBoxButNeverBackOrPastItsOwnTop) {
  // A 400 x 200 picture in a client area of 300 x 150 that scrolls 110 x 70.
  const TImageLayout l = testutil::Picture400x200();
  TDragStepInput in = BoxStep({0, 0});
  in.clientSize = {300, 150};
  in.scrollRange = {110, 70};
  struct Case {
    const char* what;
    TLayoutPoint window;
    TLayoutPoint scroll;
    TLayoutPoint scrollBy;
  };
  const Case cases[] = {
      {"inside", {100, 60}, {0, 0}, {0, 0}},
      // the window snaps to whole units: y 585 units is 137 px, window 134;
      // content bottom 134 + 26 - 6 = 154 passes 150 by 4
      {"past the bottom", {100, 134}, {0, 0}, {0, 4}},
      // x 585 units is 244 px, window 241: 241 + 86 - 6 - 300 = 21
      {"past the right", {241, 60}, {0, 0}, {21, 0}},
      {"never back up or left", {-30, -30}, {50, 50}, {0, 0}},
  };
  for (const Case& c : cases) {
    in.window = c.window;
    in.scroll = c.scroll;
    EXPECT_EQ(DragStep(l, in).scrollBy, c.scrollBy) << c.what;
  }
  // No further than the scroll range left.
  in.window = {241, 134};
  in.scroll = {100, 0};
  in.scrollRange = {105, 2};
  EXPECT_EQ(DragStep(l, in).scrollBy, (TLayoutPoint{5, 2}));
  in.scrollRange = {110, 70};
  // A box taller than the client area scrolls no further than its own top.
  in.windowSize = {86, 200};
  in.placeUnits = {200, 300};
  in.scroll = {};
  in.window = {100, 47};  // content top 50 -> y 150 units
  const TDragStepResult tall = DragStep(l, in);
  EXPECT_EQ(tall.scrollBy.y, tall.window.y + 3);
  // No scroll range: no autoscroll.
  in.scrollRange = {};
  EXPECT_EQ(DragStep(l, in).scrollBy, (TLayoutPoint{}));
}

TEST(DragStepTest, PlaceCoordinatesNeverWrapNorBecomeUnset) {
  EXPECT_EQ(PlaceCoordinate(-32768), -32767);
  EXPECT_EQ(PlaceCoordinate(-100000), -32767);
  EXPECT_EQ(PlaceCoordinate(70000), 32767);
  EXPECT_EQ(PlaceCoordinate(512), 512);
}

// --- Resizing ---

TEST(ResizeTest, PlacesFollowTheContentRectangle) {
  const TImageLayout l = testutil::Picture400x200();
  struct Case {
    const char* what;
    TLayoutRect content;
    bool integral;
    TPlaceGeometry place;
  };
  const Case cases[] = {
      {"units", {50, 60, 80, 30}, false, {100, 200, 200, 150}},
      {"ends beyond 1000 are cut", {370, 200, 80, 30}, false, {900, 900, 100, 100}},
      {"a left edge off the picture stops at 0", {2, 60, 80, 30}, false, {0, 200, 180, 150}},
      // 16-pixel lines: 40 px -> (40 + 8) / 16 = 3 lines
      {"integral height snaps to lines", {50, 60, 80, 40}, true, {100, 200, 200, -3}},
      {"half a line rounds up", {50, 60, 80, 24}, true, {100, 200, 200, -2}},
      {"the smallest is one line", {50, 60, 80, 3}, true, {100, 200, 200, -1}},
  };
  for (const Case& c : cases) {
    TResizeInput in;
    in.content = c.content;
    in.integralHeight = c.integral;
    in.lineHeight = 16;
    EXPECT_EQ(ResizedPlace(l, in), c.place) << c.what;
  }
  // At half scale the content's pixels count double in lines.
  TResizeInput in;
  in.content = {50, 60, 80, 24};
  in.integralHeight = true;
  in.lineHeight = 16;
  EXPECT_EQ(ResizedPlace(testutil::Picture400x200(0.5), in).height, -3);
}

TEST(TrackingTest, LimitsOfBoxesFramesAndBlocks) {
  const TImageLayout l = testutil::Picture400x200(0.5);  // drawn 200 x 100
  TTrackingInput in;
  in.frameMetric = {4, 4};
  in.widestWord = 40;
  in.lineHeight = 15;
  in.form = TDragForm::kBox;
  // (2 + 40) * 0.5 + 8 = 29; (15 + 1) * 0.5 + 8 = 16
  EXPECT_EQ(TrackingLimits(l, in), (TTrackingLimits{{29, 16}, {208, 108}}));
  in.form = TDragForm::kFrame;
  EXPECT_EQ(TrackingLimits(l, in), (TTrackingLimits{{10, 10}, {208, 108}}));
  // Blocks of 3 buttons of 60 x 24 pixels, frame 3.
  in.form = TDragForm::kBlock;
  in.buttons = 3;
  in.buttonSize = {60, 24};
  in.frame = {3, 3};
  in.windowSize = {150, 30};
  in.alignment = 2;  // horizontal: height fixed, width at least the buttons (90 + 6)
  EXPECT_EQ(TrackingLimits(l, in), (TTrackingLimits{{96, 30}, {208, 30}}));
  in.windowSize = {80, 30};  // already narrower: never forced wider
  EXPECT_EQ(TrackingLimits(l, in).smallest.width, 80);
  in.alignment = 1;
  in.windowSize = {66, 100};
  EXPECT_EQ(TrackingLimits(l, in), (TTrackingLimits{{66, 42}, {66, 108}}));
  in.alignment = 0;
  EXPECT_EQ(TrackingLimits(l, in).smallest, (TLayoutSize{10, 10}));
}

TEST(SizingHitTest, EdgesCornersAndTheLowWindowRule) {
  const TLayoutRect w{100, 100, 60, 40};
  const TLayoutPoint f{3, 3};
  struct Case {
    TLayoutPoint p;
    TSizingHit hit;
  };
  const Case cases[] = {
      {{130, 120}, TSizingHit::kClient},   {{99, 120}, TSizingHit::kNowhere},
      {{101, 120}, TSizingHit::kLeft},     {{158, 120}, TSizingHit::kRight},
      {{130, 101}, TSizingHit::kTop},      {{130, 138}, TSizingHit::kBottom},
      {{101, 101}, TSizingHit::kTopLeft},  {{158, 139}, TSizingHit::kBottomRight},
      {{104, 101}, TSizingHit::kTopLeft},  {{101, 137}, TSizingHit::kBottomLeft},
      {{159, 104}, TSizingHit::kTopRight}, {{160, 120}, TSizingHit::kNowhere},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizingHitTest(w, f, c.p, 8, 4), c.hit) << c.p.x << "," << c.p.y;
  // A window 8 pixels high: its top edge lies below half its height less
  // the frame metric, and resizes from the bottom.
  const TLayoutRect low{100, 100, 60, 8};
  EXPECT_EQ(SizingHitTest(low, f, {130, 102}, 8, 6), TSizingHit::kBottom);
  EXPECT_EQ(SizingHitTest(low, f, {101, 102}, 8, 6), TSizingHit::kBottomLeft);
  EXPECT_EQ(SizingHitTest(low, f, {130, 102}, 8, 0), TSizingHit::kTop);
}

TEST(SizingHitTest, ResizingMovesTheNamedEdgesWithinTheLimits) {
  const TLayoutRect start{100, 100, 60, 40};
  const TTrackingLimits limits{{20, 16}, {200, 100}};
  struct Case {
    TSizingHit hit;
    TLayoutPoint delta;
    TLayoutRect rect;
  };
  const Case cases[] = {
      {TSizingHit::kRight, {10, 5}, {100, 100, 70, 40}},
      {TSizingHit::kLeft, {10, 5}, {110, 100, 50, 40}},
      {TSizingHit::kBottomRight, {-100, 100}, {100, 100, 20, 100}},  // limits
      {TSizingHit::kTopLeft, {-10, 30}, {90, 124, 70, 16}},
      {TSizingHit::kClient, {10, 10}, {100, 100, 60, 40}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizeWindowRect(start, c.hit, c.delta, limits), c.rect);
}

}  // namespace
}  // namespace nivra
