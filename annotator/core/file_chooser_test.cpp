/*
 * Checks that ChooserFilter rewrites only a whole "*.*" pattern as "*", and that
 * TScriptedFileChooser hands out queued choices and cancels in order while recording every
 * request.
 */
#include "annotator/core/file_chooser.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

// The "*." pattern and "*.x*" are left as they are, and an empty filter stays empty.
TEST(FileChooserTest, AllFilesMatchNamesWithoutExtension) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"All files (*.*)|*.*", "All files (*.*)|*"},
      {"Sound files (*.WAV;*.MID)|*.WAV;*.MID|All files (*.*)|*.*",
       "Sound files (*.WAV;*.MID)|*.WAV;*.MID|All files (*.*)|*"},
      {"Mixed|*.GIF;*.*;*.x*", "Mixed|*.GIF;*;*.x*"},  // only the pattern alone
      {"Directives files (*.)|*.|All|*.*", "Directives files (*.)|*.|All|*"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooserFilter(c.in), c.out) << c.in;
}

TEST(FileChooserTest, ScriptAnswersInTurnAndRecordsRequests) {
  TScriptedFileChooser chooser;
  chooser.Answer("/data/a.gif");
  chooser.Cancel();
  // The third answer carries index 3, which replaces the request's 2.
  chooser.Answer("/data/b.gif", 3);
  TFileChooserRequest request;
  request.title = "Open Image to Insert";
  request.filterIndex = 2;
  const auto first = chooser.Choose(request);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "/data/a.gif");
  EXPECT_EQ(first->filterIndex, 2);  // the request's when the script gives none
  EXPECT_FALSE(chooser.Choose(request));
  EXPECT_EQ(chooser.Choose(request)->filterIndex, 3);
  EXPECT_EQ(chooser.Unexpected(), 0);
  EXPECT_FALSE(chooser.Choose(request));  // nothing left: cancelled, and noted
  EXPECT_EQ(chooser.Unexpected(), 1);
  // The fourth request was answered by an empty script, and it is still recorded.
  ASSERT_EQ(chooser.Requests().size(), 4u);
  EXPECT_EQ(chooser.Requests()[0].title, "Open Image to Insert");
}

}  // namespace
}  // namespace kelvarn
