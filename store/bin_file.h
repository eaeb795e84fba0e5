// TBinFile: the raw file under every slot file and the backup copy of a
// data set. Positioned binary reads and writes that either move exactly what
// was asked or raise TBinFileEx naming the file.
//
// Reads go through a small buffer, and writes are gathered in memory and
// written out in large blocks, so that walking a data set's slots or copying
// thousands of small records costs few system calls. A write never fails
// half-way: what was written is kept (and read back) until it reaches the
// disk. Write failures therefore surface at Flush(), Sync() or Close() (as
// "file write failed"); the data stays pending, so a later Flush() after the
// cause is gone (a full disk) writes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file.h"
#include "util/byte_buffer.h"
#include "util/exception.h"

namespace nivra {

// Where to make a temporary file: a folder (empty: the temporary-files
// folder) and the start of its name; mkstemp adds six characters.
struct TTempSpec {
  std::string folder;
  std::string prefix;
};

class TBinFile {
 public:
  // Open modes; the numbers are the ones the store keeps and compares.
  enum Mode : int32_t {
    kCreate = 0,     // created or truncated; read and write; exclusive
    kUpdate = 1,     // must exist; read and write; exclusive
    kAppend = 2,     // must exist; write only, appends; others may read
    kTemporary = 3,  // as kCreate, removed when closed
    kReadOnly = 4,   // must exist; read only; others may read
  };
  enum Origin : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

  // Opens path in mode (TBinFile::Open). A null path makes a new temporary
  // file "NVR<pid>-xxxxxx" in the temporary-files folder and forces mode 3.
  // Throws TBinFileEx on failure.
  TBinFile(const char* path, int32_t mode, FileSystem& fs = FileSystem::Default());
  // Makes a new temporary file (mode 3) as `spec` says. Throws TBinFileEx
  // naming the folder when it cannot be made.
  TBinFile(const TTempSpec& spec, FileSystem& fs);
  TBinFile(const TBinFile&) = delete;
  TBinFile& operator=(const TBinFile&) = delete;
  // Close(); a failure (say a temporary file that cannot be removed) is
  // reported through StoreMessages(), never thrown.
  virtual ~TBinFile();

  // Opens `path` in mode; on success `path` becomes the full path.
  // Throws TBinFileEx 2, 3, 11, 12, 13, 14 or 15.
  void Open(int32_t mode);
  // Writes out the buffer, closes the file and, in mode 3, removes it.
  // Throws TBinFileEx 9 (buffer) or 5 (removal); the file is closed anyway.
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // Moves the position; returns the new position from the start.
  // Throws TBinFileEx 4 when the result would be negative.
  int64_t Seek(int64_t offset, int origin = kFromStart) {
    if (origin == kFromStart && offset >= 0 && handle_ != nullptr) {
      pos_ = offset;
      return pos_;
    }
    return SeekFrom(offset, origin);
  }
  int64_t Tell() const { return pos_; }
  // The file's length, including what is still in the buffer.
  int64_t Size() const { return size_; }
  // Sets the length; growing adds zero bytes. The position is not moved.
  void SetSize(int64_t length);

  // Reads up to count bytes at the position and returns how many came.
  // count 0 returns 0. Throws 0 "end of file reached" when count > 0 and
  // nothing is left, 8 on a system error.
  size_t Read(void* buf, size_t count) {
    // Walking a data set reads a few bytes at a time from the read buffer.
    if (InReadBuffer(count)) {
      std::memcpy(buf, rBuf_.data() + (pos_ - rStart_), count);
      pos_ += static_cast<int64_t>(count);
      return count;
    }
    return ReadThrough(buf, count);
  }
  // Read that throws 8 unless exactly count bytes came.
  void ReadExact(void* buf, size_t count) {
    if (Read(buf, count) != count)
      Fail(TBinFileEx::kReadFailed);
  }
  // Writes count bytes at the position (at the end in mode 2).
  size_t Write(const void* buf, size_t count);
  void WriteExact(const void* buf, size_t count);
  // Copies count bytes from source's position to this file's position;
  // both positions end behind the copied bytes. Throws 10 when source is
  // this file.
  void CopyFrom(TBinFile& source, int64_t count);

  // Writes out the buffer. Throws 9.
  void Flush();
  // Writes out the buffer and forces the data to disk. Throws 9.
  void Sync();

  // Reads up to n bytes at offset from the disk, past the buffers: what the
  // file holds there for every other reader. Returns the count (0 at the
  // end) or a negative errno.
  int64_t ReadFromDisk(int64_t offset, void* buf, size_t n);
  // Sets the file's permission bits. Throws TBinFileEx 12.
  void ChangeMode(uint32_t mode);
  // The file now lives under `path` (it was renamed there) and stays: mode 1.
  void Adopt(const std::string& path);
  // Our name now names other's file (other's file was renamed over ours):
  // this object takes other's open file with its position, length and the
  // bytes still pending for it, and lets go of its own file, whose name is
  // gone, without writing or removing anything. Path and mode stay ours;
  // other is left closed, holding nothing. Never throws.
  void TakeFileOf(TBinFile& other);

  int32_t mode() const { return mode_; }
  void set_mode(int32_t mode) { mode_ = mode; }
  const std::string& path() const { return path_; }
  FileSystem& file_system() const { return *fs_; }

 protected:
  [[noreturn]] void Fail(int32_t code) const;

 private:
  // Fills the read buffer from offset with at least `need` bytes (less only
  // at the end of the file).
  void FillReadBuffer(int64_t offset, size_t need);
  // True when count (> 0) bytes from the position lie in the read buffer;
  // it holds bytes only while the file is open for reading.
  bool InReadBuffer(size_t count) const {
    return count > 0 && rLen_ > 0 && pos_ >= rStart_ &&
           pos_ + static_cast<int64_t>(count) <= rStart_ + static_cast<int64_t>(rLen_) &&
           mode_ != kAppend;
  }
  int64_t SeekFrom(int64_t offset, int origin);
  size_t ReadThrough(void* buf, size_t count);
  void DropReadBuffer();
  int64_t DiskRead(int64_t offset, char* buf, size_t n);

  FileSystem* fs_;
  std::unique_ptr<FileHandle> handle_;
  std::string path_;
  int32_t mode_;
  int64_t pos_ = 0;
  int64_t size_ = 0;      // logical length (buffer and pending growth included)
  int64_t diskSize_ = 0;  // length the file has on disk
  // Read buffer: bytes [rStart_, rStart_ + rLen_) of the file.
  TByteBuffer rBuf_;
  size_t rLen_ = 0;
  int64_t rStart_ = 0;
  // Written bytes not yet on disk: non-overlapping blocks by start offset.
  std::map<int64_t, TByteBuffer> pending_;
  // Storage of blocks written out, kept for the next blocks: a file written
  // on from start to end fills blocks of a fixed capacity one after another
  // and never grows (copies) one.
  std::vector<TByteBuffer> spares_;
  int64_t pendingBytes_ = 0;
  int64_t flushAt_ = 0;  // try to write out once this much is pending
  void FlushPending();
  void TrimPending(int64_t length);
  // A block of n bytes of no defined value. One that reaches the end of the
  // file (`onward`: writing may go on from it) has room for a full chunk;
  // another has room for its n bytes only.
  TByteBuffer NewBlock(size_t n, bool onward);
  // Erases a pending block, keeping its storage among the spares.
  void DropBlock(std::map<int64_t, TByteBuffer>::iterator it);
};

}  // namespace nivra
