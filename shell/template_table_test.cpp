/*
 * Checks the template table's names and flags, and how the file-name search and the pick list
 * apply visibility and availability.
 */
#include "shell/template_table.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(TemplateTableTest, NineTemplatesOnlyTheFirstVisible) {
  auto t = TemplateTable();
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0].viewName, kViewAttrTrees);
  EXPECT_TRUE(t[0].Visible());
  EXPECT_EQ(t[0].flags, 0x44000002u);
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_FALSE(t[i].Visible()) << t[i].viewName;
    EXPECT_EQ(t[i].flags, 0x46000002u);
  }
  EXPECT_EQ(t[7].viewName, kViewRichEdit);
  EXPECT_EQ(t[8].viewName, kViewDirFileEdit);
}

TEST(TemplateTableTest, SearchByFileNameFindsOnlyAVisibleAvailableTemplate) {
  auto all = [](int) { return true; };
  // An upper-case extension is expected to match the filter.
  EXPECT_EQ(FindTemplateForPath("/d/A.NVR", all), 0);
  EXPECT_EQ(FindTemplateForPath("/d/a.txt", all), -1);
  // While the visible view kind is not built, nothing matches: the hidden
  // templates are never found by file name.
  auto noTrees = [](int i) { return i != 0; };
  // Template 0 is the only visible one, so excluding it leaves no match even for a matching name.
  EXPECT_EQ(FindTemplateForPath("/d/a.nvr", noTrees), -1);
}

TEST(TemplateTableTest, PickListStopsBeforeTheTextViews) {
  auto all = [](int) { return true; };
  auto names = ViewTypeChoices(all);
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names.back(), std::string(kViewImage));
  // Indexes 7 and 8 are never reached because the loop stops at index 7, so only index 2 is
  // listed.
  auto some = [](int i) { return i == 7 || i == 8 || i == 2; };
  EXPECT_EQ(ViewTypeChoices(some), std::vector<std::string>({std::string(kViewCharEdit)}));
}

}  // namespace
}  // namespace nivra
