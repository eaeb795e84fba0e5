// The directives file that the writer rewrites: the name of its backup, its
// bytes, and its size and time for stale checks. The file itself is replaced
// through platform/replace_file.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvarn {

// The backup name of a file: its folder and name with the extension
// `extension` in place of its own (added when it has none): ".BAK" for a
// directives file, ".bak" for the index of data sets.
std::string BackupName(const std::string& target, const std::string& extension = ".BAK");

// The whole of a file, read as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Size and modification time (nanoseconds) of a file, for stale checks.
struct TFileStamp {
  int64_t size = -1;
  int64_t mtimeNs = 0;
};
std::optional<TFileStamp> StampOf(const std::string& path);

}  // namespace kelvarn
