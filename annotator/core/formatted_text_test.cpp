/*
 * Runs table cases through ConvertFormattedText, StripComments in each mode and BracketComments,
 * comparing the exact output bytes and the found flag.
 */
#include "annotator/core/formatted_text.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

TEST(ConvertFormattedText, ControlWordsAndEscapes) {
  struct Case {
    const char* in;
    bool keep;
    const char* out;
  };
  const Case cases[] = {
      {"\\par x\\tab y", true, "\r\nx\ty"},
      {"\\par x\\tab y", false, "x\ty"},
      {"{\\b bold} text", true, "bold text"},
      {"  a   b  ", true, "a b "},
      {"a\\{b\\}c\\\\d", true, "a{b}c\\d"},
      {"\\~\\_", true, "\xA0-"},
      {"caf\\'e9!", true, "caf\xE9!"},
      {"x\\'4", true, "x4"},  // too short: the quote is dropped
      {"x\\'zz", true, ""},   // both characters are taken; no hex digit gives 0
      {"\\fs-20 x \\unknown y\\b0-", true, "x y-"},
      {"\\ldblquote q\\rdblquote\\emdash", true, "\x93q\x94"},  // open word at end dropped
      {"end\\", true, "end"},
      {"a\\line", true, "a"},
  };
  for (const auto& c : cases) {
    std::string expected = c.out;
    // A C string ends at its first zero byte, so the expected "x" followed by byte 0 is built with
    // an explicit length.
    if (std::string(c.in) == "x\\'zz")
      expected = std::string("x\0", 2);
    EXPECT_EQ(ConvertFormattedText(c.in, c.keep), expected) << c.in;
  }
}

TEST(StripComments, Modes) {
  struct Case {
    const char* in;
    int mode;
    const char* out;
    bool found;
  };
  // In mode 2, "Red <dark> " has text outside its comment and is stripped, while a lone comment
  // stays whole. In "a <b|> c> d", the '>' after '|' closes nothing.
  const Case cases[] = {
      {"Red <dark> ", 2, "Red", true},   {"<only a comment>", 2, "<only a comment>", true},
      {"<only a comment>", 1, "", true}, {"a <b <c> d> e", 1, "a e", true},
      {"x<y> z", 1, "x<y> z", false},  // '<' inside a word opens nothing
      {"a <b|> c> d", 1, "a d", true},   {"plain", 0, "plain", false},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(StripComments(t, c.mode), c.found) << c.in;
    EXPECT_EQ(t, c.out) << c.in << " mode " << c.mode;
  }
}

TEST(BracketComments, TurnsBracketsIntoParentheses) {
  std::string t = "<only a comment>";
  BracketComments(t);
  EXPECT_EQ(t, "(only a comment)");
  // The '<' after 'a' and the '>' after '|' are not at word edges, so only "<c>" is turned.
  t = "a<b <c> d|> e";
  BracketComments(t);
  EXPECT_EQ(t, "a<b (c) d|> e");
}

}  // namespace
}  // namespace kelvarn
