/*
 * Builds logical palettes for displays of 256 colours or fewer. BuildPalette unpacks a bitmap's
 * colour table. On 8-bit displays it passes the colours to FitPalette; for an 8-bit image on a
 * shallower display it passes them to MakeDitherTables, which fills the 4 x 4 tables through
 * DitherOne and rewrites the pixels. FitPalette reads each entry's flags as its source index
 * before replacing them.
 */
#include "images/palette.h"

#include <algorithm>

namespace nivra {

// Thresholds 0 to 15, each used once: a dither cell is on when a level scaled to 0-15 exceeds the
// cell's value.
const uint8_t kDitherMatrix[4][4] = {
    {0, 14, 3, 13},
    {11, 5, 8, 6},
    {12, 2, 15, 1},
    {7, 9, 4, 10},
};

const PaletteEntry kSixteenColours[16] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {128, 128, 128, 0},
    {192, 192, 192, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0},
};

std::vector<PaletteEntry> StandardStaticColours(int count) {
  if (count == 2)
    return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  return {
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
      {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
      {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
      {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
      {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
  };
}

TDisplayInfo MakeDisplayInfo(int bits, int staticCount) {
  TDisplayInfo d;
  d.bits = bits;
  d.staticColours = StandardStaticColours(staticCount);
  return d;
}

void FitPalette(std::vector<PaletteEntry>& pal, int n, uint16_t* map, const TDisplayInfo& display) {
  pal.resize(256);
  n = std::clamp(n, 0, 256);
  const int s = static_cast<int>(display.staticColours.size());
  // Sorting puts equal colours next to each other, so a duplicate only needs comparing with the
  // previously placed neighbour; the stable sort keeps equal colours in source order.
  std::stable_sort(pal.begin(), pal.begin() + n, [](const PaletteEntry& a, const PaletteEntry& b) {
    if (a.green != b.green)
      return a.green < b.green;
    if (a.red != b.red)
      return a.red < b.red;
    return a.blue < b.blue;
  });
  for (int k = n; k < 256; ++k)
    pal[k] = PaletteEntry{};

  auto isStatic = [&](const PaletteEntry& e) {
    for (const PaletteEntry& c : display.staticColours)
      if (c.SameColour(e))
        return true;
    return false;
  };

  int used = 0;
  int top = 255;
  // With 20 static colours this is 118: the number of non-static colours placed upward from slot 0
  // before the rest run downward from slot 255.
  const int limit = 128 - s / 2;
  int last = 0;  // last slot placed in forward mode
  bool forward = true;
  int i = 0;
  while (i < n) {
    int slot;
    if (forward) {
      slot = i;
    } else {
      slot = top;
      --top;
    }
    // The previously placed slot: the one below in forward mode, the last forward slot for the
    // first entry after the switch, and the one above after that.
    int neighbour = -1;
    if (used == limit)
      neighbour = last;
    else if (used > limit)
      neighbour = slot + 1;
    else if (i > 0)
      neighbour = slot - 1;
    if (neighbour > 255)
      neighbour = -1;

    PaletteEntry& e = pal[slot];
    // The duplicate maps to its neighbour and is removed by shifting the unplaced entries toward
    // its slot. i stays put so the entry moved in is examined next, and top rises again because
    // this slot is reused.
    if (neighbour >= 0 && pal[neighbour].SameColour(e)) {
      if (map)
        map[e.flags] = static_cast<uint16_t>(neighbour);
      // The entries not yet placed close the gap the duplicate leaves.
      const int remaining = n - 1 - i;  // entries after this one
      if (forward) {
        for (int k = slot; k < slot + remaining; ++k)
          pal[k] = pal[k + 1];
        pal[slot + remaining] = PaletteEntry{};
      } else {
        for (int k = slot; k > slot - remaining; --k)
          pal[k] = pal[k - 1];
        pal[slot - remaining] = PaletteEntry{};
        ++top;
      }
      --n;
      continue;
    }
    if (map)
      map[e.flags] = static_cast<uint16_t>(slot);
    // Static colours keep flags 0 and do not count toward the limit.
    if (isStatic(e)) {
      e.flags = 0;
    } else {
      e.flags = kPcNoCollapse;
      ++used;
      if (forward && used == limit) {
        // Puts the unplaced entries at the top in reverse, with entry i + 1 in slot 255, so
        // walking top downward visits them in sorted order.
        std::reverse(pal.begin() + i + 1, pal.end());
        last = i;
        forward = false;
        ++i;
        continue;
      }
    }
    if (forward)
      last = i;
    ++i;
  }

  // Fills the gap downward from top with the opposite slot's colour, each component's top bit
  // flipped, until 256 minus the static count are used. For example, (10, 20, 30) in slot 0 gives
  // (138, 148, 158) in slot 255.
  for (int k = top; k > last && used < 256 - s; --k) {
    const PaletteEntry& src = pal[255 - k];
    pal[k] =
        PaletteEntry{static_cast<uint8_t>(src.red ^ 0x80), static_cast<uint8_t>(src.green ^ 0x80),
                     static_cast<uint8_t>(src.blue ^ 0x80), kPcNoCollapse};
    ++used;
  }
}

namespace {

uint8_t DitherOne(const PaletteEntry& e, int r, int c, int bits, int index) {
  const int m = kDitherMatrix[r][c];
  if (bits == 1) {
    // Integer luminance. Grey 128 gives 128 / 16 = 8, so it is white in the 8 cells whose
    // threshold is below 8; a luminance of 248 or more is white in every cell.
    const int y = (30 * e.red + 59 * e.green + 11 * e.blue) / 100;
    return (m < y / 16 || y >= 248) ? 1 : 0;
  }
  if (bits == 4) {
    int normal = 0;
    int bright = 0;
    const int comps[3] = {e.red, e.green, e.blue};
    for (int k = 0; k < 3; ++k) {
      const int x = comps[k];
      const int low = x % 128;
      // Below 128 the component's dark bit is dithered. From 128 up, the dark bit is always set
      // and the bright bit is dithered: red 200 has low part 72, and 72 / 8 = 9, so it is bright
      // in the 9 cells under 9.
      const bool on = (low / 8 > m) || low >= 124;
      if (x < 128) {
        if (on)
          normal |= 1 << k;
      } else {
        normal |= 1 << k;
        if (on)
          bright |= 1 << k;
      }
    }
    if (bright == 0)
      return static_cast<uint8_t>(normal);
    // Index bit 0 is red, bit 1 green, bit 2 blue. With any bright bit, cells where row plus
    // column is odd show the bright bits and the others show the normal bits, both at full
    // intensity.
    return static_cast<uint8_t>(8 + (((r + c) % 2 == 1) ? bright : normal));
  }
  return static_cast<uint8_t>(index);
}

}  // namespace

bool MakeDitherTables(TPalette& palette, ImageDib* dib, bool rewrite, const TDisplayInfo& display,
                      DitherTables& tables) {
  if (display.bits >= 8 || palette.entries.size() > 256)
    return false;
  const int count = static_cast<int>(palette.entries.size());
  if (dib && static_cast<int>(dib->ColourCount()) != count)
    return false;
  if (rewrite && dib && dib->bitCount != 8)
    return false;

  // Cleared cells send palette indices at or above the entry count to display index 0 during the
  // rewrite.
  for (auto& row : tables)
    for (auto& cell : row)
      cell.fill(0);
  for (int i = 0; i < count; ++i) {
    palette.entries[i].flags = 0;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        tables[r][c][i] = DitherOne(palette.entries[i], r, c, display.bits, i);
  }

  if (display.bits == 1) {
    palette.entries = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  } else if (display.bits == 4) {
    palette.entries.assign(std::begin(kSixteenColours), std::end(kSixteenColours));
  }
  palette.stock = false;

  if (dib) {
    const size_t newCount = palette.entries.size();
    std::vector<uint32_t> table(newCount);
    for (size_t k = 0; k < newCount; ++k) {
      const PaletteEntry& e = palette.entries[k];
      table[k] = dib->colourUse == ColourUse::kRgbColours
                     ? (uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue)
                     : static_cast<uint32_t>(k);
    }
    if (rewrite) {
      const int32_t w = dib->width;
      for (int32_t y = 0; y < dib->height; ++y) {
        uint8_t* row = dib->Row(y);
        // The row phase comes from y and the column phase from the mirrored x; each byte is an old
        // palette index and becomes a display index.
        const auto& phase = tables[y % 4];
        for (int32_t x = 0; x < w; ++x)
          row[x] = phase[(w - 1 - x) % 4][row[x]];
      }
    } else {
      TPixelBytes fresh(dib->sizeImage);
      dib->bits.swap(fresh);
    }
    dib->colours.swap(table);
    dib->clrImportant = 0;
  }
  return true;
}

bool BuildPalette(std::unique_ptr<TPalette>& palette, ImageDib& dib, const TDisplayInfo& display,
                  DitherTables& tables, bool& tablesBuilt) {
  const uint32_t count = dib.ColourCount();
  palette.reset();
  if (count == 0) {
    palette = std::make_unique<TPalette>();
    palette->stock = true;
    return true;
  }
  auto pal = std::make_unique<TPalette>();
  pal->entries.reserve(256);
  dib.colourUse = ColourUse::kRgbColours;
  // At most 256 colours are taken. Each packed 0xRRGGBB value becomes an entry with flags 0, which
  // FitPalette never reads when given a null map.
  for (uint32_t i = 0; i < count && i < 256; ++i) {
    const uint32_t c = dib.colours[i];
    pal->entries.push_back(PaletteEntry{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                        static_cast<uint8_t>(c), 0});
  }
  if (display.bits == 8) {
    FitPalette(pal->entries, static_cast<int>(pal->entries.size()), nullptr, display);
  } else if (dib.bitCount == 8 && display.bits < 8) {
    if (MakeDitherTables(*pal, &dib, true, display, tables))
      tablesBuilt = true;
  }
  palette = std::move(pal);
  return true;
}

}  // namespace nivra
