/*
 * Exercises the descriptive-text field in a live frame. The fixture lays out the field above a
 * plain text control, gives the field the focus and replaces user prompts with scripted ones, so
 * tests can move the focus and count the errors shown. The tests cover round trips of stored
 * fragments, plain-text encodings, typing with bold toggled, copy and paste, font changes, and the
 * comment validator's focus hand-over, caret placement, Tab handling and blocking of file
 * commands. YieldRounds lets queued calls, such as the deferred validation, run before the checks.
 */
#include "shell/nivra_rich_edit_wx.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/rtf/rtf_reader.h"
#include "platform/scripted_prompt.h"
#include "shell/command_ids.h"
#include "shell/comment_validator_wx.h"
#include "tests/support/window_test_wx.h"

namespace nivra {
namespace {

using testing::YieldRounds;

class NivraRichEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "field", wxPoint(30, 30), wxSize(400, 300));
    edit = new TNivraRichEdit(frame, wxID_ANY);
    other = new wxTextCtrl(frame, wxID_ANY, "other");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 1, wxEXPAND);
    sizer->Add(other, 0, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    // The field holds the focus when each test starts, so moving the focus to other triggers the
    // focus-loss check.
    edit->SetFocus();
    YieldRounds();
  }
  void TearDown() override {
    // Destroy is deferred, so the event loop runs to let the windows go before the next test.
    frame->Destroy();
    YieldRounds(2);
  }

  wxFrame* frame = nullptr;
  TNivraRichEdit* edit = nullptr;
  wxTextCtrl* other = nullptr;
  ScriptedPrompt prompt;
  // While in scope, errors go to the scripted prompt, which records them instead of showing
  // dialogs.
  ScopedPrompt scope{prompt};
};

TEST_F(NivraRichEdit, StoredTextsComeBackUnchanged) {
  // Each fragment must come back byte for byte after a load. They cover bold, underline, brackets,
  // hex and Unicode escapes, paragraph and line breaks, and superscript.
  const char* texts[] = {
      "",
      "plain",
      "\\b Hello\\b0 ",
      "a\\ul b\\ulnone ",
      "<note \\i in italics\\i0 > text",
      "caf\\'e9 \\u937\\'3f",
      "one\\par two\\line three",
      "x\\super 2\\nosupersub ",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    edit->TextToRtf(t, false);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(edit->RtfToText(), t);
    EXPECT_EQ(edit->GetText(kTextStored), t);
  }
  EXPECT_EQ(edit->AllowedControlWords(),
            (std::vector<std::string>{"fs", "ltrpar", "pard", "plain", "f"}));
}

TEST_F(NivraRichEdit, PlainTextsInTheSingleByteSetAndInUtf8) {
  // In single-byte form the paragraph end becomes CR, and the character outside the code page
  // becomes "?".
  edit->TextToRtf("caf\\'e9\\par \\u937\\'3f", false);
  EXPECT_EQ(edit->GetText(kTextSingleByte), "caf\xE9\r?");
  EXPECT_EQ(edit->GetText(kTextUtf8), "caf\xC3\xA9\r\xCE\xA9");
}

TEST_F(NivraRichEdit, TypedTextWithBoldToggledGivesTheStoredFragment) {
  wxUIActionSimulator sim;
  sim.Text("ab");
  // The Ctrl+B presses surround "cd", so the stored fragment opens bold before it and closes with
  // "\b0 " after it.
  sim.Char('b', wxMOD_CONTROL);
  sim.Text("cd");
  sim.Char('b', wxMOD_CONTROL);
  YieldRounds();
  EXPECT_TRUE(edit->IsModified());
  EXPECT_EQ(edit->RtfToText(), "ab\\b cd\\b0 ");
}

TEST_F(NivraRichEdit, ClearLoadsAnEmptyText) {
  edit->TextToRtf("\\b x\\b0 ", false);
  edit->Clear();
  EXPECT_EQ(edit->RtfToText(), "");
  EXPECT_TRUE(edit->IsEmpty());
}

