/*
 * Tests the BMP decoder end to end. BmpSpec describes a file, MakeBmp builds its bytes, and
 * DecodeBytes runs Open and then ExecDecode, reporting whether each succeeded along with the block
 * and its RGB pixels, top row first. TRecordingHost records message boxes and busy toggles, so
 * tests can also check that nothing was shown.
 */
#include "images/bmp_decoder.h"

#include <gtest/gtest.h>

#include "images/codec_test_util.h"

namespace nivra {
namespace {

using namespace testutil;

// Packs 0xRRGGBB values into red, green and blue bytes, matching the decoded RGB output: 0x302010
// gives 0x30, 0x20, 0x10.
std::vector<uint8_t> Rgb(std::initializer_list<uint32_t> pixels) {
  std::vector<uint8_t> out;
  for (uint32_t p : pixels) {
    out.push_back(static_cast<uint8_t>(p >> 16));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.push_back(static_cast<uint8_t>(p));
  }
  return out;
}

// A 2x2 8-bit image: bottom row 0 1, top row 2 3 (rows padded to 4).
BmpSpec EightBit() {
  BmpSpec s;
  s.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  s.pixels = {0, 1, 0, 0, 2, 3, 0, 0};
  return s;
}

TEST(BmpDecoderTest, EightBitDecodesTopRowFirstInRgb) {
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(EightBit()), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.type, kDecoderBmp);
  // The top row's indices 2 and 3 come first, then the bottom row's 0 and 1. Busy is switched on
  // and off once around the decode.
  EXPECT_EQ(d.rgb, Rgb({0x0000FF, 0x808080, 0xFF0000, 0x00FF00}));
  // The pixels start after the 40-byte information header and four 4-byte colour entries.
  EXPECT_EQ(d.dib.BitsOffset(), 40u + 16u);
  EXPECT_EQ(host.messageCount, 0);
  EXPECT_EQ(host.busyOn, 1);
  EXPECT_EQ(host.busyOff, 1);
}

TEST(BmpDecoderTest, TopDownRowsAreFlippedIntoBottomUp) {
  BmpSpec s = EightBit();
  // A negative height marks top-down rows, so the first stored row (0 1) becomes the top one and
  // leads the output.
  s.height = -2;
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.height, 2);
  EXPECT_EQ(d.rgb, Rgb({0xFF0000, 0x00FF00, 0x0000FF, 0x808080}));
}

TEST(BmpDecoderTest, CoreHeaderWidensColours) {
  // A core header has no colour count: the table always has 2^bits entries.
  BmpSpec s = EightBit();
  s.core = true;
  // With no colour count, a core header makes the decoder read 2^8 = 256 three-byte entries.
  s.colours.resize(256, 0x123456);
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.ColourCount(), 256u);
  EXPECT_EQ(d.rgb, Rgb({0x0000FF, 0x808080, 0xFF0000, 0x00FF00}));
}

TEST(BmpDecoderTest, ColourCountZeroMeansFullTableUpToEightBits) {
  BmpSpec s;
  s.bits = 1;
  s.width = 9;
  s.height = 1;
  s.colours = {0x000000, 0xFFFFFF};
  s.clrUsed = 0;
  // 0xA5 is 10100101, and the top bit of 0x80 is the ninth pixel. A 9-pixel 1-bit row needs 2
  // bytes, padded to 4. Only each pixel's red byte is checked.
  s.pixels = {0xA5, 0x80, 0, 0};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  const auto& r = d.rgb;
  const int expect[9] = {1, 0, 1, 0, 0, 1, 0, 1, 1};
  for (int x = 0; x < 9; ++x)
    EXPECT_EQ(r[x * 3], expect[x] ? 255 : 0) << x;
}

TEST(BmpDecoderTest, TrueColourHasNoTableAndStockPalette) {
  BmpSpec s;
  s.bits = 24;
  s.width = 1;
  s.height = 1;
  // 24-bit pixels are stored blue, green, red, so the bytes 10 20 30 read as 0x302010. With no
  // table, the bits follow the 40-byte header directly.
  s.pixels = {0x10, 0x20, 0x30, 0};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.BitsOffset(), 40u);
  EXPECT_TRUE(d.palette->stock);
  EXPECT_EQ(d.rgb, Rgb({0x302010}));
}

