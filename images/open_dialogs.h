// The rules of the file-open dialogs, without a window: the dialog data
// that callers fill and read back, the URL check, what is previewed, and
// how a chosen file or URL is written into the data. The dialogs themselves
// are in open_dialogs_wx.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

// Flags of TOpenFileData.
inline constexpr uint32_t kOpenHideReadOnly = 0x00000004;  // no read-only box (always so here)
inline constexpr uint32_t kOpenNoChangeDir = 0x00000008;   // the working folder stays (always so)
inline constexpr uint32_t kOpenPathMustExist = 0x00000800;
inline constexpr uint32_t kOpenFileMustExist = 0x00001000;  // only existing files are accepted
inline constexpr uint32_t kOpenExplorer = 0x00080000;       // the dialog of the day (always so)
inline constexpr uint32_t kOpenLongNames = 0x00200000;      // long names (always so)

// The data of a file-open dialog, filled by the caller and read back after
// the dialog returned OK.
struct TOpenFileData {
  // In: the name to start with (a file name, or a URL for the dialogs with
  // preview). Out: the chosen file's full path, or the chosen URL whole.
  std::string fileName;
  // Out: the last part of the chosen name (empty when it has none).
  std::string fileTitle;
  // Out: where fileTitle starts in fileName.
  size_t fileOffset = 0;
  // "Label|patterns|Label|patterns...", patterns separated by ';'.
  std::string filter;
  // In and out: the filter in force, 1 for the first (0 is taken as 1).
  int filterIndex = 1;
  std::string initialDir;  // where the dialog starts ("": the working folder)
  uint32_t flags = kOpenHideReadOnly | kOpenFileMustExist | kOpenExplorer | kOpenLongNames;
  // Out: 0 (the dialogs of this toolkit report no extended errors).
  uint32_t error = 0;
};

// The box that refuses a URL.
inline constexpr const char* kInvalidUrlText =
    "Please enter a valid, fully-qualified URL in the space provided";
inline constexpr const char* kInvalidUrlCaption = "URL invalid";

// The longest URL the URL field takes, and the longest preview text.
inline constexpr size_t kMaxUrlLength = 259;
inline constexpr size_t kMaxPreviewText = 260;

// True when |text| is a URL the program can open: the data stream reads it
// as a URL (IsUrlName), its scheme is one the stream serves, and libcurl's
// URL parser finds a host in it.
bool IsValidUrlText(std::string_view text);

// The text a Preview button previews: the URL field when |useUrl|, else the
// chosen file name, cut to kMaxPreviewText characters; empty (no preview)
// when that is empty or holds a '*' (a pattern typed as a name).
std::string PreviewTextFor(bool useUrl, std::string_view url, std::string_view fileName);

// Writes a chosen URL into |data|: the name is the URL whole, the title its
// last part (GetFileNamePart; empty when it has none) and the offset where
// that part starts.
void SetChosenUrl(TOpenFileData& data, const std::string& url);
// Writes a chosen file into |data| with the filter in force (1-based).
void SetChosenFile(TOpenFileData& data, const std::string& path, int filterIndex);

// The 0-based index of the filter |filterIndex| (1-based; 0 is taken as 1)
// names in |filter|, or 0 when |filter| has no such filter.
int FilterPosition(std::string_view filter, int filterIndex);

// |filter| for the toolkit's file chooser, whose patterns tell upper from
// lower case: every letter of a pattern becomes a class of both ("*.GIF"
// becomes "*.[gG][iI][fF]"), as names are matched without regard to case
// here. The labels stay as they are.
std::string ToolkitFilter(std::string_view filter);

// The initial URL of a dialog with preview: when |data|'s name is a URL
// (IsUrlName) it is returned and the name and title are cleared, so that
// the dialog starts with the URL field filled and no file chosen; otherwise
// empty, and |data| stays as it is.
std::string TakeInitialUrl(TOpenFileData& data);

}  // namespace nivra
