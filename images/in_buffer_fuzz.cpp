// Fuzz target: reads, peeks and a temporary copy over the data stream, with
// chunk sizes and read sizes taken from the input; whatever the pattern, the
// consumed bytes must equal the input.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "images/fuzz_support.h"
#include "images/image_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nivra;
  const uint8_t* body = data;
  size_t bodySize = size;
  fuzz::ServeInput(body, bodySize);
  TRecordingHost host;
  TInBuffer stream;
  if (!stream.Open(fuzz::kUrl, nullptr, &host, false, true, true))
    return 0;
  std::vector<uint8_t> out;
  std::vector<uint8_t> buf(70000);
  size_t k = 0;
  for (;;) {
    const uint8_t c = k < size ? data[k] : 0x55;
    const uint8_t d = k + 1 < size ? data[k + 1] : 0x77;
    k += 2;
    const int32_t count = 1 + (c * 257 + d) % 65536;
    const bool peek = (c & 7) == 0;
    const int32_t n = stream.Read(buf.data(), count, d * 64, &host, !peek);
    if (n <= 0)
      break;
    if (n > count)
      std::abort();
    if (peek) {
      if (out.size() + static_cast<size_t>(n) > bodySize ||
          std::memcmp(buf.data(), body + out.size(), static_cast<size_t>(n)) != 0)
        std::abort();
    } else {
      out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
  }
  if (out.size() != bodySize || (bodySize && std::memcmp(out.data(), body, bodySize) != 0))
    std::abort();
  return 0;
}
