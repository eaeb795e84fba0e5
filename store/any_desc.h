// The record base of the object store.
//
// Every record lives in one slot of type 100. Its slot data starts with the
// 44-byte TVOHeader common to all classes, goes on with the fixed header of
// its class and ends with the record's data part. TVOAnyDesc holds the
// common fields in memory, knows where its slot is, gives positioned access
// to the data part (growing the slot as needed) and copies the record into
// the store's scratch file before its first change, so that the data-set
// file changes only on commit.
//
// Records are owned by their store's id map. Callers never delete one and
// never keep a pointer to one across a revert or reload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/class_ids.h"
#include "store/record_memory.h"
#include "store/slot_file.h"

namespace nivra {

class TVop;
class TNivraDocument;

// Offsets of the common header fields from the start of the record.
inline constexpr int32_t kHdrClassId = 0;
inline constexpr int32_t kHdrCreated = 4;
inline constexpr int32_t kHdrModified = 8;
inline constexpr int32_t kHdrRefCount = 12;
inline constexpr int32_t kHdrFlags = 14;
inline constexpr int32_t kHdrUniqueId = 15;
inline constexpr int32_t kHdrName = 23;
inline constexpr int32_t kNameSize = 13;  // 12 characters and a NUL

// Record flag bits (stored at kHdrFlags).
inline constexpr uint8_t kFlagHeaderChanged = 0x01;    // rewrite the fixed header at commit
inline constexpr uint8_t kFlagRefCountChanged = 0x02;  // rewrite refCount at every commit
inline constexpr uint8_t kFlagProtectMask = 0xF0;      // never deleted

// The 44-byte common header, as a value.
//
//   offset size field
//   0      4    int32 classId
//   4      4    int32 created (seconds since 1970)
//   8      4    int32 modified (seconds since 1970)
//   12     2    int16 refCount
//   14     1    uint8 flags
//   15     4    int32 uniqueId
//   19     4    int32 reserved, 0
//   23     13   char name[13], NUL-terminated and NUL-padded
//   36     4    int32 reserved, 0
//   40     4    int32 reserved, 0
struct TVOHeader {
  static constexpr int32_t kSize = 44;

  int32_t classId = kClassAny;
  int32_t created = 0;
  int32_t modified = 0;
  int16_t refCount = 0;
  uint8_t flags = 0;
  int32_t uniqueId = 0;
  char name[kNameSize] = {};

  // Class id 1, created and modified now, the label cut to 12 characters.
  void Init(const char* label);
  // Writes / reads exactly kSize bytes.
  void EncodeTo(char* dst) const;
  void DecodeFrom(const char* src);
};

class TVOAnyDesc {
 public:
  // Builds the record from its slot: the file's position is just behind the
  // class id at record offset 0. Reads name, uniqueId, refCount and flags.
  explicit TVOAnyDesc(TSlotFile& file);
  TVOAnyDesc(const TVOAnyDesc&) = delete;
  TVOAnyDesc& operator=(const TVOAnyDesc&) = delete;
  virtual ~TVOAnyDesc();

