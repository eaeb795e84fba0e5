/*
 * Finds files whose names match a pattern under a list of root folders, one small step at a time.
 * ScanRootsFrom builds the candidate roots from the home folder and the mount table, and
 * RootHolding picks the root that contains a given folder. TFileSearch walks each root
 * depth-first, keeping pending folders and unreported matches as stacks so that both come out in
 * sorted order. Next does one step, and Advance repeats steps until a match is accepted, the
 * search ends or a time budget runs out.
 */
#include "annotator/core/dir_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kelvarn {

namespace {

// Only A to Z are lowered, so other letters are compared exactly.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Undoes the octal escapes (\040 blank, \011 tab, \012 line feed, \134
// backslash) of a field of /proc/self/mounts.
std::string DecodeMountField(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash followed by three octal digits becomes one byte; for example "\040" becomes a
    // blank, and values of 256 or more are copied through unchanged.
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool octal = true;
      int value = 0;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        if (c < '0' || c > '7') {
          octal = false;
          break;
        }
        value = value * 8 + (c - '0');
      }
      if (octal && value < 256) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// True when `path` is `folder` or lies below it.
bool IsAtOrBelow(const std::string& path, const std::string& folder) {
  // Every absolute path lies below "/".
  if (folder == "/")
    return !path.empty() && path[0] == '/';
  // The prefix has to end at a '/' in path, so "/mntx" is not below "/mnt".
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '/');
}

