/*
 * Implements the three drag helpers: a popup picture that Follow moves so its hot spot stays under
 * the pointer, a one-shot timer that scrolls during a drag, and a counter that sums Alt+arrow
 * presses until a call posted on the owning window runs. The scroll timer fires once for each
 * Follow that finds the pointer outside, so the owning window must call Follow again after each
 * step to get the next tick. The key counter makes its move only from the window's queue, never
 * from inside the key handler.
 */
#include "shell/drag_support_wx.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "shell/drag_list_rules.h"

namespace nivra {

TDragImageWindow::TDragImageWindow(wxWindow* owner, const wxString& text, const wxSize& size)
    : wxPopupWindow(owner, wxBORDER_NONE), text_(text) {
  // The paint handler clears the whole area with the owner's colour itself, so the default erase
  // is turned off.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(owner->GetFont());
  // The colour is read once here, so a later change to the owner's background does not reach a
  // picture that is already shown.
  background_ = owner->GetBackgroundColour();
  SetSize(size);
  Bind(wxEVT_PAINT, &TDragImageWindow::OnPaint, this);
}

void TDragImageWindow::Follow(const wxPoint& screen, const wxPoint& hotSpot, bool shown) {
  if (!shown) {
    if (IsShown())
      Hide();
    return;
  }
  // Move takes the top-left corner, so the hot spot is subtracted: a hot spot of (10, 5) with the
  // pointer at (300, 200) puts the corner at (290, 195).
  Move(screen - hotSpot);
  if (!IsShown())
    Show();
}

void TDragImageWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(background_));
  dc.Clear();
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxColour(0, 0, 255));
  const wxSize extent = dc.GetTextExtent(text_);
  // A row 20 pixels high with text 14 pixels high draws it at y = 3; the text starts at x = 0, so
  // any indent has to be part of the text itself.
  dc.DrawText(text_, 0, (GetClientSize().y - extent.y) / 2);
}

TDragAutoScroll::TDragAutoScroll(std::function<void(int)> step) : step_(std::move(step)) {}

TDragAutoScroll::~TDragAutoScroll() {
  wxTimer::Stop();
}

int TDragAutoScroll::Follow(int y, int height) {
  int distance = 0;
  // The direction is worked out afresh on each call, so a pointer back inside gives 0 and stops
  // the timer.
  direction_ = 0;
  if (y < 0) {
    direction_ = -1;
    distance = -y;
  } else if (y >= height) {
    direction_ = 1;
    // The distance counts from the first pixel outside: y equal to height is 1 pixel below.
    distance = y - height + 1;
  }
  if (direction_ == 0)
    wxTimer::Stop();
  else if (!IsRunning())
    StartOnce(std::max(1, AutoScrollDelay(distance)));
  return direction_;
}

void TDragAutoScroll::Stop() {
  direction_ = 0;
  wxTimer::Stop();
}

void TDragAutoScroll::Notify() {
  if (direction_ != 0)
    step_(direction_);
}

TMoveKeyCounter::TMoveKeyCounter(wxWindow* window, std::function<void(int)> move)
    : window_(window), move_(std::move(move)) {}

int TMoveKeyCounter::StepOf(const wxKeyEvent& event) {
  if (!event.AltDown() || event.ControlDown())
    return 0;
  const int key = event.GetKeyCode();
  if (key == WXK_UP || key == WXK_NUMPAD_UP)
    return -1;
  if (key == WXK_DOWN || key == WXK_NUMPAD_DOWN)
    return 1;
  return 0;
}

void TMoveKeyCounter::Press(int step) {
  // A step the other way makes the pending move first, so Up then Down gives a move of -1 and then
  // one of 1, not a single move of 0.
  if (pending_ != 0 && (pending_ < 0) != (step < 0))
    Flush();
  pending_ += step;
  if (!posted_) {
    // Only one call is posted per batch; presses that come before it runs just add to pending_.
    posted_ = true;
    // The call goes with the window's queue when the window goes first.
    window_->CallAfter([this] { Flush(); });
  }
}

void TMoveKeyCounter::Flush() {
  posted_ = false;
  const int steps = pending_;
  pending_ = 0;
  // A flush with nothing pending makes no move; the call already posted before a change of
  // direction can find pending_ at 0 this way.
  if (steps != 0)
    move_(steps);
}

}  // namespace nivra
