#include "shell/nivra_data_set_core.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/dir_file_desc.h"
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
  // The sample is shipped as its action-sets window shows it: opening
  // that window changes nothing, so closing asks nothing.
  core.Doc().EnsureStandardDirectivesFiles();
  EXPECT_FALSE(core.IsDirty());
  // Its directives files are the ones beside it, wherever it is copied.
  EXPECT_EQ(core.Doc().DirectivesFilePath(core.Doc().FindDirectivesFile("chars")->FileName()),
            dir.File("chars"));
  core.Close();
}

TEST(NivraDataSetCore, NoSampleRecordsAnAbsolutePath) {
  namespace fs = std::filesystem;
  int sets = 0;
  for (const auto& e :
       fs::recursive_directory_iterator(std::string(NIVRA_SOURCE_DIR) + "/samples")) {
    if (e.path().extension() != ".nvr")
      continue;
    ++sets;
    TNivraDataSetCore core(nullptr);
    ASSERT_TRUE(core.Open(e.path().string(), true)) << e.path();
    for (int32_t id : core.Doc().Master()->dir_files()) {
      const std::string stored = core.Doc().DirFile(id)->FileName();
      EXPECT_TRUE(fs::path(stored).is_relative()) << e.path() << ": " << stored;
    }
    core.Close();
  }
  EXPECT_GT(sets, 0);
}

TEST(NivraDataSetCore, DirectivesFilesKeepTheirFilesWhenTheDataSetMoves) {
  testing::ScopedDir dir;
  std::filesystem::create_directories(dir.File("a/sub"));
  std::filesystem::create_directories(dir.File("b"));
  TNivraDataSetCore core(nullptr);
  ASSERT_TRUE(core.New());
  TNivraDocument& doc = core.Doc();
  // Without a file the data set records what it is given; its standard
  // action sets stand for its folder, wherever that will be.
  TVODirFileDesc* inside = doc.CreateDirectivesFile(dir.File("a/sub/keys"), 0, 0, false);
  TVODirFileDesc* outside = doc.CreateDirectivesFile(dir.File("b/zuk"), 0, 0, false);
  const int32_t insideId = inside->UniqueId(), outsideId = outside->UniqueId();
  EXPECT_EQ(inside->FileName(), dir.File("a/sub/keys"));
  ASSERT_TRUE(core.Commit(dir.File("a/set.nvr")));
  EXPECT_EQ(doc.DirFile(insideId)->FileName(), "sub/keys");
  EXPECT_EQ(doc.DirFile(outsideId)->FileName(), dir.File("b/zuk"));
  EXPECT_EQ(doc.FindDirectivesFile("specs")->FileName(), "specs");
  EXPECT_EQ(doc.StoredDirectivesPath(dir.File("a/../a/x")), "x");
  EXPECT_EQ(doc.StoredDirectivesPath(dir.File("ab/x")), dir.File("ab/x"));  // not under "a"

  // Saved in another folder, every name still leads to the same file.
  ASSERT_TRUE(core.Commit(dir.File("b/set.nvr")));
  EXPECT_EQ(doc.DirFile(insideId)->FileName(), dir.File("a/sub/keys"));
  EXPECT_EQ(doc.DirFile(outsideId)->FileName(), "zuk");
  EXPECT_EQ(doc.DirectivesFilePath(doc.FindDirectivesFile("specs")->FileName()),
            dir.File("a/specs"));
  core.Close();

  TNivraDataSetCore reopened(nullptr);
  ASSERT_TRUE(reopened.Open(dir.File("b/set.nvr"), false));
  EXPECT_EQ(reopened.Doc().DirectivesFilePath(reopened.Doc().DirFile(outsideId)->FileName()),
            dir.File("b/zuk"));
  EXPECT_FALSE(reopened.IsDirty());
  reopened.Close();
}

}  // namespace
}  // namespace nivra
