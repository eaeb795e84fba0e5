/*
 * Tests the directive reader from two sides: the low-level token parsers on their own, then whole
 * directives imported into a fixed ten-character data set. The small readers work on a string or
 * an open buffer and consume what they accept. Failures are checked by the error code they throw.
 * The import tests run one directive text through Try. They then inspect the stored directives'
 * arguments, such as ids, texts, comments, values and decimals. They also check that the first
 * error message matches the expected code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "directives/c_locale.h"
#include "directives/import_testing.h"
#include "tests/support/random_texts.h"

namespace nivra {
namespace {

using testing_import::Fixture;
using testing_import::Msg;

TEST(SmallReadersTest, TokenFrontParsers) {
  // ParseRange takes the range from the front of the text and leaves the rest, here ",UM", for the
  // next reader.
  std::string t = "3-7,UM";
  uint32_t lo = 0, hi = 0;
  EXPECT_TRUE(TDirectivesInOut::ParseRange(t, lo, hi));
  EXPECT_EQ(lo, 3u);
  EXPECT_EQ(hi, 7u);
  EXPECT_EQ(t, ",UM");
  // A dash with no upper bound fails, and the text is used up. A text with no leading digit fails
  // and is left untouched.
  t = "5-";
  EXPECT_FALSE(TDirectivesInOut::ParseRange(t, lo, hi));
  EXPECT_EQ(t, "");
  t = "x";
  EXPECT_FALSE(TDirectivesInOut::ParseRange(t, lo, hi));
  EXPECT_EQ(t, "x");

  std::vector<uint32_t> n;
  t = "1-3:7.";
  EXPECT_TRUE(TDirectivesInOut::ParseRangeList(t, n, '.', 100));
  EXPECT_EQ(n, (std::vector<uint32_t>{1, 2, 3, 7}));
  EXPECT_EQ(t, ".");
  n.clear();
  // A descending range is refused. With '.' as the terminator, a ',' between numbers is refused
  // too.
  t = "3-1.";
  EXPECT_FALSE(TDirectivesInOut::ParseRangeList(t, n, '.', 100));
  t = "1,2";
  EXPECT_FALSE(TDirectivesInOut::ParseRangeList(t, n, '.', 100));
  // A range beyond the limit fails before anything is expanded.
  n.clear();
  t = "1-4000000000";
  EXPECT_FALSE(TDirectivesInOut::ParseRangeList(t, n, 0, 10));
  EXPECT_TRUE(n.empty());

  n.clear();
  // ParseNumberList stops at ':' and leaves it in place. Without that stop character the list
  // fails, as "2" shows.
  t = "1/3:4-6";
  EXPECT_TRUE(TDirectivesInOut::ParseNumberList(t, n, ':'));
  EXPECT_EQ(n, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(t, ":4-6");
  t = "2";
  EXPECT_FALSE(TDirectivesInOut::ParseNumberList(t, n, ':'));
}

// The character numbers' reader answers as strtoul in base 10 for every
// text: digits alone (up to overflow), blanks, signs, other bytes.
TEST(SmallReadersTest, UnsignedNumbersReadAsStrtoul) {
  std::vector<std::string> texts = {"",
                                    "0",
                                    "7",
                                    "007x",
                                    "42,UM",
                                    " 12",
                                    "+5",
                                    "-5",
                                    "x1",
                                    "18446744073709551615",
                                    "18446744073709551616",
                                    "9999999999999999999",
                                    "99999999999999999999",
                                    "1234567890123456789,",
                                    "000000000000000000000001"};
  // The fixed seed gives the same random texts on every run, so a failure can be reproduced.
  std::mt19937 rng(20);
  testing::AppendRandomTexts(texts, rng, 200000, 26,
                             "0123456789012345678901234567890123456789 +-x,.");
  for (const std::string& t : texts) {
    char* end = nullptr;
    const unsigned long expected = std::strtoul(t.c_str(), &end, 10);
    size_t used = 0;
    // Both the value and the number of characters used must agree with strtoul, including the
    // overflow cases listed above.
    EXPECT_EQ(cloc::StrToUl(t.c_str(), &used), expected) << t;
    EXPECT_EQ(used, static_cast<size_t>(end - t.c_str())) << t;
  }
}

TEST(SmallReadersTest, TokenReaders) {
  Fixture f;
  TDirectivesInOut& e = *f.engine;
  // The tokens are read in order. Each call below works on whatever text the earlier calls left
  // behind.
  e.OpenBuffer("t", "2.50 2,5 3.0 12a <a <nested> text> <a>b c> <a>> abc");
  TDirValue v = e.ReadReal(false);
  EXPECT_FLOAT_EQ(v.AsFloat(), 2.5f);
  // "2.50" has two digits after the point, so decimals is 2 even though the trailing zero adds
  // nothing to the value.
  EXPECT_EQ(v.decimals, 2);
  // Returns the thrown error code, or -1 when nothing is thrown, so a missing throw fails the
  // comparison instead of passing silently.
  auto code = [&](auto fn) {
    try {
      fn();
    } catch (const TDirInOutEx& ex) {
      return ex.type;
    }
    return -1;
  };
  EXPECT_EQ(code([&] { e.ReadReal(false); }), kDirBadNumber);
  EXPECT_EQ(code([&] { e.ReadReal(true); }), kDirBadNumber);
  EXPECT_EQ(code([&] { e.ReadInteger(); }), kDirBadNumber);
  std::string text;
  // Inner bracket pairs stay in the text. The second case shows that a '>' directly followed by
  // more text does not close the bracket.
  EXPECT_TRUE(e.ReadBracketedText(text));
  EXPECT_EQ(text, "a <nested> text");
  EXPECT_TRUE(e.ReadBracketedText(text));
  EXPECT_EQ(text, "a>b c");
  // "<a>>" ends with an unmatched bracket. The bare "abc" that follows does not start with a
  // bracket, which is a delimiter error.
  EXPECT_EQ(code([&] { e.ReadBracketedText(text); }), kDirUnmatchedBracket);
  EXPECT_EQ(code([&] { e.ReadBracketedText(text); }), kDirBadDelimiter);
  EXPECT_EQ(code([&] { e.ReadInteger(); }), kDirBadData);
}

TEST(SmallReadersTest, WordListsAndNames) {
  Fixture f;
  TDirectivesInOut& e = *f.engine;
  e.OpenBuffer("t",
               "(one \"two words\" three) \"leaf shape\" 3-5 3-5x \"leaf shape\",2 4-6,1.5 5-2,1");
  std::vector<std::string> words;
  bool br = false;
  // br reports that the list was bracketed. A quoted word stays one entry with its blank.
  EXPECT_TRUE(e.ReadWordList(words, br));
  EXPECT_TRUE(br);
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two words", "three"}));
  std::string name, value;
  uint32_t lo = 0, hi = 0;
  EXPECT_TRUE(e.ReadNameOrRange(name, lo, hi, false));
  EXPECT_EQ(name, "leaf shape");
  EXPECT_TRUE(e.ReadNameOrRange(name, lo, hi, false));
  EXPECT_EQ(lo, 3u);
  EXPECT_EQ(hi, 5u);
  // "3-5x" has text glued to the range, so it throws rather than returning a partial range.
  EXPECT_THROW(e.ReadNameOrRange(name, lo, hi, false), TDirInOutEx);
  EXPECT_TRUE(e.ReadNameOrRangeValue(name, value, lo, hi));
  EXPECT_EQ(name, "leaf shape");
  EXPECT_EQ(value, "2");
  EXPECT_TRUE(e.ReadNameOrRangeValue(name, value, lo, hi));
  EXPECT_EQ(lo, 4u);
  EXPECT_EQ(value, "1.5");
  // "5-2" is a descending range, so the name-or-range-with-value reader throws.
  EXPECT_THROW(e.ReadNameOrRangeValue(name, value, lo, hi), TDirInOutEx);
}

// A data set of ten characters: 1-3 unordered (3 states), 4 ordered (4
// states), 5 text, 6-7 integer, 8-10 unordered with 2 states; two items.
struct TenChars : Fixture {
  // Character 5 is text and characters 6-7 are integers. The ZukStates test relies on this to
  // provoke type errors.
  TenChars() {
    const bool ok = Import(
        "*NUMBER OF CHARACTERS 10\n*CHARACTER TYPES 1-3,UM 4,OM 5,TE 6-7,IN 8-10,UM\n"
        "*NUMBERS OF STATES 1-3,3 4,4 8-10,2\n*ITEM DESCRIPTIONS\n#Aus bus/ 1,1 #Cus dus/ 1,2\n",
        kProgramBrisan, "specs.dir");
    EXPECT_TRUE(ok) << ui.log;
  }
  // Imports one directive; the error code's message or "" and the directive.
  std::string Try(const std::string& text, uint32_t program = kProgramBrisan) {
    // The errors are cleared first, so FirstError reports only this directive's problem.
    ui.errors.clear();
    const bool ok = Import(text, program, "arg.dir");
    return ok ? "" : FirstError();
  }
  int32_t C(uint32_t n) { return doc.CharacterIdAt(n); }
  int32_t I(uint32_t n) { return doc.ItemIdAt(n); }
};

TEST(ArgumentTypesTest, Errors) {
  TenChars f;
  struct Case {
    const char* text;
    int code;
  };
  // Each case pairs a directive text with the error code whose message Try must return.
  const Case cases[] = {
      {"*EXCLUDE CHARACTERS 3-1\n", kDirBadRange},
      {"*EXCLUDE CHARACTERS 1-4000000000\n", kDirBadRange},
      {"*EXCLUDE CHARACTERS 0\n", kDirCharOutOfRange},
      {"*DECIMAL PLACES 4,1.5\n", kDirBadNumber},
      {"*CHARACTER RELIABILITIES 4\n", kDirBadDelimiter},
      {"*CHARACTER HEADINGS #1. Shape #2-3. Colour <of the upper side>\n", kDirCommentPosition},
      {"*ALLOWED VALUES 6,5:1:20\n", kDirAllowedValues},
      {"*ALLOWED VALUES 6,1:5\n", kDirBadData},
      {"*ITEM HEADINGS #Nonesuch/ x\n", kDirItemNotFound},
      {"*PAGE LENGTH -1.5\n", kDirBadNumber},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Try(c.text), Msg(c.code)) << c.text;
  // This differs from the text Groups accepts under the same program only in its last entry: 9,1:1
  // here, 9,2:5 there.
  EXPECT_EQ(f.Try("*PRESET CHARACTERS 3,1:1 5,1:2 7,2:3 9,1:1\n", kProgramZuk),
            Msg(kDirValueOrder));
}

TEST(ArgumentTypesTest, Groups) {
  TenChars f;
  ASSERT_EQ(f.Try("*HEADING  Two blanks\n*PRINT COMMENT\n first\n second  \n\n"
                  "*LISTING FILE \"my data\"\n*OUTPUT FILE a b\n"
                  "*EXCLUDE CHARACTERS 2-4 7\n*CHARACTER WEIGHTS 1-2,0.5 3,2\n"
                  "*CHARACTER HEADINGS #2-3. <of the upper side> Colour\n"
                  "*ITEM HEADINGS / #1. /a #b/\n*ALLOWED VALUES 6,1:5:20\n"
                  "*COMMENT EXCLUDE CHARACTERS 1-3\n"),
            "")
      << f.ui.log;
  const auto& d = f.Dirs();
  ASSERT_EQ(d.size(), 10u);
  // Only one blank separates the keyword from the text, so the second blank is kept.
  EXPECT_EQ(d[0].args[0].text, " Two blanks");
  // Line breaks are kept, while the trailing blanks and the closing empty line are dropped.
  EXPECT_EQ(d[1].args[0].text, "\n first\n second");
  EXPECT_EQ(d[2].args[0].text, "my data");
  // An unquoted file name has its blanks removed. A quoted name, as in the previous line, keeps
  // them.
  EXPECT_EQ(d[3].args[0].text, "ab");
  // The range 2-4 plus 7 becomes one argument per character, four in all.
  ASSERT_EQ(d[4].args.size(), 4u);
  EXPECT_EQ(d[4].args[3].id, f.C(7));
  ASSERT_EQ(d[5].args.size(), 3u);
  // Each character in 1-2 gets its own argument, and the 0.5 weight records one decimal.
  EXPECT_EQ(d[5].args[1].value.decimals, 1);
  EXPECT_FLOAT_EQ(d[5].args[2].value.AsFloat(), 2.0f);
  ASSERT_EQ(d[6].args.size(), 3u);  // header and two entries
  EXPECT_EQ(d[6].args[0].id, kDirHeaderGroupId);
  EXPECT_EQ(d[6].args[1].text, "Colour");
  // A bracketed comment written before the heading text still attaches to that entry.
  EXPECT_EQ(d[6].args[1].comment, "of the upper side");
  EXPECT_EQ(d[6].args[2].id, f.C(3));
  ASSERT_EQ(d[7].args.size(), 2u);
  EXPECT_EQ(d[7].args[0].text, "/");
  EXPECT_EQ(d[7].args[1].text, "a #b");
  EXPECT_EQ(d[7].args[1].id, f.I(1));
  ASSERT_EQ(d[8].args[0].values.size(), 3u);
  EXPECT_FLOAT_EQ(d[8].args[0].values[2].AsFloat(), 20.0f);
  // A commented-out directive keeps its number, 42, with the commented-out flag added, and is
  // still fully parsed.
  EXPECT_EQ(d[9].number, 42u | kDirCommentedOut);
  EXPECT_EQ(d[9].args.size(), 3u);
  ASSERT_EQ(f.Try("*PRESET CHARACTERS 3,1:1 5,1:2 7,2:3 9,2:5\n", kProgramZuk), "");
  EXPECT_EQ(f.Dirs()[0].args.size(), 4u);
}

TEST(ArgumentTypesTest, ZukStates) {
  TenChars f;
  // The three groups expand to seven arguments. Both bounds of "2-3" read as the same integer, and
  // the '~' open ends are compared bit for bit.
  ASSERT_EQ(f.Try("*ZUK STATES 1,1&2/3 4,2-3/1 6,~5/5-10/10~\n"), "") << f.ui.log;
  const auto& g = f.Dirs()[0].args;
  ASSERT_EQ(g.size(), 7u);
  EXPECT_FLOAT_EQ(g[1].value.AsFloat(), 2.0f);
  EXPECT_EQ(g[0].values.size(), 2u);
  EXPECT_EQ(g[3].values[0].AsInt(), g[3].values[1].AsInt());
  EXPECT_EQ(g[4].values[0].bits, 0xFF7FFFFFu);
  EXPECT_EQ(g[6].values[1].bits, 0x7F7FFFFFu);
  // Character 5 is a text character and takes no states. The range 4-5 mixes an ordered and a text
  // character. State 4 exceeds character 1's three states.
  EXPECT_EQ(f.Try("*ZUK STATES 5,1\n"), Msg(kDirTypeInappropriate));
  EXPECT_EQ(f.Try("*ZUK STATES 4-5,1\n"), Msg(kDirMixedTypes));
  EXPECT_EQ(f.Try("*ZUK STATES 1,4\n"), Msg(kDirStateOutOfRange));
}

TEST(ArgumentTypesTest, TorvexOperands) {
  TenChars f;
  ASSERT_EQ(f.Try("*Display Comments On\n*Display Comments off\n*Separate 2\n"
                  "*Characters 1-3 leaf 7\n*Define Characters leafchars 1-4\n"
                  "*Set Reliabilities 1-2,5 leaf,2.5\n*Describe /opt (1 2) 5-9 all\n"
                  "*Use 1,2\n",
                  kProgramTorvex),
            "")
      << f.ui.log;
  const auto& d = f.Dirs();
  ASSERT_EQ(d.size(), 8u);
  // "On" and "off" are stored as 1 and -1, whatever their letter case.
  EXPECT_FLOAT_EQ(d[0].args[0].value.AsFloat(), 1.0f);
  EXPECT_FLOAT_EQ(d[1].args[0].value.AsFloat(), -1.0f);
  EXPECT_EQ(d[2].args[0].id, f.I(2));
  ASSERT_EQ(d[3].args.size(), 5u);
  EXPECT_EQ(d[3].args[3].text, "leaf");
  EXPECT_EQ(d[4].args[0].text, "leafchars");
  EXPECT_EQ(d[4].args.size(), 5u);
  EXPECT_EQ(d[5].args[2].value.decimals, 1);
  // One argument for "/opt", two for the bracketed items, five for the range 5-9, and one for
  // "all".
  ASSERT_EQ(d[6].args.size(), 1u + 2 + 5 + 1);
  EXPECT_FLOAT_EQ(d[6].args[1].value.AsFloat(), -1.0f);
  EXPECT_EQ(d[6].args[1].id, f.I(1));
  EXPECT_EQ(d[6].args[8].text, "all");
  EXPECT_FALSE(d[7].args[0].attribute.empty());
  EXPECT_EQ(f.Try("*Display Comments maybe\n", kProgramTorvex), Msg(kDirInvalidControlPhrase));
  EXPECT_EQ(f.Try("*Separate 1-2\n", kProgramTorvex), Msg(kDirBadRange));
  // Ranges past the ten defined characters, and a range where Separate expects a single item, both
  // give a range error.
  EXPECT_EQ(f.Try("*Characters 1-500\n", kProgramTorvex), Msg(kDirBadRange));
  EXPECT_EQ(f.Try("*Define Characters 12 1-4\n", kProgramTorvex), Msg(kDirKeywordNotAlpha));
  EXPECT_EQ(f.Try("*Set Reliabilities 3,x\n", kProgramTorvex), Msg(kDirBadNumber));
}

}  // namespace
}  // namespace nivra
