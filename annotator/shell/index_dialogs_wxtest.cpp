// The index dialogs driven as a user would, under Xvfb: the chooser over a
// fixture index, a missing index built by a scan of a temporary folder, an
// index of malformed lines left alone, and the index editor with its entry
// dialog and its keys. Message boxes are answered by the scripted prompt;
// the modal dialogs are driven by a script of steps run from timers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "annotator/core/index_chooser.h"
#include "annotator/core/test_util.h"
#include "annotator/shell/dir_scan_dialog_wx.h"
#include "annotator/shell/edit_index_dialog_wx.h"
#include "annotator/shell/index_entry_dialog_wx.h"
#include "annotator/shell/ini_file_dialog_wx.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using testing::TempDir;
namespace fs = std::filesystem;

using nivra::testsupport::Click;
using nivra::testsupport::DialogScript;
using nivra::testsupport::TopModal;

// Searches depth-first in child order and returns the first text control, so that a dialog's field
// can be found without an XRC name.
wxTextCtrl* TextCtrlOf(wxWindow* w) {
  for (wxWindow* c : w->GetChildren()) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(c))
      return t;
    if (auto* t = TextCtrlOf(c))
      return t;
  }
  return nullptr;
}

// Builds a char-hook key event by hand and processes it synchronously on w's handler, so the
// dialog's key handling has run before Key returns.
void Key(wxWindow* w, int key, int modifiers = wxMOD_NONE) {
  wxKeyEvent e(wxEVT_CHAR_HOOK);
  e.m_keyCode = key;
  e.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
  e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
  e.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(e);
}

// GetItemText(i) gives the first column only, which holds the description.
std::vector<std::string> ListTexts(wxListCtrl* list) {
  std::vector<std::string> out;
  for (long i = 0; i < list->GetItemCount(); ++i)
    out.push_back(list->GetItemText(i).utf8_string());
  return out;
}

std::vector<std::string> ListTexts(wxListBox* list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list->GetCount(); ++i)
    out.push_back(list->GetString(i).utf8_string());
  return out;
}

// Headings are put in brackets so that a comparison tells them from data sets; for example, the
// heading "Regional keys" reads "[Regional keys]".
std::vector<std::string> Descriptions(const TIndexList& list) {
  std::vector<std::string> out;
  for (const TIndexEntry& e : list.Entries())
    out.push_back(e.heading ? "[" + e.description + "]" : e.description);
  return out;
}

// Hands the scans the roots the test sets, so that no scan leaves the temporary data folder.
class FixedRoots : public TScanRootSource {
 public:
  std::vector<TScanRoot> roots;
  std::vector<TScanRoot> Roots() override { return roots; }
};

// Counts every entry directly in the folder, files and folders alike.
int FilesIn(const std::string& folder) {
  return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class IndexDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data.path());
    roots.roots = {{data.path(), true}};
    // InsertPosition() is shared state that a test may change (the entry test sets kAbove), so
    // each test starts again from kAtEnd.
    TEditIndDlg::InsertPosition() = TInsertPosition::kAtEnd;
  }
  void TearDown() override {
    // Every box shown must have been expected, and after the test no expected box may still be
    // waiting.
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
    EXPECT_EQ(prompt.Pending(), 0u);
  }
  // A data set's initialisation file in the data folder.
  std::string DataSet(const std::string& relative) {
    // Writes a one-line initialisation file, ending in CR LF, at the relative path, creating its
    // folders, and returns the full path.
    std::string path = data.path() + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    data.Write(relative, "*FILE CHARACTERS qchars\r\n");
    return path;
  }

  TempDir dir;   // the index's folder
  TempDir data;  // the folder the scans search
  // Members are initialised in declaration order, so dir already exists when index is made from
  // it.
  std::string index = dir.File("torvex.ind");
  FixedRoots roots;
  nivra::ScriptedPrompt prompt;
  // For the fixture's lifetime, the program's message boxes are answered by prompt instead of
  // being shown.
  nivra::ScopedPrompt scope{prompt};
};

