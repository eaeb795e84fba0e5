/*
 * Implements the images page's window-free decisions as free functions: whether a field stores,
 * rewrites or deletes its overlay, where a sound goes by its position in the overlay-ordered id
 * list, which entries the context menus list, and how the chooser picks its start folder and the
 * name it stores. The chooser functions share ChooserImagePath, so an empty image path is searched
 * as ".". ChooserStartingPoint reads the memory that ChooserMemory keeps, and DecideChosenName
 * looks titles up through the given opener.
 */
#include "chareditors/images_page_rules.h"

#include <algorithm>
#include <filesystem>

#include "platform/url_transport.h"
#include "util/file_util.h"
#include "util/resource_opener.h"

namespace nivra {

// An unmodified field never touches the overlays, whatever its text; only a modified one is sorted
// by whether an overlay exists and whether the text is empty.
TOverlayTextStore DecideOverlayTextStore(bool modified, bool hasOverlay, bool textEmpty) {
  if (!modified)
    return TOverlayTextStore::kNothing;
  if (!hasOverlay)
    return textEmpty ? TOverlayTextStore::kNothing : TOverlayTextStore::kAdd;
  return textEmpty ? TOverlayTextStore::kDelete : TOverlayTextStore::kRewrite;
}

uint32_t SoundInsertAfter(const std::vector<uint32_t>& soundIds, int selected) {
  // The first row (0) or no selection (-1) puts the sound at the front of the overlays, which 0
  // stands for.
  if (selected <= 0)
    return 0;
  // The new sound follows the row above the selection: selected 1 in {256, 300, 280} gives
  // soundIds[0] = 256, while selected 3, the "[empty]" row past the list, falls to the last sound,
  // 280.
  const size_t before = static_cast<size_t>(selected) - 1;
  return before < soundIds.size() ? soundIds[before] : SoundAppendAfter(soundIds);
}

uint32_t SoundAppendAfter(const std::vector<uint32_t>& soundIds) {
  return soundIds.empty() ? 0 : soundIds.back();
}

uint32_t SoundAt(const std::vector<uint32_t>& soundIds, int row) {
  // Negative rows and rows at or past the end, including "[empty]", give 0 instead of indexing
  // past the list.
  if (row < 0 || static_cast<size_t>(row) >= soundIds.size())
    return 0;
  return soundIds[static_cast<size_t>(row)];
}

TMenuEntries ImageListMenu(bool imageRow, bool settings) {
  TMenuEntries menu;
  if (imageRow)
    menu.push_back(MenuItem(kCmImageDisplay, "Dis&play selected image"));
  menu.push_back(MenuItem(kCmImageAppend, "&Append image to end of list..."));
  if (imageRow) {
    menu.push_back(MenuItem(kCmImageInsert, "&Insert new image at this position..."));
    menu.push_back(MenuItem(kCmImageDelete, "&Delete selected image"));
    menu.push_back(MenuItem(kCmImageSubstitute, "&Substitute image..."));
  }
  menu.push_back(MenuSeparator());
  menu.push_back(MenuItem(kCmImageSettings, "&Change image settings..."));
  // The settings entry stays in the menu when disabled, so the entries keep the same positions
  // either way.
  menu.back().enabled = settings;
  menu.push_back(MenuSeparator());
  menu.push_back(MenuItem(kCmMenuCancel, "Cancel"));
  return menu;
}

TMenuEntries SoundChoiceMenu(bool soundRow) {
  TMenuEntries menu;
  if (soundRow)
    menu.push_back(MenuItem(kCmSoundPlay, "&Play selected sound"));
  menu.push_back(MenuItem(kCmSoundAppend, "&Append sound to end of list..."));
  if (soundRow) {
    menu.push_back(MenuItem(kCmSoundInsert, "&Insert new sound at this position..."));
    menu.push_back(MenuItem(kCmSoundDelete, "&Delete selected sound"));
    menu.push_back(MenuItem(kCmSoundSubstitute, "&Substitute sound..."));
  }
  menu.push_back(MenuSeparator());
  menu.push_back(MenuItem(kCmMenuCancel, "Cancel"));
  return menu;
}

TChooserMemory& ChooserMemory() {
  // A function-local static, built on the first call, so every caller shares one memory for the
  // whole run.
  static TChooserMemory memory;
  return memory;
}

std::string ChooserImagePath(const std::string& imagePath) {
  return imagePath.empty() ? std::string(".") : imagePath;
}

namespace {

// `name` made absolute from `base` ('\' read as '/'), without "." and ".."
// steps.
std::string AbsoluteFrom(std::string name, const std::string& base) {
  // Backslashes become '/' before parsing so such names split into folders; "pics/wing.gif"
  // against base data gives data/pics/wing.gif, and lexically_normal folds "." and ".." steps.
  std::replace(name.begin(), name.end(), '\\', '/');
  std::filesystem::path p(name);
  if (p.is_relative() && !base.empty())
    p = std::filesystem::path(base) / p;
  return p.lexically_normal().string();
}

// The folder part of `path`, its separator included.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  // Keeping the trailing '/' lets the caller cut the file name off with substr(initialDir.size());
  // a text without '/' yields an empty folder and the whole text as the name.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

TChooserStart ChooserStartingPoint(const std::string& name, const TChooserMemory& memory,
                                   const std::string& imagePath, const std::string& dataDir) {
  TChooserStart start;
  // A local name takes precedence over the memory and the image path: the dialog opens in that
  // file's own folder.
  if (!name.empty() && !IsUrlName(name)) {
    const std::string full = AbsoluteFrom(name, dataDir);
    start.initialDir = FolderOf(full);
    start.fileName = full.substr(start.initialDir.size());
    return start;
  }
  const std::string path = ChooserImagePath(imagePath);
  // An empty image path reads as ".", so this branch runs only for an explicitly set path, and
  // only before any local file was remembered.
  if (memory.directory.empty() && path != ".") {
    start.fileName = name;
    std::string folder = ".";
    // If ResolveFilePath fails, initialDir stays empty and only the name is filled in.
    if (ResolveFilePath(folder, path, dataDir))
      start.initialDir = std::filesystem::path(folder).lexically_normal().string();
    return start;
  }
  start.initialDir = memory.directory.empty() ? dataDir : memory.directory;
  return start;
}

TChosenName DecideChosenName(const std::string& chosen, const std::string& title,
                             const std::string& imagePath, const std::string& dataDir,
                             const TResourceOpener& opener) {
  TChosenName out;
  out.name = chosen;
  // With no title there is nothing to look up on the path, so the chosen name is kept with the
  // default kind kFull.
  if (title.empty())
    return out;
  std::string found = title;
  // `found` starts as the bare title and is replaced by where the image path finds it; when
  // nothing is found, name stays the full chosen text.
  if (!ResolveFilePath(found, ChooserImagePath(imagePath), opener, dataDir)) {
    out.kind = TChosenNameKind::kAskNotOnPath;
    return out;
  }
  // URLs match only by equal text; local files by identity through IsSameFile, so two paths to one
  // file still count as the same.
  const bool same = IsUrlName(chosen) ? found == chosen : IsSameFile(found, chosen);
  if (same) {
    out.kind = TChosenNameKind::kBare;
    out.name = title;
  } else {
    out.kind = TChosenNameKind::kAskDuplicate;
  }
  return out;
}

std::string ChosenNameQuestion(TChosenNameKind kind) {
  switch (kind) {
    case TChosenNameKind::kAskNotOnPath:
      return std::string(kNotOnPathText) + kFullNameQuestion;
    case TChosenNameKind::kAskDuplicate:
      return std::string(kDuplicateOnPathText) + kFullNameQuestion;
    // Kinds that need no question give an empty text, and an empty caption below.
    default:
      return {};
  }
}

const char* ChosenNameCaption(TChosenNameKind kind) {
  switch (kind) {
    case TChosenNameKind::kAskNotOnPath:
      return kNotOnPathCaption;
    case TChosenNameKind::kAskDuplicate:
      return kDuplicateOnPathCaption;
    default:
      return "";
  }
}

}  // namespace nivra
