// The editor's application: start-up (templates, document manager, main
// window), the command line and file association, and the guard of the main
// loop that keeps the program alive after an error the user chooses to
// survive.
#pragma once

#include "platform/user_dirs.h"  // ProgramPath

#include <wx/app.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompt_wx.h"

namespace nivra {

class TNivraDocManager;
class TNivraMDIFrame;

// The editor's windows and documents, without the wx application object,
// so that tests can start it inside their own application.
class TNivraShell {
 public:
  // Registers the view kinds and templates, makes the document manager and
  // the main window, and shows the window unless `show` is false (a start
  // by the session bus keeps it hidden).
  explicit TNivraShell(bool show = true);
  ~TNivraShell();
  TNivraShell(const TNivraShell&) = delete;
  TNivraShell& operator=(const TNivraShell&) = delete;

  TNivraDocManager* Manager() const { return manager_; }
  TNivraMDIFrame* Frame() const { return frame_; }

  // Opens the named data sets and carries out "regext"/"unregext". Returns
  // true when the program is to end (after one of those options). Without
  // them the file association is written again for `exePath` under the
  // user's data folder `dataDir`.
  bool ProcessCommandLine(const std::vector<std::string>& args, const std::string& exePath,
                          const std::string& dataDir);

  // Called with the user's data folder after the association changed, to
  // refresh the desktop's caches.
  std::function<void(const std::string&)> refreshDesktopCaches;

  // Opens each name whose file matches a template; others are skipped.
  void OpenFiles(const std::vector<std::string>& names);

 private:
  TNivraDocManager* manager_;
  TNivraMDIFrame* frame_;
};

class TNivraApp : public wxApp {
 public:
  // Reads the computer's name once, for the automation server.
  TNivraApp();
  ~TNivraApp() override;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
  // The guard of the loop: an error of the program's family shows the
  // "NIVRA error" box; OK goes on (true), Cancel ends the loop with the
  // error's code as exit code (false).
  bool OnExceptionInMainLoop() override;

  // Served as the automation properties TheAnswer and ServerName.
  int32_t Answer() const { return answer_; }
  const std::string& ComputerName() const { return computerName_; }

 private:
  // Serves the automation interface on the session bus; without a bus, or
  // with the name taken by another editor, one line goes to standard error
  // and the program runs on (a hidden one ends: nobody could reach it).
  void StartAutomationServer(bool hidden);

  int32_t answer_ = 42;
  std::string computerName_;
  std::unique_ptr<TNivraShell> shell_;
  std::unique_ptr<class TNivraAutomationHost> automationHost_;
  std::unique_ptr<class TAutomationServer> automationServer_;
  WxPrompt prompt_;
  std::unique_ptr<class ScopedPrompt> promptScope_;
  int exitCode_ = 0;
  bool skipLoop_ = false;
};

// The guard's decision for the exception being handled (call inside a catch
// block): an error of the program's family is shown in the "NIVRA error"
// box; OK answers true, Cancel false with the error's code in `exitCode`.
// Any other exception is rethrown for the toolkit to report.
bool ContinueAfterEscapedError(int& exitCode);

// Installs the window layers built on the shell (data-set core, view kinds,
// commands) before the templates are made; the program sets it before its
// application object starts. Null: the store's own data-set core only.
void SetWindowLayersInstaller(std::function<void()> install);

}  // namespace nivra