TEST_F(NivraRichEdit, PastedTextTakesTheFieldsLook) {
  edit->TextToRtf("ab", false);
  edit->SetInsertionPoint(1);
  // The pasted font, size and colour are dropped while bold is kept, and the text is inserted
  // between "a" and "b".
  const TRtfDocument pasted = ReadRtf(
      "{\\rtf1{\\fonttbl{\\f0 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs40\\cf1\\b "
      "bold red\\b0  plain}");
  edit->PasteFormatted(pasted);
  EXPECT_EQ(edit->RtfToText(), "a\\b bold red\\b0  plainb");
}

TEST_F(NivraRichEdit, ChangingTheFontKeepsTextFormatAndSelection) {
  edit->TextToRtf("one \\b two\\b0  three", false);
  edit->SetSelection(2, 6);
  edit->SetFont(wxFont(wxFontInfo(14).FaceName("DejaVu Serif")));
  // The field font's size reads twice the 14-point size.
  EXPECT_EQ(edit->GetFieldFont().size, 28);
  EXPECT_EQ(edit->RtfToText(), "one \\b two\\b0  three");
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 6);
}

TEST_F(NivraRichEdit, CommentValidatorRefusesFocusLossAndPutsTheCaretAtTheError) {
  // A comment validator with an owner also switches the field to plain-text validation.
  edit->SetValidator(TCommentValidator(edit, frame, true));
  EXPECT_EQ(edit->GetValidationTextForm(), kValidatePlainText);
  edit->TextToRtf("a <b", false);
  edit->SetInsertionPoint(0);
  prompt.Expect("Text Comment Error", PromptAnswer::kOk);
  other->SetFocus();
  // Forty rounds let the deferred hand-over run. One prompt is shown, the focus comes back, and
  // nothing stays pending.
  YieldRounds(40);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "The text you have been editing is not valid:\n"
            "An opening bracket did not have a matching closing bracket.\n\n"
            "Please correct this error before continuing");
  EXPECT_EQ(wxWindow::FindFocus(), edit);
  EXPECT_EQ(edit->GetInsertionPoint(), 4);  // after the error, within the text
  EXPECT_EQ(TNivraRichEdit::AwaitingRefocus(), nullptr);

  // "a > b": error 2 at 2, the caret goes after the bracket.
  prompt.Clear();
  edit->TextToRtf("a > b", false);
  prompt.Expect("Text Comment Error", PromptAnswer::kOk);
  // CanClose queues the same hand-over without any focus change.
  EXPECT_FALSE(edit->CanClose());
  EXPECT_FALSE(TNivraRichEdit::FocusedFieldIsValid());
  YieldRounds(40);
  EXPECT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(edit->GetInsertionPoint(), 3);

  // A valid text lets the focus go.
  prompt.Clear();
  // Nested brackets are valid, so the focus leaves without a prompt.
  edit->TextToRtf("<<nested> text>", false);
  EXPECT_TRUE(edit->CanClose());
  other->SetFocus();
  YieldRounds(20);
  EXPECT_TRUE(prompt.Shown().empty());
  EXPECT_EQ(wxWindow::FindFocus(), other);
}

TEST_F(NivraRichEdit, TabWithInvalidTextReportsAndIsSwallowed) {
  edit->SetValidator(TCommentValidator(edit, frame, true));
  edit->TextToRtf("a > b", false);
  // With the caret at the end of "a > b", Tab must report the error and leave both the text and
  // the focus as they were.
  edit->SetInsertionPoint(5);
  prompt.Expect("Text Comment Error", PromptAnswer::kOk);
  wxUIActionSimulator sim;
  sim.Char(WXK_TAB);
  YieldRounds();
  EXPECT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(edit->GetValue(), "a > b");
  EXPECT_EQ(wxWindow::FindFocus(), edit);
}

TEST_F(NivraRichEdit, CopyAndPasteKeepTheEffects) {
  edit->TextToRtf("plain \\b bold\\b0 ", false);
  // Selects "n bol", part plain and part bold, and pastes it at the start.
  edit->SetSelection(4, 9);
  edit->Copy();
  YieldRounds();
  edit->SetInsertionPoint(0);
  edit->SelectNone();
  // On a display without a clipboard, the paste is skipped instead of failed.
  if (!edit->CanPaste())
    GTEST_SKIP() << "no clipboard on this display";
  edit->Paste();
  EXPECT_EQ(edit->RtfToText(), "n \\b bol\\b0 plain \\b bold\\b0 ");
}