TEST(BmpDecoderTest, SixteenAndThirtyTwoBitsWithAndWithoutMasks) {
  TRecordingHost host;
  BmpSpec s16;
  s16.bits = 16;
  s16.width = 2;
  s16.height = 1;
  // Without masks, 16 bits are split 5-5-5: little-endian 0x7C00 fills the red field and 0x001F
  // fills the blue one.
  s16.pixels = {0x00, 0x7C, 0x1F, 0x00};  // 5-5-5 red, blue
  Decoded d = DecodeBytes(MakeBmp(s16), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0xFF0000, 0x0000FF}));

  BmpSpec s565 = s16;
  s565.compression = kBiBitfields;
  s565.masks = {0xF800, 0x07E0, 0x001F};
  // With 5-6-5 masks, 0x07E0 is full green and 0xF800 is full red.
  s565.pixels = {0xE0, 0x07, 0x00, 0xF8};  // green, red
  d = DecodeBytes(MakeBmp(s565), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0x00FF00, 0xFF0000}));
  EXPECT_EQ(d.dib.ColourCount(), 0u);  // masks are not a colour table

  BmpSpec s32;
  s32.bits = 32;
  s32.width = 1;
  s32.height = 1;
  s32.compression = kBiBitfields;
  s32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // R, G, B in byte order
  // Under these masks the low three bytes are red, green and blue; 0x44 lies in no mask and is
  // ignored.
  s32.pixels = {0x11, 0x22, 0x33, 0x44};
  d = DecodeBytes(MakeBmp(s32), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0x112233}));
  EXPECT_EQ(host.messageCount, 0);
}

TEST(BmpDecoderTest, GapBeforePixelsIsSkipped) {
  BmpSpec s = EightBit();
  // 70000 bytes spans more than two of Skip's 32768-byte chunks, so the skip must loop.
  s.gap = 70000;
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0x0000FF, 0x808080, 0xFF0000, 0x00FF00}));
}

TEST(BmpDecoderTest, RleEightAndFourAreExpandedWithRunsBounded) {
  TRecordingHost host;
  BmpSpec s = EightBit();
  s.width = 3;
  s.compression = kBiRle8;
  // Row 0: run of 5 (clipped to 3) of index 1; row 1: absolute 2,3,0; end.
  s.pixels = {5, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1};
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  // The run-length data comes out as plain rows. The top row is the absolute run 2, 3, 0 (blue,
  // grey, red), followed by one pad byte because the run is three bytes long; the bottom row is
  // the clipped run of green.
  EXPECT_EQ(d.dib.compression, kBiRgb);
  EXPECT_EQ(d.rgb, Rgb({0x0000FF, 0x808080, 0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00}));

  BmpSpec s4 = s;
  s4.bits = 4;
  s4.compression = kBiRle4;
  s4.colours.resize(16, 0);
  // Row 0: run of 3 alternating 1,2; delta far outside; end.
  s4.pixels = {3, 0x12, 0, 2, 200, 200, 0, 1};
  d = DecodeBytes(MakeBmp(s4), host);
  ASSERT_TRUE(d.decoded);
  // The run of three alternates the nibbles 1, 2, 1 (green, blue, green). The delta moves y to
  // 200, past both rows, so expansion stops before the end escape; the untouched top row stays at
  // index 0, which is red.
  EXPECT_EQ(d.rgb, Rgb({0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00}));
}

TEST(BmpDecoderTest, RleWithoutEndFails) {
  BmpSpec s = EightBit();
  s.compression = kBiRle8;
  // A run followed by no more data: Open succeeds, but expansion hits the end before any
  // end-of-bitmap escape.
  s.pixels = {2, 1};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  EXPECT_TRUE(d.opened);
  EXPECT_FALSE(d.decoded);
}

TEST(BmpDecoderTest, MalformedHeadersAreRefused) {
  struct Case {
    const char* what;
    BmpSpec spec;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change) {
    BmpSpec s = EightBit();
    change(s);
    cases.push_back({what, s});
  };
  add("bits 7", [](BmpSpec& s) { s.bits = 7; });
  add("bits 0", [](BmpSpec& s) { s.bits = 0; });
  add("width 0", [](BmpSpec& s) { s.width = 0; });
  add("negative width", [](BmpSpec& s) { s.width = -4; });
  add("height 0", [](BmpSpec& s) { s.height = 0; });
  add("colour count beyond the pixel offset", [](BmpSpec& s) { s.clrUsed = 257; });
  add("offset inside the table", [](BmpSpec& s) { s.offsetAdjust = -4; });
  add("compression 4", [](BmpSpec& s) { s.compression = 4; });
  add("RLE8 on 24 bits", [](BmpSpec& s) {
    s.bits = 24;
    s.compression = kBiRle8;
  });
  add("top-down RLE", [](BmpSpec& s) {
    s.compression = kBiRle8;
    s.height = -2;
  });
  for (const Case& c : cases) {
    TRecordingHost host;
    Decoded d = DecodeBytes(MakeBmp(c.spec), host);
    EXPECT_FALSE(d.opened) << c.what;
  }
}

