// The directives layer inside the editor: the sample's directives imported
// through the selection dialog into a new data set, a duplicate item
// answered, the import log read, and an export for ZUK into a folder.
#include "directives/directives_app_wx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "directives/action_sets_window_wx.h"
#include "directives/dirfile_select_dialog_wx.h"
#include "directives/export_directives.h"
#include "directives/status_dialog_wx.h"
#include "document/nivra_document.h"
#include "platform/scripted_prompt.h"
#include "shell/command_ids.h"
#include "shell/doc_manager_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/rich_edit_wx.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/window_test_wx.h"
#include "vocabulary/vocabulary.h"

namespace nivra {
namespace {

using testing::PumpEvents;

using testing::ClickButtonOf;

wxWindow* Shown(const char* name) {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->GetName() == name && w->IsShown())
      return w;
  }
  return nullptr;
}

// Answers the dialogs of a run as they appear: the selection dialog once by
// `onSelection`, item questions by `itemAnswer`, the progress dialog's
// "Continue", "Done" and "Aborted".
class Answerer : public wxTimer {
 public:
  std::function<void(wxWindow*)> onSelection;
  // Called once, when the progress dialog first shows.
  std::function<void()> onStatus;
  // Called when the progress dialog shows "Done" or "Aborted".
  std::function<void()> onDone;
  int itemAnswer = kAnswerSecond;
  int questions = 0;
  std::vector<std::string> errorsSeen;

  Answerer() { Start(40); }
  void Notify() override {
    if (wxWindow* d = Shown("DIRFILESELDLG")) {
      if (onSelection) {
        auto f = std::move(onSelection);
        onSelection = nullptr;
        f(d);
      }
      return;
    }
    if (wxWindow* q = Shown("REPLACEITEMDLG")) {
      ++questions;
      ClickButtonOf(q, itemAnswer);
      return;
    }
    if (auto* s = dynamic_cast<TStatusDialog*>(Shown("IMPORTSTATUSDIALOG"))) {
      if (onStatus) {
        auto f = std::move(onStatus);
        onStatus = nullptr;
        f();
      }
      const std::string label = s->Button1Label();
      if (label == "Continue") {
        errorsSeen.push_back(s->Model().Message());
        ClickButtonOf(s, kStatusButton1);
      } else if (label == "Done" || label == "Aborted") {
        if (onDone)
          onDone();
        ClickButtonOf(s, kStatusButton1);
      }
    }
  }
};

class DirectivesAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir.File("config").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    work = dir.File("work");
    out = dir.File("out");
    ::mkdir(work.c_str(), 0700);
    ::mkdir(out.c_str(), 0700);
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(NIVRA_SOURCE_DIR) + "/samples/beetles"))
      std::filesystem::copy_file(e.path(), work + "/" + e.path().filename().string());
    // A second items file that describes a species again.
    std::ofstream(work + "/items2") << "*ITEM DESCRIPTIONS\r\n# Amara aenea/ 1,7-9 2,1\r\n";
    chosenFolder = work;
    SetFolderChooser([this](const std::string&, const std::string&, const std::string&, bool) {
      return chosenFolder;
    });
    InstallDirectivesWindows();
    shell = std::make_unique<TNivraShell>();
    frame = shell->Frame();
    PumpEvents();
  }
  void TearDown() override {
    if (!frame) {  // the test quit the editor
      shell.reset();
      PumpEvents();
      SetFolderChooser(nullptr);
      EXPECT_TRUE(prompt.Unexpected().empty())
          << prompt.Unexpected()[0].caption << ": " << prompt.Unexpected()[0].text;
      return;
    }
    // The logs are not to be saved.
    for (auto d = shell->Manager()->GetDocuments().GetFirst(); d != nullptr; d = d->GetNext()) {
      auto* doc = static_cast<wxDocument*>(d->GetData());
      for (auto v = doc->GetViews().GetFirst(); v != nullptr; v = v->GetNext()) {
        if (auto* log = dynamic_cast<TRichEditView*>(v->GetData()))
          log->Control()->DiscardEdits();
      }
      doc->Modify(false);
    }
    shell->Frame()->Close(true);
    PumpEvents();
    shell.reset();
    PumpEvents();
    SetFolderChooser(nullptr);
    EXPECT_TRUE(prompt.Unexpected().empty())
        << prompt.Unexpected()[0].caption << ": " << prompt.Unexpected()[0].text;
  }

  testing::ScopedDir dir;
  std::string work;
  std::string out;
  std::string chosenFolder;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  std::unique_ptr<TNivraShell> shell;
  wxWeakRef<wxFrame> frame;
};

