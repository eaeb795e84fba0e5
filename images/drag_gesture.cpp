/*
 * Turns mouse events on an image control into select, drag and property-dialog actions, and
 * supplies the geometry used while a control is dragged or resized. TDragGesture keeps the click
 * state: a press on an unselected control selects it and starts a hold timer, a press on a
 * selected one starts a drag whose positions Motion reports, and the host is told to capture the
 * mouse, change the drag look and open properties. The free functions convert between client
 * pixels and stored image units, clamping to the picture and to the 1000-unit image.
 */
#include "images/drag_gesture.h"

#include <algorithm>
#include <cstdlib>

namespace nivra {

// --- TDragGesture ---

TDragGesture::TDragGesture(TGestureHost& host, TGestureTimer& timer, int doubleClickMs)
    : host_(host), timer_(timer), holdMs_(ClickHoldTime(doubleClickMs)) {}

// A drag outranks a pending click; both can be set when a selected control is pressed again while
// the hold timer still runs.
TGestureState TDragGesture::State() const {
  if (dragging_)
    return TGestureState::kDragging;
  return clickPending_ ? TGestureState::kClickPending : TGestureState::kIdle;
}

// The captured_ flag makes repeated calls ask the host for capture only once.
void TDragGesture::Capture() {
  if (!captured_) {
    captured_ = true;
    host_.CaptureMouse();
  }
}

// CaptureLost passes false, so ReleaseMouse is not called then; the drag look ends only if a drag
// was running.
void TDragGesture::Release(bool releaseMouse) {
  if (captured_) {
    captured_ = false;
    if (releaseMouse)
      host_.ReleaseMouse();
  }
  if (dragging_) {
    dragging_ = false;
    lastPointer_.reset();
    host_.EndDragLook();
  }
}

void TDragGesture::EndDrag() {
  Release(true);
}

void TDragGesture::BeginDrag(TLayoutPoint point) {
  dragging_ = true;
  grab_ = point;
  // Motion adds the pointer's travel since |point| to this recorded position.
  start_ = host_.RecordedPosition();
  lastPointer_ = point;
  host_.BeginDragLook();
  Capture();
}

void TDragGesture::StartClickTimer(TLayoutPoint pointer) {
  // If the timer cannot start, no click is pending and the mouse is not captured.
  if (!timer_.Start(holdMs_)) {
    clickPending_ = false;
    return;
  }
  clickPending_ = true;
  released_ = false;
  grab_ = pointer;
  Capture();
}

void TDragGesture::Press(TLayoutPoint point, bool selected) {
  doubleClicked_ = false;
  // A first press on an unselected control selects it and waits for the hold timer instead of
  // dragging.
  if (!selected) {
    host_.SelectControl();
    StartClickTimer(point);
    released_ = false;
    return;
  }
  // released_ is set only by Release(), so this needs a press, a release and a second press before
  // the timer fires.
  if (clickPending_ && released_) {
    // The second press of a double click: no drag, the property dialog.
    clickPending_ = false;
    timer_.Stop();
    // Set so the DoubleClick event that follows does not open the dialog a second time.
    doubleClicked_ = true;
    EndDrag();
    host_.OpenProperties();
    return;
  }
  released_ = false;
  BeginDrag(point);
}

void TDragGesture::Release() {
  // Recorded so a press before the timer fires reads as the second press of a double click.
  released_ = true;
  EndDrag();
}

void TDragGesture::DoubleClick() {
  EndDrag();
  if (clickPending_) {
    clickPending_ = false;
    timer_.Stop();
  }
  if (doubleClicked_) {
    doubleClicked_ = false;
    return;
  }
  host_.OpenProperties();
}

std::optional<TLayoutPoint> TDragGesture::Motion(TLayoutPoint pointer) {
  if (!dragging_)
    return std::nullopt;
  // The same pointer as the last report gives nothing, so repeated motion events do not move the
  // control again.
  if (lastPointer_ && *lastPointer_ == pointer)
    return std::nullopt;
  lastPointer_ = pointer;
  // Example: start (100, 50), grabbed at (10, 10), pointer now (15, 12) gives (105, 52).
  return TLayoutPoint{start_.x + pointer.x - grab_.x, start_.y + pointer.y - grab_.y};
}

void TDragGesture::TimerExpired(TLayoutPoint pointer, bool inside) {
  timer_.Stop();
  const bool wasPending = clickPending_;
  clickPending_ = false;
  // A timer that fires after the release, or with no click pending, does nothing.
  if (!wasPending || released_)
    return;
  EndDrag();
  // A held press becomes a drag: clickPending_ was just cleared, so Press(pointer, true) goes
  // straight to BeginDrag.
  if (inside)
    Press(pointer, true);
}

void TDragGesture::CaptureLost() {
  Release(false);
}

void TDragGesture::Reset() {
  if (clickPending_) {
    clickPending_ = false;
    timer_.Stop();
  }
  EndDrag();
}

// --- Geometry ---

int16_t PlaceCoordinate(int64_t v) {
  // Limited to plus or minus 32767 so the narrowing cast never wraps; 40000 becomes 32767.
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767));
}

