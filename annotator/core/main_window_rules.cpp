/*
 * Puts the main window's decisions into plain functions that need no window. They pick the title
 * text, find or seed the per-user index of data sets, choose the proposed directives name, scale
 * font heights between 120 dpi storage and the screen, and choose the emulated layout size. Only
 * ResolveIndexPath writes to disk, and only into the user's folder.
 */
#include "annotator/core/main_window_rules.h"

#include <sys/stat.h>

#include <cmath>

#include "annotator/core/local_path.h"
#include "platform/replace_file.h"
#include "util/cp1252.h"
#include "util/file_util.h"

namespace kelvarn {

namespace {

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int32_t ScaleRounded(int32_t value, int mul, int div) {
  // Computed in double so value times mul cannot overflow int32. lround rounds halves away from
  // zero: -24 at 96 dpi gives -19.2, which becomes -19.
  return static_cast<int32_t>(
      std::lround(static_cast<double>(value) * mul / static_cast<double>(div)));
}

}  // namespace

std::string MainWindowTitle(const std::string* description) {
  if (description == nullptr)
    return kDefaultMainTitle;
  return "KELVARON - " + nivra::Cp1252ToUtf8(*description);
}

std::string ResolveIndexPath(const std::string& userDataDir, const std::string& programFolder) {
  if (userDataDir.empty())
    return {};
  // The path is returned whether or not a copy was made, so callers always get the per-user
  // location.
  const std::string path = JoinPath(JoinPath(userDataDir, "nivra"), kIndexFileName);
  if (IsExistingFile(path) || programFolder.empty())
    return path;
  const std::string installed = JoinPath(programFolder, kIndexFileName);
  std::string bytes;
  if (nivra::ReadRegularFile(installed, bytes))
    nivra::WriteFileIfChanged(path, bytes);  // a failure leaves no index: the chooser builds one
  return path;
}

std::string ProposedDirectivesName(const std::string& directivesFileName,
                                   const std::string& dataSetDir) {
  if (directivesFileName.empty())
    return IsExistingFile(JoinPath(dataSetDir, "tovex")) ? "tovex" : "";
  const size_t slash = directivesFileName.find_last_of('/');
  // Only '/' counts as a separator: "/data/set/cimages" gives "cimages".
  return slash == std::string::npos ? directivesFileName : directivesFileName.substr(slash + 1);
}

int32_t FontHeightToScreen(int32_t stored, int screenDpi) {
  return screenDpi > 0 ? ScaleRounded(stored, screenDpi, 120) : stored;
}

int32_t FontHeightFromScreen(int32_t shown, int screenDpi) {
  return screenDpi > 0 ? ScaleRounded(shown, 120, screenDpi) : shown;
}

TLayoutSize EmulatedLayoutSize(uint16_t emulatedWidth, uint16_t emulatedHeight,
                               int32_t screenWidth) {
  // Only the width is compared; a matching width with a different emulated height still gives 0 by
  // 0.
  if (emulatedWidth == screenWidth)
    return {0, 0};
  return {emulatedWidth, emulatedHeight};
}

}  // namespace kelvarn
