// The recent-files list of the editor: at most four data-set paths, the most
// recent first, kept in the profile's section "MRU" (keys "MRU0" to "MRU3"
// and "Count").
#pragma once

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace nivra {

inline constexpr int kRecentFilesMax = 4;
inline constexpr char kRecentFilesSection[] = "MRU";

class TRecentFiles {
 public:
  // Puts `path` first; an equal entry further down is removed, and the list
  // is cut to kRecentFilesMax entries. An empty path is ignored.
  void Add(const std::string& path);
  // Removes `path`; nothing when it is not listed.
  void Remove(const std::string& path);

  const std::vector<std::string>& Entries() const { return entries_; }

  // Reads "MRU0".."MRU3" in order; empty keys are skipped.
  void Load(const TIniFile& ini);
  // Writes "Count" (always kRecentFilesMax) and "MRU0".."MRU3" (empty for
  // unused entries).
  void Store(TIniFile& ini) const;

 private:
  std::vector<std::string> entries_;
};

// The menu label of entry `index` (0-based): "&1 path" and so on. Ampersands
// in the path are doubled so that they show as themselves.
std::string RecentFileLabel(int index, const std::string& path);

}  // namespace nivra
