#include "platform/prompt_wx.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace nivra {

namespace {

long StyleOf(PromptButtons b, PromptIcon i) {
  long s = 0;
  switch (b) {
    case PromptButtons::kOk:
      s = wxOK;
      break;
    case PromptButtons::kOkCancel:
      s = wxOK | wxCANCEL;
      break;
    case PromptButtons::kYesNo:
      s = wxYES_NO;
      break;
    case PromptButtons::kYesNoCancel:
      s = wxYES_NO | wxCANCEL;
      break;
  }
  switch (i) {
    case PromptIcon::kNone:
      break;
    case PromptIcon::kInformation:
      s |= wxICON_INFORMATION;
      break;
    case PromptIcon::kWarning:
      s |= wxICON_WARNING;
      break;
    case PromptIcon::kError:
      s |= wxICON_ERROR;
      break;
    case PromptIcon::kQuestion:
      s |= wxICON_QUESTION;
      break;
  }
  return s;
}

}  // namespace

PromptAnswer MessageBoxUtf8(wxWindow* owner, const char* text, const char* caption,
                            PromptButtons buttons, PromptIcon icon) {
  wxString t = wxString::FromUTF8(text != nullptr ? text : "");
  wxString c = wxString::FromUTF8(caption != nullptr ? caption : "");
  if (owner == nullptr && wxTheApp != nullptr)
    owner = wxTheApp->GetTopWindow();
  wxMessageDialog dlg(owner, t, c, StyleOf(buttons, icon));
  switch (dlg.ShowModal()) {
    case wxID_OK:
      return PromptAnswer::kOk;
    case wxID_YES:
      return PromptAnswer::kYes;
    case wxID_NO:
      return PromptAnswer::kNo;
    default:
      return ClosedAnswer(buttons);
  }
}

PromptAnswer WxPrompt::Ask(const PromptRequest& r) {
  return MessageBoxUtf8(static_cast<wxWindow*>(r.owner), r.text.c_str(), r.caption.c_str(),
                        r.buttons, r.icon);
}

}  // namespace nivra
