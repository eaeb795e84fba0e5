// Fuzz target: the JPEG decoder from Open through ExecDecode to the RGB
// conversion, on any display depth.
#include "images/fuzz_support.h"
#include "images/jpeg_decoder.h"

namespace {

// libjpeg's start of decompression already costs time in proportion to the
// image's size for some inputs; skip frames claiming more than 4 million
// pixels before they reach it, as the other targets skip their decode.
bool ClaimsHugeFrame(const uint8_t* data, size_t size) {
  for (size_t i = 3; i + 9 < size; ++i) {
    if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xCF && data[i + 1] != 0xC4 &&
        data[i + 1] != 0xC8 && data[i + 1] != 0xCC) {
      const uint32_t h = uint32_t{data[i + 5]} << 8 | data[i + 6];
      const uint32_t w = uint32_t{data[i + 7]} << 8 | data[i + 8];
      if (uint64_t{w} * h > (uint64_t{1} << 22))
        return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ClaimsHugeFrame(data, size))
    return 0;
  nivra::fuzz::RunDecoder<nivra::TJpegDecoder>(data, size);
  return 0;
}
