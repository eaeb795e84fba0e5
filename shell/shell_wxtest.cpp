// The editor's windows driven as a user would, under Xvfb: a data set is
// created, saved under a name, reopened from the command line, reverted and
// closed with its save question answered through the test prompt; the
// recent-files list survives a restart; a log is appended to, saved as RTF
// and as plain text, and previewed for printing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/scripted_prompt.h"
#include "shell/about_dialog_wx.h"
#include "shell/app_settings.h"
#include "shell/command_ids.h"
#include "shell/data_set_core.h"
#include "shell/doc_manager_wx.h"
#include "shell/file_assoc.h"
#include "shell/mdi_child_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_data_set_core.h"
#include "shell/nivra_document_wx.h"
#include "shell/printing_wx.h"
#include "shell/resize_dialog_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/template_table.h"
#include "shell/utility_dialogs_wx.h"
#include "shell/vop_doc_ui_wx.h"
#include "shell/window_utils_wx.h"
#include "tests/support/screenshot_wx.h"
#include "util/exception.h"

namespace nivra {
namespace {

// Reads the whole file in binary mode, so line ends are compared exactly; a missing file gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// True for any path stat can reach, directories included.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A stand-in for the store's document: the data set is one line of text.
struct FakeState {
  // Counts down: each Commit made while it is positive uses up one and fails before writing
  // anything; commits counts every call, failing ones included.
  int failCommits = 0;  // the next N commits fail
  int commits = 0;
};
// Global because the shell creates cores through the factory, so tests can reach them only
// indirectly; SetUp resets it before each test.
FakeState g_fake;

// A data set whose content is a single line, stored on disk as "FAKE " followed by that line. Open
// keeps the whole first line, prefix included, so a file written as "FAKE original" reads back
// with Content "FAKE original".
class FakeCore : public TDataSetCore {
 public:
  bool New() override {
    content_ = "new";
    file_.clear();
    dirty_ = false;
    return true;
  }
  bool Open(const std::string& path, bool readOnly) override {
    std::ifstream in(path);
    // A missing file, an empty file or a first line without the "FAKE " prefix is rejected, and
    // the core's state is left as it was.
    if (!in || !std::getline(in, content_) || content_.rfind("FAKE ", 0) != 0)
      return false;
    file_ = path;
    readOnly_ = readOnly;
    dirty_ = false;
    return true;
  }
  bool Commit(const std::string& path) override {
    ++g_fake.commits;
    if (g_fake.failCommits > 0) {
      --g_fake.failCommits;
      return false;
    }
    std::ofstream out(path);
    out << "FAKE " << content_ << "\n";
    if (!out)
      return false;
    // The path and the clean flag change only after the write succeeds, so a failed save leaves
    // the old path and the changes in place.
    file_ = path;
    dirty_ = false;
    return true;
  }
  // With no file yet, Revert falls back to the New state; otherwise it rereads the file with the
  // remembered read-only flag, dropping unsaved content.
  bool Revert() override {
    if (file_.empty())
      return New();
    return Open(file_, readOnly_);
  }
  void Close() override { dirty_ = false; }
  bool IsDirty() override { return dirty_; }
  bool IsReadOnly() const override { return readOnly_; }
  int ItemCount() override { return 0; }
  int CharacterCount() override { return 0; }

  // The only way the tests make a core dirty; the shell sees it through IsDirty.
  void Change(const std::string& c) {
    content_ = c;
    dirty_ = true;
  }
  const std::string& Content() const { return content_; }

 private:
  std::string content_;
  std::string file_;
  bool dirty_ = false;
  bool readOnly_ = false;
};

// The static_cast holds only while the factory makes FakeCore; the test with the real core casts
// to its own type.
FakeCore* CoreOf(TNivraWxDocument* doc) {
  return static_cast<FakeCore*>(doc->Core());
}

using testsupport::Screenshot;

// Five rounds of pending events, yields and idle processing give deferred work, such as window
// destruction and menu updates, time to finish.
void Pump() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = ::testing::TempDir() + "shellwx_XXXXXX";
    // mkdtemp fills in the X's in place, so every test gets a fresh directory.
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    mkdir((dir_ + "/config").c_str(), 0700);
    // Pointing the config home into the test directory keeps settings such as the recent-files
    // list per test, and lets a restart within one test read them back.
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    // The factory is set before the shell is built, so every data set the shell creates gets a
    // FakeCore.
    SetDataSetCoreFactory([] { return std::make_unique<FakeCore>(); });
    g_fake = FakeState{};
    // The prompt scope is installed before the shell, so any box shown at startup is scripted too.
    scope_ = std::make_unique<ScopedPrompt>(prompt_);
    shell_ = std::make_unique<TNivraShell>();
    Pump();
  }

