// The data-set editor: the application object starts the shell with the
// window layers built on it.
#include <wx/app.h>

#include "directives/directives_app_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/nivra_app_wx.h"

namespace {

class TNivraProgram : public nivra::TNivraApp {
 public:
  bool OnInit() override {
    nivra::SetWindowLayersInstaller([] {
      nivra::InstallDirectivesWindows();
      nivra::SetDirectivesCommands(nivra::DirectivesCommandEnabled, nivra::RunDirectivesCommand);
    });
    return nivra::TNivraApp::OnInit();
  }
};

}  // namespace

wxIMPLEMENT_APP(TNivraProgram);
