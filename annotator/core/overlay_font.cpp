/*
 * Turns a font description of six integers followed by a face name into logical-font values and
 * back, and converts a box height into image units that hold whole text lines. Parse reads the
 * numbers with ReadNumber, so a missing number reads as 0 and the rest of the text becomes the
 * face. Heights are stored as negative pixels at 120 per inch, which Describe rounds back to
 * points.
 */
#include "annotator/core/overlay_font.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "annotator/core/figure_model.h"

namespace kelvarn {

namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads one decimal integer after optional white space and sign; where no
// digit stands, 0 is read and the position is left where it was.
long ReadNumber(std::string_view s, size_t& pos) {
  size_t p = pos;
  while (p < s.size() && IsBlank(s[p]))
    ++p;
  bool negative = false;
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) {
    negative = s[p] == '-';
    ++p;
  }
  if (p >= s.size() || !std::isdigit(static_cast<unsigned char>(s[p])))
    return 0;
  long value = 0;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
    // Digits after the value reaches 100000000 are still consumed but no longer added, so a long
    // run of digits cannot overflow.
    if (value < 100000000)
      value = value * 10 + (s[p] - '0');
    ++p;
  }
  pos = p;
  return negative ? -value : value;
}

// Rounds a * b / c as the window system's MulDiv does (halves away from 0).
long MulDiv(long a, long b, long c) {
  // Works in double so a * b cannot overflow long; 10 * 120 / 72 = 16.67 gives 17, and -16.67
  // gives -17.
  double r = static_cast<double>(a) * b / c;
  return static_cast<long>(r < 0 ? r - 0.5 : r + 0.5);
}

}  // namespace

std::optional<TOverlayFont> TOverlayFont::Parse(std::string_view description) {
  if (description.empty())
    return std::nullopt;
  size_t pos = 0;
  long size = ReadNumber(description, pos);
  long weight = ReadNumber(description, pos);
  long italic = ReadNumber(description, pos);
  long pitch = ReadNumber(description, pos);
  long family = ReadNumber(description, pos);
  long charSet = ReadNumber(description, pos);
  while (pos < description.size() && IsBlank(description[pos]))
    ++pos;
  std::string face(description.substr(pos));
  while (!face.empty() && IsBlank(face.back()))
    face.pop_back();

  TOverlayFont font;
  // Size 10 gives -17 and size 12 gives -20.
  font.height = static_cast<int32_t>(-MulDiv(size, 120, 72));
  font.weight = static_cast<int32_t>(weight * 100);
  font.italic = italic != 0 ? 1 : 0;
  // Only the low 2 bits of pitch and 4 bits of family are kept; pitch 2 and family 2 give 0x22.
  font.pitchAndFamily = static_cast<uint8_t>((pitch & 3) | ((family & 15) << 4));
  font.charSet = static_cast<uint8_t>(charSet);
  font.faceName = std::move(face);
  return font;
}

std::string TOverlayFont::Describe() const {
  // Undoes the MulDiv rounding, so -17 gives 10.2, which rounds to 10, and Parse of the result
  // gives -17 again.
  long points = std::lround(-(static_cast<double>(height) * 72.0 / 120.0));
  return std::to_string(points) + " " + std::to_string(weight / 100) + " " +
         std::to_string(italic ? 1 : 0) + " " + std::to_string(pitchAndFamily & 3) + " " +
         std::to_string(pitchAndFamily >> 4) + " " + std::to_string(charSet) + " " + faceName;
}

int FontKindOfType(int32_t overlayType) {
  if (overlayType == kOverlayFeature)
    return kFontFeature;
  if (overlayType >= kOverlayOk && overlayType <= kOverlayImageNotes)
    return kFontButton;
  return kFontDefault;
}

int32_t LinesToImageUnits(const TBox* box, int textHeight, int32_t imageHeight, double scale,
                          int borderHeight) {
  if (box == nullptr || scale == 0 || imageHeight <= 0 || textHeight <= 0)
    return 0;
  int64_t lines;
  if (box->h == 0) {
    lines = 1;
  } else if (box->h < 0) {
    lines = static_cast<int64_t>(-static_cast<double>(box->h) * scale + 0.5);
  } else {
    // A positive height is in thousandths of the image height; for example, 100 of a 500 px image
    // at scale 1 is 50 px.
    int64_t px =
        static_cast<int64_t>(box->h * static_cast<double>(imageHeight) * 0.001 * scale + 0.5);
    if (px < 2)
      px = 2;
    // Takes off both borders and one pixel, then rounds to the nearest line: 50 px with text 20
    // and border 1 gives (50 - 3 + 10) / 20 = 2 lines.
    lines = (px - (2 * borderHeight + 1) + textHeight / 2) / textHeight;
  }
  if (lines < 1)
    lines = 1;
  // Two lines give (2 + 40 + 1) * 1000 / 500 = 86 units.
  double units = (2.0 * borderHeight + static_cast<double>(lines) * textHeight + 1) * 1000.0 /
                 (imageHeight * scale);
  return static_cast<int32_t>(units + 0.5);
}

}  // namespace kelvarn
