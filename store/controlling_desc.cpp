// The controlling-attribute record.
//
// Fixed header (62 bytes; offsets from the start of the record):
//   0   44  TVOHeader, class 101, label "Cont Attr"
//   44  2   uint16 stored header size, 62
//   46  4   int32 controlling character id
//   50  4   int32 state count
//   54  4   int32 label length
//   58  4   int32 controlled-character count
//
// Data part, three sections back to back:
//   states       state count x int32 state ids of the controlling character, ascending
//   label        label length bytes, stored form, no terminator
//   controlled   controlled count x int32 character ids, in the order added
#include "store/controlling_desc.h"

#include <algorithm>
#include <ctime>

#include "store/section.h"
#include "util/coding.h"

namespace nivra {

void TVOControllingHeader::Init() {
  common.Init("Cont Attr");
  common.classId = kClassControlling;
  headerSize = kSize;
  controllingChar = 0;
  stateCount = 0;
  labelLength = 0;
  controlledCount = 0;
}

void TVOControllingHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + 44, headerSize);
  EncodeInt32(dst + 46, controllingChar);
  EncodeInt32(dst + 50, stateCount);
  EncodeInt32(dst + 54, labelLength);
  EncodeInt32(dst + 58, controlledCount);
}

void TVOControllingHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + 44);
  controllingChar = DecodeInt32(src + 46);
  stateCount = DecodeInt32(src + 50);
  labelLength = DecodeInt32(src + 54);
  controlledCount = DecodeInt32(src + 58);
}

// The defaults are encoded first and then overlaid by the stored header, so a header stored
// shorter than 62 bytes keeps the Init values for the fields it lacks; the tests read labelLength
// 0 from a 54-byte header. The sections' total is computed in 64 bits, so large counts cannot
// overflow before CheckFits compares them with the data part.
TVOControllingDesc::TVOControllingDesc(TSlotFile& file) : TVOAnyDesc(file) {
  hdr.Init();
  std::string raw(TVOControllingHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  LoadFixedHeader(raw, TVOControllingHeader::kSizeOffset);
  hdr.DecodeFrom(raw.data());
  if (hdr.stateCount < 0 || hdr.labelLength < 0 || hdr.controlledCount < 0)
    FailDamaged();
  CheckFits(0, int64_t{hdr.stateCount} * 4 + hdr.labelLength + int64_t{hdr.controlledCount} * 4, 1);
  Seek(0, 0);
}

TVOControllingDesc::~TVOControllingDesc() = default;

void TVOControllingDesc::GetStates(std::vector<int32_t>& ids) {
  // The kept list is read again when a write or truncate has dropped it, or when its length no
  // longer matches the header count.
  if (!statesKept_ || states_.size() != static_cast<size_t>(hdr.stateCount)) {
    states_ = ReadInt32List(*this, 0, hdr.stateCount);
    statesKept_ = true;
  }
  ids = states_;
}

// The label is read from the record on every call; only the two id lists are kept.
void TVOControllingDesc::GetLabel(std::string& out) {
  out = ReadBytes(*this, LabelOffset(), hdr.labelLength);
}

void TVOControllingDesc::GetControlledChars(std::vector<int32_t>& ids) {
  if (!controlledKept_ || controlled_.size() != static_cast<size_t>(hdr.controlledCount)) {
    controlled_ = ReadInt32List(*this, ControlledOffset(), hdr.controlledCount);
    controlledKept_ = true;
  }
  ids = controlled_;
}

int32_t TVOControllingDesc::Write(const void* buf, int32_t count) {
  // Any raw write could change either list, so both are dropped before the base class writes.
  statesKept_ = controlledKept_ = false;
  return TVOAnyDesc::Write(buf, count);
}

void TVOControllingDesc::Truncate() {
  statesKept_ = controlledKept_ = false;
  TVOAnyDesc::Truncate();
}

void TVOControllingDesc::SetStates(std::vector<int32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  // RewriteSection is given the old length, so the count may change only afterwards; LabelOffset
  // and ControlledOffset follow the new count from then on.
  if (RewriteSection(*this, 0, hdr.stateCount * 4, EncodeInt32List(ids))) {
    hdr.stateCount = static_cast<int32_t>(ids.size());
    SetChanged(true);
  }
}

void TVOControllingDesc::SetLabel(const std::string& label) {
  // A longer label moves the controlled list behind it; ControlledOffset uses the new label length
  // once the header is updated.
  if (RewriteSection(*this, LabelOffset(), hdr.labelLength, label)) {
    hdr.labelLength = static_cast<int32_t>(label.size());
    SetChanged(true);
  }
}

void TVOControllingDesc::SetControlledChars(const std::vector<int32_t>& ids) {
  // The last section: nothing lies behind it to move.
  if (RewriteSection(*this, ControlledOffset(), hdr.controlledCount * 4, EncodeInt32List(ids))) {
    hdr.controlledCount = static_cast<int32_t>(ids.size());
    SetChanged(true);
  }
}

bool TVOControllingDesc::AddControlledChar(int32_t charId) {
  std::vector<int32_t> ids;
  GetControlledChars(ids);
  // The search is linear, so a duplicate id leaves the list and the record unchanged.
  if (std::find(ids.begin(), ids.end(), charId) != ids.end())
    return false;
  ids.push_back(charId);
  SetControlledChars(ids);
  return true;
}

bool TVOControllingDesc::RemoveControlledChar(int32_t charId) {
  std::vector<int32_t> ids;
  GetControlledChars(ids);
  auto it = std::find(ids.begin(), ids.end(), charId);
  if (it == ids.end())
    return false;
  ids.erase(it);
  SetControlledChars(ids);
  return true;
}

void TVOControllingDesc::Set(int32_t charId, std::vector<int32_t>& states,
                             const std::string& label) {
  hdr.controllingChar = charId;
  // States go first because the label's offset depends on the state count; the record is marked
  // changed even if neither section changed.
  SetStates(states);
  SetLabel(label);
  SetChanged(true);
}

void TVOControllingDesc::StoreHeader() {
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOControllingHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  StoreFixedHeader(raw, TVOControllingHeader::kSizeOffset);
  // After the header is stored, headerSize follows the size now on the slot.
  hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
}

void TVOControllingDesc::Touch() {
  // Seconds from std::time, narrowed to int32.
  hdr.common.modified = static_cast<int32_t>(std::time(nullptr));
}

}  // namespace nivra
