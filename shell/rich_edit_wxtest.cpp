/*
 * Tests TRichEdit20 inside a frame that is shown: each test creates the frame and control, gives
 * the control focus and yields, then acts and checks the result. Content is seeded through Load,
 * which keeps the control's field tables and replaces only the paragraphs parsed from an RTF
 * fragment. Results are read back through Stored, which writes the model as a fragment against the
 * same base format, so expected strings are compared in RTF control words. Keystrokes come from
 * the UI simulator, while find and replace events are handed straight to HandleFindEvent. The
 * fixture keeps a scripted prompt installed so every message box gets a canned answer and is
 * recorded.
 */
#include "shell/rich_edit_wx.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fdrepdlg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/window_test_wx.h"

namespace nivra {
namespace {

using testing::YieldRounds;

class RichEdit20 : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "rich edit", wxPoint(20, 20), wxSize(400, 300));
    edit = new TRichEdit20(frame, wxID_ANY);
    frame->Show();
    edit->SetFocus();
    // Pending show and focus events are processed here so that simulated keystrokes reach the
    // control and not some other window.
    YieldRounds();
  }
  void TearDown() override {
    // Destroy on a top-level window defers deletion to idle time, so two yield rounds let the
    // frame, the control and any search dialog still open actually go before the next test.
    frame->Destroy();
    YieldRounds(2);
  }

  void Load(const char* stored) {
    // Starting from FieldTables keeps the control's own tables, so indexes in the parsed fragment
    // resolve against them; only the paragraphs come from the stored text.
    TRtfDocument doc = edit->FieldTables();
    doc.paragraphs = ReadRtf(stored, edit->GetBaseFormat()).paragraphs;
    edit->SetModel(doc, false);
  }
  std::string Stored() { return WriteRtfFragment(edit->GetModel(), edit->GetBaseFormat()); }

  wxFrame* frame = nullptr;
  TRichEdit20* edit = nullptr;
  // Declaration order matters: prompt is built before scope installs it and outlives it, because
  // members are destroyed in reverse order.
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
};

TEST_F(RichEdit20, DefaultFontIsArialTenPoints) {
  EXPECT_EQ(edit->GetFieldFont().face, "Arial");
  // Sizes are in RTF half points, so 20 is the ten points named by the test.
  EXPECT_EQ(edit->GetFieldFont().size, 20);
  EXPECT_EQ(edit->GetBaseFormat().size, 20);
}

TEST_F(RichEdit20, TypedTextWithBoldToggled) {
  wxUIActionSimulator sim;
  sim.Text("ab");
  // Ctrl+B toggles bold for what is typed next, so "cd" comes out bold and the second Ctrl+B ends
  // it before "e".
  sim.Char('b', wxMOD_CONTROL);
  sim.Text("cd");
  sim.Char('b', wxMOD_CONTROL);
  sim.Text("e");
  sim.Char('i', wxMOD_CONTROL);  // arrives with the code of Tab
  sim.Text("f");
  sim.Char('u', wxMOD_CONTROL);
  sim.Text("g");
  YieldRounds();
  // Italic starts before "f" and underline before "g"; both are still on at the end of the run,
  // where the writer closes them together.
  EXPECT_EQ(Stored(), "ab\\b cd\\b0 e\\i f\\ul g\\i0\\ulnone ");
}

TEST_F(RichEdit20, DeadKeysTypeSpecialCharacters) {
  wxUIActionSimulator sim;
  // Ctrl+apostrophe arms a dead key, and the next letter is combined with it into one character.
  sim.Char('\'', wxMOD_CONTROL);
  sim.Char('e');
  sim.Char('\'', wxMOD_CONTROL);
  sim.Char('c');
  sim.Char('\'', wxMOD_CONTROL);
  sim.Char('x');  // no pair: the plain character
  sim.Char('f', wxMOD_CONTROL | wxMOD_ALT);
  YieldRounds();
  EXPECT_EQ(edit->GetValue(), wxString::FromUTF8("\xC3\xA9\xC4\x87x\xE2\x99\x80"));
  // Every sequence ends by clearing the dead-key state, including the one with no pair, so no
  // accent lingers into later typing.
  EXPECT_EQ(edit->GetDeadKeyState(), 0);
}

TEST_F(RichEdit20, EffectStateOfAPartlyBoldSelection) {
  // The text is "abcd" with only "cd" bold, so range 0-4 is mixed, 2-4 is bold only, and toggling
  // a mixed range makes all of it bold.
  Load("ab\\b cd\\b0 ");
  edit->SetSelection(0, 4);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kBold), kEffectMixed);
  edit->SetSelection(2, 4);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kBold), kEffectOn);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kItalic), kEffectOff);
  edit->SetSelection(0, 4);
  edit->ToggleEffect(TTextEffect::kBold);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kBold), kEffectOn);
}

