// The controlling-attribute record (class 101): when an item is coded with
// one of a set of states of the controlling character, the controlled
// characters are inapplicable to it. The record stores its own side only;
// the characters' lists are kept consistent by the data-set document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/any_desc.h"

namespace nivra {

// Fixed header, 62 bytes:
//   0   44  TVOHeader, class 101, label "Cont Attr"
//   44  2   uint16 stored header size, 62
//   46  4   int32 controlling character id
//   50  4   int32 state count
//   54  4   int32 label length
//   58  4   int32 controlled-character count
struct TVOControllingHeader {
  static constexpr int32_t kSize = 62;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  int32_t controllingChar = 0;
  int32_t stateCount = 0;
  int32_t labelLength = 0;
  int32_t controlledCount = 0;

  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVOControllingDesc : public TVOAnyDesc {
 public:
  // Throws TSlotFileEx 8 when a count is negative or the sections need more
  // bytes than the record holds.
  explicit TVOControllingDesc(TSlotFile& file);
  ~TVOControllingDesc() override;

  int32_t HeaderSize() const override { return TVOControllingHeader::kSize; }
  int32_t ClassId() const override { return kClassControlling; }
  bool IsA(int32_t id) const override { return id == kClassControlling || id == kClassAny; }
  const char* TypeName() const override { return "Controlling attributes"; }
  void StoreHeader() override;
  void Touch() override;
  // Writes to the data part drop the lists kept from it.
  int32_t Write(const void* buf, int32_t count) override;
  void Truncate() override;

  // The states and the controlled characters are read once and kept: the
  // applicability of every description asks for them.
  void GetStates(std::vector<int32_t>& ids);
  // "" when the label is empty.
  void GetLabel(std::string& out);
  void GetControlledChars(std::vector<int32_t>& ids);

  // Sorts ids ascending (in place) and writes them.
  void SetStates(std::vector<int32_t>& ids);
  void SetLabel(const std::string& label);
  void SetControlledChars(const std::vector<int32_t>& ids);
  // Appends charId unless listed; true when added.
  bool AddControlledChar(int32_t charId);
  // Removes charId (later entries move up); true when removed.
  bool RemoveControlledChar(int32_t charId);
  // Controlling character, states and label at once; marks the record changed.
  void Set(int32_t charId, std::vector<int32_t>& states, const std::string& label);

  TVOControllingHeader hdr;

 private:
  int32_t LabelOffset() const { return hdr.stateCount * 4; }
  int32_t ControlledOffset() const { return LabelOffset() + hdr.labelLength; }

  // The lists as last read, while kept.
  std::vector<int32_t> states_;
  std::vector<int32_t> controlled_;
  bool statesKept_ = false;
  bool controlledKept_ = false;
};

}  // namespace nivra
