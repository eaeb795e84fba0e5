#include "shell/app_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "shell/recent_files.h"

namespace nivra {
namespace {

TEST(RecentFilesTest, MostRecentFirstAtMostFour) {
  TRecentFiles f;
  for (const char* p : {"/a", "/b", "/c", "/d", "/e"})
    f.Add(p);
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{"/e", "/d", "/c", "/b"}));
  f.Add("/c");
  EXPECT_EQ(f.Entries(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
  f.Add("");
  EXPECT_EQ(f.Entries().size(), 4u);
  EXPECT_EQ(RecentFileLabel(0, "/x&y.nvr"), "&1 /x&&y.nvr");
}

TEST(RecentFilesTest, StoredInTheUsersConfigFolderKeepingOtherSections) {
  std::string t = ::testing::TempDir() + "cfg_XXXXXX";
  ASSERT_NE(mkdtemp(t.data()), nullptr);
  setenv("XDG_CONFIG_HOME", t.c_str(), 1);
  EXPECT_EQ(TNivraSettings::ProfilePath(), t + "/nivra/NivraApp.ini");
  EXPECT_TRUE(TNivraSettings::LoadRecentFiles().Entries().empty());
  TRecentFiles f;
  f.Add("/d/one.nvr");
  f.Add("/d/two.nvr");
  ASSERT_TRUE(TNivraSettings::StoreRecentFiles(f));
  {
    std::ofstream out(TNivraSettings::ProfilePath(), std::ios::app);
    out << "[Other]\nkeep=1\n";
  }
  ASSERT_TRUE(TNivraSettings::StoreRecentFiles(f));
  TIniFile ini;
  ASSERT_TRUE(ini.Load(TNivraSettings::ProfilePath()));
  EXPECT_EQ(ini.Get("MRU", "Count"), "4");
  EXPECT_EQ(ini.Get("MRU", "MRU0"), "/d/two.nvr");
  EXPECT_EQ(ini.Get("MRU", "MRU2"), "");
  EXPECT_EQ(ini.Get("Other", "keep"), "1");
  EXPECT_EQ(TNivraSettings::LoadRecentFiles().Entries(),
            (std::vector<std::string>{"/d/two.nvr", "/d/one.nvr"}));
  EXPECT_EQ(TNivraSettings::ProgramPath("ZUKQW"), "");
  {
    std::ofstream out(TNivraSettings::ProfilePath(), std::ios::app);
    out << "[Programs]\nzukqw=/opt/suite/ZUKQW\n";
  }
  EXPECT_EQ(TNivraSettings::ProgramPath("ZUKQW"), "/opt/suite/ZUKQW");

  // File dialogs start in the data set's folder, else in the last one used.
  EXPECT_EQ(TNivraSettings::DialogFolder(""), "");
  ASSERT_TRUE(TNivraSettings::NoteDialogChoice("/home/u/data/set.nvr"));
  EXPECT_EQ(TNivraSettings::DialogFolder(""), "/home/u/data");
  EXPECT_EQ(TNivraSettings::DialogFolder("/srv/sets/b.nvr"), "/srv/sets");
  EXPECT_EQ(TNivraSettings::LoadRecentFiles().Entries().size(), 2u);
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace nivra
