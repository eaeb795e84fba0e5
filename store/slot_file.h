// TSlotFile: the data-set file format. A 72-byte file header, then slots
// laid back to back, each a 16-byte slot header and a data area. Allocates
// slots best fit from an in-memory free list or by growing the file, moves a
// slot that outgrows its capacity, copies slot data between files. It knows
// nothing of what a slot holds.
//
// Every value read from the file is checked before use: a slot header whose
// numbers do not fit the file raises TSlotFileEx, never a crash.
#pragma once

#include <cstdint>
#include <map>

#include "store/bin_file.h"

namespace nivra {

// Slot types; stored in the file, never renumber.
inline constexpr int32_t kSlotFree = -1;
inline constexpr int32_t kSlotRecord = 100;
inline constexpr int32_t kSlotIdTable = 101;

inline constexpr int32_t kFileHeaderSize = 72;
inline constexpr int32_t kSlotHeaderSize = 16;
inline constexpr uint8_t kFormatVersion = 0;
inline constexpr uint8_t kFormatRevision = 2;
inline constexpr int16_t kFileType = 12;

struct TSlotHeader {
  int32_t type = 0;
  int32_t capacity = 0;  // bytes of the data area, header not included
  int32_t used = 0;      // bytes of the data area in use
  int32_t reserve = 0;   // added to the needed size whenever the slot moves
};

class TSlotFile : public TBinFile {
 public:
  // Capacity to positions; equal capacities keep insertion order.
  using FreeList = std::multimap<int32_t, int32_t>;

  // Opens as TBinFile does. Modes 0 and 3 write a new header (the file is
  // then 72 bytes); the others read and test it: TSlotFileEx 0 "invalid
  // filetype", 1 "invalid file version", 3 "can't read file header" (also
  // for a header shorter than 72 bytes or an end value that does not fit
  // the file), TBinFileEx 0 for an empty file.
  TSlotFile(const char* path, int32_t mode, FileSystem& fs = FileSystem::Default());
  // A new temporary slot file (mode 3) made as `spec` says.
  TSlotFile(const TTempSpec& spec, FileSystem& fs);

  // Reads the slot header at the current position; the position ends at the
  // data area. Throws TSlotFileEx 4 when fewer than 16 bytes are there or
  // the header does not fit the file (negative or oversized capacity, used
  // outside 0..capacity, negative reserve), 7 for a negative used size.
  TSlotHeader ReadSlotHeader();
  // Reads the slot header at position (seeks first).
  TSlotHeader ReadSlotHeaderAt(int32_t position);
  // While the store builds a record object from a slot whose header it has
  // just read, it leaves the header here, so that the record does not read
  // it again: RecordSlotHeaderAt(position) gives the header left for that
  // position, else reads it (ReadSlotHeaderAt). Either way the file position
  // is then at the slot's data area.
  void LeaveRecordSlotHeader(int32_t position, const TSlotHeader& h) {
    leftPosition_ = position;
    leftHeader_ = h;
  }
  void ForgetRecordSlotHeader() { leftPosition_ = -1; }
  TSlotHeader RecordSlotHeaderAt(int32_t position);
  // Writes a slot header at the current position. Throws TSlotFileEx 5.
  void WriteSlotHeader(const TSlotHeader& h);
  void WriteSlotHeaderAt(int32_t position, const TSlotHeader& h);

  // Allocates a slot: best fit from the free list (the slot keeps its own
  // capacity), else appended with exactly `capacity`. Returns its position;
  // the file position is at its data area.
  int32_t AllocSlot(int32_t capacity, int32_t type, int32_t used, int32_t reserve);
  // Sets the slot's used size to size (absolute) or used + size (relative).
  // Moves the slot when it outgrows its capacity (new capacity size +
  // reserve, the old slot goes to the free list) and returns its position.
  // Throws TSlotFileEx 7 for a negative result.
  int32_t ResizeSlot(int32_t position, int32_t size, bool absolute);
  // Copies the used bytes of the source slot's data area to the current
  // position of this file; false (nothing copied) when source and
  // destination are the same place. The position ends behind the copy.
  bool CopySlotData(int32_t sourcePosition, TSlotFile& source);
  // Writes type -1 into every slot of the free list; the list is kept.
  void MarkFreeSlots();

  // True while the file is nothing but record slots appended back to back,
  // each with a capacity of exactly its used size plus reserve and its
  // unused bytes zero: no slot was reused, resized, marked or listed free,
  // and no slot header was written otherwise. The file then holds its
  // records exactly as a commit lays them out in a new file.
  bool packed() const {
    return packed_ && freeList_.empty() &&
           Size() == static_cast<int64_t>(endValue_) + kSlotHeaderSize;
  }
  // Record slots appended while the file was packed.
  int64_t packed_slots() const { return packedSlots_; }
  // As TBinFile::TakeFileOf, with the end value, free list and packing of
  // other's file.
  void TakeFileOf(TSlotFile& other);

  // The in-memory end value: slots are walked from 72 while below it.
  int32_t end_value() const { return endValue_; }
  void ReadEndValue();
  void WriteEndValue();

  FreeList& free_list() { return freeList_; }

 private:
  void WriteNewHeader();
  void ReadHeader();
  void PutSlotHeader(const TSlotHeader& h);

  int32_t endValue_ = kFileHeaderSize;
  FreeList freeList_;
  int32_t leftPosition_ = -1;
  TSlotHeader leftHeader_;
  bool packed_ = false;
  int64_t packedSlots_ = 0;
};

}  // namespace nivra
