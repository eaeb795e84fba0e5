// The record layout inside a slot (record offsets from the start of the
// slot's data area, that is slot position + 16):
//
//   offset           size   content
//   0                44     TVOHeader (see any_desc.h)
//   44               ...    rest of the class's fixed header; most classes
//                           begin it with a uint16 stored header size
//   stored size      rest   the record's data part, up to the slot's used size
#include "store/any_desc.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "store/master_desc.h"
#include "store/vop.h"
#include "util/coding.h"

namespace nivra {

namespace {

// Current time in seconds, truncated to int32 for the header's timestamp fields.
int32_t Now() {
  return static_cast<int32_t>(std::time(nullptr));
}

// Zero-fills the name and copies at most kNameSize - 1 bytes, so the last byte stays NUL. A null
// label leaves the name all zeros.
void CopyLabel(char* dst, const char* label) {
  std::memset(dst, 0, kNameSize);
  if (label != nullptr)
    std::memcpy(dst, label, strnlen(label, kNameSize - 1));
}

}  // namespace

// Both timestamps get the same value, so a fresh header reads as never modified after creation.
void TVOHeader::Init(const char* label) {
  classId = kClassAny;
  created = modified = Now();
  refCount = 0;
  flags = 0;
  uniqueId = 0;
  CopyLabel(name, label);
}

// The whole kSize area is zeroed first, so any bytes not covered by a field are written as zeros.
void TVOHeader::EncodeTo(char* dst) const {
  std::memset(dst, 0, kSize);
  EncodeInt32(dst + kHdrClassId, classId);
  EncodeInt32(dst + kHdrCreated, created);
  EncodeInt32(dst + kHdrModified, modified);
  EncodeInt16(dst + kHdrRefCount, refCount);
  EncodeFixed8(dst + kHdrFlags, flags);
  EncodeInt32(dst + kHdrUniqueId, uniqueId);
  std::memcpy(dst + kHdrName, name, kNameSize);
}

// The last name byte is forced to NUL, so a stored name without a terminator still ends within the
// array.
void TVOHeader::DecodeFrom(const char* src) {
  classId = DecodeInt32(src + kHdrClassId);
  created = DecodeInt32(src + kHdrCreated);
  modified = DecodeInt32(src + kHdrModified);
  refCount = DecodeInt16(src + kHdrRefCount);
  flags = DecodeFixed8(src + kHdrFlags);
  uniqueId = DecodeInt32(src + kHdrUniqueId);
  std::memcpy(name, src + kHdrName, kNameSize);
  name[kNameSize - 1] = '\0';
}

TVOAnyDesc::TVOAnyDesc(TSlotFile& file) : slotFile(&file) {
  // The caller leaves the file kSlotHeaderSize + 4 bytes past the start of the slot. The slot
  // position is recovered from that, and it must lie past the file header and fit in int32.
  const int64_t at = file.Tell() - kSlotHeaderSize - 4;
  if (at < kFileHeaderSize || at > INT32_MAX)
    FailDamaged();
  slotPosition = static_cast<int32_t>(at);
  TSlotHeader h = file.RecordSlotHeaderAt(slotPosition);
  // A slot too small to hold the common header counts as damaged.
  if (h.used < TVOHeader::kSize)
    FailDamaged();
  usedSize_ = h.used;
  char b[TVOHeader::kSize];
  file.ReadExact(b, sizeof b);
  TVOHeader hdr;
  hdr.DecodeFrom(b);
  std::memcpy(name, hdr.name, kNameSize);
  uniqueId = hdr.uniqueId;
  refCount = hdr.refCount;
  flags = hdr.flags;
}

TVOAnyDesc::~TVOAnyDesc() = default;

void TVOAnyDesc::FailDamaged() const {
  throw TSlotFileEx(TSlotFileEx::kReadFailed, slotFile != nullptr ? slotFile->path() : "");
}

// Fails as damaged unless count items of itemSize bytes starting at data offset `from` fit in the
// data part. For example, from 8, count 3 and itemSize 4 need a DataSize of at least 20.
void TVOAnyDesc::CheckFits(int64_t from, int64_t count, int64_t itemSize) {
  if (from < 0 || count < 0 || itemSize < 0 || from + count * itemSize > DataSize())
    FailDamaged();
}

bool TVOAnyDesc::References(int32_t id) {
  std::vector<int32_t> ids;
  GetReferences(ids);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Field offsets count from the slot position plus kSlotHeaderSize, that is from the start of the
// header, not from dataOffset.
void TVOAnyDesc::SeekField(int32_t offset, bool forWrite) {
  if (slotFile == nullptr) {
    throw TVOEx(forWrite ? TVOEx::kWriteBeforeStore : TVOEx::kReadBeforeStore);
  }
  slotFile->Seek(static_cast<int64_t>(slotPosition) + kSlotHeaderSize + offset);
}

uint8_t TVOAnyDesc::ReadField8(int32_t offset) {
  char b[1];
  SeekField(offset, false);
  slotFile->ReadExact(b, 1);
  return DecodeFixed8(b);
}

uint16_t TVOAnyDesc::ReadField16(int32_t offset) {
  char b[2];
  SeekField(offset, false);
  slotFile->ReadExact(b, 2);
  return DecodeFixed16(b);
}

uint32_t TVOAnyDesc::ReadField32(int32_t offset) {
  char b[4];
  SeekField(offset, false);
  slotFile->ReadExact(b, 4);
  return DecodeFixed32(b);
}

void TVOAnyDesc::WriteField8(int32_t offset, uint8_t v) {
  char b[1];
  EncodeFixed8(b, v);
  SeekField(offset, true);
  slotFile->WriteExact(b, 1);
}

void TVOAnyDesc::WriteField16(int32_t offset, uint16_t v) {
  char b[2];
  EncodeFixed16(b, v);
  SeekField(offset, true);
  slotFile->WriteExact(b, 2);
}

void TVOAnyDesc::WriteField32(int32_t offset, uint32_t v) {
  char b[4];
  EncodeFixed32(b, v);
  SeekField(offset, true);
  slotFile->WriteExact(b, 4);
}

void TVOAnyDesc::ReadHeaderBytes(void* buf, int32_t n) {
  SeekField(0, false);
  slotFile->ReadExact(buf, static_cast<size_t>(n));
}

void TVOAnyDesc::WriteHeaderBytes(const void* buf, int32_t n) {
  SeekField(0, true);
  slotFile->WriteExact(buf, static_cast<size_t>(n));
}

void TVOAnyDesc::ReadName() {
  SeekField(kHdrName, false);
  slotFile->ReadExact(name, kNameSize);
  name[kNameSize - 1] = '\0';
}

void TVOAnyDesc::WriteName() {
  SeekField(kHdrName, true);
  slotFile->WriteExact(name, kNameSize);
}

void TVOAnyDesc::SetName(const char* label) {
  CopyLabel(name, label);
}

void TVOAnyDesc::SetChanged(bool changed) {
  if (changed) {
    flags |= kFlagHeaderChanged;
  } else {
    flags &= static_cast<uint8_t>(~kFlagHeaderChanged);
  }
}

// usedSize_ caches the slot's used size, with -1 meaning it must be reread. The data part is the
// used size minus the header length (dataOffset - kSlotHeaderSize); for example, used 100 with a
// 60-byte header leaves 40.
int32_t TVOAnyDesc::DataSize() {
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kReadBeforeStore);
  if (usedSize_ < 0)
    usedSize_ = slotFile->ReadSlotHeaderAt(slotPosition).used;
  return usedSize_ - (dataOffset - kSlotHeaderSize);
}

// The slot may move within the file, so the new position replaces slotPosition.
int32_t TVOAnyDesc::ResizeOwnSlot(int32_t delta) {
  // Forget the used size first: a resize that fails half-way may or may not
  // have rewritten the slot header.
  usedSize_ = -1;
  slotPosition = slotFile->ResizeSlot(slotPosition, delta, false);
  return slotPosition;
}

// Clamps count to what remains after position and returns the number of bytes read. A read failure
// is rethrown as kReadFailed with the file's path.
int32_t TVOAnyDesc::Read(void* buf, int32_t count) {
  if (count <= 0)
    return 0;
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kReadBeforeStore);
  const int32_t size = DataSize();
  if (static_cast<int64_t>(position) + count > size)
    count = size - position;
  if (count <= 0)
    return 0;
  // The position lies within the data, so nothing grows: place the file
  // directly.
  slotFile->Seek(static_cast<int64_t>(slotPosition) + dataOffset + position);
  try {
    slotFile->ReadExact(buf, static_cast<size_t>(count));
  } catch (const TBinFileEx&) {
    throw TBinFileEx(TBinFileEx::kReadFailed, slotFile->path());
  }
  position = static_cast<int32_t>(slotFile->Tell() - slotPosition - dataOffset);
  return count;
}

