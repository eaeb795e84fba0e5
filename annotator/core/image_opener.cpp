/*
 * Tries a local candidate by opening it read-only through OpenRegularFile and closing it at once;
 * URLs always fail.
 */
#include "annotator/core/image_opener.h"

#include <fcntl.h>
#include <unistd.h>

#include "util/file_util.h"

namespace kelvarn {

bool TLocalFileOpener::TryOpen(const std::string& candidate, bool isUrl) {
  if (isUrl)
    return false;
  const int fd = nivra::OpenRegularFile(candidate, O_RDONLY);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

}  // namespace kelvarn
