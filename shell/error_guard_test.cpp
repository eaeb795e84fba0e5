/*
 * Checks that OK on the guard's box lets the program go on any number of times, that Cancel ends
 * it with the exception's type code, and that a diagnostic report shows a box with only an OK
 * button and then returns.
 */
#include "shell/error_guard.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompt.h"
#include "shell/diag_out_win.h"

namespace nivra {
namespace {

TEST(ErrorGuardTest, OkGoesOnCancelEndsWithTheCode) {
  ScriptedPrompt p;
  ScopedPrompt scope(p);
  TBinFileEx ex(TBinFileEx::kCantOpen, "/d/set.nvr");
  // Three OKs in a row: each answer is taken on its own, and none ends the program.
  for (int i = 0; i < 3; ++i) {
    p.Expect("NIVRA error", PromptAnswer::kOk);
    EXPECT_TRUE(AskAfterEscapedError(ex).keepRunning);
  }
  p.Expect("NIVRA error", PromptAnswer::kCancel);
  GuardDecision d = AskAfterEscapedError(TVOEx(TVOEx::kReadBeyond));
  EXPECT_FALSE(d.keepRunning);
  EXPECT_EQ(d.exitCode, TVOEx::kReadBeyond);
  EXPECT_TRUE(p.Unexpected().empty());
  // The box text includes the exception's message.
  EXPECT_NE(p.Shown()[0].text.find(ex.GetMessageText()), std::string::npos);
}

TEST(ErrorGuardTest, DiagnosticBoxNeverEndsTheProgram) {
  ScriptedPrompt p;
  ScopedPrompt scope(p);
  p.Expect("", PromptAnswer::kOk);
  DiagOutWin out;
  TBinFileEx(TBinFileEx::kWriteFailed, "/d/set.nvr").Report(out, nullptr);
  ASSERT_EQ(p.Shown().size(), 1u);
  // The caption starts with the file's path.
  EXPECT_EQ(p.Shown()[0].caption.rfind("/d/set.nvr", 0), 0u);
  EXPECT_EQ(p.Shown()[0].buttons, PromptButtons::kOk);
  // Reaching this line is the point: the report returned to its caller.
}

}  // namespace
}  // namespace nivra
