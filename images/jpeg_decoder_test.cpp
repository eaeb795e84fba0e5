#include "images/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <jpeglib.h>

#include "images/codec_test_util.h"

namespace nivra {
namespace {

using namespace testutil;

// A JFIF file of |w| x |h| with a smooth colour pattern (or grey).
Bytes EncodeJpeg(int w, int h, bool grey, int quality = 90, bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive)
    jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * (grey ? 1 : 3));
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      if (grey) {
        row[x] = static_cast<uint8_t>((x * 255) / std::max(1, w - 1));
      } else {
        row[x * 3] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
        row[x * 3 + 1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
        row[x * 3 + 2] = static_cast<uint8_t>((x + y) % 256);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes b(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return b;
}

// The same file decoded by libjpeg directly, with the decoder's settings.
std::vector<uint8_t> DirectRgb(const Bytes& file) {
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, file.data(), file.size());
  jpeg_read_header(&c, TRUE);
  c.out_color_space = JCS_RGB;
  c.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&c);
  std::vector<uint8_t> out(static_cast<size_t>(c.output_width) * c.output_height * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = out.data() + static_cast<size_t>(c.output_scanline) * c.output_width * 3;
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return out;
}

TEST(JpegOutputPlanTest, ChoiceByDisplayDepth) {
  struct Case {
    int bits;
    bool grey;
    bool quantize;
    int dither;
    int colours;
    bool greyOut;
    bool sixteen;
    int bpp;
  } cases[] = {
      {24, false, false, kJpegDitherNone, 0, false, false, 24},
      {32, true, false, kJpegDitherNone, 0, false, false, 24},
      {8, false, true, kJpegDitherOrdered, 256, false, false, 8},
      {8, true, true, kJpegDitherFloydSteinberg, 240, false, false, 8},
      {4, false, true, kJpegDitherOrdered, 16, false, true, 8},
      {1, false, true, kJpegDitherOrdered, 2, true, false, 8},
      {1, true, true, kJpegDitherFloydSteinberg, 2, true, false, 8},
  };
  for (const Case& c : cases) {
    const JpegOutputPlan p = ChooseJpegOutput(c.bits, c.grey);
    EXPECT_EQ(p.quantize, c.quantize) << c.bits;
    EXPECT_EQ(p.dither, c.dither) << c.bits;
    EXPECT_EQ(p.desiredColours, c.colours) << c.bits;
    EXPECT_EQ(p.greyOutput, c.greyOut) << c.bits;
    EXPECT_EQ(p.fixedSixteen, c.sixteen) << c.bits;
    EXPECT_EQ(p.bitsPerPixel, c.bpp) << c.bits;
  }
}

TEST(JpegDecoderTest, TrueColourMatchesLibjpegAndIsStoredBlueFirst) {
  for (bool grey : {false, true}) {
    const Bytes file = EncodeJpeg(37, 23, grey);
    TRecordingHost host;
    Decoded d = DecodeBytes(file, host);
    ASSERT_TRUE(d.decoded) << host.messages;
    EXPECT_EQ(d.type, kDecoderJpeg);
    EXPECT_EQ(d.dib.bitCount, 24);
    EXPECT_EQ(d.dib.ColourCount(), 0u);
    EXPECT_EQ(d.rgb, DirectRgb(file)) << grey;
    // Top-left pixel: stored in the last stored row, blue first.
    const auto direct = DirectRgb(file);
    const uint8_t* top = d.dib.Row(22);
    EXPECT_EQ(top[0], direct[2]);
    EXPECT_EQ(top[2], direct[0]);
    EXPECT_EQ(host.rowsDrawn, 23);
    EXPECT_EQ(host.messageCount, 0);
  }
}

TEST(JpegDecoderTest, QuantisedDisplays) {
  const Bytes colour = EncodeJpeg(40, 30, false);
  {
    TRecordingHost host(8);
    Decoded d = DecodeBytes(colour, host);
    ASSERT_TRUE(d.decoded) << host.messages;
    EXPECT_EQ(d.dib.bitCount, 8);
    EXPECT_EQ(d.dib.colourUse, ColourUse::kPalColours);
    EXPECT_EQ(d.palette->entries.size(), 256u);
    EXPECT_LE(d.dib.ColourCount(), 256u);
  }
  {
    TRecordingHost host(4);
    Decoded d = DecodeBytes(colour, host);
    ASSERT_TRUE(d.decoded) << host.messages;
    ASSERT_EQ(d.palette->entries.size(), 16u);
    for (int i = 0; i < 16; ++i)
      EXPECT_TRUE(d.palette->entries[i].SameColour(kSixteenColours[i]));
  }
  {
    TRecordingHost host(1);
    Decoded d = DecodeBytes(colour, host);
    ASSERT_TRUE(d.decoded) << host.messages;
    ASSERT_EQ(d.palette->entries.size(), 2u);
    std::set<uint8_t> values(d.dib.bits.begin(), d.dib.bits.end());
    EXPECT_LE(values.size(), 2u);
  }
}

TEST(JpegDecoderTest, EmptyFileShowsLibraryMessage) {
  TempFile f(Bytes{});
  TRecordingHost host;
  TInBuffer stream;
  ASSERT_TRUE(stream.Open(f.Path().c_str(), nullptr, &host));
  TJpegDecoder dec(host, nullptr);
  std::unique_ptr<TPalette> pal;
  ImageDib dib;
  EXPECT_FALSE(dec.Open(stream, pal, dib));
  EXPECT_EQ(host.messages, "KELVARON: Empty input file\n");
}

TEST(JpegDecoderTest, TruncatedFileWarnsAndCompletes) {
  const Bytes full = EncodeJpeg(64, 64, false);
  TRecordingHost host;
  Decoded d = DecodeBytes(Bytes(full.begin(), full.begin() + full.size() * 2 / 3), host);
  EXPECT_TRUE(d.decoded);
  EXPECT_EQ(host.messages, "KELVARON: Premature end of JPEG file\n");
}

TEST(JpegDecoderTest, CorruptHeaderFailsWithMessage) {
  Bytes b = EncodeJpeg(16, 16, false);
  b.resize(40);
  b.insert(b.end(), 40, 0xFF);  // a marker run where tables should be
  TRecordingHost host;
  Decoded d = DecodeBytes(b, host);
  EXPECT_FALSE(d.decoded);
  EXPECT_NE(host.messages.find("KELVARON: "), std::string::npos);
}

// A progressive file whose last scan is repeated `copies` times before the
// end-of-image marker: libjpeg accepts each repeat with a warning and passes
// over the whole image again, so such a file could cost minutes.
Bytes ScanBomb(int copies) {
  const Bytes file = EncodeJpeg(128, 128, false, 90, true);
  // The last start-of-scan marker and the scan's data up to the end marker.
  size_t lastScan = 0;
  for (size_t i = 2; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xDA)
      lastScan = i;
  }
  const size_t end = file.size() - 2;  // FF D9
  Bytes out(file.begin(), file.begin() + static_cast<long>(end));
  for (int i = 0; i < copies; ++i)
    out.insert(out.end(), file.begin() + static_cast<long>(lastScan),
               file.begin() + static_cast<long>(end));
  out.insert(out.end(), file.begin() + static_cast<long>(end), file.end());
  return out;
}

// A file with more scans than any real one is refused at the limit, with a
// message, instead of being decoded pass after pass; an ordinary
// progressive file (ten scans) and one just under the limit decode.
TEST(JpegDecoderTest, ScanBombIsRefusedAtTheScanLimit) {
  {
    TRecordingHost host;
    Decoded d = DecodeBytes(EncodeJpeg(128, 128, false, 90, true), host);
    EXPECT_TRUE(d.decoded);
    EXPECT_EQ(host.messages, "");
  }
  {
    TRecordingHost host;
    Decoded d = DecodeBytes(ScanBomb(kJpegMaxScans - 20), host);
    EXPECT_TRUE(d.decoded);
  }
  TRecordingHost host;
  Decoded d = DecodeBytes(ScanBomb(20000), host);
  EXPECT_FALSE(d.decoded);
  EXPECT_NE(host.messages.find(std::string("KELVARON: ") + kJpegTooManyScans), std::string::npos)
      << host.messages;
}

TEST(JpegDecoderTest, HugeDimensionsAreRefused) {
  Bytes b = EncodeJpeg(16, 16, false);
  for (size_t i = 2; i + 8 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xF0;  // 61680 x 61680
      break;
    }
  }
  TRecordingHost host;
  Decoded d = DecodeBytes(b, host);
  EXPECT_FALSE(d.opened);
  EXPECT_EQ(host.messages, "Memory Error: Insufficient memory to display this image!\n");
}

TEST(JpegDecoderTest, CancelStopsAndClosesStream) {
  const Bytes file = EncodeJpeg(32, 64, false);
  TempFile f(file);
  TRecordingHost host;
  host.quitAfterPumps = 2;
  int32_t cancel = 0;
  TInBuffer stream;
  ASSERT_TRUE(stream.Open(f.Path().c_str(), &cancel, &host));
  TJpegDecoder dec(host, &cancel);
  std::unique_ptr<TPalette> pal;
  ImageDib dib;
  ASSERT_TRUE(dec.Open(stream, pal, dib));
  EXPECT_FALSE(dec.ExecDecode(pal, dib));
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(stream.State(), TInBuffer::kClosed);
  // A cancel counter already raised stops Open at once.
  TInBuffer again;
  ASSERT_TRUE(again.Open(f.Path().c_str(), nullptr, &host));
  TJpegDecoder dec2(host, &cancel);
  EXPECT_FALSE(dec2.Open(again, pal, dib));
}

}  // namespace
}  // namespace nivra
