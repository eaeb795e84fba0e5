// File access for the storage layer, behind an interface that tests can
// replace (a file that fails on its N-th write, a full disk, a short read).
//
// Every operation reports failure by a negative errno value (-ENOENT, -EIO,
// ...) instead of throwing: the storage layer turns these into its own
// exceptions, which name the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace nivra {

// How a file is opened and what other openers may do meanwhile. Sharing is
// taken without waiting as two advisory locks, flock and a whole-file POSIX
// record lock (an open-file-description lock), so that programs using either
// kind see ours and we see theirs: "exclusive" refuses every other opener of
// the file, "read" lets other readers in. Only regular files open: a name
// that is a FIFO, a device or a folder fails at once, without blocking.
enum class FileOpenMode {
  kCreate,    // create or truncate; read and write; exclusive
  kUpdate,    // must exist; read and write; exclusive
  kAppend,    // must exist; write only, every write appends; others may read
  kReadOnly,  // must exist; read only; others may read
};

// One open file. Positions are absolute offsets from the start of the file.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // Closes the file (and drops its lock); never throws.
  virtual ~FileHandle() = default;

  // Reads up to n bytes at offset; returns the number read (0 at the end of
  // the file) or a negative errno.
  virtual int64_t ReadAt(int64_t offset, void* buf, size_t n) = 0;
  // Writes up to n bytes at offset (at the end in append mode); returns the
  // number written or a negative errno.
  virtual int64_t WriteAt(int64_t offset, const void* buf, size_t n) = 0;
  // The file's length or a negative errno.
  virtual int64_t Size() = 0;
  // Sets the length; growing fills with zero bytes. 0 or a negative errno.
  virtual int Truncate(int64_t length) = 0;
  // Forces the file's data to disk. 0 or a negative errno.
  virtual int Sync() = 0;
  // Sets the permission bits (07777). 0 or a negative errno.
  virtual int ChangeMode(uint32_t mode) = 0;
};

// What Stat tells of a file.
struct TFileStat {
  bool regular = false;
  bool folder = false;
  uint32_t mode = 0;  // permission bits (07777)
  int64_t size = 0;
  time_t modified = 0;
};

// The file system as the storage layer sees it.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens path. On failure returns null and sets *err to a negative errno
  // (-EWOULDBLOCK when another opener's sharing refuses us).
  virtual std::unique_ptr<FileHandle> Open(const std::string& path, FileOpenMode mode,
                                           int* err) = 0;
  // Creates a new, uniquely named empty file in dir (the temporary-files
  // folder when dir is empty) whose name starts with prefix, opened for read
  // and write and held exclusively. The name is made and the file created in
  // one step (mkstemp). Sets *path to the file's full path.
  virtual std::unique_ptr<FileHandle> CreateTemp(const std::string& dir, const std::string& prefix,
                                                 std::string* path, int* err) = 0;
  // 0 or a negative errno.
  virtual int Remove(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Makes `to` (which must not exist) a second name of the file `from`.
  virtual int Link(const std::string& from, const std::string& to) = 0;
  // Forces the folder's entries (a rename, a new name) to disk.
  virtual int SyncFolder(const std::string& folder) = 0;
  // What the file at path is (symbolic links followed); a negative errno
  // when there is none.
  virtual int Stat(const std::string& path, TFileStat* st) = 0;
  // The absolute path with no symbolic links, "." or ".."; the file must exist.
  virtual int RealPath(const std::string& path, std::string* full) = 0;
  // Modification time in seconds since 1970 (local time conversion is the
  // caller's), or a negative errno.
  virtual int GetModTime(const std::string& path, time_t* t) = 0;
  virtual int SetModTime(const std::string& path, time_t t) = 0;
  // True when the file exists and we may not write it: its owner has no
  // write permission (which holds for the superuser too), or we have none.
  virtual bool IsReadOnly(const std::string& path) = 0;

  // The real file system of this process.
  static FileSystem& Default();
};

// The folder for temporary files: $TMPDIR when set and not empty, else /tmp.
std::string TempDirectory();

// The permission bits a file newly created with mode 0666 gets (the
// process's file-creation mask applied).
uint32_t NewFileMode();

}  // namespace nivra
