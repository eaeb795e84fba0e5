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

TEST(RgbConvertTest, ShortOrEmptyBlocksGiveNothing) {
  ImageDib dib;
  EXPECT_TRUE(DibToRgbRows(dib, nullptr).empty());
  ASSERT_TRUE(dib.AllocatePixels(4, 4, 8));
  dib.bits.resize(3);
  EXPECT_TRUE(DibToRgbRows(dib, nullptr).empty());
}

}  // namespace
}  // namespace nivra
