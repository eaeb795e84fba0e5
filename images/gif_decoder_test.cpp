/*
 * Tests for the GIF decoder: each case builds a GIF from a GifSpec, sometimes patches bytes or
 * feeds hand-made LZW data, decodes it through a recording host, and checks the bitmap, the RGB
 * rows, the rows reported and the messages or questions shown. Expected colours come from Expand,
 * which turns palette indices into RGB bytes.
 */
#include "images/gif_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "images/codec_test_util.h"
#include "platform/url_transport_memory.h"

namespace nivra {
namespace {

using namespace testutil;

// Colours as 0xRRGGBB: black, red, green, blue.
const std::vector<uint32_t> kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Indices outside the table give table[0], matching the decoder, which maps such pixels to index
// 0. Each entry becomes three bytes, red first: 0xFF0000 gives 255, 0, 0.
std::vector<uint8_t> Expand(const std::vector<uint8_t>& idx, const std::vector<uint32_t>& table) {
  std::vector<uint8_t> out;
  for (uint8_t i : idx) {
    const uint32_t c = i < table.size() ? table[i] : table[0];
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  return out;
}

TEST(GifDecoderTest, PlainImageWithExtensionsDecodes) {
  GifSpec s;
  s.global = kFour;
  s.withExtensions = true;
  s.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded) << host.messages;
  EXPECT_EQ(d.type, kDecoderGif);
  EXPECT_EQ(d.dib.colourUse, ColourUse::kPalColours);
  EXPECT_EQ(d.dib.BitsOffset(), 40u + 2u * 4u);
  EXPECT_EQ(d.rgb, Expand(s.pixels, kFour));
  // Without scaled drawing the strip is one row, so each of the two rows is reported on its own.
  EXPECT_EQ(host.rowsDrawn, 2);
  EXPECT_EQ(host.messageCount, 0);
}

TEST(GifDecoderTest, LocalTableAndFrameSmallerThanScreen) {
  GifSpec s;
  s.global = {0x111111, 0x222222};
  s.local = kFour;
  s.pixels = {3, 3, 3, 3, 1, 1, 1, 1};
  Bytes b = MakeGif(s);
  // Only the logical screen's low size bytes change; the bitmap still takes its size from the
  // image descriptor.
  b[6] = 40;  // logical screen 40 x 30
  b[8] = 30;
  TRecordingHost host;
  Decoded d = DecodeBytes(b, host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.width, 4);
  EXPECT_EQ(d.dib.height, 2);
  EXPECT_EQ(d.rgb, Expand(s.pixels, kFour));
}

// With height 10 the passes start at 0, 4, 2, 1 and step 8, 8, 4, 2, giving the stored order
// below.
TEST(GifDecoderTest, InterlacedRowsLandInPassOrder) {
  GifSpec s;
  s.global = kFour;
  s.width = 1;
  s.height = 10;
  s.interlaced = true;
  // Stored in pass order: rows 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9; pixel = row % 4.
  const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int r : order)
    s.pixels.push_back(static_cast<uint8_t>(r % 4));
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded);
  std::vector<uint8_t> rows;
  for (int r = 0; r < 10; ++r)
    rows.push_back(static_cast<uint8_t>(r % 4));
  EXPECT_EQ(d.rgb, Expand(rows, kFour));
}

TEST(GifDecoderTest, RealLzwWithKwKwKCase) {
  // "a a a a a" with min code size 2 compresses through the code that is
  // about to be defined (the string-plus-first-character case).
  GifSpec s;
  s.global = kFour;
  s.width = 6;
  s.height = 1;
  // clear(4), 1, 6 (= 1 1), 6? no: 7 (= 1 1 1), end(5); codes of 3 bits.
  const Bytes lzw = [] {
    Bytes out;
    uint32_t acc = 0;
    int n = 0;
    for (int c : {4, 1, 6, 7, 5}) {
      acc |= static_cast<uint32_t>(c) << n;
      n += 3;
    }
    // Packs the 15 bits low bits first into two bytes, the order in which ReadCode takes codes.
    while (n > 0) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      n -= 8;
    }
    return out;
  }();
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeGif(s, &lzw), host);
  ASSERT_TRUE(d.decoded) << host.messages;
  EXPECT_EQ(d.rgb, Expand({1, 1, 1, 1, 1, 1}, kFour));
}

