#include "chareditors/item_edit_rules.h"

#include <gtest/gtest.h>

namespace nivra::testing {
namespace {

TEST(ItemEditRules, NameCheck) {
  struct Case {
    const char* what;
    TItemCheckFacts facts;
    TItemCheck expected;
  };
  const Case cases[] = {
      {"a name used once", {false, 1, false, true}, TItemCheck::kPass},
      {"a name not stored yet", {false, 0, true, false}, TItemCheck::kPass},
      {"a name used twice", {false, 2, false, true}, TItemCheck::kDuplicate},
      {"empty, blank, deleteEmpty", {true, 0, true, true}, TItemCheck::kDeleteBlank},
      {"empty, blank, appending", {true, 0, true, false}, TItemCheck::kEmpty},
      {"empty, coded item", {true, 0, false, true}, TItemCheck::kEmpty},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideItemCheck(c.facts), c.expected) << c.what;
}

TEST(ItemEditRules, NumberField) {
  struct Case {
    const char* text;
    bool move;
    uint32_t number;
    bool creating;
  };
  // Six items, the third current.
  const Case cases[] = {
      {"", false, 0, false}, {"3", false, 0, false},         {"0", true, 1, false},
      {"7", true, 7, true},  {"99999999999", true, 7, true}, {"5x", true, 5, false},
  };
  for (const Case& c : cases) {
    const TNumberTarget t = ReadCharacterNumber(c.text, 3, 6);
    EXPECT_EQ(t.move, c.move) << c.text;
    if (c.move) {
      EXPECT_EQ(t.number, c.number) << c.text;
      EXPECT_EQ(t.creating, c.creating) << c.text;
    }
  }
}

TEST(ItemEditRules, ListRowsAndDrags) {
  // Three items, the second current and named: names, then "4. [new]" in grey.
  EXPECT_EQ(ItemListRowText(1, 3, 2, false, false).text, "2. ");
  EXPECT_TRUE(ItemListRowText(1, 3, 2, false, false).feature);
  EXPECT_EQ(ItemListRowText(3, 3, 2, false, false).text, "4. [new]");
  EXPECT_TRUE(ItemListRowText(3, 3, 2, false, false).isNew);
  // A new blank item 4 being named: its own row reads "[new]" while its name
  // is empty, and the extra row is empty.
  EXPECT_EQ(ItemListRowText(3, 4, 4, true, true).text, "4. [new]");
  EXPECT_EQ(ItemListRowText(4, 4, 4, true, true).text, "");
  EXPECT_EQ(ItemListRowText(3, 4, 4, false, true).text, "4. ");
  // Drags: item rows only, not the new last item.
  EXPECT_TRUE(CanDragItemRow(0, 3, false));
  EXPECT_TRUE(CanDragItemRow(2, 3, false));
  EXPECT_FALSE(CanDragItemRow(3, 3, false));
  EXPECT_FALSE(CanDragItemRow(-1, 3, false));
  EXPECT_FALSE(CanDragItemRow(2, 3, true));
  EXPECT_TRUE(CanDragItemRow(1, 3, true));
}

}  // namespace
}  // namespace nivra::testing
