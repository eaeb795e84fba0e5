/*
 * Wraps each file opened through FaultFileSystem in a FaultFile that shares the system's switches
 * and counters, so a single write count and a single change count run across all files. Each
 * changing operation first calls Changing, which advances the change count and runs onChange, and
 * then decides whether to fail. Reads and size queries pass straight through. Once any fault has
 * fired, failedOnce is set, and from then on a set diskFull makes each later file write, growth,
 * file sync and new file fail.
 */
#include "platform/file_fault.h"

#include <algorithm>

namespace nivra {

class FaultFile : public FileHandle {
 public:
  FaultFile(FaultFileSystem& fs, std::unique_ptr<FileHandle> base)
      : fs_(fs), base_(std::move(base)) {}

  int64_t ReadAt(int64_t offset, void* buf, size_t n) override {
    ++fs_.reads;
    // Only the read numbered shortReadAt is cut short, to one byte.
    if (fs_.reads == fs_.shortReadAt)
      n = std::min<size_t>(n, 1);
    return base_->ReadAt(offset, buf, n);
  }

  int64_t WriteAt(int64_t offset, const void* buf, size_t n) override {
    const bool failChange = fs_.Changing();
    ++fs_.writes;
    // A write fails when it is the failChangeAt-th change, the failWriteAt-th write, or comes once
    // the disk is full.
    const bool fail = failChange || fs_.writes == fs_.failWriteAt || fs_.Full();
    if (!fail)
      return base_->WriteAt(offset, buf, n);
    // Only the first failure ever can be partial. With partialWrite set and n = 10, five bytes
    // reach the file and the base's count (5) is returned instead of an error.
    const bool first = !fs_.failedOnce;
    fs_.failedOnce = true;
    if (first && fs_.partialWrite && n > 1)
      return base_->WriteAt(offset, buf, n / 2);
    return fs_.writeError;
  }

  int64_t Size() override { return base_->Size(); }

  int Truncate(int64_t length) override {
    if (fs_.Changing())
      return fs_.writeError;
    // A full disk refuses only growth; shrinking or keeping the length still passes.
    if (fs_.Full() && length > base_->Size())
      return -ENOSPC;
    return base_->Truncate(length);
  }

  int Sync() override {
    const bool failChange = fs_.Changing();
    ++fs_.syncs;
    // A failing sync returns -EIO whatever writeError holds.
    if (failChange || fs_.failSync || fs_.Full())
      return -EIO;
    return base_->Sync();
  }

  int ChangeMode(uint32_t mode) override {
    if (fs_.Changing())
      return -EIO;
    return base_->ChangeMode(mode);
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<FileHandle> base_;
};

// Every fault and counter goes back to its declared default; the base file system is kept.
void FaultFileSystem::Reset() {
  failWriteAt = 0;
  failChangeAt = 0;
  diskFull = false;
  writeError = -EIO;
  partialWrite = false;
  failSync = false;
  shortReadAt = 0;
  failRemove = false;
  failRename = false;
  failLink = false;
  writes = reads = syncs = 0;
  failedOnce = false;
  changes = 0;
  onChange = nullptr;
}

bool FaultFileSystem::Changing() {
  ++changes;
  if (onChange)
    onChange(changes);
  if (changes != failChangeAt)
    return false;
  // A failed change counts as the first failure, so a set diskFull takes effect from this point
  // on.
  failedOnce = true;
  return true;
}

std::unique_ptr<FileHandle> FaultFileSystem::Open(const std::string& path, FileOpenMode mode,
                                                  int* err) {
  // Only kCreate counts as a change, because the other modes make nothing on disk.
  // Short-circuiting skips Full when Changing already fails.
  if (mode == FileOpenMode::kCreate && (Changing() || Full())) {
    *err = Full() ? -ENOSPC : -EIO;
    return nullptr;
  }
  auto f = base_.Open(path, mode, err);
  if (f == nullptr)
    return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(f));
}

std::unique_ptr<FileHandle> FaultFileSystem::CreateTemp(const std::string& dir,
                                                        const std::string& prefix,
                                                        std::string* path, int* err) {
  if (Changing() || Full()) {
    *err = Full() ? -ENOSPC : -EIO;
    return nullptr;
  }
  auto f = base_.CreateTemp(dir, prefix, path, err);
  if (f == nullptr)
    return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(f));
}

int FaultFileSystem::Remove(const std::string& path) {
  if (Changing() || failRemove)
    return -EACCES;
  return base_.Remove(path);
}

int FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Changing() || failRename)
    return -EIO;
  return base_.Rename(from, to);
}

int FaultFileSystem::Link(const std::string& from, const std::string& to) {
  if (Changing())
    return -EIO;
  // -EPERM is what link returns on a file system without hard links.
  if (failLink)
    return -EPERM;
  return base_.Link(from, to);
}

int FaultFileSystem::SyncFolder(const std::string& folder) {
  const bool fail = Changing();
  // Folder syncs add to the same syncs counter as file syncs.
  ++syncs;
  if (fail || failSync)
    return -EIO;
  return base_.SyncFolder(folder);
}

int FaultFileSystem::SetModTime(const std::string& path, time_t t) {
  if (Changing())
    return -EIO;
  return base_.SetModTime(path, t);
}

}  // namespace nivra
