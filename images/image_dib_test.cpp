/*
 * Tests padded row sizes, the size caps against hostile headers, zero-filled allocation that
 * leaves the block intact on refusal, fresh zero storage on each large allocation, copies that
 * keep their own bytes, and BitsOffset for each colour use.
 */
#include "images/image_dib.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nivra {
namespace {

TEST(ImageDibTest, StrideIsPaddedToFourBytes) {
  EXPECT_EQ(DibStride(1, 1), 4u);
  // 33 one-bit pixels need two 32-bit words, which is 8 bytes.
  EXPECT_EQ(DibStride(33, 1), 8u);
  EXPECT_EQ(DibStride(3, 24), 12u);
  EXPECT_EQ(DibStride(5, 8), 8u);
  // Seven 4-bit pixels are 28 bits, which is one word or 4 bytes.
  EXPECT_EQ(DibStride(7, 4), 4u);
  // Computed in 64 bits: no wrap-around for hostile widths.
  EXPECT_EQ(DibStride(0x7FFFFFFF, 32), uint64_t{0x7FFFFFFF} * 4);
}

// Edge cases: 16384 squared at 8 bits is exactly 2^28 and passes, a negative height passes as
// top-down rows, and zero sides fail.
TEST(ImageDibTest, SizeCapsRefuseHostileHeaders) {
  struct Case {
    int64_t w, h, bits;
    bool ok;
  } cases[] = {
      {1, 1, 1, true},      {16384, 4096, 32, true},    {16385, 1, 8, false},
      {1, 16385, 8, false}, {16384, 16384, 8, true},    {16384, 16384, 24, false},
      {0, 10, 8, false},    {-5, 10, 8, false},         {10, 0, 8, false},
      {10, -10, 8, true},   {0x7FFFFFFF, 1, 32, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckImageSize(c.w, c.h, c.bits), c.ok) << c.w << "x" << c.h << "x" << c.bits;
}

TEST(ImageDibTest, AllocatePixelsZeroFillsAndKeepsBlockOnRefusal) {
  ImageDib dib;
  // Stride 12 times 2 rows gives the 24 bytes checked below.
  ASSERT_TRUE(dib.AllocatePixels(3, 2, 24));
  EXPECT_EQ(dib.sizeImage, 24u);
  EXPECT_EQ(dib.bits, std::vector<uint8_t>(24, 0));
  // A width of 20000 is over the side cap; width and bytes keep the earlier 3 x 2 image.
  EXPECT_FALSE(dib.AllocatePixels(20000, 2, 24));
  EXPECT_EQ(dib.width, 3);
  EXPECT_EQ(dib.bits.size(), 24u);
}

TEST(ImageDibTest, LargeRowsComeZeroedAndFreshEachTime) {
  // Large blocks are mapped from the system rather than filled: each one is
  // zero, whatever the one before held, and copies and moves keep the bytes.
  for (int round = 0; round < 2; ++round) {
    ImageDib dib;
    // The stride is (2001 x 24 + 31) / 32 x 4 = 6004 bytes, so the rows take 6004000 bytes.
    ASSERT_TRUE(dib.AllocatePixels(2001, 1000, 24));
    ASSERT_EQ(dib.bits.size(), dib.Stride() * 1000);
    EXPECT_TRUE(std::all_of(dib.bits.begin(), dib.bits.end(), [](uint8_t b) { return b == 0; }));
    std::fill(dib.bits.begin(), dib.bits.end(), 0xAB);
    // The copy keeps 0xAB after the original is reallocated below, which shows it has its own
    // storage.
    ImageDib copy = dib;
    EXPECT_EQ(copy.bits.back(), 0xAB);
    ASSERT_TRUE(dib.AllocatePixels(2001, 1000, 24));
    EXPECT_TRUE(std::all_of(dib.bits.begin(), dib.bits.end(), [](uint8_t b) { return b == 0; }));
    // Uses the conversion to a plain byte vector.
    const std::vector<uint8_t> plain = copy.bits;
    EXPECT_EQ(plain.size(), copy.bits.size());
    EXPECT_EQ(plain.front(), 0xAB);
  }
}

TEST(ImageDibTest, BitsOffsetFollowsColourUse) {
  ImageDib dib;
  // With no colours, the rows start right after the 40-byte header.
  EXPECT_EQ(dib.BitsOffset(), 40u);
  dib.colours.assign(16, 0);
  EXPECT_EQ(dib.BitsOffset(), 40u + 64u);
  dib.colourUse = ColourUse::kPalColours;
  EXPECT_EQ(dib.BitsOffset(), 40u + 32u);
}

}  // namespace
}  // namespace nivra
