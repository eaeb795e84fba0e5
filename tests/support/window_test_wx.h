// Helpers of the window tests: running the events that are due (the
// screenshot helper is tests/support/screenshot_wx.h).
#pragma once

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>

namespace nivra::testing {

// Handles pending events, yields and idles `rounds` times, so that what
// was posted (CallAfter, repaints, idle handlers) has happened.
inline void PumpEvents(int rounds = 5);

// Sends `window` a mouse event of `type` at `client` (the left button held
// or not) and handles it at once, as the toolkit would deliver it.
inline void SendMouse(wxWindow* window, wxEventType type, const wxPoint& client, bool leftDown) {
  wxMouseEvent e(type);
  e.SetPosition(client);
  e.m_leftDown = leftDown;
  e.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(e);
}

// Handles events until `done` holds. Events that come through the window
// system (a simulated pointer or key, a mapped window) arrive when they
// arrive: a test waits for their effect instead of counting rounds. False
// when `done` still fails after `seconds`, a bound for a path that is
// broken, never a measure of speed.
inline bool PumpEventsUntil(const std::function<bool()>& done, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    PumpEvents(1);
    wxMilliSleep(2);
  }
  return true;
}

// Yields to the toolkit `rounds` times, 5 ms apart, without running the idle
// handlers (the rich-text controls' tests).
inline void YieldRounds(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) {
    wxYield();
    wxMilliSleep(5);
  }
}

// Sends `window` the click of its button `id`, the button as the event's
// object, and handles it at once.
inline void ClickButtonOf(wxWindow* window, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(window->FindWindow(id));
  window->GetEventHandler()->ProcessEvent(e);
}

// Runs `action` once, `ms` milliseconds after it is made, from the event
// loop (for answering a modal dialog a call will open).
class Later : public wxTimer {
 public:
  Later(int ms, std::function<void()> action) : action_(std::move(action)) { StartOnce(ms); }
  void Notify() override { action_(); }

 private:
  std::function<void()> action_;
};

inline void PumpEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace nivra::testing