TEST_F(NivraRichEdit, CommentBracketsAreShownUnformatted) {
  edit->SetValidator(TCommentValidator(edit, frame, false));
  edit->TextToRtf("x \\b <bold>\\b0  y", false);
  EXPECT_TRUE(edit->IsValid(false));
  // Bold around the bracketed part moves inside the brackets, so the brackets stay unformatted.
  EXPECT_EQ(edit->RtfToText(), "x <\\b bold\\b0 > y");
}

TEST_F(NivraRichEdit, SlashRuleAndNoOwner) {
  edit->SetValidator(TCommentValidator(edit, frame, true));
  edit->TextToRtf("x / y", false);
  // The slash at index 2 is reported with code 11.
  EXPECT_FALSE(edit->IsValid(false));
  auto* v = dynamic_cast<TNivraValidator*>(edit->GetValidator());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetError().code, 11);
  EXPECT_EQ(v->GetError().position, 2);
  edit->SetValidator(TCommentValidator(edit, nullptr, true));  // no owner: valid at once
  EXPECT_TRUE(edit->IsValid(false));
}

TEST_F(NivraRichEdit, InvalidTextDisablesAndDropsTheFileCommands) {
  bool reachedFrame = false;
  // Records whether a Save command gets past the field to the frame.
  frame->Bind(
      wxEVT_MENU, [&](wxCommandEvent&) { reachedFrame = true; }, cmd::kFileSave);
  edit->SetValidator(TCommentValidator(edit, frame, true));
  edit->TextToRtf("a <b", false);
  edit->SetFocus();
  YieldRounds();
  ASSERT_EQ(wxWindow::FindFocus(), edit);

  // The update event is processed on the field directly; Enable(false) marks it as both set and
  // disabled.
  wxUpdateUIEvent update(cmd::kFileSave);
  update.SetEventObject(edit);
  edit->ProcessWindowEvent(update);
  EXPECT_TRUE(update.GetSetEnabled());
  EXPECT_FALSE(update.GetEnabled());

  prompt.Expect("Text Comment Error", PromptAnswer::kOk);
  wxCommandEvent save(wxEVT_MENU, cmd::kFileSave);
  save.SetEventObject(edit);
  // With invalid text, Save stops at the field, and the queued hand-over shows one prompt.
  edit->ProcessWindowEvent(save);
  YieldRounds(20);
  EXPECT_FALSE(reachedFrame);
  EXPECT_EQ(prompt.Shown().size(), 1u);

  // With valid text, the update is left alone and Save travels on to the frame.
  edit->TextToRtf("a <b>", false);
  wxUpdateUIEvent again(cmd::kFileSave);
  edit->ProcessWindowEvent(again);
  EXPECT_FALSE(again.GetSetEnabled() && !again.GetEnabled());
  wxCommandEvent save2(wxEVT_MENU, cmd::kFileSave);
  edit->ProcessWindowEvent(save2);
  EXPECT_TRUE(reachedFrame);  // passed on to the windows above
}

TEST(NivraRichEditInDialog, EscapeInsideTheTextDoesNotCloseTheDialog) {
  // A Cancel button lets Escape close the dialog, except that the multi-line field keeps it.
  auto* dlg = new wxDialog(nullptr, wxID_ANY, "dialog");
  auto* edit = new TNivraRichEdit(dlg, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 100));
  new wxButton(dlg, wxID_CANCEL, "Cancel", wxPoint(0, 110));
  dlg->Show();
  edit->SetFocus();
  YieldRounds();
  ASSERT_EQ(wxWindow::FindFocus(), edit);
  wxUIActionSimulator sim;
  sim.Char(WXK_ESCAPE);
  YieldRounds();
  EXPECT_TRUE(dlg->IsShown());
  dlg->Destroy();
  YieldRounds(2);
}

}  // namespace
}  // namespace nivra
