/*
 * Holds a colour word and its rule, and repaints the swatch through a buffered DC on every paint
 * event. PaintSwatch takes any DC and rectangle, so the same drawing can go elsewhere.
 */
#include "shell/color_control_wx.h"

#include <wx/dcbuffer.h>

namespace nivra {

bool IsPlainColour(uint32_t word, TPlainColourRule rule) {
  if (rule == TPlainColourRule::kOwnColourBit)
    return (word & (1u << 26)) != 0;
  // Any bit set in the top byte makes the word not plain.
  return (word & 0xFF000000u) == 0;
}

TColorControl::TColorControl(wxWindow* parent, wxWindowID id, uint32_t colour,
                             TPlainColourRule rule, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, "ColorStatic"),
      colour_(colour),
      rule_(rule) {
  // Paint-only background: OnPaint covers the whole client area itself, so nothing is erased
  // beforehand.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &TColorControl::OnPaint, this);
}

void TColorControl::SetColor(uint32_t colour) {
  colour_ = colour;
  Refresh(true);
}

void TColorControl::PaintSwatch(wxDC& dc, const wxRect& r) const {
  // The white half takes the odd column: width 5 gives 3 white and 2 black columns.
  const int half = (r.width + 1) / 2;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(r.x, r.y, half, r.height);
  dc.SetBrush(*wxBLACK_BRUSH);
  dc.DrawRectangle(r.x + half, r.y, r.width - half, r.height);
  // The line: rows (height + 1) / 2 - 1 and the one below, all the width.
  const int top = r.y + (r.height + 1) / 2 - 1;
  if (IsPlainColour(colour_, rule_)) {
    // Red comes from the low byte, green from the next and blue from the third; the top byte is
    // dropped.
    const wxColour c(colour_ & 0xFF, (colour_ >> 8) & 0xFF, (colour_ >> 16) & 0xFF);
    dc.SetBrush(wxBrush(c));
    dc.DrawRectangle(r.x, top, r.width, 2);
  } else {
    // The inverse of the halves under it.
    dc.SetBrush(*wxBLACK_BRUSH);
    // Black over the white half and white over the black half, so the line stands out from both.
    dc.DrawRectangle(r.x, top, half, 2);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r.x + half, top, r.width - half, 2);
  }
}

void TColorControl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintSwatch(dc, wxRect(GetClientSize()));
}

}  // namespace nivra
