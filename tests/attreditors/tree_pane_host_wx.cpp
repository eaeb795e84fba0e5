// The editor program with the item tree and the character tree side by side
// as the first window of every data set: a way to try the trees by hand
// until the attribute tree view hosts them.
#include <wx/app.h>

#include "attreditors/attr_editors_install_wx.h"
#include "directives/directives_app_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/template_table.h"
#include "tests/support/tree_pane_host_wx.h"

namespace {

class TTreePaneHostProgram : public nivra::TNivraApp {
 public:
  bool OnInit() override {
    nivra::SetWindowLayersInstaller([] {
      nivra::InstallAttributeEditors();
      nivra::RegisterViewKind(nivra::kViewAttrTrees,
                              [] { return new nivra::testing::TTreePaneHostView(); });
      nivra::InstallDirectivesWindows();
      nivra::SetDirectivesCommands(nivra::DirectivesCommandEnabled, nivra::RunDirectivesCommand);
    });
    return nivra::TNivraApp::OnInit();
  }
};

}  // namespace

wxIMPLEMENT_APP(TTreePaneHostProgram);
