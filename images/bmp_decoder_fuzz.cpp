// Fuzz target: the BMP decoder from Open through ExecDecode to the RGB
// conversion, on any display depth.
#include "images/bmp_decoder.h"
#include "images/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nivra::fuzz::RunDecoder<nivra::TBMPDecoder>(data, size);
  return 0;
}
