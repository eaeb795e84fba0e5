// TKelvaronApp: the annotation editor as a program. It reads the command
// line, installs the overlay controls and the data stream's settings, makes
// the main window with the real dialogs and shows it; once the loop runs
// the main window opens the command line's data set (or offers the
// chooser).
#pragma once

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

#include "annotator/shell/main_window_wx.h"

namespace nivra {
class WxPrompt;
class ScopedPrompt;
}  // namespace nivra

namespace kelvarn {

// Fills |window|'s dialogs with the program's own (file dialogs, choosers,
// the font dialog, the property dialogs, the About box).
void InstallProgramDialogs(TKelvaronWindow& window);

// What the command line gives the main window; names are made absolute
// against the working folder.
TKelvaronStart StartOf(const std::vector<std::string>& args);

class TKelvaronApp : public wxApp {
 public:
  TKelvaronApp();
  ~TKelvaronApp() override;

  bool OnInit() override;
  int OnExit() override;
  // An exception that escapes a command is shown in the "Exception" box and
  // ends the run with exit code -1.
  bool OnExceptionInMainLoop() override;
  int OnRun() override;

  TKelvaronWindow* MainWindow() const { return window_; }

 private:
  std::unique_ptr<nivra::WxPrompt> prompt_;
  std::unique_ptr<nivra::ScopedPrompt> promptScope_;
  TKelvaronWindow* window_ = nullptr;
  bool failed_ = false;
};

}  // namespace kelvarn
