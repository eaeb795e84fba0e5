// GIF layout (little-endian):
//
//   header, 13 bytes
//     0  3  "GIF"
//     3  3  version "87a" or "89a" (others: the user is asked)
//     6  2  logical screen width
//     8  2  logical screen height
//    10  1  flags: bit 7 global colour table, bits 0-2 table size (2 << n)
//    11  1  background colour index      (ignored)
//    12  1  pixel aspect                 (ignored)
//   global colour table: 3 bytes (red, green, blue) per entry
//   blocks, each starting with one introducer byte:
//     0x21 extension: label byte, then sub-blocks (length byte, data) up to
//          a zero length; skipped
//     0x2C image descriptor, 9 bytes: left, top (ignored), width, height
//          (both > 0), flags: bit 7 local table, bit 6 interlaced, bits 0-2
//          table size; then the local colour table, the minimum code size
//          (2 to 8) and the LZW data in sub-blocks
//     anything else (the trailer 0x3B too) before an image: not a GIF image
#include "images/gif_decoder.h"

#include <algorithm>
#include <cstring>

#include "images/le_bytes.h"

namespace nivra {

namespace {

constexpr const char* kGifCaption = "GIF decoding error";
constexpr const char* kEndOfFileText = "GIF decoding error. Possibly unexpected end of GIF file.";
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageIntroducer = 0x2C;
constexpr int kMaxCodes = 4096;
constexpr int kMinCodeSizeLow = 2;
constexpr int kMinCodeSizeHigh = 8;
constexpr int32_t kScaledStrip = 25;
constexpr size_t kCodePadding = 4;

bool ReadExact(TInBuffer& s, uint8_t* buf, int32_t n) {
  return n == 0 || s.Read(buf, n, n, nullptr, true) == n;
}

}  // namespace

bool TGifDecoder::ReadColourTable(int count, std::vector<uint16_t>& map,
                                  std::unique_ptr<TPalette>& palette) {
  std::vector<uint8_t> rgb(static_cast<size_t>(count) * 3);
  if (!ReadExact(*stream_, rgb.data(), static_cast<int32_t>(rgb.size())))
    return false;
  auto pal = std::make_unique<TPalette>();
  pal->entries.reserve(256);
  for (int i = 0; i < count; ++i)
    pal->entries.push_back(
        PaletteEntry{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], static_cast<uint8_t>(i)});
  map.assign(std::max(count, 16), 0);
  const TDisplayInfo& display = Display();
  if (display.bits == 8) {
    FitPalette(pal->entries, count, map.data(), display);
    map.resize(static_cast<size_t>(count));
  } else if (display.bits < 8) {
    if (!MakeDitherTables(*pal, nullptr, false, display, tables_))
      return false;
    tablesBuilt_ = true;
    map.resize(pal->entries.size());
    for (size_t i = 0; i < map.size(); ++i)
      map[i] = static_cast<uint16_t>(i);
  } else {
    map.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      map[i] = static_cast<uint16_t>(i);
      pal->entries[i].flags = 0;
    }
  }
  palette = std::move(pal);
  return true;
}

bool TGifDecoder::SkipSubBlocks() {
  uint8_t buf[256];
  for (;;) {
    uint8_t len;
    if (!ReadExact(*stream_, &len, 1))
      return false;
    if (len == 0)
      return true;
    if (!ReadExact(*stream_, buf, len))
      return false;
  }
}

