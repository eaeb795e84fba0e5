// The texts of the image-information dialog ("About this image"): the
// window's title, the picture's name broken into lines that fit the dialog,
// its type, size and colours.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "images/image_dib.h"

namespace nivra {

// Measures the width of a text in pixels in the font it is shown in.
using TTextWidth = std::function<int(std::string_view text)>;

// |name| broken into lines no wider than |width|, at the characters '\'
// and '/': walking from the left, when the text from the start of the
// current line up to and including the next separator (or the end) is too
// wide, the line ends just after the previous separator and a "\n" goes in.
// A part without a separator that is too wide on its own stays whole.
// Names of any length are handled.
std::string BreakPath(std::string_view name, int width, const TTextWidth& measure);

struct TAboutImageTexts {
  std::string caption;  // the window's title
  std::string path;     // the picture's name, broken
  std::string type;     // "GIF", "JPEG", ..., or "File missing or of unknown format"
  std::string width;    // "Width: %lu pixels"
  std::string height;   // "Height: %lu pixels"
  std::string colours;  // "Displayed using %lu colours"; empty without a picture
};

// The name of a decoder type for the dialog.
std::string DecoderTypeName(int decoderType);

// The dialog's texts. |imageHeight| is the window's picture height (a
// picture exists when it is above 0); the width and height lines then show
// the block's header, else 0. The colours are the block's colour count, or
// 2 to the power of |displayBits| without a colour table.
TAboutImageTexts AboutImageTexts(std::string_view title, std::string_view name, int decoderType,
                                 const ImageDib& dib, int32_t imageHeight, int displayBits,
                                 int pathWidth, const TTextWidth& measure);

}  // namespace nivra
