/*
 * Checks SearchText against a table of starts, options and expected positions over one line of
 * text, and checks SearchStartFromSelection for all four combinations of direction and replacing.
 */
#include "platform/rtf/text_search.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(TextSearch, Cases) {
  // "Leaf" is at 0, "leaf" at 5, "leafy" at 11 and "LEAF" at 17; every expected position in the
  // table follows from these.
  const std::u32string text = U"Leaf leaf, leafy LEAF";
  struct Case {
    long start;
    const char32_t* what;
    TSearchOptions o;
    long found;
  } cases[] = {
      {0, U"leaf", {}, 0},
      {1, U"leaf", {}, 5},
      {0, U"leaf", {true, false, false}, 5},
      {6, U"leaf", {false, true, false}, 17},  // "leafy" is not a whole word
      {21, U"leaf", {false, false, true}, 17},
      {20, U"leaf", {false, false, true}, 11},
      {3, U"leaf", {false, false, true}, -1},
      {0, U"", {}, -1},
      {99, U"leaf", {}, -1},
      {0, U"tree", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(SearchText(text, c.start, c.what, c.o), c.found);
  }
}

TEST(TextSearch, StartFromSelection) {
  EXPECT_EQ(SearchStartFromSelection(4, 8, true, false), 4);  // upward: the start
  EXPECT_EQ(SearchStartFromSelection(4, 8, false, true), 4);  // replace finds the selection again
  EXPECT_EQ(SearchStartFromSelection(4, 8, false, false), 8);
  EXPECT_EQ(SearchStartFromSelection(4, 8, true, true), 8);
}

}  // namespace
}  // namespace nivra
