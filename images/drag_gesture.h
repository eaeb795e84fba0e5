// Selecting, dragging and resizing an overlay control with the mouse,
// without a window: the gesture's states and the geometry of each step.
//
// Interface in short (shared by the editor's image window and the
// annotation editor's figure windows):
//   - TDragGesture: the state machine of one movable control (idle, click
//     pending, dragging). The window feeds it the control's mouse events
//     (Press, Release, DoubleClick, Motion, TimerExpired, CaptureLost) and
//     StartClickTimer for a control made under a pressed button; it answers
//     through TGestureHost (select, capture, cursor, open the property
//     dialog) and TGestureTimer (the one-shot click timer, which tests fire
//     by hand). Motion gives the control's new window position while a drag
//     runs: the start position plus the pointer's distance from the grab
//     point. The pointer is never moved by the program.
//   - DragStep: clamps such a position to the picture in pixels and (for
//     text boxes and frames) to the image in image units, gives the place's
//     new top-left in image units and the autoscroll of the window.
//   - ResizedPlace: the place that a resized control's content rectangle
//     stands for, with the snap of an integral height to whole lines.
//   - TrackingLimits: the smallest and largest window sizes while resizing.
//   - SizingHitTest: which part of a selected control's sizing border a point
//     hits.
// All coordinates are client pixels of the window that shows the picture
// (scrolled), unless a name says image units.
#pragma once

#include <cstdint>
#include <optional>

#include "images/image_layout.h"

namespace nivra {

// --- The click timer ---

// The time a press must be held before it becomes a drag: two thirds of the
// system's double-click time (integer arithmetic), so that a second click
// within it is a double click.
inline int ClickHoldTime(int doubleClickMs) {
  return doubleClickMs * 2 / 3;
}

// A one-shot timer of one control. The window gives one on its own clock;
// tests fire it by hand (TDragGesture::TimerExpired).
class TGestureTimer {
 public:
  virtual ~TGestureTimer() = default;
  // Starts (or restarts) the timer; false when it cannot be started.
  virtual bool Start(int milliseconds) = 0;
  virtual void Stop() = 0;
};

// What a gesture asks of the window that owns the control.
class TGestureHost {
 public:
  virtual ~TGestureHost() = default;
  // A press on an unselected control selects it (deselecting the others).
  virtual void SelectControl() = 0;
  // The control's window position now (client coordinates, with its frame).
  virtual TLayoutPoint RecordedPosition() const = 0;
  // The mouse is captured for the control until ReleaseMouse.
  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
  // A drag begins: the control goes on top and the cursor becomes the hand.
  virtual void BeginDragLook() = 0;
  // A drag ended: the arrow cursor.
  virtual void EndDragLook() = 0;
  // A double click: the window opens the property dialog on the control.
  virtual void OpenProperties() = 0;
};

enum class TGestureState { kIdle, kClickPending, kDragging };

// The press, click timer and drag of one movable control.
//   idle --press on unselected--> click pending (selected, mouse captured)
//   click pending --timer, button still down, pointer inside--> dragging
//   click pending --release, then a press before the timer--> double click
//   idle --press on selected--> dragging --release or capture lost--> idle
// A control that is always selected (a hotspot frame) simply passes
// |selected| true. The gesture never moves the pointer and never moves the
// control during a pending click.
class TDragGesture {
 public:
  TDragGesture(TGestureHost& host, TGestureTimer& timer, int doubleClickMs = 500);
  ~TDragGesture() = default;
  TDragGesture(const TDragGesture&) = delete;
  TDragGesture& operator=(const TDragGesture&) = delete;

  TGestureState State() const;
  bool IsDragging() const { return dragging_; }
  bool IsClickPending() const { return clickPending_; }
  bool ButtonReleased() const { return released_; }
  // Where the press or drag began and the control's position then.
  TLayoutPoint GrabPoint() const { return grab_; }
  TLayoutPoint StartPosition() const { return start_; }

