// Replacing a file so that a failure at any point never loses it: the new
// contents go to a temporary file in the target's own folder, which is
// flushed to disk and renamed over the target in one step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace kelvarn {

// The backup name of a directives file: its folder and name with the
// extension ".BAK" (added when it has none).
std::string BackupName(const std::string& target);

// Makes `target` hold `content`. With `keepBackup` the previous file (if
// any) stays as BackupName(target), made by a hard link or else a copy. The
// replacement keeps the previous file's permission bits. Returns false on
// any failure; the target is then as it was and no temporary file remains.
// Files are made, written, flushed and renamed through `fs`.
bool ReplaceFileContents(const std::string& target, std::string_view content, bool keepBackup,
                         nivra::FileSystem& fs = nivra::FileSystem::Default());

// The whole of a file, read as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Size and modification time (nanoseconds) of a file, for stale checks.
struct TFileStamp {
  int64_t size = -1;
  int64_t mtimeNs = 0;
};
std::optional<TFileStamp> StampOf(const std::string& path);

}  // namespace kelvarn
