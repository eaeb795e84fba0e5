/*
 * Defers a forced close through the application's CallAfter queue, keeping only a weak reference
 * so that a window destroyed meanwhile is skipped.
 */
#include "shell/close_after_event_wx.h"

#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace nivra {

void CloseAfterEvent(wxWindow* window) {
  if (window == nullptr)
    return;
  wxWeakRef<wxWindow> weak(window);
  wxTheApp->CallAfter([weak] {
    if (weak.get() != nullptr)
      weak.get()->Close(true);
  });
}

}  // namespace nivra
