#include "platform/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include "platform/rtf/rtf_writer.h"

namespace nivra {
namespace {

// The starting format of every read here. Each expected format below is this one with one field
// changed, so a run equals it only when the input switched nothing on.
TRtfCharFormat Base() {
  TRtfCharFormat f;
  f.size = 20;
  return f;
}

// Applies `change` to a copy of the base. Captureless lambdas convert to this function pointer, so
// each expected format is one lambda.
TRtfCharFormat With(void (*change)(TRtfCharFormat&)) {
  TRtfCharFormat f = Base();
  change(f);
  return f;
}

// Stored fragments that must come out of a read and a write unchanged, with
// the runs they hold.
struct FragmentCase {
  const char* stored;
  std::vector<std::vector<TRtfRun>> paragraphs;
};

// Each stored text must read into exactly the listed paragraphs and runs, then be written back
// identically. This pins down the writer's exact form, including where a blank follows a control
// word.
TEST(RtfFragment, StoredTextsRoundTripUnchanged) {
  const TRtfCharFormat plain = Base();
  const TRtfCharFormat bold = With([](TRtfCharFormat& f) { f.bold = true; });
  const TRtfCharFormat italic = With([](TRtfCharFormat& f) { f.italic = true; });
  const TRtfCharFormat ul = With([](TRtfCharFormat& f) { f.underline = true; });
  const TRtfCharFormat strike = With([](TRtfCharFormat& f) { f.strike = true; });
  const TRtfCharFormat super = With([](TRtfCharFormat& f) { f.vertical = TRtfVertical::kSuper; });
  const TRtfCharFormat sub = With([](TRtfCharFormat& f) { f.vertical = TRtfVertical::kSub; });
  const TRtfCharFormat boldItalic = With([](TRtfCharFormat& f) { f.bold = f.italic = true; });
  const TRtfCharFormat big = With([](TRtfCharFormat& f) { f.size = 28; });
  const TRtfCharFormat blue = With([](TRtfCharFormat& f) { f.colour = 2; });
  // A trailing \par leaves an empty last paragraph in a fragment. \line and \tab become the
  // characters \v and \t inside one run.
  const FragmentCase cases[] = {
      {"plain", {{{"plain", plain}}}},
      {"\\b Hello\\b0 ", {{{"Hello", bold}}}},
      {"\\i x\\i0 ", {{{"x", italic}}}},
      {"\\ul x\\ulnone ", {{{"x", ul}}}},
      {"\\strike x\\strike0 ", {{{"x", strike}}}},
      {"m\\super 2\\nosupersub ", {{{"m", plain}, {"2", super}}}},
      {"H\\sub 2\\nosupersub O", {{{"H", plain}, {"2", sub}, {"O", plain}}}},
      {"\\b\\i both\\i0  bold\\b0 ", {{{"both", boldItalic}, {" bold", bold}}}},
      {"\\fs28 big\\fs20 ", {{{"big", big}}}},
      {"\\cf2 blue\\cf0 ", {{{"blue", blue}}}},
      {"caf\\'e9 \\'80 \\'93q\\'94",
       {{{"caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", plain}}}},
      {"\\u263\\'3f", {{{"\xC4\x87", plain}}}},
      {"a\\par b\\par ", {{{"a", plain}}, {{"b", plain}}, {}}},
      {"a\\line b\\tab c", {{{"a\vb\tc", plain}}}},
      {"\\\\ \\{x\\}", {{{"\\ {x}", plain}}}},
      {"<pale \\b blue\\b0 >", {{{"<pale ", plain}, {"blue", bold}, {">", plain}}}},
  };
  for (const FragmentCase& c : cases) {
    SCOPED_TRACE(c.stored);
    const TRtfDocument doc = ReadRtf(c.stored, Base());
    ASSERT_EQ(doc.paragraphs.size(), c.paragraphs.size());
    for (size_t i = 0; i < c.paragraphs.size(); ++i)
      EXPECT_EQ(doc.paragraphs[i].runs, c.paragraphs[i]);
    EXPECT_EQ(WriteRtfFragment(doc, Base()), c.stored);
  }
}

// Inputs written differently from the writer's form: what they read as.
TEST(RtfFragment, ReadsOtherSpellings) {
  // `text` is what PlainTextOf gives for `in`, and `rewritten` is the writer's canonical fragment
  // for it; runs are not compared in this test.
  struct Case {
    const char* in;
    const char* text;
    const char* rewritten;
  } cases[] = {
      {"\\b{}Hello\\b0{}", "Hello", "\\b Hello\\b0 "},
      {"{\\b bold} text", "bold text", "\\b bold\\b0  text"},
      {"\\u937?", "\xCE\xA9", "\\u937\\'3f"},
      {"\\uc0\\u937 x", "\xCE\xA9x", "\\u937\\'3fx"},           // no fallback to skip
      {"\\uc2\\u937\\'3f\\'3fx", "\xCE\xA9x", "\\u937\\'3fx"},  // two fallback characters
      {"a{\\*\\unknown skipped {nested}}b", "ab", "ab"},
      {"{\\fonttbl{\\f0 Arial;}}x", "x", "x"},
      {"\\emdash\\lquote", "\xE2\x80\x94\xE2\x80\x98", "\\'97\\'91"},
      {"a{\\pict\\bin4 }}}}}b", "ab", "ab"},  // binary data may hold braces
      {"a\\bin99}", "a", "a"},                // a count beyond the end stops there
      {"\\'9", "'9", "'9"},                   // a truncated escape reads as the apostrophe
      {"x\\", "x\\", "x\\\\"},
      {"}}}a{{{", "a", "a"},              // unbalanced braces
      {"\x97", "\xE2\x80\x94", "\\'97"},  // a raw Windows-1252 byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const TRtfDocument doc = ReadRtf(c.in, Base());
    EXPECT_EQ(PlainTextOf(doc), c.text);
    EXPECT_EQ(WriteRtfFragment(doc, Base()), c.rewritten);
  }
}

TEST(RtfReader, NegativeUnicodeIsPlus65536) {
  // \u-4064 is 61472 (U+F020); \u-1 is U+FFFF.
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u-4064?")), "\xEF\x80\xA0");
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u-1?")), "\xEF\xBF\xBF");
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u8212?")), PlainTextOf(ReadRtf("\\u8212\\'97")));
}

TEST(RtfReader, SurrogatePairsAndLoneHalves) {
  // A high half followed by a low half combines into one four-byte character. A high half followed
  // by other text, or a low half alone, reads as the same three-byte replacement.
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u55357?\\u56832?")), "\xF0\x9F\x98\x80");
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u55357?x")), "\xEF\xBF\xBDx");
  EXPECT_EQ(PlainTextOf(ReadRtf("\\u56832?")), "\xEF\xBF\xBD");
  TRtfDocument doc;
  AppendText(doc.paragraphs[0], "\xF0\x9F\x98\x80", TRtfCharFormat{});
  EXPECT_EQ(WriteRtfFragment(doc, TRtfCharFormat{}), "\\u55357\\'3f\\u56832\\'3f");
}

TEST(RtfDocument, ReadsTablesAndWritesThemBack) {
  // A header as another writer produces it: \ansicpg, the \* generator group and \viewkind are
  // read past, and font 1, lacking \fcharset, gets charset -1.
  const char* in =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman Times New Roman;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "{\\*\\generator Some writer;}\\viewkind4\\uc1\\pard\\f0\\fs20 one \\f1\\cf1\\b "
      "two\\b0\\par\r\n"
      "three\\par\r\n}\r\n";
  const TRtfDocument doc = ReadRtf(in);
  ASSERT_EQ(doc.fonts.size(), 2u);
  EXPECT_EQ(doc.fonts[0], (TRtfFont{0, "swiss", 0, "Arial"}));
  EXPECT_EQ(doc.fonts[1], (TRtfFont{1, "roman", -1, "Times New Roman"}));
  ASSERT_EQ(doc.colours.size(), 2u);
  // The colour table's leading empty entry becomes the automatic colour at index 0.
  EXPECT_TRUE(doc.colours[0].automatic);
  EXPECT_EQ(doc.colours[1], (TRtfColour{false, 255, 0, 0}));
  // The closing paragraph mark does not open an empty paragraph.
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].runs[1].text, "two");
  EXPECT_EQ(doc.paragraphs[0].runs[1].format.font, 1);
  EXPECT_EQ(doc.paragraphs[0].runs[1].format.colour, 1);
  EXPECT_TRUE(doc.paragraphs[0].runs[1].format.bold);
  EXPECT_EQ(doc.FindColour(1)->red, 255);
  EXPECT_EQ(doc.FindFont(1)->name, "Times New Roman");

