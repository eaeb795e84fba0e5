// The shared little-endian decoding of util/coding.h over the byte buffers
// of the image decoders. REQUIRES: the caller has checked that the bytes are
// there.
#pragma once

#include <cstdint>

#include "util/coding.h"

namespace nivra {

inline uint16_t LoadLe16(const uint8_t* p) {
  return DecodeFixed16(reinterpret_cast<const char*>(p));
}
inline uint32_t LoadLe32(const uint8_t* p) {
  return DecodeFixed32(reinterpret_cast<const char*>(p));
}
inline int32_t LoadLe32Signed(const uint8_t* p) {
  return DecodeInt32(reinterpret_cast<const char*>(p));
}

}  // namespace nivra
