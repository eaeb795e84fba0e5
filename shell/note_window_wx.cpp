/*
 * Builds the note window: a read-only rich field fills a tool frame that opens at a third of its
 * display's work area, centred, and then fits its height to each loaded text. After a load, the
 * field lays out its text and hands the height to its parent frame. The frame resizes with a
 * fitting flag set, so requests made during its own sizing are dropped.
 */
#include "shell/note_window_wx.h"

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace nivra {

TNivraRichNote::TNivraRichNote(wxWindow* parent, wxWindowID id)
    : TNivraRichEdit(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                     wxRE_MULTILINE | wxWANTS_CHARS | wxRE_READONLY | wxVSCROLL) {
  Bind(wxEVT_CHAR_HOOK, &TNivraRichNote::OnNoteCharHook, this);
}

int TNivraRichNote::NaturalTextHeight() {
  LayoutContent();
  return GetBuffer().GetCachedSize().GetHeight();
}

void TNivraRichNote::TextToRtf(const std::string& stored, bool keepSelection) {
  TNivraRichEdit::TextToRtf(stored, keepSelection);
  if (keepSelection)
    return;
  // Only a TNoteFrame parent is asked; in any other parent the field keeps its size.
  if (auto* frame = dynamic_cast<TNoteFrame*>(GetParent()))
    frame->RequestResize(NaturalTextHeight());
}

void TNivraRichNote::OnNoteCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    if (GetParent() != nullptr)
      GetParent()->Close();
    return;
  }
  event.Skip();
}

TNoteFrame::TNoteFrame(wxWindow* parent, const wxString& title)
    : wxFrame(
          parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
          wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | (parent ? wxFRAME_FLOAT_ON_PARENT : 0)) {
  note_ = new TNivraRichNote(this, kNoteControlId);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(note_, 1, wxEXPAND);
  SetSizer(sizer);
  // A third of the maximised window, centred.
  const wxRect work =
      wxDisplay(parent != nullptr ? wxDisplay::GetFromWindow(parent) : 0u).GetClientArea();
  // Set around the initial sizing so that a resize request arising from it is ignored.
  fitting_ = true;
  SetSize(work.GetWidth() / 3, work.GetHeight() / 3);
  Centre();
  fitting_ = false;
  note_->SetEditable(false);
  Bind(wxEVT_CLOSE_WINDOW, &TNoteFrame::OnClose, this);
}

void TNoteFrame::RequestResize(int textHeight) {
  if (fitting_)
    return;
  fitting_ = true;
  const int edge = wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this);
  // Example: an edge metric of 2 gives 2*2+4 = 8 pixels; a metric of 0 or less counts as 2.
  const int margin = 2 * (edge > 0 ? edge : 2) + 4;
  const wxSize client = GetClientSize();
  const wxPoint pos = GetPosition();
  SetClientSize(client.GetWidth(), textHeight + margin);
  Move(pos);
  Layout();
  fitting_ = false;
}

void TNoteFrame::OnClose(wxCloseEvent& event) {
  // A vetoable close, such as Escape's Close(), only hides the frame so its owner can show it
  // again; a close that cannot be vetoed goes on to destruction.
  if (event.CanVeto()) {
    Hide();
    event.Veto();
    return;
  }
  event.Skip();
}

}  // namespace nivra
