#include "images/rgb_convert.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(RgbConvertTest, IndexedDepthsThroughBothColourUses) {
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(3, 1, 4));
  dib.colours = {0x010203, 0x0A0B0C};
  dib.Row(0)[0] = 0x10;  // pixels 1, 0
  dib.Row(0)[1] = 0x50;  // pixel 5: beyond the table, black
  EXPECT_EQ(DibToRgbRows(dib, nullptr), (std::vector<uint8_t>{10, 11, 12, 1, 2, 3, 0, 0, 0}));

  TPalette pal;
  pal.entries = {{9, 9, 9, 0}, {200, 100, 50, 0}};
  dib.colourUse = ColourUse::kPalColours;
  dib.colours = {1, 0};
  EXPECT_EQ(DibToRgbRows(dib, &pal), (std::vector<uint8_t>{9, 9, 9, 200, 100, 50, 0, 0, 0}));
  dib.colours = {7, 0};  // a slot beyond the palette
  EXPECT_EQ(DibToRgbRows(dib, &pal), (std::vector<uint8_t>{9, 9, 9, 0, 0, 0, 0, 0, 0}));
}

TEST(RgbConvertTest, RowsComeOutTopFirst) {
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(1, 2, 24));
  dib.Row(0)[2] = 0xAA;  // bottom: red AA
  dib.Row(1)[0] = 0xBB;  // top: blue BB
  EXPECT_EQ(DibToRgbRows(dib, nullptr), (std::vector<uint8_t>{0, 0, 0xBB, 0xAA, 0, 0}));
}

TEST(RgbConvertTest, BitFieldMasksOfEveryWidthScaleExactly) {
  // One 32-bit pixel per case; the mask is the green channel's, red and blue
  // are empty. The channel value scales to 0-255 rounded to nearest.
  struct Case {
    uint32_t mask;
    uint32_t pixel;
    uint8_t green;
  } cases[] = {
      {0x00000001, 0x00000001, 255},                                 // 1 bit
      {0x00000100, 0x00000000, 0},   {0x000003E0, 0x00000200, 132},  // 5 bits: 16 of 31
      {0x0000FF00, 0x00008000, 128},                                 // 8 bits: 128 of 255
      {0x0000FFFF, 0x0000FFFF, 255},                                 // 16 bits
      {0x0001FFFF, 0x00010000, 128},                                 // 17 bits: the top bit alone
      {0x03FFFF00, 0x03FFFF00, 255},                                 // 18 bits, shifted
      {0x03FFFF00, 0x02000000, 128},                                 // 18 bits: 2^17 of 2^18 - 1
      {0x03FFFF00, 0x00000100, 0},                                   // 18 bits: 1 of 2^18 - 1
      {0x7FFFFFFF, 0x40000000, 128},                                 // 31 bits
      {0xFFFFFFFF, 0xFFFFFFFF, 255},                                 // 32 bits
      {0xFFFFFFFF, 0x80000000, 128}, {0xFFFFFFFF, 0x00FFFFFF, 1},
  };
  for (const Case& c : cases) {
    ImageDib dib;
    ASSERT_TRUE(dib.AllocatePixels(1, 1, 32));
    dib.compression = kBiBitfields;
    dib.masks = {0, c.mask, 0};
    for (int i = 0; i < 4; ++i)
      dib.Row(0)[i] = static_cast<uint8_t>(c.pixel >> (8 * i));
    EXPECT_EQ(DibToRgbRows(dib, nullptr), (std::vector<uint8_t>{0, c.green, 0}))
        << std::hex << c.mask << " " << c.pixel;
  }
}

TEST(RgbConvertTest, ARangeOfRowsMatchesTheWholeConversion) {
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(2, 4, 24));
  for (size_t i = 0; i < dib.bits.size(); ++i)
    dib.bits[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> all = DibToRgbRows(dib, nullptr);
  // Stored rows 1 and 2 are the third and second rows from the top.
  std::vector<uint8_t> part(2 * 8, 0xEE);
  ASSERT_TRUE(DibRowsToRgb(dib, nullptr, 1, 2, part.data(), 8));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(std::vector<uint8_t>(part.begin() + i * 8, part.begin() + i * 8 + 6),
              std::vector<uint8_t>(all.begin() + (1 + i) * 6, all.begin() + (2 + i) * 6));
  EXPECT_EQ(part[6], 0xEE);  // the stride's padding is left alone
  for (const auto& r : {std::pair{-1, 1}, std::pair{3, 2}, std::pair{0, 5}, std::pair{2, -1}})
    EXPECT_FALSE(DibRowsToRgb(dib, nullptr, r.first, r.second, part.data(), 8));
}

TEST(RgbConvertTest, ShortOrEmptyBlocksGiveNothing) {
  ImageDib dib;
  EXPECT_TRUE(DibToRgbRows(dib, nullptr).empty());
  ASSERT_TRUE(dib.AllocatePixels(4, 4, 8));
  dib.bits.resize(3);
  EXPECT_TRUE(DibToRgbRows(dib, nullptr).empty());
}

TEST(RgbConvertTest, RowByRowGivesTheWholeConversion) {
  // Odd widths, so that rows carry padding; every depth once.
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    ImageDib dib;
    ASSERT_TRUE(dib.AllocatePixels(5, 3, bits));
    dib.colours = {0x102030, 0x405060, 0x708090};
    for (size_t i = 0; i < dib.bits.size(); ++i)
      dib.bits[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::vector<uint8_t> whole = DibToRgbRows(dib, nullptr);
    const size_t rowBytes = 5 * 3;
    std::vector<uint8_t> rows(whole.size() + 1, 0xEE);
    for (int32_t y = 0; y < dib.height; ++y)
      ASSERT_TRUE(
          DibRowsToRgb(dib, nullptr, dib.height - 1 - y, 1, rows.data() + y * rowBytes, rowBytes));
    EXPECT_EQ(rows.back(), 0xEE) << "nothing written past the last row, depth " << bits;
    rows.pop_back();
    EXPECT_EQ(rows, whole) << "depth " << bits;
  }
}

}  // namespace
}  // namespace nivra
