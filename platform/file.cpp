#include "platform/file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/temp_file.h"

namespace nivra {

namespace {

class PosixFile : public FileHandle {
 public:
  PosixFile(int fd, bool append) : fd_(fd), append_(append) {}
  ~PosixFile() override { ::close(fd_); }

  int64_t ReadAt(int64_t offset, void* buf, size_t n) override {
    for (;;) {
      ssize_t r = ::pread(fd_, buf, n, offset);
      if (r >= 0)
        return r;
      if (errno != EINTR)
        return -errno;
    }
  }

  int64_t WriteAt(int64_t offset, const void* buf, size_t n) override {
    for (;;) {
      ssize_t r = append_ ? ::write(fd_, buf, n) : ::pwrite(fd_, buf, n, offset);
      if (r >= 0)
        return r;
      if (errno != EINTR)
        return -errno;
    }
  }

  int64_t Size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      return -errno;
    return st.st_size;
  }

  int Truncate(int64_t length) override {
    if (::ftruncate(fd_, length) != 0)
      return -errno;
    return 0;
  }

  int Sync() override {
    if (::fsync(fd_) != 0)
      return -errno;
    return 0;
  }

 private:
  int fd_;
  bool append_;
};

// Takes the sharing lock without waiting; -EWOULDBLOCK when refused.
int Lock(int fd, bool exclusive) {
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return -errno;
  return 0;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<FileHandle> Open(const std::string& path, FileOpenMode mode, int* err) override {
    int flags = O_CLOEXEC;
    bool exclusive = true;
    switch (mode) {
      case FileOpenMode::kCreate:
        flags |= O_RDWR | O_CREAT;
        break;
      case FileOpenMode::kUpdate:
        flags |= O_RDWR;
        break;
      case FileOpenMode::kAppend:
        flags |= O_WRONLY | O_APPEND;
        exclusive = false;
        break;
      case FileOpenMode::kReadOnly:
        flags |= O_RDONLY;
        exclusive = false;
        break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
      *err = -errno;
      return nullptr;
    }
    int rc = Lock(fd, exclusive);
    // A create truncates only once the lock is ours, so that a refused
    // opener never destroys another's file.
    if (rc == 0 && mode == FileOpenMode::kCreate && ::ftruncate(fd, 0) != 0)
      rc = -errno;
    if (rc != 0) {
      ::close(fd);
      *err = rc;
      return nullptr;
    }
    *err = 0;
    return std::make_unique<PosixFile>(fd, mode == FileOpenMode::kAppend);
  }

  std::unique_ptr<FileHandle> CreateTemp(const std::string& dir, const std::string& prefix,
                                         std::string* path, int* err) override {
    int fd = MakeTempFile(dir, prefix, path);
    if (fd < 0) {
      *err = fd;
      return nullptr;
    }
    int rc = Lock(fd, true);
    if (rc != 0) {
      ::close(fd);
      ::unlink(path->c_str());
      *err = rc;
      return nullptr;
    }
    *err = 0;
    return std::make_unique<PosixFile>(fd, false);
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : -errno; }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : -errno;
  }

  int RealPath(const std::string& path, std::string* full) override {
    char* r = ::realpath(path.c_str(), nullptr);
    if (r == nullptr)
      return -errno;
    *full = r;
    ::free(r);
    return 0;
  }

  int GetModTime(const std::string& path, time_t* t) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      return -errno;
    *t = st.st_mtime;
    return 0;
  }

  int SetModTime(const std::string& path, time_t t) override {
    struct timespec times[2];
    times[0].tv_sec = t;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : -errno;
  }

  bool IsReadOnly(const std::string& path) override {
    return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  static PosixFileSystem fs;
  return fs;
}

std::string TempDirectory() {
  const char* t = ::getenv("TMPDIR");
  if (t != nullptr && *t != '\0')
    return t;
  return "/tmp";
}

}  // namespace nivra