// Every third group of 7 pixels is random; the rest are runs of three equal indices, so the table
// sees both repeats and noise.
TEST(GifDecoderTest, CompressedImagesRoundTrip) {
  // Noise fills the 4096-entry table many times over; with the clear code
  // deferred the table stays full and the codes stay 12 bits wide.
  struct Case {
    int minCodeSize;
    int colours;
    bool deferClear;
    bool interlaced;
  } cases[] = {
      {8, 256, false, false}, {8, 256, true, false}, {2, 4, false, true},
      {2, 4, true, false},    {5, 32, false, false}, {4, 16, true, true},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    GifSpec s;
    s.width = 301;
    s.height = 67;
    s.minCodeSize = c.minCodeSize;
    s.interlaced = c.interlaced;
    for (int i = 0; i < c.colours; ++i)
      s.global.push_back(static_cast<uint32_t>(i * 0x010203));
    std::vector<uint8_t> rows;  // in top-to-bottom order
    for (int i = 0; i < s.width * s.height; ++i)
      rows.push_back(
          static_cast<uint8_t>((i / 7 % 3 == 0) ? rng() % c.colours : (i / 3) % c.colours));
    // The file holds the rows in GIF order (pass order when interlaced).
    std::vector<int> order;
    // Mirrors the decoder's pass start and step tables to lay the rows out as an interlaced file
    // stores them.
    if (c.interlaced) {
      for (int pass = 0; pass < 4; ++pass)
        for (int r = std::array{0, 4, 2, 1}[pass]; r < s.height; r += std::array{8, 8, 4, 2}[pass])
          order.push_back(r);
    } else {
      for (int r = 0; r < s.height; ++r)
        order.push_back(r);
    }
    for (int r : order)
      s.pixels.insert(s.pixels.end(), rows.begin() + r * s.width, rows.begin() + (r + 1) * s.width);
    const Bytes lzw = LzwCompress(s.pixels, c.minCodeSize, c.deferClear);
    TRecordingHost host;
    Decoded d = DecodeBytes(MakeGif(s, &lzw), host);
    ASSERT_TRUE(d.decoded) << c.minCodeSize << " " << c.deferClear << " " << host.messages;
    EXPECT_EQ(d.rgb, Expand(rows, s.global)) << c.minCodeSize << " " << c.deferClear;
  }
}

TEST(GifDecoderTest, PixelsBeyondTableMapToZero) {
  GifSpec s;
  // The decoder's colour count is 2, so codes 2 and 3 are out of range and must become 0 in the
  // bitmap.
  s.global = {0x000000, 0xFFFFFF};  // two colours, codes may name four
  s.minCodeSize = 2;
  s.width = 4;
  s.height = 1;
  s.pixels = {1, 3, 2, 1};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.Row(0)[1], 0);
  EXPECT_EQ(d.dib.Row(0)[2], 0);
  EXPECT_EQ(d.rgb, Expand({1, 0, 0, 1}, s.global));
}

TEST(GifDecoderTest, TruncatedDataKeepsDecodedRowsAndReports) {
  GifSpec s;
  s.global = kFour;
  s.width = 8;
  s.height = 8;
  for (int i = 0; i < 64; ++i)
    s.pixels.push_back(static_cast<uint8_t>(1 + i % 3));
  // Small sub-blocks make the cut fall inside the LZW data, after at least the first row.
  s.subBlock = 10;
  const Bytes full = MakeGif(s);
  // When the data runs out, ReadCode returns the end code, so ExecDecode stops short and shows the
  // end-of-file message.
  for (size_t cut : {full.size() * 3 / 4, full.size() - 6}) {
    TRecordingHost host;
    Decoded d = DecodeBytes(Bytes(full.begin(), full.begin() + cut), host);
    EXPECT_TRUE(d.opened);
    EXPECT_FALSE(d.decoded);
    EXPECT_EQ(host.messages, "Error: GIF decoding error. Possibly unexpected end of GIF file.\n");
    // The first GIF row (the top stored row) was decoded.
    EXPECT_EQ(d.dib.Row(7)[0], 1);
  }
}

