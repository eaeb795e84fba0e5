/*
 * Replaces files through a temporary file in the target's folder. Open creates it, Write and
 * WriteFileOf buffer bytes and flush them in 64 KiB steps, and CommitWithBackup checks the target,
 * copies its permission bits, forces the data to disk, keeps the old target through KeepAsBackup
 * and renames the temporary file over it. The first error is held and returned by every later
 * call. Failures end in Discard, which removes the temporary file. The free functions wrap that
 * sequence in one call.
 */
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

// A negative errno, the return convention of the whole file.
int Stat(const std::string& path, struct stat* st) {
  return ::stat(path.c_str(), st) == 0 ? 0 : -errno;
}

// A file we may not write: no owner write bit (so that the superuser, whom
// access() never refuses, sees a read-only file as read-only too) or one
// that access() refuses.
bool IsReadOnlyFile(const std::string& path, const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Copies the target's bytes into the new file `out` with `mode`, and forces
// it to disk.
int CopyInto(FileHandle& out, const TFileReader& read, uint32_t mode) {
  // Reads from offset done and writes every byte read before reading on. A short write loops over
  // the rest, and a write of zero becomes -EIO rather than looping forever.
  std::vector<char> buf(kWriteChunk);
  for (int64_t done = 0;;) {
    const int64_t got = read(done, buf.data(), buf.size());
    if (got < 0)
      return static_cast<int>(got);
    if (got == 0)
      break;
    for (int64_t written = 0; written < got;) {
      const int64_t n =
          out.WriteAt(done + written, buf.data() + written, static_cast<size_t>(got - written));
      if (n < 0)
        return static_cast<int>(n);
      if (n == 0)
        return -EIO;
      written += n;
    }
    done += got;
  }
  // The mode is set only after all bytes are in, and the file is forced to disk last.
  int rc = out.ChangeMode(mode);
  if (rc == 0)
    rc = out.Sync();
  return rc;
}

}  // namespace

int KeepAsBackup(FileSystem& fs, const std::string& target, const std::string& backup,
                 const std::string& tempPrefix, const TFileReader& readTarget) {
  // A repeated attempt finds the backup made already: it is the very file
  // (and renaming a second name of a file over another one does nothing).
  if (IsSameFile(target, backup))
    return 0;
  // The new name is made in the target's folder, where a hard link has to live.
  const std::string folder = FolderOf(target);
  std::string fresh;
  // A second name of the file as it is: nothing to copy, and the backup is
  // exactly what is on disk. The name is new (a taken one is refused).
  int rc = -EEXIST;
  // Only a name clash (-EEXIST) tries again, with a fresh random suffix, up to 100 times. Any
  // other result ends the loop.
  for (int tries = 0; rc == -EEXIST && tries < 100; ++tries) {
    fresh = folder + "/" + tempPrefix + RandomTempSuffix();
    rc = fs.Link(target, fresh);
  }
  if (rc == -EEXIST)
    return rc;
  // Any link error other than a clash leads here, not only a missing hard-link feature.
  if (rc != 0) {
    // A file system without hard links: a copy of the file as it is.
    TFileStat st;
    rc = fs.Stat(target, &st);
    if (rc != 0)
      return rc;
    int err = 0;
    // CreateTemp writes the name it chose into fresh.
    std::unique_ptr<FileHandle> out = fs.CreateTemp(folder, tempPrefix, &fresh, &err);
    if (out == nullptr)
      return err != 0 ? err : -EIO;
    if (readTarget) {
      rc = CopyInto(*out, readTarget, st.mode);
    } else {
      // Returns a descriptor or a negative errno, which then becomes rc.
      const int in = OpenRegularFile(target, O_RDONLY);
      rc = in;
      if (in >= 0) {
        rc = CopyInto(
            *out,
            [in](int64_t offset, void* buf, size_t n) -> int64_t {
              // pread takes its offset per call, so the descriptor's position is never used.
              const ssize_t r = ::pread(in, buf, n, offset);
              return r < 0 ? -errno : r;
            },
            st.mode);
        ::close(in);
      }
    }
    // Closes the copy before its time is set and before it is renamed.
    out.reset();
    // The time is set only after a full copy, and its result is ignored.
    if (rc == 0)
      fs.SetModTime(fresh, st.modified);
  }
  if (rc == 0)
    rc = fs.Rename(fresh, backup);
  if (rc != 0) {
    fs.Remove(fresh);
    return rc;
  }
  // The backup is already in place, so a failed folder sync is not reported.
  fs.SyncFolder(folder);
  return 0;
}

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

