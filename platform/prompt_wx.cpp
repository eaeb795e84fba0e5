#include "platform/prompt_wx.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace nivra {

namespace {

wxArtID ArtOf(PromptIcon i) {
  switch (i) {
    case PromptIcon::kInformation:
      return wxART_INFORMATION;
    case PromptIcon::kWarning:
      return wxART_WARNING;
    case PromptIcon::kError:
      return wxART_ERROR;
    case PromptIcon::kQuestion:
      return wxART_QUESTION;
    case PromptIcon::kNone:
      break;
  }
  return wxArtID();
}

bool HasCancel(PromptButtons b) {
  return b == PromptButtons::kOkCancel || b == PromptButtons::kYesNoCancel;
}

bool HasYesNo(PromptButtons b) {
  return b == PromptButtons::kYesNo || b == PromptButtons::kYesNoCancel;
}

// What a window manager adds beside a caption: its buttons, icon and border.
constexpr int kCaptionDecoration = 140;

}  // namespace

TMessageBox::TMessageBox(wxWindow* owner, const wxString& text, const wxString& caption,
                         PromptButtons buttons, PromptIcon icon)
    : wxDialog(owner, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      buttons_(buttons) {
  SetName("MessageBox");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const wxArtID art = ArtOf(icon);
  if (!art.empty()) {
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)),
             0, wxRIGHT | wxALIGN_TOP, 12);
  }
  // Texts of the data set break lines with CR LF; the label measures its
  // lines by LF alone and would cut the text short below a CR.
  wxString shown = text;
  shown.Replace("\r\n", "\n");
  shown.Replace("\r", "\n");
  auto* message = new wxStaticText(this, wxID_ANY, shown);
  message->Wrap(FromDIP(460));
  row->Add(message, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 1, wxEXPAND | wxALL, 12);
  long flags = HasYesNo(buttons) ? wxYES | wxNO : wxOK;
  if (HasCancel(buttons))
    flags |= wxCANCEL;
  top->Add(CreateStdDialogButtonSizer(flags), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizer(top);
  for (int id : {wxID_YES, wxID_NO}) {
    Bind(
        wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
  }
  SetAffirmativeId(HasYesNo(buttons) ? wxID_YES : wxID_OK);
  SetEscapeId(HasCancel(buttons) ? wxID_CANCEL : HasYesNo(buttons) ? wxID_NO : wxID_OK);
  if (wxWindow* def = FindWindow(GetAffirmativeId())) {
    def->SetFocus();
    if (auto* b = dynamic_cast<wxButton*>(def))
      b->SetDefault();
  }
  Fit();
  FitCaption(this);
  Centre(owner);
  // A window manager may place the box itself when it maps it, and a main
  // window that is still being maximised may come up over it: centre and
  // raise it again once it is on the screen. The window manager's frame is
  // only known then, and the toolkit takes it out of the client area (a
  // wrapped text lost its last lines): size the box to its content again.
  Bind(wxEVT_SHOW, [this, owner](wxShowEvent& e) {
    e.Skip();
    if (e.IsShown()) {
      CallAfter([this, owner] {
        Fit();
        FitCaption(this);
        Centre(owner);
        Raise();
      });
    }
  });
}

void TMessageBox::Centre(wxWindow* owner) {
  auto* frame = dynamic_cast<wxTopLevelWindow*>(owner);
  if (owner != nullptr && owner->IsShownOnScreen() && (frame == nullptr || !frame->IsMaximized()))
    CentreOnParent();
  else
    CentreOnScreen();
}

void FitCaption(wxTopLevelWindow* window) {
  wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  int captionWidth = 0;
  window->GetTextExtent(window->GetTitle(), &captionWidth, nullptr, nullptr, nullptr, &bold);
  wxWindow* where = window->GetParent() != nullptr ? window->GetParent() : window;
  const int display = wxDisplay::GetFromWindow(where);
  const int screen =
      wxDisplay(static_cast<unsigned>(display >= 0 ? display : 0)).GetClientArea().width;
  const int want = std::min(captionWidth + window->FromDIP(kCaptionDecoration), screen * 9 / 10);
  // In client terms: before the window is shown its frame is not known.
  const wxSize client = window->GetClientSize();
  const int frame = window->GetSize().x - client.x;
  if (window->GetSize().x < want)
    window->SetClientSize(want - frame, client.y);
}

PromptAnswer TMessageBox::AnswerOf(int id) const {
  switch (id) {
    case wxID_OK:
      return PromptAnswer::kOk;
    case wxID_YES:
      return PromptAnswer::kYes;
    case wxID_NO:
      return PromptAnswer::kNo;
    case wxID_CANCEL:
      return HasCancel(buttons_) ? PromptAnswer::kCancel : ClosedAnswer(buttons_);
    default:
      return ClosedAnswer(buttons_);
  }
}

PromptAnswer MessageBoxUtf8(wxWindow* owner, const char* text, const char* caption,
                            PromptButtons buttons, PromptIcon icon) {
  wxString t = wxString::FromUTF8(text != nullptr ? text : "");
  wxString c = wxString::FromUTF8(caption != nullptr ? caption : "");
  if (owner == nullptr && wxTheApp != nullptr)
    owner = wxTheApp->GetTopWindow();
  TMessageBox box(owner, t, c, buttons, icon);
  return box.AnswerOf(box.ShowModal());
}

PromptAnswer WxPrompt::Ask(const PromptRequest& r) {
  return MessageBoxUtf8(static_cast<wxWindow*>(r.owner), r.text.c_str(), r.caption.c_str(),
                        r.buttons, r.icon);
}

}  // namespace nivra
