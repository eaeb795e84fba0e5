/*
 * Checks the description reader by writing what it reads through the fixture into a temporary
 * folder and opening those files as the data set does, and checks each refusal's message.
 */
#include "annotator/core/torvex_description.h"

#include <gtest/gtest.h>

#include "annotator/core/dataset_files.h"
#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

TEST(TorvexDescription, ReadsIntoFilesTheDataSetReads) {
  const std::string text =
      "# a comment\r\n"
      "heading Small <test> set\r\n"
      "\n"
      "character unordered Colour <of the head>\n"
      "  state black\n"
      "  state red and black\n"
      "  notes Seen from above.\n"
      "excluded\n"
      "character real Length\n"
      "  units mm\n"
      "character text Remarks\n"
      "item Formica fusca\n"
      "item Lasius niger\n";
  TTorvexFixture f;
  std::string error;
  ASSERT_TRUE(ParseTorvexDescription(text, f, error)) << error;
  testing::TempDir dir;
  ASSERT_TRUE(f.WriteFiles(dir.path()));
  FileInfoBlock ds;
  ASSERT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
  ASSERT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
  EXPECT_EQ(ds.charCount, 4);
  // Four characters are numbered, the excluded one included: it maps to -1 and the others to
  // stored positions 0 to 2.
  EXPECT_EQ(ds.charMap, (std::vector<int32_t>{0, -1, 1, 2}));
  EXPECT_EQ(ds.GetStateText(0, 0, 1), "Colour");
  EXPECT_EQ(ds.GetStateText(0, 2, 0), "red and black");
  EXPECT_EQ(ds.GetCharacterNotes(0), "Seen from above.");
  EXPECT_EQ(ds.GetCharacterType(2), 4);
  EXPECT_EQ(ds.GetStateCount(2), 1);
  // The units of the real character come back as its one state, state 1.
  EXPECT_EQ(ds.GetStateText(2, 1, 0), "mm");
  EXPECT_EQ(ds.GetCharacterType(3), 5);
  EXPECT_EQ(ds.GetStateCount(3), 0);
  EXPECT_EQ(ds.itemCount, 2);
  EXPECT_EQ(ds.GetItemName(1, 0, false), "Lasius niger");
  // The heading keeps its angle brackets, as texts are copied byte for byte, and the CR LF endings
  // of the first lines are gone.
  EXPECT_EQ(ds.heading, "Small <test> set");
}

TEST(TorvexDescription, RefusesWhatItDoesNotUnderstand) {
  // Each message names the physical line, with blank lines counted; a second units line fails
  // because the first one already filled the character's one state.
  const std::pair<const char*, const char*> cases[] = {
      {"character nominal Colour\n", "line 1: unknown character type \"nominal\""},
      {"character unordered\n", "line 1: character without a description"},
      {"\nstate red\n", "line 2: \"state\" outside a character"},
      {"character integer Legs\nstate six\n",
       "line 2: a state of a character that is not multistate"},
      {"character ordered Size\nunits mm\n", "line 2: units only once, of a numeric character"},
      {"character real Size\nunits mm\nunits cm\n",
       "line 3: units only once, of a numeric character"},
      {"item\n", "line 1: item without a name"},
      {"taxon Formica\n", "line 1: unknown statement \"taxon\""},
  };
  for (const auto& [text, message] : cases) {
    TTorvexFixture f;
    std::string error;
    EXPECT_FALSE(ParseTorvexDescription(text, f, error)) << text;
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace kelvarn