namespace {

// |v| limited to [low, high] with the low limit winning when they cross.
int32_t LowWins(int32_t v, int32_t low, int32_t high) {
  // Example: v 5, low 10, high 0 gives 10.
  return std::max(std::min(v, high), low);
}

// How far a control whose window starts at |pos| with |size| (less its
// frame |frame| on both sides) passes the visible client side |client|:
// never negative, never more than the control's own near edge, never more
// than the scroll range still left.
int32_t AutoScroll(int32_t pos, int32_t size, int32_t frame, int32_t client, int32_t range,
                   int32_t scroll) {
  // Example: pos 300, size 66, frame 3, client 320 pass by 40; with range 100 and scroll 75 only
  // 25 is left, so 25.
  int32_t d = pos + size - 2 * frame - client;
  d = std::min(d, pos + frame);
  d = std::min(d, range - scroll);
  return std::max(d, 0);
}

}  // namespace

TDragStepResult DragStep(const TImageLayout& layout, const TDragStepInput& in) {
  TDragStepResult out;
  const TLayoutPoint f = in.frame;
  const int32_t offX = layout.xOffset;
  const int32_t offY = layout.yOffset;
  // A button's window is clamped so its content, window plus frame, stays within the picture in
  // client pixels, and the stored units come from that content corner.
  if (in.form == TDragForm::kButton) {
    const int32_t nx =
        LowWins(in.window.x, offX - f.x - in.scroll.x,
                in.pictureExtent.width - in.windowSize.width + f.x + offX - in.scroll.x);
    const int32_t ny =
        LowWins(in.window.y, offY - f.y - in.scroll.y,
                in.pictureExtent.height - in.windowSize.height + f.y + offY - in.scroll.y);
    out.window = {nx, ny};
    const TLayoutPoint u = layout.ClientToImage({nx + f.x, ny + f.y}, in.scroll);
    out.units = {PlaceCoordinate(u.x), PlaceCoordinate(u.y)};
  } else {
    // Other forms work on the content corner, the window position plus the frame.
    int32_t nx = in.window.x + f.x;
    int32_t ny = in.window.y + f.y;
    if (in.clampPixels) {
      // The high limit adds two frames because nx is already the content corner, keeping the
      // content's far edge at the picture's far edge.
      nx = LowWins(nx, offX - f.x - in.scroll.x,
                   in.pictureExtent.width - in.windowSize.width + 2 * f.x + offX - in.scroll.x);
      ny = LowWins(ny, offY - f.y - in.scroll.y,
                   in.pictureExtent.height - in.windowSize.height + 2 * f.y + offY - in.scroll.y);
    }
    TLayoutPoint u = layout.ClientToImage({nx, ny}, in.scroll);
    // Keeps the whole place inside the 1000-unit image: a place 150 units wide stops at x 850.
    u.x = LowWins(u.x, 0, 1000 - in.placeUnits.width);
    u.y = LowWins(u.y, 0, 1000 - in.placeUnits.height);
    out.units = {PlaceCoordinate(u.x), PlaceCoordinate(u.y)};
    // The window is rebuilt from the stored units, so it snaps to the position that will be saved.
    const TLayoutPoint p = layout.ImageToClient(out.units, in.scroll);
    out.window = {p.x - f.x, p.y - f.y};
  }
  // Scroll amounts are only worked out when either axis can scroll.
  if (in.scrollRange.width > 0 || in.scrollRange.height > 0) {
    out.scrollBy.x = AutoScroll(out.window.x, in.windowSize.width, f.x, in.clientSize.width,
                                in.scrollRange.width, in.scroll.x);
    out.scrollBy.y = AutoScroll(out.window.y, in.windowSize.height, f.y, in.clientSize.height,
                                in.scrollRange.height, in.scroll.y);
  }
  return out;
}