TEST_F(IndexDialogsTest, ChooserListsDataSetsAndStepsOffHeadings) {
  dir.Write("torvex.ind",
            "Northern species .\r\n"
            "Grasses /data/grass/torvex.ini\r\n"
            "/a/bare/path/without/any/description/torvex.ini\r\n"
            "Keys of the south \"/home/ann/My Keys/torvex.ini\"\r\n"
            "Southern species .\r\n"
            "Mosses \"/data/mosses/TORVEX.INI\"\r\n");
  // The one malformed line is reported once, while the chooser reads the index.
  prompt.Expect("Index file error", PromptAnswer::kOk);
  TIniFileDlg chooser(nullptr, index, roots);
  std::vector<std::string> texts;
  DialogScript script;
  script
      .Then("DLG_INIFILE",
            [&](wxDialog*) {
              texts = ListTexts(chooser.List());
              // The caret starts on the first data set after the leading heading.
              EXPECT_EQ(chooser.Selection(), 1);
              chooser.SelectEntry(2);  // a data set stays selected
              EXPECT_EQ(chooser.Selection(), 2);
              chooser.SelectEntry(3);  // Down onto a heading: the next data set
              EXPECT_EQ(chooser.Selection(), 4);
              chooser.SelectEntry(3);  // Up onto it: the data set above
              EXPECT_EQ(chooser.Selection(), 2);
              // The dialog is raised so that the next step's screenshot shows it.
              chooser.Raise();
            })
      .Then("DLG_INIFILE",
            [&](wxDialog*) {
              // ImageMagick's import captures the whole screen into the build folder, and
              // wxExecute with wxEXEC_BLOCK returns its exit code.
              std::string shot = std::string(NIVRA_BINARY_DIR) + "/kv_index_chooser.png";
              const char* argv[] = {"import", "-window", "root", shot.c_str(), nullptr};
              EXPECT_EQ(wxExecute(argv, wxEXEC_BLOCK), 0);
            })
      .Then("DLG_INIFILE", [&](wxDialog* d) { Click(d, wxID_OK); });
  script.Start();
  ASSERT_EQ(chooser.Execute(), wxID_OK);
  // The selection left at row 2 picks "Keys of the south", and the chosen path comes back without
  // its quotes.
  EXPECT_EQ(chooser.ChosenPath(), "/home/ann/My Keys/torvex.ini");
  EXPECT_EQ(chooser.ChosenDescription(), "Keys of the south");
  // Five rows: the six lines less the malformed one.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1], "Grasses");
  EXPECT_EQ(texts[2], "Keys of the south");
  // A heading row starts with dashes and holds its text between dashes.
  EXPECT_EQ(texts[0].substr(0, 5), "-----");
  EXPECT_NE(texts[0].find("-Northern species-"), std::string::npos);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  // The message counts lines from 1 and quotes the offending line cut to its first 27 characters,
  // followed by "...".
  EXPECT_EQ(prompt.Shown()[0].text, "Line 3 in file " + index +
                                        " is incorrectly formatted. \r\n\r\n"
                                        "/a/bare/path/without/any/de...");
}

TEST_F(IndexDialogsTest, AMissingIndexIsBuiltByAScanAndListed) {
  // The file's name is in upper case, yet the scan still finds it.
  const std::string ini = DataSet("keys/beetles/TORVEX.INI");
  // With no index, the chooser explains with kNoIndexText in an Information box and then starts a
  // scan.
  prompt.Expect("Information", PromptAnswer::kOk);
  TIniFileDlg chooser(nullptr, index, roots);
  std::vector<std::string> rootsShown;
  std::vector<std::string> listed;
  DialogScript script;
  script
      .Then("DirScanDialog",
            [&](wxDialog* d) {
              auto* list = XRCCTRL(*d, "ID_DRIVE_LIST", wxListBox);
              rootsShown = ListTexts(list);
              // The only root starts selected, so pressing OK right away scans it.
              EXPECT_TRUE(list->IsSelected(0));
              Click(d, wxID_OK);
            })
      .Then("AddToIndexDialog",
            [&](wxDialog* d) {
              EXPECT_EQ(XRCCTRL(*d, "ID_FOUND_PATH", wxStaticText)->GetLabel().utf8_string(), ini);
              Click(d, wxID_OK);  // no description yet: the dialog stays
              EXPECT_TRUE(d->IsModal());
              XRCCTRL(*d, "ID_FOUND_DESCRIPTION", wxTextCtrl)->SetValue("Beetles");
              Click(d, wxID_OK);
            })
      .Then("DLG_INIFILE", [&](wxDialog* d) {
        listed = ListTexts(chooser.List());
        Click(d, wxID_OK);
      });
  script.Start();
  ASSERT_EQ(chooser.Execute(), wxID_OK);
  EXPECT_EQ(rootsShown, std::vector<std::string>{data.path()});
  EXPECT_EQ(listed, std::vector<std::string>{"Beetles"});
  EXPECT_EQ(chooser.ChosenPath(), ini);
  // The new index line is the description, a space and the quoted path, ending in CR LF.
  EXPECT_EQ(dir.Read("torvex.ind"), "Beetles \"" + ini + "\"\r\n");
  EXPECT_EQ(prompt.Shown().at(0).text, kNoIndexText);
}

