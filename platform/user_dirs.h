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

}  // namespace nivra
