#include "util/text_util.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// Expected result of one RtfNextChar call that starts at offset 0.
struct NextCase {
  const char* text;
  uint32_t unicode;
  uint32_t singleByte;
  size_t pos;   // where the character's markup starts
  size_t next;  // just past it
};

// Each row starts a fresh read at 0; `pos` shows how much leading markup was passed over, for
// example 22 for the whole font table.
TEST(RtfNextCharTest, Table) {
  const NextCase cases[] = {
      {"\\u8212\\'97x", 8212, 0x97, 0, 10},
      {"\\u8212?", 8212, '?', 0, 7},
      {"\\u-4064?", 0xF020, '?', 0, 8},  // negative: N + 65536
      {"\\u-1?", 0xFFFF, '?', 0, 5},
      {"\\emdash x", 8212, 0x97, 0, 8},
      {"\\ldblquote", 8220, 0x93, 0, 10},
      {"\\par", 13, 13, 0, 4},
      {"\x97", 8212, 0x97, 0, 1},     // raw byte through the Windows-1252 table
      {"\\'93", 0x201C, 0x93, 0, 4},  // escaped byte likewise
      {"\\'e9", 0xE9, 0xE9, 0, 4},
      {"\\'00a", 'a', 'a', 4, 5},  // a zero byte is passed over
      {"\\'zz", '\'', '\'', 0, 2},
      {"\\'9", '\'', '\'', 0, 2},  // fewer than two characters left
      {"{\\fonttbl{\\f0 Arial;}}x", 'x', 'x', 22, 23},
      {"{\\title a\\}b}y", 'y', 'y', 13, 14},
      {"\\b bold", 'b', 'b', 3, 4},
      {"\\par5x", 'x', 'x', 5, 6},  // a named symbol with a parameter is skipped
      {"\\-", 173, 173, 0, 2},
      {"\\~", 160, 160, 0, 2},
      {"\\\\", '\\', '\\', 0, 2},
      {"\\{", '{', '{', 0, 2},
      {"\\", '\\', '\\', 0, 1},
      {"\x01\x7f"
       "a",
       'a', 'a', 2, 3},
  };
  for (const NextCase& c : cases) {
    size_t pos = 0;
    size_t next = 0;
    const RtfChar ch = RtfNextChar(c.text, pos, next);
    EXPECT_EQ(RtfCharUnicode(ch), c.unicode) << c.text;
    EXPECT_EQ(RtfCharByte(ch), c.singleByte) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
    EXPECT_EQ(next, c.next) << c.text;
  }
}

// Markup only: the read returns 0 with both offsets at the end, 4.
TEST(RtfNextCharTest, EndOfText) {
  size_t pos = 0;
  size_t next = 0;
  EXPECT_EQ(RtfNextChar("{\\b}", pos, next), 0u);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(next, 4u);
}

TEST(RtfNextCharTest, ChainedUnicodeEscapesDoNotRecurse) {
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += "\\u300";
  size_t pos = 0;
  size_t next = 0;
  const RtfChar ch = RtfNextChar(text, pos, next);
  EXPECT_EQ(RtfCharUnicode(ch), 300u);
  EXPECT_EQ(next, 10u);  // the second escape was read as the fallback
}

// The space after "\b" is its delimiter, "\par" gives byte 13 (CR), and the return value reports
// skipped markup.
TEST(RtfConversionTest, PlainText) {
  std::string s = "{\\b bold} text\\par next";
  EXPECT_TRUE(RtfToPlainText(s));
  EXPECT_EQ(s, "bold text\rnext");
  s = "plain";
  EXPECT_FALSE(RtfToPlainText(s));
  EXPECT_EQ(s, "plain");
  s = "{\\fonttbl{\\f0 Arial;}}x";
  EXPECT_TRUE(RtfToPlainText(s));
  EXPECT_EQ(s, "x");
  s = "a\\u8212\\'97b\\u1066?";
  RtfToPlainText(s);
  EXPECT_EQ(s,
            "a\x97"
            "b?");
  s = "a{}";  // markup at the end counts too
  EXPECT_TRUE(RtfToPlainText(s));
}

// Windows-1252 bytes reach UTF-8 through their code points: escaped 0x93 gives U+201C and the raw
// byte 0x80 gives U+20AC.
TEST(RtfConversionTest, Utf8UsesWindows1252) {
  std::string s = "\\'93q\\'94 \x80 \\u-4064? \\'e9";
  RtfToUtf8(s);
  EXPECT_EQ(s, "\u201Cq\u201D \u20AC \uF020 \u00E9");
  s = "\\u0\\u0 xy";  // a zero code point is not the end
  RtfToUtf8(s);
  EXPECT_EQ(s, "y");
}

