#include "annotator/core/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "annotator/core/local_path.h"

namespace kelvarn {

namespace {

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Copies `source` to `target` (created or truncated) and flushes it.
bool CopyFile(const std::string& source, const std::string& target, mode_t mode) {
  auto data = ReadWholeFile(source);
  if (!data)
    return false;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, *data) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok)
    ::unlink(target.c_str());
  return ok;
}

mode_t DefaultMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string BackupName(const std::string& target) {
  size_t slash = target.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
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

bool ReplaceFileContents(const std::string& target, std::string_view content, bool keepBackup) {
  const std::string folder = FolderOf(target);
  std::string temp = folder + "/.kvXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return false;
  auto abandon = [&]() {
    ::unlink(temp.c_str());
    return false;
  };
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  const mode_t mode = exists ? (st.st_mode & 07777) : DefaultMode();
  bool ok = WriteAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok)
    return abandon();
  if (exists && keepBackup) {
    const std::string backup = BackupName(target);
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
      return abandon();
    if (::link(target.c_str(), backup.c_str()) != 0 && !CopyFile(target, backup, mode)) {
      return abandon();
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return abandon();
  SyncFolder(folder);
  return true;
}

}  // namespace kelvarn