  void TearDown() override {
    // The shell is closed while the prompt is still installed, so questions asked on close are
    // answered from the script.
    CloseShell();
    scope_.reset();
    // gtest streams the message only on failure, so the first entry is read only when the list is
    // not empty.
    EXPECT_TRUE(prompt_.Unexpected().empty())
        << "unexpected box: " << prompt_.Unexpected()[0].caption << ": "
        << prompt_.Unexpected()[0].text;
    // Every expected answer must have been used; an answer left over means a box the test counted
    // on never appeared.
    EXPECT_EQ(prompt_.Pending(), 0u);
  }

  void CloseShell() {
    if (!shell_)
      return;
    // A forced close cannot be vetoed; the pump lets the frame be destroyed before the shell
    // object is deleted. Calling this again after the shell is gone returns at once.
    shell_->Frame()->Close(true);
    Pump();
    shell_.reset();
    Pump();
  }

  bool MenuEnabled(int id) {
    // Update-UI handlers run first, so the enabled flag reflects the open documents and views; an
    // item that is not found counts as disabled.
    shell_->Frame()->DoMenuUpdates();
    wxMenuItem* item = shell_->Frame()->GetMenuBar()->FindItem(id);
    return item != nullptr && item->IsEnabled();
  }

  TNivraDocManager* Manager() { return shell_->Manager(); }

  std::string dir_;
  ScriptedPrompt prompt_;
  std::unique_ptr<ScopedPrompt> scope_;
  std::unique_ptr<TNivraShell> shell_;
};

TEST_F(ShellTest, StartsWithMenu100AndDisabledDataSetCommands) {
  wxMenuBar* bar = shell_->Frame()->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 6u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(5), "&Help");
  EXPECT_EQ(bar->FindItem(cmd::kFileSaveAs)->GetHelp(),
            "Saves the active document with a new name");
  EXPECT_TRUE(MenuEnabled(cmd::kFileNew));
  EXPECT_TRUE(MenuEnabled(cmd::kFileOpen));
  EXPECT_FALSE(MenuEnabled(cmd::kFileSave));
  EXPECT_FALSE(MenuEnabled(cmd::kFileSaveAs));
  EXPECT_FALSE(MenuEnabled(cmd::kFileClose));
  EXPECT_FALSE(MenuEnabled(cmd::kPrintPreview));
  EXPECT_FALSE(MenuEnabled(cmd::kViewAttrGrid));
  EXPECT_TRUE(shell_->Frame()->GetTitle().StartsWith("NIVRA - "));

  // Opening a data set enables the file commands that need one.
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  Pump();
  EXPECT_TRUE(MenuEnabled(cmd::kFileSave));  // save is enabled even when unchanged
  EXPECT_TRUE(MenuEnabled(cmd::kFileSaveAs));
  EXPECT_TRUE(MenuEnabled(cmd::kFileClose));
  // View kinds that are not built are never offered.
  EXPECT_FALSE(MenuEnabled(cmd::kViewAttrGrid));
  EXPECT_FALSE(MenuEnabled(cmd::kImportDirectives));
  EXPECT_TRUE(shell_->Frame()->GetTitle().EndsWith(" - Untitled"));
}

TEST_F(ShellTest, SaveAsByIdentityRestoresThePathOnFailureAndRecentFilesSurviveARestart) {
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  CoreOf(doc)->Change("first");
  // The name is given without an extension, and ".nvr" is added to it.
  ASSERT_TRUE(Manager()->SaveDocumentAs(doc, dir_ + "/copy", true));
  EXPECT_EQ(doc->Path(), dir_ + "/copy.nvr");
  EXPECT_EQ(ReadFile(dir_ + "/copy.nvr"), "FAKE first\n");
  EXPECT_EQ(doc->GetUserReadableName(), "copy.nvr");
  EXPECT_FALSE(doc->IsModified());

  // The same file under another spelling is a plain save in place.
  CoreOf(doc)->Change("second");
  ASSERT_TRUE(Manager()->SaveDocumentAs(doc, dir_ + "/./copy.nvr", true));
  EXPECT_EQ(doc->Path(), dir_ + "/copy.nvr");
  EXPECT_EQ(ReadFile(dir_ + "/copy.nvr"), "FAKE second\n");

  // A failing save under a new name keeps the old path and the changes.
  CoreOf(doc)->Change("third");
  // Exactly one commit fails: the save under the new name.
  g_fake.failCommits = 1;
  EXPECT_FALSE(Manager()->SaveDocumentAs(doc, dir_ + "/other.nvr", true));
  EXPECT_EQ(doc->Path(), dir_ + "/copy.nvr");
  EXPECT_TRUE(doc->IsModified());
  // A plain save goes back to the kept path and succeeds, because the failure has been used up.
  ASSERT_TRUE(Manager()->SaveDocument(doc));
  EXPECT_EQ(ReadFile(dir_ + "/copy.nvr"), "FAKE third\n");

  // Only copy.nvr is listed: the other spelling named the same file, and the failed save added
  // nothing.
  ASSERT_EQ(Manager()->RecentFiles().Entries().size(), 1u);
  CloseShell();
  // A new shell reads the list back from the config directory set in SetUp.
  shell_ = std::make_unique<TNivraShell>();
  Pump();
  ASSERT_EQ(Manager()->RecentFiles().Entries().size(), 1u);
  EXPECT_EQ(Manager()->RecentFiles().Entries()[0], dir_ + "/copy.nvr");
  wxMenuItem* entry = shell_->Frame()->GetMenuBar()->FindItem(cmd::kRecentFileFirst);
  ASSERT_NE(entry, nullptr);
  // The label is "&1 " followed by the path, so its first digit works as the menu accelerator.
  EXPECT_EQ(entry->GetItemLabel(), wxString::FromUTF8(("&1 " + dir_ + "/copy.nvr").c_str()));
  // Choosing it opens the data set.
  wxCommandEvent e(wxEVT_MENU, cmd::kRecentFileFirst);
  shell_->Frame()->GetEventHandler()->ProcessEvent(e);
  ASSERT_NE(Manager()->CurrentDataSet(), nullptr);
  EXPECT_EQ(Manager()->CurrentDataSet()->Path(), dir_ + "/copy.nvr");
}