// Any earlier temporary file is removed first, so one object can be opened again.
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
  // A missing target is fine, since a new file is made; only a folder is refused.
  if (Stat(target, &st) == 0 && S_ISDIR(st.st_mode))
    return -EISDIR;
  const std::string prefix = tempPrefix.empty() ? SideTempPrefix(target) : tempPrefix;
  // Orphan side files are cleared only when the default prefix is in use.
  if (tempPrefix.empty())
    RemoveOrphanSideFiles(folder);
  int err = 0;
  file_ = fs_.CreateTemp(folder, prefix, &tempPath_, &err);
  if (file_ == nullptr) {
    // Cleared so Discard never removes a path this object did not create.
    tempPath_.clear();
    return err != 0 ? err : -EIO;
  }
  // Kept for the link name KeepAsBackup makes at commit.
  prefix_ = prefix;
  return 0;
}

// Only the first error sticks: Fail(-ENOSPC) then Fail(-EIO) both return -ENOSPC.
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
    // written_ is the file offset of the next byte. A short write advances both done and written_.
    const int64_t w = file_->WriteAt(written_, buffer_.data() + done, buffer_.size() - done);
    if (w < 0)
      return Fail(static_cast<int>(w));
    if (w == 0)
      return Fail(-EIO);
    done += static_cast<size_t>(w);
    written_ += w;
  }
  // On a failure the buffer stays, but the stored error blocks any further use.
  buffer_.clear();
  return 0;
}

int TReplaceFile::Write(std::string_view bytes) {
  if (error_ != 0)
    return error_;
  if (file_ == nullptr)
    return Fail(-EBADF);
  buffer_.append(bytes);
  // Small writes wait in memory. Three writes of 30 KiB flush only at the third, with 90 KiB
  // buffered.
  if (buffer_.size() >= kWriteChunk)
    return FlushBuffer();
  return 0;
}

int TReplaceFile::WriteFileOf(const std::string& source) {
  if (error_ != 0)
    return error_;
  const int in = OpenRegularFile(source, O_RDONLY);
  if (in < 0)
    return Fail(in);
  std::vector<char> buf(kWriteChunk);
  int rc = 0;
  for (;;) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      rc = Fail(-errno);
    // A read of zero is end of file: rc keeps the last Write result.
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
  // Also yields the stored error, or -EBADF when nothing is open, so a commit after a failure goes
  // to Discard.
  int rc = FlushBuffer();
  struct stat st;
  // One stat decides both where the mode comes from and whether a backup is made.
  const bool exists = Stat(target_, &st) == 0;
  if (rc == 0 && exists) {
    if (S_ISDIR(st.st_mode))
      rc = -EISDIR;
    else if (IsReadOnlyFile(target_, st))
      rc = -EACCES;
  }
  // The new file gets the permission bits of the one it replaces.
  if (rc == 0)
    rc = file_->ChangeMode(exists ? (st.st_mode & 07777) : NewFileMode());
  if (rc == 0)
    rc = file_->Sync();
  // A backup is made only of a target that existed, and only when a backup name is given.
  if (rc == 0 && exists && !backup.empty()) {
    struct stat bst;
    if (Stat(backup, &bst) == 0 && (S_ISDIR(bst.st_mode) || IsReadOnlyFile(backup, bst)))
      rc = -EACCES;
    if (rc == 0)
      rc = KeepAsBackup(fs_, target_, backup, prefix_);
  }
  if (rc != 0) {
    Discard();
    return rc;
  }
  // The handle is closed before the rename.
  file_.reset();
  rc = fs_.Rename(tempPath_, target_);
  if (rc != 0) {
    Discard();
    return rc;
  }
  // Nothing is left for the destructor's Discard to remove.
  tempPath_.clear();
  // The rename stands whether or not the folder can be forced to disk.
  fs_.SyncFolder(FolderOf(target_));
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
  // The swap hands the path out and empties tempPath_, so Discard leaves the kept file alone.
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
  int rc = file.Open(path);
  if (rc != 0) {
    if (error != nullptr)
      *error = "cannot create a temporary file in " + FolderOf(path) + ": " + std::strerror(-rc);
    return false;
  }
  rc = file.Write(bytes);
  // Commit(false) replaces the file without a backup.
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
    // A file that is missing or unreadable simply goes on to the write.
    if (ReadRegularFile(path, now) && now == bytes)
      return WriteOutcome::kUnchanged;
  }
  size_t slash = path.rfind('/');
  // slash > 0 skips the root folder ("/x"), and a bare name has no folder to make.
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash))) {
    if (error != nullptr)
      *error = "cannot create the folder of " + path;
    return WriteOutcome::kFailed;
  }
  return WriteFileAtomically(path, bytes, error) ? WriteOutcome::kWritten : WriteOutcome::kFailed;
}

std::string MakePrivateTempFolder(const std::string& prefix) {
  std::string templ = TempDirectory() + "/" + prefix + "XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer ending in a NUL.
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
