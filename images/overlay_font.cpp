/*
 * Computes a text box's font size in half points and builds the RTF document that shows its text,
 * using only integer and string work without a window.
 */
#include "images/overlay_font.h"

#include <cstdlib>

#include "util/text_util.h"

namespace nivra {

int OverlayFontHalfPoints(int32_t height, int32_t internalLeading, int pixelsPerInch) {
  if (height == 0 || pixelsPerInch <= 0)
    return 20;
  // Example: height -16, or a cell height of 19 with leading 3, is 16 pixels; at 96 ppi, (16 x 144
  // + 48) / 96 gives 24 half points, which is twelve points.
  const int64_t pixels =
      height < 0 ? -static_cast<int64_t>(height) : static_cast<int64_t>(height) - internalLeading;
  if (pixels <= 0)
    return 20;
  // Rounded to the nearest, as the system's multiply-and-divide does.
  return static_cast<int>((pixels * 144 + pixelsPerInch / 2) / pixelsPerInch);
}

std::string BuildOverlayBoxRtf(std::string_view text, const TOverlayBoxFont& font) {
  std::string out = "{\\rtf1\\ansi\\deff0";
  out += RtfFontTable(font.field);
  out += "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}";
  out += "\\pard\\plain\\f0\\fs" + std::to_string(font.field.size > 0 ? font.field.size : 20);
  if (font.italic)
    out += "\\i";
  // A weight of exactly 500 stays plain, and so does 0.
  if (font.weight > 500)
    out += "\\b";
  out += ' ';
  std::string escaped(text);
  EscapeRtfSpecialChars(escaped, true);
  out += escaped;
  out += '}';
  return out;
}

}  // namespace nivra