TEST_F(ShellTest, CommandLineOpensFilesAndMaintainsTheAssociation) {
  std::string set = dir_ + "/my set.nvr";
  std::ofstream(set) << "FAKE from disk\n";
  std::ofstream(dir_ + "/notes.txt") << "x\n";
  std::string data = dir_ + "/data";
  int refreshed = 0;
  shell_->refreshDesktopCaches = [&refreshed](const std::string&) { ++refreshed; };
  // The text file is skipped, the data set is opened, the desktop entry is written with the
  // program path quoted because it contains a space, and the refresh hook runs once; this argument
  // list returns false.
  EXPECT_FALSE(shell_->ProcessCommandLine({dir_ + "/notes.txt", set, "-Automation"},
                                          "/opt/my apps/nivra", data));
  ASSERT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  EXPECT_EQ(CoreOf(Manager()->CurrentDataSet())->Content(), "FAKE from disk");
  EXPECT_NE(ReadFile(DesktopEntryPath(data)).find("Exec=\"/opt/my apps/nivra\" %f"),
            std::string::npos);
  EXPECT_TRUE(Exists(MimePackagePath(data)));
  EXPECT_EQ(refreshed, 1);
  // A file after "unregext" is not opened.
  EXPECT_TRUE(shell_->ProcessCommandLine({"-U", set}, "/opt/nivra", data));
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  EXPECT_FALSE(Exists(DesktopEntryPath(data)));
  EXPECT_FALSE(shell_->ProcessCommandLine({"/REG"}, "/opt/nivra", data));  // a path, not an option
  // Options must match whole: "-REGEXTX" is not taken as registration, while "-reg" in lower case
  // is.
  EXPECT_FALSE(shell_->ProcessCommandLine({"-REGEXTX"}, "/opt/nivra", data));
  EXPECT_TRUE(shell_->ProcessCommandLine({"-reg"}, "/opt/nivra", data));
  EXPECT_TRUE(Exists(DesktopEntryPath(data)));
  // A damaged file opens nothing and leaves no document behind.
  std::ofstream(dir_ + "/bad.nvr") << "garbage\n";
  // The file fails FakeCore's prefix check, so no document is added and the count stays 1.
  EXPECT_EQ(Manager()->OpenDataSet(dir_ + "/bad.nvr"), nullptr);
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 1u);
}

TEST_F(ShellTest, RevertAndClosingAChangedDataSetAsksFirst) {
  std::string set = dir_ + "/set.nvr";
  std::ofstream(set) << "FAKE original\n";
  TNivraWxDocument* doc = Manager()->OpenDataSet(set);
  ASSERT_NE(doc, nullptr);
  CoreOf(doc)->Change("edited");
  ASSERT_TRUE(doc->RevertDataSet());
  // Revert reopens the file, so the content is the stored line again, prefix included, and the
  // document is clean.
  EXPECT_EQ(CoreOf(doc)->Content(), "FAKE original");
  EXPECT_FALSE(doc->IsModified());

  CoreOf(doc)->Change("edited");
  // Cancel keeps it open, changed; the frame refuses to close.
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  EXPECT_FALSE(Manager()->CloseDataSet(doc));
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  // Close(false) can be vetoed; the Cancel answer makes it return false.
  EXPECT_FALSE(shell_->Frame()->Close(false));
  Pump();
  ASSERT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  EXPECT_TRUE(doc->IsModified());
  // A save that fails keeps it open too.
  g_fake.failCommits = 1;
  // Yes tries to save, and the scripted failure makes the close return false.
  prompt_.Expect("NIVRA", PromptAnswer::kYes);
  EXPECT_FALSE(Manager()->CloseDataSet(doc));
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  // Yes saves, then closes.
  prompt_.Expect("NIVRA", PromptAnswer::kYes);
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 0u);
  EXPECT_EQ(ReadFile(set), "FAKE edited\n");
  ASSERT_GE(prompt_.Shown().size(), 1u);
  // The first box shown names the file it asks about.
  EXPECT_NE(prompt_.Shown()[0].text.find("set.nvr"), std::string::npos);
}

