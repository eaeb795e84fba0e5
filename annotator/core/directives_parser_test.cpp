/*
 * Tests TParse against a small data set written to a temporary folder. Each test writes a
 * directives file, reads it with ReadDirectivesFile into the opened data set, and then checks the
 * figure lists, fonts, changed flags and the parser's recorded locations. The data set and the
 * parser share one collecting reporter. Its questions (the OK/Cancel boxes) and its plain errors
 * show which failures were raised and in what order. The reporter keeps everything it collects, so
 * tests clear its questions before a read whose errors they compare.
 */
#include "annotator/core/directives_parser.h"

#include <gtest/gtest.h>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"

namespace kelvarn {
namespace {

using testing::Crlf;
using testing::TempDir;

// A data set of six characters and four items, opened, with empty tables.
class ParserTest : public ::testing::Test {
 protected:
  // Six characters with two states each, and four item names that need normalising when matched: a
  // double blank, a braced formatting group with a bracketed comment, and a '#' and a trailing
  // slash that must be escaped in a directive.
  void SetUp() override {
    TTorvexFixture f;
    for (int i = 0; i < 6; ++i)
      f.characters.push_back({"c" + std::to_string(i), {"a", "b"}, {}, 1});
    f.items = {"Acacia", "Banksia  serrata", "{\\b Cassia} <form>", "#2 thing/"};
    f.WriteFiles(dir.path());
    ds.SetReporter(&reporter);
    parser.SetReporter(&reporter);
    ASSERT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
    ASSERT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
  }
  // Reads `text` as the directives file d.dir.
  void Read(const std::string& text) {
    dir.Write("d.dir", text);
    // The name is always d.dir, so each Read overwrites the previous text. ReadDirectivesFile
    // empties the figure lists first, so only the new file's directives remain.
    ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
  }
  // The error types of the questions asked, in order.
  std::vector<std::string> ErrorTypes() const {
    std::vector<std::string> types;
    for (const auto& q : reporter.questions) {
      // A question holds "Error type: ", the message, then a blank line and "Please use"; 12 is
      // the length of "Error type: ", so the substring is just the message.
      size_t a = q.find("Error type: ");
      size_t b = q.find("\r\n\r\nPlease use");
      types.push_back(q.substr(a + 12, b - a - 12));
    }
    return types;
  }
  // The EXPECTs record a wrong size without ending the test, and the at() calls then throw rather
  // than read past the end.
  const TOverlay& OnlyOverlay(const TFigureList& l) {
    EXPECT_EQ(l.size(), 1u);
    EXPECT_EQ(l.at(0).overlays.size(), 1u);
    return l.at(0).overlays.at(0);
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  TParse parser;
};

TEST_F(ParserTest, RecognisesDirectivesInBothModes) {
  struct Case {
    const char* text;
    int mode;
    std::vector<int> codes;
  };
  // In directive mode "*ch ima" yields 0 while the longer forms give codes 5 and 6, "*over"
  // followed by a new directive yields -2, and a blank after the asterisk is allowed.
  const Case cases[] = {
      {"*cha ima *ch ima *CHARACTER KEYWORD IMAGES *tax key ima", 0, {2, 0, 5, 6}},
      {"*ove fon *over *stA iMa *INPUT", 0, {7, -2, 4}},
      {"* cha ima", 0, {2}},
      {"*FILE CHAR *FILES CHARACTERS *f t *DEF NAM *set image", 1, {9, 0, 10, 14, 11}},
      // In the initialisation file a word may shorten the table's word, never exceed it.
      {"*char ima *cha ima", 1, {0, 2}},
  };
  for (const auto& c : cases) {
    dir.Write("r.dir", c.text);
    // Open closes every file first, so each case starts at level 0 whatever the previous case left
    // open.
    ASSERT_EQ(parser.Open(dir.File("r.dir")), 1);
    std::vector<int> codes;
    for (int code; (code = parser.NextDirective(c.mode)) != -1;) {
      // Zeros are collected only while a file is still open; that is the code for an unrecognised
      // directive.
      if (code != 0 || parser.Depth() > 0)
        codes.push_back(code);
    }
    // A trailing 0 is the end of the file being reported.
    while (!codes.empty() && codes.back() == 0 && codes.size() > c.codes.size())
      codes.pop_back();
    EXPECT_EQ(codes, c.codes) << c.text;
  }
}

TEST_F(ParserTest, CharacterEntriesCopyFiguresToEveryListedCharacter) {
  // "#1-3:5." names characters 1, 2, 3 and 5, that is indices 0, 1, 2 and 4. Each gets both
  // figures, with the overlay attached to a.gif. Index 3 gets none, so charsWithFigures is 4.
  Read("*CHARACTER IMAGES #1-3:5. a.gif <@text x=1 y=2 w=3 h=4 t=Hi> b.gif");
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
  for (int c : {0, 1, 2, 4}) {
    ASSERT_EQ(ds.charFigures[c].size(), 2u) << c;
    EXPECT_EQ(ds.charFigures[c], ds.charFigures[0]);
  }
  EXPECT_TRUE(ds.charFigures[3].empty());
  EXPECT_EQ(ds.charsWithFigures, 4);
  EXPECT_EQ(ds.charFigures[0][0].overlays[0].text, "Hi");
}

TEST_F(ParserTest, BadCharacterListsVoidTheDirective) {
  struct Case {
    const char* entry;
    std::vector<std::string> errors;
  };
  // Each bad entry follows the good entry "#4.", so the cases also show that data read earlier in
  // the same directive is voided. Some messages end with the offending text and a newline.
  const Case cases[] = {
      {"#12 a.gif", {"Full stop missing!"}},
      {"#. a.gif", {"Character number absent!"}},
      {"#0. a.gif", {"Bad character number!"}},
      {"#99. a.gif", {"Bad character number!"}},
      {"#3-1. a.gif", {"Character numbers out of order."}},
      {"#-2. a.gif", {"Bad character number range"}},
      {"#2x. a.gif", {"Invalid text in character range: x\n"}},
      {"#2:. a.gif", {"Bad character list"}},
      {"#1. a.gif #1. b.gif", {"Character number 1 already used"}},
  };
  for (const auto& c : cases) {
    reporter.questions.clear();
    // A backslash name would mark the kind changed; the void must clear it.
    Read(std::string("*CHARACTER IMAGES #4. x\\y.gif ") + c.entry + " *STARTUP IMAGES s.gif");
    EXPECT_EQ(ErrorTypes(), c.errors) << c.entry;
    for (const auto& l : ds.charFigures)
      EXPECT_TRUE(l.empty()) << c.entry;
    EXPECT_FALSE(ds.changed[kKindCharacterImages]) << c.entry;
    EXPECT_FALSE(parser.Location(kKindCharacterImages).fileName) << c.entry;
    // A nonzero errorState records that an error box was answered for this directive.
    EXPECT_NE(parser.Location(kKindCharacterImages).errorState, 0) << c.entry;
    EXPECT_EQ(ds.startupFigures.size(), 1u) << c.entry;  // reading went on
  }
}

TEST_F(ParserTest, CancelStopsTheReading) {
  // With Cancel as the answer, only the first box is shown and the *STARTUP IMAGES directive after
  // it is never read.
  reporter.SetAnswer(TErrorReporter::kCancel);
  Read("*CHARACTER IMAGES #0. a.gif #1. b.gif *STARTUP IMAGES s.gif");
  EXPECT_EQ(reporter.questions.size(), 1u);
  EXPECT_TRUE(ds.startupFigures.empty());
}

TEST_F(ParserTest, FileNamesAndFigureGroups) {
  // The names show that: '/' is stored as '\'; a quoted name keeps its double blank; a URL keeps
  // its slashes; a trailing slash ends a figure group ("end.gif/" then "next.gif"); a 300-byte
  // name is kept whole. None of these marks the kind changed.
  std::string longName(300, 'n');
  Read("*STARTUP IMAGES pics/a.gif \"my  pic.gif\" http://x.org/a/b.gif end.gif/ next.gif " +
       longName + ".gif");
  ASSERT_EQ(ds.startupFigures.size(), 6u);
  EXPECT_EQ(ds.startupFigures[0].fileName, "pics\\a.gif");
  EXPECT_EQ(ds.startupFigures[1].fileName, "my  pic.gif");
  EXPECT_EQ(ds.startupFigures[2].fileName, "http://x.org/a/b.gif");
  EXPECT_EQ(ds.startupFigures[3].fileName, "end.gif");
  EXPECT_EQ(ds.startupFigures[5].fileName, longName + ".gif");
  EXPECT_FALSE(ds.changed[kKindStartupImages]);

  // In the file this reads as pics\a.gif and b{\\}c.gif; the braced form gives one backslash.
  Read("*STARTUP IMAGES pics\\a.gif b{\\\\}c.gif");
  EXPECT_EQ(ds.startupFigures[1].fileName, "b\\c.gif");
  EXPECT_TRUE(ds.changed[kKindStartupImages]);  // saved again with '/'
}

TEST_F(ParserTest, CommentPlacement) {
  // A comment before the first figure becomes that figure's comment. Comments after a figure, even
  // one standing just before the next figure, become comment overlays of the figure before them,
  // so b.gif has none.
  Read("*CHARACTER IMAGES #1. <First comment> a.gif <After a> <Before b> b.gif");
  const TFigureList& l = ds.charFigures[0];
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].comment, "First comment");
  ASSERT_EQ(l[0].overlays.size(), 2u);
  EXPECT_EQ(l[0].overlays[0].type, kOverlayComment);
  EXPECT_EQ(l[0].overlays[0].text, "After a");
  EXPECT_EQ(l[0].overlays[1].text, "Before b");
  EXPECT_TRUE(l[1].overlays.empty());