TPlaceGeometry ResizedPlace(const TImageLayout& layout, const TResizeInput& in) {
  const TLayoutRect& c = in.content;
  // Both corners are converted separately, so width and height are differences in units, not
  // scaled pixel sizes.
  TLayoutPoint tl = layout.ClientToImage({c.left, c.top}, in.scroll);
  const TLayoutPoint br = layout.ClientToImage({c.left + c.width, c.top + c.height}, in.scroll);
  tl.x = std::clamp(tl.x, 0, 1000);
  tl.y = std::clamp(tl.y, 0, 1000);
  TPlaceGeometry g;
  g.x = PlaceCoordinate(tl.x);
  g.y = PlaceCoordinate(tl.y);
  g.width = PlaceCoordinate(std::max(std::min(br.x, 1000) - tl.x, 0));
  // Integral-height controls store a negative line count: content 50 pixels high at scale 1 with
  // lineHeight 16 gives (50 + 8) / 16 = 3 lines, stored as -3, and never fewer than one.
  if (in.integralHeight && in.lineHeight > 0) {
    const int32_t pixels = RoundToInt32(c.height / layout.GetScale(true));
    const int32_t lines = std::max((pixels + in.lineHeight / 2) / in.lineHeight, 1);
    g.height = PlaceCoordinate(-static_cast<int64_t>(std::min(lines, 32767)));
  } else {
    g.height = PlaceCoordinate(std::max(std::min(br.y, 1000) - tl.y, 0));
  }
  return g;
}

TTrackingLimits TrackingLimits(const TImageLayout& layout, const TTrackingInput& in) {
  TTrackingLimits t;
  const TLayoutSize fm = in.frameMetric;
  // The largest size is the whole picture at the current scale plus the frame metric on both
  // sides.
  t.largest = {RoundToInt32(layout.GetScale(false) * layout.imageWidth) + 2 * fm.width,
               RoundToInt32(layout.GetScale(true) * layout.imageHeight) + 2 * fm.height};
  const TLayoutSize frameSmallest{2 * fm.width + 2, 2 * fm.height + 2};
  switch (in.form) {
    case TDragForm::kBox:
      // A box must fit its widest word between two borders and one line plus a pixel, scaled and
      // truncated, plus the frame.
      t.smallest = {TruncToInt32((2 * in.border.width + in.widestWord) * layout.GetScale(false)) +
                        2 * fm.width,
                    TruncToInt32((in.lineHeight + 1) * layout.GetScale(true)) + 2 * fm.height};
      break;
    case TDragForm::kBlock:
      // A horizontal block has a fixed height of one button plus frames; its width must hold every
      // button, rounded by adding 0.499 before truncating, but not above the window's present
      // width: scale 1, 2 buttons of 60 and frame 3 give 126, cut to 100 for a window 100 wide.
      if (in.alignment == 2) {
        const int32_t h = in.buttonSize.height + 2 * in.frame.y;
        t.smallest.height = t.largest.height = h;
        t.smallest.width = std::min(
            in.windowSize.width,
            TruncToInt32(layout.GetScale(false) * in.buttons * in.buttonSize.width + 0.499) +
                2 * in.frame.x);
        break;
      }
      if (in.alignment == 1) {
        const int32_t w = in.buttonSize.width + 2 * in.frame.x;
        t.smallest.width = t.largest.width = w;
        t.smallest.height = std::min(
            in.windowSize.height,
            TruncToInt32(layout.GetScale(true) * in.buttons * in.buttonSize.height + 0.499) +
                2 * in.frame.y);
        break;
      }
      t.smallest = frameSmallest;
      break;
    case TDragForm::kFrame:
    case TDragForm::kButton:
      t.smallest = frameSmallest;
      break;
  }
  // Applied last so a small picture never yields a smallest size above the largest.
  t.smallest.width = std::min(t.smallest.width, t.largest.width);
  t.smallest.height = std::min(t.smallest.height, t.largest.height);
  return t;
}

