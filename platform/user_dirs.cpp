#include "platform/user_dirs.h"

#include <cstdlib>

namespace nivra {

namespace {

// The XDG rules ignore a relative value of the variable.
std::string FromEnv(const char* var, const char* homeSuffix) {
  const char* v = std::getenv(var);
  if (v != nullptr && v[0] == '/')
    return v;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/')
    return std::string();
  return std::string(home) + homeSuffix;
}

}  // namespace

std::string UserConfigDir() {
  return FromEnv("XDG_CONFIG_HOME", "/.config");
}

std::string UserDataDir() {
  return FromEnv("XDG_DATA_HOME", "/.local/share");
}

}  // namespace nivra