TEST_F(ShellTest, LogViewAppendsEscapedTextSavesRtfAndPlainTextAndPreviews) {
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Manager()->SaveDocumentAs(doc, dir_ + "/set", true));
  // The log view opens for the current data set.
  auto* log = dynamic_cast<TRichEditView*>(Manager()->OpenViewByName(std::string(kViewRichEdit)));
  ASSERT_NE(log, nullptr);
  Pump();
  auto* child = dynamic_cast<TNivraMDIChild*>(log->GetFrame());
  ASSERT_NE(child, nullptr);
  // Until the log is written somewhere, its caption shows the data set's name and "(*UNSAVED*)".
  EXPECT_EQ(child->Caption(), "set.nvr (*UNSAVED*)");
  log->AppendText("Import of ", false, false);
  // With the second argument true the text is read as RTF, so \b makes "keys.txt" bold and \par
  // ends the line; with it false the text is added as it stands.
  log->AppendText("\\b keys.txt\\b0", true, false);
  log->AppendText("\\par ", true, false);
  // File text is escaped, so braces, backslashes and a literal \par show up as typed instead of
  // being read as RTF.
  log->AppendFileText("#1. {brace} back\\slash\n\\par not a paragraph");
  wxString text = log->Control()->GetValue();
  EXPECT_TRUE(text.StartsWith("Import of keys.txt\n#1. {brace} back\\slash\n\\par not a paragraph"))
      << text;
  // The log never makes the data set dirty.
  EXPECT_FALSE(doc->IsModified());

  std::string rtfPath = dir_ + "/log.rtf";
  ASSERT_TRUE(log->WriteText(rtfPath, true));
  std::string rtf = ReadFile(rtfPath);
  // rfind at position 0 returns 0 only when the file starts with the RTF header.
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("Import of \\b keys.txt"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\{brace\\}"), std::string::npos);
  EXPECT_NE(rtf.find("back\\\\slash"), std::string::npos);
  // After a write the caption shows the file written instead of the unsaved mark.
  EXPECT_EQ(child->Caption().utf8_string(), "set.nvr (" + rtfPath + ")");
  ASSERT_TRUE(log->WriteText(dir_ + "/log.txt", false));
  EXPECT_EQ(ReadFile(dir_ + "/log.txt"),
            "Import of keys.txt\n#1. {brace} back\\slash\n\\par not a paragraph");

  // A second view numbers both.
  auto* second =
      dynamic_cast<TRichEditView*>(Manager()->OpenViewByName(std::string(kViewRichEdit)));
  ASSERT_NE(second, nullptr);
  Pump();
  // A second log on the same data set numbers the captions, so this one is [2].
  EXPECT_EQ(dynamic_cast<TNivraMDIChild*>(second->GetFrame())->Caption(),
            "set.nvr [2] (*UNSAVED*)");
  second->GetFrame()->Close(true);
  Pump();
  // With the second view closed, the first drops its number and shows the file written last, the
  // plain-text one.
  EXPECT_EQ(child->Caption().utf8_string(), "set.nvr (" + dir_ + "/log.txt)");

  // Print preview of the log.
  child->Activate();
  Pump();
  EXPECT_TRUE(MenuEnabled(cmd::kPrintPreview));
  TRichEd20PreviewFrame* preview = shell_->Frame()->PrintPreviewActiveView(false);
  ASSERT_NE(preview, nullptr);
  Pump();
  wxPrintPreviewBase* pp = preview->Preview();
  ASSERT_NE(pp, nullptr);
  EXPECT_GE(pp->GetMaxPage(), 1);
  Screenshot("shell_print_preview.png");
  preview->Close(true);
  Pump();

  // Reverting the data set clears its logs.
  ASSERT_TRUE(doc->RevertDataSet());
  // Reverting the data set also empties the log views it owns.
  EXPECT_TRUE(log->Control()->IsEmpty());

  // A changed log asks before it goes; the data set (its only other holder
  // is gone) is asked too but is unchanged.
  log->AppendText("more", false, false);
  // MarkDirty makes the control changed, so closing asks about the log, answered No here.
  log->Control()->MarkDirty();
  prompt_.Expect("NIVRA", PromptAnswer::kNo);
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
  Pump();
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 0u);
}

