/*
 * Implements the storage layer's file interface on POSIX calls. PosixFileSystem opens only regular
 * files, takes the sharing locks and hands the descriptor to a PosixFile, which owns it and closes
 * it in its destructor. Apart from IsReadOnly, each operation of the two classes reports failure
 * as a negative errno instead of throwing. Open locks first, then checks that the path still names
 * the opened file, and only then truncates, so a refused opener leaves the file as it was. Default
 * gives one instance for the whole process; NewFileMode and TempDirectory read process state for
 * callers that create files.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/temp_file.h"
#include "util/file_util.h"

namespace nivra {

namespace {

// Closing fd_ in the destructor also drops the flock and the record lock that Open took, since
// both belong to the open file description.
class PosixFile : public FileHandle {
 public:
  PosixFile(int fd, bool append) : fd_(fd), append_(append) {}
  ~PosixFile() override { ::close(fd_); }

  // pread leaves the descriptor's offset unchanged, so positioned reads share no seek position. A
  // call interrupted by a signal is retried, and a short count is returned as is.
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
      // In append mode the descriptor has O_APPEND and the kernel puts each write at the end, so
      // offset is not used.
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

  int ChangeMode(uint32_t mode) override {
    // Only the permission, setuid, setgid and sticky bits pass; any file-type bits in mode are
    // dropped.
    return ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0 ? 0 : -errno;
  }

 private:
  int fd_;
  bool append_;
};

// Takes the sharing locks without waiting; -EWOULDBLOCK when refused. The
// record lock needs read access for a shared lock and write access for an
// exclusive one: a write-only file (append) has only the flock.
int Lock(int fd, bool exclusive, bool readable, bool writable) {
  // The flock comes first. If the record lock then fails, the flock is undone, so a failed call
  // holds neither lock.
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    return -errno;
  if (exclusive ? !writable : !readable)
    return 0;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  // An open-file-description lock belongs to this open rather than to the process. Two opens in
  // one process therefore conflict, and closing some other descriptor of the same file does not
  // drop it.
  if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    const int err = errno;
    ::flock(fd, LOCK_UN);
    // A conflicting record lock is reported as EACCES or EAGAIN depending on the system. Both
    // become -EWOULDBLOCK, the same code a refused flock gives.
    return (err == EACCES || err == EAGAIN) ? -EWOULDBLOCK : -err;
  }
  return 0;
}

// Whether `path` still names the file open as `fd` (a file renamed over it
// while we opened it is another opener's new file, held by them).
bool StillNamed(int fd, const std::string& path) {
  struct stat a;
  struct stat b;
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<FileHandle> Open(const std::string& path, FileOpenMode mode, int* err) override {
    int flags = 0;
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
    const int fd = OpenRegularFile(path, flags, 0666);
    if (fd < 0) {
      *err = fd;
      return nullptr;
    }
    const int access = flags & O_ACCMODE;
    // readable is false only for append (write only) and writable is false only for read-only,
    // which matches the access each record lock needs.
    int rc = Lock(fd, exclusive, access != O_WRONLY, access != O_RDONLY);
    // A file renamed away between open and lock is reported as -EWOULDBLOCK, the same as a held
    // lock.
    if (rc == 0 && !StillNamed(fd, path))
      rc = -EWOULDBLOCK;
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
    // The append flag makes WriteAt use write, which appends, instead of pwrite.
    return std::make_unique<PosixFile>(fd, mode == FileOpenMode::kAppend);
  }

  std::unique_ptr<FileHandle> CreateTemp(const std::string& dir, const std::string& prefix,
                                         std::string* path, int* err) override {
    int fd = MakeTempFile(dir, prefix, path);
    if (fd < 0) {
      *err = fd;
      return nullptr;
    }
    // The new file is held exclusively with both accesses. If the lock fails, the file is unlinked
    // so that no empty temporary is left behind.
    int rc = Lock(fd, true, true, true);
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

  int Link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : -errno;
  }

  int SyncFolder(const std::string& folder) override {
    // O_DIRECTORY makes the open fail when folder is not a directory. fsync on the directory
    // descriptor then makes its entries durable.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
      return -errno;
    const int rc = ::fsync(fd) == 0 ? 0 : -errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename stands all the same.
    return rc == -EINVAL ? 0 : rc;
  }

  int Stat(const std::string& path, TFileStat* out) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      return -errno;
    out->regular = S_ISREG(st.st_mode);
    out->folder = S_ISDIR(st.st_mode);
    out->mode = st.st_mode & 07777;
    out->size = st.st_size;
    out->modified = st.st_mtime;
    return 0;
  }

  int RealPath(const std::string& path, std::string* full) override {
    // With a null buffer, realpath allocates the result with malloc, hence the free once it has
    // been copied.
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
    // The access time (times[0]) and the modification time are both set to t in whole seconds.
    // Flags 0 follows a symbolic link.
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : -errno;
  }

  bool IsReadOnly(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
      return false;
    // The owner-bit test applies to the superuser too, for whom access(W_OK) would succeed. A path
    // that cannot be stat'ed counts as not read-only.
    return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
  }
};

}  // namespace

FileSystem& FileSystem::Default() {
  // A function-local static is built once, on first use, and that start is thread-safe in C++11.
  static PosixFileSystem fs;
  return fs;
}

uint32_t NewFileMode() {
  // The mask is read where the kernel shows it; changing and restoring it
  // (the fallback) is not safe while other threads create files.
  mode_t mask = 022;
  bool found = false;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned m = 0;
      // Lines of other fields do not match the literal "Umask:" prefix and are skipped. %o reads
      // octal, so "Umask:\t0022" gives 022.
      if (std::sscanf(line, "Umask: %o", &m) == 1) {
        mask = static_cast<mode_t>(m);
        found = true;
        break;
      }
    }
    std::fclose(f);
  }
  if (!found) {
    // umask cannot be read without setting it, so it is set to learn the old value and then
    // restored.
    mask = ::umask(022);
    ::umask(mask);
  }
  // For example, a mask of 022 gives 0666 & ~022 = 0644, and a mask of 077 gives 0600.
  return 0666 & ~static_cast<uint32_t>(mask);
}

std::string TempDirectory() {
  const char* t = ::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  if (t != nullptr && *t != '\0')
    return t;
  return "/tmp";
}

}  // namespace nivra
