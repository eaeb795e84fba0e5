// The search of the disks for data sets (files named like "torvex.ini").
//
// The search is a walker over an explicit stack of folders: each call of
// Next() reads at most one folder, so a dialog can advance it a step at a
// time from a timer and stay responsive, and stopping is simply not calling
// it again. It never follows a symbolic link, stays on the file system of
// each root (as `find -xdev` does, which keeps it out of /proc, /sys and
// /dev), enters each folder once (by device and inode, so bind mounts and
// link loops cannot hold it), and passes silently over folders it cannot
// read. Names match without regard to ASCII case.
//
// The "drives" of a scan are roots: the home folder, every file system
// mounted under /media, /run/media or /mnt, and "/".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvarn {

// True when `name` matches `pattern` without regard to ASCII case; the
// pattern may hold '*' (any run of characters) and '?' (one character).
bool MatchesPattern(std::string_view pattern, std::string_view name);

// One root that a scan can search.
struct TScanRoot {
  std::string path;
  bool preselected = false;
  bool operator==(const TScanRoot&) const = default;
};

// The roots of a scan: `home` (preselected, when not empty), then the mount
// points of `mountsText` (the format of /proc/self/mounts, octal escapes
// such as \040 decoded) that are /media, /run/media or /mnt or lie below
// them (preselected, each once, in the order of the text), then "/" (not
// preselected).
std::vector<TScanRoot> ScanRootsFrom(std::string_view mountsText, const std::string& home);

// Where the roots come from; tests replace it.
class TScanRootSource {
 public:
  virtual ~TScanRootSource() = default;
  virtual std::vector<TScanRoot> Roots() = 0;
};

// The roots of this computer: $HOME (or the password database's home
// folder) and /proc/self/mounts.
class TSystemScanRoots : public TScanRootSource {
 public:
  std::vector<TScanRoot> Roots() override;
};

// The root among `roots` that holds `folder` most closely (the longest root
// path that is `folder` or a folder above it), or "/" when none does.
std::string RootHolding(const std::vector<TScanRoot>& roots, const std::string& folder);

// A dialog that searches runs one Advance of at most kSearchSlice per tick of
// its timer (kSearchTickMs) and handles its events between the ticks.
inline constexpr std::chrono::milliseconds kSearchSlice(30);
inline constexpr int kSearchTickMs = 1;

class TFileSearch {
 public:
  enum class TStep { kFound, kBusy, kEnd };

  // Searches `roots` in order for regular files whose name matches
  // `pattern`. A folder met under an earlier root is not searched again
  // under a later one.
  TFileSearch(std::vector<std::string> roots, std::string pattern);
  TFileSearch(const TFileSearch&) = delete;
  TFileSearch& operator=(const TFileSearch&) = delete;

  // Advances the search: kFound when a file was found (Found() holds its
  // full path), kBusy when one folder was read without a new find, kEnd when
  // everything was searched. Files of a folder come before its subfolders,
  // in name order. A path holding a double quote or a line end is not
  // reported (it cannot be written into the index).
  TStep Next();

  // Calls Next() until it finds a file that `accept` takes (all files when
  // `accept` is empty), the search ends, or `budget` has passed (kBusy);
  // at least one step is taken.
  TStep Advance(std::chrono::milliseconds budget,
                const std::function<bool(const std::string&)>& accept = {});

  const std::string& Found() const { return found_; }
  // The folder read last (for "Searching: ...").
  const std::string& CurrentFolder() const { return current_; }
  // The root being searched (empty before the start and at the end).
  const std::string& CurrentRoot() const { return root_; }
  // Files found so far.
  int FoundCount() const { return foundCount_; }

 private:
  struct TPending {
    std::string path;
    dev_t device;  // the file system of its root
  };
  bool StartNextRoot();
  void ReadFolder(const TPending& folder);

  std::vector<std::string> roots_;
  size_t nextRoot_ = 0;
  std::string pattern_;
  std::vector<TPending> stack_;
  std::vector<std::string> matches_;  // found in the folder read last, in reverse order
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::string found_;
  std::string current_;
  std::string root_;
  int foundCount_ = 0;
};

}  // namespace kelvarn