  // The left button went down on the control at |point|. Unselected: the
  // control is selected and the click timer starts. Selected: a pending
  // click whose button went up since makes this the second click of a
  // double click; otherwise a drag starts at |point|.
  void Press(TLayoutPoint point, bool selected);
  // The left button went up: the button-released mark; a drag ends and the
  // mouse is released.
  void Release();
  // The system's double click on the control: a drag ends and the property
  // dialog opens (once, when the press before already counted as one).
  void DoubleClick();
  // The pointer moved to |pointer|. While dragging: the control's new window
  // position (start position + pointer - grab point), unclamped (DragStep
  // clamps it); nothing when the pointer did not move or no drag runs.
  std::optional<TLayoutPoint> Motion(TLayoutPoint pointer);
  // The click timer fired with the pointer at |pointer|; |inside| says
  // whether it lies on the control. With the button still down the mouse is
  // released and, inside, the press is taken again: a drag starts.
  void TimerExpired(TLayoutPoint pointer, bool inside);
  // Another window took the mouse: a drag ends (the mouse is not released).
  void CaptureLost();
  // Starts the click timer with the pointer at |pointer| and captures the
  // mouse; the button counts as down. A control made under a pressed button
  // (a hotspot frame shown by a press on its outline) calls this, so that
  // holding the button drags it and a second click edits it. When the timer
  // cannot start, no click is pending and nothing is captured.
  void StartClickTimer(TLayoutPoint pointer);
  // Ends everything (the control goes away): timer stopped, mouse released.
  void Reset();

 private:
  void BeginDrag(TLayoutPoint point);
  void EndDrag();
  void Capture();
  void Release(bool releaseMouse);

