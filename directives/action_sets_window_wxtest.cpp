/*
 * Drives TActionSetsPanel and the import and export selection dialogs against a real
 * TNivraDocument whose directives folder is a scoped temporary folder. A ScriptedPrompt answers
 * each message box the test expects and records every box that is shown. TearDown fails the test
 * if any box appeared that the script did not expect. The dialog tests queue their steps in Later
 * callbacks, which find the dialog among the shown top-level windows, work its controls and close
 * it, so that the dialog's Run call can return its result.
 */
#include "directives/action_sets_window_wx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "directives/dirfile_select_dialog_wx.h"
#include "document/nivra_document.h"
#include "platform/scripted_prompt.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/window_test_wx.h"
#include "vocabulary/vocabulary.h"

namespace nivra {
namespace {

using testing::Later;

using testing::ClickButtonOf;

// Polls up to 300 times at 10 ms intervals, about three seconds, because the started program may
// write its output after CmRun has returned. "END" is the last line the test script writes, so a
// match means the whole output is present. On timeout it returns an empty string, and the caller's
// comparison then fails instead of hanging.
std::string ReadWhenThere(const std::string& path) {
  for (int i = 0; i < 300; ++i) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str().find("END") != std::string::npos)
      return ss.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

class ActionSetsWindowTest : public ::testing::Test {
 protected:
  // Every fixture test starts from a standard data set whose directives folder is the scoped
  // folder. The panel gets empty Hooks, so a Yes to the export question leads to the "Export
  // failed" question, as the Run test shows.
  void SetUp() override {
    ASSERT_TRUE(doc.SetUpDataset());
    doc.SetDirectivesFolder(dir.path());
    frame = new wxFrame(nullptr, wxID_ANY, "actions");
    panel = new TActionSetsPanel(frame, doc, {});
    frame->SetSize(700, 400);
    frame->Show();
  }
  void TearDown() override {
    delete frame;  // the panel leaves the document's views before the document goes
    // front() reports the text of the first unexpected box; it is reached only when the list is
    // non-empty.
    EXPECT_TRUE(prompt.Unexpected().empty()) << prompt.Unexpected().front().text;
  }
  // Reads the model's list rather than the control, so the names come in the model's current sort
  // order and the "[empty]" row is left out.
  std::vector<std::string> Names(uint32_t program) const {
    std::vector<std::string> out;
    for (const auto& r : panel->Lists().List(program))
      out.push_back(r.name);
    return out;
  }

  testing::ScopedDir dir;
  TNivraDocument doc;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  wxFrame* frame = nullptr;
  TActionSetsPanel* panel = nullptr;
};

TEST_F(ActionSetsWindowTest, ListsTheStandardActionSetsPerProgram) {
  // Sorted by title: "~ Character list.", "~ Dataset specifications.", "~ Item descriptions".
  EXPECT_EQ(Names(kProgramBrisan), (std::vector<std::string>{"chars", "specs", "items"}));
  // Four rows: the three standard sets and the trailing "[empty]" row.
  EXPECT_EQ(panel->List(kProgramBrisan)->GetItemCount(), 4);
  EXPECT_EQ(panel->CellText(1, 0), "~ Dataset specifications.");
  EXPECT_EQ(panel->CellText(1, 1), "specs");
  EXPECT_EQ(panel->CellText(1, 2), "");  // never imported or exported
  EXPECT_EQ(panel->CellText(3, 0), "[empty]");
  EXPECT_EQ(panel->RoleLabel(), "(Character list)");
  // The "[empty]" row has no role of its own, so the label falls back to the program's directives.
  panel->SelectRow(3);
  EXPECT_EQ(panel->RoleLabel(), "Directives for program BRISAN");

  // An action set added before the selected row leaves the selection and
  // its role on that row.
  panel->SelectRow(2);  // items
  EXPECT_EQ(panel->RoleLabel(), "(Item descriptions)");
  // The panel follows the document's added-file notification. "cimages" sorts first, which moves
  // "items" from index 2 to 3, and the selection, together with the list control's selected item,
  // moves with it.
  doc.CreateDirectivesFile("cimages", 0, MakeKindWord(kProgramBrisan, 0), true);
  EXPECT_EQ(Names(kProgramBrisan),
            (std::vector<std::string>{"cimages", "chars", "specs", "items"}));
  EXPECT_EQ(panel->Lists().Selection(kProgramBrisan), 3);
  EXPECT_EQ(panel->List(kProgramBrisan)->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED),
            3);
  EXPECT_EQ(panel->RoleLabel(), "(Item descriptions)");
  // Removes the extra set so the later checks see the three standard sets again.
  doc.DeleteDirectivesFile(doc.FindDirectivesFile("cimages")->UniqueId(), true);
  panel->SelectRow(0);

