/*
 * Decodes a video through the media player and forwards its frames to the window. Open saves the
 * stream to a local file, prerolls it while pumping the window's input, checks that it has a
 * picture and allocates a 24-bit picture of the frame size. ExecDecode then starts the play. The
 * frozen flag, set by Freeze and cleared by Open, Play and CloseVideo, decides in the frame
 * callback whether new frames reach the window. GrabFrame turns the last frame into the picture.
 */
#include "images/video_decoder.h"

#include <cstdio>
#include <cstring>

#include "images/mime_table.h"

namespace nivra {

// Frame sizes are checked with CheckImageSize, the picture's check, so the two sets of caps must
// stay equal.
static_assert(kMaxFrameSide == kMaxImageSide && kMaxFrameBytes == kMaxImageBytes,
              "a video frame has the caps of a picture");

namespace {

constexpr TMimeName kVideoDevices[] = {
    {"video/x-msvideo", kAviVideoDevice}, {"video/msvideo", kAviVideoDevice},
    {"video/avi", kAviVideoDevice},       {"video/quicktime", kQuickTimeDevice},
    {"video/mpeg", kMpegVideoDevice},
};

}  // namespace

std::string VideoDeviceForMime(std::string_view mimeType) {
  return NameForMime(kVideoDevices, mimeType);
}

TVidDecoder::TVidDecoder(TImageHost& host, int32_t* cancel, std::string_view mimeType)
    : TImageDecoder(host, cancel), deviceType_(VideoDeviceForMime(mimeType)) {
  // Runs for each new frame; while frozen, frames are dropped and the window keeps the last one it
  // drew.
  player_.SetFrameTarget([this] {
    if (!frozen_)
      SendFrame();
  });
}

TVidDecoder::~TVidDecoder() {
  CloseVideo();
}

// Shared cleanup for failures after the stream was saved; the state check keeps an already closed
// stream from being closed twice.
void TVidDecoder::Fail() {
  player_.Close();
  if (stream_ && stream_->State() != TInBuffer::kClosed)
    stream_->Close();
}

bool TVidDecoder::Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) {
  stream_ = &stream;
  if (!CheckStreamOpen(stream, kVideoDecodingErrorCaption))
    return false;
  const char* file = stream.SaveToTempFile(&host_);
  if (!file)
    return false;  // the stream has closed itself
  const std::string path = file;
  frozen_ = false;
  // The lambda lets the window's input through during the preroll, and a raised cancel counter
  // ends the wait, which makes Open fail.
  if (!player_.Open(path, TMediaKind::kVideo, cancel_, [this] { return host_.PumpMessages(); })) {
    Fail();
    return false;
  }
  const int32_t w = player_.FrameWidth();
  const int32_t h = player_.FrameHeight();
  if (player_.VideoStreams() <= 0 || w <= 0 || h <= 0) {
    std::fprintf(stderr, "media: %s: no picture in the video\n", path.c_str());
    Fail();
    return false;
  }
  dib.Clear();
  // The size is checked before anything is allocated, so an oversized frame is refused without
  // allocating its pixels and is reported as a lack of memory.
  if (!CheckImageSize(w, h, 24) || !dib.AllocatePixels(w, h, 24)) {
    ReportNoMemory();
    Fail();
    return false;
  }
  dib.colourUse = ColourUse::kRgbColours;
  dib.compression = kBiRgb;
  dib.clrImportant = 0;
  palette.reset();
  return true;
}

bool TVidDecoder::ExecDecode(std::unique_ptr<TPalette>&, ImageDib&) {
  if (Play(true))
    return true;
  Fail();
  host_.VideoFrame(nullptr, 0, 0);
  return false;
}

bool TVidDecoder::Play(bool notify) {
  if (!IsOpen())
    return false;
  frozen_ = false;
  Realize();
  const bool started = player_.Play(notify ? notify_ : nullptr);
  PlaceVideo(false);
  return started;
}

bool TVidDecoder::Freeze() {
  if (!IsOpen())
    return true;
  frozen_ = true;
  return player_.Pause();
}

bool TVidDecoder::Realize() {
  return IsOpen();
}

bool TVidDecoder::PlaceVideo(bool) {
  if (!IsOpen())
    return false;
  SendFrame();
  return true;
}

bool TVidDecoder::IsStopped() const {
  if (!IsOpen())
    return true;
  const TMediaState s = player_.State();
  return s != TMediaState::kPlaying && s != TMediaState::kPaused;
}

void TVidDecoder::SendFrame() {
  if (const TMediaFrame* f = player_.Frame())
    host_.VideoFrame(f->rgb.data(), f->width, f->height);
}

bool TVidDecoder::GrabFrame(ImageDib& dib, std::unique_ptr<TPalette>& palette, int32_t position) {
  if (!IsOpen() || position != kEndPosition)
    return false;
  const TMediaFrame* f = player_.Frame();
  if (!f)
    return false;
  // A picture whose size, depth or pixel buffer does not match the frame is replaced; a 64x48
  // frame, for instance, needs bits of 48 rows of Stride() bytes.
  if (dib.width != f->width || dib.height != f->height || dib.bitCount != 24 ||
      dib.bits.size() != dib.Stride() * static_cast<uint64_t>(dib.height)) {
    ImageDib fresh;
    fresh.Clear();
    if (!fresh.AllocatePixels(f->width, f->height, 24))
      return false;
    dib = std::move(fresh);
  }
  dib.colours.clear();
  dib.colourUse = ColourUse::kRgbColours;
  dib.compression = kBiRgb;
  const size_t row = static_cast<size_t>(f->width) * 3;
  for (int32_t y = 0; y < f->height; ++y) {
    const uint8_t* src = f->rgb.data() + static_cast<size_t>(y) * row;
    // Frame rows run top-down and picture rows bottom-up, so frame row y lands in picture row
    // height-1-y, with red and blue swapped to give blue-green-red.
    uint8_t* dst = dib.Row(f->height - 1 - y);
    for (int32_t x = 0; x < f->width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  palette.reset();
  return true;
}

bool TVidDecoder::CloseVideo() {
  // Without a video the stream is no longer this decoder's business (the
  // window may have opened another one in it).
  if (!IsOpen())
    return false;
  player_.Close();
  frozen_ = false;
  if (stream_ && stream_->State() != TInBuffer::kClosed)
    stream_->Close();
  return true;
}

}  // namespace nivra
