// The editor as a user meets it, on a copy of the sample: an action set
// edited in its text view (opened with "E&dit", changed, saved with the File
// menu's text commands, saved under another name, deleted while open, saved
// under the title of another action set); views closed from their tabs and
// with Ctrl+W; the captions and menus that must follow what is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "directives/action_sets_window_wx.h"
#include "directives/directives_app_wx.h"
#include "directives/dirfile_select_dialog_wx.h"
#include "document/nivra_document.h"
#include "platform/notebook_tab_wx.h"
#include "platform/scripted_prompt.h"
#include "shell/command_ids.h"
#include "shell/doc_manager_wx.h"
#include "shell/file_dialogs_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/rich_edit_wx.h"
#include "shell/template_table.h"
#include "store/dir_file_desc.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/window_test_wx.h"
#include "vocabulary/vocabulary.h"

namespace nivra {
namespace {

namespace fs = std::filesystem;

using testing::PumpEvents;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename View>
View* FindView(wxDocument* doc) {
  for (auto node = doc->GetViews().GetFirst(); node != nullptr; node = node->GetNext()) {
    if (auto* v = dynamic_cast<View*>(node->GetData()))
      return v;
  }
  return nullptr;
}

// The sample data set, copied with its directives files, open in the editor.
class ActionSetEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.File("config"));
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    work = dir.File("work");
    fs::create_directories(work);
    for (const auto& e : fs::directory_iterator(std::string(NIVRA_SOURCE_DIR) + "/samples/beetles"))
      fs::copy_file(e.path(), work + "/" + e.path().filename().string());
    SetFileDialogAnswerer([this](const TFileDialogRequest& r) -> std::optional<TFileChoice> {
      requests.push_back(r);
      if (answers.empty())
        return std::nullopt;
      TFileChoice c{answers.front(), 0};
      answers.erase(answers.begin());
      return c;
    });
    InstallDirectivesWindows();
    shell = std::make_unique<TNivraShell>();
    shell->OpenFiles({work + "/beetles.nvr"});
    PumpEvents();
    wxDoc = shell->Manager()->CurrentDataSet();
    ASSERT_NE(wxDoc, nullptr);
    doc = DataSetOf(wxDoc);
    actions = FindView<TDirFileView>(wxDoc);
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(actions->Panel(), nullptr);
  }

  void TearDown() override {
    if (shell) {
      shell->Frame()->Close(true);
      PumpEvents();
      shell.reset();
      PumpEvents();
    }
    SetFileDialogAnswerer(nullptr);
    EXPECT_TRUE(prompt.Unexpected().empty())
        << prompt.Unexpected()[0].caption << ": " << prompt.Unexpected()[0].text;
    EXPECT_EQ(prompt.Pending(), 0u);
  }

  // "E&dit" on the BRISAN row of `name`.
  TDirFileEditView* Edit(const std::string& name) {
    TActionSetsPanel* panel = actions->Panel();
    panel->SelectProgram(kProgramBrisan);
    const auto& rows = panel->Lists().List(kProgramBrisan);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].name == name)
        panel->SelectRow(static_cast<long>(i));
    }
    panel->CmEdit();
    PumpEvents();
    return FindView<TDirFileEditView>(wxDoc);
  }

  // Changes the text the way typing does: the control is then modified.
  static void Replace(TDirFileEditView* v, const std::string& from, const std::string& to) {
    wxString text = v->Control()->GetValue();
    const int at = text.Find(wxString::FromUTF8(from.c_str()));
    ASSERT_NE(at, wxNOT_FOUND) << from;
    v->Control()->Remove(at, at + static_cast<long>(from.size()));
    v->Control()->SetInsertionPoint(at);
    v->Control()->WriteText(wxString::FromUTF8(to.c_str()));
    ASSERT_TRUE(v->Control()->IsModified());
  }

  // A command of the File menu, sent to the main window as the menu does.
  void Menu(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    shell->Frame()->ProcessWindowEvent(e);
    PumpEvents();
  }

  bool MenuEnabled(int id) {
    shell->Frame()->DoMenuUpdates();
    wxMenuItem* item = shell->Frame()->GetMenuBar()->FindItem(id);
    return item != nullptr && item->IsEnabled();
  }

  std::string TitleOf(const std::string& name) {
    TVODirFileDesc* r = doc->FindDirectivesFile(name);
    if (r == nullptr)
      return "(none)";
    return GetActionSetTitle(TDirFileInfo{name, r->UniqueId(), r->Kind()}, doc, false);
  }

  testing::ScopedDir dir;
  std::string work;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  std::vector<TFileDialogRequest> requests;
  std::vector<std::string> answers;  // paths the file dialogs choose, in turn
  std::unique_ptr<TNivraShell> shell;
  TNivraWxDocument* wxDoc = nullptr;
  TNivraDocument* doc = nullptr;
  TDirFileView* actions = nullptr;
};

