/*
 * Turns data-set file names into local paths. It converts separators, splits and joins folders,
 * and finds an existing file even when the letter case differs from the disk. ResolveExisting
 * first tries the name as written; only then does it walk the name part by part, scanning each
 * folder with FindNoCase. Relative names are joined to a folder the caller gives; only
 * AbsolutePath consults the process working folder.
 */
#include "annotator/core/local_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace kelvarn {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` without regard to case.
std::optional<std::string> FindNoCase(const std::string& folder, const std::string& name) {
  // An empty folder stands for the root, which is where the walk of an absolute name starts.
  DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (dir == nullptr)
    return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    // Returns the first match in readdir order, so with several entries differing only in case,
    // whichever the directory lists first wins.
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string ToSlashes(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c == '\\')
      c = '/';
  }
  return s;
}

// Examples: "a/b/c" gives "a/b", "file" gives ".", "/x" gives "/", and "a/b/" gives "a/b".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string n = ToSlashes(name);
  // An absolute name ignores the folder; an empty folder leaves the name relative.
  if (!n.empty() && n[0] == '/')
    return n;
  if (folder.empty())
    return n;
  if (folder.back() == '/')
    return folder + n;
  return folder + "/" + n;
}

std::optional<std::string> ResolveExisting(const std::string& folder, std::string_view name) {
  std::string full = JoinPath(folder, name);
  // Only an empty folder joined with an empty name produces an empty path.
  if (full.empty())
    return std::nullopt;
  if (Exists(full))
    return full;
  // Walk the components that follow the folder, matching each without regard
  // to case where it does not exist as written.
  std::string n = ToSlashes(name);
  std::string current;
  if (!n.empty() && n[0] == '/') {
    current = "";
  } else {
    current = folder.empty() ? "." : folder;
    // A trailing '/' is dropped so candidates do not contain "//"; the root "/" is kept as it is.
    if (!current.empty() && current.back() == '/' && current.size() > 1)
      current.pop_back();
  }
  size_t pos = 0;
  while (pos <= n.size()) {
    size_t next = n.find('/', pos);
    if (next == std::string::npos)
      next = n.size();
    std::string part = n.substr(pos, next - pos);
    pos = next + 1;
    // Empty parts and "." are skipped, so "a//b" and "./a" resolve like "a/b" and "a". A ".." part
    // is looked up like any other name.
    if (part.empty() || part == ".") {
      if (next == n.size())
        break;
      continue;
    }
    std::string candidate = (current == "/" ? "" : current) + "/" + part;
    if (!Exists(candidate)) {
      auto match = FindNoCase(current.empty() ? "/" : current, part);
      if (!match)
        return std::nullopt;
      candidate = (current == "/" ? "" : current) + "/" + *match;
    }
    current = candidate;
    if (next == n.size())
      break;
  }
  // Repeated here because a name made only of skipped parts never checked the starting folder
  // itself.
  if (Exists(current))
    return current;
  return std::nullopt;
}

std::string WorkingFolder() {
  std::vector<char> buf(PATH_MAX);
  // A working folder longer than PATH_MAX, or any getcwd failure, yields an empty string.
  return ::getcwd(buf.data(), buf.size()) != nullptr ? std::string(buf.data()) : std::string();
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/')
    return path;
  const std::string cwd = WorkingFolder();
  // Without a working folder, the relative path is returned unchanged.
  if (cwd.empty())
    return path;
  return JoinPath(cwd, path);
}

}  // namespace kelvarn
