// The editor's file dialogs (open a data set, save a data set or a text
// under a name): one place that centres them on their parent, starts them
// in the right folder and remembers the folder the user chose.
#pragma once

#include <functional>
#include <optional>
#include <string>

class wxWindow;

namespace nivra {

struct TFileDialogRequest {
  std::string title;
  std::string folder;   // where the dialog starts ("": its own default)
  std::string name;     // the file name proposed
  std::string filters;  // "Label|pattern|Label|pattern"
  bool save = true;     // a save dialog (asks before overwriting), else open
};

struct TFileChoice {
  std::string path;     // the chosen file (UTF-8)
  int filterIndex = 0;  // the filter in force
};

// Runs the dialog modally over `parent`; nothing when cancelled. The folder
// of a chosen file is kept as the last folder used.
std::optional<TFileChoice> RunFileDialog(wxWindow* parent, const TFileDialogRequest& request);

// Tests answer the dialogs through this instead of showing them; null
// restores the real dialogs.
using FileDialogAnswerer = std::function<std::optional<TFileChoice>(const TFileDialogRequest&)>;
void SetFileDialogAnswerer(FileDialogAnswerer answerer);

}  // namespace nivra