TEST_F(ActionSetEditTest, SaveTextStoresTheActionSetAndTheFileKeepingABackup) {
  const std::string before = ReadFile(work + "/chars");
  prompt.Expect("SHOULDN'T EDIT 'CHARS' FILE", PromptAnswer::kNo);
  TDirFileEditView* view = Edit("chars");
  ASSERT_NE(view, nullptr);
  auto* child = dynamic_cast<TNivraMDIChild*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Caption(), "beetles.nvr [2] (Copy of chars)");
  EXPECT_FALSE(MenuEnabled(cmd::kSaveText));  // nothing changed yet
  Replace(view, "Character list.", "Character list, revised.");
  EXPECT_TRUE(MenuEnabled(cmd::kSaveText));

  // Saving reads the characters file back, which asks first.
  prompt.Expect("Character data already present", PromptAnswer::kNo);
  Menu(cmd::kSaveText);
  // The action set itself is stored: its record and its file change, the
  // old file is kept as the backup, and nothing is asked on the way out.
  EXPECT_FALSE(view->Control()->IsModified());
  EXPECT_TRUE(requests.empty());  // saved where it came from
  EXPECT_EQ(TitleOf("chars"), "~ Character list, revised.");
  EXPECT_NE(ReadFile(work + "/chars").find("Character list, revised."), std::string::npos);
  EXPECT_EQ(ReadFile(work + "/chars.bak"), before);
  EXPECT_TRUE(wxDoc->IsModified());
  prompt.Expect("", PromptAnswer::kNo);  // "Do you want to save changes to beetles.nvr?"
}

TEST_F(ActionSetEditTest, SaveTextAsOffersTheActionSetsNameAndKeepsTheSavedFile) {
  TDirFileEditView* view = Edit("cnotes");
  ASSERT_NE(view, nullptr);
  const std::string working = view->WorkingFile();
  ASSERT_FALSE(working.empty());
  Replace(view, "Character notes.", "Notes on the characters.");
  answers.push_back(work + "/mynotes");
  Menu(cmd::kSaveTextAs);
  // Plain text, under the action set's own name, in the data set's folder.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].name, "cnotes");
  EXPECT_EQ(requests[0].folder, work);
  EXPECT_EQ(requests[0].filters.find("rtf"), std::string::npos) << requests[0].filters;
  EXPECT_FALSE(view->Control()->IsModified());
  EXPECT_EQ(TitleOf("mynotes"), "~ Notes on the characters.");
  EXPECT_EQ(TitleOf("cnotes"), "~ Character notes.");
  EXPECT_EQ(view->SourceName(), work + "/mynotes");

  // Window > Close All: the saved file stays, the working copy and its
  // private folder go.
  prompt.Expect("", PromptAnswer::kNo);  // the data set's changes are dropped
  Menu(cmd::kCloseAll);
  EXPECT_EQ(shell->Manager()->GetDocuments().GetCount(), 0u);
  EXPECT_TRUE(fs::exists(work + "/mynotes"));
  EXPECT_NE(ReadFile(work + "/mynotes").find("Notes on the characters."), std::string::npos);
  EXPECT_FALSE(fs::exists(working));
  EXPECT_FALSE(fs::exists(fs::path(working).parent_path()));
}

TEST_F(ActionSetEditTest, DeletingTheActionSetClosesItsViewOrLetsGoOfTheRecord) {
  TDirFileEditView* view = Edit("timages");
  ASSERT_NE(view, nullptr);
  const int32_t id = view->RecordId();
  ASSERT_NE(id, 0);
  // Unchanged: the view closes with its action set.
  prompt.Expect("CONFIRM DELETE", PromptAnswer::kYes);
  actions->Panel()->CmDelete();
  PumpEvents();
  EXPECT_EQ(FindView<TDirFileEditView>(wxDoc), nullptr);

  // Changed: the text stays as a new action set, bound to no record, so
  // that it never writes into a record that later takes the same id.
  view = Edit("cimages");
  ASSERT_NE(view, nullptr);
  Replace(view, "Character images.", "Pictures of characters.");
  prompt.Expect("CONFIRM DELETE", PromptAnswer::kYes);
  actions->Panel()->CmDelete();
  PumpEvents();
  ASSERT_EQ(FindView<TDirFileEditView>(wxDoc), view);
  EXPECT_EQ(view->RecordId(), 0);
  EXPECT_TRUE(view->SourceName().empty());
  EXPECT_TRUE(view->Control()->IsModified());
  EXPECT_EQ(doc->FindDirectivesFile("cimages"), nullptr);
  // A new action set takes the freed id; the view still stores apart.
  TVODirFileDesc* other = doc->CreateDirectivesFile(work + "/zzz", 0, 0, true);
  ASSERT_NE(other, nullptr);
  answers.push_back(work + "/pictures");
  ASSERT_TRUE(view->Save());
  EXPECT_EQ(TitleOf("pictures"), "~ Pictures of characters.");
  EXPECT_EQ(other->FileName(), "zzz");
  prompt.Expect("", PromptAnswer::kNo);
}

