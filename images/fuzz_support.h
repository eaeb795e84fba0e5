// Shared set-up of the image fuzz targets: the input is served as a URL by
// the in-memory transport, split into chunks whose sizes the input's first
// bytes choose, so the decoders see every way data can arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "images/image_decoder.h"
#include "images/in_buffer.h"
#include "images/rgb_convert.h"
#include "platform/url_transport_memory.h"

namespace nivra::fuzz {

inline constexpr const char* kUrl = "http://fuzz.invalid/input";

// Installs the input as kUrl. Consumes the first 3 bytes (display depth,
// chunk sizes); returns the display depth to use.
inline int ServeInput(const uint8_t*& data, size_t& size) {
  static auto transport = std::make_shared<TMemoryUrlTransport>();
  static bool installed = false;
  if (!installed) {
    SetUrlTransport(transport);
    installed = true;
  }
  int bits = 24;
  TMemoryUrlTransport::Resource r;
  if (size >= 3) {
    static const int kDepths[4] = {24, 8, 4, 1};
    bits = kDepths[data[0] & 3];
    r.chunks = {1 + data[1] * 17, 1 + data[2]};
    data += 3;
    size -= 3;
  }
  r.body.assign(reinterpret_cast<const char*>(data), size);
  transport->Add(kUrl, std::move(r));
  return bits;
}

template <typename Decoder>
void RunDecoder(const uint8_t* data, size_t size) {
  const int bits = ServeInput(data, size);
  TRecordingHost host(bits);
  host.answerYes = size > 0 && (data[size - 1] & 1);
  int32_t cancel = 0;
  TInBuffer stream;
  if (!stream.Open(kUrl, &cancel, &host, false, true, true))
    return;
  Decoder decoder(host, &cancel);
  std::unique_ptr<TPalette> palette;
  ImageDib dib;
  if (!decoder.Open(stream, palette, dib))
    return;
  decoder.ExecDecode(palette, dib);
  // Converting the largest images allowed takes seconds under the
  // sanitizers without finding more: convert up to 4 million pixels.
  if (static_cast<int64_t>(dib.width) * dib.height <= (int64_t{1} << 22)) {
    const auto rgb = DibToRgbRows(dib, palette.get());
    (void)rgb;
  }
}

}  // namespace nivra::fuzz
