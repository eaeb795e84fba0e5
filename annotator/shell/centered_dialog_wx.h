// The annotation editor's dialogs centre themselves on their parent (or on
// the work area when the parent is smaller) when they are shown.
#pragma once

#include <wx/dialog.h>

namespace kelvarn {

class TCenteredDialog : public wxDialog {
 public:
  // Loads the dialog |resource| of the loaded XRC resources (none: an empty
  // dialog that the caller fills).
  TCenteredDialog(wxWindow* parent, const wxString& resource);

  bool Show(bool show = true) override;
  int ShowModal() override;
};

}  // namespace kelvarn
