// Logical palettes for displays of 256 colours or fewer: building one from a
// bitmap's colour table, fitting it around the display's static colours, and
// ordered-dither tables for 2- and 16-colour displays.
//
// The display depth and its static colours are parameters: on a true-colour
// display these paths never run in the program, but they stay testable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "images/image_dib.h"

namespace nivra {

// Flag of a palette entry that must get its own display colour.
inline constexpr uint8_t kPcNoCollapse = 4;

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
  bool SameColour(const PaletteEntry& o) const {
    return red == o.red && green == o.green && blue == o.blue;
  }
};

// A logical palette. |stock| marks the system's default palette (no entries
// of its own), used for images without a colour table.
struct TPalette {
  std::vector<PaletteEntry> entries;
  bool stock = false;
};

// What the palette code needs to know of the display.
struct TDisplayInfo {
  int bits = 24;  // colour depth of the display
  // The system palette's static colours: the first half sits at the bottom of
  // the system palette, the second half at the top. 20 normally, 2 when the
  // display is in no-static-colours use.
  std::vector<PaletteEntry> staticColours;
};

// The 20 static colours of a standard 256-colour display, or black and white
// for |count| 2.
std::vector<PaletteEntry> StandardStaticColours(int count = 20);

// A display of |bits| depth with the standard static colours.
TDisplayInfo MakeDisplayInfo(int bits, int staticCount = 20);

// [row phase][column phase][palette index] -> display colour index.
using DitherTables = std::array<std::array<std::array<uint8_t, 256>, 4>, 4>;

// The 4 x 4 threshold matrix of the ordered dither.
extern const uint8_t kDitherMatrix[4][4];

// The fixed 16 colours of a 16-colour display, in index order.
extern const PaletteEntry kSixteenColours[16];

// Reorders the first |n| entries of |entries| (resized to 256) into a
// 256-entry palette for an 8-bit display: the image's different colours sit at
// both ends of the index range, colours equal to a static colour are not
// counted, duplicates share one slot, and the gap is filled so that index k
// and 255 - k differ in the top bit of every component. On entry each entry's
// flags hold its source index; when |map| is not null, map[source index]
// receives the slot of that colour (|map| must have room for every source
// index that occurs).
void FitPalette(std::vector<PaletteEntry>& entries, int n, uint16_t* map,
                const TDisplayInfo& display);

// Builds the dither tables for a display of fewer than 8 bits and replaces
// |palette| by the display's colours (2 or 16). When |dib| is not null its
// colour count must equal the palette's entry count on entry, else false is
// returned with nothing changed; the block then gets the new colour table
// (RGB colours or the identity indices, after its colour use) and, with
// |rewrite| (8-bit images only), its pixels mapped through the tables;
// without |rewrite| its pixels are dropped and a zero-filled area of the
// header's image size takes their place. Returns false on 8-bit and deeper
// displays and for palettes of more than 256 entries.
bool MakeDitherTables(TPalette& palette, ImageDib* dib, bool rewrite, const TDisplayInfo& display,
                      DitherTables& tables);

// Builds the palette of |dib| from its colour table: the stock palette when
// it has none, else its colours (fitted on 8-bit displays; an 8-bit image on
// a shallower display is dithered in place). Sets the block's colour use to
// RGB colours when it has colours. Returns whether a palette exists.
bool BuildPalette(std::unique_ptr<TPalette>& palette, ImageDib& dib, const TDisplayInfo& display,
                  DitherTables& tables, bool& tablesBuilt);

}  // namespace nivra
