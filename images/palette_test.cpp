/*
 * Tests pin the slot layout FitPalette produces with the 20 standard static colours, and the
 * cell-by-cell results of the 1-bit and 4-bit dither. Each entry's flags carry its source index.
 */
#include "images/palette.h"

#include <gtest/gtest.h>

#include <set>

namespace nivra {
namespace {

PaletteEntry Rgb(int r, int g, int b, int flags = 0) {
  return PaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                      static_cast<uint8_t>(flags)};
}

// Distinct colours that are not static colours.
std::vector<PaletteEntry> Ramp(int n) {
  // Red cycles through 1-200 and green steps up every 200 entries, so the colours stay distinct.
  // Blue 7 keeps them off every static colour, and the flags hold the source index that FitPalette
  // maps from.
  std::vector<PaletteEntry> e;
  for (int i = 0; i < n; ++i)
    e.push_back(Rgb(1 + (i % 200), 3 + i / 200, 7, i));
  return e;
}

TEST(FitPaletteTest, AlwaysGivesTwoHundredFiftySixEntries) {
  const TDisplayInfo d = MakeDisplayInfo(8);
  // These counts straddle the 118-colour forward part: 118 just fills it, and 119 puts one colour
  // in slot 255.
  for (int n : {0, 1, 5, 118, 119, 200, 256}) {
    std::vector<PaletteEntry> e = Ramp(n);
    std::vector<uint16_t> map(256, 0xFFFF);
    FitPalette(e, n, map.data(), d);
    EXPECT_EQ(e.size(), 256u) << n;
    // Every source colour maps to a slot holding that colour.
    const std::vector<PaletteEntry> src = Ramp(n);
    for (int i = 0; i < n; ++i) {
      ASSERT_LT(map[i], 256) << n << " " << i;
      EXPECT_TRUE(e[map[i]].SameColour(src[i])) << n << " " << i;
    }
  }
}

TEST(FitPaletteTest, EqualColoursShareOneSlot) {
  std::vector<PaletteEntry> e;
  for (int i = 0; i < 10; ++i)
    e.push_back(Rgb(10, 20, 30, i));
  // Ten copies of one colour collapse into slot 0, leaving a single counted colour; the other
  // slots are filler.
  std::vector<uint16_t> map(16, 0xFFFF);
  FitPalette(e, 10, map.data(), MakeDisplayInfo(8));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(map[i], 0) << i;
  EXPECT_TRUE(e[0].SameColour(Rgb(10, 20, 30)));
  EXPECT_EQ(e[0].flags, kPcNoCollapse);
  // The gap is filled with the top-bit inverse of the opposite slot.
  EXPECT_TRUE(e[255].SameColour(Rgb(10 ^ 0x80, 20 ^ 0x80, 30 ^ 0x80)));
}

TEST(FitPaletteTest, ForwardPartTakesOneHundredEighteenColoursThenRunsDown) {
  // Of 130 distinct colours, the first 118 take slots 0-117 and the other 12 run down from slot
  // 255 to 244.
  const int n = 130;
  std::vector<PaletteEntry> e = Ramp(n);
  std::vector<uint16_t> map(256, 0);
  FitPalette(e, n, map.data(), MakeDisplayInfo(8));
  const std::vector<PaletteEntry> src = Ramp(n);
  std::set<int> slots;
  for (int i = 0; i < n; ++i)
    slots.insert(map[i]);
  EXPECT_EQ(slots.size(), 130u);
  int low = 0, high = 0;
  for (int s : slots)
    (s < 128 ? low : high)++;
  EXPECT_EQ(low, 118);
  EXPECT_EQ(high, 12);
  EXPECT_TRUE(slots.count(255));
  EXPECT_TRUE(slots.count(244));
  EXPECT_FALSE(slots.count(243));
}

TEST(FitPaletteTest, StaticColoursAreNotCounted) {
  // Black and white match static colours, so they keep flags 0; only (5, 6, 7) is counted.
  std::vector<PaletteEntry> e = {Rgb(0, 0, 0, 0), Rgb(255, 255, 255, 1), Rgb(5, 6, 7, 2)};
  std::vector<uint16_t> map(16, 0);
  FitPalette(e, 3, map.data(), MakeDisplayInfo(8));
  EXPECT_EQ(e[map[0]].flags, 0);
  EXPECT_EQ(e[map[1]].flags, 0);
  EXPECT_EQ(e[map[2]].flags, kPcNoCollapse);
}

TEST(DitherTest, MonochromeMidGreyIsWhiteOnEightCells) {
  TPalette p;
  // Luminance 128 divided by 16 is 8, so exactly the cells with a threshold below 8 are white.
  p.entries = {Rgb(128, 128, 128)};
  DitherTables t{};
  ASSERT_TRUE(MakeDitherTables(p, nullptr, false, MakeDisplayInfo(1), t));
  int white = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t[r][c][0], kDitherMatrix[r][c] < 8 ? 1 : 0);
      white += t[r][c][0];
    }
  EXPECT_EQ(white, 8);
  ASSERT_EQ(p.entries.size(), 2u);
}