TSizingHit SizingHitTest(const TLayoutRect& window, TLayoutPoint frame, TLayoutPoint point,
                         int32_t corner, int32_t frameMetricY) {
  const int32_t x = point.x - window.left;
  const int32_t y = point.y - window.top;
  if (x < 0 || y < 0 || x >= window.width || y >= window.height)
    return TSizingHit::kNowhere;
  // Each side is the frame's band along that edge; corners are chosen by the separate |corner|
  // band.
  const bool left = x < frame.x;
  const bool right = x >= window.width - frame.x;
  const bool top = y < frame.y;
  const bool bottom = y >= window.height - frame.y;
  if (!left && !right && !top && !bottom)
    return TSizingHit::kClient;
  const bool nearLeft = x < corner;
  const bool nearRight = x >= window.width - corner;
  const bool nearTop = y < corner;
  const bool nearBottom = y >= window.height - corner;
  TSizingHit hit;
  // Top and bottom bands are tested before left and right, and within the chosen band the corner
  // band picks a corner.
  if (top)
    hit = nearLeft ? TSizingHit::kTopLeft : nearRight ? TSizingHit::kTopRight : TSizingHit::kTop;
  else if (bottom)
    hit = nearLeft    ? TSizingHit::kBottomLeft
          : nearRight ? TSizingHit::kBottomRight
                      : TSizingHit::kBottom;
  else if (left)
    hit = nearTop ? TSizingHit::kTopLeft : nearBottom ? TSizingHit::kBottomLeft : TSizingHit::kLeft;
  else
    hit = nearTop      ? TSizingHit::kTopRight
          : nearBottom ? TSizingHit::kBottomRight
                       : TSizingHit::kRight;
  // Client coordinates of the point: measured from the content's top.
  if (y - frame.y > window.height / 2 - frameMetricY) {
    // Top hits in the lower half become bottom hits: height 4, frame 3, frameMetricY 4 and y 2
    // give -1 > -2, so kTop becomes kBottom.
    if (hit == TSizingHit::kTop)
      return TSizingHit::kBottom;
    if (hit == TSizingHit::kTopLeft)
      return TSizingHit::kBottomLeft;
    if (hit == TSizingHit::kTopRight)
      return TSizingHit::kBottomRight;
  }
  return hit;
}

bool HitsLeft(TSizingHit h) {
  return h == TSizingHit::kLeft || h == TSizingHit::kTopLeft || h == TSizingHit::kBottomLeft;
}
bool HitsRight(TSizingHit h) {
  return h == TSizingHit::kRight || h == TSizingHit::kTopRight || h == TSizingHit::kBottomRight;
}
bool HitsTop(TSizingHit h) {
  return h == TSizingHit::kTop || h == TSizingHit::kTopLeft || h == TSizingHit::kTopRight;
}
bool HitsBottom(TSizingHit h) {
  return h == TSizingHit::kBottom || h == TSizingHit::kBottomLeft || h == TSizingHit::kBottomRight;
}

TLayoutRect ResizeWindowRect(const TLayoutRect& start, TSizingHit hit, TLayoutPoint delta,
                             const TTrackingLimits& limits) {
  // Clamps a new size to the tracking limits, the smallest winning if they cross.
  const auto side = [](int32_t size, int32_t d, int32_t low, int32_t high) {
    return std::max(std::min(size + d, high), low);
  };
  TLayoutRect r = start;
  // Dragging a left or top edge keeps the opposite edge still: left 100, width 80 and delta.x -30
  // give width 110 and left 70.
  if (HitsLeft(hit)) {
    r.width = side(start.width, -delta.x, limits.smallest.width, limits.largest.width);
    r.left = start.left + start.width - r.width;
  } else if (HitsRight(hit)) {
    r.width = side(start.width, delta.x, limits.smallest.width, limits.largest.width);
  }
  if (HitsTop(hit)) {
    r.height = side(start.height, -delta.y, limits.smallest.height, limits.largest.height);
    r.top = start.top + start.height - r.height;
  } else if (HitsBottom(hit)) {
    r.height = side(start.height, delta.y, limits.smallest.height, limits.largest.height);
  }
  return r;
}

}  // namespace nivra
