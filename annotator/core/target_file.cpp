/*
 * Supports rewriting a file: BackupName derives the backup's name, ReadWholeFile reads the file's
 * bytes, and StampOf takes its size and modification time from stat.
 */
#include "annotator/core/target_file.h"

#include <sys/stat.h>

#include "util/file_util.h"

namespace kelvarn {

std::string BackupName(const std::string& target, const std::string& extension) {
  size_t slash = target.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = target.rfind('.');
  // A dot in a folder name, or at the start of the name, does not count: ".rc" becomes ".rc.BAK".
  if (dot == std::string::npos || dot <= nameStart)
    return target + extension;
  return target.substr(0, dot) + extension;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string data;
  if (!nivra::ReadRegularFile(path, data))
    return std::nullopt;
  return data;
}

std::optional<TFileStamp> StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  TFileStamp s;
  s.size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds are combined into a single count of nanoseconds.
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace kelvarn