// Offset 25 follows the 13-byte header and the 12-byte, four-entry global table, so it is the
// first block's introducer. 30 is the width's low byte and 35 the minimum code size.
TEST(GifDecoderTest, HeaderFailures) {
  GifSpec s;
  s.global = kFour;
  s.pixels = std::vector<uint8_t>(8, 1);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    bool opened;
    const char* message;
  } cases[] = {
      {"zero width", [](Bytes& b) { b[13 + 12 + 5] = 0; }, false, ""},
      {"trailer first", [](Bytes& b) { b[13 + 12] = 0x3B; }, false, ""},
      {"min code 1", [](Bytes& b) { b[13 + 12 + 10] = 1; }, true,
       "Error: GIF decoding error. Possibly unexpected end of GIF file.\n"},
      {"min code 12", [](Bytes& b) { b[13 + 12 + 10] = 12; }, true,
       "Error: GIF decoding error. Possibly unexpected end of GIF file.\n"},
      {"huge",
       [](Bytes& b) { b[13 + 12 + 5] = b[13 + 12 + 6] = b[13 + 12 + 7] = b[13 + 12 + 8] = 0xFF; },
       false, "Memory Error: Insufficient memory to display this image!\n"},
  };
  for (const Case& c : cases) {
    Bytes b = MakeGif(s);
    c.change(b);
    TRecordingHost host;
    Decoded d = DecodeBytes(b, host);
    EXPECT_EQ(d.opened, c.opened) << c.what;
    EXPECT_FALSE(d.decoded) << c.what;
    EXPECT_EQ(host.messages, c.message) << c.what;
  }
}

TEST(GifDecoderTest, OtherSignatureIsNotAGif) {
  GifSpec s;
  s.global = kFour;
  s.pixels = std::vector<uint8_t>(8, 1);
  Bytes b = MakeGif(s);
  b[0] = 'X';
  TempFile f(b);
  TRecordingHost host;
  TInBuffer stream;
  ASSERT_TRUE(stream.Open(f.Path().c_str(), nullptr, &host));
  TGifDecoder dec(host, nullptr);
  std::unique_ptr<TPalette> pal;
  ImageDib dib;
  EXPECT_FALSE(dec.Open(stream, pal, dib));
  EXPECT_EQ(host.messages, "Error: Not a GIF file!\n");
  // Open's failure path closes the stream before returning.
  EXPECT_EQ(stream.State(), TInBuffer::kClosed);
}

TEST(GifDecoderTest, UnknownVersionAsks) {
  GifSpec s;
  s.global = kFour;
  s.version = "90a";
  s.pixels = std::vector<uint8_t>(8, 2);
  TRecordingHost no;
  // The default host answers no, so Open gives up after asking.
  EXPECT_FALSE(DecodeBytes(MakeGif(s), no).opened);
  EXPECT_EQ(no.questions, "Error: Unknown GIF signature: \"90a\". Continue reading file?.\n");
  TRecordingHost yes;
  yes.answerYes = true;
  EXPECT_TRUE(DecodeBytes(MakeGif(s), yes).decoded);
}

TEST(GifDecoderTest, NoColourTableGivesGreyRamp) {
  GifSpec s;
  s.pixels = {0, 1, 1, 0, 1, 0, 0, 1};
  TRecordingHost host;
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded);
  // With no colour table the ramp is i * 255 / (count - 1); for two entries that is black and
  // white.
  EXPECT_EQ(d.rgb, Expand(s.pixels, {0x000000, 0xFFFFFF}));
}