  // The rewrite keeps both tables but drops \ansicpg, and reading it back gives an equal model.
  const std::string written = WriteRtfDocument(doc, Base());
  EXPECT_EQ(ReadRtf(written), doc);
  EXPECT_EQ(written.substr(0, written.find("\r\n")),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
            "{\\f1\\froman Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;}");
}

TEST(RtfDocument, ExactFormOfAFieldDocument) {
  TRtfDocument doc;
  doc.fonts.push_back(TRtfFont{0, "swiss", 0, "Arial"});
  TRtfCharFormat bold = Base();
  bold.bold = true;
  AppendText(doc.paragraphs[0], "Hello", bold);
  EXPECT_EQ(WriteRtfDocument(doc, Base()),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
            "\\pard\\plain\\f0\\fs20\\b Hello\\b0 \\par\r\n}\r\n");
  // Even an empty document is written with an empty font table and one empty paragraph, and it
  // reads back equal to the empty model.
  TRtfDocument empty;
  EXPECT_EQ(WriteRtfDocument(empty, Base()),
            "{\\rtf1\\ansi\\deff0{\\fonttbl}\r\n\\pard\\plain\\f0\\fs20 \\par\r\n}\r\n");
  EXPECT_EQ(ReadRtf(WriteRtfDocument(empty, Base())), empty);
}

