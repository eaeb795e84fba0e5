// Helpers of the window tests: running the events that are due (the
// screenshot helper is tests/support/screenshot_wx.h).
#pragma once

#include <wx/app.h>

namespace nivra::testing {

// Handles pending events, yields and idles `rounds` times, so that what
// was posted (CallAfter, repaints, idle handlers) has happened.
inline void PumpEvents(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace nivra::testing