bool TGifDecoder::Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  stream_ = &stream;
  if (!CheckStreamOpen(stream, kGifCaption))
    return false;
  auto fail = [&] {
    stream.Close();
    return false;
  };

  uint8_t h[13];
  if (!ReadExact(stream, h, sizeof h))
    return fail();
  if (std::memcmp(h, "GIF", 3) != 0) {
    host_.ShowMessage("Not a GIF file!", "Error", MessageIcon::kError);
    return fail();
  }
  if (std::memcmp(h + 3, "87a", 3) != 0 && std::memcmp(h + 3, "89a", 3) != 0) {
    const std::string question = "Unknown GIF signature: \"" +
                                 std::string(reinterpret_cast<const char*>(h + 3), 3) +
                                 "\". Continue reading file?.";
    if (!host_.AskYesNo(question, "Error"))
      return fail();
  }
  const uint8_t screenFlags = h[10];
  int count = 2 << (screenFlags & 7);

  std::vector<uint16_t> globalMap;
  std::unique_ptr<TPalette> globalPalette;
  const bool hasGlobal = (screenFlags & 0x80) != 0;
  if (hasGlobal && !ReadColourTable(count, globalMap, globalPalette))
    return fail();

  for (;;) {
    uint8_t introducer;
    if (!ReadExact(stream, &introducer, 1))
      return fail();
    if (introducer == kExtensionIntroducer) {
      uint8_t label;
      if (!ReadExact(stream, &label, 1) || !SkipSubBlocks())
        return fail();
      continue;
    }
    if (introducer != kImageIntroducer)
      return fail();

    uint8_t d[9];
    if (!ReadExact(stream, d, sizeof d))
      return fail();
    const int32_t width = LoadLe16(d + 4);
    const int32_t height = LoadLe16(d + 6);
    const uint8_t flags = d[8];
    if (width == 0 || height == 0)
      return fail();
    interlaced_ = (flags & 0x40) != 0;

    ImageDib fresh;
    if (!fresh.AllocatePixels(width, height, 8)) {
      ReportNoMemory();
      return fail();
    }
    fresh.colourUse = ColourUse::kPalColours;
    std::vector<uint16_t> map;
    std::unique_ptr<TPalette> pal;
    if (flags & 0x80) {
      tablesBuilt_ = false;
      count = 2 << (flags & 7);
      if (!ReadColourTable(count, map, pal))
        return fail();
    } else if (hasGlobal) {
      map = std::move(globalMap);
      pal = std::move(globalPalette);
    } else {
      // Neither table: show the indices as a grey ramp of the screen's size.
      pal = std::make_unique<TPalette>();
      for (int i = 0; i < count; ++i) {
        const uint8_t g = static_cast<uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
        pal->entries.push_back(PaletteEntry{g, g, g, static_cast<uint8_t>(i)});
      }
      std::unique_ptr<TPalette> tmp = std::move(pal);
      // Route the synthetic table through the same display fitting.
      map.assign(static_cast<size_t>(count), 0);
      const TDisplayInfo& display = Display();
      if (display.bits == 8) {
        FitPalette(tmp->entries, count, map.data(), display);
      } else if (display.bits < 8) {
        MakeDitherTables(*tmp, nullptr, false, display, tables_);
        tablesBuilt_ = true;
        map.resize(tmp->entries.size());
        for (size_t i = 0; i < map.size(); ++i)
          map[i] = static_cast<uint16_t>(i);
      } else {
        for (int i = 0; i < count; ++i) {
          map[i] = static_cast<uint16_t>(i);
          tmp->entries[i].flags = 0;
        }
      }
      pal = std::move(tmp);
    }
    fresh.colours.assign(map.begin(), map.end());
    dib = std::move(fresh);
    palette = std::move(pal);
    return true;
  }
}

void TGifDecoder::ResetCodes() {
  codeSize_ = minCodeSize_ + 1;
  codeMask_ = (1 << codeSize_) - 1;
  nextThreshold_ = 2 * clearCode_;
  nextCode_ = clearCode_ + 2;
  sp_ = 0;
}

// Appends the data bytes of further sub-blocks to the code buffer. Returns
// false when nothing more can come.
bool TGifDecoder::FillCodeBuffer() {
  if (endReached_ || exhausted_)
    return false;
  // Keep the bytes of the code being assembled; drop what was consumed.
  const size_t keep = static_cast<size_t>(bitPos_ / 8);
  if (keep > 0) {
    std::memmove(codes_.data(), codes_.data() + keep, codeBytes_ - keep);
    codeBytes_ -= keep;
    bitPos_ -= keep * 8;
  }
  const size_t before = codeBytes_;
  while (codeBytes_ == before && !endReached_ && !exhausted_) {
    const int32_t got = stream_->Read(raw_.data(), kBlockBuffer, 2048, &host_, true);
    if (got <= 0) {
      exhausted_ = true;
      break;
    }
    codes_.resize(codeBytes_ + static_cast<size_t>(got) + kCodePadding);
    for (int32_t i = 0; i < got && !endReached_;) {
      if (subBlockLeft_ == 0) {
        subBlockLeft_ = raw_[i++];
        if (subBlockLeft_ == 0)
          endReached_ = true;  // the block terminator
        continue;
      }
      const int32_t n = std::min(subBlockLeft_, got - i);
      std::memcpy(codes_.data() + codeBytes_, raw_.data() + i, static_cast<size_t>(n));
      codeBytes_ += static_cast<size_t>(n);
      subBlockLeft_ -= n;
      i += n;
    }
  }
  codes_.resize(codeBytes_ + kCodePadding);
  std::fill(codes_.begin() + static_cast<long>(codeBytes_), codes_.end(), 0);
  return codeBytes_ > before;
}

int TGifDecoder::ReadCode() {
  while (bitPos_ + static_cast<uint64_t>(codeSize_) > codeBytes_ * 8) {
    if (!FillCodeBuffer())
      return endCode_;  // truncated data ends the image
  }
  const size_t byte = static_cast<size_t>(bitPos_ / 8);
  const uint32_t v = LoadLe32(codes_.data() + byte) >> (bitPos_ % 8);
  bitPos_ += static_cast<uint64_t>(codeSize_);
  return static_cast<int>(v) & codeMask_;
}

