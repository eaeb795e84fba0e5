#include "shell/app_settings.h"

#include "platform/user_dirs.h"

namespace nivra {

std::string TNivraSettings::ProfilePath() {
  std::string dir = UserConfigDir();
  if (dir.empty())
    return std::string();
  return dir + "/nivra/NivraApp.ini";
}

TRecentFiles TNivraSettings::LoadRecentFiles() {
  TRecentFiles files;
  std::string path = ProfilePath();
  if (path.empty())
    return files;
  TIniFile ini;
  if (ini.Load(path))
    files.Load(ini);
  return files;
}

bool TNivraSettings::StoreRecentFiles(const TRecentFiles& files) {
  std::string path = ProfilePath();
  if (path.empty())
    return false;
  if (!MakeDirectories(path.substr(0, path.rfind('/'))))
    return false;
  TIniFile ini;
  if (!ini.Load(path))
    return false;  // never overwrite a profile we could not read
  files.Store(ini);
  return ini.Save(path);
}

std::string TNivraSettings::ProgramPath(const std::string& programName) {
  std::string path = ProfilePath();
  TIniFile ini;
  if (path.empty() || !ini.Load(path))
    return std::string();
  return ini.Get("Programs", programName);
}

}  // namespace nivra
