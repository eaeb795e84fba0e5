// Local-file answer to "can this resource be opened?".
#include "util/resource_opener.h"

#include <sys/stat.h>

namespace nivra {

bool TLocalFileOpener::CanOpen(const std::string& location) const {
  if (location.empty())
    return false;
  if (location.find("://") != std::string::npos)
    return false;
  struct stat st;
  return ::stat(location.c_str(), &st) == 0;
}

}  // namespace nivra