// Pure ASCII is left unchanged, while a text with any high byte is converted as a whole.
TEST(TextUtilTest, AnsiToUtf8) {
  std::string s = "\xE9";
  AnsiToUtf8(s);
  EXPECT_EQ(s, "\xC3\xA9");
  s = "abc";
  AnsiToUtf8(s);
  EXPECT_EQ(s, "abc");
  s = "\x93q\x94 \x80";
  AnsiToUtf8(s);
  EXPECT_EQ(s, "\u201Cq\u201D \u20AC");
}

TEST(TextUtilTest, EscapeRtf) {
  std::string s = "a\\b{c}";
  EscapeRtf(s);
  EXPECT_EQ(s, "a\\\\b\\{c\\}");
}

// The rows cover escaping, bytes of the code page, a 16-bit character outside it, a character
// above 0xFFFF split into halves, and bytes that are not UTF-8.
TEST(TextUtilTest, Utf8ToStoredRtf) {
  struct Case {
    const char* utf8;
    const char* stored;
  };
  const Case cases[] = {
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"caf\xC3\xA9 \xE2\x80\x94", "caf\xE9 \x97"},        // Windows-1252 bytes
      {"\xD0\x96", "\\u1046\\'3f"},                        // outside the code page
      {"\xF0\x9F\x90\x9E", "\\u55357\\'3f\\u56350\\'3f"},  // two UTF-16 halves
      {"a\xE9z", "a\xE9z"},                                // not UTF-8: taken as a byte
      {"\xE2\x82", "\xE2\x82"},                            // cut short
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToStoredRtf(c.utf8), c.stored) << c.utf8;
  // Read back, a text within the 16-bit range is the same text.
  std::string back = Utf8ToStoredRtf("\xC2\xB5m \xD0\x96 {x}");
  // The micro sign and the Cyrillic letter come back through their byte and escape, and the
  // escaped braces come back as braces.
  RtfToUtf8(back);
  EXPECT_EQ(back, "\xC2\xB5m \xD0\x96 {x}");
}

// Without allHigh only the named dash and the no-break space are rewritten and the raw 0xE9 stays;
// with it, 0xE9 gets a hex escape and 0x93 a Unicode escape.
TEST(TextUtilTest, EscapeRtfSpecialChars) {
  std::string s = "a\\emdash b\\~c\xE9";
  EXPECT_TRUE(EscapeRtfSpecialChars(s, false));
  EXPECT_EQ(s, "a\\u8212\\'97b\\'a0c\xE9");
  s = "\xE9\x93z";
  EscapeRtfSpecialChars(s, true);
  EXPECT_EQ(s, "\\'e9\\u8220\\'93z");
}

TEST(TextUtilTest, AddUnicodeEscapes) {
  std::string rtf = "a?b";
  AddUnicodeEscapes(rtf, u"a\u0416b");
  EXPECT_EQ(rtf, "a\\u1046\\'3fb");
  rtf = "x\\emdash y";  // a named symbol that already says it stays
  AddUnicodeEscapes(rtf, u"x\u2014y");
  EXPECT_EQ(rtf, "x\\emdash y");
  rtf = "abc";  // nothing above 255: unchanged
  AddUnicodeEscapes(rtf, u"abc");
  EXPECT_EQ(rtf, "abc");
  rtf = "{\\b a}\\par b?";  // markup passed over, an RTF character without counterpart skipped
  AddUnicodeEscapes(rtf, u"ab\u4E00");
  EXPECT_EQ(rtf, "{\\b a}\\par b\\u19968\\'3f");
}