// Returns the new position, not the byte count. A write past the end grows the slot first; the
// INT32_MAX check keeps every data offset inside int32.
int32_t TVOAnyDesc::Write(const void* buf, int32_t count) {
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kWriteBeforeStore);
  if (count <= 0)
    return position;
  PrepareWrite();
  const int64_t end = static_cast<int64_t>(position) + count;
  if (end > INT32_MAX - dataOffset)
    throw TVOEx(TVOEx::kWriteBeyond);
  const int32_t size = DataSize();
  if (end > size) {
    ResizeOwnSlot(static_cast<int32_t>(end - size));
  }
  // Resizing may have moved the slot, so the file is placed again from the new slotPosition.
  Seek(position, 0);
  slotFile->WriteExact(buf, static_cast<size_t>(count));
  position = static_cast<int32_t>(slotFile->Tell() - slotPosition - dataOffset);
  return position;
}

// Cuts the data at position and leaves position at the new end.
void TVOAnyDesc::Truncate() {
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kWriteBeforeStore);
  const int32_t size = DataSize();
  if (position != size) {
    // Never shorten a record in the data-set file itself: that file changes
    // only on commit.
    PrepareWrite();
    ResizeOwnSlot(position - size);
  }
  Seek(0, 2);
}

// Origin 0 is the data start, 1 the current position and 2 the end; a result below 0 becomes 0.
// Seeking past the end grows the slot: with size 10, Seek(5, 2) grows it by 5 and returns 15.
int32_t TVOAnyDesc::Seek(int32_t offset, int origin) {
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kWriteBeforeStore);
  const int32_t size = DataSize();
  int64_t base = origin == 1 ? position : origin == 2 ? size : 0;
  int64_t r = std::max<int64_t>(0, base + offset);
  if (r > INT32_MAX - dataOffset)
    throw TVOEx(TVOEx::kWriteBeyond);
  if (r > size) {
    PrepareWrite();
    ResizeOwnSlot(static_cast<int32_t>(r - size));
  }
  slotFile->Seek(static_cast<int64_t>(slotPosition) + dataOffset + r);
  position = static_cast<int32_t>(r);
  return position;
}

