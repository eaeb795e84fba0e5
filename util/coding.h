// Little-endian coding of the integers of the stored formats.
//
// Every integer that goes into or comes out of a data-set file passes through
// these helpers, assembled byte by byte, so that the layout never depends on
// the compiler's struct packing or the machine's byte order.
//
//   EncodeFixedNN(dst, v)   writes NN/8 bytes at dst
//   DecodeFixedNN(src)      reads NN/8 bytes at src
//   PutFixedNN(&str, v)     appends NN/8 bytes to a string
//   GetFixedNN(&in, &v)     reads from the front of a span and advances it;
//                           false (and nothing consumed) on short input
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace nivra {

inline void EncodeFixed8(char* dst, uint8_t v) {
  dst[0] = static_cast<char>(v);
}

inline void EncodeFixed16(char* dst, uint16_t v) {
  dst[0] = static_cast<char>(v & 0xff);
  dst[1] = static_cast<char>((v >> 8) & 0xff);
}

inline void EncodeFixed32(char* dst, uint32_t v) {
  dst[0] = static_cast<char>(v & 0xff);
  dst[1] = static_cast<char>((v >> 8) & 0xff);
  dst[2] = static_cast<char>((v >> 16) & 0xff);
  dst[3] = static_cast<char>((v >> 24) & 0xff);
}

inline uint8_t DecodeFixed8(const char* src) {
  return static_cast<uint8_t>(src[0]);
}

inline uint16_t DecodeFixed16(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t DecodeFixed32(const char* src) {
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Signed views of the same bytes (two's complement).
inline int16_t DecodeInt16(const char* src) {
  return static_cast<int16_t>(DecodeFixed16(src));
}
inline int32_t DecodeInt32(const char* src) {
  return static_cast<int32_t>(DecodeFixed32(src));
}
inline void EncodeInt16(char* dst, int16_t v) {
  EncodeFixed16(dst, static_cast<uint16_t>(v));
}
inline void EncodeInt32(char* dst, int32_t v) {
  EncodeFixed32(dst, static_cast<uint32_t>(v));
}

inline void PutFixed8(std::string* dst, uint8_t v) {
  dst->push_back(static_cast<char>(v));
}

inline void PutFixed16(std::string* dst, uint16_t v) {
  char buf[2];
  EncodeFixed16(buf, v);
  dst->append(buf, 2);
}

inline void PutFixed32(std::string* dst, uint32_t v) {
  char buf[4];
  EncodeFixed32(buf, v);
  dst->append(buf, 4);
}

inline void PutInt16(std::string* dst, int16_t v) {
  PutFixed16(dst, static_cast<uint16_t>(v));
}
inline void PutInt32(std::string* dst, int32_t v) {
  PutFixed32(dst, static_cast<uint32_t>(v));
}

inline bool GetFixed8(std::span<const char>* in, uint8_t* v) {
  if (in->size() < 1)
    return false;
  *v = DecodeFixed8(in->data());
  *in = in->subspan(1);
  return true;
}

inline bool GetFixed16(std::span<const char>* in, uint16_t* v) {
  if (in->size() < 2)
    return false;
  *v = DecodeFixed16(in->data());
  *in = in->subspan(2);
  return true;
}

inline bool GetFixed32(std::span<const char>* in, uint32_t* v) {
  if (in->size() < 4)
    return false;
  *v = DecodeFixed32(in->data());
  *in = in->subspan(4);
  return true;
}

inline bool GetInt16(std::span<const char>* in, int16_t* v) {
  uint16_t u;
  if (!GetFixed16(in, &u))
    return false;
  *v = static_cast<int16_t>(u);
  return true;
}

inline bool GetInt32(std::span<const char>* in, int32_t* v) {
  uint32_t u;
  if (!GetFixed32(in, &u))
    return false;
  *v = static_cast<int32_t>(u);
  return true;
}

}  // namespace nivra
