// The annotation editor's command line: which data set and directives file
// to open first, and which index and settings files to use.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvarn {

struct TCommandLine {
  std::optional<std::string> dataSet;       // the first plain argument
  std::optional<std::string> directives;    // the last of the later plain arguments
  std::optional<std::string> indexFile;     // switch G
  std::optional<std::string> settingsFile;  // switch R
};

// Reads |args| (the arguments after the program name). A switch begins
// with '-' (never '/', which begins every absolute path) and is named by
// its second character: 'G' or 'g' the index file, 'R' or 'r' the settings
// file; other switches are ignored. Its value is the text after the first
// '=', or, when nothing follows a '=' or there is none, the next argument
// (consumed); a switch without a value stays unset. An ignored switch takes
// no value. "--" ends the switches.
// Other arguments are plain: the first names the data set, every later one
// the directives file (the last wins). Empty arguments name nothing. Names
// and values are made absolute against |workingFolder|.
TCommandLine ParseCommandLine(const std::vector<std::string>& args,
                              const std::string& workingFolder);

}  // namespace kelvarn