// The rows check delimiter blanks, guarded markers, tabs, unescaping above 127, kept fallbacks,
// line breaks after backslashes, escaped backslashes and the wrapping brackets.
TEST(TextUtilTest, TidyRtf) {
  struct Case {
    const char* in;
    bool guard;
    const char* out;
  } cases[] = {
      {"\\b bold\\par", false, "\\b{}bold\\par{}"},
      {"*note", true, "{}*note"},
      {"a #b", true, "a {}#b"},
      {"*note", false, "*note"},
      {"a\tb", false, "a\\tab{}b"},
      {"\\'e9t\\'41", false, "\xE9t\\'41"},
      {"\\u233\\'e9", false, "\\u233\\'e9"},  // fallback of a Unicode escape stays
      {"\\par\nx", false, "\\par\nx"},
      {"a\\\nb", false, "a\\par{}\nb"},
      {"a\\ b", false, "a{}b"},
      {"\\\\b x", false, "\\\\b x"},
      {"<\\i note>", false, "<\\i{}note>"},
      {"<\\i>", false, "<\\i{}>"},
      {"\\fs20{}x", false, "\\fs20{}x"},
      {"\\u-4064?", false, "\\u-4064?"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    TidyRtf(s, c.guard);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// Mode 0 leaves the text untouched, and the remove-if-text mode keeps a text that is only a
// comment.
TEST(TextUtilTest, FilterComments) {
  struct Case {
    const char* in;
    unsigned mode;
    const char* out;
  } cases[] = {
      {"ab <cd> ef", kFilterRemoveAll, "ab ef"},
      {"<cd>", kFilterRemoveAll, ""},
      {"ab <c<d>e> f <g>", kFilterRemoveAll, "ab f"},
      {"ab<cd> ef", kFilterRemoveAll, "ab<cd> ef"},  // not a comment: no blank before
      {"<cd>", kFilterRemoveIfText, "<cd>"},
      {"ab <cd> ef", kFilterRemoveIfText, "ab ef"},
      {"<cd> ef", kFilterUnwrapLeading, "cd ef"},
      {"ab <cd> ef", kFilterUnwrapLeading, "ab ef"},
      {"ab <cd> ef", 0, "ab <cd> ef"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    FilterComments(s, c.mode);
    EXPECT_EQ(s, c.out) << c.in << " mode " << c.mode;
  }
}

// Runs shrink to one blank, and blanks just inside "<" and ">" are dropped.
TEST(TextUtilTest, CollapseBlanksAndTrim) {
  std::string s = "  a   b < c > d  ";
  CollapseBlanks(s);
  EXPECT_EQ(s, "a b <c> d");
  s = "\t\n";
  CollapseBlanks(s);
  EXPECT_EQ(s, "");
  s = "x \t\r\n";
  TrimRight(s);
  EXPECT_EQ(s, "x");
}

// Values just below and at each block bound, plus one past the table's end.
TEST(TextUtilTest, CharsetOfUnicode) {
  const std::pair<uint32_t, int> cases[] = {
      {65, 0},      {879, 0},     {880, 161},   {1023, 161},  {1024, 204},
      {1328, 177},  {1536, 178},  {1792, 0},    {4352, 129},  {4608, 0},
      {7936, 161},  {8192, 0},    {11904, 134}, {12352, 128}, {12591, 128},
      {12592, 134}, {40960, 129}, {55423, 129}, {55424, 0},   {0x10000, 0},
  };
  for (auto [cp, cs] : cases)
    EXPECT_EQ(CharsetOfUnicode(cp), cs) << cp;
}

// Units one to three bytes long; the five-byte view shows counting stopping at the 0 byte.
TEST(WideTextTest, Utf8ToWideAcceptsUpToThreeBytes) {
  std::u16string w;
  EXPECT_TRUE(Utf8ToWide("a\xC3\xA9\xE2\x82\xAC", w));
  EXPECT_EQ(w, u"a\u00E9\u20AC");
  EXPECT_EQ(Utf8ToWide(std::string_view("ab\0cd", 5), nullptr, 0), 2);  // stops at 0
}

// Each of these fails even when only counting, without a buffer.
TEST(WideTextTest, Utf8ToWideRejects) {
  const char* bad[] = {
      "\xE0\x80\x80",  // overlong three-byte form
      "\xC0\xAF",      // overlong two-byte form
      "\xC1\xBF",
      "\xF0\x9F\x98\x80",  // four-byte form
      "\x80",              // continuation byte first
      "\xC3",              // cut short
      "\xE2\x82",
      "\xC3\x41",  // bad continuation
  };
  for (const char* b : bad)
    EXPECT_EQ(Utf8ToWide(b, nullptr, 0), -1) << b;
}

// Size 1 leaves no room beyond the terminator, size 2 fits one unit, and size 3 is one short for
// "ABC".
TEST(WideTextTest, Utf8ToWideBuffer) {
  char16_t one[1] = {u'x'};
  EXPECT_EQ(Utf8ToWide("A", one, 1), -1);
  EXPECT_EQ(one[0], 0);
  char16_t two[2];
  EXPECT_EQ(Utf8ToWide("A", two, 2), 1);
  EXPECT_EQ(two[0], u'A');
  EXPECT_EQ(two[1], 0);
  char16_t three[3] = {u'x', u'x', u'x'};
  EXPECT_EQ(Utf8ToWide("ABC", three, 3), -1);
  EXPECT_EQ(three[2], 0);
}

// Conversion and the above-255 test both stop at the first 0 unit.
TEST(WideTextTest, WideToUtf8) {
  std::string s;
  WideToUtf8(u"a\u00E9\u20AC", s);
  EXPECT_EQ(s, "a\xC3\xA9\xE2\x82\xAC");
  WideToUtf8(std::u16string_view(u"ab\0c", 4), s);
  EXPECT_EQ(s, "ab");
  EXPECT_TRUE(HasWideCharAbove255(u"ab\u0100"));
  EXPECT_FALSE(HasWideCharAbove255(std::u16string_view(u"ab\0\u0100", 4)));
}

// Leading, doubled and trailing separators produce no empty entries.
TEST(PathListTest, SplitPathListDropsEmptyEntries) {
  using V = std::vector<std::string_view>;
  struct Case {
    const char* list;
    V entries;
  };
  const Case cases[] = {
      {"", V{}},
      {";;", V{}},
      {"a", V{"a"}},
      {"a;b", V{"a", "b"}},
      {";a;;http://h/x/;", V{"a", "http://h/x/"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitPathList(c.list), c.entries) << c.list;
}

}  // namespace
}  // namespace nivra
