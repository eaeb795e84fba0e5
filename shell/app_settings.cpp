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

namespace {

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

std::string TNivraSettings::DialogFolder(const std::string& dataSetPath) {
  std::string folder = FolderOfPath(dataSetPath);
  if (!folder.empty())
    return folder;
  std::string path = ProfilePath();
  TIniFile ini;
  if (path.empty() || !ini.Load(path))
    return std::string();
  return ini.Get("Folders", "Last");
}

bool TNivraSettings::NoteDialogChoice(const std::string& chosenPath) {
  const std::string folder = FolderOfPath(chosenPath);
  std::string path = ProfilePath();
  if (folder.empty() || path.empty())
    return false;
  if (!MakeDirectories(path.substr(0, path.rfind('/'))))
    return false;
  TIniFile ini;
  if (!ini.Load(path))
    return false;  // never overwrite a profile we could not read
  ini.Set("Folders", "Last", folder);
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