TEST_F(ActionSetEditTest, SavingUnderAnotherActionSetsTitleAsksFirst) {
  TDirFileEditView* view = Edit("cimages");
  ASSERT_NE(view, nullptr);
  Replace(view, "Character images.", "Images again.");
  // No: the save dialog comes back (cancelled here); nothing is stored.
  prompt.Expect("Duplicate \"Action Set\" Title", PromptAnswer::kNo);
  answers.push_back(work + "/timages");
  EXPECT_FALSE(view->SaveAs());
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_TRUE(view->Control()->IsModified());
  EXPECT_EQ(TitleOf("timages"), "~ Taxon images.");
  // Yes: the other action set is replaced.
  prompt.Expect("Duplicate \"Action Set\" Title", PromptAnswer::kYes);
  answers.push_back(work + "/timages");
  EXPECT_TRUE(view->SaveAs());
  EXPECT_EQ(TitleOf("timages"), "~ Images again.");
  EXPECT_EQ(prompt.Shown().back().text.find("An different action set with the title \"timages\""),
            0u);
  prompt.Expect("", PromptAnswer::kNo);
}

TEST_F(ActionSetEditTest, ViewsCloseFromTheirTabsAndWithCtrlWAskingAsUsual) {
  TDirFileEditView* view = Edit("cnotes");
  ASSERT_NE(view, nullptr);
  auto* child = dynamic_cast<TNivraMDIChild*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  Replace(view, "Character notes.", "Notes.");
  // The tab's close button asks about the changed text; Cancel keeps it.
  prompt.Expect("NIVRA", PromptAnswer::kCancel);
  ASSERT_TRUE(PressTabCloseButton(child));
  PumpEvents();
  ASSERT_EQ(FindView<TDirFileEditView>(wxDoc), view);
  EXPECT_EQ(prompt.Shown().back().text, "The text in the " + work +
                                            "/cnotes file has changed.\n\nDo you want to save the "
                                            "changes?");
  // Ctrl+W closes the active view the same way; No drops the text.
  view->Control()->SetFocus();
  PumpEvents();
  prompt.Expect("NIVRA", PromptAnswer::kNo);
  wxUIActionSimulator().Char('w', wxMOD_CONTROL);
  PumpEvents();
  EXPECT_EQ(FindView<TDirFileEditView>(wxDoc), nullptr);
  EXPECT_EQ(prompt.Shown().size(), 2u);
  // The last view of the data set closes with the data set.
  ASSERT_EQ(shell->Frame()->ActiveChild(), dynamic_cast<TNivraMDIChild*>(actions->GetFrame()));
  Menu(cmd::kCloseView);
  EXPECT_EQ(shell->Manager()->GetDocuments().GetCount(), 0u);
  EXPECT_EQ(prompt.Shown().size(), 2u);
  // Nothing open: the text commands are not offered.
  EXPECT_FALSE(MenuEnabled(cmd::kSaveText));
  EXPECT_FALSE(MenuEnabled(cmd::kSaveTextAs));
}

TEST_F(ActionSetEditTest, TheViewMenuOffersOnlyTheViewsThatAreBuilt) {
  // The data set opens in its action-sets window, which stands in for the
  // attribute trees; the trees themselves are not offered.
  EXPECT_FALSE(MenuEnabled(cmd::kViewAttrTrees));
  EXPECT_TRUE(MenuEnabled(cmd::kViewActionSets));
  const size_t views = wxDoc->GetViews().GetCount();
  Menu(cmd::kViewAttrTrees);
  EXPECT_EQ(wxDoc->GetViews().GetCount(), views);
  Menu(cmd::kViewActionSets);
  EXPECT_EQ(wxDoc->GetViews().GetCount(), views + 1);
}

