/*
 * Keeps the single pending-invalid control in a function-local weak reference, so it reads as null
 * once the control is destroyed; noting succeeds only while nothing is held.
 */
#include "shell/pending_invalid_wx.h"

#include <wx/window.h>

#include <wx/weakref.h>  // after the window: it needs the full class

namespace nivra {

namespace {

wxWeakRef<wxWindow>& Noted() {
  static wxWeakRef<wxWindow> noted;
  return noted;
}

}  // namespace

bool NotePendingInvalid(wxWindow* control) {
  if (control == nullptr || Noted().get() != nullptr)
    return false;
  Noted() = control;
  return true;
}

wxWindow* PendingInvalidControl() {
  return Noted().get();
}

bool IsInvalidPending() {
  return PendingInvalidControl() != nullptr;
}

bool IsInvalidPendingInside(const wxWindow* window) {
  if (window == nullptr)
    return false;
  // Walks up from the noted control through its parents, so a window matches when it is the
  // control or any ancestor.
  for (const wxWindow* w = PendingInvalidControl(); w != nullptr; w = w->GetParent()) {
    if (w == window)
      return true;
  }
  return false;
}

void ClearPendingInvalid(const wxWindow* control) {
  if (control == nullptr || Noted().get() == control)
    Noted() = nullptr;
}

}  // namespace nivra