  // An overlay group still open when the next entry begins is reported as a missing closing
  // bracket.
  Read("*CHARACTER IMAGES #1. a.gif <@text x=1 y=1 w=1 h=1 #2. b.gif");
  EXPECT_EQ(ErrorTypes(), std::vector<std::string>{"Matching closing bracket not seen."});
}

TEST_F(ParserTest, OverlayGroups) {
  Read(
      "*STARTUP IMAGES a.gif <@text x=10 y=20 w=300 h=-2 t=Hello world @state 2 x=0 y=0 "
      "w=100 h=100 x=5 y=5 w=10 h=10 e p f=0000ff>");
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
  const auto& o = ds.startupFigures.at(0).overlays;
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].type, kOverlayText);
  EXPECT_EQ(o[0].box(), (TBox{10, 20, 300, -2, 0, 0, 0}));
  EXPECT_EQ(o[0].flags, kOptHeightInLines);
  EXPECT_EQ(o[0].text, "Hello world");
  EXPECT_EQ(o[1].type, kOverlayState);
  EXPECT_EQ(o[1].stateNumber, 2);
  ASSERT_EQ(o[1].boxes.size(), 2u);
  EXPECT_EQ(o[1].boxes[1],
            (TBox{5, 5, 10, 10, 0, kShapeEllipse, kBoxHotspot | kBoxPopup | kBoxOwnColour | 0xFF}));

  // Upper-case keys, blanks around '=', no '=' and a trailing comma all read as x=10. h=0 is
  // stored as -1 with the height-in-lines option set.
  for (const char* form : {"X=10", "X= 10", "X = 10", "X 10", "x=10,"}) {
    Read(std::string("*STARTUP IMAGES a.gif <@item ") + form + " y=1 w=2 h=0 n c m>");
    const TOverlay& item = OnlyOverlay(ds.startupFigures);
    EXPECT_EQ(item.box(), (TBox{10, 1, 2, -1, 0, 0, 0})) << form;
    EXPECT_EQ(item.flags, kOptNoDataText | kOptKeepComments | kOptCentred | kOptHeightInLines);
  }

  // Empty quoted strings: an empty value; elsewhere no number.
  Read("*STARTUP IMAGES a.gif <@value \"\" x=1 \"\" y=2 w=3 h=4>");
  EXPECT_EQ(OnlyOverlay(ds.startupFigures).valueText, "");
  EXPECT_EQ(OnlyOverlay(ds.startupFigures).box(), (TBox{1, 2, 3, 4, 0, 0, 0}));
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
  Read("*STARTUP IMAGES a.gif <@item x=\"\" y=2 w=3 h=4>");
  EXPECT_EQ(ErrorTypes().at(0), "Numeric value expected");
  reporter.questions.clear();

  // @ok gives only x and y, so w and h stay kUnset without an error. x=~ leaves x unset. Inside
  // the comment, "|>" keeps a literal '>', and the nested brackets are kept.
  Read("*STARTUP IMAGES a.gif <@ok x=100 y=900> <@units x=~ y=3 w=4 h=5 <a |> note>>");
  ASSERT_EQ(ds.startupFigures[0].overlays.size(), 2u);
  EXPECT_EQ(ds.startupFigures[0].overlays[0].box(), (TBox{100, 900, kUnset, kUnset, 0, 0, 0}));
  EXPECT_EQ(ds.startupFigures[0].overlays[1].box().x, kUnset);
  EXPECT_EQ(ds.startupFigures[0].overlays[1].comment, "<a > note>");
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
}

