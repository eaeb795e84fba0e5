/*
 * Checks CheckComments against a table of texts, then the bracket ranges it records, then the
 * exact texts of the message helpers.
 */
#include "shell/comment_check.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(CommentCheck, Cases) {
  struct Case {
    const char32_t* text;
    bool slashRule;
    int32_t code;
    int32_t position;
  } cases[] = {
      {U"a <b", true, kCommentUnclosedOpen, 4},
      {U"a > b", true, kCommentUnmatchedClose, 2},
      {U"x /", true, kCommentSlashBeforeBlank, 2},
      {U"x / y", true, kCommentSlashBeforeBlank, 2},
      {U"x /", false, 0, -1},
      {U"x/y", true, 0, -1},
      {U"<<nested> text>", true, 0, -1},
      {U"a<b", true, 0, -1},  // no blank before: not a bracket
      {U"b>c", true, 0, -1},
      {U"<a> <b> c", true, 0, -1},
      {U"", true, 0, -1},
      {U"<\u00e9>>", true, kCommentUnmatchedClose, 3},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the text's length labels a failure; "x / y", for example, shows
    // 5.
    SCOPED_TRACE(::testing::PrintToString(std::u32string(c.text).size()));
    const TCommentCheck r = CheckComments(c.text, c.slashRule);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.position, c.position);
  }
}

// In "a <b> c" the opener's range [1, 3) takes the blank before it and the closer's [4, 6) the
// blank after it; at the text's edges a range is the bracket alone.
TEST(CommentCheck, BracketRangesCoverTheBracketAndItsNeighbour) {
  const TCommentCheck r = CheckComments(U"a <b> c", false);
  ASSERT_EQ(r.bracketRanges.size(), 2u);
  EXPECT_EQ(r.bracketRanges[0], (std::pair<long, long>{1, 3}));
  EXPECT_EQ(r.bracketRanges[1], (std::pair<long, long>{4, 6}));
  const TCommentCheck atEnds = CheckComments(U"<b>", false);
  EXPECT_EQ(atEnds.bracketRanges[0], (std::pair<long, long>{0, 1}));
  EXPECT_EQ(atEnds.bracketRanges[1], (std::pair<long, long>{2, 3}));
}

TEST(CommentCheck, Messages) {
  EXPECT_EQ(CommentErrorMessage(kCommentUnclosedOpen),
            "The text you have been editing is not valid:\n"
            "An opening bracket did not have a matching closing bracket.\n\n"
            "Please correct this error before continuing");
  // Code 0 adds no error line, so the header runs straight into the closing sentence.
  EXPECT_EQ(CommentErrorMessage(0),
            "The text you have been editing is not valid:\nPlease correct this error before "
            "continuing");
  EXPECT_STREQ(CommentErrorText(kCommentSlashBeforeBlank),
               "A slash followed by white space is not permitted in this context");
}

}  // namespace
}  // namespace nivra
