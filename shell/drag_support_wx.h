// What the editors' windows that reorder rows by dragging share: the
// picture of the dragged row that follows the pointer, the scrolling of the
// window while the pointer is held above or below it during a drag, and
// the counting of Alt+Up and Alt+Down presses that arrive together.
//
// None of them runs an event loop: the scrolling is driven by a timer and
// the key presses are summed until the events that are due have been
// handled. Each belongs to the window that uses it and stops with it.
#pragma once

#include <wx/event.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include <functional>

namespace nivra {

// The picture of a dragged row: `text` in pure blue on the background of
// the window the drag runs in, in that window's font, vertically centred.
// It is a small undecorated window of its own, shown over the dragging
// window while the pointer is in it.
class TDragImageWindow : public wxPopupWindow {
 public:
  // `owner` is the window the drag runs in; `size` is one row of it.
  TDragImageWindow(wxWindow* owner, const wxString& text, const wxSize& size);

  const wxString& Text() const { return text_; }
  // Puts the point `hotSpot` of the picture at `screen` and shows it; with
  // `shown` false it hides the picture instead.
  void Follow(const wxPoint& screen, const wxPoint& hotSpot, bool shown);

 private:
  void OnPaint(wxPaintEvent&);

  wxString text_;
  wxColour background_;
};

// Scrolls a window during a drag while the pointer is held above or below
// it: `step` is called with -1 (up) or 1 (down) on every tick of a timer
// whose delay shrinks as the pointer moves further away (AutoScrollDelay).
// The window calls Follow again after each step with the pointer where it
// is then, which keeps the ticks going as long as the pointer stays out.
class TDragAutoScroll : private wxTimer {
 public:
  explicit TDragAutoScroll(std::function<void(int direction)> step);
  ~TDragAutoScroll() override;
  TDragAutoScroll(const TDragAutoScroll&) = delete;
  TDragAutoScroll& operator=(const TDragAutoScroll&) = delete;

  // The pointer is `y` pixels below the top of the window's area, which is
  // `height` pixels high. Above or below it a tick is due after the delay
  // for its distance (unless one is due already); inside, the ticks stop.
  // Answers the direction: -1 above, 1 below, 0 inside.
  int Follow(int y, int height);
  // No further ticks.
  void Stop();
  // -1, 1 while the pointer is held above or below the window, else 0.
  int Direction() const { return direction_; }

 private:
  void Notify() override;

  std::function<void(int)> step_;
  int direction_ = 0;
};

// Sums Alt+Up and Alt+Down presses that arrive together (the key's repeat
// count) into one move, made after the events that are due: `move` gets
// the number of steps, negative upwards. A press the other way makes the
// pending move first.
class TMoveKeyCounter {
 public:
  // `window` owns the counter; the move is made from its queue.
  TMoveKeyCounter(wxWindow* window, std::function<void(int steps)> move);

  // The step of an Alt+Up (-1) or Alt+Down (1) key-down event without
  // Ctrl; 0 for every other key.
  static int StepOf(const wxKeyEvent& event);
  // One press of `step` (-1 or 1).
  void Press(int step);

 private:
  void Flush();

  wxWindow* window_;
  std::function<void(int)> move_;
  int pending_ = 0;
  bool posted_ = false;
};

}  // namespace nivra
