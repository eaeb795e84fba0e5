// The data-set file format.
//
// File header, 72 bytes:
//   offset size content
//   0      1    0x06
//   1      1    0x22
//   2      59   signature: "NIVRA-Datafile" and a 45-character note (not compared)
//   61     1    0x1A
//   62     2    0
//   64     1    format version, 0 (must match)
//   65     1    format revision, 2 (must match)
//   66     2    int16 file type, 12 (must match)
//   68     4    int32 end value: slots are walked from 72 while below it
//
// Slot header, 16 bytes at the slot's position P, data area at P + 16:
//   0      4    int32 type: -1 free, 100 record, 101 unique-id table
//   4      4    int32 capacity of the data area
//   8      4    int32 used bytes of the data area (0..capacity)
//   12     4    int32 reserve added to the needed size when the slot moves
// The next slot starts at P + 16 + capacity.
#include "store/slot_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "util/coding.h"

namespace nivra {

namespace {

constexpr int32_t kEndValueOffset = 68;
constexpr int32_t kCheckedHeaderBytes = 68;
constexpr size_t kSlotCopyChunk = 8192;
constexpr const char* kSignature = "NIVRA-Datafile";
// The note after the signature: exactly 45 printable characters.
constexpr const char* kSignatureNote = " data set of the nivra editor, slot file 0.2 ";
static_assert(std::char_traits<char>::length(kSignatureNote) == 45);

}  // namespace

TSlotFile::TSlotFile(const char* path, int32_t mode, FileSystem& fs) : TBinFile(path, mode, fs) {
  endValue_ = kFileHeaderSize;
  if (this->mode() == kCreate || this->mode() == kTemporary) {
    WriteNewHeader();
    packed_ = true;
  } else {
    ReadHeader();
  }
}

TSlotFile::TSlotFile(const TTempSpec& spec, FileSystem& fs) : TBinFile(spec, fs) {
  endValue_ = kFileHeaderSize;
  WriteNewHeader();
  packed_ = true;
}

void TSlotFile::WriteNewHeader() {
  char h[kFileHeaderSize] = {};
  h[0] = 0x06;
  h[1] = 0x22;
  std::memcpy(h + 2, kSignature, 14);
  std::memcpy(h + 16, kSignatureNote, 45);
  h[61] = 0x1A;
  h[64] = static_cast<char>(kFormatVersion);
  h[65] = static_cast<char>(kFormatRevision);
  EncodeInt16(h + 66, kFileType);
  Seek(0);
  try {
    WriteExact(h, kCheckedHeaderBytes);
  } catch (const TBinFileEx&) {
    throw TSlotFileEx(TSlotFileEx::kCantWriteFileHeader, path());
  }
  WriteEndValue();
}

void TSlotFile::ReadHeader() {
  char h[kCheckedHeaderBytes];
  Seek(0);
  // An empty file raises "end of file reached"; a shorter header than ours
  // cannot be a data-set file.
  if (Read(h, sizeof h) != sizeof h)
    throw TSlotFileEx(TSlotFileEx::kCantReadFileHeader, path());
  if (DecodeInt16(h + 66) != kFileType)
    throw TSlotFileEx(TSlotFileEx::kInvalidFileType, path());
  if (static_cast<uint8_t>(h[64]) != kFormatVersion ||
      static_cast<uint8_t>(h[65]) != kFormatRevision) {
    throw TSlotFileEx(TSlotFileEx::kInvalidVersion, path());
  }
  ReadEndValue();
}

void TSlotFile::ReadEndValue() {
  char b[4];
  Seek(kEndValueOffset);
  if (Size() < kFileHeaderSize)
    throw TSlotFileEx(TSlotFileEx::kCantReadFileHeader, path());
  ReadExact(b, 4);
  int32_t v = DecodeInt32(b);
  // The end value names the last slot's data area; it can lie neither in
  // the header nor past the file.
  if (v < kFileHeaderSize || v > Size()) {
    throw TSlotFileEx(TSlotFileEx::kCantReadFileHeader, path());
  }
  endValue_ = v;
}

void TSlotFile::WriteEndValue() {
  char b[4];
  EncodeInt32(b, endValue_);
  Seek(kEndValueOffset);
  try {
    WriteExact(b, 4);
  } catch (const TBinFileEx&) {
    throw TSlotFileEx(TSlotFileEx::kCantWriteFileHeader, path());
  }
}

TSlotHeader TSlotFile::ReadSlotHeader() {
  const int64_t at = Tell();
  char b[kSlotHeaderSize];
  if (Read(b, sizeof b) != sizeof b)
    throw TSlotFileEx(TSlotFileEx::kCantReadSlotHeader, path());
  TSlotHeader h;
  h.type = DecodeInt32(b);
  h.capacity = DecodeInt32(b + 4);
  h.used = DecodeInt32(b + 8);
  h.reserve = DecodeInt32(b + 12);
  if (h.used < 0)
    throw TSlotFileEx(TSlotFileEx::kNegativeSize, path());
  if (h.capacity < 0 || h.used > h.capacity || h.reserve < 0 ||
      at + kSlotHeaderSize + static_cast<int64_t>(h.capacity) > Size()) {
    throw TSlotFileEx(TSlotFileEx::kCantReadSlotHeader, path());
  }
  return h;
}

TSlotHeader TSlotFile::ReadSlotHeaderAt(int32_t position) {
  if (position < kFileHeaderSize)
    throw TSlotFileEx(TSlotFileEx::kCantReadSlotHeader, path());
  Seek(position);
  return ReadSlotHeader();
}

TSlotHeader TSlotFile::RecordSlotHeaderAt(int32_t position) {
  if (position != leftPosition_ || position < kFileHeaderSize)
    return ReadSlotHeaderAt(position);
  Seek(static_cast<int64_t>(position) + kSlotHeaderSize);
  return leftHeader_;
}

void TSlotFile::WriteSlotHeader(const TSlotHeader& h) {
  packed_ = false;
  PutSlotHeader(h);
}

void TSlotFile::PutSlotHeader(const TSlotHeader& h) {
  char b[kSlotHeaderSize];
  EncodeInt32(b, h.type);
  EncodeInt32(b + 4, h.capacity);
  EncodeInt32(b + 8, h.used);
  EncodeInt32(b + 12, h.reserve);
  try {
    WriteExact(b, sizeof b);
  } catch (const TBinFileEx&) {
    throw TSlotFileEx(TSlotFileEx::kCantWriteSlotHeader, path());
  }
}

void TSlotFile::WriteSlotHeaderAt(int32_t position, const TSlotHeader& h) {
  Seek(position);
  WriteSlotHeader(h);
}

int32_t TSlotFile::AllocSlot(int32_t capacity, int32_t type, int32_t used, int32_t reserve) {
  if (capacity < 0 || used < 0)
    throw TSlotFileEx(TSlotFileEx::kNegativeSize, path());
  auto it = freeList_.lower_bound(capacity);
  if (it != freeList_.end()) {
    const int32_t position = it->second;
    TSlotHeader old = ReadSlotHeaderAt(position);
    if (old.capacity < capacity || old.capacity < used) {
      throw TSlotFileEx(TSlotFileEx::kDestinationTooSmall, path());
    }
    // The entry leaves the list only once the slot is ours on disk: a
    // failed write leaves it listed, so the next commit marks it free.
    WriteSlotHeaderAt(position, TSlotHeader{type, old.capacity, used, reserve});
    freeList_.erase(it);
    return position;
  }
  const int64_t position = Size();
  const int64_t end = position + kSlotHeaderSize + capacity;
  // Positions are 32-bit in the format: a data set cannot grow past 2 GB.
  if (end > INT32_MAX)
    throw TSlotFileEx(TSlotFileEx::kWriteFailed, path());
  SetSize(end);
  endValue_ = static_cast<int32_t>(position + capacity);
  // A failed header write leaves zero bytes here, which a load skips.
  const bool packed = packed_;
  Seek(position);
  packed_ = false;
  PutSlotHeader(TSlotHeader{type, capacity, used, reserve});
  // The bytes past `used` are the zeros of the growth above.
  if (packed && type == kSlotRecord && static_cast<int64_t>(used) + reserve == capacity) {
    packed_ = true;
    ++packedSlots_;
  }
  return static_cast<int32_t>(position);
}

int32_t TSlotFile::ResizeSlot(int32_t position, int32_t size, bool absolute) {
  TSlotHeader h = ReadSlotHeaderAt(position);
  const int64_t newSize =
      absolute ? static_cast<int64_t>(size) : static_cast<int64_t>(h.used) + size;
  if (newSize < 0)
    throw TSlotFileEx(TSlotFileEx::kNegativeSize, path());
  if (newSize <= h.capacity) {
    h.used = static_cast<int32_t>(newSize);
    WriteSlotHeaderAt(position, h);
    return position;
  }
  const int64_t newCapacity = newSize + h.reserve;
  if (newCapacity > INT32_MAX)
    throw TSlotFileEx(TSlotFileEx::kWriteFailed, path());
  const int32_t moved = AllocSlot(static_cast<int32_t>(newCapacity), h.type,
                                  static_cast<int32_t>(newSize), h.reserve);
  // Copy the old data within this file, seeking before each chunk.
  char chunk[kSlotCopyChunk];
  int64_t done = 0;
  try {
    while (done < h.used) {
      size_t n = static_cast<size_t>(std::min<int64_t>(kSlotCopyChunk, h.used - done));
      Seek(position + kSlotHeaderSize + done);
      ReadExact(chunk, n);
      Seek(moved + kSlotHeaderSize + done);
      WriteExact(chunk, n);
      done += static_cast<int64_t>(n);
    }
  } catch (const TBinFileEx&) {
    // The caller keeps the old slot; the half-filled new one is given up.
    freeList_.emplace(static_cast<int32_t>(newCapacity), moved);
    throw;
  }
  freeList_.emplace(h.capacity, position);
  return moved;
}

bool TSlotFile::CopySlotData(int32_t sourcePosition, TSlotFile& source) {
  const int64_t dest = Tell();
  if (&source == this && sourcePosition == dest)
    return false;
  TSlotHeader h = source.ReadSlotHeaderAt(sourcePosition);
  char chunk[kSlotCopyChunk];
  int64_t done = 0;
  while (done < h.used) {
    size_t n = static_cast<size_t>(std::min<int64_t>(kSlotCopyChunk, h.used - done));
    source.Seek(sourcePosition + kSlotHeaderSize + done);
    source.ReadExact(chunk, n);
    Seek(dest + done);
    WriteExact(chunk, n);
    done += static_cast<int64_t>(n);
  }
  Seek(dest + h.used);
  return true;
}

void TSlotFile::MarkFreeSlots() {
  if (!freeList_.empty())
    packed_ = false;
  char b[4];
  EncodeInt32(b, kSlotFree);
  for (const auto& [capacity, position] : freeList_) {
    Seek(position);
    WriteExact(b, 4);
  }
}

void TSlotFile::TakeFileOf(TSlotFile& other) {
  TBinFile::TakeFileOf(other);
  ForgetRecordSlotHeader();
  other.ForgetRecordSlotHeader();
  endValue_ = other.endValue_;
  freeList_.swap(other.freeList_);
  other.freeList_.clear();
  packed_ = other.packed_;
  packedSlots_ = other.packedSlots_;
  other.endValue_ = kFileHeaderSize;
  other.packed_ = false;
  other.packedSlots_ = 0;
}

}  // namespace nivra
