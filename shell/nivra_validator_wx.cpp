/*
 * Validates a dialog's window: a descriptive-text field checks itself, a missing window passes,
 * and any other window's label goes through IsValidText.
 */
#include "shell/nivra_validator_wx.h"

#include <wx/window.h>

#include "shell/nivra_rich_edit_wx.h"

namespace nivra {

bool TNivraValidator::Validate(wxWindow* parent) {
  wxWindow* win = GetWindow();
  if (auto* edit = dynamic_cast<TNivraRichEdit*>(win))
    return edit->IsValid(true);
  if (win == nullptr)
    return true;
  if (IsValidText(win->GetLabel().utf8_string()))
    return true;
  ShowError(parent);
  return false;
}

}  // namespace nivra
