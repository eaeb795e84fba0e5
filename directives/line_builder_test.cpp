/*
 * Checks the line builder through a fixture whose sink collects bytes and can be set to refuse
 * them. Out closes the builder, so it ends each test's writing, and it shows every CR LF as '|'.
 * The cases trace wrapping, empty flushes, long words, comment-aware breaks, verbatim text, write
 * failure, number lists and text arguments.
 */
#include "directives/line_builder.h"

#include <gtest/gtest.h>

#include "vocabulary/dir_inout_ex.h"

namespace nivra {
namespace {

class StringSinkThatCanFail : public TLineSink {
 public:
  bool Write(std::string_view bytes) override {
    if (fail)
      return false;
    text.append(bytes);
    return true;
  }
  std::string text;
  bool fail = false;
};

class LineBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    b.Open(&sink);
    // Every line past 120 columns adds one to warnings.
    b.onLongLine = [this] { ++warnings; };
  }
  // The output so far with CR LF shown as "|".
  std::string Out() {
    b.Close();
    std::string s;
    for (size_t i = 0; i < sink.text.size(); ++i) {
      // Only a CR LF pair turns into '|'; a lone CR or LF would stay visible.
      if (sink.text.compare(i, 2, "\r\n") == 0) {
        s += '|';
        ++i;
      } else {
        s += sink.text[i];
      }
    }
    return s;
  }
  void Flush(const std::string& text, int first, int cont, bool lineEnd, bool comments = false) {
    b.Append(text);
    b.FlushLine(first, cont, lineEnd, comments);
  }

  StringSinkThatCanFail sink;
  TLineBuilder b;
  int warnings = 0;
};

TEST_F(LineBuilderTest, WrapsAtTheRightmostBlankWithinEightyColumns) {
  const std::string eighty(80, 'a');
  // Exactly 80 characters fit, since the limit is inclusive.
  Flush(eighty, 0, 0, true);
  const std::string eightyOne = std::string(40, 'b') + " " + std::string(40, 'c');
  // The 81 characters break at the blank at 40, the only one, and the second half gets the
  // continuation indent of 2.
  Flush(eightyOne, 0, 2, true);
  // Blanks at 75 and 85 in 100 characters.
  std::string hundred(100, 'x');
  // From column 0 the last index allowed is 80, so the rightmost blank at or before it is at 75;
  // the remaining 24 characters fit after 3 blanks.
  hundred[75] = ' ';
  hundred[85] = ' ';
  Flush(hundred, 0, 3, true);
  EXPECT_EQ(Out(), eighty + "|" + std::string(40, 'b') + "|  " + std::string(40, 'c') + "|" +
                       std::string(75, 'x') + "|   " + std::string(9, 'x') + " " +
                       std::string(14, 'x') + "|");
  EXPECT_EQ(warnings, 0);
  // Line numbers start at 1, and five line ends were written.
  EXPECT_EQ(b.CurrentLine(), 6);
}

TEST_F(LineBuilderTest, EmptyBufferWritesOneLineEnd) {
  Flush("*KEY", 0, 0, false);
  // The first empty flush ends the open "*KEY" line; the second writes an empty line.
  b.FlushLine(0, 0, true, false);
  b.FlushLine(0, 0, true, false);
  EXPECT_EQ(Out(), "*KEY||");
}

TEST_F(LineBuilderTest, LongWordDropsIndentationAndWarnsOnce) {
  const std::string word(130, 'w');
  Flush(word, 5, 5, true);
  EXPECT_EQ(Out(), word + "|");
  EXPECT_EQ(warnings, 1);
}

TEST_F(LineBuilderTest, LongWordAfterOpenLineStartsALineOfItsOwn) {
  Flush(std::string(20, 'k'), 0, 0, false);
  const std::string word(130, 'w');
  // From column 20 the word cannot fit and has no blank, so the open line is ended first and the
  // word is written without the continuation indent.
  Flush(word, 0, 4, true);
  EXPECT_EQ(Out(), std::string(20, 'k') + "|" + word + "|");
  EXPECT_EQ(warnings, 1);
}

TEST_F(LineBuilderTest, CommentAwareBreaks) {
  // Inside a comment, just after its '<'.
  Flush("12<" + std::string(90, 'l') + ">", 0, 0, true, true);
  // A value list of slashes: an empty comment holds the line end.
  std::string values;
  // 30 numbers joined by '/' make 119 characters; the rightmost '/' before column 80 is at 79, so
  // the first line ends with '<' in column 80 and the next starts with ">/".
  for (int i = 0; i < 30; ++i)
    values += (i ? "/" : "") + std::to_string(100 + i);
  Flush(values, 0, 0, true, true);
  const std::string out = Out();
  const std::string first = "12<|" + std::string(90, 'l') + ">|";
  ASSERT_EQ(out.substr(0, first.size()), first);
  const std::string rest = out.substr(first.size());
  const size_t cut = rest.find("<|>/");
  ASSERT_NE(cut, std::string::npos) << rest;
  EXPECT_LE(cut + 1, 80u);
  std::string joined = rest;
  joined.erase(cut, 3);
  EXPECT_EQ(joined, values + "|");
  EXPECT_EQ(warnings, 0);
}

