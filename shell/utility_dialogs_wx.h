// Small dialogs: the folder picker with an optional "&Make dir..." button
// (TBrowser), and "Set size of main window" (TResizeWndDialog).
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTopLevelWindow;

namespace nivra {

// Picks a folder with the toolkit's folder dialog, which has its own path
// field and, when making folders is allowed, its own "create folder" button.
// It never changes the process's current directory.
class TBrowser {
 public:
  TBrowser(wxWindow* owner, const std::string& prompt, const std::string& title, bool allowMakeDir);
  // True with the chosen folder's full path; false and an empty path when
  // the user cancels.
  bool Execute(std::string& path);
  void SetStartFolder(const std::string& folder) { start_ = folder; }

 private:
  wxWindow* owner_;
  std::string prompt_;
  std::string title_;
  bool allowMakeDir_;
  std::string start_;
};

// Sets the width, height and maximised state of the main window.
class TResizeWndDialog : public wxDialog {
 public:
  explicit TResizeWndDialog(wxTopLevelWindow* target);

  // Applies typed values (for OK and for tests); false when a value is out
  // of range (1 to the screen's width or height).
  bool Apply(const wxString& width, const wxString& height, bool maximize);

 private:
  void OnOk(wxCommandEvent& e);
  wxTopLevelWindow* target_;
};

}  // namespace nivra