  // Ctrl+PgDn and Ctrl+PgUp step through the programs' tabs.
  for (auto [key, program] :
       {std::pair{WXK_PAGEDOWN, kProgramTorvex}, std::pair{WXK_PAGEUP, kProgramBrisan},
        std::pair{WXK_PAGEUP, kProgramZuk}}) {
    // The key arrives as a char hook whose object is the current list, as it would when the key is
    // pressed in the list. Ctrl+PgDn moves from Brisan to Torvex, PgUp moves back, and a second
    // PgUp from Brisan lands on Zuk.
    wxKeyEvent k(wxEVT_CHAR_HOOK);
    k.m_keyCode = key;
    k.m_controlDown = true;
    k.SetEventObject(panel->List(panel->CurrentProgram()));
    panel->GetEventHandler()->ProcessEvent(k);
    EXPECT_EQ(panel->CurrentProgram(), program);
  }
  panel->SelectProgram(kProgramBrisan);

  // A record of a program beyond the four is listed nowhere.
  doc.CreateDirectivesFile("far", 0, MakeKindWord(6, 0), true);
  // "far" shows up in no tab's list, so Zuk's list holds only "zukset".
  doc.CreateDirectivesFile("zukset", 0, MakeKindWord(kProgramZuk, 0), true);
  EXPECT_EQ(Names(kProgramZuk), (std::vector<std::string>{"zukset"}));
  panel->SelectProgram(kProgramZuk);
  EXPECT_EQ(panel->CurrentProgram(), kProgramZuk);
  // One set plus the "[empty]" row.
  EXPECT_EQ(panel->List(kProgramZuk)->GetItemCount(), 2);
  // zukset's title column shows the "[Not specified]" text.
  EXPECT_EQ(panel->CellText(0, 0), "[Not specified]");
  // A set with no standard role shows the program label.
  EXPECT_EQ(panel->RoleLabel(), "Directives for program ZUK");

