/*
 * Replaces a file by writing the new bytes to a temporary file in the same folder, flushing it,
 * giving it the old or default permission bits, and renaming it over the target. The folder is
 * then flushed so that the rename itself is kept. When a backup is wanted, the old file is linked,
 * or else copied, to its .BAK name before the rename. Each failure removes the temporary file and
 * leaves the target untouched.
 */
#include "annotator/core/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "annotator/core/local_path.h"

namespace kelvarn {

namespace {

// Writes all of `data` at offset 0 of `file` and flushes it to disk.
bool WriteAllAndSync(nivra::FileHandle& file, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    int64_t n = file.WriteAt(static_cast<int64_t>(done), data.data() + done, data.size() - done);
    // A write that returns 0 or a negative count ends the loop with failure rather than retrying
    // forever.
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return file.Sync() == 0;
}

void SyncFolder(const std::string& folder) {
  // Flushing the folder makes the rename itself durable; any error here is ignored because the new
  // contents are already in place.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Copies `source` to `target` (created or truncated) and flushes it.
bool CopyFile(const std::string& source, const std::string& target, mode_t mode,
              nivra::FileSystem& fs) {
  auto data = ReadWholeFile(source);
  if (!data)
    return false;
  int err = 0;
  auto file = fs.Open(target, nivra::FileOpenMode::kCreate, &err);
  if (!file)
    return false;
  bool ok = WriteAllAndSync(*file, *data);
  file.reset();
  if (ok)
    ::chmod(target.c_str(), mode);
  // A partial copy is removed so that no broken backup remains.
  if (!ok)
    fs.Remove(target);
  return ok;
}

mode_t DefaultMode() {
  // umask can only be read by setting it, so it is set to 0 and then restored at once; with a mask
  // of 022 the result is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string BackupName(const std::string& target) {
  size_t slash = target.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
  // A dot in a folder name does not count: "a.b/set" gives "a.b/set.BAK", while "x/set.txt" gives
  // "x/set.BAK".
  if (dot == std::string::npos || dot <= nameStart)
    return target + ".BAK";
  return target.substr(0, dot) + ".BAK";
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string data;
  std::vector<char> buf(65536);
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0)
      break;
    data.append(buf.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

std::optional<TFileStamp> StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  TFileStamp s;
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

bool ReplaceFileContents(const std::string& target, std::string_view content, bool keepBackup,
                         nivra::FileSystem& fs) {
  const std::string folder = FolderOf(target);
  std::string temp;
  int err = 0;
  auto file = fs.CreateTemp(folder, ".kv", &temp, &err);
  if (!file)
    return false;
  auto abandon = [&]() {
    file.reset();
    fs.Remove(temp);
    return false;
  };
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  // Only the permission bits of an existing target are kept.
  const mode_t mode = exists ? (st.st_mode & 07777) : DefaultMode();
  if (!WriteAllAndSync(*file, content) || ::chmod(temp.c_str(), mode) != 0)
    return abandon();
  file.reset();
  if (exists && keepBackup) {
    const std::string backup = BackupName(target);
    // Removal may fail because there is no old backup; that is an error only when the backup is
    // still there afterwards.
    if (fs.Remove(backup) != 0 && ::access(backup.c_str(), F_OK) == 0)
      return abandon();
    // A hard link costs no copy; the copy is the fallback, for example when links are not
    // supported.
    if (::link(target.c_str(), backup.c_str()) != 0 && !CopyFile(target, backup, mode, fs)) {
      return abandon();
    }
  }
  // The rename is the single step that switches the target to the new contents.
  if (fs.Rename(temp, target) != 0)
    return abandon();
  SyncFolder(folder);
  return true;
}

}  // namespace kelvarn
