// Turns a bitmap block of any depth and colour use into 24-bit RGB rows,
// top row first: the form every paint and the test tools draw from.
#pragma once

#include <cstdint>
#include <vector>

#include "images/image_dib.h"
#include "images/palette.h"

namespace nivra {

// Rows of width * 3 bytes (red, green, blue), top row first; empty for an
// empty block. Colour-table entries are read as RGB colours or, with palette
// colour use, as slots of |palette| (may be null: black). Pixel values beyond
// the colour table, and slots beyond the palette, give black. Bit-field
// masks are applied as masks; 16-bit pixels without masks are 5-5-5.
std::vector<uint8_t> DibToRgbRows(const ImageDib& dib, const TPalette* palette);

// The same for the stored rows [firstRow, firstRow + rowCount) (0 = bottom
// row): they are written top row first to |dest|, |destStride| bytes apart
// (rowCount * destStride bytes in all). Returns false, writing nothing, for
// an empty block, a depth it cannot convert or a range outside the block.
bool DibRowsToRgb(const ImageDib& dib, const TPalette* palette, int32_t firstRow, int32_t rowCount,
                  uint8_t* dest, size_t destStride);

}  // namespace nivra
