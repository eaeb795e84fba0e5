/*
 * Converts bitmap rows of depth 1, 4, 8, 16, 24 or 32 to 24-bit RGB. DibRowsToRgb checks the block
 * and the row range, builds a 256-entry lookup for indexed depths and per-channel masks for 16-
 * and 32-bit pixels, then writes the rows top first. DibToRgbRows runs it over the whole block
 * into a tightly packed buffer.
 */
#include "images/rgb_convert.h"

#include <bit>

namespace nivra {

namespace {

struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;  // the channel's largest value: 2^width - 1, width 1 to 32
};

Channel MakeChannel(uint32_t mask) {
  Channel c;
  if (mask == 0)
    return c;
  // For example, 0x03E0 gives shift 5 and width 5, so max is 31 and the mask is unchanged; a mask
  // with a gap, such as 0x0D, keeps only its low run 0x01.
  c.shift = std::countr_zero(mask);
  // Only the contiguous low run of the mask counts.
  const int width = std::countr_one(mask >> c.shift);
  c.max = (uint64_t{1} << width) - 1;
  c.mask = static_cast<uint32_t>(c.max << c.shift);
  return c;
}

uint8_t Extract(uint32_t pixel, const Channel& c) {
  if (c.max == 0)
    return 0;
  const uint64_t v = (pixel & c.mask) >> c.shift;
  // Rounds to nearest in 64 bits, which holds v * 255 for 32-bit channels: 16 of 31 gives (4080 +
  // 15) / 31 = 132.
  return static_cast<uint8_t>((v * 255 + c.max / 2) / c.max);
}

}  // namespace

bool DibRowsToRgb(const ImageDib& dib, const TPalette* palette, int32_t firstRow, int32_t rowCount,
                  uint8_t* dest, size_t destStride) {
  const int32_t w = dib.width;
  const int32_t h = dib.height;
  if (w <= 0 || h <= 0 || dib.bits.size() < dib.Stride() * static_cast<uint64_t>(h))
    return false;
  if (firstRow < 0 || rowCount < 0 || rowCount > h - firstRow)
    return false;
  if (dib.bitCount != 1 && dib.bitCount != 4 && dib.bitCount != 8 && dib.bitCount != 16 &&
      dib.bitCount != 24 && dib.bitCount != 32)
    return false;

  // Zero-initialised, so pixel values past the colour table, and palette slots that are missing or
  // out of range, read as black.
  uint8_t lut[256][3] = {};
  for (size_t i = 0; i < dib.colours.size() && i < 256; ++i) {
    uint32_t c = 0;
    if (dib.colourUse == ColourUse::kRgbColours) {
      c = dib.colours[i];
    } else if (palette && dib.colours[i] < palette->entries.size()) {
      const PaletteEntry& e = palette->entries[dib.colours[i]];
      c = uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue;
    }
    lut[i][0] = static_cast<uint8_t>(c >> 16);
    lut[i][1] = static_cast<uint8_t>(c >> 8);
    lut[i][2] = static_cast<uint8_t>(c);
  }

  Channel red, green, blue;
  if (dib.compression == kBiBitfields) {
    red = MakeChannel(dib.masks[0]);
    green = MakeChannel(dib.masks[1]);
    blue = MakeChannel(dib.masks[2]);
  } else if (dib.bitCount == 16) {
    red = MakeChannel(0x7C00);
    green = MakeChannel(0x03E0);
    blue = MakeChannel(0x001F);
  }

  // The range's top row first.
  for (int32_t i = 0; i < rowCount; ++i) {
    // Stored rows run bottom-up, so output row i takes stored row firstRow + rowCount - 1 - i.
    const uint8_t* src = dib.Row(firstRow + rowCount - 1 - i);
    uint8_t* dst = dest + static_cast<size_t>(i) * destStride;
    switch (dib.bitCount) {
      case 1:
      case 4:
      case 8: {
        const int bits = dib.bitCount;
        const int perByte = 8 / bits;
        const uint8_t mask = static_cast<uint8_t>((1 << bits) - 1);
        for (int32_t x = 0; x < w; ++x, dst += 3) {
          // Pixels are packed from the high bits: at 4 bits, x 0 uses shift 4 and x 1 uses shift
          // 0; at 8 bits the shift is always 0.
          const int shift = 8 - bits * (x % perByte + 1);
          const uint8_t v = static_cast<uint8_t>((src[x / perByte] >> shift) & mask);
          dst[0] = lut[v][0];
          dst[1] = lut[v][1];
          dst[2] = lut[v][2];
        }
        break;
      }
      case 16:
        for (int32_t x = 0; x < w; ++x, dst += 3) {
          // A little-endian 16-bit pixel; without bit-field masks, the channels are the 5-5-5 ones
          // set above.
          const uint32_t p = uint32_t{src[2 * x]} | uint32_t{src[2 * x + 1]} << 8;
          dst[0] = Extract(p, red);
          dst[1] = Extract(p, green);
          dst[2] = Extract(p, blue);
        }
        break;
      case 24:
        for (int32_t x = 0; x < w; ++x, dst += 3, src += 3) {
          // The stored bytes are in blue, green, red order.
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
        break;
      case 32:
        if (dib.compression == kBiBitfields) {
          for (int32_t x = 0; x < w; ++x, dst += 3, src += 4) {
            const uint32_t p = uint32_t{src[0]} | uint32_t{src[1]} << 8 | uint32_t{src[2]} << 16 |
                               uint32_t{src[3]} << 24;
            dst[0] = Extract(p, red);
            dst[1] = Extract(p, green);
            dst[2] = Extract(p, blue);
          }
        } else {
          for (int32_t x = 0; x < w; ++x, dst += 3, src += 4) {
            // Without masks, the fourth byte is ignored.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
          }
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

std::vector<uint8_t> DibToRgbRows(const ImageDib& dib, const TPalette* palette) {
  if (dib.width <= 0 || dib.height <= 0)
    return {};
  const size_t stride = static_cast<size_t>(dib.width) * 3;
  std::vector<uint8_t> out(stride * static_cast<size_t>(dib.height));
  if (!DibRowsToRgb(dib, palette, 0, dib.height, out.data(), stride))
    return {};
  return out;
}

}  // namespace nivra
