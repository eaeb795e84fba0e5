#include "shell/nivra_app_wx.h"

#include <unistd.h>

#include <wx/utils.h>

#include <clocale>
#include <cstdio>

#include "platform/automation_server.h"
#include "platform/user_dirs.h"
#include "shell/app_texts.h"
#include "shell/automation_host_wx.h"
#include "shell/command_line.h"
#include "shell/diag_out_win.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/error_guard.h"
#include "shell/file_assoc.h"
#include "shell/mdi_frame_wx.h"
#include "shell/resources_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/vop_doc_ui_wx.h"
#include "store/store_messages.h"

namespace nivra {

namespace {

// The storage layer's boxes go through the prompt too.
class PromptStoreMessages : public TStoreMessages {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    AskUser(text, caption, PromptButtons::kOk, PromptIcon::kWarning);
  }
  void ReportFailure(const ExceptionBase& ex) override {
    DiagOutWin out;
    ex.Report(out, nullptr);
  }
};

PromptStoreMessages g_storeMessages;

}  // namespace

TNivraShell::TNivraShell(bool show) : refreshDesktopCaches(RefreshDesktopCaches) {
  RegisterTextViewKinds();
  manager_ = new TNivraDocManager();
  RegisterTemplates(manager_);
  frame_ = new TNivraMDIFrame(manager_, kAppName);
  if (show)
    frame_->Show();
  if (wxTheApp != nullptr)
    wxTheApp->SetTopWindow(frame_);
}

TNivraShell::~TNivraShell() {
  // The frame is destroyed by its close; the manager outlives it.
  delete manager_;
}

void TNivraShell::OpenFiles(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    if (manager_->MatchTemplate(wxString::FromUTF8(n.c_str())) == nullptr)
      continue;
    manager_->OpenDataSet(n);
  }
}

bool TNivraShell::ProcessCommandLine(const std::vector<std::string>& args,
                                     const std::string& exePath, const std::string& dataDir) {
  CommandLinePlan plan = PlanCommandLine(TokenizeArguments(args));
  OpenFiles(plan.filesToOpen);
  switch (plan.action) {
    case CmdOption::kUnregext:
      if (UnregisterFileTypes(dataDir) && refreshDesktopCaches)
        refreshDesktopCaches(dataDir);
      return true;
    case CmdOption::kRegext:
      if (RegisterFileTypes(dataDir, exePath) && refreshDesktopCaches)
        refreshDesktopCaches(dataDir);
      return true;
    case CmdOption::kNone:
      if (RegisterFileTypes(dataDir, exePath) && refreshDesktopCaches)
        refreshDesktopCaches(dataDir);
      return false;
  }
  return false;
}

namespace {

std::function<void()>& WindowLayersInstaller() {
  static std::function<void()> install;
  return install;
}

}  // namespace

void SetWindowLayersInstaller(std::function<void()> install) {
  WindowLayersInstaller() = std::move(install);
}

TNivraApp::TNivraApp() : computerName_(ReadComputerName()) {}

TNivraApp::~TNivraApp() = default;

void TNivraApp::StartAutomationServer(bool hidden) {
  automationHost_ =
      std::make_unique<TNivraAutomationHost>(shell_->Frame(), hidden, answer_, computerName_);
  automationServer_ = std::make_unique<TAutomationServer>(*automationHost_);
  std::string why;
  if (automationServer_->Start(&why))
    return;
  std::fprintf(stderr, "nivra: no automation server: %s\n", why.c_str());
  automationServer_.reset();
  if (hidden)
    automationHost_->RequestQuit();
}

bool TNivraApp::OnInit() {
  promptScope_ = std::make_unique<ScopedPrompt>(prompt_);
  // What this build needs at run time beyond its linked libraries: its
  // compiled-in dialog resources. A correct build always has them.
  if (!LoadShellResources()) {
    AskUser("This program is unable to run because its dialog resources cannot be loaded.",
            "DLL not available", PromptButtons::kOk, PromptIcon::kError);
    skipLoop_ = true;
    return true;
  }
  SetStoreMessages(&g_storeMessages);
  InstallDataSetCore();
  if (WindowLayersInstaller())
    WindowLayersInstaller()();
  SetAppName("nivra");
  // Dates and times are shown as the user's locale writes them; numbers in
  // files are read and written in the C locale whatever this is.
  std::setlocale(LC_TIME, "");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i].utf8_str());
  // Started by the session bus: the main window is made hidden and stays so.
  const bool hidden = PlanRegistrar(TokenizeArguments(args)).automation;
  shell_ = std::make_unique<TNivraShell>(!hidden);
  if (!hidden)
    shell_->Frame()->Maximize(true);
  bool quit = false;
  try {
    // The options end the program as soon as the loop starts.
    quit = shell_->ProcessCommandLine(args, ProgramPath(), UserDataDir());
  } catch (const ExceptionBase& e) {
    // A file named on the command line fails before the loop's guard is in
    // place: the same box, the same choice.
    GuardDecision d = AskAfterEscapedError(e);
    if (!d.keepRunning) {
      exitCode_ = d.exitCode;
      quit = true;
    }
  }
  if (quit)
    CallAfter([this] { shell_->Frame()->Close(true); });
  else
    StartAutomationServer(hidden);
  return true;
}

int TNivraApp::OnRun() {
  if (skipLoop_)
    return 0;
  int rc = wxApp::OnRun();
  return exitCode_ != 0 ? exitCode_ : rc;
}

int TNivraApp::OnExit() {
  automationServer_.reset();
  automationHost_.reset();
  shell_.reset();
  SetStoreMessages(nullptr);
  promptScope_.reset();
  return wxApp::OnExit();
}

bool ContinueAfterEscapedError(int& exitCode) {
  try {
    throw;
  } catch (const ExceptionBase& e) {
    GuardDecision d = AskAfterEscapedError(e);
    if (!d.keepRunning)
      exitCode = d.exitCode;
    return d.keepRunning;
  }
}

bool TNivraApp::OnExceptionInMainLoop() {
  // false ends the loop without the close queries of a normal exit
  return ContinueAfterEscapedError(exitCode_);
}

}  // namespace nivra
