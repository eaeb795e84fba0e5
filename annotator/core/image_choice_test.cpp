#include "annotator/core/image_choice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "annotator/core/dataset_files.h"
#include "annotator/core/image_opener.h"
#include "annotator/core/test_util.h"
#include "platform/scripted_prompt.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;

class ImageChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("set/pics"));
    std::filesystem::create_directories(dir.File("other"));
    dir.Write("set/pics/Leaf.GIF", "GIF89a");
    dir.Write("other/Leaf.GIF", "GIF89a");
    dir.Write("other/stem.gif", "GIF89a");
    std::filesystem::create_directory_symlink(dir.File("set"), dir.File("link"));
    ds.dataSetFolder = dir.File("set");
    ds.SetImagePath("PICS;" + dir.File("set"));
  }

  testing::TempDir dir;
  FileInfoBlock ds;
  TLocalFileOpener opener;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
};

TEST_F(ImageChoiceTest, OutcomesOfAChosenFile) {
  struct Case {
    std::string chosen;
    TImageNameCheck::Outcome outcome;
    std::string name;
  };
  const Case cases[] = {
      // The name as on disk, found through an entry of another letter case.
      {dir.File("set/pics/Leaf.GIF"), TImageNameCheck::kOnImagePath, "Leaf.GIF"},
      // The same file reached by another path is still the one found.
      {dir.File("link/pics/Leaf.GIF"), TImageNameCheck::kOnImagePath, "Leaf.GIF"},
      {dir.File("other/Leaf.GIF"), TImageNameCheck::kDuplicate, dir.File("other/Leaf.GIF")},
      {dir.File("other/stem.gif"), TImageNameCheck::kNotOnPath, dir.File("other/stem.gif")},
  };
  for (const Case& c : cases) {
    const TImageNameCheck check = CheckImageName(c.chosen, ds, ds.dataSetFolder, opener);
    EXPECT_EQ(check.outcome, c.outcome) << c.chosen;
    EXPECT_EQ(check.name, c.name) << c.chosen;
  }
}

TEST_F(ImageChoiceTest, QuestionsDecideAndNoShowsTheDialogAgain) {
  TScriptedFileChooser chooser;
  TImageDialogPlace place{dir.File("set"), 1};
  // Elsewhere with the same name: No, then the one on the path.
  chooser.Answer(dir.File("other/Leaf.GIF"), 7);
  chooser.Answer(dir.File("set/pics/Leaf.GIF"), 2);
  prompt.Expect(kDuplicateNameCaption, PromptAnswer::kNo);
  EXPECT_EQ(ChooseImageFile(chooser, place, ds, ds.dataSetFolder, opener), "Leaf.GIF");
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, std::string(kSameNameOnImagePathText) + kImagePathQuestionTail);
  EXPECT_EQ(prompt.Shown()[0].buttons, nivra::PromptButtons::kYesNo);
  ASSERT_EQ(chooser.Requests().size(), 2u);
  EXPECT_EQ(chooser.Requests()[0].title, "Open Image to Insert");
  EXPECT_EQ(chooser.Requests()[0].folder, dir.File("set"));
  // The second dialog opens where the first file was chosen, with its filter.
  EXPECT_EQ(chooser.Requests()[1].folder, dir.File("other"));
  EXPECT_EQ(chooser.Requests()[1].filterIndex, 7);
  EXPECT_EQ(place.folder, dir.File("set/pics"));
  EXPECT_EQ(place.filterIndex, 2);

  // Not on the path: Yes stores the full path.
  prompt.Clear();
  chooser.Answer(dir.File("other/stem.gif"));
  prompt.Expect(kNotOnImagePathCaption, PromptAnswer::kYes);
  EXPECT_EQ(ChooseImageFile(chooser, place, ds, ds.dataSetFolder, opener),
            dir.File("other/stem.gif"));
  EXPECT_EQ(prompt.Shown().at(0).text, std::string(kNotOnImagePathText) + kImagePathQuestionTail);

  // Cancel: nothing, and the place stays.
  chooser.Cancel();
  EXPECT_EQ(ChooseImageFile(chooser, place, ds, ds.dataSetFolder, opener), std::nullopt);
  EXPECT_EQ(place.folder, dir.File("other"));
  EXPECT_TRUE(prompt.Unexpected().empty());
  EXPECT_EQ(chooser.Unexpected(), 0);
}

}  // namespace
}  // namespace kelvarn
