#include "annotator/core/main_window_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

using testing::TempDir;

TEST(MainWindowRulesTest, TitleNamesTheChosenDescription) {
  const std::string description = "Caf\xE9 weeds";  // as the index stores it
  EXPECT_EQ(MainWindowTitle(&description), "KELVARON - Caf\xC3\xA9 weeds");
  EXPECT_EQ(MainWindowTitle(nullptr), kDefaultMainTitle);
}

// The per-user index starts as a copy of the one installed with the
// program; an index already there is kept, and the program's copy is never
// written.
TEST(MainWindowRulesTest, IndexLiesInTheUserFolderAndStartsFromTheInstalledOne) {
  TempDir data, program;
  program.Write("torvex.ind", "installed\n");
  const std::string path = ResolveIndexPath(data.path(), program.path());
  EXPECT_EQ(path, data.path() + "/nivra/torvex.ind");
  EXPECT_EQ(data.Read("nivra/torvex.ind"), "installed\n");

  data.Write("nivra/torvex.ind", "mine\n");
  EXPECT_EQ(ResolveIndexPath(data.path(), program.path()), path);
  EXPECT_EQ(data.Read("nivra/torvex.ind"), "mine\n");
  EXPECT_EQ(program.Read("torvex.ind"), "installed\n");

  TempDir fresh, bare;
  EXPECT_EQ(ResolveIndexPath(fresh.path(), bare.path()), fresh.path() + "/nivra/torvex.ind");
  EXPECT_FALSE(std::filesystem::exists(fresh.File("nivra")));  // made when first written
  EXPECT_EQ(ResolveIndexPath("", program.path()), "");
}

TEST(MainWindowRulesTest, ProposedDirectivesName) {
  TempDir dir;
  EXPECT_EQ(ProposedDirectivesName("", dir.path()), "");
  dir.Write("tovex", "*CHARACTER IMAGES\n");
  EXPECT_EQ(ProposedDirectivesName("", dir.path()), "tovex");
  EXPECT_EQ(ProposedDirectivesName("/data/set/cimages", dir.path()), "cimages");
}

TEST(MainWindowRulesTest, FontHeightsAreStoredAt120PixelsPerInch) {
  struct Case {
    int32_t stored;
    int dpi;
    int32_t shown;
  } cases[] = {{-24, 96, -19}, {-24, 120, -24}, {-16, 144, -19}, {-20, 0, -20}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontHeightToScreen(c.stored, c.dpi), c.shown) << c.stored << " at " << c.dpi;
    // Back from the dialog: within a pixel of where it started.
    EXPECT_NEAR(FontHeightFromScreen(c.shown, c.dpi), c.stored, 1) << c.dpi;
  }
  EXPECT_EQ(FontHeightFromScreen(-12, 96), -15);
}

TEST(MainWindowRulesTest, EmulatedSizeOnlyWhenItDiffersFromTheScreen) {
  EXPECT_EQ(EmulatedLayoutSize(1280, 1024, 1280), (TLayoutSize{0, 0}));
  EXPECT_EQ(EmulatedLayoutSize(640, 480, 800), (TLayoutSize{640, 480}));
}

TEST(MainWindowRulesTest, RecentListKeepsTheLastActivatedFirst) {
  int a = 0, b = 0, c = 0;
  TRecentList<int> list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  list.Add(&a);  // already there: stays where it is
  EXPECT_EQ(list.Items(), (std::vector<int*>{&c, &b, &a}));
  list.MoveToHead(&a);
  EXPECT_EQ(list.Items(), (std::vector<int*>{&a, &c, &b}));
  list.Remove(&c);
  EXPECT_EQ(list.Head(), &a);
  EXPECT_EQ(list.Items(), (std::vector<int*>{&a, &b}));
  list.Remove(&a);
  list.Remove(&b);
  EXPECT_EQ(list.Head(), nullptr);
}

}  // namespace
}  // namespace kelvarn