TEST_F(LineBuilderTest, CommentAwareBreakNeverAtTheVeryStart) {
  // A '>' or '/' first would end an empty line and leave the text as it was.
  const std::string letters(100, 'q');
  // With no break point after the first character, each 101-character line is written whole, below
  // the warning limit.
  Flush(">" + letters, 0, 0, true, true);
  Flush("/" + letters, 0, 0, true, true);
  EXPECT_EQ(Out(), ">" + letters + "|/" + letters + "|");
}

TEST_F(LineBuilderTest, VerbatimTextKeepsItsOwnLinesAndSpacing) {
  // After an open line, a text longer than 80 columns is not broken, its
  // own line feeds end lines, and nothing is indented; only a line over the
  // hard limit is warned about.
  b.Append("*HEADING");
  b.FlushLine(0, 0, false, false);
  const std::string longLine = std::string(85, 'x') + " and  more";
  // At column 8 the first line measures 104, under 120; the three LFs, one added by lineEnd, bring
  // the line number to 4.
  b.Append(" " + longLine + "\n  second\n");
  b.FlushVerbatim(true);
  EXPECT_EQ(b.Column(), 0);
  EXPECT_EQ(b.CurrentLine(), 4);
  EXPECT_EQ(warnings, 0);
  b.Append(std::string(121, 'y'));
  b.FlushVerbatim(false);
  EXPECT_EQ(b.Column(), 121);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Out(), "*HEADING " + longLine + "|  second||" + std::string(121, 'y'));
}

TEST_F(LineBuilderTest, LinesEndInCarriageReturnLineFeed) {
  Flush("a\nb", 0, 0, true);
  b.Close();
  EXPECT_EQ(sink.text, "a\r\nb\r\n");
}

TEST_F(LineBuilderTest, WriteFailureRaisesNine) {
  sink.fail = true;
  // The flush only fills the held output; the failure shows when Close writes it.
  Flush("text", 0, 0, true);
  try {
    b.Close();
    FAIL();
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirWriteFailed);
  }
}

TEST_F(LineBuilderTest, NumberListsFoldRuns) {
  struct Case {
    std::vector<int32_t> values;
    int32_t kind;
    char sep;
    bool sort;
    const char* text;
  };
  // Characters 30, 10, 20 are numbers 3, 1, 2.
  b.SetOrder({10, 20, 30, 40, 50, 60, 70}, {7, 8, 9});
  // Equal numbers do not fold, and without sort the input order stays, as in "3 1-2".
  const Case cases[] = {
      {{1, 2, 3, 5}, kOrdinalPlain, ' ', false, "1-3 5"},
      {{2, 3}, kOrdinalPlain, ' ', false, "2-3"},
      {{7}, kOrdinalPlain, ' ', false, "7"},
      {{4, 4}, kOrdinalPlain, ' ', false, "4 4"},
      {{30, 10, 20}, kOrdinalCharacter, ' ', true, "1-3"},
      {{30, 10, 20}, kOrdinalCharacter, ' ', false, "3 1-2"},
      {{70, 20, 30, 40}, kOrdinalCharacter, ':', true, "2-4:7"},
      {{9, 8}, kOrdinalItem, '/', true, "2-3"},
  };
  for (const Case& c : cases) {
    b.Buffer().clear();
    std::vector<int32_t> v = c.values;
    b.WriteNumberList(v, c.kind, c.sep, c.sort);
    EXPECT_EQ(b.Buffer(), c.text);
  }
  std::vector<int32_t> missing{99};
  // Id 99 has no character position, so OrdinalOf raises.
  EXPECT_THROW(b.WriteNumberList(missing, kOrdinalCharacter, ' ', false), TDirInOutEx);
  b.Buffer().clear();
}

TEST_F(LineBuilderTest, TextArguments) {
  b.WriteText("one", false, true);
  b.WriteText("two words", false, true);
  b.WriteText("one", true, false);
  // An empty text writes nothing, not even its blank; the quoted "one" follows the previous
  // closing quote directly.
  b.WriteText("", true, true);
  EXPECT_EQ(b.Buffer(), " one \"two words\"\"one\"");
  b.Buffer().clear();
  b.AppendReal(1.5, 2);
  b.Append(' ');
  // Zero decimals give no decimal point.
  b.AppendReal(2.0, 0);
  EXPECT_EQ(b.Buffer(), "1.50 2");
  b.Buffer().clear();
}

}  // namespace
}  // namespace nivra
