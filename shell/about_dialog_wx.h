// The About dialog (XRC "ABOUTDIALOG"): description, version, creation date,
// legal notice and special build from the build's version header.
#pragma once

#include <wx/dialog.h>

namespace nivra {

class TNivraAboutDlg : public wxDialog {
 public:
  explicit TNivraAboutDlg(wxWindow* parent);

  // The texts as set up, for tests.
  wxString VersionText() const;
  wxString DateText() const;
};

}  // namespace nivra