TEST_F(ActionSetEditTest, ANewViewIsPickedFromTheViewKindsThatAreBuilt) {
  std::vector<std::string> offered;
  int pick = -1;
  shell->Manager()->pickViewType = [&](const std::vector<std::string>& choices) {
    offered = choices;
    return pick;
  };
  const size_t views = wxDoc->GetViews().GetCount();
  Menu(cmd::kFileNewView);  // cancelled
  EXPECT_EQ(wxDoc->GetViews().GetCount(), views);
  // Neither the text views (nor what follows them) nor a stand-in for a
  // kind that is not built is offered.
  const auto has = [&](std::string_view name) {
    return std::find(offered.begin(), offered.end(), std::string(name)) != offered.end();
  };
  EXPECT_TRUE(has(kViewDirFile));
  EXPECT_FALSE(has(kViewAttrTrees));
  EXPECT_FALSE(has(kViewRichEdit));
  EXPECT_FALSE(has(kViewDirFileEdit));
  pick = static_cast<int>(std::find(offered.begin(), offered.end(), std::string(kViewDirFile)) -
                          offered.begin());
  Menu(cmd::kFileNewView);
  ASSERT_EQ(wxDoc->GetViews().GetCount(), views + 1);
  auto* added = static_cast<wxView*>(wxDoc->GetViews().GetLast()->GetData());
  EXPECT_NE(dynamic_cast<TDirFileView*>(added), nullptr);
}

TEST_F(ActionSetEditTest, RunOnATabWithNothingToExportSaysSo) {
  const char* oldPath = ::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", "/nonexistent", 1);
  ::unsetenv("NIVRA");
  actions->Panel()->SelectProgram(kProgramMerl);
  prompt.Expect("Query Export", PromptAnswer::kYes);
  prompt.Expect("Export directives", PromptAnswer::kOk);
  prompt.Expect("MERLQW", PromptAnswer::kOk);
  actions->Panel()->CmRun();
  ASSERT_EQ(prompt.Shown().size(), 3u);
  EXPECT_EQ(prompt.Shown()[1].text, "There are no MERL action sets in this data set to export.");
  EXPECT_NE(prompt.Shown()[2].text.find("the folders of PATH: /nonexistent"), std::string::npos);
  ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(ActionSetEditTest, ReadOnlyTextOffersNothingThatChangesIt) {
  prompt.Expect("CAN'T EDIT", PromptAnswer::kYes);  // the specifications, read-only
  TDirFileEditView* view = Edit("specs");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Control()->IsEditable());
  // The text opens at its start: a search from there finds the first match.
  EXPECT_EQ(view->Control()->GetInsertionPoint(), 0);
  EXPECT_GE(view->Control()->Search(-1, "CHARACTER", false, false, false), 0);
  EXPECT_TRUE(MenuEnabled(cmd::kEditFind));
  EXPECT_FALSE(MenuEnabled(cmd::kEditReplace));
  EXPECT_FALSE(MenuEnabled(cmd::kEditClearAll));
}

TEST_F(ActionSetEditTest, ANewDataSetsTabsTakeTheNameItIsSavedUnder) {
  TNivraWxDocument* fresh = shell->Manager()->NewDataSet();
  ASSERT_NE(fresh, nullptr);
  shell->Manager()->SetCurrentDataSet(fresh);
  ASSERT_NE(shell->Manager()->OpenViewByName(std::string(kViewRichEdit)), nullptr);
  auto captions = [&] {
    std::vector<std::string> out;
    for (auto node = fresh->GetViews().GetFirst(); node != nullptr; node = node->GetNext()) {
      auto* v = static_cast<wxView*>(node->GetData());
      out.push_back(dynamic_cast<TNivraMDIChild*>(v->GetFrame())->Caption().utf8_string());
    }
    return out;
  };
  EXPECT_EQ(captions(), (std::vector<std::string>{"Untitled [1]", "Untitled [2] (*UNSAVED*)"}));
  ASSERT_TRUE(shell->Manager()->SaveDocumentAs(fresh, work + "/second", true));
  EXPECT_EQ(captions(), (std::vector<std::string>{"second.nvr [1]", "second.nvr [2] (*UNSAVED*)"}));
}

TEST_F(ActionSetEditTest, TheSampleOpensAndClosesWithoutAQuestion) {
  // The window shows the sample as shipped: nothing to save on the way out.
  EXPECT_FALSE(wxDoc->IsModified());
  EXPECT_EQ(actions->Panel()->Lists().List(kProgramBrisan).size(), 6u);
  shell->Frame()->Close();
  PumpEvents();
  EXPECT_TRUE(prompt.Shown().empty());
  shell.reset();
}

}  // namespace
}  // namespace nivra