  panel->SelectProgram(kProgramBrisan);
  panel->ClickColumn(1);  // by file name
  // The file-name order is chars, items, specs, where the title order was chars, specs, items.
  EXPECT_EQ(Names(kProgramBrisan), (std::vector<std::string>{"chars", "items", "specs"}));
}

TEST_F(ActionSetsWindowTest, DeleteAsksFirst) {
  panel->SelectRow(1);  // specs
  // The No answer must leave all three sets in place.
  prompt.Expect("CONFIRM DELETE", PromptAnswer::kNo);
  panel->CmDelete();
  EXPECT_EQ(Names(kProgramBrisan).size(), 3u);
  prompt.Expect("CONFIRM DELETE", PromptAnswer::kYes);
  panel->CmDelete();
  // Exactly two boxes were shown, one per CmDelete, and the second one carries the delete question
  // text.
  ASSERT_EQ(prompt.Shown().size(), 2u);
  EXPECT_EQ(prompt.Shown()[1].text, kAsDeleteQuestion);
  EXPECT_EQ(Names(kProgramBrisan), (std::vector<std::string>{"chars", "items"}));
  EXPECT_EQ(doc.FindDirectivesFile("specs"), nullptr);
  // The selection moves to the row that took the place.
  EXPECT_EQ(panel->Lists().Selection(kProgramBrisan), 1);
  EXPECT_EQ(panel->RoleLabel(), "(Item descriptions)");
  // The "[empty]" row cannot be deleted.
  panel->SelectRow(2);
  panel->CmDelete();
  // The count is unchanged, so no question was asked for the "[empty]" row.
  EXPECT_EQ(prompt.Shown().size(), 2u);
}

TEST_F(ActionSetsWindowTest, RunStartsTheProgramOnTheSelectedFile) {
  // Builds a ZUKQW script in a private bin folder. The script writes its working folder, each
  // argument in brackets and then END to out.txt, so the test can see how the program was started.
  const std::string bin = dir.File("bin");
  ::mkdir(bin.c_str(), 0700);
  const std::string out = dir.File("out.txt");
  std::ofstream(bin + "/ZUKQW") << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; "
                                   "echo END; } > '" +
                                       out + "'\n";
  ::chmod((bin + "/ZUKQW").c_str(), 0755);
  // PATH is saved here and put back at the end of the test. NIVRA is unset so the search uses only
  // PATH, and the error text then says NIVRA names no folder.
  const char* oldPath = getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", (".:" + bin + ":/usr/bin:/bin").c_str(), 1);
  ::unsetenv("NIVRA");

  // The name starts with '-' and contains a space. The expected output shows it passed as the
  // single argument "./-zuk set", and the program runs in the directives folder.
  doc.CreateDirectivesFile("-zuk set", 0, MakeKindWord(kProgramZuk, 0), true);
  panel->SelectProgram(kProgramZuk);
  panel->SelectRow(0);
  // No skips the export.
  prompt.Expect("Query Export", PromptAnswer::kNo);
  panel->CmRun();
  EXPECT_EQ(ReadWhenThere(out), dir.path() + "\n[./-zuk set]\nEND\n");

  // No such program: the box names it.
  panel->SelectProgram(kProgramMerl);
  prompt.Expect("Query Export", PromptAnswer::kNo);
  prompt.Expect("MERLQW", PromptAnswer::kOk);
  panel->CmRun();
  EXPECT_EQ(prompt.Shown().back().text, std::string(kAsUnableToRun) +
                                            "\n\nLooked for MERLQW in:\n  (NIVRA names no "
                                            "folder)\n  the folders of PATH: " +
                                            bin + ", /usr/bin, /bin");

  // A failed export lets the user stop.
  prompt.Expect("Query Export", PromptAnswer::kYes);
  prompt.Expect("Export failed", PromptAnswer::kNo);
  panel->CmRun();
  EXPECT_EQ(prompt.Pending(), 0u);
  ::setenv("PATH", savedPath.c_str(), 1);
}

// ---- Selection dialogs --------------------------------------------------------

class SelectionDialogTest : public ::testing::Test {
 protected:
  // Six files with directive content and one plain-text file are created. The document's
  // directives folder is left unset, so the import asks the folder chooser, which returns the
  // scoped folder.
  void SetUp() override {
    ASSERT_TRUE(doc.SetUpDataset());
    for (const char* n : {"specs", "chars", "items", "cnotes", "zukkey", "specs.bak"})
      std::ofstream(dir.File(n)) << "*SHOW x\n";
    std::ofstream(dir.File("readme")) << "plain text\n";
    SetFolderChooser([this](const std::string&, const std::string&, const std::string&, bool) {
      return dir.path();
    });
    frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
  }
  void TearDown() override {
    // The chooser is reset so later tests do not inherit this lambda.
    frame->Destroy();
    SetFolderChooser(nullptr);
  }
  testing::ScopedDir dir;
  TNivraDocument doc;
  wxFrame* frame = nullptr;
};

// Matches by window name and visibility; returns nullptr when no such dialog is showing.
wxDialog* ShownDialog(const char* name) {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->GetName() == name && w->IsShown())
      return dynamic_cast<wxDialog*>(w);
  }
  return nullptr;
}

// Expects `id` to name a list box; the strings are returned as UTF-8.
std::vector<std::string> Entries(wxWindow* d, int id) {
  auto* list = dynamic_cast<wxListBox*>(d->FindWindow(id));
  std::vector<std::string> out;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    out.push_back(std::string(list->GetString(i).utf8_str()));
  return out;
}

