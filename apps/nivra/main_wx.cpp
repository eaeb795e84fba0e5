// The data-set editor: the automation registrar first, then the application
// object, which starts the shell with the window layers built on it.
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "attreditors/attr_editors_install_wx.h"
#include "chareditors/char_editors_install_wx.h"
#include "directives/directives_app_wx.h"
#include "images/image_view_wx.h"
#include "platform/user_dirs.h"
#include "shell/automation_registrar.h"
#include "shell/command_line.h"
#include "shell/doc_manager_wx.h"
#include "shell/file_assoc.h"
#include "shell/nivra_app_wx.h"

namespace {

class TNivraProgram : public nivra::TNivraApp {
 public:
  bool OnInit() override {
    nivra::SetWindowLayersInstaller([] {
      // The editors first: the directives layer fills in for the views
      // that are not built yet.
      nivra::InstallAttributeEditors();
      nivra::InstallCharacterEditors();
      nivra::InstallImageView();
      nivra::InstallDirectivesWindows();
      nivra::SetDirectivesCommands(nivra::DirectivesCommandEnabled, nivra::RunDirectivesCommand);
    });
    return nivra::TNivraApp::OnInit();
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TNivraProgram);

int main(int argc, char** argv) {
  // The registrar's options end the program before the toolkit starts, so
  // they need no display and show no window.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (nivra::AsksForUsage(args)) {
    std::fputs(nivra::kUsageText, stdout);
    return 0;
  }
  if (std::optional<int> rc =
          nivra::RunAutomationRegistrar(args, nivra::UserDataDir(), nivra::ProgramPath()))
    return *rc;
  // So do the association's options when no file is to be opened first.
  if (std::optional<int> rc = nivra::RunAssociationOptions(
          args, nivra::UserDataDir(), nivra::ProgramPath(), nivra::RefreshDesktopCaches))
    return *rc;
  return wxEntry(argc, argv);
}
