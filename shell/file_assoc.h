// The file association of data-set files, in the per-user XDG form: a
// shared-mime-info package that gives "*.nvr" its own type, and a desktop
// entry that opens such files with the program that ran last. No shell is
// ever involved: the entry's Exec line quotes the program path as the
// Desktop Entry rules require and passes the file as %f.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nivra {

inline constexpr char kDataSetMimeType[] = "application/x-nivra-dataset";
inline constexpr char kMimePackageName[] = "nivra-dataset.xml";
inline constexpr char kDesktopEntryName[] = "nivra.desktop";

// One Exec argument, quoted per the Desktop Entry rules when it holds a
// reserved character (blanks, quotes, '\', '>', '<', '~', '|', '&', ';',
// '$', '*', '?', '#', '(', ')', '`'): inside the double quotes '"', '`', '$'
// and '\' get a backslash. A literal '%' is written "%%". Nothing for an
// argument with a control character (it cannot stand on one line).
std::optional<std::string> QuoteExecArgument(const std::string& arg);

// The desktop entry's text for the program at `exePath`; nothing when the
// path cannot be written into an Exec line.
std::optional<std::string> BuildDesktopEntry(const std::string& exePath);

// The shared-mime-info package's text.
std::string BuildMimePackage();

// Where the two files go under the user's data folder `dataDir`.
std::string MimePackagePath(const std::string& dataDir);
std::string DesktopEntryPath(const std::string& dataDir);

// Writes both files under `dataDir` (creating folders). A file whose content
// is already right is not rewritten. Returns true when either file changed
// (the caller then refreshes the desktop's caches); failures are quiet and
// leave the old files.
bool RegisterFileTypes(const std::string& dataDir, const std::string& exePath);

// Removes both files; returns true when either existed.
bool UnregisterFileTypes(const std::string& dataDir);

// Refreshes the desktop's caches after the association changed: starts
// update-mime-database on the user's MIME folder, detached, with an
// argument vector. A missing tool is fine.
void RefreshDesktopCaches(const std::string& dataDir);

// The association options of a command line (argv[1..]) that names no file
// before them: "-regext" writes the association, "-unregext" removes it,
// `refresh` runs when either changed anything, and the exit code (0) is
// returned, all before any window or display is needed. Nothing when the
// command line has no such option or names files to open first (the
// program then starts and opens them before it ends).
std::optional<int> RunAssociationOptions(const std::vector<std::string>& args,
                                         const std::string& dataDir, const std::string& exePath,
                                         const std::function<void(const std::string&)>& refresh);

}  // namespace nivra
