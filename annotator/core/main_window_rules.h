// The main window's decisions that need no window: where the index of data
// sets lies, the window title, the directives file proposed by "&Open
// Directives...", the font heights shown in the font dialog, the screen size
// the figure windows emulate, and the most-recently-activated order of the
// figure windows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "annotator/core/figure_geometry.h"

namespace kelvarn {

// The title of the main window without a data set's description.
inline constexpr char kDefaultMainTitle[] = "KELVARON - image annotation for TORVEX data sets";
// The index's name in the per-user data folder and in the program's folder.
inline constexpr char kIndexFileName[] = "torvex.ind";

// "KELVARON - " and the description (Windows-1252 bytes, as the index keeps
// it), as UTF-8; the default title when there is none (a data set opened
// from the command line).
std::string MainWindowTitle(const std::string* description);

// The index of data sets when no switch names one: `userDataDir`/nivra/
// torvex.ind. When that file does not exist yet and `programFolder` holds
// an index installed with the program, it is copied there first (its folder
// made); the program's folder is never written. Empty when `userDataDir`
// is empty.
std::string ResolveIndexPath(const std::string& userDataDir, const std::string& programFolder);

// The name proposed by "&Open Directives...": the name (without folder) of
// the directives file last read; with none, "tovex" when such a file lies in
// `dataSetDir`, else nothing.
std::string ProposedDirectivesName(const std::string& directivesFileName,
                                   const std::string& dataSetDir);

// Font heights are stored for a display of 120 pixels per inch: the height
// the font dialog shows on a screen of `screenDpi`, and back. Rounded to
// the nearest pixel; a screen resolution that is not positive leaves the
// height as it is.
int32_t FontHeightToScreen(int32_t stored, int screenDpi);
int32_t FontHeightFromScreen(int32_t shown, int screenDpi);

// The size the figure windows lay themselves out in: the emulated size, or
// 0 by 0 (the real screen) when the emulated width is the screen's.
TLayoutSize EmulatedLayoutSize(uint16_t emulatedWidth, uint16_t emulatedHeight,
                               int32_t screenWidth);

// The figure windows in the order they were last activated, the latest
// first.
template <typename T>
class TRecentList {
 public:
  // Puts `w` at the head (adding it when new).
  void MoveToHead(T* w) {
    Remove(w);
    items_.insert(items_.begin(), w);
  }
  // Adds `w` at the head when it is not in the list yet.
  void Add(T* w) {
    if (!Contains(w))
      items_.insert(items_.begin(), w);
  }
  void Remove(T* w) { items_.erase(std::remove(items_.begin(), items_.end(), w), items_.end()); }
  bool Contains(const T* w) const {
    return std::find(items_.begin(), items_.end(), w) != items_.end();
  }
  T* Head() const { return items_.empty() ? nullptr : items_.front(); }
  // A copy, so that a walk may change the list.
  std::vector<T*> Snapshot() const { return items_; }
  const std::vector<T*>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }

 private:
  std::vector<T*> items_;
};

}  // namespace kelvarn