TEST_F(RichEdit20, SuperscriptAndSubscriptExcludeEachOther) {
  // Offsets in "x2 y2": x is 0, the first 2 is 1, the space is 2, y is 3 and the second 2 is 4.
  Load("x2 y2");
  edit->SetSelection(1, 2);
  edit->ToggleEffect(TTextEffect::kSuperscript);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kSuperscript), kEffectOn);
  edit->SetSelection(4, 5);
  edit->ToggleEffect(TTextEffect::kSubscript);
  // Each raised or lowered digit is closed by \nosupersub, which ends either effect.
  EXPECT_EQ(Stored(), "x\\super 2\\nosupersub  y\\sub 2\\nosupersub ");
  // A superscript turned into a subscript loses the superscript; a mixed
  // selection gets the effect; toggling it again takes it off.
  edit->SetSelection(1, 2);
  edit->ToggleEffect(TTextEffect::kSubscript);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kSuperscript), kEffectOff);
  edit->SetSelection(0, 2);
  // Range 0-2 covers a plain x and a subscript 2, so the state is mixed.
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kSubscript), kEffectMixed);
  edit->ToggleEffect(TTextEffect::kSubscript);
  EXPECT_EQ(edit->GetEffectState(TTextEffect::kSubscript), kEffectOn);
  edit->ToggleEffect(TTextEffect::kSubscript);
  EXPECT_EQ(Stored(), "x2 y\\sub 2\\nosupersub ");
  // The format commands reach the control by id.
  edit->SetSelection(0, 1);
  // The command is sent through the control's own event handler, so the handler bound to
  // kCmSuperscript raises just the selected x.
  wxCommandEvent cmd(wxEVT_MENU, kCmSuperscript);
  edit->GetEventHandler()->ProcessEvent(cmd);
  EXPECT_EQ(Stored(), "\\super x\\nosupersub 2 y\\sub 2\\nosupersub ");
}
TEST_F(RichEdit20, SearchFromTheSelection) {
  Load("one two one two");
  // "one" sits at 0 and 8 and "two" at 4 and 12; with -1 the search starts from the selection, and
  // upward it starts at 8 and finds 0.
  edit->SetSelection(8, 11);                                  // the second "one"
  EXPECT_EQ(edit->Search(-1, "one", false, false, true), 0);  // upward from the start
  edit->SetSelection(8, 11);
  // Downward the search starts at the selection end, 11, and no "one" follows it.
  EXPECT_EQ(edit->Search(-1, "one", false, false, false), -1);  // downward from the end
  // With the third argument true the upper-case pattern does not match; with it false it matches
  // "two" at 4, and that match becomes the selection, 4 to 7.
  EXPECT_EQ(edit->Search(0, "TWO", true, false, false), -1);
  EXPECT_EQ(edit->Search(0, "TWO", false, false, false), 4);
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 4);
  EXPECT_EQ(to, 7);
}

TEST_F(RichEdit20, ReplaceFindsTheSelectedMatchFirstAndReplaceAll) {
  Load("cat cat cat");
  // The selection already holds a match, so the replace event replaces it at once instead of
  // searching past it first.
  edit->SetSelection(4, 7);
  wxFindDialogEvent replace(wxEVT_FIND_REPLACE, edit->GetId());
  replace.SetFlags(wxFR_DOWN);
  replace.SetFindString("cat");
  replace.SetReplaceString("dog");
  edit->HandleFindEvent(replace);
  EXPECT_EQ(edit->GetValue(), "cat dog cat");
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 8);  // the next match is selected

  wxFindDialogEvent all(wxEVT_FIND_REPLACE_ALL, edit->GetId());
  // Replace-all with whole words changes both remaining "cat" and shows no box.
  all.SetFlags(wxFR_DOWN | wxFR_WHOLEWORD);
  all.SetFindString("cat");
  all.SetReplaceString("cow");
  edit->HandleFindEvent(all);
  EXPECT_EQ(edit->GetValue(), "cow dog cow");
  EXPECT_TRUE(prompt.Shown().empty());

  // A find with no match shows one box whose text quotes the pattern, answered OK.
  prompt.Expect("", PromptAnswer::kOk);
  wxFindDialogEvent find(wxEVT_FIND, edit->GetId());
  find.SetFlags(wxFR_DOWN);
  find.SetFindString("horse");
  edit->HandleFindEvent(find);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "Cannot find \"horse\".");
}

