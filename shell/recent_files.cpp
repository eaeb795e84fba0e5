/*
 * Keeps the list in a vector, most recent first; Add and Load both keep entries unique and at most
 * kRecentFilesMax long, and Store writes every key so that stale ones are blanked.
 */
#include "shell/recent_files.h"

#include <algorithm>

namespace nivra {

namespace {

std::string KeyOf(int i) {
  return "MRU" + std::to_string(i);
}

}  // namespace

void TRecentFiles::Add(const std::string& path) {
  if (path.empty())
    return;
  // Removing before inserting keeps each path once: adding the third entry again moves it to the
  // front without growing the list.
  Remove(path);
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > static_cast<size_t>(kRecentFilesMax))
    entries_.resize(kRecentFilesMax);
}

void TRecentFiles::Remove(const std::string& path) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
}

void TRecentFiles::Load(const TIniFile& ini) {
  entries_.clear();
  for (int i = 0; i < kRecentFilesMax; ++i) {
    std::string v = ini.Get(kRecentFilesSection, KeyOf(i));
    // A path repeated in the profile keeps only its first position.
    if (!v.empty() && std::find(entries_.begin(), entries_.end(), v) == entries_.end()) {
      entries_.push_back(v);
    }
  }
}

void TRecentFiles::Store(TIniFile& ini) const {
  ini.SetInt(kRecentFilesSection, "Count", kRecentFilesMax);
  for (int i = 0; i < kRecentFilesMax; ++i) {
    ini.Set(kRecentFilesSection, KeyOf(i),
            i < static_cast<int>(entries_.size()) ? entries_[i] : std::string());
  }
}

std::string RecentFileLabel(int index, const std::string& path) {
  // For example, index 0 and "a&b" give "&1 a&&b".
  std::string label = "&" + std::to_string(index + 1) + " ";
  for (char c : path) {
    if (c == '&')
      label += '&';
    label += c;
  }
  return label;
}

}  // namespace nivra
