#include "platform/file_fault.h"

#include <algorithm>

namespace nivra {

class FaultFile : public FileHandle {
 public:
  FaultFile(FaultFileSystem& fs, std::unique_ptr<FileHandle> base)
      : fs_(fs), base_(std::move(base)) {}

  int64_t ReadAt(int64_t offset, void* buf, size_t n) override {
    ++fs_.reads;
    if (fs_.reads == fs_.shortReadAt)
      n = std::min<size_t>(n, 1);
    return base_->ReadAt(offset, buf, n);
  }

  int64_t WriteAt(int64_t offset, const void* buf, size_t n) override {
    fs_.Changing();
    ++fs_.writes;
    const bool fail = fs_.writes == fs_.failWriteAt || (fs_.diskFull && fs_.failedOnce);
    if (!fail)
      return base_->WriteAt(offset, buf, n);
    const bool first = !fs_.failedOnce;
    fs_.failedOnce = true;
    if (first && fs_.partialWrite && n > 1)
      return base_->WriteAt(offset, buf, n / 2);
    return fs_.writeError;
  }

  int64_t Size() override { return base_->Size(); }

  int Truncate(int64_t length) override {
    fs_.Changing();
    if (fs_.diskFull && fs_.failedOnce && length > base_->Size())
      return -ENOSPC;
    return base_->Truncate(length);
  }

  int Sync() override {
    fs_.Changing();
    ++fs_.syncs;
    if (fs_.failSync || (fs_.diskFull && fs_.failedOnce))
      return -EIO;
    return base_->Sync();
  }

 private:
  FaultFileSystem& fs_;
  std::unique_ptr<FileHandle> base_;
};

void FaultFileSystem::Reset() {
  failWriteAt = 0;
  diskFull = false;
  writeError = -EIO;
  partialWrite = false;
  failSync = false;
  shortReadAt = 0;
  failRemove = false;
  writes = reads = syncs = 0;
  failedOnce = false;
  changes = 0;
  onChange = nullptr;
}

std::unique_ptr<FileHandle> FaultFileSystem::Open(const std::string& path, FileOpenMode mode,
                                                  int* err) {
  if (mode == FileOpenMode::kCreate)
    Changing();
  auto f = base_.Open(path, mode, err);
  if (f == nullptr)
    return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(f));
}

std::unique_ptr<FileHandle> FaultFileSystem::CreateTemp(const std::string& dir,
                                                        const std::string& prefix,
                                                        std::string* path, int* err) {
  Changing();
  auto f = base_.CreateTemp(dir, prefix, path, err);
  if (f == nullptr)
    return nullptr;
  return std::make_unique<FaultFile>(*this, std::move(f));
}

int FaultFileSystem::Remove(const std::string& path) {
  Changing();
  if (failRemove)
    return -EACCES;
  return base_.Remove(path);
}

}  // namespace nivra
