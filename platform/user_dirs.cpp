#include "platform/user_dirs.h"

#include <unistd.h>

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

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramFolder() {
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace nivra