TEST_F(ShellTest, MainWindowScreenshotAndAbout) {
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  auto* log = dynamic_cast<TRichEditView*>(Manager()->OpenViewByName(std::string(kViewRichEdit)));
  ASSERT_NE(log, nullptr);
  log->SetDescription("Import log");
  log->AppendText(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 Import of "
      "\\b keys.txt\\b0  finished.\\par 3 characters, 2 items.}",
      true, false);
  shell_->Frame()->SetSize(1200, 900);
  Pump();
  EXPECT_EQ(Screenshot("shell_main_window.png"), 0);

  // A new shared font re-fonts every open view at once.
  wxFont font(wxFontInfo(14).FaceName("DejaVu Serif"));
  // The shared font changes every open view's control as well as the value SharedWindowFont
  // returns.
  shell_->Frame()->ApplySharedFont(font);
  EXPECT_EQ(log->Control()->GetFont().GetPointSize(), 14);
  EXPECT_EQ(SharedWindowFont().GetPointSize(), 14);
  // The font is set back, since the shared font outlasts this test in the same process.
  shell_->Frame()->ApplySharedFont(wxFont(wxFontInfo(10).FaceName("Arial")));

  TNivraAboutDlg about(shell_->Frame());
  // Only the fixed prefixes are checked, since the version and date themselves vary.
  EXPECT_TRUE(about.VersionText().StartsWith("Version "));
  EXPECT_TRUE(about.DateText().StartsWith("Creation date: "));

  prompt_.Expect("NIVRA", PromptAnswer::kNo);  // the log changed
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
}

// A probe of the system's printing that reports no printer.
class NoPrinter : public TPrinterProbe {
 public:
  std::string Error() const override { return "No printer installed"; }
};