TEST_F(RichEdit20, FindDialogOpensOnce) {
  // CmEditFind creates the dialog; CmEditReplace while it is open reuses it, and only the close
  // event clears the pointer.
  edit->CmEditFind();
  wxFindReplaceDialog* first = edit->GetSearchDialog();
  ASSERT_NE(first, nullptr);
  edit->CmEditReplace();
  EXPECT_EQ(edit->GetSearchDialog(), first);
  wxFindDialogEvent close(wxEVT_FIND_CLOSE, edit->GetId());
  edit->HandleFindEvent(close);
  EXPECT_EQ(edit->GetSearchDialog(), nullptr);
}

TEST_F(RichEdit20, TheFindDialogsFindButtonSelectsTheNextMatchOrSaysThereIsNone) {
  edit->SetValue("one two one");
  edit->SetInsertionPoint(0);
  edit->CmEditFind();
  wxFindReplaceDialog* dlg = edit->GetSearchDialog();
  ASSERT_NE(dlg, nullptr);
  YieldRounds();
  // The dialog's text field is found by scanning its children, and the last text control found is
  // kept.
  auto* text = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(wxID_ANY));
  for (wxWindow* w : dlg->GetChildren()) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(w))
      text = t;
  }
  ASSERT_NE(text, nullptr);
  text->SetValue("one");
  // The Find button, as clicked.
  wxCommandEvent click(wxEVT_BUTTON, wxID_FIND);
  click.SetEventObject(dlg->FindWindow(wxID_FIND));
  dlg->GetEventHandler()->ProcessEvent(click);
  long from = -1, to = -1;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 3);
  // The second click continues after the first match, 0-3, and selects the second "one" at 8.
  dlg->GetEventHandler()->ProcessEvent(click);
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 8);
  prompt.Expect("", PromptAnswer::kOk);
  // Nothing follows 11, so the third click shows the not-found box.
  dlg->GetEventHandler()->ProcessEvent(click);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "Cannot find \"one\".");
}

TEST_F(RichEdit20, AnOpenSearchDialogGoesWithTheControl) {
  // There is nothing to assert: the test passes if TearDown can destroy the frame while the dialog
  // is still open.
  edit->CmEditReplace();
  ASSERT_NE(edit->GetSearchDialog(), nullptr);
  // TearDown destroys the frame with the dialog still open.
}

TEST_F(RichEdit20, WritesRtfOrPlainText) {
  Load("\\b bold\\b0  caf\\'e9\\par next");
  // CreateTempFileName creates a file with a unique name; deleting it and making a directory under
  // the same name gives a unique directory.
  const wxString dir = wxFileName::CreateTempFileName("nivra-rtf");
  wxRemoveFile(dir);
  ASSERT_TRUE(wxFileName::Mkdir(dir));
  const wxString rtf = dir + "/out.rtf";
  const wxString txt = dir + "/out.txt";
  ASSERT_TRUE(edit->WriteToFile(rtf, true));
  ASSERT_TRUE(edit->WriteToFile(txt, false));
  wxString content;
  wxFFile(rtf, "rb").ReadAll(&content, wxConvUTF8);
  EXPECT_TRUE(content.StartsWith("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"))
      << content;
  // In the RTF file a line break follows each \par, while the plain-text file ends every
  // paragraph, the last included, with a newline.
  EXPECT_NE(content.Find("\\b bold\\b0  caf\\'e9\\par\r\nnext"), wxNOT_FOUND);
  wxFFile(txt, "rb").ReadAll(&content, wxConvUTF8);
  EXPECT_EQ(content, wxString::FromUTF8("bold caf\xC3\xA9\nnext\n"));
  // Writing into a folder that does not exist returns false.
  EXPECT_FALSE(edit->WriteToFile(dir + "/missing/x.rtf", true));
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

TEST_F(RichEdit20, LoadRtfIntoKeepsEveryScript) {
  EXPECT_TRUE(LoadRtfInto(*edit,
                          "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Latin "
                          "\\u945\\'3f\\u946\\'3f \\cf2 x}"));
  EXPECT_EQ(edit->GetValue(), wxString::FromUTF8("Latin \xCE\xB1\xCE\xB2 x"));
  // A bare fragment with no header is also accepted, and its \cf2 is looked up in the colour table
  // the field already has.
  EXPECT_TRUE(LoadRtfInto(*edit, "\\cf2 blue"));  // a stored text uses the field's colours
  const TRtfDocument doc = edit->GetModel();
  EXPECT_EQ(doc.FindColour(doc.paragraphs[0].runs.at(0).format.colour)->blue, 255);
}

}  // namespace
}  // namespace nivra
