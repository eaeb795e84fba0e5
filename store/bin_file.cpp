#include "store/bin_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/temp_file.h"
#include "store/store_messages.h"

namespace nivra {

namespace {

// Reads are made in blocks of this size.
constexpr size_t kBufferSize = 64 * 1024;
// Reading on from one block to the next doubles the block, up to this size:
// a file walked from start to end is read in few large reads (each read is
// a system call, and costly on a virtual machine).
constexpr size_t kReadAheadMax = 1024 * 1024;
// A read that jumps elsewhere fetches this much.
constexpr size_t kSmallRead = 4096;
// Written bytes are sent to the disk once this much is pending.
constexpr int64_t kFlushThreshold = 1024 * 1024;
// Capacity of a block of written bytes: a write that goes on past a full
// block starts the next one. Blocks written out keep their storage for
// later ones, up to kSpareBlocks of them.
constexpr size_t kBlockChunk = 1024 * 1024;
constexpr size_t kSpareBlocks = 4;
// Unwritten bytes past the end of the file on disk, between two written
// blocks, that are written as zeros to join the blocks.
constexpr int64_t kZeroGap = 64 * 1024;
// CopyFrom moves data in chunks of this size.
constexpr size_t kBinCopyChunk = 8192;
// Prefix of every temporary file we make.
constexpr const char* kTempPrefix = "NVR";
constexpr const char* kSystemTemp = "/tmp";

FileOpenMode OpenModeOf(int32_t mode) {
  switch (mode) {
    case TBinFile::kUpdate:
      return FileOpenMode::kUpdate;
    case TBinFile::kAppend:
      return FileOpenMode::kAppend;
    case TBinFile::kReadOnly:
      return FileOpenMode::kReadOnly;
    default:
      return FileOpenMode::kCreate;
  }
}

int32_t OpenErrorCode(int err) {
  switch (-err) {
    case ENOENT:
    case ENOTDIR:
      return TBinFileEx::kNotExist;
    case EMFILE:
    case ENFILE:
      return TBinFileEx::kTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK:
      return TBinFileEx::kNotPermitted;
    case EINVAL:
      return TBinFileEx::kAccessCode;
    default:
      return TBinFileEx::kCantOpen;
  }
}

}  // namespace

TBinFile::TBinFile(const char* path, int32_t mode, FileSystem& fs) : fs_(&fs), mode_(mode) {
  if (path != nullptr) {
    path_ = path;
    Open(mode);
    return;
  }
  mode_ = kTemporary;
  int err = 0;
  std::string made;
  const std::string prefix = OwnedTempPrefix(kTempPrefix);
  handle_ = fs_->CreateTemp("", prefix, &made, &err);
  // A temporary-files folder named by the environment that cannot be used
  // gives way to the system's own.
  if (handle_ == nullptr && TempDirectory() != kSystemTemp) {
    handle_ = fs_->CreateTemp(kSystemTemp, prefix, &made, &err);
  }
  path_ = made;
  if (handle_ == nullptr)
    Fail(OpenErrorCode(err));
  size_ = diskSize_ = 0;
  pos_ = 0;
  flushAt_ = kFlushThreshold;
}

TBinFile::TBinFile(const TTempSpec& spec, FileSystem& fs) : fs_(&fs), mode_(kTemporary) {
  int err = 0;
  std::string made;
  handle_ = fs_->CreateTemp(spec.folder, spec.prefix, &made, &err);
  if (handle_ == nullptr) {
    path_ = spec.folder;
    Fail(OpenErrorCode(err));
  }
  path_ = made;
  std::string full;
  if (fs_->RealPath(made, &full) == 0)
    path_ = full;
  size_ = diskSize_ = 0;
  pos_ = 0;
  flushAt_ = kFlushThreshold;
}

TBinFile::~TBinFile() {
  try {
    Close();
  } catch (const ExceptionBase& ex) {
    StoreMessages().ReportFailure(ex);
  } catch (...) {
  }
}

void TBinFile::Fail(int32_t code) const {
  throw TBinFileEx(code, path_);
}

void TBinFile::Open(int32_t mode) {
  if (mode < kCreate || mode > kReadOnly)
    Fail(TBinFileEx::kInvalidMode);
  if (handle_ != nullptr)
    Close();
  mode_ = mode;
  int err = 0;
  std::unique_ptr<FileHandle> h = fs_->Open(path_, OpenModeOf(mode), &err);
  if (h == nullptr)
    Fail(OpenErrorCode(err));
  std::string full;
  if (fs_->RealPath(path_, &full) != 0)
    Fail(TBinFileEx::kFullPath);
  int64_t size = h->Size();
  if (size < 0)
    Fail(TBinFileEx::kCantOpen);
  handle_ = std::move(h);
  path_ = full;
  size_ = diskSize_ = size;
  pos_ = 0;
  rLen_ = 0;
  pending_.clear();
  pendingBytes_ = 0;
  flushAt_ = kFlushThreshold;
}

void TBinFile::Close() {
  if (handle_ == nullptr)
    return;
  bool flushed = true;
  // A temporary file is removed at once: what it still holds in memory
  // need not reach the disk first.
  if (mode_ != kTemporary) {
    try {
      Flush();
    } catch (const TBinFileEx&) {
      flushed = false;
    }
  }
  handle_.reset();
  rLen_ = 0;
  TByteBuffer().swap(rBuf_);
  pending_.clear();
  spares_.clear();
  spares_.shrink_to_fit();
  pendingBytes_ = 0;
  if (mode_ == kTemporary && fs_->Remove(path_) != 0)
    Fail(TBinFileEx::kCantRemove);
  if (!flushed)
    Fail(TBinFileEx::kWriteFailed);
}

int64_t TBinFile::SeekFrom(int64_t offset, int origin) {
  int64_t base;
  switch (origin) {
    case kFromStart:
      base = 0;
      break;
    case kFromCurrent:
      base = pos_;
      break;
    case kFromEnd:
      base = size_;
      break;
    default:
      Fail(TBinFileEx::kSeekFailed);
  }
  if (handle_ == nullptr || offset < -base)
    Fail(TBinFileEx::kSeekFailed);
  pos_ = base + offset;
  return pos_;
}

void TBinFile::SetSize(int64_t length) {
  if (handle_ == nullptr || length < 0)
    Fail(TBinFileEx::kSeekFailed);
  if (mode_ == kReadOnly)
    Fail(TBinFileEx::kWriteFailed);
  if (length < size_) {
    TrimPending(length);
    if (diskSize_ > length) {
      if (handle_->Truncate(length) != 0)
        Fail(TBinFileEx::kWriteFailed);
      diskSize_ = length;
    }
    rLen_ = 0;
  }
  size_ = length;
}

void TBinFile::TrimPending(int64_t length) {
  auto it = pending_.lower_bound(length);
  if (it != pending_.begin()) {
    auto prev = std::prev(it);
    const int64_t end = prev->first + static_cast<int64_t>(prev->second.size());
    if (end > length) {
      pendingBytes_ -= end - length;
      prev->second.resize(static_cast<size_t>(length - prev->first));
    }
  }
  for (auto e = it; e != pending_.end(); ++e) {
    pendingBytes_ -= static_cast<int64_t>(e->second.size());
  }
  pending_.erase(it, pending_.end());
}

int64_t TBinFile::DiskRead(int64_t offset, char* buf, size_t n) {
  // What lies beyond the disk's length but within ours is growth not yet
  // written: zero bytes. Pending written bytes lie over both.
  size_t avail = offset >= size_ ? 0 : static_cast<size_t>(std::min<int64_t>(n, size_ - offset));
  size_t fromDisk = offset >= diskSize_ ? 0 : std::min<size_t>(avail, diskSize_ - offset);
  size_t done = 0;
  while (done < fromDisk) {
    int64_t r = handle_->ReadAt(offset + done, buf + done, fromDisk - done);
    if (r <= 0)
      Fail(TBinFileEx::kReadFailed);
    done += static_cast<size_t>(r);
  }
  std::memset(buf + fromDisk, 0, avail - fromDisk);
  const int64_t end = offset + static_cast<int64_t>(avail);
  auto it = pending_.upper_bound(offset);
  if (it != pending_.begin())
    --it;
  for (; it != pending_.end() && it->first < end; ++it) {
    const int64_t lo = std::max(offset, it->first);
    const int64_t hi = std::min<int64_t>(end, it->first + static_cast<int64_t>(it->second.size()));
    if (lo < hi)
      std::memcpy(buf + (lo - offset), it->second.data() + (lo - it->first), hi - lo);
  }
  return static_cast<int64_t>(avail);
}

void TBinFile::FillReadBuffer(int64_t offset, size_t need) {
  // Read ahead when reading on from the last block (walking the slots), a
  // block twice as large as the last; a jump elsewhere (a slot header found
  // in the free list) reads only a little.
  const bool onward = rLen_ > 0 && offset >= rStart_ &&
                      offset <= rStart_ + static_cast<int64_t>(rLen_ + kBufferSize);
  const size_t ahead = onward ? std::clamp(2 * rLen_, kBufferSize, kReadAheadMax) : kSmallRead;
  const size_t block = std::max(need, ahead);
  const size_t want = static_cast<size_t>(std::min<int64_t>(block, size_ - offset));
  if (rBuf_.size() < want) {
    // Grown past the first block, the buffer takes the largest block at
    // once (one allocation, on large pages).
    TByteBuffer fresh;
    fresh.resize(want <= kBufferSize ? kBufferSize : std::max(want, kReadAheadMax));
    rBuf_.swap(fresh);
  }
  rLen_ = 0;
  rLen_ = static_cast<size_t>(DiskRead(offset, rBuf_.data(), want));
  rStart_ = offset;
}

void TBinFile::DropReadBuffer() {
  rLen_ = 0;
}

size_t TBinFile::ReadThrough(void* buf, size_t count) {
  if (count == 0)
    return 0;
  if (handle_ == nullptr || mode_ == kAppend)
    Fail(TBinFileEx::kReadFailed);
  if (pos_ >= size_)
    Fail(TBinFileEx::kEndOfFile);
  size_t n = static_cast<size_t>(std::min<int64_t>(count, size_ - pos_));
  char* out = static_cast<char*>(buf);
  const int64_t end = pos_ + static_cast<int64_t>(n);
  auto inRead = [&] {
    return rLen_ > 0 && pos_ >= rStart_ && end <= rStart_ + static_cast<int64_t>(rLen_);
  };
  // Bytes written but not yet on disk are read straight from memory.
  auto block = pending_.end();
  auto inPending = [&] {
    block = pending_.upper_bound(pos_);
    if (block == pending_.begin())
      return false;
    --block;
    return block->first <= pos_ && end <= block->first + static_cast<int64_t>(block->second.size());
  };
  if (inRead()) {
    std::memcpy(out, rBuf_.data() + (pos_ - rStart_), n);
  } else if (inPending()) {
    std::memcpy(out, block->second.data() + (pos_ - block->first), n);
  } else if (n >= kBufferSize) {
    DiskRead(pos_, out, n);
  } else {
    FillReadBuffer(pos_, n);
    if (!inRead())
      Fail(TBinFileEx::kReadFailed);
    std::memcpy(out, rBuf_.data(), n);
  }
  pos_ += static_cast<int64_t>(n);
  return n;
}

void TBinFile::FlushPending() {
  while (!pending_.empty()) {
    auto it = pending_.begin();
    const int64_t start = it->first;
    TByteBuffer& block = it->second;
    size_t done = 0;
    while (done < block.size()) {
      int64_t r = handle_->WriteAt(start + static_cast<int64_t>(done), block.data() + done,
                                   block.size() - done);
      if (r <= 0)
        break;
      done += static_cast<size_t>(r);
    }
    diskSize_ = std::max<int64_t>(diskSize_, start + static_cast<int64_t>(done));
    pendingBytes_ -= static_cast<int64_t>(done);
    if (done < block.size()) {
      // Keep what was not written: a later flush writes it, and reads see it.
      TByteBuffer rest(block.begin() + static_cast<std::ptrdiff_t>(done), block.end());
      pending_.erase(it);
      pending_.emplace(start + static_cast<int64_t>(done), std::move(rest));
      Fail(TBinFileEx::kWriteFailed);
    }
    DropBlock(it);
  }
}

TByteBuffer TBinFile::NewBlock(size_t n, bool onward) {
  TByteBuffer block;
  if (!onward) {
    // Bytes rewritten within the file (a slot header): only what they need.
    block.resize(n);
    return block;
  }
  if (n <= kBlockChunk && !spares_.empty()) {
    block.swap(spares_.back());
    spares_.pop_back();
  } else {
    block.reserve(std::max(n, kBlockChunk));
  }
  block.resize(n);
  return block;
}

void TBinFile::DropBlock(std::map<int64_t, TByteBuffer>::iterator it) {
  TByteBuffer& block = it->second;
  if (block.capacity() == kBlockChunk && spares_.size() < kSpareBlocks) {
    block.clear();
    spares_.push_back(std::move(block));
  }
  pending_.erase(it);
}

void TBinFile::Flush() {
  if (handle_ == nullptr)
    return;
  FlushPending();
  if (size_ > diskSize_ && mode_ != kReadOnly) {
    if (handle_->Truncate(size_) != 0)
      Fail(TBinFileEx::kWriteFailed);
    diskSize_ = size_;
  }
  flushAt_ = kFlushThreshold;
}

size_t TBinFile::Write(const void* buf, size_t count) {
  if (count == 0)
    return 0;
  if (handle_ == nullptr || mode_ == kReadOnly)
    Fail(TBinFileEx::kWriteFailed);
  if (mode_ == kAppend)
    pos_ = size_;
  const char* in = static_cast<const char*>(buf);
  const int64_t end = pos_ + static_cast<int64_t>(count);
  auto blockEnd = [](const auto& b) { return b->first + static_cast<int64_t>(b->second.size()); };
  // The block that reaches pos_ takes the bytes when no later block is
  // touched (the usual case: writing on at the end of a block).
  auto next = pending_.upper_bound(pos_);
  auto prev = next == pending_.begin() ? pending_.end() : std::prev(next);
  // Bytes skipped past the end of the file on disk (the unused part of a
  // slot appended before) are zeros: the block before takes them, so that
  // a file written from start to end goes to the disk in large writes.
  if (prev != pending_.end() && blockEnd(prev) < pos_ && blockEnd(prev) >= diskSize_ &&
      pos_ - blockEnd(prev) <= kZeroGap) {
    pendingBytes_ += pos_ - blockEnd(prev);
    prev->second.resize(static_cast<size_t>(pos_ - prev->first), '\0');
  }
  const bool prevReaches = prev != pending_.end() && blockEnd(prev) >= pos_;
  const bool nextTouched = next != pending_.end() && next->first <= end;
  // Writing on at the end of a full block starts the next block there.
  if (prevReaches && !nextTouched && blockEnd(prev) == pos_ &&
      prev->second.size() + count > prev->second.capacity()) {
    TByteBuffer block = NewBlock(count, true);
    std::memcpy(block.data(), in, count);
    pendingBytes_ += static_cast<int64_t>(count);
    pending_.emplace_hint(next, pos_, std::move(block));
  } else if (prevReaches && !nextTouched) {
    TByteBuffer& block = prev->second;
    const size_t at = static_cast<size_t>(pos_ - prev->first);
    if (at + count > block.size()) {
      pendingBytes_ += static_cast<int64_t>(at + count - block.size());
      block.resize(at + count);
    }
    std::memcpy(block.data() + at, in, count);
  } else {
    // Merge every block that overlaps or touches [pos_, end) into one.
    auto first = prevReaches ? prev : next;
    auto last = first;
    int64_t start = pos_;
    int64_t stop = end;
    while (last != pending_.end() && last->first <= end) {
      start = std::min(start, last->first);
      stop = std::max(stop, blockEnd(last));
      ++last;
    }
    // Every byte of the new block is written below: the blocks merged and
    // the new bytes cover it without a gap.
    TByteBuffer merged = NewBlock(static_cast<size_t>(stop - start), stop >= size_);
    for (auto b = first; b != last; ++b) {
      std::memcpy(merged.data() + (b->first - start), b->second.data(), b->second.size());
      pendingBytes_ -= static_cast<int64_t>(b->second.size());
    }
    std::memcpy(merged.data() + (pos_ - start), in, count);
    pendingBytes_ += static_cast<int64_t>(merged.size());
    pending_.erase(first, last);
    pending_.emplace(start, std::move(merged));
  }
  // Keep the read buffer in step with what was written.
  if (rLen_ > 0) {
    int64_t lo = std::max(pos_, rStart_);
    int64_t hi = std::min<int64_t>(end, rStart_ + static_cast<int64_t>(rLen_));
    if (lo < hi)
      std::memcpy(rBuf_.data() + (lo - rStart_), in + (lo - pos_), hi - lo);
  }
  pos_ = end;
  size_ = std::max(size_, pos_);
  if (pendingBytes_ >= flushAt_) {
    try {
      FlushPending();
      flushAt_ = kFlushThreshold;
    } catch (const TBinFileEx&) {
      // Nothing is lost: the bytes stay pending and the failure is raised
      // by the next Flush, Sync or Close. Try again only once as much again
      // has gathered.
      flushAt_ = pendingBytes_ + kFlushThreshold;
    }
  }
  return count;
}

int64_t TBinFile::ReadFromDisk(int64_t offset, void* buf, size_t n) {
  if (handle_ == nullptr)
    return -EBADF;
  return handle_->ReadAt(offset, buf, n);
}

void TBinFile::ChangeMode(uint32_t mode) {
  if (handle_ == nullptr || handle_->ChangeMode(mode) != 0)
    Fail(TBinFileEx::kNotPermitted);
}

void TBinFile::Adopt(const std::string& path) {
  path_ = path;
  mode_ = kUpdate;
}

void TBinFile::TakeFileOf(TBinFile& other) {
  if (&other == this)
    return;
  handle_ = std::move(other.handle_);
  pos_ = other.pos_;
  size_ = other.size_;
  diskSize_ = other.diskSize_;
  rBuf_.swap(other.rBuf_);
  rLen_ = other.rLen_;
  rStart_ = other.rStart_;
  pending_.swap(other.pending_);
  spares_.swap(other.spares_);
  pendingBytes_ = other.pendingBytes_;
  flushAt_ = other.flushAt_;
  other.pos_ = other.size_ = other.diskSize_ = 0;
  other.rLen_ = 0;
  other.pending_.clear();
  other.spares_.clear();
  other.pendingBytes_ = 0;
  other.flushAt_ = kFlushThreshold;
}

void TBinFile::Sync() {
  Flush();
  if (handle_ != nullptr && handle_->Sync() != 0)
    Fail(TBinFileEx::kWriteFailed);
}

void TBinFile::WriteExact(const void* buf, size_t count) {
  if (Write(buf, count) != count)
    Fail(TBinFileEx::kWriteFailed);
}

void TBinFile::CopyFrom(TBinFile& source, int64_t count) {
  if (&source == this)
    Fail(TBinFileEx::kCopyToItself);
  char chunk[kBinCopyChunk];
  int64_t full = count / static_cast<int64_t>(kBinCopyChunk);
  size_t rest = static_cast<size_t>(count % static_cast<int64_t>(kBinCopyChunk));
  for (int64_t i = 0; i < full; ++i) {
    source.ReadExact(chunk, kBinCopyChunk);
    WriteExact(chunk, kBinCopyChunk);
  }
  if (rest > 0) {
    source.ReadExact(chunk, rest);
    WriteExact(chunk, rest);
  }
}

}  // namespace nivra
