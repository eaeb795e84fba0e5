// Replacing a small file in one step: the new content goes to a temporary
// file in the target's folder, is flushed to disk and renamed over the
// target, so that a reader sees either the old or the new file, never half.
#pragma once

#include <string>
#include <string_view>

namespace nivra {

// Writes `bytes` to `path` through a temporary file in the same folder
// (mkstemp, checked writes, fsync, rename). Returns true on success. On
// failure the target is left as it was, the temporary file is removed and
// `error` (when not null) gets a short description with the errno text.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);

// Creates `dir` and every missing parent folder (mode 0700 for new folders).
// Returns true when the folder exists afterwards.
bool MakeDirectories(const std::string& dir);

}  // namespace nivra
