// Fuzz target: the JPEG decoder from Open through ExecDecode to the RGB
// conversion, on any display depth.
#include "images/fuzz_support.h"
#include "images/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nivra::fuzz::RunDecoder<nivra::TJpegDecoder>(data, size);
  return 0;
}
