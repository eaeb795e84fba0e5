// A fixture for the window tests of the editors: the editor's real shell
// (main window, document manager, templates, the data-set core of the
// program) with a copy of the sample data set samples/beetles open, and a
// scripted prompt that fails the test on any box it did not expect.
//
// A test of a layer installs it in InstallLayers, as the program does,
// before the directives layer (the default installs the directives layer
// only). A test that needs stand-ins of view kinds (the host of a pane, a
// view kind not built yet) registers them in RegisterViewKinds, after the
// layers, so that they replace real kinds of the same name; they are
// forgotten when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/docview.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "directives/directives_app_wx.h"
#include "document/nivra_document.h"
#include "platform/scripted_prompt.h"
#include "shell/app_texts.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_document_wx.h"
#include "store/active_editor.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/window_test_wx.h"

namespace nivra::testing {

// Another window of the data set: notes the notifications it is told and
// their senders.
class NoteTaker : public TNivraView {
 public:
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override {
    codes.push_back(code);
    senders.push_back(arg.sender);
  }
  std::vector<int32_t> codes;
  std::vector<const void*> senders;
};

class SampleShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir_.File("config").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    work_ = dir_.File("beetles");
    ::mkdir(work_.c_str(), 0700);
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(NIVRA_SOURCE_DIR) + "/samples/beetles"))
      std::filesystem::copy_file(e.path(), work_ + "/" + e.path().filename().string());
    InstallLayers();
    RegisterViewKinds();  // after the layers: a stand-in replaces a real kind
    shell_ = std::make_unique<TNivraShell>();
    PumpEvents();
    wxDoc_ = shell_->Manager()->OpenDataSet(DataSetPath());
    ASSERT_NE(wxDoc_, nullptr) << "the sample did not open";
    data_ = DataSetOf(wxDoc_);
    ASSERT_NE(data_, nullptr);
    PumpEvents();
  }

  void TearDown() override {
    CloseShell();
    for (const std::string& name : stubs_)
      UnregisterViewKind(name);
    EXPECT_TRUE(prompt_.Unexpected().empty())
        << "unexpected box: " << prompt_.Unexpected()[0].caption << ": "
        << prompt_.Unexpected()[0].text;
  }

  // Registers stand-ins of view kinds (RegisterStubViewKind).
  virtual void RegisterViewKinds() {}
  // Installs the window layers of the test's level, as the program does.
  virtual void InstallLayers() {
    InstallDirectivesWindows();
    SetDirectivesCommands(DirectivesCommandEnabled, RunDirectivesCommand);
  }

  // A view kind for this test only.
  void RegisterStubViewKind(std::string_view name, ViewFactory factory) {
    RegisterViewKind(name, std::move(factory));
    stubs_.emplace_back(name);
  }

  // Closes the editor; a changed data set is closed without saving.
  void CloseShell() {
    if (!shell_)
      return;
    const bool open = wxDoc_ != nullptr && shell_->Manager()->GetDocuments().Member(wxDoc_);
    if (open && wxDoc_->IsModified())
      prompt_.Expect(kAppName, PromptAnswer::kNo);
    shell_->Frame()->Close(true);
    PumpEvents();
    shell_.reset();
    PumpEvents();
    wxDoc_ = nullptr;
    data_ = nullptr;
  }

  std::string DataSetPath() const { return work_ + "/beetles.nvr"; }
  TNivraShell& Shell() { return *shell_; }
  TNivraWxDocument* WxDoc() { return wxDoc_; }
  TNivraDocument& Data() { return *data_; }
  ScriptedPrompt& Prompt() { return prompt_; }

  // The id of the item whose name is `name` (plain text); 0 when none is.
  int32_t ItemNamed(const std::string& name) {
    for (int32_t id : data_->Master()->items()) {
      std::string n;
      data_->GetItemName(n, id, 0, kTextPlain);
      if (n == name)
        return id;
    }
    return 0;
  }
  // The id of the character whose feature is `feature` (plain text); 0
  // when none is.
  int32_t CharacterNamed(const std::string& feature) {
    for (int32_t id : data_->Master()->chars()) {
      std::string f;
      data_->GetCharacterText(f, id, -1, 0, kTextPlain);
      if (f == feature)
        return id;
    }
    return 0;
  }

 private:
  ScopedDir dir_;
  std::string work_;
  ScriptedPrompt prompt_;
  ScopedPrompt scope_{prompt_};
  std::unique_ptr<TNivraShell> shell_;
  TNivraWxDocument* wxDoc_ = nullptr;
  TNivraDocument* data_ = nullptr;
  std::vector<std::string> stubs_;
};

}  // namespace nivra::testing