TEST(DitherTest, SixteenColourThresholds) {
  TPalette p;
  // (255, 0, 0) has low part 127, at least 124, so it is full red (9) in every cell. (128, 0, 0)
  // has low part 0, so it is dark red (1) everywhere. (200, 0, 0) has low part 72, and 72 / 8 = 9,
  // so it is full red in the 9 cells under 9.
  p.entries = {Rgb(255, 0, 0), Rgb(128, 0, 0), Rgb(200, 0, 0), Rgb(0, 0, 0)};
  DitherTables t{};
  ASSERT_TRUE(MakeDitherTables(p, nullptr, false, MakeDisplayInfo(4), t));
  int nines = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t[r][c][0], 9);
      EXPECT_EQ(t[r][c][1], 1);
      EXPECT_EQ(t[r][c][2], kDitherMatrix[r][c] < 9 ? 9 : 1);
      EXPECT_EQ(t[r][c][3], 0);
      nines += t[r][c][2] == 9;
    }
  EXPECT_EQ(nines, 9);
  ASSERT_EQ(p.entries.size(), 16u);
  EXPECT_TRUE(p.entries[9].SameColour(Rgb(255, 0, 0)));
}

TEST(DitherTest, RefusesDeepDisplaysAndMismatchedBitmaps) {
  TPalette p;
  p.entries = {Rgb(1, 2, 3), Rgb(4, 5, 6)};
  DitherTables t{};
  EXPECT_FALSE(MakeDitherTables(p, nullptr, false, MakeDisplayInfo(8), t));
  // Three colours against a two-entry palette fail the count check before anything is changed.
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(4, 1, 8));
  dib.colours = {1, 2, 3};
  const std::vector<uint8_t> before = dib.bits;
  EXPECT_FALSE(MakeDitherTables(p, &dib, true, MakeDisplayInfo(4), t));
  EXPECT_EQ(dib.colours.size(), 3u);
  EXPECT_EQ(dib.bits, before);
  EXPECT_EQ(p.entries.size(), 2u);
}

TEST(DitherTest, RewriteMapsPixelsByRowAndMirroredColumnPhase) {
  TPalette p;
  // Every pixel is compared with the table entry for index 0, the value the fresh rows are
  // expected to hold. The column phase is 5 - 1 - x, so x values 0 and 4 share phase 0.
  p.entries = {Rgb(200, 0, 0), Rgb(0, 0, 0)};
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(5, 2, 8));
  dib.colours = {0xC80000, 0};
  DitherTables t{};
  ASSERT_TRUE(MakeDitherTables(p, &dib, true, MakeDisplayInfo(4), t));
  EXPECT_EQ(dib.ColourCount(), 16u);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(dib.Row(y)[x], t[y % 4][(5 - 1 - x) % 4][0]) << x << "," << y;
}

TEST(BuildPaletteTest, TrueColourImageGetsStockPalette) {
  ImageDib dib;
  // BuildPalette returns the stock palette only when the colour count is 0.
  ASSERT_TRUE(dib.AllocatePixels(2, 2, 24));
  std::unique_ptr<TPalette> pal;
  DitherTables t{};
  bool built = false;
  ASSERT_TRUE(BuildPalette(pal, dib, MakeDisplayInfo(24), t, built));
  EXPECT_TRUE(pal->stock);
  EXPECT_EQ(dib.BitsOffset(), 40u);
}

TEST(BuildPaletteTest, EightBitImageOnSixteenColourDisplayIsDithered) {
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(4, 4, 8));
  // All 256 entries are mid grey. Each component sits at 128 with low part 0, so only its dark bit
  // is set, giving dark grey index 7 in every cell whatever a pixel holds.
  dib.colours.assign(256, 0x808080);
  std::unique_ptr<TPalette> pal;
  DitherTables t{};
  bool built = false;
  ASSERT_TRUE(BuildPalette(pal, dib, MakeDisplayInfo(4), t, built));
  EXPECT_TRUE(built);
  EXPECT_EQ(dib.ColourCount(), 16u);
  EXPECT_EQ(pal->entries.size(), 16u);
  EXPECT_EQ(dib.Row(0)[0], 7);  // (128,128,128) is index 7
}

}  // namespace
}  // namespace nivra
