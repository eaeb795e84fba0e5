#include "platform/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file.h"

namespace nivra {

int MakeTempFile(const std::string& dir, const std::string& prefix, std::string* path) {
  std::string folder = dir.empty() ? TempDirectory() : dir;
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  std::string templ = folder + prefix + "XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0)
    return -errno;
  *path = buf.data();
  return fd;
}

TTempFile::TTempFile(const std::string& dir, const std::string& prefix) {
  int fd = MakeTempFile(dir, prefix, &path_);
  if (fd < 0) {
    error_ = -fd;
  } else {
    fd_ = fd;
  }
}

TTempFile::~TTempFile() {
  CloseFd();
  if (!keep_ && !path_.empty())
    ::unlink(path_.c_str());
}

void TTempFile::CloseFd() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

}  // namespace nivra
