#include "annotator/core/char_list.h"

#include <gtest/gtest.h>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"

namespace kelvarn {
namespace {

TEST(CharListTest, FindIgnoresCaseSearchesInsideNamesAndWraps) {
  const std::vector<NumberedText> entries = {
      {1, "Leaf shape"},   {2, "Petal colour"}, {3, "<EXCLUDED>"},
      {4, "Sepal COLOUR"}, {5, "\xC9tamine"},  // "Étamine" in Windows-1252
  };
  struct Case {
    const char* typed;
    int start;
    std::optional<int> found;
  };
  const Case cases[] = {
      {"colour", 0, 1},  // lower case, in the middle of a name
      {"colour", 1, 1},  // from the selected entry on
      {"colour", 2, 3},  // "Find Next" after the first match
      {"colour", 4, 1},  // wraps to the top
      {"shape", 1, 0},   // up to the starting entry
      {"étam", 0, 4},    // typed in UTF-8, any case
      {"ÉTAM", 0, 4},          {"stem", 0, std::nullopt},
      {"€x", 0, std::nullopt}, {"colour", -1, 1},  // no selection: from the top
  };
  for (const Case& c : cases) {
    const std::optional<std::string> key = FindKey(c.typed);
    ASSERT_TRUE(key) << c.typed;
    EXPECT_EQ(FindEntry(entries, *key, c.start), c.found) << c.typed << " from " << c.start;
  }
  EXPECT_FALSE(FindKey(""));
  EXPECT_FALSE(FindKey("leaf \xE2\x86\x92"));  // an arrow: no name holds one
  EXPECT_EQ(FindKey(std::string(80, 'a'))->size(), 50u);
}

TEST(CharListTest, EntriesFiltersAndChoice) {
  testing::TempDir dir;
  TTorvexFixture f;
  f.characters = {{"leaf", {"a"}, {}, 1}, {"p\xE9tale", {"b"}, {}, 1}};
  f.mask = std::vector<bool>{true, false, true};  // character 2 is excluded
  f.items = {"Acacia", "Betula"};
  TOpenedFixture opened;
  ASSERT_TRUE(opened.Open(f, dir.path()));
  FileInfoBlock& ds = opened.ds;
  TFigureInfo figure;
  figure.fileName = "leaf.gif";
  ds.charFigures[2].push_back(figure);
  ds.itemFigures[0].push_back(TFigureInfo{});  // a figure without a file

  auto chars = CharListEntries(ds, kCharacterList, kListAll);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(CharListEntryText(chars[1]), "2. <EXCLUDED>");
  EXPECT_EQ(CharListEntryText(chars[2]), "3. p\xC3\xA9tale");  // shown in UTF-8
  EXPECT_TRUE(IsIllustrated(ds, kCharacterList, 3));
  EXPECT_FALSE(IsIllustrated(ds, kItemList, 1));
  EXPECT_EQ(CharListEntries(ds, kCharacterList, kListWithFigures).size(), 1u);
  EXPECT_EQ(CharListEntries(ds, kCharacterList, kListWithoutFigures).size(), 2u);
  EXPECT_EQ(CharListEntries(ds, kItemList, kListWithoutFigures).size(), 2u);

  EXPECT_EQ(ChosenNumber(ds, kCharacterList, chars, 2), 3);
  EXPECT_EQ(ChosenNumber(ds, kCharacterList, chars, 1), 0);  // excluded
  EXPECT_EQ(ChosenNumber(ds, kCharacterList, chars, -1), 0);
  auto items = CharListEntries(ds, kItemList, kListAll);
  EXPECT_EQ(ChosenNumber(ds, kItemList, items, 1), 2);
  EXPECT_TRUE(IsExcludedEntry(ds, kCharacterList, 2));
  EXPECT_FALSE(IsExcludedEntry(ds, kItemList, 2));
}

}  // namespace
}  // namespace kelvarn