std::string LogText(wxDocument* doc) {
  for (auto node = doc->GetViews().GetFirst(); node != nullptr; node = node->GetNext()) {
    if (auto* v = dynamic_cast<TRichEditView*>(node->GetData()))
      return std::string(v->Control()->GetValue().utf8_str());
  }
  return {};
}

TEST_F(DirectivesAppTest, ImportSampleThenExportForZuk) {
  TNivraWxDocument* wxDoc = shell->Manager()->NewDataSet();
  ASSERT_NE(wxDoc, nullptr);
  TNivraDocument* doc = DataSetOf(wxDoc);
  ASSERT_NE(doc, nullptr);
  // Import is offered at once, export only once there is data.
  EXPECT_TRUE(DirectivesCommandEnabled(cmd::kImportDirectives, wxDoc));
  EXPECT_FALSE(DirectivesCommandEnabled(cmd::kExportDirectives, wxDoc));

  Answerer answer;
  std::vector<std::string> offered;
  answer.onSelection = [&](wxWindow* d) {
    auto* possible = dynamic_cast<wxListBox*>(d->FindWindow(kSelRightList));
    for (unsigned i = 0; i < possible->GetCount(); ++i)
      offered.push_back(std::string(possible->GetString(i).utf8_str()));
    // The other BRISAN files, then the ZUK one.
    for (const char* n : {"cnotes", "cimages", "timages", "items2"})
      possible->SetSelection(possible->FindString(n));
    ClickButtonOf(d, kSelLeftButton);
    possible->DeselectAll();
    possible->SetSelection(possible->FindString("zukkey"));
    wxCommandEvent zuk(wxEVT_RADIOBUTTON, kSelRadioZuk);
    d->GetEventHandler()->ProcessEvent(zuk);
    ClickButtonOf(d, kSelLeftButton);
    ClickButtonOf(d, wxID_OK);
  };
  RunDirectivesCommand(cmd::kImportDirectives, wxDoc);
  PumpEvents();
  EXPECT_EQ(offered,
            (std::vector<std::string>{"cimages", "cnotes", "items2", "timages", "zukkey"}));
  EXPECT_TRUE(answer.errorsSeen.empty()) << answer.errorsSeen.front();
  EXPECT_EQ(answer.questions, 1);
  ASSERT_NE(doc->Master(), nullptr);
  EXPECT_EQ(doc->Master()->chars().size(), 8u);
  EXPECT_EQ(doc->Master()->items().size(), 6u);
  ASSERT_NE(doc->FindDirectivesFile("zukkey"), nullptr);
  EXPECT_EQ(ProgramOfKind(doc->FindDirectivesFile("zukkey")->Kind()), kProgramZuk);
  const std::string log = LogText(wxDoc);
  EXPECT_NE(log.find("specs"), std::string::npos) << log;
  EXPECT_NE(log.find("zukkey"), std::string::npos) << log;
  EXPECT_FALSE(doc->IsBusy());
  EXPECT_TRUE(DirectivesCommandEnabled(cmd::kExportDirectives, wxDoc));

  // "E&dit" opens the action set's text in the directives-file view.
  TDirFileView* actions = nullptr;
  for (auto node = wxDoc->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
    actions = actions != nullptr ? actions : dynamic_cast<TDirFileView*>(node->GetData());
  ASSERT_NE(actions, nullptr);
  ASSERT_NE(actions->Panel(), nullptr);
  actions->Panel()->SelectProgram(kProgramZuk);
  actions->Panel()->SelectRow(0);
  actions->Panel()->CmEdit();
  TDirFileEditView* edit = nullptr;
  for (auto node = wxDoc->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
    edit = edit != nullptr ? edit : dynamic_cast<TDirFileEditView*>(node->GetData());
  ASSERT_NE(edit, nullptr);
  EXPECT_NE(std::string(edit->Control()->GetValue().utf8_str()).find("*PRINT WIDTH 78"),
            std::string::npos);

  // The BRISAN specifications may only be viewed; No opens nothing.
  const size_t viewsBefore = wxDoc->GetViews().GetCount();
  actions->Panel()->SelectProgram(kProgramBrisan);
  const auto& brisan = actions->Panel()->Lists().List(kProgramBrisan);
  for (size_t i = 0; i < brisan.size(); ++i) {
    if (brisan[i].name == "specs")
      actions->Panel()->SelectRow(static_cast<long>(i));
  }
  prompt.Expect("CAN'T EDIT", PromptAnswer::kNo);
  actions->Panel()->CmEdit();
  EXPECT_EQ(wxDoc->GetViews().GetCount(), viewsBefore);

  // Export for ZUK into another folder, chosen in the dialog.
  chosenFolder = out;
  answer.onSelection = [&](wxWindow* d) {
    ClickButtonOf(d, kSelChangeFolder);
    ClickButtonOf(d, wxID_OK);
  };
  EXPECT_TRUE(RunExportCommand(shell->Frame(), wxDoc, *doc, kProgramZuk));
  PumpEvents();
  std::ifstream in(out + "/zukkey", std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find("*COMMENT ~ Key to the heath ground beetles."), std::string::npos)
      << written.str();
  EXPECT_NE(written.str().find("*PRINT WIDTH 78"), std::string::npos) << written.str();
  EXPECT_FALSE(doc->IsBusy());
  // The imported data set is not saved when the editor closes.
  prompt.Expect("", PromptAnswer::kNo);
}

// A quit from outside (the session bus's Quit queues the main window's
// "E&xit") that arrives while an import or export pumps events waits for
// the run to end; then the editor asks about the changed data set as usual.
TEST_F(DirectivesAppTest, AQuitDuringAnImportOrExportWaitsForTheRunToEnd) {
  TNivraWxDocument* wxDoc = shell->Manager()->NewDataSet();
  ASSERT_NE(wxDoc, nullptr);
  TNivraDocument* doc = DataSetOf(wxDoc);
  ASSERT_NE(doc, nullptr);
  // Two requests (as from two clients) make one close and one question.
  auto quit = [this] {
    for (int i = 0; i < 2; ++i)
      wxQueueEvent(frame.get(), new wxCommandEvent(wxEVT_MENU, cmd::kExit));
  };
  bool openAtDone = false;
  Answerer answer;
  answer.onSelection = [](wxWindow* d) { ClickButtonOf(d, wxID_OK); };
  answer.onStatus = quit;
  answer.onDone = [&] { openAtDone = frame && doc->IsBusy(); };
  RunDirectivesCommand(cmd::kImportDirectives, wxDoc);
  EXPECT_TRUE(openAtDone);
  ASSERT_NE(doc->Master(), nullptr);
  EXPECT_EQ(doc->Master()->chars().size(), 8u);
  // The quit runs now, from the main loop; Cancel keeps the editor.
  prompt.Expect("NIVRA", PromptAnswer::kCancel);
  PumpEvents();
  EXPECT_EQ(prompt.Pending(), 0u);
  ASSERT_TRUE(frame);

  chosenFolder = out;
  openAtDone = false;
  answer.onSelection = [](wxWindow* d) {
    ClickButtonOf(d, kSelChangeFolder);
    ClickButtonOf(d, wxID_OK);
  };
  answer.onStatus = quit;
  EXPECT_TRUE(RunExportCommand(frame.get(), wxDoc, *doc, kAllPrograms));
  EXPECT_TRUE(openAtDone);
  EXPECT_TRUE(std::filesystem::exists(out + "/specs"));
  // This time the changes are given up (the data set's, then the import
  // and export logs') and the editor ends.
  for (int i = 0; i < 3; ++i)
    prompt.Expect("NIVRA", PromptAnswer::kNo);
  for (int i = 0; i < 20 && frame; ++i)
    PumpEvents();
  EXPECT_FALSE(frame);
  EXPECT_EQ(prompt.Pending(), 0u);
}

TEST_F(DirectivesAppTest, DataSetOpensInItsActionSetsWindow) {
  TNivraWxDocument* wxDoc = shell->Manager()->NewDataSet();
  ASSERT_NE(wxDoc, nullptr);
  TDirFileView* view = nullptr;
  for (auto node = wxDoc->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
    view = view != nullptr ? view : dynamic_cast<TDirFileView*>(node->GetData());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Panel(), nullptr);
  EXPECT_EQ(view->Panel()->Lists().List(kProgramBrisan).size(), 3u);
}

}  // namespace
}  // namespace nivra
