// Test driver of the data stream and the image decoders (not installed):
//
//   imgtool sniff NAME          prints the MIME type the stream finds
//   imgtool decode NAME OUT.ppm decodes a file or URL into a binary PPM
//                               (a video: its last frame, after playing it)
//
// Exits 0 on success; otherwise 1 with the messages the stream and the
// decoder showed (or a short reason) on standard error, 2 on bad usage.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "images/image_decoder.h"
#include "images/image_host.h"
#include "images/in_buffer.h"
#include "images/rgb_convert.h"
#include "images/video_decoder.h"
#include "platform/media_gst.h"

namespace {

using namespace nivra;

int Fail(const TRecordingHost& host, const char* reason) {
  if (!host.messages.empty())
    std::fputs(host.messages.c_str(), stderr);
  std::fprintf(stderr, "imgtool: %s\n", reason);
  return 1;
}

int Sniff(const char* name) {
  TRecordingHost host;
  TInBuffer stream;
  if (!stream.Open(name, nullptr, &host, false, true, false))
    return Fail(host, ("cannot open " + MaskUrlPassword(name)).c_str());
  std::printf("%s\n", stream.MimeType().c_str());
  return 0;
}

int Decode(const char* name, const char* out, int displayBits) {
  TRecordingHost host(displayBits);
  int32_t cancel = 0;
  TInBuffer stream;
  if (!stream.Open(name, &cancel, &host, false, false, false))
    return Fail(host, ("cannot open " + MaskUrlPassword(name)).c_str());
  auto decoder = MakeDecoder(stream.MimeType(), host, &cancel);
  std::unique_ptr<TPalette> palette;
  ImageDib dib;
  if (!decoder->Open(stream, palette, dib))
    return Fail(host, "cannot read the image header");
  if (!decoder->ExecDecode(palette, dib))
    return Fail(host, "cannot decode the image");
  if (auto* video = dynamic_cast<TVidDecoder*>(decoder.get())) {
    // A video plays to its end; its last frame is the picture.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!video->IsStopped() && std::chrono::steady_clock::now() < deadline)
      RunMediaEvents(20);
    if (!video->GrabFrame(dib, palette, TVidDecoder::kEndPosition))
      return Fail(host, "the video has no frame");
  }
  // A band of rows at a time into the file: the frame is not held a second time.
  if (dib.width <= 0 || dib.height <= 0)
    return Fail(host, "cannot convert the image");
  const size_t rowBytes = static_cast<size_t>(dib.width) * 3;
  const int32_t bandRows = 32;
  std::vector<uint8_t> band(rowBytes * bandRows);
  FILE* f = std::fopen(out, "wb");
  if (!f)
    return Fail(host, "cannot create the output file");
  std::fprintf(f, "P6\n%d %d\n255\n", dib.width, dib.height);
  bool converted = true, ok = true;
  for (int32_t top = 0; ok && converted && top < dib.height; top += bandRows) {
    const int32_t n = std::min(bandRows, dib.height - top);
    converted = DibRowsToRgb(dib, palette.get(), dib.height - top - n, n, band.data(), rowBytes);
    const size_t bytes = rowBytes * static_cast<size_t>(n);
    ok = converted && std::fwrite(band.data(), 1, bytes, f) == bytes;
  }
  if (!converted) {
    std::fclose(f);
    std::remove(out);
    return Fail(host, "cannot convert the image");
  }
  if (std::fclose(f) != 0 || !ok)
    return Fail(host, "cannot write the output file");
  // Warnings (a file cut short) are reported but do not fail the decode.
  if (!host.messages.empty())
    std::fputs(host.messages.c_str(), stderr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --depth N decodes for a display of N bits (palette paths).
  int depth = 24;
  int a = 1;
  if (argc > 2 && std::strcmp(argv[1], "--depth") == 0) {
    depth = std::atoi(argv[2]);
    a = 3;
  }
  if (argc - a == 2 && std::strcmp(argv[a], "sniff") == 0)
    return Sniff(argv[a + 1]);
  if (argc - a == 3 && std::strcmp(argv[a], "decode") == 0)
    return Decode(argv[a + 1], argv[a + 2], depth);
  std::fprintf(stderr, "usage: imgtool [--depth N] sniff NAME | decode NAME OUT.ppm\n");
  return 2;
}