// Returns the bytes from the sought position to the end; `length` receives how many were read, 0
// when none remain.
std::vector<char> TVOAnyDesc::ReadRest(int32_t& length, int32_t offset, int origin) {
  Seek(offset, origin);
  length = DataSize() - Tell();
  if (length <= 0) {
    length = 0;
    return {};
  }
  std::vector<char> buf(static_cast<size_t>(length));
  length = Read(buf.data(), length);
  buf.resize(static_cast<size_t>(length));
  return buf;
}

// Moves the record into the document's scratch file before its first change there. Returns true
// only when such a move happened; a record already in the scratch file, or one with no store, is
// left where it is.
bool TVOAnyDesc::PrepareWrite() {
  if (store == nullptr || slotFile == nullptr)
    return false;
  TSlotFile* scratch = store->scratch_file();
  if (scratch == nullptr || slotFile == scratch)
    return false;
  if (HeaderSize() + kSlotHeaderSize != dataOffset) {
    // An older, shorter header will be rewritten: the data set must be
    // saved for that, so its master record counts as changed.
    if (TVONivraMasterDesc* master = store->MasterRecord())
      master->SetChanged(true);
  }
  TSlotFile* oldFile = slotFile;
  const int32_t oldPosition = slotPosition;
  const int32_t oldCapacity = oldFile->ReadSlotHeaderAt(oldPosition).capacity;
  // The old slot becomes free only once the copy is safely elsewhere.
  if (!store->MoveToFile(this, scratch))
    return false;
  // The old slot is added to its file's free list under its capacity only after the move has
  // succeeded.
  oldFile->free_list().emplace(oldCapacity, oldPosition);
  return true;
}

