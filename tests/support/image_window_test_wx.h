// Helpers for the image-window tests: letting the event loop run, and what
// a window paints.
#pragma once

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "images/image_window_wx.h"
#include "tests/support/window_test_wx.h"

namespace nivra::testutil {

// Runs the events that are due, |rounds| times, giving the display a moment
// between rounds (the image windows' tests wait for the server's answers).
inline void Pump(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) {
    testing::PumpEvents(1);
    wxMilliSleep(2);
  }
}

// What |window| paints (Paint), in a memory device context of its client
// area's size.
inline wxImage Painted(TImageWindow& window) {
  const wxSize c = window.Canvas()->GetClientSize();
  wxBitmap bitmap(c.x, c.y, 24);
  {
    wxMemoryDC dc(bitmap);
    window.Paint(dc, true, wxRect(c));
  }
  return bitmap.ConvertToImage();
}

}  // namespace nivra::testutil
