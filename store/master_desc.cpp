// Master record, fixed header of 326 bytes (record offsets):
//   0    300  TVONoteHeader, class id 100, label "NIVRA MASTER"
//   300  2    uint16 stored header size, 326
//   302  2    int16 version, 0
//   304  2    int16 revision, 1
//   306  4    int32 count of list 1 (characters)
//   310  4    int32 count of list 2 (items)
//   314  4    int32 count of list 3 (not used; kept as read)
//   318  4    int32 count of list 4 (controlling attributes)
//   322  4    int32 count of list 5 (directives files)
// Data part (from the stored header size): the five lists back to back, each
// its count of int32 record ids, list 1 first.
#include "store/master_desc.h"

#include <cstring>
#include <ctime>

#include "util/coding.h"

namespace nivra {

namespace {
constexpr int32_t kVersionOffset = 302;
constexpr int32_t kRevisionOffset = 304;
constexpr int32_t kCountsOffset = 306;
}  // namespace

void TVONivraMasterHeader::Init() {
  note.Init("NIVRA MASTER");
  note.common.classId = kClassNivraMaster;
  headerSize = kSize;
  version = kVersion;
  revision = kRevision;
  for (int32_t& c : counts)
    c = 0;
}

void TVONivraMasterHeader::EncodeTo(char* dst) const {
  note.EncodeTo(dst);
  EncodeFixed16(dst + kSizeOffset, headerSize);
  EncodeInt16(dst + kVersionOffset, version);
  EncodeInt16(dst + kRevisionOffset, revision);
  for (int i = 0; i < kLists; ++i)
    EncodeInt32(dst + kCountsOffset + 4 * i, counts[i]);
}

void TVONivraMasterHeader::DecodeFrom(const char* src) {
  note.DecodeFrom(src);
  headerSize = DecodeFixed16(src + kSizeOffset);
  version = DecodeInt16(src + kVersionOffset);
  revision = DecodeInt16(src + kRevisionOffset);
  for (int i = 0; i < kLists; ++i)
    counts[i] = DecodeInt32(src + kCountsOffset + 4 * i);
}

TVONivraMasterDesc::TVONivraMasterDesc(TSlotFile& file) : TVONoteDesc(file) {
  hdr.Init();
  std::string bytes(TVONivraMasterHeader::kSize, '\0');
  hdr.EncodeTo(bytes.data());
  LoadFixedHeader(bytes, TVONivraMasterHeader::kSizeOffset);
  hdr.DecodeFrom(bytes.data());
  if (hdr.version > TVONivraMasterHeader::kVersion ||
      hdr.revision > TVONivraMasterHeader::kRevision) {
    throw TSlotFileEx(TSlotFileEx::kInvalidVersion, file.path());
  }
  int64_t total = 0;
  for (int32_t c : hdr.counts) {
    if (c < 0)
      FailDamaged();
    total += c;
  }
  CheckFits(0, total, 4);
  std::string data(static_cast<size_t>(total * 4), '\0');
  Seek(0, 0);
  if (Read(data.data(), static_cast<int32_t>(data.size())) != static_cast<int32_t>(data.size())) {
    FailDamaged();
  }
  const char* p = data.data();
  for (int i = 0; i < TVONivraMasterHeader::kLists; ++i) {
    lists[i].resize(static_cast<size_t>(hdr.counts[i]));
    for (int32_t& id : lists[i]) {
      id = DecodeInt32(p);
      p += 4;
    }
  }
  Seek(0, 0);
}

TVONivraMasterDesc::~TVONivraMasterDesc() = default;

void TVONivraMasterDesc::StoreHeader() {
  PrepareWrite();
  std::string data;
  for (int i = 0; i < TVONivraMasterHeader::kLists; ++i) {
    hdr.counts[i] = static_cast<int32_t>(lists[i].size());
    for (int32_t id : lists[i])
      PutInt32(&data, id);
  }
  hdr.version = TVONivraMasterHeader::kVersion;
  hdr.revision = TVONivraMasterHeader::kRevision;
  if (StoredHeaderSize() < TVONivraMasterHeader::kSize) {
    // The old data part is rewritten whole below, so it need not be moved.
    hdr.headerSize = TVONivraMasterHeader::kSize;
    dataOffset = kSlotHeaderSize + TVONivraMasterHeader::kSize;
  } else {
    hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
  }
  hdr.note.common.uniqueId = uniqueId;
  hdr.note.common.refCount = refCount;
  std::memcpy(hdr.note.common.name, name, kNameSize);
  // Grow the slot to its final size first, so that the longer header never
  // lands beyond the slot's capacity.
  Seek(static_cast<int32_t>(data.size()), 0);
  std::string bytes(TVONivraMasterHeader::kSize, '\0');
  hdr.EncodeTo(bytes.data());
  WriteHeaderBytes(bytes.data(), TVONivraMasterHeader::kSize);
  Seek(0, 0);
  if (!data.empty())
    Write(data.data(), static_cast<int32_t>(data.size()));
  Truncate();
}

void TVONivraMasterDesc::Touch() {
  hdr.note.common.modified = static_cast<int32_t>(std::time(nullptr));
}

}  // namespace nivra
