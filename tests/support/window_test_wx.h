// Helpers of the window tests: running the events that are due (the
// screenshot helper is tests/support/screenshot_wx.h).
#pragma once

#include <wx/app.h>
#include <wx/window.h>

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

inline void PumpEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace nivra::testing
