// File names and file identity on the local file system.
#include "util/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "util/cp1252.h"
#include "util/resource_opener.h"
#include "util/text_util.h"

namespace nivra {

namespace {

namespace fs = std::filesystem;

// ':' counts as a separator too, so "C:a.txt" yields the name "a.txt".
bool IsSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// Control characters and wildcards never stand in a file name.
bool IsBadNameByte(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '*' || c == '?' || c == '[' || c == ']';
}

// A name part must also be valid UTF-8; with allowQuestionMark a '?' is let through while the
// other wildcards still fail.
bool IsValidNamePart(std::string_view part, bool allowQuestionMark = false) {
  for (char c : part) {
    if (IsBadNameByte(static_cast<unsigned char>(c)) && !(allowQuestionMark && c == '?'))
      return false;
  }
  return IsValidUtf8(part);
}

// Stored names separate folders with "\"; the local file system with "/".
std::string ToLocalSeparators(std::string s) {
  for (char& c : s) {
    if (c == '\\')
      c = '/';
  }
  return s;
}

// A relative candidate is joined to baseFolder first, so "img/../a.png" with base "/data" becomes
// "/data/a.png"; if no absolute path can be formed, the candidate comes back unchanged.
std::string FullLocalPath(const std::string& candidate, std::string_view baseFolder) {
  std::error_code ec;
  fs::path p(candidate);
  if (p.is_relative() && !baseFolder.empty())
    p = fs::path(baseFolder) / p;
  p = fs::absolute(p, ec);
  if (ec)
    return candidate;
  std::string full = p.lexically_normal().string();
  while (full.size() > 1 && full.back() == '/')
    full.pop_back();
  return full;
}

}  // namespace

// Returns -1 for an empty path, a trailing separator, or a bad or over-long name; returns the size
// needed, terminator included, when buffer is null or too small; returns 0 after copying. E.g.
// dir\a.txt with no buffer returns 6.
int16_t GetFileNamePart(std::string_view path, char* buffer, size_t size, bool allowQuestionMark) {
  if (path.empty())
    return -1;
  size_t start = 0;
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i])) {
      if (i + 1 == path.size())
        return -1;
      start = i + 1;
      break;
    }
  }
  const std::string_view name = path.substr(start);
  if (!IsValidNamePart(name, allowQuestionMark))
    return -1;
  if (name.size() + 1 > 0x7FFF)
    return -1;
  if (buffer == nullptr || size < name.size() + 1)
    return static_cast<int16_t>(name.size() + 1);
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  return 0;
}

int16_t GetFileNamePart(std::string_view path, std::string& out, bool allowQuestionMark) {
  out.clear();
  const int16_t needed = GetFileNamePart(path, nullptr, 0, allowQuestionMark);
  if (needed < 0)
    return -1;
  // needed - 1 is the name length, so the name is the path's tail of that many bytes.
  out.assign(path.substr(path.size() - static_cast<size_t>(needed - 1)));
  return 0;
}

int16_t GetFileNameAfterSeparator(std::string_view path, std::string& out) {
  out.clear();
  if (path.empty())
    return -1;
  // Unlike GetFileNamePart, a separator is required and a trailing one is passed over, so "a/b/"
  // yields "b/" and a bare "a" yields -1.
  for (size_t i = path.size(); i-- > 0;) {
    if (IsSeparator(path[i]) && i + 1 != path.size()) {
      const std::string_view part = path.substr(i + 1);
      if (!IsValidNamePart(part))
        return -1;
      out.assign(part);
      return 0;
    }
    if (IsBadNameByte(static_cast<unsigned char>(path[i])))
      return -1;
  }
  return -1;
}