  TGestureHost& host_;
  TGestureTimer& timer_;
  int holdMs_;
  bool dragging_ = false;
  bool clickPending_ = false;
  bool released_ = true;
  bool captured_ = false;
  bool doubleClicked_ = false;  // the last press was the second of a double click
  TLayoutPoint grab_;
  TLayoutPoint start_;
  std::optional<TLayoutPoint> lastPointer_;
};

// --- Geometry of one drag step ---

// The kind of control a step moves. Text boxes and hotspot frames keep
// their places inside the image in image units; a button block moves its
// own window (its buttons follow when it stores their places); a push
// button is limited only by the picture in pixels.
enum class TDragForm { kBox, kFrame, kBlock, kButton };

struct TDragStepInput {
  TDragForm form = TDragForm::kBox;
  // The unclamped new window position (TDragGesture::Motion).
  TLayoutPoint window;
  // The control's window size now, with its frame.
  TLayoutSize windowSize;
  // How far the frame extends the window on each side (boxes and frames:
  // the sizing frame; buttons: the thin frame; none for an unselected one).
  TLayoutPoint frame;
  TLayoutPoint scroll;
  // The picture's extent in pixels that the control stays on: the drawn
  // picture (TImageLayout::DrawnSize) in the editor.
  TLayoutSize pictureExtent;
  // Boxes and frames: also keep the content on the picture in pixels before
  // the limits in image units (the editor does; the annotation editor's
  // boxes go by image units only).
  bool clampPixels = true;
  // Boxes, frames and blocks: the place's width and height in image units
  // that must stay inside the image (the height at least one line; the
  // annotation editor adds its box's extra width to the width).
  TLayoutSize placeUnits;
  // Autoscroll: the visible client area and the window's scroll ranges
  // (how far it can scroll on each axis; 0, 0 for no autoscroll).
  TLayoutSize clientSize;
  TLayoutSize scrollRange;
};

struct TDragStepResult {
  // Where the control's window goes (with its frame).
  TLayoutPoint window;
  // The place's new top-left in image units: within 0..1000 minus the
  // place's size for boxes, frames and blocks (the 0 limits win over the far
  // ones); for buttons the picture's pixels only. Always a valid stored
  // coordinate (PlaceCoordinate).
  TLayoutPoint units;
  // How far the window should scroll from its scroll position now (never
  // up or left, never beyond the control's own top-left or the range).
  TLayoutPoint scrollBy;
};

TDragStepResult DragStep(const TImageLayout& layout, const TDragStepInput& in);

// A value as a stored place coordinate: clamped to -32767..32767, so that a
// computed value never wraps and never becomes the unset mark (-32768).
int16_t PlaceCoordinate(int64_t v);

// --- Resizing ---

struct TResizeInput {
  // The control's content rectangle after the resize (without its frame),
  // client coordinates.
  TLayoutRect content;
  TLayoutPoint scroll;
  // Text boxes whose place counts its height in lines: the height snaps to
  // whole lines of |lineHeight| pixels (at scale 1), stored negative.
  bool integralHeight = false;
  int32_t lineHeight = 0;
};

struct TPlaceGeometry {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  bool operator==(const TPlaceGeometry&) const = default;
};

// The place a resized control stands for: its top-left in image units (not
// below 0), its width and height reaching to its bottom-right, neither end
// beyond 1000; with |integralHeight| minus the number of whole lines (at
// least one) that the content height holds at the window's vertical scale.
TPlaceGeometry ResizedPlace(const TImageLayout& layout, const TResizeInput& in);

// --- Tracking limits while resizing ---

struct TTrackingInput {
  TDragForm form = TDragForm::kBox;
  // The full width of a sizing border on each axis, and of a thin border.
  TLayoutSize frameMetric;
  TLayoutSize border{1, 1};
  // Boxes: the widest word and one line of the box's text, in pixels at
  // scale 1.
  int32_t widestWord = 0;
  int32_t lineHeight = 0;
  // Blocks: the image's button alignment (0 none, 1 vertical, 2
  // horizontal), the number of buttons, one button's size in pixels, the
  // frame thickness and the block window's size now.
  int alignment = 0;
  int buttons = 0;
  TLayoutSize buttonSize;
  TLayoutPoint frame;
  TLayoutSize windowSize;
};

struct TTrackingLimits {
  TLayoutSize smallest;
  TLayoutSize largest;
  bool operator==(const TTrackingLimits&) const = default;
};

// The sizes between which the user can resize a control's window: at most
// the drawn picture plus the sizing borders; a box at least its widest word
// by one line, a frame a couple of pixels; a block keeps its cross size
// fixed and holds at least its buttons along its axis (no alignment: a
// frame's limits).
TTrackingLimits TrackingLimits(const TImageLayout& layout, const TTrackingInput& in);

// The window rectangle while the user drags the sizing border part |hit|
// of |start| by |delta|: the edges named move, within |limits| (the
// opposite edge stays).
// --- The sizing border ---

enum class TSizingHit {
  kNowhere,
  kClient,
  kLeft,
  kRight,
  kTop,
  kBottom,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
};

// Which part of a selected control |point| hits: |window| is the control's
// window rectangle with its frame, |frame| the frame's thickness, |corner|
// how far along an edge a corner reaches. A point below half the window's
// height less |frameMetricY| (measured from the content's top) that hit the
// top edge or a top corner counts as the bottom edge or corner, so that a
// low window is resized from its bottom.
// The edges a hit names.
bool HitsLeft(TSizingHit hit);
bool HitsRight(TSizingHit hit);
bool HitsTop(TSizingHit hit);
bool HitsBottom(TSizingHit hit);

TSizingHit SizingHitTest(const TLayoutRect& window, TLayoutPoint frame, TLayoutPoint point,
                         int32_t corner, int32_t frameMetricY);

// The window rectangle while the user drags the sizing border part |hit|
// of |start| by |delta|: the edges it names move, keeping the size within
// |limits|; the opposite edges stay.
TLayoutRect ResizeWindowRect(const TLayoutRect& start, TSizingHit hit, TLayoutPoint delta,
                             const TTrackingLimits& limits);

}  // namespace nivra