TEST(BmpDecoderTest, HugeImageIsRefusedWithMemoryBox) {
  BmpSpec s = EightBit();
  // 100000 x 100000 fails the size check in Open, which shows the memory message.
  s.width = 100000;
  s.height = 100000;
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(host.messages, "Memory Error: Insufficient memory to display this image!\n");
}

TEST(BmpDecoderTest, ShortFileFailsInDecodeBeforeAllocatingItsClaim) {
  BmpSpec s = EightBit();
  // 10000 x 10000 passes Open. ReadPixels then compares the 100,000,000 claimed row bytes with the
  // few left in the file and fails before allocating, showing no message.
  s.width = 10000;
  s.height = 10000;
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  EXPECT_TRUE(d.opened);
  EXPECT_FALSE(d.decoded);
  EXPECT_EQ(host.messageCount, 0);
  EXPECT_TRUE(d.dib.bits.empty());
}

TEST(BmpDecoderTest, TruncationFailsAtEveryLength) {
  // Short headers and colour tables fail in Open, short rows in ExecDecode.
  const Bytes full = MakeBmp(EightBit());
  // Open reads exactly up to the pixel offset, so a prefix opens once it reaches the rows, yet no
  // prefix holds all of them.
  const size_t pixelOffset = full.size() - EightBit().pixels.size();
  for (size_t n = 16; n < full.size(); ++n) {
    TRecordingHost host;
    Decoded d = DecodeBytes(Bytes(full.begin(), full.begin() + n), host);
    EXPECT_EQ(d.opened, n >= pixelOffset) << n;
    EXPECT_FALSE(d.decoded) << n;
    EXPECT_EQ(host.messageCount, 0) << n;
  }
}

TEST(BmpDecoderTest, ImageSizeOfTheHeaderIsWhatMustArrive) {
  // The 2x2 8-bit image has 8 bytes of rows; one spare byte follows them.
  struct Case {
    const char* what;
    uint32_t sizeImage;
    size_t cut;  // bytes removed from the end of the file
    bool decoded;
  } cases[] = {
      {"claim far beyond the file", 2129587950u, 0, false},
      {"claim one byte beyond the file", 10, 0, false},
      {"claim up to the end of the file", 9, 0, true},
      {"claim equal to the rows", 8, 0, true},
      {"claim short of the rows, file whole", 5, 0, true},
      {"claim short of the rows, file ends there", 5, 4, true},
      {"claim short of the rows, file shorter still", 5, 5, false},
  };
  // A claim of 9 covers the rows plus the spare byte, which is skipped. A claim of 10 is one more
  // than remains and fails before any read. A claim of 5 needs only 5 row bytes: with 4 bytes cut
  // the file still holds 5 of the 8, with 5 cut only 4.
  for (const Case& c : cases) {
    BmpSpec s = EightBit();
    s.sizeImage = c.sizeImage;
    Bytes file = MakeBmp(s);
    file.push_back(0);
    file.resize(file.size() - c.cut);
    TRecordingHost host;
    Decoded d = DecodeBytes(file, host);
    EXPECT_TRUE(d.opened) << c.what;
    EXPECT_EQ(d.decoded, c.decoded) << c.what;
    EXPECT_EQ(host.messageCount, 0) << c.what;
  }
}

