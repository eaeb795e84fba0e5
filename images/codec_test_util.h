// Fixtures shared by the image tests: small BMP and GIF files built byte by
// byte, temporary files, and a one-call decode through the stream.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "images/image_decoder.h"
#include "images/in_buffer.h"
#include "images/rgb_convert.h"

namespace nivra::testutil {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A file that removes itself.
class TempFile {
 public:
  explicit TempFile(const Bytes& content, const char* suffix = "") {
    std::string tmpl = std::string(::testing::TempDir()) + "/imgXXXXXX" + suffix;
    const int fd = ::mkstemps(tmpl.data(), static_cast<int>(std::string(suffix).size()));
    if (fd >= 0) {
      if (!content.empty() && ::write(fd, content.data(), content.size()) < 0)
        tmpl.clear();
      ::close(fd);
    }
    path_ = tmpl;
  }
  ~TempFile() { ::unlink(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct BmpSpec {
  int32_t width = 2;
  int32_t height = 2;  // negative: top-down
  uint16_t bits = 8;
  uint32_t compression = 0;
  std::vector<uint32_t> colours;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // written after the header when not empty
  Bytes pixels;
  uint32_t gap = 0;                 // bytes between the table and the pixels
  int64_t offsetAdjust = 0;         // added to the pixel offset
  uint32_t clrUsed = 0xFFFFFFFF;    // default: colours.size()
  bool core = false;                // 12-byte OS/2 header, 3-byte colours
  uint32_t sizeImage = 0xFFFFFFFF;  // default: the pixel bytes for RLE, else 0
};

inline Bytes MakeBmp(const BmpSpec& s) {
  const uint32_t headerSize = s.core ? 12 : 40;
  const uint32_t entry = s.core ? 3 : 4;
  const uint32_t offset = 14 + headerSize + 4 * static_cast<uint32_t>(s.masks.size()) +
                          entry * static_cast<uint32_t>(s.colours.size()) + s.gap;
  Bytes b = {'B', 'M'};
  Put32(b, offset + static_cast<uint32_t>(s.pixels.size()));
  Put32(b, 0);
  Put32(b, static_cast<uint32_t>(offset + s.offsetAdjust));
  Put32(b, headerSize);
  if (s.core) {
    Put16(b, static_cast<uint32_t>(s.width));
    Put16(b, static_cast<uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
  } else {
    Put32(b, static_cast<uint32_t>(s.width));
    Put32(b, static_cast<uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
    Put32(b, s.compression);
    if (s.sizeImage != 0xFFFFFFFF)
      Put32(b, s.sizeImage);
    else
      Put32(b,
            s.compression == 1 || s.compression == 2 ? static_cast<uint32_t>(s.pixels.size()) : 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, s.clrUsed == 0xFFFFFFFF ? static_cast<uint32_t>(s.colours.size()) : s.clrUsed);
    Put32(b, 0);
  }
  for (uint32_t m : s.masks)
    Put32(b, m);
  for (uint32_t c : s.colours) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c >> 16));
    if (!s.core)
      b.push_back(0);
  }
  b.insert(b.end(), s.gap, 0xEE);
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

struct GifSpec {
  uint16_t width = 4;
  uint16_t height = 2;
  std::vector<uint32_t> global;  // 0x00RRGGBB; empty: none (size must be a power of 2 >= 2)
  std::vector<uint32_t> local;
  bool interlaced = false;
  int minCodeSize = 2;
  std::vector<uint8_t> pixels;  // in GIF row order (interlace order when interlaced)
  const char* version = "89a";
  bool withExtensions = false;
  int subBlock = 255;  // data sub-block length
};

inline int TableBits(size_t n) {
  int k = 0;
  while ((2u << k) < n)
    ++k;
  return k;
}

// LZW data that never lets the code size grow: a clear code before every
// few pixels, so the fixture needs no real compressor.
inline Bytes LzwUncompressed(const std::vector<uint8_t>& pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int width = minCodeSize + 1;
  const int chunk = clear - 2 > 0 ? clear - 2 : 1;
  Bytes out;
  uint64_t acc = 0;
  int nbits = 0;
  auto emit = [&](int code) {
    acc |= static_cast<uint64_t>(code) << nbits;
    nbits += width;
    while (nbits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
  };
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % chunk == 0)
      emit(clear);
    emit(pixels[i]);
  }
  emit(clear + 1);
  if (nbits > 0)
    out.push_back(static_cast<uint8_t>(acc));
  return out;
}

// A real LZW compressor in the usual GIF manner: the code width grows after
// the code that fills the current width is written; when the table is full
// it either starts again with a clear code or, with |deferClear|, goes on
// with 12-bit codes and no new entries.
inline Bytes LzwCompress(const std::vector<uint8_t>& pixels, int minCodeSize, bool deferClear) {
  const int clear = 1 << minCodeSize;
  int codeSize = minCodeSize + 1;
  int next = clear + 2;
  std::map<std::pair<int, int>, int> dict;
  Bytes out;
  uint64_t acc = 0;
  int nbits = 0;
  auto output = [&](int code) {
    acc |= static_cast<uint64_t>(code) << nbits;
    nbits += codeSize;
    while (nbits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      nbits -= 8;
    }
    if (next > (1 << codeSize) - 1 && codeSize < 12)
      ++codeSize;
  };
  auto reset = [&] {
    dict.clear();
    next = clear + 2;
    codeSize = minCodeSize + 1;
  };
  output(clear);
  reset();
  if (!pixels.empty()) {
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
      const int c = pixels[i];
      auto it = dict.find({prefix, c});
      if (it != dict.end()) {
        prefix = it->second;
        continue;
      }
      output(prefix);
      if (next < 4096) {
        dict[{prefix, c}] = next++;
      } else if (!deferClear) {
        output(clear);
        reset();
      }
      prefix = c;
    }
    output(prefix);
  }
  output(clear + 1);
  if (nbits > 0)
    out.push_back(static_cast<uint8_t>(acc));
  return out;
}

inline void PutTable(Bytes& b, const std::vector<uint32_t>& t) {
  for (uint32_t c : t) {
    b.push_back(static_cast<uint8_t>(c >> 16));
    b.push_back(static_cast<uint8_t>(c >> 8));
    b.push_back(static_cast<uint8_t>(c));
  }
}

inline Bytes MakeGif(const GifSpec& s, const Bytes* lzwOverride = nullptr) {
  Bytes b = {'G',
             'I',
             'F',
             static_cast<uint8_t>(s.version[0]),
             static_cast<uint8_t>(s.version[1]),
             static_cast<uint8_t>(s.version[2])};
  Put16(b, s.width);
  Put16(b, s.height);
  b.push_back(static_cast<uint8_t>(s.global.empty() ? 0 : 0x80 | TableBits(s.global.size())));
  b.push_back(0);
  b.push_back(0);
  PutTable(b, s.global);
  if (s.withExtensions) {
    // A graphic control extension and a comment.
    b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    b.insert(b.end(), {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0});
  }
  b.push_back(0x2C);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, s.width);
  Put16(b, s.height);
  uint8_t flags = s.interlaced ? 0x40 : 0;
  if (!s.local.empty())
    flags |= 0x80 | TableBits(s.local.size());
  b.push_back(flags);
  PutTable(b, s.local);
  b.push_back(static_cast<uint8_t>(s.minCodeSize));
  const Bytes data = lzwOverride ? *lzwOverride : LzwUncompressed(s.pixels, s.minCodeSize);
  for (size_t i = 0; i < data.size(); i += s.subBlock) {
    const size_t n = std::min(data.size() - i, static_cast<size_t>(s.subBlock));
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), data.begin() + i, data.begin() + i + n);
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

// A GIF of |w| x |h| pixels in four colours, in diagonal bands 16 pixels
// wide.
inline Bytes BandsGif(uint16_t w, uint16_t h) {
  GifSpec s;
  s.global = {0x203040, 0xE0C020, 0x30A060, 0xC04040};
  s.width = w;
  s.height = h;
  s.pixels.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.pixels.push_back(static_cast<uint8_t>(((x + y) / 16) % 4));
  return MakeGif(s);
}

struct Decoded {
  bool opened = false;
  bool decoded = false;
  ImageDib dib;
  std::unique_ptr<TPalette> palette;
  std::vector<uint8_t> rgb;
  int type = 0;
};

// Opens |path| through a stream and runs the decoder its MIME type picks.
inline Decoded DecodeFile(const std::string& path, TImageHost& host, int32_t* cancel = nullptr) {
  Decoded d;
  TInBuffer stream;
  if (!stream.Open(path.c_str(), cancel, &host, false, false, true))
    return d;
  auto decoder = MakeDecoder(stream.MimeType(), host, cancel);
  d.type = decoder->GetType();
  d.opened = decoder->Open(stream, d.palette, d.dib);
  if (!d.opened)
    return d;
  d.decoded = decoder->ExecDecode(d.palette, d.dib);
  d.rgb = DibToRgbRows(d.dib, d.palette.get());
  return d;
}

inline Decoded DecodeBytes(const Bytes& bytes, TImageHost& host, int32_t* cancel = nullptr) {
  TempFile f(bytes);
  return DecodeFile(f.Path(), host, cancel);
}

}  // namespace nivra::testutil
