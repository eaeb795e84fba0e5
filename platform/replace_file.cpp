#include "platform/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/temp_file.h"
#include "platform/user_dirs.h"
#include "util/file_util.h"

namespace nivra {

namespace {

// Bytes collected before one write to the temporary file.
constexpr size_t kWriteChunk = 64 * 1024;

int Stat(const std::string& path, struct stat* st) {
  return ::stat(path.c_str(), st) == 0 ? 0 : -errno;
}

// A file we may not write: no owner write bit (so that the superuser, whom
// access() never refuses, sees a read-only file as read-only too) or one
// that access() refuses.
bool IsReadOnlyFile(const std::string& path, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

int WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      return -errno;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// Copies `from` into the new file `to` (which must not exist) and forces it
// to disk. Removes `to` on failure.
int CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return -errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    const int err = -errno;
    ::close(in);
    return err;
  }
  std::vector<char> buf(kWriteChunk);
  int rc = 0;
  for (;;) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0) {
      if (errno == EINTR)
        continue;
      rc = -errno;
      break;
    }
    if (r == 0)
      break;
    rc = WriteAll(out, buf.data(), static_cast<size_t>(r));
    if (rc != 0)
      break;
  }
  if (rc == 0 && ::fsync(out) != 0)
    rc = -errno;
  if (::close(out) != 0 && rc == 0)
    rc = -errno;
  ::close(in);
  if (rc != 0)
    ::unlink(to.c_str());
  return rc;
}

// A name for a new file in `folder` that does not exist at this moment.
int FreshName(const std::string& folder, const std::string& prefix, std::string* path) {
  const int fd = MakeTempFile(folder, prefix, path);
  if (fd < 0)
    return fd;
  ::close(fd);
  ::unlink(path->c_str());
  return 0;
}

// Makes `backup` hold the current content of `target`: a hard link (or,
// where links are refused, a copy) under a fresh name, renamed over the old
// backup. The target is never moved or removed.
int MakeBackup(const std::string& target, const std::string& backup, const struct stat& st) {
  const std::string folder = FolderOf(target);
  std::string fresh;
  int rc = FreshName(folder, "NVB", &fresh);
  if (rc != 0)
    return rc;
  if (::link(target.c_str(), fresh.c_str()) != 0) {
    rc = CopyFile(target, fresh, st.st_mode);
    if (rc != 0)
      return rc;
  }
  if (::rename(fresh.c_str(), backup.c_str()) != 0) {
    rc = -errno;
    ::unlink(fresh.c_str());
    return rc;
  }
  return 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string BackupNameOf(const std::string& path) {
  std::string out = path;
  if (out.empty() || out.back() != '.')
    out += '.';
  out += "bak";
  return out;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

TReplaceFile::TReplaceFile(FileSystem& fs) : fs_(fs) {}

TReplaceFile::~TReplaceFile() {
  Discard();
}

int TReplaceFile::Open(const std::string& target, const std::string& tempPrefix) {
  Discard();
  error_ = 0;
  written_ = 0;
  buffer_.clear();
  target_ = target;
  const std::string folder = FolderOf(target);
  struct stat st;
  int rc = Stat(folder, &st);
  if (rc != 0)
    return rc;
  if (!S_ISDIR(st.st_mode))
    return -ENOTDIR;
  if (Stat(target, &st) == 0 && S_ISDIR(st.st_mode))
    return -EISDIR;
  int err = 0;
  file_ = fs_.CreateTemp(folder, tempPrefix, &tempPath_, &err);
  if (file_ == nullptr) {
    tempPath_.clear();
    return err != 0 ? err : -EIO;
  }
  return 0;
}

int TReplaceFile::Fail(int err) {
  if (error_ == 0)
    error_ = err;
  return error_;
}

int TReplaceFile::FlushBuffer() {
  if (error_ != 0)
    return error_;
  if (file_ == nullptr)
    return Fail(-EBADF);
  size_t done = 0;
  while (done < buffer_.size()) {
    const int64_t w = file_->WriteAt(written_, buffer_.data() + done, buffer_.size() - done);
    if (w < 0)
      return Fail(static_cast<int>(w));
    if (w == 0)
      return Fail(-EIO);
    done += static_cast<size_t>(w);
    written_ += w;
  }
  buffer_.clear();
  return 0;
}

int TReplaceFile::Write(std::string_view bytes) {
  if (error_ != 0)
    return error_;
  if (file_ == nullptr)
    return Fail(-EBADF);
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk)
    return FlushBuffer();
  return 0;
}

int TReplaceFile::WriteFileOf(const std::string& source) {
  if (error_ != 0)
    return error_;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return Fail(-errno);
  std::vector<char> buf(kWriteChunk);
  int rc = 0;
  for (;;) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      rc = Fail(-errno);
    if (r <= 0)
      break;
    rc = Write(std::string_view(buf.data(), static_cast<size_t>(r)));
    if (rc != 0)
      break;
  }
  ::close(in);
  return rc;
}

