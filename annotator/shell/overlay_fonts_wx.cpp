#include "annotator/shell/overlay_fonts_wx.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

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

int ScreenTextHeight(const wxFont& font) {
  wxScreenDC dc;
  dc.SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
  return dc.GetCharHeight();
}

int TScreenTextHeights::TextHeight(const TOverlayFont* font) {
  return ScreenTextHeight(font ? MakeFigureFont(*font) : wxFont());
}

}  // namespace kelvarn
