// Local file names of a data set. Names stored in directives and
// initialisation files may use '\' separators and a different letter case
// than the files on disk; they are resolved against a folder, never against
// a process-wide current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/url_transport.h"

namespace kelvarn {

// A name is a URL by the data stream's rule (a scheme of two characters or
// more before the first ':'), so that the image-path search, the directives
// reader and the path checks agree with what the stream opens.
using nivra::IsUrlName;

// The name with every '\' turned into '/'.
std::string ToSlashes(std::string_view name);

// The folder part of a path ("." when it has none), without a trailing '/'
// unless it is the root.
std::string FolderOf(const std::string& path);

// `name` (with '\' turned into '/') joined to `folder` unless it is absolute.
std::string JoinPath(const std::string& folder, std::string_view name);

// The path of an existing file or folder for `name` taken relative to
// `folder`: as written, or else found component by component without regard
// to case. nullopt when there is none.
std::optional<std::string> ResolveExisting(const std::string& folder, std::string_view name);

// An absolute form of `path` (made relative to the process's working folder
// only when it is relative: used for names given on a command line).
// The process's current folder; empty when it cannot be read.
std::string WorkingFolder();

std::string AbsolutePath(const std::string& path);

}  // namespace kelvarn