TEST(RtfDocument, FontNamesWithSpecialCharactersRoundTrip) {
  // Control characters are dropped from a name as the writer drops them.
  EXPECT_EQ(ReadRtf("{\\rtf1{\\fonttbl{\\f0 A\\'7f\\'09B;}}}").fonts.at(0).name, "AB");
  // A semicolon, braces, a backslash and non-ASCII characters in a name must all be escaped by the
  // writer for the reread table to be equal.
  TRtfDocument doc;
  doc.fonts.push_back(TRtfFont{3, "", -1, "A;B{\\}\xC3\xA9\xCE\xA9"});
  EXPECT_EQ(ReadRtf(WriteRtfDocument(doc, Base())), doc);
}

TEST(RtfReader, DeepNestingDoesNotExhaustTheStack) {
  // 200000 open groups with no closings. The reader must not recurse once per group, and it
  // accepts groups left unclosed at the end.
  std::string deep(200000, '{');
  deep += "x";
  EXPECT_EQ(PlainTextOf(ReadRtf(deep)), "x");
}

TEST(RtfModel, Utf8PrefixNeverCutsACharacter) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  EXPECT_EQ(Utf8Prefix(s, 0), "");
  EXPECT_EQ(Utf8Prefix(s, 1), "a");
  // The limit counts bytes and drops a character that does not fit whole; the characters take 1,
  // 2, 3 and 4 bytes. A limit of 2 ends inside the second character, leaving "a"; a limit of 5
  // ends inside the third, leaving 3 bytes.
  EXPECT_EQ(Utf8Prefix(s, 2), "a");
  EXPECT_EQ(Utf8Prefix(s, 3), "a\xC3\xA9");
  EXPECT_EQ(Utf8Prefix(s, 5), "a\xC3\xA9");
  EXPECT_EQ(Utf8Prefix(s, 9), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf8Prefix(s, 10), s);
  EXPECT_EQ(Utf8Prefix("\xC3", 1), "\xC3");  // a malformed byte counts as a character
  EXPECT_EQ(CountCodePoints(s), 4u);
}

}  // namespace
}  // namespace nivra
