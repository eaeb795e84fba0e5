#include "annotator/core/image_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvarn {

bool TLocalFileOpener::TryOpen(const std::string& candidate, bool isUrl) {
  if (isUrl)
    return false;
  int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return ok;
}

}  // namespace kelvarn
