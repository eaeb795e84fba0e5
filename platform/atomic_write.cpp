/*
 * Writes a file's new content through a temporary sibling that is flushed and then renamed over
 * the target, and creates chains of folders one level at a time. Fail turns errno into the
 * caller's message, so each error path saves errno before its own close or unlink calls and
 * restores it before reporting.
 */
#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nivra {

namespace {

bool Fail(std::string* error, const std::string& what) {
  if (error != nullptr)
    *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  std::string dir = ".";
  // A path without a slash is relative, so the temporary goes in the current folder; "/x" gives
  // "/" rather than an empty folder name.
  size_t slash = path.rfind('/');
  if (slash != std::string::npos)
    dir = slash == 0 ? "/" : path.substr(0, slash);
  // The temporary shares the target's folder so that rename replaces the target in one step;
  // mkstemp fills the six X's in place, which is why tmpl.data() is passed.
  std::string tmpl = dir + "/.nivra-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0)
    return Fail(error, "cannot create a temporary file in " + dir);
  const char* p = bytes.data();
  size_t left = bytes.size();
  // write may take fewer bytes than asked, so p and left advance until every byte is written;
  // EINTR simply retries.
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      int saved = errno;
      close(fd);
      unlink(tmpl.c_str());
      errno = saved;
      return Fail(error, "cannot write " + tmpl);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) {
    int saved = errno;
    close(fd);
    unlink(tmpl.c_str());
    errno = saved;
    return Fail(error, "cannot flush " + tmpl);
  }
  // mkstemp makes the file 0600; settings and association files are the
  // user's own, so keep that but let the desktop read .desktop entries.
  fchmod(fd, 0644);
  if (close(fd) != 0) {
    unlink(tmpl.c_str());
    return Fail(error, "cannot close " + tmpl);
  }
  if (rename(tmpl.c_str(), path.c_str()) != 0) {
    int saved = errno;
    unlink(tmpl.c_str());
    errno = saved;
    return Fail(error, "cannot replace " + path);
  }
  return true;
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty())
    return false;
  struct stat st;
  // An existing path answers at once: true only when it is a folder, so a file in the way makes
  // the call fail.
  if (stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  size_t slash = dir.rfind('/');
  // Parents are made first by recursion; slash > 0 stops at the root, so "/a" never recurses on an
  // empty string.
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(dir.substr(0, slash)))
      return false;
  }
  // EEXIST is accepted because the folder may appear between stat and mkdir; the final stat
  // confirms that it is a folder.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace nivra
