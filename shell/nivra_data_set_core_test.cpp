#include "shell/nivra_data_set_core.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

TEST(NivraDataSetCore, NewSaveReopenRevert) {
  testing::ScopedDir dir;
  const std::string path = dir.File("set.nvr");
  {
    TNivraDataSetCore core(nullptr);
    ASSERT_TRUE(core.New());
    // A new data set has its standard action sets.
    EXPECT_NE(core.Doc().FindDirectivesFile("specs"), nullptr);
    EXPECT_EQ(core.CharacterCount(), 0);
    ASSERT_NE(core.Doc().InsertCharacter(0), 0);
    EXPECT_EQ(core.CharacterCount(), 1);
    EXPECT_TRUE(core.IsDirty());
    ASSERT_TRUE(core.Commit(path));
    EXPECT_EQ(NivraDocumentOf(&core), &core.Doc());
    core.Close();
  }
  TNivraDataSetCore core(nullptr);
  ASSERT_TRUE(core.Open(path, false));
  EXPECT_FALSE(core.IsReadOnly());
  EXPECT_EQ(core.CharacterCount(), 1);
  TNivraDocument* before = &core.Doc();
  core.Doc().InsertItem("Amara aenea", 0);
  EXPECT_EQ(core.ItemCount(), 1);
  // Reverting keeps the document object that the views hold.
  ASSERT_TRUE(core.Revert());
  EXPECT_EQ(&core.Doc(), before);
  EXPECT_EQ(core.ItemCount(), 0);
  EXPECT_EQ(core.CharacterCount(), 1);
  core.Close();

  TNivraDataSetCore missing(nullptr);
  EXPECT_FALSE(missing.Open(dir.File("none.nvr"), false));
  EXPECT_EQ(NivraDocumentOf(nullptr), nullptr);
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST(NivraDataSetCore, OpensTheSample) {
  testing::ScopedDir dir;
  const std::string copy = dir.File("beetles.nvr");
  std::filesystem::copy_file(std::string(NIVRA_SOURCE_DIR) + "/samples/beetles/beetles.nvr", copy);
  TNivraDataSetCore core(nullptr);
  ASSERT_TRUE(core.Open(copy, false));
  EXPECT_EQ(core.CharacterCount(), 8);
  EXPECT_EQ(core.ItemCount(), 6);
  EXPECT_NE(core.Doc().FindDirectivesFile("timages"), nullptr);
  core.Close();
}

}  // namespace
}  // namespace nivra
