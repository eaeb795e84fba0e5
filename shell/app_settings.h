// The editor's settings, read and written through this one facade. They live
// in "NivraApp.ini" in the user's configuration folder
// ($XDG_CONFIG_HOME/nivra/), never relative to the current directory.
#pragma once

#include <string>

#include "shell/recent_files.h"

namespace nivra {

class TNivraSettings {
 public:
  // The profile's path; empty when the configuration folder is unknown.
  static std::string ProfilePath();

  // Reads the recent-files list; a missing or unreadable profile gives an
  // empty list.
  static TRecentFiles LoadRecentFiles();
  // Writes the list into the profile, keeping the profile's other sections.
  // Returns false when the profile cannot be written (nothing else changes).
  static bool StoreRecentFiles(const TRecentFiles& files);

  // The program file configured for one of the four outside programs
  // ("BRISANQW", "ZUKQW", "MERLQW", "TORVEX5"): the value of that key in the
  // profile's "Programs" section, or empty when none is set.
  static std::string ProgramPath(const std::string& programName);

  // The folder a file dialog starts in: the folder of `dataSetPath` (the
  // current data set's file) when there is one, else the last folder the
  // user chose a file in, else empty (the dialog's own default).
  static std::string DialogFolder(const std::string& dataSetPath);
  // Keeps the folder of `chosenPath` as the last folder used. False when
  // the profile cannot be written.
  static bool NoteDialogChoice(const std::string& chosenPath);
};

}  // namespace nivra
