#include "platform/prompt.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompt.h"

namespace nivra {
namespace {

TEST(PromptTest, ScriptedPromptAnswersInOrderAndRecordsTheUnexpected) {
  ScriptedPrompt p;
  p.Expect("CONFIRM", PromptAnswer::kNo);
  {
    ScopedPrompt scope(p);
    EXPECT_EQ(AskUser("Save?", "CONFIRM", PromptButtons::kYesNoCancel, PromptIcon::kQuestion),
              PromptAnswer::kNo);
    // Nothing scripted: answered as a closed box and recorded.
    EXPECT_EQ(AskUser("Boom", "ERROR", PromptButtons::kYesNoCancel, PromptIcon::kError),
              PromptAnswer::kCancel);
  }
  EXPECT_EQ(p.Shown().size(), 2u);
  ASSERT_EQ(p.Unexpected().size(), 1u);
  EXPECT_EQ(p.Unexpected()[0].caption, "ERROR");
  // Out of scope the default prompt answers; it never blocks.
  EXPECT_EQ(AskUser("x", "y", PromptButtons::kYesNo, PromptIcon::kNone), PromptAnswer::kNo);
}

TEST(PromptTest, AnswerForACaptionThatDoesNotMatchIsKept) {
  ScriptedPrompt p;
  p.Expect("READ ONLY", PromptAnswer::kOk);
  ScopedPrompt scope(p);
  EXPECT_EQ(AskUser("t", "ERROR", PromptButtons::kOkCancel, PromptIcon::kError),
            PromptAnswer::kCancel);
  EXPECT_EQ(p.Pending(), 1u);
}

}  // namespace
}  // namespace nivra
