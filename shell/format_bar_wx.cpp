/*
 * Builds a tool bar of check buttons for text effects plus an undo button, all acting on the
 * rich-text field that a callback names. Each button's picture is painted from the kButtons table.
 * Tool and update-UI events for every button id go to OnTool and OnUpdate, which first ask
 * FocusedField, so nothing acts unless the named field holds the keyboard focus.
 */
#include "shell/format_bar_wx.h"

#include <wx/artprov.h>

#include "shell/command_ids.h"
#include "shell/rich_edit_wx.h"
#include "shell/state_icons_wx.h"

namespace nivra {

namespace {

// One row of the button table: the command id, the effect it toggles, its painted letter and its
// tool tip.
struct FormatButton {
  int id;
  TTextEffect effect;
  const char* label;  // drawn on the button
  const char* help;   // tool tip; null: none
};

// Buttons appear on the bar in table order. Superscript and subscript share a label because
// ButtonBitmap paints those two by their effect, not by the label.
constexpr FormatButton kButtons[] = {
    {cmd::kFormatBold, TTextEffect::kBold, "B", "Bold"},
    {cmd::kFormatItalic, TTextEffect::kItalic, "I", "Italics"},
    {cmd::kFormatUnderline, TTextEffect::kUnderline, "U", "Underline"},
    {cmd::kFormatSuperscript, TTextEffect::kSuperscript, "x2", nullptr},
    {cmd::kFormatSubscript, TTextEffect::kSubscript, "x2", nullptr},
};

// The button's picture: its letter in the effect it stands for.
wxBitmap ButtonBitmap(const FormatButton& b) {
  // The same 16-pixel size the bar sets with SetToolBitmapSize, so the pictures fit their slots.
  constexpr int kSize = 16;
  return wxBitmap(PaintTransparent(wxSize(kSize, kSize), [&b](wxDC& dc) {
    wxFontInfo info(9);
    info.Family(wxFONTFAMILY_ROMAN);
    if (b.effect == TTextEffect::kBold)
      info.Bold();
    if (b.effect == TTextEffect::kItalic)
      info.Italic();
    if (b.effect == TTextEffect::kUnderline)
      info.Underlined();
    dc.SetFont(wxFont(info));
    dc.SetTextForeground(wxColour(30, 30, 30));
    // An "x" at (1,2) with a small "2" beside it, raised to y 0 for superscript or lowered to y 8
    // for subscript.
    if (b.effect == TTextEffect::kSuperscript || b.effect == TTextEffect::kSubscript) {
      dc.DrawText("x", 1, 2);
      dc.SetFont(wxFont(wxFontInfo(6).Family(wxFONTFAMILY_SWISS)));
      dc.DrawText("2", 9, b.effect == TTextEffect::kSuperscript ? 0 : 8);
    } else {
      // The letter is centred on the text extent: a letter 8 wide and 12 high lands at (4,2).
      const wxSize e = dc.GetTextExtent(b.label);
      dc.DrawText(b.label, (kSize - e.x) / 2, (kSize - e.y) / 2);
    }
  }));
}

}  // namespace

TFormatBar::TFormatBar(wxWindow* parent, wxWindowID id, FormatFieldSource field)
    : wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT),
      field_(std::move(field)) {
  // Set before any tool is added, so every bitmap is taken at 16x16.
  SetToolBitmapSize(wxSize(16, 16));
  for (const FormatButton& b : kButtons) {
    AddCheckTool(b.id, wxString(), ButtonBitmap(b), wxNullBitmap,
                 b.help != nullptr ? wxString(b.help) : wxString());
    Bind(wxEVT_TOOL, &TFormatBar::OnTool, this, b.id);
    Bind(wxEVT_UPDATE_UI, &TFormatBar::OnUpdate, this, b.id);
  }
  AddSeparator();
  // Undo is a plain tool, not a check tool, so it never shows pressed.
  AddTool(cmd::kEditUndo, wxString(),
          wxArtProvider::GetBitmap(wxART_UNDO, wxART_TOOLBAR, wxSize(16, 16)));
  Bind(wxEVT_TOOL, &TFormatBar::OnTool, this, cmd::kEditUndo);
  Bind(wxEVT_UPDATE_UI, &TFormatBar::OnUpdate, this, cmd::kEditUndo);
}

TRichEdit20* TFormatBar::FocusedField() const {
  TRichEdit20* f = field_ ? field_() : nullptr;
  // Null when the source is empty, when it answers null, or when its field is not the focus
  // window.
  return f != nullptr && wxWindow::FindFocus() == f ? f : nullptr;
}

void TFormatBar::OnTool(wxCommandEvent& event) {
  TRichEdit20* f = FocusedField();
  if (f == nullptr)
    return;
  // Undo is handled before the table scan because its id is not in kButtons.
  if (event.GetId() == cmd::kEditUndo) {
    if (f->CanUndo())
      f->Undo();
    return;
  }
  for (const FormatButton& b : kButtons) {
    if (b.id == event.GetId())
      f->ToggleEffect(b.effect);
  }
}

void TFormatBar::OnUpdate(wxUpdateUIEvent& event) {
  TRichEdit20* f = FocusedField();
  if (event.GetId() == cmd::kEditUndo) {
    event.Enable(f != nullptr && f->CanUndo());
    return;
  }
  event.Enable(f != nullptr);
  for (const FormatButton& b : kButtons) {
    if (b.id == event.GetId())
      event.Check(f != nullptr && f->GetEffectState(b.effect) != kEffectOff);
  }
}

}  // namespace nivra