TEST(GifDecoderTest, SixteenColourDisplayGetsDitherValues) {
  GifSpec s;
  s.global = kFour;
  s.pixels = {1, 1, 1, 1, 2, 2, 2, 2};
  // Below 8 bits the decoder builds dither tables and writes the tables' display values, not GIF
  // indices.
  TRecordingHost host(4);
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.dib.ColourCount(), 16u);
  // The first GIF row is the top of the image and lands in Row(1) of this two-row bitmap.
  EXPECT_EQ(d.dib.Row(1)[0], 9);   // bright red
  EXPECT_EQ(d.dib.Row(0)[0], 10);  // bright green
}

TEST(GifDecoderTest, EightBitDisplayMapsThroughFittedPalette) {
  GifSpec s;
  s.global = {0x102030, 0x102030, 0x405060, 0x000000};
  s.pixels = {0, 1, 2, 3, 0, 1, 2, 3};
  TRecordingHost host(8);
  Decoded d = DecodeBytes(MakeGif(s), host);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.palette->entries.size(), 256u);
  // Both source entries hold the same colour, and the test expects the fitted map to send them to
  // one entry.
  EXPECT_EQ(d.dib.colours[0], d.dib.colours[1]);
  EXPECT_EQ(d.rgb, Expand(s.pixels, s.global));
}

TEST(GifDecoderTest, CancelStopsWithoutMessage) {
  GifSpec s;
  s.global = kFour;
  s.width = 4;
  s.height = 50;
  s.pixels = std::vector<uint8_t>(200, 1);
  TRecordingHost host;
  // When the host reports a quit, the decoder sets the cancel flag and stops without showing the
  // end-of-file message.
  host.quitAfterPumps = 3;
  int32_t cancel = 0;
  Decoded d = DecodeBytes(MakeGif(s), host, &cancel);
  EXPECT_TRUE(d.opened);
  EXPECT_FALSE(d.decoded);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(host.messageCount, 0);
}

TEST(GifDecoderTest, ScaledStripsNeverReachBeforeFirstRow) {
  class ScaledHost : public TRecordingHost {
   public:
    bool DrawsScaled() const override { return true; }
  };
  // With strip 25, a height of 10 is reported once, as rows 0 to 9. A height of 30 is reported as
  // 25 rows from row 5, then 5 rows from row 0. A height of 50 is two strips of 25.
  for (uint16_t h : {10, 30, 50}) {
    GifSpec s;
    s.global = kFour;
    s.width = 2;
    s.height = h;
    s.pixels = std::vector<uint8_t>(2u * h, 3);
    ScaledHost host;
    Decoded d = DecodeBytes(MakeGif(s), host);
    ASSERT_TRUE(d.decoded);
    EXPECT_EQ(host.rowsDrawn, h);
    EXPECT_GE(host.lowestRow, 0);
  }
}

TEST(GifDecoderTest, DecodesOverUrlInSmallChunks) {
  GifSpec s;
  s.global = kFour;
  s.width = 16;
  s.height = 16;
  for (int i = 0; i < 256; ++i)
    s.pixels.push_back(static_cast<uint8_t>(i % 4));
  const Bytes b = MakeGif(s);
  auto transport = std::make_shared<TMemoryUrlTransport>();
  // The transport hands the file out in chunks of 3, 1 and 7 bytes, so headers and sub-blocks
  // straddle reads.
  transport->Add("http://h/a.gif",
                 TMemoryUrlTransport::Resource{std::string(b.begin(), b.end()), {3, 1, 7}});
  SetUrlTransport(transport);
  TRecordingHost host;
  Decoded d = DecodeFile("http://h/a.gif", host);
  // Removed before any assertion can return, so later tests never see this transport.
  SetUrlTransport(nullptr);
  ASSERT_TRUE(d.decoded) << host.messages;
  EXPECT_EQ(d.rgb, Expand(s.pixels, kFour));
}

}  // namespace
}  // namespace nivra
