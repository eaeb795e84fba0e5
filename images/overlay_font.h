// The fonts of overlays without a window: the plain font description that
// both programs' stored fonts share, the size rule of a text box's font, and
// the rich-text document in which a text box shows its text.
//
// The editor keeps its overlay fonts as stored logical fonts (TLogFont of the
// image settings), the annotation editor as descriptions of its directives
// (kelvarn::TOverlayFont). Each fills a TOverlayFontSpec from its own type,
// so that one routine (MakeOverlayFont, overlay_font_wx.h) makes the window
// font for both and neither program links the other's types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtf/stored_text.h"

namespace nivra {

// The fields of a stored overlay font that both programs keep.
struct TOverlayFontSpec {
  // As stored, used unscaled as screen pixels: negative, the character
  // height; positive, the cell height (character height and internal
  // leading); 0, the default size.
  int32_t height = 0;
  int32_t weight = 0;  // 100..900; 0 the normal weight
  bool italic = false;
  uint8_t pitchAndFamily = 0;  // pitch in bits 0-1, family in bits 4-7
  uint8_t charSet = 0;
  std::string faceName;  // empty: the system's face
};

// The size in half points of a font of |height| (as in TOverlayFontSpec)
// on a screen of |pixelsPerInch|: a character height h gives h x 144 / ppi,
// a cell height h gives (h - internalLeading) x 144 / ppi, rounded to the
// nearest; 0 (or a screen without a resolution) gives 20, ten points.
int OverlayFontHalfPoints(int32_t height, int32_t internalLeading, int pixelsPerInch);

// What a text box's document takes from its font.
struct TOverlayBoxFont {
  TFieldFont field;  // face, family, charset, size in half points
  int32_t weight = 400;
  bool italic = false;
};

// The complete RTF document in which a text box shows |text| (a stored rich
// text of the data set) in |font|:
//   {\rtf1\ansi\deff0{\fonttbl{\f0\f<family>\fcharset<n> <face>;}}
//   {\colortbl;\red0\green0\blue0;\red0\green0\blue255;}\pard\plain\f0\fs<half
//   points>[\i][\b] <text>}
// "\i" for an italic font, "\b" for a weight above 500; a size of 0 or less
// is 20 half points. The face goes through the RTF escaping, so that no
// character of it ends the font table early, and the text's characters
// above 127 are written as escapes.
std::string BuildOverlayBoxRtf(std::string_view text, const TOverlayBoxFont& font);

}  // namespace nivra