// One numbered line per count, each ending in a newline, so the text's line count equals count.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "Line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(ShellTest, PrintPreviewStepsOneOrTwoPagesAndPrintingNeedsAPrinter) {
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  auto* log = dynamic_cast<TRichEditView*>(Manager()->OpenViewByName(std::string(kViewRichEdit)));
  ASSERT_NE(log, nullptr);
  Pump();

  // How many lines fill a page: then a text of three pages and one line
  // more has four pages.
  log->AppendFileText(Lines(400));
  TRichEd20PreviewFrame* preview = shell_->Frame()->PrintPreviewActiveView(false);
  ASSERT_NE(preview, nullptr);
  Pump();
  auto* printout = dynamic_cast<TRichEd20Printout*>(preview->Preview()->GetPrintout());
  ASSERT_NE(printout, nullptr);
  ASSERT_GE(printout->PageStarts().size(), 2u);
  // The test takes the second page's start as the number of lines on one page; with 50, for
  // example, 3 × 50 + 1 = 151 lines give four pages, the last holding one line.
  int perPage = static_cast<int>(printout->PageStarts()[1]);
  preview->Close(true);
  Pump();
  log->Control()->Clear();
  log->AppendFileText(Lines(3 * perPage + 1));

  // One page: "next" goes to the last page.
  preview = shell_->Frame()->PrintPreviewActiveView(false);
  ASSERT_NE(preview, nullptr);
  Pump();
  ASSERT_EQ(preview->Preview()->GetMaxPage(), 4);
  EXPECT_FALSE(preview->TwoPages());
  int steps = 0;
  // NextPage returns false once it cannot move on, so from page 1 of 4 it moves three times and
  // stops on page 4.
  while (preview->NextPage())
    ++steps;
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(preview->Preview()->GetCurrentPage(), 4);

  // Two pages, from the first: "next" stops when pages 3 and 4 show; the
  // tool bar's button follows.
  preview->Preview()->SetCurrentPage(1);
  // The tool bar's checkbox follows SetTwoPages, which is why it reads checked.
  preview->SetTwoPages(true);
  auto* twoBox =
      dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByLabel("Two pages", preview->GetControlBar()));
  ASSERT_NE(twoBox, nullptr);
  EXPECT_TRUE(twoBox->GetValue());
  Pump();
  steps = 0;
  while (preview->NextPage())
    ++steps;
  // From page 1, two steps end with pages 3 and 4 on show, and a third step is refused.
  EXPECT_EQ(steps, 2);
  PreviewPages shown = preview->Pages();
  EXPECT_EQ(shown.from, 3);
  EXPECT_EQ(shown.to, 4);
  wxWindow* next = preview->GetControlBar()->FindWindow(wxID_PREVIEW_NEXT);
  ASSERT_NE(next, nullptr);
  preview->GetControlBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  // Next is disabled when the last page is already on show, and enabled again from page 2, where
  // page 4 is not yet visible.
  EXPECT_FALSE(next->IsEnabled());
  preview->Preview()->SetCurrentPage(2);
  preview->GetControlBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(next->IsEnabled());
  preview->Preview()->SetCurrentPage(1);
  preview->Refresh();
  Pump();
  preview->Update();
  Screenshot("shell_print_preview_two_pages.png");
  preview->Close(true);
  Pump();

  // No printer: the three print commands are disabled and no preview opens.
  SetPrinterProbe(std::make_unique<NoPrinter>());
  EXPECT_FALSE(MenuEnabled(cmd::kPrint));
  EXPECT_FALSE(MenuEnabled(cmd::kPrintSetup));
  EXPECT_FALSE(MenuEnabled(cmd::kPrintPreview));
  EXPECT_EQ(shell_->Frame()->PrintPreviewActiveView(false), nullptr);
  // Setting a null probe removes the no-printer one, and the three commands are enabled again.
  SetPrinterProbe(nullptr);
  EXPECT_TRUE(MenuEnabled(cmd::kPrint));
  EXPECT_TRUE(MenuEnabled(cmd::kPrintSetup));
  EXPECT_TRUE(MenuEnabled(cmd::kPrintPreview));

  prompt_.Expect("NIVRA", PromptAnswer::kNo);  // the log changed
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST_F(ShellTest, RealDataSetIsCreatedSavedReopenedRevertedAndClosed) {
  // From here on the factory builds real data set cores instead of FakeCore.
  InstallDataSetCore();
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Manager()->SaveDocumentAs(doc, dir_ + "/real", true));
  std::string path = dir_ + "/real.nvr";
  ASSERT_TRUE(Exists(path));
  EXPECT_GT(ReadFile(path).size(), 0u);
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
  ASSERT_EQ(Manager()->GetDocuments().GetCount(), 0u);

  // Reopened as the command line does it.
  shell_->refreshDesktopCaches = nullptr;
  EXPECT_FALSE(shell_->ProcessCommandLine({path}, "/opt/nivra", dir_ + "/data"));
  doc = Manager()->CurrentDataSet();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Path(), path);
  auto* core = static_cast<TNivraDataSetCore*>(doc->Core());
  // SetDirty changes the stored document's flag directly, and the shell's document reports it as
  // modified.
  core->Doc().SetDirty(true);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->RevertDataSet());
  EXPECT_FALSE(doc->IsModified());
  // Saved in place after a revert: the data set is still there.
  ASSERT_TRUE(Manager()->SaveDocument(doc));
  // A save in place leaves a ".bak" copy next to the file.
  EXPECT_TRUE(Exists(path + ".bak"));

  core->Doc().SetDirty(true);
  prompt_.Expect("NIVRA", PromptAnswer::kNo);
  EXPECT_TRUE(Manager()->CloseDataSet(doc));
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 0u);

  // A damaged file shows the storage box (OK) and opens nothing.
  std::ofstream(dir_ + "/damaged.nvr") << "not a data set at all, but long enough to read a header";
  // Opening the damaged file shows one box, scripted with the file's name and answered OK, and
  // adds no document.
  prompt_.Expect("damaged.nvr", PromptAnswer::kOk);
  EXPECT_EQ(Manager()->OpenDataSet(dir_ + "/damaged.nvr"), nullptr);
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 0u);
  // The factory is set back to FakeCore at the end of the test.
  SetDataSetCoreFactory([] { return std::make_unique<FakeCore>(); });
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST_F(ShellTest, CloseAllKeepsWhatTheUserKeepsAndDropsOpenTheOthers) {
  std::ofstream(dir_ + "/a.nvr") << "FAKE a\n";
  std::ofstream(dir_ + "/b.nvr") << "FAKE b\n";
  std::ofstream(dir_ + "/c.txt") << "FAKE c\n";
  auto* files = new wxString[3];  // the event owns the array
  files[0] = wxString::FromUTF8((dir_ + "/a.nvr").c_str());
  files[1] = wxString::FromUTF8((dir_ + "/c.txt").c_str());
  files[2] = wxString::FromUTF8((dir_ + "/b.nvr").c_str());
  // Dropping files opens each data set in the order given; the text file is passed over.
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, files);
  shell_->Frame()->GetEventHandler()->ProcessEvent(drop);
  ASSERT_EQ(Manager()->GetDocuments().GetCount(), 2u);  // c.txt matches no template
  // The documents are listed in the order they were opened, so the first is a and the last is b.
  auto* a = static_cast<TNivraWxDocument*>(Manager()->GetDocuments().GetFirst()->GetData());
  auto* b = static_cast<TNivraWxDocument*>(Manager()->GetDocuments().GetLast()->GetData());
  CoreOf(a)->Change("a2");
  CoreOf(b)->Change("b2");
  // CloseChildren asks about a first, and Cancel keeps it; then about b, and No closes it without
  // saving.
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  prompt_.Expect("NIVRA", PromptAnswer::kNo);
  // CloseChildren returns true although a is still open.
  EXPECT_TRUE(shell_->Frame()->CloseChildren());
  ASSERT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  EXPECT_EQ(Manager()->GetDocuments().GetFirst()->GetData(), a);
  EXPECT_EQ(ReadFile(dir_ + "/b.nvr"), "FAKE b\n");  // dropped, not saved

  // A changed log answered Cancel keeps the data set open and unasked.
  auto* log = dynamic_cast<TRichEditView*>(Manager()->OpenViewByName(std::string(kViewRichEdit)));
  ASSERT_NE(log, nullptr);
  log->AppendText("log line", false, false);
  log->Control()->MarkDirty();
  log->SetDescription("Import log");
  // Cancel on the log's question keeps the data set open, and the data set itself is never asked.
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  EXPECT_FALSE(Manager()->CloseDataSet(a));
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  EXPECT_TRUE(a->IsModified());
  EXPECT_EQ(prompt_.Shown().back().text,
            "The text in the Import log file has changed.\n\nDo you want to save the changes?");
  // Closing the main window asks in the same order: the log first, and its
  // Cancel keeps everything open.
  const size_t shown = prompt_.Shown().size();
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  EXPECT_FALSE(shell_->Frame()->Close(false));
  Pump();
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 1u);
  ASSERT_EQ(prompt_.Shown().size(), shown + 1);
  EXPECT_EQ(prompt_.Shown().back().text,
            "The text in the Import log file has changed.\n\nDo you want to save the changes?");
  // Closing the data set asks about the log first and then about the data set, so the answers are
  // queued in that order.
  prompt_.Expect("NIVRA", PromptAnswer::kNo);  // the log
  prompt_.Expect("NIVRA", PromptAnswer::kNo);  // the data set
  EXPECT_TRUE(Manager()->CloseDataSet(a));
  Pump();
  EXPECT_EQ(Manager()->GetDocuments().GetCount(), 0u);
}

