/*
 * Converts between the data set's font descriptions and window fonts, and measures character
 * heights on the screen. Descriptions go to the overlay-font maker field by field, and chosen
 * fonts are read back into descriptions. The screen height provider measures the fonts that
 * MakeFigureFont makes.
 */
#include "annotator/shell/overlay_fonts_wx.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <cmath>

#include "images/overlay_font_wx.h"

namespace kelvarn {

wxFont MakeFigureFont(const TOverlayFont& f) {
  nivra::TOverlayFontSpec s;
  s.height = f.height;
  s.weight = f.weight;
  s.italic = f.italic != 0;
  s.pitchAndFamily = f.pitchAndFamily;
  s.charSet = f.charSet;
  s.faceName = f.faceName;
  return nivra::MakeOverlayFont(s);
}

TOverlayFont OverlayFontOf(const wxFont& font) {
  TOverlayFont f;
  if (!font.IsOk())
    return f;
  const int ppi = wxScreenDC().GetPPI().y > 0 ? wxScreenDC().GetPPI().y : 96;
  // Converts points to pixels at the screen's vertical PPI (96 when it is unknown) and negates the
  // result, so 12 pt at 96 PPI gives -16.
  f.height = -static_cast<int32_t>(std::lround(font.GetFractionalPointSize() * ppi / 72.0));
  f.weight = font.GetNumericWeight();
  f.italic = font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
  uint8_t family = 0;
  switch (font.GetFamily()) {
    case wxFONTFAMILY_ROMAN:
      family = 1;
      break;
    case wxFONTFAMILY_SWISS:
      family = 2;
      break;
    case wxFONTFAMILY_MODERN:
    case wxFONTFAMILY_TELETYPE:
      family = 3;
      break;
    case wxFONTFAMILY_SCRIPT:
      family = 4;
      break;
    case wxFONTFAMILY_DECORATIVE:
      family = 5;
      break;
    default:
      break;
  }
  // Puts the family code in the high four bits and the pitch in the low bits, 1 for fixed width
  // and 2 otherwise, so a proportional Swiss font gives 0x22.
  f.pitchAndFamily = static_cast<uint8_t>((family << 4) | (font.IsFixedWidth() ? 1 : 2));
  f.faceName = font.GetFaceName().utf8_string();
  return f;
}

int ScreenTextHeight(const wxFont& font) {
  wxScreenDC dc;
  dc.SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
  return dc.GetCharHeight();
}

int TScreenTextHeights::TextHeight(const TOverlayFont* font) {
  // A null description builds a default wxFont, which is not valid, so ScreenTextHeight measures
  // the system font instead.
  return ScreenTextHeight(font ? MakeFigureFont(*font) : wxFont());
}

}  // namespace kelvarn