TEST_F(ParserTest, OverlayErrors) {
  struct Case {
    const char* group;
    std::vector<std::string> errors;
  };
  // "x=1a" raises two errors: the bad number, and then the position counts as incomplete. Four
  // repeated coordinates give four errors. Any error here leaves the startup list empty.
  const Case cases[] = {
      {"<@text x=1 y=2 w=3>",
       {"The position of image annotation has been incompletely specified."}},
      {"<@subject>", {"Mandatory text missing from image annotation."}},
      {"<@text x=1 x=2 y=2 w=3 h=4>",
       {"Coordinate or dimension of image annotation specified twice"}},
      {"<@text x=1a y=2 w=3 h=4>",
       {"Numeric value expected",
        "The position of image annotation has been incompletely specified."}},
      {"<@state two x=1 y=2 w=3 h=4>", {"Numeric value expected"}},
      {"<@text x=1 y=2 w=3 h=4 p>", {"\"Pop-up\" flag may only be applied to \"hotspots\""}},
      {"<@text x=1 y=2 w=3 h=4 x=5 y=5 w=5 h=5>",
       {"Coordinate or dimension of image annotation specified twice",
        "Coordinate or dimension of image annotation specified twice",
        "Coordinate or dimension of image annotation specified twice",
        "Coordinate or dimension of image annotation specified twice"}},
      {"<@state 1 x=1 y=2 w=3 h=4 f=xyz>", {"Color value expected"}},
      {"<@text junk x=1 y=2 w=3 h=4 junk>", {"Bad syntax in specification of overlay"}},
  };
  for (const auto& c : cases) {
    reporter.questions.clear();
    Read(std::string("*STARTUP IMAGES a.gif ") + c.group);
    EXPECT_EQ(ErrorTypes(), c.errors) << c.group;
    EXPECT_TRUE(ds.startupFigures.empty()) << c.group;  // the directive's data is void
  }
  reporter.questions.clear();
  // An unknown keyword is a plain error rather than a question. The group is kept as kOverlayNone,
  // with its text unescaped and without the '@'.
  Read("*STARTUP IMAGES a.gif <@wave hello |<there|>>");
  EXPECT_EQ(reporter.errors.back(), "Unknown keyword: @wave\n");
  EXPECT_TRUE(reporter.questions.empty());
  const TOverlay& o = OnlyOverlay(ds.startupFigures);
  EXPECT_EQ(o.type, kOverlayNone);
  EXPECT_EQ(o.text, "wave hello <there>");
}

