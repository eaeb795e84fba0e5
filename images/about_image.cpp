/*
 * Builds the texts of the image-information dialog. AboutImageTexts fills one field per line of
 * the dialog: it breaks the picture's name with BreakPath, names the decoder with DecoderTypeName,
 * and formats the size and colour lines from the picture block's header.
 */
#include "images/about_image.h"

#include <cstdio>

#include "images/image_decoder.h"

namespace nivra {

std::string BreakPath(std::string_view name, int width, const TTextWidth& measure) {
  std::string out;
  size_t lineStart = 0;
  size_t lastSeparator = std::string_view::npos;  // in the current line
  size_t pos = 0;
  // Each pass handles one part of the name: the text from pos up to and including the next
  // separator, or up to the end of the name.
  while (pos <= name.size()) {
    size_t next = name.find_first_of("\\/", pos);
    const size_t end = next == std::string_view::npos ? name.size() : next + 1;
    // A line breaks only when it already holds a separator and the part reaches past it. For
    // "C:\a\long", where "C:\a\" fits but "C:\a\long" does not, "C:\a\" and a newline are written,
    // and "long" is measured again on its new line.
    if (lastSeparator != std::string_view::npos && end > lastSeparator + 1 &&
        measure(name.substr(lineStart, end - lineStart)) > width) {
      out.append(name.substr(lineStart, lastSeparator + 1 - lineStart));
      out += '\n';
      lineStart = lastSeparator + 1;
      lastSeparator = std::string_view::npos;
      // pos stays put, but lastSeparator is cleared. The same part therefore cannot break a second
      // time, and a part too wide on its own stays whole.
      continue;  // the same part again, on the new line
    }
    // No separator is left, so the rest of the name is appended after the loop, on the current
    // line.
    if (next == std::string_view::npos)
      break;
    lastSeparator = next;
    pos = next + 1;
  }
  out.append(name.substr(lineStart));
  return out;
}

std::string DecoderTypeName(int decoderType) {
  switch (decoderType) {
    case kDecoderGif:
      return "GIF";
    case kDecoderJpeg:
      return "JPEG";
    case kDecoderBmp:
      return "Windows bitmap";
    case kDecoderVideo:
      return "Windows video";
    default:
      return "File missing or of unknown format";
  }
}

namespace {

// Formats into a 64-byte buffer. snprintf cuts off anything longer, and the formats passed here
// are short.
std::string Format(const char* format, unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

TAboutImageTexts AboutImageTexts(std::string_view title, std::string_view name, int decoderType,
                                 const ImageDib& dib, int32_t imageHeight, int displayBits,
                                 int pathWidth, const TTextWidth& measure) {
  TAboutImageTexts t;
  // Without a picture, the width and height lines show 0 and the colours line stays empty.
  const bool valid = imageHeight > 0;
  t.caption = title;
  t.path = BreakPath(name, pathWidth, measure);
  t.width = Format("Width: %lu pixels", valid ? static_cast<unsigned long>(dib.width) : 0);
  t.height = Format("Height: %lu pixels", valid ? static_cast<unsigned long>(dib.height) : 0);
  t.type = DecoderTypeName(decoderType);
  unsigned long colours = dib.ColourCount();
  // A block without a colour table reports 0 colours, so 2 to the power of displayBits is used
  // instead: 8 bits give 256. Any value outside 0 to 31 gives 0, which also avoids an oversized
  // shift.
  if (colours == 0)
    colours = displayBits >= 0 && displayBits < 32 ? 1ul << displayBits : 0;
  if (valid)
    t.colours = Format("Displayed using %lu colours", colours);
  return t;
}

}  // namespace nivra