std::string JoinName(const std::string& folder, const char* name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

std::string HomeFolder() {
  // HOME is taken when it is set and not empty, else the password database entry; the result is
  // empty when neither gives a folder.
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return home;
  struct passwd* pw = ::getpwuid(::getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

}  // namespace

// '*' matches any run of characters including none, '?' matches one, and other characters match
// without regard to A to Z case; for example "*.gif" matches "Leaf.GIF".
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point for the last '*'.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The backtrack lets the last '*' absorb one more character, then matching resumes just
      // after it.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // Trailing stars match the empty rest of the name.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// Roots are the home folder unless it is empty or "/", then each mount point at or below /media,
// /run/media or /mnt, all preselected, and finally "/" not preselected; a repeated path keeps its
// first entry.
std::vector<TScanRoot> ScanRootsFrom(std::string_view mountsText, const std::string& home) {
  static const std::string kVolumeFolders[] = {"/media", "/run/media", "/mnt"};
  std::vector<TScanRoot> roots;
  auto add = [&roots](const std::string& path, bool preselected) {
    for (const TScanRoot& r : roots) {
      if (r.path == path)
        return;
    }
    roots.push_back({path, preselected});
  };
  if (!home.empty() && home != "/")
    add(home, true);
  size_t start = 0;
  while (start < mountsText.size()) {
    // A last line without a line feed is still read.
    size_t end = mountsText.find('\n', start);
    if (end == std::string_view::npos)
      end = mountsText.size();
    std::string_view line = mountsText.substr(start, end - start);
    start = end + 1;
    // device mount-point type options ...
    size_t a = line.find(' ');
    if (a == std::string_view::npos)
      continue;
    size_t b = line.find(' ', a + 1);
    // The second field of a line is the mount point.
    std::string point =
        DecodeMountField(line.substr(a + 1, b == std::string_view::npos ? line.npos : b - a - 1));
    for (const std::string& folder : kVolumeFolders) {
      if (IsAtOrBelow(point, folder)) {
        add(point, true);
        break;
      }
    }
  }
  add("/", false);
  return roots;
}

std::vector<TScanRoot> TSystemScanRoots::Roots() {
  // An unreadable mount table gives empty text, leaving only the home folder and "/".
  std::ifstream in("/proc/self/mounts", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ScanRootsFrom(text, HomeFolder());
}

// The longest root at or above folder wins, so a mounted volume beats "/" for folders on it; "/"
// when none holds it.
std::string RootHolding(const std::vector<TScanRoot>& roots, const std::string& folder) {
  std::string best;
  for (const TScanRoot& r : roots) {
    if (IsAtOrBelow(folder, r.path) && r.path.size() > best.size())
      best = r.path;
  }
  return best.empty() ? "/" : best;
}

TFileSearch::TFileSearch(std::vector<std::string> roots, std::string pattern)
    : roots_(std::move(roots)), pattern_(std::move(pattern)) {}

// Skips roots that cannot be found or are not folders.
bool TFileSearch::StartNextRoot() {
  while (nextRoot_ < roots_.size()) {
    const std::string& root = roots_[nextRoot_++];
    // The root itself may be reached through a link (a home folder often
    // is); below it no link is followed.
    struct stat st;
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      continue;
    root_ = root;
    // The root's device is carried to every folder below it, so the walk stays on one file system.
    stack_.push_back({root, st.st_dev});
    return true;
  }
  root_.clear();
  return false;
}

void TFileSearch::ReadFolder(const TPending& folder) {
  current_ = folder.path;
  const bool isRoot = folder.path == root_;
  // Below the root, O_NOFOLLOW refuses to open a folder reached through a link.
  int fd =
      ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
  if (fd < 0)
    return;
  struct stat st;
  // A folder on another device is skipped, and the (device, inode) set keeps any folder from being
  // read twice.
  if (::fstat(fd, &st) != 0 || st.st_dev != folder.device ||
      !visited_.insert({st.st_dev, st.st_ino}).second) {
    ::close(fd);
    return;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  while (struct dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
      continue;
    unsigned char type = e->d_type;
    // When the type is unknown it is looked up without following links; anything neither a folder
    // nor a regular file is ignored.
    if (type == DT_UNKNOWN) {
      struct stat es;
      if (::fstatat(::dirfd(dir), name, &es, AT_SYMLINK_NOFOLLOW) != 0)
        continue;
      type = S_ISDIR(es.st_mode) ? DT_DIR : S_ISREG(es.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR)
      folders.emplace_back(name);
    else if (type == DT_REG && MatchesPattern(pattern_, name))
      files.emplace_back(name);
  }
  ::closedir(dir);
  // Sorted and then pushed in reverse, so taking from the back yields names in ascending order.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  // Both lists are used from their back.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    std::string path = JoinName(folder.path, it->c_str());
    // Paths containing a double quote, CR or LF are dropped.
    if (path.find_first_of("\"\r\n") == std::string::npos)
      matches_.push_back(std::move(path));
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    stack_.push_back({JoinName(folder.path, it->c_str()), folder.device});
}

// Reports a pending match first; otherwise reads one folder, moving to the next root when the
// stack is empty, and returns kBusy when that folder gave no match.
TFileSearch::TStep TFileSearch::Next() {
  if (matches_.empty()) {
    if (stack_.empty() && !StartNextRoot()) {
      current_.clear();
      return TStep::kEnd;
    }
    TPending folder = std::move(stack_.back());
    stack_.pop_back();
    ReadFolder(folder);
    if (matches_.empty())
      return TStep::kBusy;
  }
  found_ = std::move(matches_.back());
  matches_.pop_back();
  ++foundCount_;
  return TStep::kFound;
}

}  // namespace kelvarn

namespace kelvarn {

// Runs at least one step; returns on kEnd or on a match that accept takes (a null accept takes
// all), else kBusy once the budget has passed. Rejected matches are still counted in foundCount_.
TFileSearch::TStep TFileSearch::Advance(std::chrono::milliseconds budget,
                                        const std::function<bool(const std::string&)>& accept) {
  const auto until = std::chrono::steady_clock::now() + budget;
  do {
    TStep step = Next();
    if (step == TStep::kEnd || (step == TStep::kFound && (!accept || accept(found_))))
      return step;
  } while (std::chrono::steady_clock::now() < until);
  return TStep::kBusy;
}

}  // namespace kelvarn
