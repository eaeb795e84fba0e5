// Bitmap file layout (little-endian):
//
//   file header, 14 bytes
//     0  2  "BM"
//     2  4  file size                 (ignored)
//     6  4  reserved                  (ignored)
//    10  4  offset of the pixel data  (at least the end of the colour table)
//   information header, 40 bytes          | OS/2 core header, 12 bytes
//     0  4  header size (40)              |   0  4  header size (12)
//     4  4  width (> 0)                   |   4  2  width
//     8  4  height (< 0: top-down rows)   |   6  2  height
//    12  2  planes (1)                    |   8  2  planes (1)
//    14  2  bits per pixel                |  10  2  bits per pixel
//    16  4  compression (0, 1 RLE8, 2 RLE4, 3 bit fields)
//    20  4  image size: the bytes of pixel data to read (0: the padded
//             rows; for RLE the compressed size)
//    24  8  resolution                    (ignored)
//    32  4  colour count (0: 2^bits up to 8 bits, none above; any count is
//             read, the first 256 colours are kept)
//    36  4  important colours
//   bit-field masks, 12 bytes, only with compression 3: red, green, blue
//   colour table: colour count x 4 bytes (blue, green, red, 0), or
//                 x 3 bytes (blue, green, red) after a core header
//   gap up to the pixel offset (skipped)
//   pixel rows, bottom-up (top-down when the height is negative), each padded
//   to 4 bytes; or RLE data ending in the end-of-bitmap escape.
#include "images/bmp_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "images/le_bytes.h"

namespace nivra {

namespace {

constexpr const char* kBmpCaption = "BMP decoding error";
constexpr int32_t kChunk = 32768;
constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kMaxColours = 256;

// Reads up to |n| bytes; returns how many arrived before the data ended.
size_t ReadSome(TInBuffer& s, uint8_t* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    const int32_t want = static_cast<int32_t>(std::min<size_t>(n - done, kChunk));
    const int32_t got = s.Read(buf + done, want, want, nullptr, true);
    if (got <= 0)
      break;
    done += static_cast<size_t>(got);
    if (got < want)
      break;
  }
  return done;
}

bool ReadExact(TInBuffer& s, uint8_t* buf, size_t n) {
  return ReadSome(s, buf, n) == n;
}

// Reads and drops |n| bytes; false when fewer arrive.
bool Skip(TInBuffer& s, uint64_t n) {
  std::vector<uint8_t> scratch(static_cast<size_t>(std::min<uint64_t>(n, kChunk)));
  while (n > 0) {
    const size_t part = static_cast<size_t>(std::min<uint64_t>(n, kChunk));
    if (!ReadExact(s, scratch.data(), part))
      return false;
    n -= part;
  }
  return true;
}

// Reads RLE data a byte at a time from a buffered stream.
class ByteSource {
 public:
  explicit ByteSource(TInBuffer& s) : s_(s), buf_(kChunk) {}
  // -1 at the end of the data.
  int Next() {
    if (pos_ == len_) {
      const int32_t got = s_.Read(buf_.data(), kChunk, 1, nullptr, true);
      if (got <= 0)
        return -1;
      len_ = static_cast<size_t>(got);
      pos_ = 0;
    }
    return buf_[pos_++];
  }

 private:
  TInBuffer& s_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
};

void PutPixel(ImageDib& dib, int64_t x, int64_t y, uint8_t v) {
  if (x < 0 || y < 0 || x >= dib.width || y >= dib.height)
    return;
  uint8_t* row = dib.Row(static_cast<int32_t>(y));
  if (dib.bitCount == 8) {
    row[x] = v;
  } else {
    uint8_t& b = row[x / 2];
    b = (x % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | (v << 4))
                     : static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
  }
}

}  // namespace