TEST_F(ParserTest, TaxonNamesAreMatchedNormalised) {
  // "# Nobody/" is the only unmatched entry. After normalising, the other names match items in any
  // order. Item 2 matches "Cassia < form >" without its formatting group, and "|#2 thing|/"
  // escapes the name's own '#' and slash before the closing '/'.
  Read(Crlf({"*TAXON IMAGES", "# Banksia serrata/ a.gif", "#Acacia/ b.gif",
             "# Cassia < form >/ c.gif", "# |#2 thing|// d.gif", "# Nobody/ e.gif"}));
  EXPECT_EQ(ErrorTypes(), std::vector<std::string>{"Unmatched item name: Nobody"});
  // The unmatched name made the directive void; read it again without it.
  reporter.questions.clear();
  Read(Crlf({"*TAXON IMAGES", "# Banksia serrata/ a.gif", "#Acacia/ b.gif",
             "# Cassia < form >/ c.gif", "# |#2 thing|// d.gif"}));
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
  EXPECT_EQ(ds.itemFigures[0].at(0).fileName, "b.gif");
  EXPECT_EQ(ds.itemFigures[1].at(0).fileName, "a.gif");
  EXPECT_EQ(ds.itemFigures[2].at(0).fileName, "c.gif");
  EXPECT_EQ(ds.itemFigures[3].at(0).fileName, "d.gif");

  // Without a slash after the name, whether a new '#' or a file name follows, the same error is
  // raised.
  for (const char* bad : {"# Acacia #Banksia serrata/ a.gif", "# Acacia a.gif"}) {
    reporter.questions.clear();
    Read(std::string("*TAXON IMAGES ") + bad);
    EXPECT_EQ(ErrorTypes().at(0), "Slash missing after taxon name.") << bad;
  }
}

