#include "platform/user_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool MakeDirectories(const std::string& dir) {
  if (dir.empty())
    return false;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  size_t slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirectories(dir.substr(0, slash)))
      return false;
  }
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace nivra
