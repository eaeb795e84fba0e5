// Fuzz target: the GIF decoder from Open through ExecDecode to the RGB
// conversion, on any display depth.
#include "images/fuzz_support.h"
#include "images/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nivra::fuzz::RunDecoder<nivra::TGifDecoder>(data, size);
  return 0;
}