void TVOAnyDesc::BeforeRewrite(TNivraDocument*) {}

// Only the name and the reference count are written back; the other header fields keep their
// stored values.
void TVOAnyDesc::StoreHeader() {
  WriteName();
  WriteField16(kHdrRefCount, static_cast<uint16_t>(refCount));
}

void TVOAnyDesc::Touch() {
  WriteField32(kHdrModified, static_cast<uint32_t>(Now()));
}

// The header's stored size at sizeOffset must cover the size field itself and fit the used size,
// else the record is damaged. At most header.size() bytes are copied, so a shorter stored header
// leaves the rest of `header` as the caller gave it. The data then starts right after the stored
// header.
void TVOAnyDesc::LoadFixedHeader(std::string& header, int32_t sizeOffset) {
  if (slotFile == nullptr)
    throw TVOEx(TVOEx::kReadBeforeStore);
  if (usedSize_ < 0)
    usedSize_ = slotFile->ReadSlotHeaderAt(slotPosition).used;
  if (usedSize_ < sizeOffset + 2)
    FailDamaged();
  const int32_t stored = ReadField16(sizeOffset);
  if (stored < sizeOffset + 2 || stored > usedSize_)
    FailDamaged();
  dataOffset = kSlotHeaderSize + stored;
  const int32_t n = std::min<int32_t>(stored, static_cast<int32_t>(header.size()));
  ReadHeaderBytes(header.data(), n);
  Seek(0, 0);
}

void TVOAnyDesc::StoreFixedHeader(std::string& header, int32_t sizeOffset) {
  PrepareWrite();
  const int32_t classSize = static_cast<int32_t>(header.size());
  const int32_t stored = StoredHeaderSize();
  std::vector<char> data;
  // When the stored header is shorter than the class's, the data is saved, dataOffset moves, and
  // the data is written back behind the longer header.
  const bool upgrade = stored < classSize;
  if (upgrade) {
    int32_t length = 0;
    data = ReadRest(length, 0, 0);
    const int32_t oldLength = DataSize();
    dataOffset = kSlotHeaderSize + classSize;
    // After dataOffset grows, DataSize shrinks by the header's growth. With a 50-byte stored
    // header, a 60-byte class header and 30 data bytes, DataSize becomes 20, and seeking to 30
    // grows the slot by 10.
    Seek(oldLength, 0);  // grows the slot by the header's growth
  }
  // A longer header written by a newer program keeps its stored size.
  EncodeFixed16(header.data() + sizeOffset, static_cast<uint16_t>(std::max(classSize, stored)));
  WriteHeaderBytes(header.data(), classSize);
  if (upgrade) {
    Seek(0, 0);
    if (!data.empty())
      Write(data.data(), static_cast<int32_t>(data.size()));
    Truncate();
  }
}

}  // namespace nivra
