/*
 * Turns a stored overlay font spec into a toolkit font, and reads back from a toolkit font what a
 * text box's document needs.
 */
#include "images/overlay_font_wx.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/rtf/rtf_render_wx.h"

namespace nivra {

namespace {

// The family is the byte's upper four bits, so 0x22 gives 2, swiss; any value outside 1 to 5 is
// the default family.
wxFontFamily FamilyOf(uint8_t pitchAndFamily) {
  switch (pitchAndFamily >> 4) {
    case 1:
      return wxFONTFAMILY_ROMAN;
    case 2:
      return wxFONTFAMILY_SWISS;
    case 3:
      return wxFONTFAMILY_MODERN;
    case 4:
      return wxFONTFAMILY_SCRIPT;
    case 5:
      return wxFONTFAMILY_DECORATIVE;
    default:
      return wxFONTFAMILY_DEFAULT;
  }
}

// A screen that reports no vertical resolution counts as 96 ppi.
int ScreenPixelsPerInch() {
  const wxSize ppi = wxScreenDC().GetPPI();
  return ppi.y > 0 ? ppi.y : 96;
}

}  // namespace

wxFont MakeOverlayFont(const TOverlayFontSpec& spec) {
  wxFontInfo info;
  if (spec.height > 0) {
    // A cell height: the toolkit picks the size whose line is that high.
    info = wxFontInfo(wxSize(0, spec.height));
  } else {
    // A character height or 0 goes through half-points: -16 at 96 ppi is 24 half-points, so 12
    // points.
    info = wxFontInfo(OverlayFontHalfPoints(spec.height, 0, ScreenPixelsPerInch()) / 2.0);
  }
  info.Family(FamilyOf(spec.pitchAndFamily)).Italic(spec.italic);
  if (!spec.faceName.empty())
    info.FaceName(wxString::FromUTF8(spec.faceName.c_str()));
  wxFont font(info);
  if (spec.weight > 0)
    font.SetNumericWeight(std::clamp(spec.weight, 1, 1000));
  // The fallback keeps only the family: ten points, with no face, weight or italic.
  if (!font.IsOk()) {
    wxFontInfo fallback(10);
    fallback.Family(FamilyOf(spec.pitchAndFamily));
    font = wxFont(fallback);
  }
  return font;
}

TOverlayBoxFont BoxFontOf(const wxFont& font) {
  const wxFont f = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  TOverlayBoxFont out;
  out.field = FieldFontOf(f);
  out.weight = f.GetNumericWeight();
  out.italic = f.GetStyle() != wxFONTSTYLE_NORMAL;
  return out;
}

}  // namespace nivra