TEST_F(ParserTest, LocationsCountStoredBytes) {
  // "*COMMENT x" plus CR LF is 12 bytes, so *CHARACTER starts at offset 12 and start is 13. Adding
  // 19 + 11 + 2 bytes of lines puts *TAXON at 44, which is the character directive's end. The
  // startup directive after the 0x1A byte is never read.
  const std::string text = Crlf({"*COMMENT x", "*CHARACTER IMAGES", "#1. a.gif", "",
                                 "*TAXON IMAGES", "# Acacia/ b.gif"}) +
                           "\x1A*STARTUP IMAGES s.gif";
  Read(text);
  const auto& c = parser.Location(kKindCharacterImages);
  EXPECT_EQ(c.fileName, dir.File("d.dir"));
  EXPECT_EQ(c.start, static_cast<int32_t>(text.find("*CHARACTER")) + 1);
  EXPECT_EQ(c.end, static_cast<int32_t>(text.find("*TAXON")));
  EXPECT_EQ(c.level, 0);
  const auto& t = parser.Location(kKindTaxonImages);
  EXPECT_EQ(t.start, static_cast<int32_t>(text.find("*TAXON")) + 1);
  EXPECT_EQ(t.end, static_cast<int32_t>(text.find('\x1A')));  // 0x1A ends the file
  EXPECT_TRUE(ds.startupFigures.empty());
}

