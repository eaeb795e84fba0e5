/*
 * Loads the dialog from the XRC resources when a resource name is given, and centres it each time
 * it is shown, modeless or modal.
 */
#include "annotator/shell/centered_dialog_wx.h"

#include <wx/xrc/xmlres.h>

#include "shell/window_utils_wx.h"

namespace kelvarn {

TCenteredDialog::TCenteredDialog(wxWindow* parent, const wxString& resource) {
  // An empty name or a failed load both fall back to an empty untitled dialog.
  if (resource.empty() || !wxXmlResource::Get()->LoadDialog(this, parent, resource))
    Create(parent, wxID_ANY, wxEmptyString);
}

bool TCenteredDialog::Show(bool show) {
  if (show)
    nivra::CentreWindow(this, nullptr);
  return wxDialog::Show(show);
}

int TCenteredDialog::ShowModal() {
  nivra::CentreWindow(this, nullptr);
  return wxDialog::ShowModal();
}

}  // namespace kelvarn