int TReplaceFile::CommitWithBackup(const std::string& backup) {
  int rc = FlushBuffer();
  if (rc == 0)
    rc = file_->Sync();
  if (rc != 0) {
    Discard();
    return rc;
  }
  file_.reset();

  struct stat st;
  const bool exists = Stat(target_, &st) == 0;
  mode_t mode = static_cast<mode_t>(NewFileMode());
  if (exists) {
    if (S_ISDIR(st.st_mode))
      rc = -EISDIR;
    else if (IsReadOnlyFile(target_, st))
      rc = -EACCES;
    mode = st.st_mode & 07777;
    if (rc == 0 && !backup.empty()) {
      struct stat bst;
      if (Stat(backup, &bst) == 0 && (S_ISDIR(bst.st_mode) || IsReadOnlyFile(backup, bst)))
        rc = -EACCES;
      if (rc == 0)
        rc = MakeBackup(target_, backup, st);
    }
  }
  if (rc == 0 && ::chmod(tempPath_.c_str(), mode) != 0)
    rc = -errno;
  if (rc == 0)
    rc = fs_.Rename(tempPath_, target_);
  if (rc != 0) {
    Discard();
    return rc;
  }
  tempPath_.clear();
  SyncFolder(FolderOf(target_));
  return 0;
}

std::string TReplaceFile::Keep() {
  int rc = FlushBuffer();
  if (rc == 0)
    rc = file_->Sync();
  if (rc != 0) {
    Discard();
    return {};
  }
  file_.reset();
  std::string path;
  path.swap(tempPath_);
  return path;
}

void TReplaceFile::Discard() {
  file_.reset();
  if (!tempPath_.empty()) {
    fs_.Remove(tempPath_);
    tempPath_.clear();
  }
  buffer_.clear();
}

int ReplaceFileContents(const std::string& target, std::string_view bytes,
                        const std::string& backup, const std::string& tempPrefix, FileSystem& fs) {
  TReplaceFile file(fs);
  int rc = file.Open(target, tempPrefix);
  if (rc == 0)
    rc = file.Write(bytes);
  if (rc == 0)
    rc = file.CommitWithBackup(backup);
  return rc;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  TReplaceFile file;
  int rc = file.Open(path, ".nivra-");
  if (rc != 0) {
    if (error != nullptr)
      *error = "cannot create a temporary file in " + FolderOf(path) + ": " + std::strerror(-rc);
    return false;
  }
  rc = file.Write(bytes);
  if (rc == 0)
    rc = file.Commit(false);
  if (rc != 0) {
    if (error != nullptr)
      *error = "cannot replace " + path + ": " + std::strerror(-rc);
    return false;
  }
  return true;
}

WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view bytes,
                                std::string* error) {
  {
    std::string now;
    if (ReadRegularFile(path, now) && now == bytes)
      return WriteOutcome::kUnchanged;
  }
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    if (error != nullptr)
      *error = "cannot create the folder of " + path;
    return WriteOutcome::kFailed;
  }
  return WriteFileAtomically(path, bytes, error) ? WriteOutcome::kWritten : WriteOutcome::kFailed;
}

std::string MakePrivateTempFolder(const std::string& prefix) {
  std::string templ = TempDirectory() + "/" + prefix + "XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr)
    return {};
  return buf.data();
}

void RemovePrivateTempFile(const std::string& path) {
  if (path.empty())
    return;
  ::unlink(path.c_str());
  ::rmdir(FolderOf(path).c_str());
}

}  // namespace nivra