bool ResolveFilePath(std::string& name, std::string_view searchList, const TResourceOpener& opener,
                     std::string_view baseFolder) {
  if (name.empty() || searchList.empty())
    return false;
  // Only relative names are searched: a colon or a leading separator rejects the name before the
  // list is tried.
  if (name.find(':') != std::string::npos)
    return false;
  if (name.front() == '\\' || name.front() == '/')
    return false;
  for (const std::string_view entry : SplitPathList(searchList)) {
    const size_t colon = entry.find(':');
    std::string candidate(entry);
    // An entry whose first colon is at index 2 or later is kept as written and only joined with
    // '/'; any other entry is resolved to a full local path against baseFolder.
    if (colon != std::string_view::npos && colon >= 2) {
      if (candidate.back() != '/')
        candidate += '/';
      candidate += ToLocalSeparators(name);
    } else {
      if (candidate.back() != '\\' && candidate.back() != '/')
        candidate += '/';
      candidate = FullLocalPath(ToLocalSeparators(candidate + name), baseFolder);
    }
    // The first candidate the opener accepts replaces name, so the list order sets the priority;
    // name stays unchanged when none is accepted.
    if (opener.CanOpen(candidate)) {
      name = std::move(candidate);
      return true;
    }
  }
  return false;
}

bool ResolveFilePath(std::string& name, std::string_view searchList, std::string_view baseFolder) {
  const TLocalFileOpener local;
  return ResolveFilePath(name, searchList, local, baseFolder);
}

void MakeRelativePath(std::string& path, std::string_view base) {
  if (path.empty() || base.empty())
    return;
  std::error_code ec;
  fs::path baseDir(base);
  // A base not ending in '/' is taken as a file and its folder is used: base "/d/set.nvr" with
  // path "/d/img/a.png" gives "img/a.png".
  if (base.back() != '/')
    baseDir = baseDir.parent_path();
  if (baseDir.empty())
    baseDir = ".";
  baseDir = fs::absolute(baseDir, ec);
  if (ec)
    return;
  fs::path target = fs::absolute(fs::path(path), ec);
  if (ec)
    return;
  std::string t = target.lexically_normal().string();
  while (t.size() > 1 && t.back() == '/')
    t.pop_back();
  const fs::path rel = fs::path(t).lexically_relative(baseDir.lexically_normal());
  if (rel.empty())
    return;
  path = rel.string();
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
    return false;
  // Identity is device plus inode, so two names for one file compare equal; the result is false
  // when either cannot be stat'ed.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int OpenRegularFile(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, and an open interrupted by a
    // signal is retried.
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return -errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = -errno;
    ::close(fd);
    return err;
  }
  // Only regular files pass: a folder gives -EISDIR, any other kind -ENXIO, and the descriptor is
  // closed.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? -EISDIR : -ENXIO;
  }
  // Non-blocking mode is cleared again unless the caller asked for it.
  if ((flags & O_NONBLOCK) == 0) {
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl == -1 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == -1) {
      const int err = -errno;
      ::close(fd);
      return err;
    }
  }
  return fd;
}

bool ReadRegularFile(const std::string& path, std::string& out, int* err, struct stat* st) {
  out.clear();
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    if (err != nullptr)
      *err = fd;
    return false;
  }
  // st is taken from the opened descriptor, so it describes the file whose bytes are read.
  if (st != nullptr && ::fstat(fd, st) != 0) {
    if (err != nullptr)
      *err = -errno;
    ::close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    // A failed read clears any partial output, so the caller never sees a truncated file.
    if (n < 0) {
      if (err != nullptr)
        *err = -errno;
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0)
      break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Returns 100-nanosecond ticks since 1601, or 0 when the file cannot be opened or is dated before
// 1601; a time of exactly 1970 gives 11644473600 × 10^7 ticks.
uint64_t GetFileWriteTime(const std::string& path) {
  // Seconds between 1 January 1601 and 1 January 1970.
  constexpr int64_t kEpochDifference = 11644473600;
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0)
    return 0;
  struct stat st;
  const int rc = ::fstat(fd, &st);
  ::close(fd);
  if (rc != 0)
    return 0;
  const int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + kEpochDifference;
  if (seconds < 0)
    return 0;
  return static_cast<uint64_t>(seconds) * 10000000u +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
}

std::string NameAfterLastSlash(const std::string& path) {
  // Only '/' counts here, unlike the name helpers above; a path with no slash is returned whole.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace nivra
