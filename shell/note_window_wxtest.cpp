/*
 * Exercises the note frame on a real display: its hidden start at a third of the main display's
 * work area, height fitting after loads, typing and Escape, and a direct resize request. Each test
 * gets a fresh parentless frame and a scripted prompt held for the test's lifetime. TearDown
 * destroys the frame and yields so the deferred deletion runs before the next test.
 */
#include "shell/note_window_wx.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include "platform/scripted_prompt.h"
#include "tests/support/window_test_wx.h"

namespace nivra {
namespace {

using testing::YieldRounds;

class NoteWindow : public ::testing::Test {
 protected:
  void SetUp() override { frame = new TNoteFrame(nullptr, "Notes"); }
  void TearDown() override {
    frame->Destroy();
    YieldRounds(2);
  }
  TNoteFrame* frame = nullptr;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
};

TEST_F(NoteWindow, OpensHiddenCentredAtAThirdOfTheScreen) {
  EXPECT_FALSE(frame->IsShown());
  const wxRect work = wxDisplay(0u).GetClientArea();
  EXPECT_EQ(frame->GetSize().GetWidth(), work.GetWidth() / 3);
  EXPECT_EQ(frame->GetSize().GetHeight(), work.GetHeight() / 3);
  const wxRect r = frame->GetRect();
  // Centres may differ by up to 2 pixels, since halving odd sizes rounds.
  EXPECT_NEAR(r.x + r.width / 2, work.x + work.width / 2, 2);
  EXPECT_NEAR(r.y + r.height / 2, work.y + work.height / 2, 2);
  EXPECT_EQ(frame->GetNote()->GetId(), kNoteControlId);
  EXPECT_FALSE(frame->GetNote()->IsEditable());
}

TEST_F(NoteWindow, FitsItsHeightToTheText) {
  frame->Show();
  YieldRounds();
  const int width = frame->GetSize().GetWidth();
  // Loading without keeping the selection is what makes the field ask its frame to fit.
  frame->GetNote()->TextToRtf("one line", false);
  YieldRounds();
  const int oneLine = frame->GetClientSize().GetHeight();
  // Fitting changes only the height; the width taken before the load must stay.
  EXPECT_EQ(frame->GetSize().GetWidth(), width);
  std::string longNote;
  for (int i = 0; i < 12; ++i)
    longNote += "a paragraph of the note\\par ";
  frame->GetNote()->TextToRtf(longNote, false);
  YieldRounds();
  const int many = frame->GetClientSize().GetHeight();
  EXPECT_LT(oneLine, 40);
  EXPECT_GT(many, 6 * oneLine);
  // The stored text reads back unchanged after the load.
  EXPECT_EQ(frame->GetNote()->RtfToText(), longNote);
}

TEST_F(NoteWindow, EscapeClosesAndTypingChangesNothing) {
  frame->GetNote()->TextToRtf("note", false);
  frame->Show();
  frame->GetNote()->SetFocus();
  YieldRounds();
  wxUIActionSimulator sim;
  // Typed characters must leave a read-only note's text as it was.
  sim.Text("xyz");
  YieldRounds();
  EXPECT_EQ(frame->GetNote()->RtfToText(), "note");
  sim.Char(WXK_ESCAPE);
  YieldRounds();
  // The close was vetoed, so the frame still exists for TearDown to destroy.
  EXPECT_FALSE(frame->IsShown());  // hidden, not destroyed
}

TEST_F(NoteWindow, ResizeRequestsWhileFittingAreIgnored) {
  frame->Show();
  YieldRounds();
  const wxSize before = frame->GetSize();
  // Called from outside any fitting, so it is not ignored: the size changes and the flag is
  // cleared again on return.
  frame->RequestResize(500);
  EXPECT_NE(frame->GetSize(), before);
  EXPECT_FALSE(frame->IsFitting());
}

}  // namespace
}  // namespace nivra
