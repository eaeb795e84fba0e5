/*
 * Checks each entry of a ';'-separated image path, accepting URLs without a test, accepting the
 * root, and otherwise requiring the entry to resolve from the base folder to an existing folder.
 * It reports the first entry that fails.
 */
#include "annotator/core/path_check.h"

#include <sys/stat.h>

#include "annotator/core/local_path.h"
#include "util/text_util.h"

namespace kelvarn {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EntryIsGood(std::string_view entry, const std::string& baseFolder) {
  if (IsUrlName(entry))
    return true;
  // Backslashes become '/' and trailing slashes are dropped, but a lone "/" is kept, so
  // "Pics/Sub/" is tested as "Pics/Sub".
  std::string local = ToSlashes(entry);
  while (local.size() > 1 && local.back() == '/')
    local.pop_back();
  if (local == "/")
    return true;
  const auto found = ResolveExisting(baseFolder, local);
  // A name that resolves to a plain file fails here.
  return found && IsFolder(*found);
}

}  // namespace

std::optional<std::string> FindBadImagePathEntry(std::string_view path,
                                                 const std::string& baseFolder) {
  for (const std::string_view entry : nivra::SplitPathList(path)) {
    if (!EntryIsGood(entry, baseFolder))
      return std::string(entry);
  }
  return std::nullopt;
}

std::string BadPathMessage(std::string_view entry) {
  return "Temporary image path string is invalid or contains the name of a directory which does "
         "not exist: " +
         std::string(entry);
}

}  // namespace kelvarn