TEST_F(ShellTest, ErrorGuardGoesOnAfterOkAndEndsWithTheCodeAfterCancel) {
  int code = 0;
  // Each OK answer lets the program go on, so the guard returns true three times.
  for (int i = 0; i < 3; ++i) {
    prompt_.Expect("NIVRA error", PromptAnswer::kOk);
    try {
      throw TBinFileEx(TBinFileEx::kReadFailed, "/d/set.nvr");
    } catch (...) {
      EXPECT_TRUE(ContinueAfterEscapedError(code));
    }
  }
  // Cancel makes the guard return false and write the caught exception's code into code.
  prompt_.Expect("NIVRA error", PromptAnswer::kCancel);
  try {
    throw TVOEx(TVOEx::kWriteBeyond);
  } catch (...) {
    EXPECT_FALSE(ContinueAfterEscapedError(code));
  }
  EXPECT_EQ(code, TVOEx::kWriteBeyond);
}

TEST_F(ShellTest, SizeOfTheMainWindowAndProportionalDialogs) {
  TResizeWndDialog size(shell_->Frame());
  // A zero or non-numeric size is rejected and the window is not resized.
  EXPECT_FALSE(size.Apply("0", "600", false));
  EXPECT_FALSE(size.Apply("abc", "600", false));
  ASSERT_TRUE(size.Apply("700", "500", false));
  Pump();
  EXPECT_EQ(shell_->Frame()->GetSize(), wxSize(700, 500));

  TResizeDialog dlg;
  dlg.Create(shell_->Frame(), wxID_ANY, "resize", wxDefaultPosition, wxDefaultSize,
             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dlg.SetClientSize(200, 100);
  auto* label = new wxStaticText(&dlg, wxID_ANY, "Label", wxPoint(10, 10), wxSize(80, 20));
  auto* text = new wxTextCtrl(&dlg, wxID_ANY, "", wxPoint(10, 40), wxSize(100, 40), wxTE_MULTILINE);
  // SetupResizing records the current client size and the children's places as the base, so it has
  // to come after the children are added and before the dialog is resized.
  dlg.SetupResizing();
  dlg.SetClientSize(400, 200);
  // The size event is sent by hand, so the children are laid out again at once.
  wxSizeEvent ev(dlg.GetSize(), dlg.GetId());
  ev.SetEventObject(&dlg);
  dlg.GetEventHandler()->ProcessEvent(ev);
  // The client size went from 200 by 100 to 400 by 200, so both scales are 2: the label moves from
  // (10,10) to (20,20), and the text box from (10,40,100,40) to (20,80,200,80).
  EXPECT_DOUBLE_EQ(dlg.ScaleX(), 2.0);
  EXPECT_EQ(label->GetPosition(), wxPoint(20, 20));
  EXPECT_EQ(text->GetRect(), wxRect(20, 80, 200, 80));
  dlg.MarkClosing();
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST(WindowUtilsTest, CentringPicksTheFirstLargeEnoughAncestorAndUtf8TextIsChecked) {
  std::vector<wxRect> ancestors = {wxRect(0, 0, 50, 50), wxRect(10, 10, 400, 300)};
  wxRect work(0, 0, 1280, 1000);
  // The 50 by 50 ancestor is too small, so the window is centred on the second one: x = 10 + (400
  // − 100) / 2 = 160 and y = 10 + (300 − 50) / 2 = 135.
  EXPECT_EQ(CentredPosition(wxSize(100, 50), ancestors, work), wxPoint(160, 135));
  // Larger than every ancestor: the work area.
  EXPECT_EQ(CentredPosition(wxSize(500, 400), ancestors, work), wxPoint(390, 300));
  // Odd differences are halved towards zero.
  EXPECT_EQ(CentredPosition(wxSize(3, 3), {wxRect(0, 0, 6, 6)}, work), wxPoint(1, 1));

  wxBitmap bmp(200, 50);
  wxMemoryDC dc(bmp);
  dc.SetFont(*wxNORMAL_FONT);
  EXPECT_GT(GetTextExtentUtf8(dc, "caf\xc3\xa9").x, 0);
  // Bytes that are not valid UTF-8 are measured as a size of zero.
  EXPECT_EQ(GetTextExtentUtf8(dc, "caf\xe9"), wxSize(0, 0));         // not UTF-8
  DrawTextUtf8(dc, "caf\xe9", wxRect(0, 0, 200, 50), wxALIGN_LEFT);  // drawn as Windows-1252
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST_F(ShellTest, DirectivesFileViewStoresThroughTheDataSetAndDeletesItsWorkingCopy) {
  TNivraWxDocument* doc = Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Manager()->SaveDocumentAs(doc, dir_ + "/set", true));
  // Two log views come first, so the directives view opened next is the third view and shows [3].
  Manager()->OpenViewByName(std::string(kViewRichEdit));
  Manager()->OpenViewByName(std::string(kViewRichEdit));
  auto* view =
      dynamic_cast<TDirFileEditView*>(Manager()->OpenViewByName(std::string(kViewDirFileEdit)));
  ASSERT_NE(view, nullptr);
  std::string working = dir_ + "/working.tmp";
  std::ofstream(working) << "*SHOW ~ keys\n";
  // The view is pointed at an existing working copy, which the store function is given in place of
  // the control.
  view->SetWorkingFile(working);
  view->Control()->SetValue("*SHOW ~ keys\n*KEY CHARACTERS 1-3\n");
  // Until stored, the caption shows the source as "Copy of" the source name.
  view->SetSourceName("keyspec");
  auto* child = dynamic_cast<TNivraMDIChild*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Caption(), "set.nvr [3] (Copy of keyspec)");

  std::string stored;
  // The store function reads the working copy it is given; comparing stored later shows that the
  // view wrote the control's text there before calling it. A target containing "bad" gives an
  // error at offset 13.
  view->SetStoreFunction([&](const std::string& workingFile, const std::string& target) {
    TDirFileEditView::StoreResult r;
    stored = ReadFile(workingFile);
    if (target.find("bad") != std::string::npos) {
      r.error = "Unknown directive";
      r.errorPosition = 13;
      return r;
    }
    r.ok = true;
    return r;
  });
  view->Control()->MarkDirty();
  // A reading error keeps the text changed and puts the caret at the error.
  prompt_.Expect("Error in directives", PromptAnswer::kOk);
  EXPECT_FALSE(view->StoreActionSet(dir_ + "/bad.txt"));
  // On an error the caret moves to the reported offset, the text stays changed and the source name
  // is kept.
  EXPECT_EQ(view->Control()->GetInsertionPoint(), 13);
  EXPECT_TRUE(view->Control()->IsModified());
  EXPECT_EQ(view->SourceName(), "keyspec");
  // Stored: the working copy holds the text, the view names the target.
  ASSERT_TRUE(view->StoreActionSet(dir_ + "/keyspec.txt"));
  EXPECT_EQ(stored, "*SHOW ~ keys\n*KEY CHARACTERS 1-3\n");
  EXPECT_FALSE(view->Control()->IsModified());
  EXPECT_EQ(child->Caption().utf8_string(), "set.nvr [3] (Copy of " + dir_ + "/keyspec.txt)");
  // A source in a writable folder saves straight to it.
  view->Control()->MarkDirty();
  ASSERT_TRUE(view->Save());

  view->GetFrame()->Close(true);
  Pump();
  EXPECT_FALSE(Exists(working));  // the view's working copy goes with it
}

}  // namespace
}  // namespace nivra