TEST_F(SelectionDialogTest, ImportPicksRolesAndOthers) {
  std::string folder;
  std::vector<TDirFileInfo> rows;
  TImportDialog dlg(frame, doc, folder, rows);
  std::vector<std::string> possible;
  Later act(100, [&] {
    wxDialog* d = ShownDialog("DIRFILESELDLG");
    ASSERT_NE(d, nullptr);
    // Captured before any move, to check which files the filter let through.
    possible = Entries(d, kSelRightList);
    auto* list = dynamic_cast<wxListBox*>(d->FindWindow(kSelRightList));
    list->SetSelection(list->FindString("zukkey"));
    // Zuk, then ">>" (the import's "<<" button 116 moves to the others).
    wxCommandEvent radio(wxEVT_RADIOBUTTON, kSelRadioZuk);
    d->GetEventHandler()->ProcessEvent(radio);
    ClickButtonOf(d, kSelLeftButton);
    // Rows moved to the others list carry their program's letter.
    EXPECT_EQ(Entries(d, kSelOthersList), (std::vector<std::string>{"zukkey (Z)"}));
    // The program choices are radio buttons: one program, or none for rows
    // of several programs.
    auto* zuk = dynamic_cast<wxRadioButton*>(d->FindWindow(kSelRadioZuk));
    auto* brisan = dynamic_cast<wxRadioButton*>(d->FindWindow(kSelRadioBrisan));
    ASSERT_NE(zuk, nullptr);
    ASSERT_NE(brisan, nullptr);
    EXPECT_TRUE(zuk->GetValue());
    list->SetSelection(list->FindString("cnotes"));
    brisan->SetValue(true);
    wxCommandEvent toBrisan(wxEVT_RADIOBUTTON, kSelRadioBrisan);
    d->GetEventHandler()->ProcessEvent(toBrisan);
    ClickButtonOf(d, kSelLeftButton);
    auto* others = dynamic_cast<wxListBox*>(d->FindWindow(kSelOthersList));
    // Both rows are selected. Because they belong to two programs, the listbox event must leave
    // every program radio cleared.
    others->SetSelection(0);
    others->SetSelection(1);
    wxCommandEvent picked(wxEVT_LISTBOX, kSelOthersList);
    d->GetEventHandler()->ProcessEvent(picked);
    for (int id : {kSelRadioBrisan, kSelRadioTorvex, kSelRadioMerl, kSelRadioZuk})
      EXPECT_FALSE(dynamic_cast<wxRadioButton*>(d->FindWindow(id))->GetValue()) << id;
    others->DeselectAll();
    // With only the Zuk row selected, the Zuk radio is set again.
    others->SetSelection(others->FindString("zukkey (Z)"));
    d->GetEventHandler()->ProcessEvent(picked);
    EXPECT_TRUE(zuk->GetValue());
    // No label or button is narrower than its text.
    auto* more = d->FindWindow(kSelChangeFilter);
    EXPECT_GE(more->GetSize().x, more->GetBestSize().x);
    wxWindow* typeBox = zuk->GetParent();
    EXPECT_GT(typeBox->GetSize().x, typeBox->GetTextExtent("Directive type").x);
    others->DeselectAll();
    others->SetSelection(others->FindString("cnotes (B)"));
    // Moving cnotes back leaves zukkey as the only extra file imported.
    ClickButtonOf(d, kSelRightButton);  // cnotes goes back
    ClickButtonOf(d, wxID_OK);
  });
  ASSERT_EQ(dlg.Run(), wxID_OK);  // an untitled data set asks for the folder first
  EXPECT_EQ(folder, dir.path());
  EXPECT_EQ(doc.DirectivesFolder(), dir.path());
  // specs.bak is filtered out, readme is no directives file.
  EXPECT_EQ(possible, (std::vector<std::string>{"cnotes", "zukkey"}));
  // The three standard role files come first, then zukkey with the Zuk kind chosen in the dialog.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "specs");
  EXPECT_EQ(rows[1].name, "chars");
  EXPECT_EQ(rows[2].name, "items");
  EXPECT_EQ(rows[3].name, "zukkey");
  EXPECT_EQ(rows[3].kind, MakeKindWord(kProgramZuk, 0));
}