TEST(BmpDecoderTest, ColourTablesLongerThanTheDepthNeedsAreReadAndSkipped) {
  // 300 colours for an 8-bit image: the first 256 are kept, the rest read
  // over, and the rows still start at the pixel offset.
  BmpSpec s = EightBit();
  // The 44 entries past the 256 kept are read over before the rows.
  s.colours.resize(300, 0x123456);
  s.colours[299] = 0xABCDEF;
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.ColourCount(), 256u);
  EXPECT_EQ(d.rgb, Rgb({0x0000FF, 0x808080, 0xFF0000, 0x00FF00}));

  // A 1-bit image with four colours uses the first two.
  BmpSpec one;
  one.bits = 1;
  one.width = 2;
  one.height = 1;
  one.colours = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
  // 0x40 sets only the second pixel, giving indices 0 and 1: black, then white.
  one.pixels = {0x40, 0, 0, 0};
  d = DecodeBytes(MakeBmp(one), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0x000000, 0xFFFFFF}));

  // A table that runs past the end of the file fails in Open.
  BmpSpec cut = EightBit();
  // 100000 entries claim far more bytes than the file holds. Open fails without showing a message.
  cut.clrUsed = 100000;
  d = DecodeBytes(MakeBmp(cut), host);
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(host.messageCount, 0);
}

TEST(BmpDecoderTest, WideBitFieldMasksGiveTheirColours) {
  // 32 bits per pixel: red 6 bits, green 18 bits, blue 8 bits.
  BmpSpec s;
  s.bits = 32;
  s.width = 2;
  s.height = 1;
  s.compression = kBiBitfields;
  // Pixel 0 is 0x02000000, whose green field is 0x20000 = 2^17 of 2^18 - 1, about half, which
  // gives 0x80. Pixel 1 is 0xFC000040: red all ones and blue 0x40.
  s.masks = {0xFC000000, 0x03FFFF00, 0x000000FF};
  // Pixel 0: green at 2^17 of 2^18 - 1 (its bit 16 alone would be lost in
  // a 16-bit channel); pixel 1: red full, blue 0x40.
  s.pixels = {0x00, 0x00, 0x00, 0x02, 0x40, 0x00, 0x00, 0xFC};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeBmp(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.rgb, Rgb({0x008000, 0xFF0040}));
}

TEST(DecoderTest, ClosedStreamIsReportedWithEachDecodersCaption) {
  struct Case {
    const char* mime;
    const char* message;
  } cases[] = {
      {"image/bmp", "BMP decoding error: Data stream is not open!\n"},
      {"image/gif", "GIF decoding error: Data stream is not open!\n"},
      {"image/jpeg", "JPEG decoding error: Data stream is not open!\n"},
  };
  for (const Case& c : cases) {
    TRecordingHost host;
    TInBuffer stream;
    // An unopened stream makes Open fail for each decoder type. The message is prefixed with that
    // decoder's own caption, and the block is left empty.
    auto dec = MakeDecoder(c.mime, host, nullptr);
    std::unique_ptr<TPalette> pal;
    ImageDib dib;
    EXPECT_FALSE(dec->Open(stream, pal, dib)) << c.mime;
    EXPECT_EQ(host.messages, c.message);
    EXPECT_TRUE(dib.bits.empty());
  }
}

TEST(BmpDecoderTest, EightBitOnSixteenColourDisplayIsRemapped) {
  // The image keeps 8 bits per pixel, while its table shrinks to 16 colours and its indices are
  // remapped into it.
  TRecordingHost host(4);
  Decoded d = DecodeBytes(MakeBmp(EightBit()), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.ColourCount(), 16u);
  EXPECT_EQ(d.dib.bitCount, 8);
  // Pure red and green are 9 and 10 on every cell.
  EXPECT_EQ(d.dib.Row(0)[0], 9);
  EXPECT_EQ(d.dib.Row(0)[1], 10);
}

TEST(UnknownDecoderTest, ShowsMessageOnceAndLeavesBitmap) {
  TRecordingHost host;
  // Forty 'q' bytes match no format, so the stream's MIME type selects the unknown decoder. Its
  // Open shows one message and leaves the block's width unchanged.
  TempFile f(Bytes(40, 'q'));
  TInBuffer stream;
  ASSERT_TRUE(stream.Open(f.Path().c_str(), nullptr, &host));
  auto dec = MakeDecoder(stream.MimeType(), host, nullptr);
  EXPECT_EQ(dec->GetType(), kDecoderUnknown);
  ImageDib dib;
  dib.width = 7;
  std::unique_ptr<TPalette> pal;
  EXPECT_FALSE(dec->Open(stream, pal, dib));
  EXPECT_EQ(host.messages, "Error: Unknown image file format!\n");
  EXPECT_EQ(dib.width, 7);
}

}  // namespace
}  // namespace nivra