  // Record objects of every class live in the records' own memory
  // (store/record_memory.h).
  static void* operator new(std::size_t bytes) { return TakeRecordMemory(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept {
    GiveBackRecordMemory(p, bytes);
  }

  // Size of the class's fixed header (base 44).
  virtual int32_t HeaderSize() const { return TVOHeader::kSize; }
  virtual int32_t ClassId() const { return kClassAny; }
  // True for the class's own id and the ids of its bases (always for 1).
  virtual bool IsA(int32_t classId) const { return classId == kClassAny; }
  virtual const char* TypeName() const { return "Any"; }

  // True when id is among GetReferences.
  virtual bool References(int32_t id);
  // The record ids this record refers to (their reference counts count us).
  virtual int32_t CountReferences() { return 0; }
  // Replaces ids by the referenced record ids.
  virtual void GetReferences(std::vector<int32_t>& ids) { ids.clear(); }
  // True when any of the protection bits 4-7 is set.
  virtual bool IsProtected() const { return (flags & kFlagProtectMask) != 0; }
  // The records that belong to this one and are deleted with it.
  virtual int32_t CountChildren() { return 0; }
  virtual void GetChildren(std::vector<int32_t>& ids) { ids.clear(); }

  // Data part access. Positions count from the start of the data part.
  //
  // Reads up to count bytes at the position (fewer at the end of the data);
  // returns the count read. Throws TVOEx 0 without a slot, TBinFileEx 8.
  virtual int32_t Read(void* buf, int32_t count);
  // Copies the record into the scratch file first (PrepareWrite), grows the
  // slot when needed, writes; returns the new position. TVOEx 1 without a
  // slot.
  virtual int32_t Write(const void* buf, int32_t count);
  // Ends the data part at the position. Does not copy the record first:
  // write to it before truncating.
  virtual void Truncate();
  virtual int32_t Tell() const { return position; }
  // Origin 0 start, 1 current, 2 end of data; a negative result becomes 0;
  // beyond the end grows the slot (after PrepareWrite). Returns the position.
  virtual int32_t Seek(int32_t offset, int origin);
  // Seeks, then reads the rest of the data part. Empty (length 0) when
  // nothing is left.
  virtual std::vector<char> ReadRest(int32_t& length, int32_t offset, int origin);
  // Bytes of the data part: the slot's used size minus the stored header.
  virtual int32_t DataSize();
  // Moves the record into the store's scratch file unless it lies there
  // already or has no store; returns true when it moved it.
  virtual bool PrepareWrite();
  // Called before a record rewrites its data (only directives-file records
  // do anything).
  virtual void BeforeRewrite(TNivraDocument* doc);
  // Writes the in-memory header fields back into the slot (base: name and
  // refCount).
  virtual void StoreHeader();
  // Sets the modified time (base: straight into the slot).
  virtual void Touch();

  // Stored header fields by record offset, on the current slot; these never
  // copy the record into the scratch file. TVOEx 0 / 1 without a slot.
  uint8_t ReadField8(int32_t offset);
  uint16_t ReadField16(int32_t offset);
  uint32_t ReadField32(int32_t offset);
  void WriteField8(int32_t offset, uint8_t v);
  void WriteField16(int32_t offset, uint16_t v);
  void WriteField32(int32_t offset, uint32_t v);
  // n bytes from record offset 0.
  void ReadHeaderBytes(void* buf, int32_t n);
  void WriteHeaderBytes(const void* buf, int32_t n);
  void ReadName();
  void WriteName();

  // Sets or clears flag bit 0 (the fixed header is rewritten at commit).
  void SetChanged(bool changed);
  bool IsChanged() const { return (flags & kFlagHeaderChanged) != 0; }

  int32_t UniqueId() const { return uniqueId; }
  const char* Name() const { return name; }
  // Sets the in-memory label (cut to 12 characters); written by StoreHeader.
  void SetName(const char* label);
  int16_t RefCount() const { return refCount; }
  void SetRefCount(int16_t n) { refCount = n; }
  uint8_t Flags() const { return flags; }
  void SetFlags(uint8_t f) { flags = f; }
  TSlotFile* SlotFile() const { return slotFile; }
  int32_t SlotPosition() const { return slotPosition; }
  int32_t DataOffset() const { return dataOffset; }
  TVop* Store() const { return store; }

 protected:
  // For classes with a fixed-header copy whose stored header size is a
  // uint16 at record offset sizeOffset. `header` holds the class's Init
  // defaults, encoded, HeaderSize() bytes long. Reads the stored size
  // (throws TSlotFileEx 8 when it is below sizeOffset + 2 or beyond the
  // slot's used bytes), sets dataOffset = 16 + stored size, copies
  // min(stored, class size) stored bytes over `header` and seeks to data 0.
  void LoadFixedHeader(std::string& header, int32_t sizeOffset);
  // Writes the fixed header copy (HeaderSize() bytes, its size field set to
  // HeaderSize()) at record offset 0 after PrepareWrite. A shorter stored
  // header is upgraded: the data part is moved behind the longer header.
  void StoreFixedHeader(std::string& header, int32_t sizeOffset);
  // The stored header size (dataOffset - 16).
  int32_t StoredHeaderSize() const { return dataOffset - kSlotHeaderSize; }
  // Raises the exception for record contents that do not fit the record
  // (a count or length larger than the data): TSlotFileEx 8 "file read
  // failed" with the slot file's path.
  [[noreturn]] void FailDamaged() const;
  // Checks that count items of itemSize bytes fit in the data part from
  // data position `from`; FailDamaged() otherwise.
  void CheckFits(int64_t from, int64_t count, int64_t itemSize);

  int32_t uniqueId = 0;
  char name[kNameSize] = {};
  int16_t refCount = 0;
  TSlotFile* slotFile = nullptr;  // not owned
  int32_t slotPosition = 0;
  int32_t position = 0;
  int32_t dataOffset = 0;
  TVop* store = nullptr;  // not owned
  uint8_t flags = 0;

 private:
  friend class TVop;
  void SeekField(int32_t offset, bool forWrite);
  // Resizes the record's slot by delta bytes of used size (moving it when it
  // outgrows its capacity); returns the new slot position.
  int32_t ResizeOwnSlot(int32_t delta);
  // The slot's used size as last read or written, -1 when not known. Only
  // the record itself and its store change its slot, so once read it stays
  // true until the slot is resized or moved.
  int32_t usedSize_ = -1;
};

}  // namespace nivra
