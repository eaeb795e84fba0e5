#include "images/jpeg_decoder.h"

#include <vector>

namespace nivra {

namespace {

constexpr const char* kJpegCaption = "JPEG decoding error";
constexpr const char* kLibraryCaption = "KELVARON";
constexpr int32_t kSourceRead = 4096;

uint8_t kFixedMap[16][3];

const uint8_t (*FixedMap())[3] {
  for (int i = 0; i < 16; ++i) {
    kFixedMap[i][0] = kSixteenColours[i].red;
    kFixedMap[i][1] = kSixteenColours[i].green;
    kFixedMap[i][2] = kSixteenColours[i].blue;
  }
  return kFixedMap;
}

}  // namespace

TJpegDecoder::~TJpegDecoder() {
  Destroy();
}

void TJpegDecoder::Destroy() {
  JpegGlueDestroy(glue_);
  glue_ = nullptr;
}

int TJpegDecoder::ReadHook(void* context, uint8_t* buffer, int size) {
  auto* self = static_cast<TJpegDecoder*>(context);
  try {
    if (self->stream_->State() == TInBuffer::kClosed)
      return -1;
    const int32_t n = self->stream_->Read(buffer, size, kSourceRead, nullptr, true);
    if (self->stream_->State() == TInBuffer::kClosed)
      return -1;
    // The end of the data (-1) and an empty read both supply no bytes.
    return n > 0 ? n : 0;
  } catch (...) {
    return -1;
  }
}

void TJpegDecoder::MessageHook(void* context, const char* text) {
  auto* self = static_cast<TJpegDecoder*>(context);
  try {
    self->host_.ShowMessage(text, kLibraryCaption, MessageIcon::kWarning);
  } catch (...) {
  }
}

bool TJpegDecoder::Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  stream_ = &stream;
  if (!CheckStreamOpen(stream, kJpegCaption))
    return false;
  if (cancel_ && *cancel_ != 0)
    return false;

  if (!glue_)
    glue_ = JpegGlueCreate(&TJpegDecoder::ReadHook, &TJpegDecoder::MessageHook, this);
  if (!glue_) {
    ReportNoMemory();
    return false;
  }
  int width = 0, height = 0, grey = 0;
  if (!JpegGlueReadHeader(glue_, &width, &height, &grey)) {
    JpegGlueAbort(glue_);
    return false;
  }
  plan_ = ChooseJpegOutput(Display().bits, grey != 0);
  if (!CheckImageSize(width, height, plan_.bitsPerPixel)) {
    JpegGlueAbort(glue_);
    ReportNoMemory();
    return false;
  }
  int outW = 0, outH = 0, colours = 0;
  if (!JpegGlueStart(glue_, &plan_, FixedMap(), &outW, &outH, &colours, &rowsPerCall_)) {
    JpegGlueAbort(glue_);
    return false;
  }
  ImageDib fresh;
  if (!fresh.AllocatePixels(outW, outH, static_cast<uint16_t>(plan_.bitsPerPixel))) {
    JpegGlueAbort(glue_);
    ReportNoMemory();
    return false;
  }
  if (plan_.quantize) {
    auto pal = std::make_unique<TPalette>();
    pal->entries.reserve(256);
    for (int i = 0; i < colours; ++i) {
      const uint8_t r = JpegGlueMapValue(glue_, 0, i);
      const uint8_t g = plan_.greyOutput ? r : JpegGlueMapValue(glue_, 1, i);
      const uint8_t b = plan_.greyOutput ? r : JpegGlueMapValue(glue_, 2, i);
      pal->entries.push_back(PaletteEntry{r, g, b, static_cast<uint8_t>(i)});
    }
    fresh.colourUse = ColourUse::kPalColours;
    std::vector<uint16_t> map(256, 0);
    if (Display().bits == 8) {
      FitPalette(pal->entries, colours, map.data(), Display());
    } else {
      for (int i = 0; i < colours; ++i) {
        map[i] = static_cast<uint16_t>(i);
        pal->entries[i].flags = 0;
      }
    }
    fresh.colours.assign(map.begin(), map.begin() + colours);
    palette = std::move(pal);
  } else {
    fresh.colourUse = ColourUse::kRgbColours;
  }
  dib = std::move(fresh);
  return true;
}

bool TJpegDecoder::ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  if (!stream_ || !glue_ || !CheckStreamOpen(*stream_, kJpegCaption))
    return false;
  host_.SetBusy(true);
  busy_ = true;
  const int32_t height = dib.height;
  std::vector<uint8_t*> rows(static_cast<size_t>(rowsPerCall_));
  bool complete = false;
  bool failed = false;
  while (!failed) {
    const int done = JpegGlueOutputScanline(glue_);
    if (done >= height)
      break;
    const int want = std::min(rowsPerCall_, height - done);
    for (int k = 0; k < want; ++k)
      rows[k] = dib.Row(height - 1 - (done + k));
    int got = 0;
    if (!JpegGlueReadRows(glue_, rows.data(), want, &got) || got <= 0) {
      failed = true;
      break;
    }
    if (got > 0)
      host_.StripDecoded(dib, palette.get(), height - done - got, got);
    if (host_.PumpMessages()) {
      if (cancel_)
        *cancel_ = 1;
      JpegGlueAbort(glue_);
      failed = true;
      break;
    }
    if (Cancelled()) {
      JpegGlueAbort(glue_);
      failed = true;
    }
  }
  if (!failed)
    complete = JpegGlueFinish(glue_) != 0;
  Destroy();
  stream_->Close();
  host_.SetBusy(false);
  busy_ = false;
  return complete;
}

}  // namespace nivra
