// A file system for tests that fails on purpose: the N-th write, every write
// after a full disk, a sync, a short read, the removal of a file. It passes
// everything else to a real file system.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file.h"

namespace nivra {

class FaultFileSystem : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& base = FileSystem::Default()) : base_(base) {}

  // Faults; all off by default. Writes are counted over every file opened
  // through this object, from 1.
  int failWriteAt = 0;        // the N-th write fails
  int failChangeAt = 0;       // the N-th change (see `changes`) fails
  bool diskFull = false;      // ... and so does every write, growth, sync and
                              // new file after it
  int writeError = -EIO;      // what a failing write returns (-ENOSPC: full disk)
  bool partialWrite = false;  // the failing write first writes half its bytes
  bool failSync = false;
  int shortReadAt = 0;  // the N-th read returns at most one byte
  bool failRemove = false;
  bool failRename = false;
  bool failLink = false;  // a file system without hard links

  // Counters.
  int writes = 0;
  int reads = 0;
  int syncs = 0;
  bool failedOnce = false;
  // Operations that change something on disk (making, writing, resizing,
  // syncing a file or a folder, renaming, linking, removing a file, setting
  // its time or permission bits), counted from 1; `onChange`, when set, is
  // called with the count before each one happens (a test driver kills
  // itself there).
  int changes = 0;
  std::function<void(int)> onChange;

  // Clears faults and counters.
  void Reset();

  std::unique_ptr<FileHandle> Open(const std::string& path, FileOpenMode mode, int* err) override;
  std::unique_ptr<FileHandle> CreateTemp(const std::string& dir, const std::string& prefix,
                                         std::string* path, int* err) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int SyncFolder(const std::string& folder) override;
  int Stat(const std::string& path, TFileStat* st) override { return base_.Stat(path, st); }
  int RealPath(const std::string& path, std::string* full) override {
    return base_.RealPath(path, full);
  }
  int GetModTime(const std::string& path, time_t* t) override { return base_.GetModTime(path, t); }
  int SetModTime(const std::string& path, time_t t) override;
  bool IsReadOnly(const std::string& path) override { return base_.IsReadOnly(path); }

 private:
  friend class FaultFile;
  // Counts a change; true when it is to fail (failChangeAt).
  bool Changing();
  // True once the disk is full.
  bool Full() const { return diskFull && failedOnce; }
  FileSystem& base_;
};

}  // namespace nivra
