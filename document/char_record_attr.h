// A character record seen as the attribute language sees a character.
#pragma once

#include "document/attr_character.h"
#include "store/char_base_desc.h"

namespace nivra {

class TAttrCharRecord : public TAttrCharacter {
 public:
  // `record` must outlive this object.
  explicit TAttrCharRecord(const TVOCharBaseDesc& record) : rec_(record) {}

  int32_t CharId() const override { return rec_.UniqueId(); }
  int CharType() const override { return rec_.hdr.type; }
  bool IsExclusive() const override { return (rec_.hdr.flags & kCharExclusive) != 0; }
  int32_t ImplicitState() const override { return rec_.hdr.implicitState; }
  uint32_t StateNumber(int32_t stateId) const override { return rec_.StateNumber(stateId); }
  int32_t StateId(uint32_t number) const override { return rec_.StateId(number); }

 private:
  const TVOCharBaseDesc& rec_;
};

}  // namespace nivra