TEST_F(SelectionDialogTest, ChangeFileFilterAsksForPatternsAndAppliesThem) {
  // ImportExcludeFilter is shared state that the dialog changes. It is saved here and restored
  // after Run, so later tests see the original filter.
  const std::string savedFilter = ImportExcludeFilter();
  std::string folder;
  std::vector<TDirFileInfo> rows;
  TImportDialog dlg(frame, doc, folder, rows);
  std::vector<std::string> before, after;
  std::string caption, offeredText, shownFilter;
  Later act(100, [&] {
    wxDialog* d = ShownDialog("DIRFILESELDLG");
    ASSERT_NE(d, nullptr);
    before = Entries(d, kSelRightList);
    // The input dialog is answered as a user would: the filter typed, OK.
    Later answer(100, [&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* input = dynamic_cast<wxTextEntryDialog*>(w);
        if (input == nullptr || !input->IsShown())
          continue;
        caption = input->GetTitle().utf8_string();
        offeredText = input->GetValue().utf8_string();
        input->SetValue("zuk*");
        input->EndModal(wxID_OK);
      }
    });
    ClickButtonOf(d, kSelChangeFilter);
    after = Entries(d, kSelRightList);
    shownFilter = dynamic_cast<wxTextCtrl*>(d->FindWindow(kSelFilter))->GetValue().utf8_string();
    ClickButtonOf(d, wxID_CANCEL);
  });
  dlg.Run();
  const std::string changedFilter = ImportExcludeFilter();
  ImportExcludeFilter() = savedFilter;
  EXPECT_EQ(caption, "Change File Filter");
  // The input dialog offers the filter currently in force.
  EXPECT_EQ(offeredText, savedFilter);
  EXPECT_EQ(before, (std::vector<std::string>{"cnotes", "zukkey"}));
  // The new filter hides zukkey and no longer hides specs.bak; it is shown
  // and kept for the later import dialogs.
  EXPECT_EQ(after, (std::vector<std::string>{"cnotes", "specs.bak"}));
  EXPECT_EQ(shownFilter, "zuk*");
  EXPECT_EQ(changedFilter, "zuk*");
}

TEST_F(SelectionDialogTest, ImportIsCancelledWithoutAFolder) {
  // An empty folder from the chooser makes Run return wxID_CANCEL without the dialog being shown.
  SetFolderChooser([](const std::string&, const std::string&, const std::string&, bool) {
    return std::string();
  });
  std::string folder;
  std::vector<TDirFileInfo> rows;
  TImportDialog dlg(frame, doc, folder, rows);
  EXPECT_EQ(dlg.Run(), wxID_CANCEL);
}

TEST_F(SelectionDialogTest, ExportLeavesOutWhatTheUserMoves) {
  // The folder is already set, so the export does not ask for one.
  doc.SetDirectivesFolder(dir.path());
  std::vector<TDirFileInfo> rows{{"specs", 1, kRoleSpecifications},
                                 {"chars", 2, kRoleCharacters},
                                 {"items", 3, kRoleItems},
                                 {"zukkey", 4, MakeKindWord(kProgramZuk, 0)}};
  std::string folder;
  TExportDialog dlg(frame, doc, folder, rows);
  std::vector<std::string> others;
  Later act(100, [&] {
    wxDialog* d = ShownDialog("DIRFILESELDLG");
    ASSERT_NE(d, nullptr);
    others = Entries(d, kSelOthersList);
    // The specifications field is read-only; only the ">>" button beside it changes it.
    EXPECT_FALSE(dynamic_cast<wxTextCtrl*>(d->FindWindow(kSelSpecsEdit))->IsEditable());
    ClickButtonOf(d, kSelSpecsButton);  // ">>" beside the specifications
    EXPECT_EQ(Entries(d, kSelRightList), (std::vector<std::string>{"specs"}));
    ClickButtonOf(d, wxID_OK);
  });
  ASSERT_EQ(dlg.Run(), wxID_OK);
  // Only the row without a standard role is offered among the others.
  EXPECT_EQ(others, (std::vector<std::string>{"zukkey (Z)"}));
  ASSERT_EQ(rows.size(), 4u);
  // The moved specifications row stays in place with its name cleared; the other rows keep their
  // names and ids.
  EXPECT_EQ(rows[0].name, "");
  EXPECT_EQ(rows[1].name, "chars");
  EXPECT_EQ(rows[3].id, 4);
}

}  // namespace
}  // namespace nivra
