/*
 * Runs two small dialogs. TBrowser wraps the toolkit's folder dialog with a stored owner, caption
 * and start folder. TResizeWndDialog loads its layout from the shell's XRC resources, fills it
 * from the target window and applies the values on OK; Apply does all checking and resizing, so
 * OnOk only closes or rings.
 */
#include "shell/utility_dialogs_wx.h"

#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include "platform/prompt_wx.h"
#include "shell/resources_wx.h"
#include "shell/window_utils_wx.h"

namespace nivra {

TBrowser::TBrowser(wxWindow* owner, const std::string& prompt, const std::string& title,
                   bool allowMakeDir)
    : owner_(owner), prompt_(prompt), title_(title), allowMakeDir_(allowMakeDir) {}

// The path is cleared first, so a cancel leaves it empty; without allowMakeDir the dialog demands
// an existing folder, and an empty title falls back to the prompt as caption.
bool TBrowser::Execute(std::string& path) {
  path.clear();
  long style = wxDD_DEFAULT_STYLE | (allowMakeDir_ ? 0 : wxDD_DIR_MUST_EXIST);
  wxString caption = wxString::FromUTF8(title_.empty() ? prompt_.c_str() : title_.c_str());
  wxDirDialog dlg(owner_, caption, wxString::FromUTF8(start_.c_str()), style);
  if (dlg.ShowModal() != wxID_OK)
    return false;
  path = std::string(dlg.GetPath().utf8_str());
  return !path.empty();
}

TResizeWndDialog::TResizeWndDialog(wxTopLevelWindow* target) : target_(target) {
  LoadShellResources();
  wxXmlResource::Get()->LoadDialog(this, target, "ResizeWndDlg");
  wxRect normal = target->GetRect();
  XRCCTRL(*this, "ID_WIDTH", wxTextCtrl)->SetMaxLength(16);
  XRCCTRL(*this, "ID_HEIGHT", wxTextCtrl)->SetMaxLength(16);
  XRCCTRL(*this, "ID_WIDTH", wxTextCtrl)->SetValue(wxString::Format("%d", normal.width));
  XRCCTRL(*this, "ID_HEIGHT", wxTextCtrl)->SetValue(wxString::Format("%d", normal.height));
  XRCCTRL(*this, "ID_MAXIMIZE", wxCheckBox)->SetValue(target->IsMaximized());
  Bind(wxEVT_BUTTON, &TResizeWndDialog::OnOk, this, wxID_OK);
  Fit();
  FitCaption(this);
  CentreWindow(this, target);
}

bool TResizeWndDialog::Apply(const wxString& width, const wxString& height, bool maximize) {
  long w = 0, h = 0;
  // Bounds come from display 0's full geometry, so on a 1920 by 1080 screen a width of 2000 fails.
  wxRect screen = wxDisplay(0u).GetGeometry();
  if (!width.ToLong(&w) || !height.ToLong(&h))
    return false;
  if (w < 1 || w > screen.width || h < 1 || h > screen.height)
    return false;
  // Leaving the maximised state first makes SetSize change the normal size; the window is
  // maximised again only when asked.
  if (target_->IsMaximized())
    target_->Maximize(false);
  target_->SetSize(static_cast<int>(w), static_cast<int>(h));
  if (maximize)
    target_->Maximize(true);
  return true;
}

void TResizeWndDialog::OnOk(wxCommandEvent&) {
  if (!Apply(XRCCTRL(*this, "ID_WIDTH", wxTextCtrl)->GetValue(),
             XRCCTRL(*this, "ID_HEIGHT", wxTextCtrl)->GetValue(),
             XRCCTRL(*this, "ID_MAXIMIZE", wxCheckBox)->GetValue())) {
    wxBell();
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace nivra