TEST_F(ParserTest, IncludesNestAtMostTenDeep) {
  // d.dir includes i1, i1 includes i2, ... i10 (the 11th file) is refused.
  for (int i = 1; i <= 10; ++i) {
    dir.Write("i" + std::to_string(i) + ".dir", "*INPUT FILE I" + std::to_string(i + 1) +
                                                    ".DIR\r\n*STARTUP IMAGES f" +
                                                    std::to_string(i) + ".gif\r\n");
  }
  Read("*INPUT FILE i1.dir\r\n*STARTUP IMAGES main.gif");
  EXPECT_EQ(reporter.errors, std::vector<std::string>{"Include files nested too deeply."});
  // Each file's *STARTUP IMAGES replaces the location; the last read is main's.
  ASSERT_EQ(ds.startupFigures.size(), 10u);
  EXPECT_EQ(ds.startupFigures.back().fileName, "main.gif");
  EXPECT_EQ(parser.Location(kKindStartupImages).level, 0);

  reporter.errors.clear();
  Read("*INPUT FILE missing.dir *STARTUP IMAGES x.gif");
  EXPECT_EQ(reporter.errors, std::vector<std::string>{"Unable to open file missing.dir\n"});

  // A file that includes itself three times is not read 3^10 times.
  reporter.errors.clear();
  // Three includes per file would grow as 3^depth, but kMaxIncludes caps the files opened in one
  // reading at 200, which keeps the error count under 600.
  dir.Write("self.dir", "*INPUT FILE self.dir *INPUT FILE self.dir *INPUT FILE self.dir");
  Read("*INPUT FILE self.dir");
  EXPECT_LT(reporter.errors.size(), 3u * TParse::kMaxIncludes);
  EXPECT_EQ(reporter.errors.back(), "Include files nested too deeply.");

  dir.Write("inc.dir", "*CHARACTER IMAGES #2. c.gif");
  Read("*INPUT FILE inc.dir\r\n*STARTUP IMAGES x.gif");
  const auto& loc = parser.Location(kKindCharacterImages);
  EXPECT_EQ(loc.fileName, dir.File("inc.dir"));
  EXPECT_EQ(loc.level, 1);
  // "*CHARACTER IMAGES #2. c.gif" is 17 + 1 + 3 + 1 + 5 = 27 bytes, and the directive runs to the
  // end of that file.
  EXPECT_EQ(loc.end, 27);  // the included file's length
  EXPECT_EQ(ds.startupFigures.size(), 1u);
}

TEST_F(ParserTest, OverlayFonts) {
  // "#1." and "#3." fill fonts[0] and fonts[2], and a bracketed comment before the numbers is
  // skipped. The face name is the rest of the entry, so "Times New Roman" keeps its blanks.
  Read("*OVERLAY FONTS #1. <DEFAULT FONT: x> 10 7 1 2 2 0 Helv #3. 12 4 0 1 3 0 Times New Roman");
  ASSERT_TRUE(ds.fonts[0]);
  EXPECT_EQ(ds.fonts[0]->faceName, "Helv");
  EXPECT_FALSE(ds.fonts[1]);
  EXPECT_EQ(ds.fonts[2]->faceName, "Times New Roman");

  // After a leading '$', each entry's fields are enclosed in '$', so a comment can follow an
  // entry. The last two cases show that omitting the opening or closing '$' is an error.
  Read("*OVERLAY FONTS $ #2. $10 4 0 0 0 0 Arial$ <c> #1. $9 4 0 0 0 0 Courier New$");
  EXPECT_EQ(ds.fonts[1]->faceName, "Arial");
  EXPECT_EQ(ds.fonts[0]->faceName, "Courier New");
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();

  struct Case {
    const char* body;
    const char* error;
  };
  const Case cases[] = {{"#1. 10 Arial #1. 9 Helv", "Repeated font type number!"},
                        {"#4. 10 Arial", "Bad font type number!"},
                        {"#. 10 Arial", "Font type number absent!"},
                        {"#1 10 Arial", "Full stop missing!"},
                        {"#1. 10 Arial> x", "Unmatched closing bracket!"},
                        {"$ #1. 10 Arial", "Syntax error!"},
                        {"$ #1. $10 Arial", "Closing delimiter missing!"}};
  for (const auto& c : cases) {
    reporter.questions.clear();
    Read(std::string("*OVERLAY FONTS ") + c.body);
    EXPECT_EQ(ErrorTypes(), std::vector<std::string>{c.error}) << c.body;
  }
}

TEST_F(ParserTest, ErrorBoxNamesFileLineAndNearText) {
  Read(Crlf({"*CHARACTER IMAGES", "", "#0. a.gif"}));
  ASSERT_EQ(reporter.questions.size(), 1u);
  EXPECT_EQ(reporter.questions[0].substr(0, reporter.questions[0].find("\r\n\r\nError type")),
            "Error in file " + dir.File("d.dir") +
                ", on or before line 3\r\n\r\nText near the error reads: #0.");
}

}  // namespace
}  // namespace kelvarn