bool TBMPDecoder::Open(TInBuffer& stream, std::unique_ptr<TPalette>&, ImageDib& dib) {
  stream_ = &stream;
  imageSize_ = 0;
  if (!CheckStreamOpen(stream, kBmpCaption))
    return false;

  auto fail = [&] {
    stream.Close();
    return false;
  };
  uint8_t fh[kBmpFileHeaderSize];
  if (!ReadExact(stream, fh, sizeof fh) || fh[0] != 'B' || fh[1] != 'M')
    return fail();
  const uint32_t pixelOffset = LoadLe32(fh + 10);

  uint8_t ih[kInfoHeaderSize] = {};
  if (!ReadExact(stream, ih, 4))
    return fail();
  const uint32_t headerSize = LoadLe32(ih);
  int64_t width, height;
  uint32_t planes, bits, compression = 0, clrUsed = 0, clrImportant = 0;
  const bool core = headerSize == kCoreHeaderSize;
  if (headerSize == kInfoHeaderSize) {
    if (!ReadExact(stream, ih + 4, 36))
      return fail();
    width = LoadLe32Signed(ih + 4);
    height = LoadLe32Signed(ih + 8);
    planes = LoadLe16(ih + 12);
    bits = LoadLe16(ih + 14);
    compression = LoadLe32(ih + 16);
    imageSize_ = LoadLe32(ih + 20);
    clrUsed = LoadLe32(ih + 32);
    clrImportant = LoadLe32(ih + 36);
  } else if (core) {
    if (!ReadExact(stream, ih + 4, 8))
      return fail();
    width = LoadLe16(ih + 4);
    height = LoadLe16(ih + 6);
    planes = LoadLe16(ih + 8);
    bits = LoadLe16(ih + 10);
  } else {
    return fail();
  }

  if (planes != 1 || width <= 0 || height == 0)
    return fail();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return fail();
  if (core && bits > 8 && bits != 24)
    return fail();
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      if (bits != 8 || height < 0)
        return fail();
      break;
    case kBiRle4:
      if (bits != 4 || height < 0)
        return fail();
      break;
    case kBiBitfields:
      if (bits != 16 && bits != 32)
        return fail();
      break;
    default:
      return fail();
  }
  topDown_ = height < 0;
  if (topDown_)
    height = -height;
  fileCompression_ = compression;

  // Every colour of the table is read; 8-bit pixels can use the first 256.
  uint64_t colours = clrUsed;
  if (colours == 0 && bits <= 8)
    colours = 1u << bits;
  const uint32_t kept = static_cast<uint32_t>(std::min<uint64_t>(colours, kMaxColours));

  if (!CheckImageSize(width, height, bits)) {
    ReportNoMemory();
    return fail();
  }

  std::array<uint32_t, 3> masks{};
  uint64_t consumed = kBmpFileHeaderSize + headerSize;
  if (compression == kBiBitfields) {
    uint8_t m[12];
    if (!ReadExact(stream, m, sizeof m))
      return fail();
    masks = {LoadLe32(m), LoadLe32(m + 4), LoadLe32(m + 8)};
    consumed += sizeof m;
  }

  // The pixel offset may leave a gap after the colour table, never overlap it.
  const size_t entry = core ? 3 : 4;
  consumed += colours * entry;
  if (pixelOffset < consumed)
    return fail();

  std::vector<uint32_t> table(kept);
  if (kept > 0) {
    std::vector<uint8_t> raw(kept * entry);
    if (!ReadExact(stream, raw.data(), raw.size()))
      return fail();
    for (uint32_t i = 0; i < kept; ++i) {
      const uint8_t* p = raw.data() + i * entry;
      table[i] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
  }
  if (!Skip(stream, (colours - kept) * entry + (pixelOffset - consumed)))
    return fail();

  // The rows are allocated by ExecDecode, once the file is known to hold
  // what the header claims.
  ImageDib fresh;
  fresh.width = static_cast<int32_t>(width);
  fresh.height = static_cast<int32_t>(height);
  fresh.bitCount = static_cast<uint16_t>(bits);
  fresh.sizeImage = static_cast<uint32_t>(DibStride(width, bits) * static_cast<uint64_t>(height));
  fresh.compression = compression == kBiBitfields ? kBiBitfields : kBiRgb;
  fresh.masks = masks;
  fresh.colours = std::move(table);
  fresh.clrImportant = clrImportant;
  fresh.colourUse = ColourUse::kRgbColours;
  dib = std::move(fresh);
  return true;
}

