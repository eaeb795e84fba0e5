// A colour swatch: the left half white, the right half black, and a line 2
// pixels wide across the middle in the colour, so that the colour shows
// against both. A colour word that holds no plain colour draws the line as
// the inverse of what lies under it. Both programs' dialogs use it for a
// hotspot's colour word (RGB in bits 0-23, red in the low byte); each says
// by its rule when the word holds a plain colour.
#pragma once

#include <wx/control.h>

#include <cstdint>

namespace nivra {

enum class TPlainColourRule {
  kTopByteClear,  // plain when bits 24-31 are 0 (the annotation editor)
  kOwnColourBit,  // plain when bit 26 is set (the editor's hotspot colours)
};

// Whether |word| holds a plain colour by |rule|.
bool IsPlainColour(uint32_t word, TPlainColourRule rule);

class TColorControl : public wxControl {
 public:
  TColorControl(wxWindow* parent, wxWindowID id, uint32_t colour, TPlainColourRule rule,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(48, 16));

  uint32_t Colour() const { return colour_; }
  // Stores the colour word and repaints the whole control.
  void SetColor(uint32_t colour);
  // Draws the swatch into |dc| over |rect|.
  void PaintSwatch(wxDC& dc, const wxRect& rect) const;

 private:
  void OnPaint(wxPaintEvent& event);
  wxSize DoGetBestSize() const override { return wxSize(48, 16); }

  uint32_t colour_;
  TPlainColourRule rule_;
};

}  // namespace nivra