bool TGifDecoder::DecodeRow(uint8_t* row, int32_t width, int32_t gifRow, uint32_t colourCount) {
  const auto& phase = tables_[static_cast<size_t>((gifRow + 1) % 4)];
  for (int32_t x = 0; x < width; ++x) {
    int pixel;
    if (sp_ > 0) {
      pixel = stack_[--sp_];
    } else {
      int code = ReadCode();
      if (code == clearCode_) {
        ResetCodes();
        do {
          code = ReadCode();
        } while (code == clearCode_);
        if (code > clearCode_)
          code = 0;
        oldCode_ = firstChar_ = code;
        pixel = code;
      } else if (code == endCode_) {
        endReached_ = true;
        return false;
      } else {
        const int incode = code > nextCode_ ? 0 : code;
        if (code >= nextCode_) {
          stack_[sp_++] = static_cast<uint8_t>(firstChar_);
          code = oldCode_;
        }
        while (code >= clearCode_ && sp_ < kMaxCodes) {
          stack_[sp_++] = suffix_[code];
          code = prefix_[code];
        }
        firstChar_ = code & 0xFF;
        if (nextCode_ < kMaxCodes) {
          prefix_[nextCode_] = static_cast<uint16_t>(oldCode_);
          suffix_[nextCode_] = static_cast<uint8_t>(firstChar_);
          ++nextCode_;
          if (nextCode_ >= nextThreshold_ && codeSize_ < 12) {
            ++codeSize_;
            nextThreshold_ *= 2;
            codeMask_ = (1 << codeSize_) - 1;
          }
        }
        oldCode_ = incode;
        pixel = firstChar_;
      }
    }
    if (static_cast<uint32_t>(pixel) >= colourCount)
      pixel = 0;
    row[x] = tablesBuilt_ ? phase[static_cast<size_t>((width - 1 - x) % 4)][pixel]
                          : static_cast<uint8_t>(pixel);
  }
  return true;
}

bool TGifDecoder::ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  if (!stream_ || !CheckStreamOpen(*stream_, kGifCaption))
    return false;
  const int32_t width = dib.width;
  const int32_t height = dib.height;
  // The colour count the pixel values are checked against: the GIF table's
  // size, or the display's colours after dithering.
  const uint32_t colourCount =
      tablesBuilt_ ? 256 : static_cast<uint32_t>(std::min<size_t>(dib.colours.size(), 256));
  const int32_t strip = (host_.DrawsScaled() && !interlaced_) ? kScaledStrip : 1;

  bool complete = false;
  bool cancelled = false;
  uint8_t minCode;
  if (ReadExact(*stream_, &minCode, 1) && minCode >= kMinCodeSizeLow &&
      minCode <= kMinCodeSizeHigh) {
    minCodeSize_ = minCode;
    clearCode_ = 1 << minCodeSize_;
    endCode_ = clearCode_ + 1;
    ResetCodes();
    oldCode_ = firstChar_ = 0;
    endReached_ = exhausted_ = false;
    subBlockLeft_ = 0;
    codeBytes_ = 0;
    bitPos_ = 0;
    codes_.assign(kCodePadding, 0);
    raw_.resize(kBlockBuffer);

    static constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
    static constexpr int32_t kPassStep[4] = {8, 8, 4, 2};
    int pass = 0;
    int32_t gifRow = 0;
    int32_t done = 0;
    int32_t lastDrawn = 0;  // rows (in decode order) reported so far
    while (done < height) {
      uint8_t* row = dib.Row(height - 1 - gifRow);
      if (!DecodeRow(row, width, gifRow, colourCount))
        break;
      ++done;
      if (interlaced_) {
        host_.StripDecoded(dib, palette.get(), height - 1 - gifRow, 1);
      } else if (done % strip == 0 || done == height) {
        // Never reaches before the first row, however short the image.
        const int32_t first = std::max(lastDrawn, done - strip);
        host_.StripDecoded(dib, palette.get(), height - done, done - first);
        lastDrawn = done;
      }
      if (host_.PumpMessages()) {  // the program is quitting
        if (cancel_)
          *cancel_ = 1;
        cancelled = true;
        break;
      }
      if (Cancelled()) {
        cancelled = true;
        break;
      }
      if (interlaced_) {
        gifRow += kPassStep[pass];
        while (gifRow >= height && pass < 3) {
          ++pass;
          gifRow = kPassStart[pass];
        }
        if (gifRow >= height)
          break;
      } else {
        ++gifRow;
      }
    }
    complete = done == height;
  }
  stream_->Close();
  // A read cut short by a cancel is a cancel too, not an early end.
  if (!complete && !cancelled && !Cancelled())
    host_.ShowMessage(kEndOfFileText, "Error", MessageIcon::kError);
  return complete;
}

}  // namespace nivra