bool TBMPDecoder::ReadPixels(ImageDib& dib) {
  const bool rle = fileCompression_ == kBiRle8 || fileCompression_ == kBiRle4;
  const uint64_t rows = dib.Stride() * static_cast<uint64_t>(dib.height);
  // The bytes the header says follow: its image size, or the padded rows
  // when it gives none. Run-length data ends at its end-of-bitmap escape.
  const uint64_t claimed = imageSize_ != 0 ? imageSize_ : (rle ? 0 : rows);
  // A local file that cannot hold them fails before the rows are allocated,
  // and nothing beyond its end is asked for.
  if (!stream_->IsUrl() && stream_->Size() > 0) {
    const uint64_t left =
        stream_->Size() > stream_->Position() ? stream_->Size() - stream_->Position() : 0;
    if (claimed > left)
      return false;
  }
  if (!dib.AllocatePixels(dib.width, dib.height, dib.bitCount)) {
    ReportNoMemory();
    return false;
  }
  if (rle)
    return ExpandRle(dib);
  uint8_t* bits = dib.bits.data();
  if (claimed >= rows) {
    if (!ReadExact(*stream_, bits, rows) || !Skip(*stream_, claimed - rows))
      return false;
  } else {
    // An image size short of the rows: it alone must arrive; the rows after
    // it are taken when the file has them.
    const size_t got = ReadSome(*stream_, bits, static_cast<size_t>(rows));
    if (got < claimed)
      return false;
  }
  if (topDown_) {
    const size_t stride = static_cast<size_t>(dib.Stride());
    for (int32_t lo = 0, hi = dib.height - 1; lo < hi; ++lo, --hi)
      std::swap_ranges(dib.Row(lo), dib.Row(lo) + stride, dib.Row(hi));
  }
  return true;
}

// Expands RLE8 or RLE4 data into bottom-up rows; every run is clipped to the
// image, so no count or delta in the file can write outside the rows.
bool TBMPDecoder::ExpandRle(ImageDib& dib) {
  ByteSource src(*stream_);
  const bool four = fileCompression_ == kBiRle4;
  int64_t x = 0;
  int64_t y = 0;
  for (;;) {
    const int count = src.Next();
    const int value = src.Next();
    if (count < 0 || value < 0)
      return false;  // no end-of-bitmap escape
    if (count > 0) {
      for (int i = 0; i < count && x < dib.width; ++i, ++x) {
        const uint8_t v = four ? static_cast<uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F)
                               : static_cast<uint8_t>(value);
        PutPixel(dib, x, y, v);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      const int dx = src.Next();
      const int dy = src.Next();
      if (dx < 0 || dy < 0)
        return false;
      x += dx;
      y += dy;
    } else {  // absolute run of |value| pixels, padded to a 16-bit boundary
      const int bytes = four ? (value + 1) / 2 : value;
      int pixel = 0;
      for (int b = 0; b < bytes; ++b) {
        const int v = src.Next();
        if (v < 0)
          return false;
        if (four) {
          if (pixel < value)
            PutPixel(dib, x + pixel, y, static_cast<uint8_t>(v >> 4));
          ++pixel;
          if (pixel < value)
            PutPixel(dib, x + pixel, y, static_cast<uint8_t>(v & 0x0F));
          ++pixel;
        } else {
          PutPixel(dib, x + pixel, y, static_cast<uint8_t>(v));
          ++pixel;
        }
      }
      if (bytes % 2 == 1 && src.Next() < 0)
        return false;
      x += value;
    }
    if (y >= dib.height)
      return true;  // nothing further can land in the image
  }
}

bool TBMPDecoder::ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  if (!stream_ || !CheckStreamOpen(*stream_, kBmpCaption))
    return false;
  host_.SetBusy(true);
  busy_ = true;
  bool result = false;
  if (ReadPixels(dib))
    result = BuildPalette(palette, dib, Display(), tables_, tablesBuilt_);
  host_.SetBusy(false);
  busy_ = false;
  if (result)
    host_.StripDecoded(dib, palette.get(), 0, dib.height);
  stream_->Close();
  return result;
}

}  // namespace nivra
