#include "shell/about_dialog_wx.h"

#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "shell/app_texts.h"
#include "shell/nivra_version.h"
#include "shell/resources_wx.h"
#include "shell/window_utils_wx.h"

namespace nivra {

namespace {

void SetIfGiven(wxDialog* dlg, const char* name, const char* value) {
  auto* t = dynamic_cast<wxStaticText*>(dlg->FindWindow(XRCID(name)));
  // A value the build does not give keeps the resource's text.
  if (t != nullptr && value != nullptr && value[0] != '\0')
    t->SetLabel(wxString::FromUTF8(value));
}

}  // namespace

TNivraAboutDlg::TNivraAboutDlg(wxWindow* parent) {
  LoadShellResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "ABOUTDIALOG");
  auto* version = dynamic_cast<wxStaticText*>(FindWindow(XRCID("ID_ABOUT_VERSION")));
  if (version != nullptr && version::kProductVersion[0] != '\0') {
    version->SetLabel(version->GetLabel() + " " + version::kProductVersion);
  }
  SetIfGiven(this, "ID_ABOUT_DESCRIPTION", version::kFileDescription);
  SetIfGiven(this, "ID_ABOUT_DATE", CreationDateText(version::kBuildDate).c_str());
  SetIfGiven(this, "ID_ABOUT_COPYRIGHT", version::kLegalCopyright);
  SetIfGiven(this, "ID_ABOUT_SPECIAL", version::kSpecialBuild);
  Fit();
  CentreWindow(this, nullptr);
}

wxString TNivraAboutDlg::VersionText() const {
  auto* t = dynamic_cast<wxStaticText*>(FindWindow(XRCID("ID_ABOUT_VERSION")));
  return t != nullptr ? t->GetLabel() : wxString();
}

wxString TNivraAboutDlg::DateText() const {
  auto* t = dynamic_cast<wxStaticText*>(FindWindow(XRCID("ID_ABOUT_DATE")));
  return t != nullptr ? t->GetLabel() : wxString();
}

}  // namespace nivra