TEST_F(IndexDialogsTest, AScanThatAddsNothingLeavesAnIndexOfMalformedLinesAlone) {
  // Neither line holds both a description and a path, so each draws its own error box.
  const std::string bad = "garbage\r\n/only/a/path\r\n";
  dir.Write("torvex.ind", bad);
  // The data folder holds only a file under another name, so the scan finds nothing to add.
  DataSet("keys/readme.txt");
  prompt.Expect("Index file error", PromptAnswer::kOk);
  prompt.Expect("Index file error", PromptAnswer::kOk);
  prompt.Expect("Information", PromptAnswer::kOk);
  TIniFileDlg chooser(nullptr, index, roots);
  DialogScript script;
  script.Then("DirScanDialog", [&](wxDialog* d) { Click(d, wxID_OK); });
  script.Start();
  // With nothing added and no valid entry, the chooser shows kEmptyIndexText and cancels without
  // ever showing its list.
  EXPECT_EQ(chooser.Execute(), wxID_CANCEL);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(prompt.Shown().back().text, kEmptyIndexText);
  // The index is not rewritten and no backup is made: the folder still holds only the index file.
  EXPECT_EQ(dir.Read("torvex.ind"), bad);
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST_F(IndexDialogsTest, StopInTheFoundFileDialogKeepsWhatWasAdded) {
  const std::string a = DataSet("a/torvex.ini");
  DataSet("b/torvex.ini");
  DataSet("c/torvex.ini");
  dir.Write("torvex.ind", "Old \"/old/torvex.ini\"\r\n");
  // The scan runs on its own, without the chooser around it.
  TDirScan scan(nullptr, index, roots);
  DialogScript script;
  script.Then("DirScanDialog", [&](wxDialog* d) { Click(d, wxID_OK); })
      .Then("AddToIndexDialog",
            [&](wxDialog* d) {
              // A description starting with a blank gives the path.
              XRCCTRL(*d, "ID_FOUND_DESCRIPTION", wxTextCtrl)->SetValue("  ");
              Click(d, wxID_OK);
            })
      .Then("AddToIndexDialog", [&](wxDialog* d) { Click(d, "ID_FOUND_STOP"); });
  script.Start();
  ASSERT_EQ(scan.Execute(), wxID_OK);
  // The index holds only the added entry, and its earlier content is in torvex.bak.
  EXPECT_EQ(dir.Read("torvex.ind"), a + " \"" + a + "\"\r\n");
  EXPECT_EQ(dir.Read("torvex.bak"), "Old \"/old/torvex.ini\"\r\n");
}

TEST_F(IndexDialogsTest, EditorAddsMovesCopiesAndDeletesEverything) {
  const std::string grass = DataSet("grass/torvex.ini");
  const std::string moss = DataSet("moss/torvex.ini");
  const std::string original = "Grasses \"" + grass + "\"\r\nMosses \"" + moss + "\"\r\n";
  dir.Write("torvex.ind", original);
  TIniFileDlg chooser(nullptr, index, roots);
  TEditIndDlg* editor = nullptr;
  std::vector<std::string> afterHeading, afterMove, afterPaste, afterKeys;
  std::vector<std::string> chooserAfterEdit;
  DialogScript script;
  // ID_EDIT_LIST opens the index editor from the chooser.
  script.Then("DLG_INIFILE", [&](wxDialog* d) { Click(d, "ID_EDIT_LIST"); })
      .Then("EditIndDialog",
            [&](wxDialog* d) {
              editor = dynamic_cast<TEditIndDlg*>(d);
              ASSERT_NE(editor, nullptr);
              EXPECT_EQ(editor->ListCtrl()->GetItemCount(), 2);
              EXPECT_EQ(editor->ListCtrl()->GetItemText(1, 1).utf8_string(), moss);
              editor->SelectEntry(0);
              // CmAddHeading shows a modal input dialog that the script's "TCenteredInputDialog"
              // step answers while this step is still running; with kAtEnd, the heading goes last
              // even though row 0 is selected.
              editor->CmAddHeading();  // answered by the next step
              afterHeading = Descriptions(editor->List());
              EXPECT_EQ(editor->ListCtrl()->GetItemText(2, 0).utf8_string().substr(0, 18),
                        "-----Regional keys");
              // Two moves up take the heading from row 2 to the top.
              editor->CmMoveUp();
              editor->CmMoveUp();
              afterMove = Descriptions(editor->List());
              editor->SelectEntry(1);
              editor->CmCopy();
              // Pasting a data set asks a KELVARON question; Yes pastes it at the selected row,
              // giving two Grasses rows.
              prompt.Expect("KELVARON", PromptAnswer::kYes);
              editor->CmPaste();
              afterPaste = Descriptions(editor->List());
              // The same through the keys: Ctrl+C and Ctrl+V of a data set (answered
              // No), Delete, Shift+Delete (cut) of the heading and Shift+Insert
              // (paste; a heading asks nothing).
              editor->SelectEntry(3);
              Key(editor, 'C', wxMOD_CONTROL);
              prompt.Expect("KELVARON", PromptAnswer::kNo);
              Key(editor, 'V', wxMOD_CONTROL);
              Key(editor, WXK_DELETE);
              editor->SelectEntry(0);
              // Cutting the heading puts it on the clipboard in place of the copied Mosses, so the
              // paste below inserts the heading.
              Key(editor, WXK_DELETE, wxMOD_SHIFT);
              editor->SelectEntry(1);
              // The paste lands at the selected row and pushes the second Grasses down, which
              // gives Grasses, [Regional keys], Grasses.
              Key(editor, WXK_INSERT, wxMOD_SHIFT);
              afterKeys = Descriptions(editor->List());
              // Deleting row 0 until the list is empty leaves the Delete button disabled.
              while (editor->List().Count() > 0) {
                editor->SelectEntry(0);
                editor->CmDelete();
              }
              EXPECT_FALSE(XRCCTRL(*d, "ID_DELETE", wxButton)->IsEnabled());
              // OK saves the emptied list, which leaves no index file and the earlier content in
              // torvex.bak.
              Click(d, wxID_OK);
            })
      .Then("TCenteredInputDialog",
            [&](wxDialog* d) {
              EXPECT_EQ(d->GetTitle(), "Add Heading");
              TextCtrlOf(d)->SetValue("Regional keys");
              Click(d, wxID_OK);
            })
      .Then("DLG_INIFILE", [&](wxDialog* d) {
        chooserAfterEdit = ListTexts(chooser.List());
        Click(d, wxID_CANCEL);
      });
  script.Start();
  EXPECT_EQ(chooser.Execute(), wxID_CANCEL);
  EXPECT_EQ(afterHeading, (std::vector<std::string>{"Grasses", "Mosses", "[Regional keys]"}));
  EXPECT_EQ(afterMove, (std::vector<std::string>{"[Regional keys]", "Grasses", "Mosses"}));
  EXPECT_EQ(afterPaste,
            (std::vector<std::string>{"[Regional keys]", "Grasses", "Grasses", "Mosses"}));
  EXPECT_EQ(afterKeys, (std::vector<std::string>{"Grasses", "[Regional keys]", "Grasses"}));
  // The chooser comes back over an empty list.
  EXPECT_TRUE(chooserAfterEdit.empty());
  // Only the backup is left, holding the index as it was.
  EXPECT_FALSE(dir.Exists("torvex.ind"));
  EXPECT_EQ(dir.Read("torvex.bak"), original);
  EXPECT_EQ(FilesIn(dir.path()), 1);

  // The chooser now finds no index and offers a scan.
  prompt.Expect("Information", PromptAnswer::kOk);
  TIniFileDlg again(nullptr, index, roots);
  DialogScript cancel;
  cancel.Then("DirScanDialog", [&](wxDialog* d) { Click(d, wxID_CANCEL); });
  cancel.Start();
  // Cancelling the offered scan cancels the chooser, and the backup stays as it was.
  EXPECT_EQ(again.Execute(), wxID_CANCEL);
  EXPECT_EQ(prompt.Shown().back().text, kNoIndexText);
  EXPECT_EQ(dir.Read("torvex.bak"), original);
}

TEST_F(IndexDialogsTest, EntryDialogChecksItsFieldsAndScansTheCurrentRoot) {
  const std::string listed = DataSet("listed/torvex.ini");
  // The mixed-case name is still found by the scan below.
  const std::string found = DataSet("new/deep/Torvex.Ini");
  const std::string typed = DataSet("typed/torvex.ini");
  dir.Write("torvex.ind", "Listed \"" + listed + "\"\r\n");
  int entry = 0;
  // The editor gets a pointer to entry, which the test checks is still 0 afterwards.
  TEditIndDlg editor(nullptr, index, &entry, roots);
  // Both the shared default and this editor's own position are kAbove, so the new data set goes
  // above the selected first entry.
  TEditIndDlg::InsertPosition() = TInsertPosition::kAbove;
  std::string scanCaption;
  DialogScript script;
  script
      .Then("EditIndDialog",
            [&](wxDialog*) {
              editor.SetInsertPosition(TInsertPosition::kAbove);
              // Insert without modifiers opens the entry dialog to add a data set.
              Key(&editor, WXK_INSERT);  // Add data set
            })
      .Then("EditIndEntryDialog",
            [&](wxDialog* d) {
              auto* entry = dynamic_cast<TEditIndEntryDialog*>(d);
              EXPECT_EQ(d->GetTitle(), "Add TORVEX data set(s)");
              // The four boxes come in the order that the four clicks below raise them.
              prompt.Expect("No File Name", PromptAnswer::kOk);
              prompt.Expect("Need description", PromptAnswer::kOk);
              prompt.Expect("NO SUCH FILE", PromptAnswer::kOk);
              prompt.Expect("NO SUCH FILE", PromptAnswer::kOk);
              Click(d, wxID_OK);  // nothing typed
              entry->PathField()->SetValue(data.File("none/torvex.ini"));
              Click(d, wxID_OK);  // no description
              entry->DescriptionField()->SetValue("Keys");
              Click(d, wxID_OK);  // no such file
              entry->PathField()->SetValue(data.File("typed/TORVEX.INI"));
              // A path that differs from the real file only in letter case is refused as no such
              // file.
              Click(d, wxID_OK);  // the case of a path counts
              EXPECT_TRUE(d->IsModal());
              // Scanning the root that holds the typed folder, for its name.
              entry->PathField()->SetValue(typed);
              // CurrentRoot is the scan root that holds the typed path.
              EXPECT_EQ(entry->CurrentRoot(), data.path());
              // Starting a scan changes the caption and disables OK until a file is waiting.
              Click(d, "ID_SCAN_DRIVE");
              scanCaption = d->GetTitle().utf8_string();
              EXPECT_FALSE(XRCCTRL(*d, "wxID_OK", wxButton)->IsEnabled());
            })
      .Then(
          "EditIndEntryDialog",
          [&](wxDialog* d) {
            auto* entry = dynamic_cast<TEditIndEntryDialog*>(d);
            // The listed file is passed over; the new one waits.
            EXPECT_EQ(entry->PathField()->GetValue().utf8_string(), found);
            // While a found file waits, OK is relabelled "&Add".
            EXPECT_EQ(XRCCTRL(*d, "wxID_OK", wxButton)->GetLabel(), "&Add");
            entry->DescriptionField()->SetValue("Found keys");
            Click(d, wxID_OK);
          },
          [](wxDialog* d) { return dynamic_cast<TEditIndEntryDialog*>(d)->WaitingForAnswer(); })
      .Then(
          "EditIndEntryDialog",
          [&](wxDialog* d) {
            // The editor already shows the data set added.
            EXPECT_EQ(editor.ListCtrl()->GetItemCount(), 2);
            // typed/torvex.ini is found next: skip it; the scan then ends.
            prompt.Expect("Scan results", PromptAnswer::kNo);
            // Clicking scan again moves on from the waiting file; No to the summary box declines a
            // further scan.
            Click(d, "ID_SCAN_DRIVE");
          },
          [](wxDialog* d) { return dynamic_cast<TEditIndEntryDialog*>(d)->WaitingForAnswer(); })
      .Then("EditIndDialog", [&](wxDialog* d) {
        EXPECT_EQ(Descriptions(editor.List()), (std::vector<std::string>{"Found keys", "Listed"}));
        Click(d, wxID_OK);
      });
  script.Start();
  ASSERT_EQ(editor.Execute(), wxID_OK);
  // The caption was read while the scan ran.
  EXPECT_EQ(scanCaption, "Scanning drive for TORVEX.INI...");
  EXPECT_EQ(entry, 0);
  // The index is saved in list order, with the found data set above the listed one.
  EXPECT_EQ(dir.Read("torvex.ind"),
            "Found keys \"" + found + "\"\r\nListed \"" + listed + "\"\r\n");
  std::vector<std::string> captions;
  for (const auto& r : prompt.Shown())
    captions.push_back(r.caption);
  // The captions are listed in the order the boxes were shown, with the scan summary last.
  EXPECT_EQ(captions, (std::vector<std::string>{"No File Name", "Need description", "NO SUCH FILE",
                                                "NO SUCH FILE", "Scan results"}));
  // The summary counts 2 files found and 1 added, with CR LF and tab layout in its text.
  EXPECT_EQ(prompt.Shown().back().text,
            "Scan of drive " + data.path() +
                " completed.\r\n\r\n\t\t2 files found.\r\n\t\t1 files added to list.\r\n\r\n"
                "Do you wish to look for additional datasets (e.g., on another drive)?");
}

}  // namespace
}  // namespace kelvarn
