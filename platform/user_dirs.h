// The per-user folders of the XDG base-directory rules. Settings never live
// relative to the current directory.
#pragma once

#include <string>

namespace nivra {

// $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME/.config.
// Empty when neither can be formed.
std::string UserConfigDir();

// $XDG_DATA_HOME when it is set to an absolute path, else $HOME/.local/share.
// Empty when neither can be formed.
std::string UserDataDir();

// The full path of the running program; empty when it cannot be read.
std::string ProgramPath();

// The folder of the running program (where its default files lie); empty
// when it cannot be read.
std::string ProgramFolder();

// Creates `dir` and every missing parent folder (mode 0700 for new folders).
// Returns true when the folder exists afterwards.
bool MakeDirectories(const std::string& dir);

}  // namespace nivra
