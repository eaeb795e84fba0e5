// The note record (class 2): a record whose fixed header carries a 256-byte
// text. The editor never creates one but loads and keeps any it finds; it is
// also the base of the master record.
#pragma once

#include <cstdint>

#include "store/any_desc.h"

namespace nivra {

// Fixed header of a note record, 300 bytes:
//   0   44   TVOHeader, class id 2
//   44  256  char text[256], NUL-terminated
// A note has no stored header size field and no data part of its own.
struct TVONoteHeader {
  static constexpr int32_t kSize = 300;
  static constexpr int32_t kTextSize = 256;

  TVOHeader common;
  char text[kTextSize] = {};

  // TVOHeader::Init(label), class id 2, empty text.
  void Init(const char* label);
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVONoteDesc : public TVOAnyDesc {
 public:
  explicit TVONoteDesc(TSlotFile& file) : TVOAnyDesc(file) {}

  int32_t HeaderSize() const override { return TVONoteHeader::kSize; }
  int32_t ClassId() const override { return kClassNote; }
  bool IsA(int32_t id) const override { return id == kClassNote || id == kClassAny; }
  const char* TypeName() const override { return "Note"; }
};

}  // namespace nivra
