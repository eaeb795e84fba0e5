/*
 * Tests for the directives writer. They check the escaping helpers and the exact CRLF text that
 * RenderKind gives for each directive kind. They also run WriteDirective in its three modes (in
 * place, appended, new file) against a fixture that writes a chars and an items file. Written
 * files are read back with TParse into a fresh FileInfoBlock and compared with DumpFigures of the
 * model that was written. Failure cases either edit or block files on disk, or hand the data set a
 * FaultFileSystem through SetFileSystem; each then checks that the target, the backup and the
 * recorded location are unchanged.
 */
#include "annotator/core/directives_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/model_dump.h"
#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "platform/file_fault.h"

namespace kelvarn {
namespace {

using testing::Crlf;
using testing::TempDir;

TEST(DirectivesWriter, EscapingAndQuoting) {
  struct Case {
    const char* in;
    bool keyword;
    const char* out;
  };
  // Each case escapes one kind of character. In the keyword form, double quotes get a '|' as well.
  const Case cases[] = {
      {"a>b", false, "a|>b"},
      {"#x *y @z <w", false, "|#x |*y |@z |<w"},
      {"a|b", false, "a||b"},
      {"x<<y", false, "x<|<y"},
      {"say \"hi\"", true, "say |\"hi|\""},
      {"say \"hi\"", false, "say \"hi\""},
      {"a#b a*b", false, "a#b a*b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeText(c.in, c.keyword), c.out) << c.in;
  EXPECT_EQ(QuoteFileName("pics\\my pic.gif"), "\"pics/my pic.gif\"");
  EXPECT_EQ(QuoteFileName("pics\\leaf.gif"), "pics/leaf.gif");
  // The double blanks collapse; "*Cassia" as first word keeps its '*'; "#2" is escaped; only the
  // last slash of "a/b/" gets a '|'.
  EXPECT_EQ(EscapeTaxonName("*Cassia  #2  a/b/ c"), "*Cassia |#2 a/b|/ c");
  EXPECT_EQ(EscapeTaxonName("Acacia *x"), "Acacia |*x");
}

TEST(DirectivesWriter, CharacterEntryLayout) {
  FileInfoBlock ds;
  ds.charFigures.resize(12);
  TFigureInfo f;
  f.fileName = "pics\\leaf.gif";
  TOverlay text(kOverlayText, 100, 50, 300, 80, 0, 0);
  text.text = "Hello";
  f.overlays.push_back(text);
  ds.charFigures[11].push_back(f);
  TFixedTextHeight heights;
  // "t=" stands at column 26: one past the column after "@text", which starts at 20 behind "#12.
  // pics/leaf.gif <".
  EXPECT_EQ(ds.RenderKind(kKindCharacterImages, heights),
            Crlf({"*CHARACTER IMAGES", "#12. pics/leaf.gif <@text x=100 y=50 w=300 h=80",
                  "                          t=Hello>"}));
  ds.charFigures[11].clear();
  // With no figure in any character list, the writer returns an empty string, without even the
  // heading.
  EXPECT_EQ(ds.RenderKind(kKindCharacterImages, heights), "");
}

TEST(DirectivesWriter, ValueBeforeCommentAndKeywordStrings) {
  FileInfoBlock ds;
  TFigureInfo f;
  f.fileName = "a.gif";
  TOverlay state(kOverlayState, 1, 2, 3, 4, 0, 0);
  state.stateNumber = 2;
  state.comment = "<petal>";
  state.boxes.push_back(TBox{5, 6, 7, 8, 0, kShapeEllipse, kBoxHotspot | kBoxPopup});
  TOverlay keyword(kOverlayKeyword, 1, 2, 3, 4, 0, 0);
  keyword.valueText = "all \"odd\"";
  TOverlay enter(kOverlayEnter, 1, 2, 3, 4, kOptNoDataText, 0);
  enter.text = "Your name";
  f.overlays = {state, keyword, enter};
  ds.startupFigures.push_back(f);
  TFixedTextHeight heights;
  // The state value "2" ends at column 21, so the extra box line has 21 blanks plus the blank
  // before x. The extra box alone gets "e" and "p". The keyword's location goes on its own line.
  // The trailing "" is the empty line that ends the list.
  EXPECT_EQ(
      ds.RenderKind(kKindStartupImages, heights),
      Crlf({"*STARTUP IMAGES", "      a.gif <@state 2 <petal> x=1 y=2 w=3 h=4",
            "                      x=5 y=6 w=7 h=8 e p>", "            <@keyword \"all |\"odd|\"\"",
            "                       x=1 y=2 w=3 h=4>", "            <@enter x=1 y=2 w=3 h=4 n",
            "                    t=Your name>", ""}));
}

TEST(DirectivesWriter, HeightInLinesIsWrittenAsALineCount) {
  FileInfoBlock ds;
  TFigureInfo f;
  f.fileName = "a.gif";
  f.imageHeight = 500;
  f.overlays.push_back(TOverlay(kOverlayText, 1, 2, 3, 60, kOptHeightInLines, 0));
  f.overlays[0].text = "x";
  ds.startupFigures.push_back(f);
  TFixedTextHeight heights(20, 1);  // 30 px - 3 = 27; (10 + 27) / 20 = 1 line
  EXPECT_NE(ds.RenderKind(kKindStartupImages, heights).find("h=-1"), std::string::npos);
  // The conversion is stored in the model, not only in the text.
  EXPECT_EQ(ds.startupFigures[0].overlays[0].box().h, -1);
}

// A data set with characters and items for reading back what was written.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TTorvexFixture f;
    for (int i = 0; i < 3; ++i)
      f.characters.push_back({"c", {"a", "b"}, {}, 1});
    f.items = {"Acacia", "#2 thing/", "*Cassia"};
    f.WriteFiles(dir.path());
    Open(ds);
  }
  void Open(FileInfoBlock& d) {
    d.SetReporter(&reporter);
    // After Open, the tests index charFigures and itemFigures up to 2 without resizing them.
    ASSERT_EQ(d.OpenCharsFile(dir.File("qchars")), 1);
    ASSERT_EQ(d.OpenItemsFile(dir.File("qitems")), 1);
    d.ResetFigures();
  }
  // Reads `name` into a fresh data set and returns its figure dump.
  std::string ReadBack(const std::string& name) {
    FileInfoBlock d;
    Open(d);
    TParse p;
    p.SetReporter(&reporter);
    EXPECT_EQ(p.ReadDirectivesFile(dir.File(name), d), 1);
    return DumpFigures(d);
  }
  // A null file makes WriteDirective rewrite in place at the location parser recorded.
  int Write(int kind, const char* file = nullptr, bool append = false, bool noBackup = false) {
    return ds.WriteDirective(kind, parser, file ? dir.File(file).c_str() : nullptr, append,
                             noBackup, heights);
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  TParse parser;
  TFixedTextHeight heights;
};

TEST_F(WriterTest, EveryKindReadsBackAsTheSameModel) {
  // Holds every character EscapeText escapes, at word starts, inside words and at word ends.
  const std::string hostile = "#start *star a|b x>y ends| <c> @at <<d>> \"q\"";
  // One word of over 300 characters, longer than any line, to check that names are never broken.
  const std::string longUrl = "http://example.org/" + std::string(300, 'u') + ".gif";
  auto figure = [&](const std::string& name) {
    TFigureInfo f;
    f.fileName = name;
    auto add = [&](int32_t type, uint32_t flags) -> TOverlay& {
      f.overlays.push_back(TOverlay(type, 10, 20, 30, 40, flags, 0));
      return f.overlays.back();
    };
    // The 200-character word forces the overlong-word path of the line writer inside overlay text.
    add(kOverlayText, kOptNoDataText).text = hostile + " " + std::string(200, 'w') + " end";
    add(kOverlayItem, kOptKeepComments | kOptCentred).comment = "<" + hostile + ">";
    add(kOverlayFeature, 0).text = "f";
    TOverlay& state = add(kOverlayState, 0);
    state.stateNumber = 3;
    state.comment = "<on petals>";
    state.boxes.push_back(TBox{1, 2, 3, 4, 0, kShapeEllipse, kBoxHotspot | kBoxPopup});
    state.boxes.push_back(
        TBox{5, 6, 7, 8, 0, kShapeRectangle, kBoxHotspot | kBoxOwnColour | 0x0000FF});
    state.text = "petal";
    TOverlay& value = add(kOverlayValue, 0);
    value.valueText = "1.5-3";
    value.boxes.push_back(TBox{1, 2, 3, 4, 0, kShapeRectangle, kBoxHotspot});
    TOverlay& units = add(kOverlayUnits, 0);
    // An unset x in the units overlay must come out as "~" and read back unset.
    units.box().x = kUnset;
    units.text = "mm";
    add(kOverlayEnter, kOptNoDataText).text = "typed";
    add(kOverlaySubject, 0).text = hostile;
    add(kOverlaySound, 0).text = "sounds/bird song.wav";
    add(kOverlayHeading, 0).text = "H";
    TOverlay& keyword = add(kOverlayKeyword, 0);
    keyword.valueText = "all \"odd\" used";
    TOverlay& ok = add(kOverlayOk, 0);
    // These buttons get their width and height unset, since only x and y are written for them.
    ok.box().w = ok.box().h = kUnset;
    TOverlay& cancel = add(kOverlayCancel, 0);
    cancel.box().w = cancel.box().h = kUnset;
    TOverlay& notes = add(kOverlayNotes, 0);
    notes.box().w = notes.box().h = kUnset;
    TOverlay& imageNotes = add(kOverlayImageNotes, 0);
    imageNotes.box().w = imageNotes.box().h = kUnset;
    imageNotes.text = "see";
    TOverlay& comment = add(kOverlayComment, 0);
    comment.box() = TBox{};
    comment.text = hostile;
    TOverlay& subject2 = add(kOverlaySubject, 0);
    subject2.box() = TBox{};
    subject2.text = "x";
    subject2.comment = "<note>";
    for (auto& o : f.overlays) {
      // Subject and sound get empty boxes, because no location is written for them.
      if (o.type == kOverlaySubject || o.type == kOverlaySound)
        o.box() = TBox{};
    }
    return f;
  };
  // The blank in the name forces quoting, and the backslash must read back as written.
  TFigureInfo first = figure("pics\\a b.gif");
  first.comment = "First of all";
  TFigureInfo second = figure(longUrl);
  TFigureInfo plain;
  plain.fileName = "plain.gif";
  ds.charFigures[0] = {first, second};
  ds.charFigures[2] = {plain};
  ds.itemFigures[0] = {first};
  ds.itemFigures[1] = {plain};
  ds.itemFigures[2] = {second};
  ds.startupFigures = {first, plain};
  ds.charKeywordFigures = {plain};
  ds.taxonKeywordFigures = {second};
  ds.fonts[0] = TOverlayFont::Parse("10 7 1 2 2 0 Helv");
  // Font 1 is left unset; its heading is still written, but without a value line.
  ds.fonts[2] = TOverlayFont::Parse("12 4 0 1 3 0 Times New Roman");

  // The first write creates the file; every other kind is appended to it, so one file holds all
  // directives.
  ASSERT_EQ(Write(kKindCharacterImages, "all.dir"), 1);
  for (int kind = 1; kind < kDirectiveKindCount; ++kind) {
    ASSERT_EQ(Write(kind, "all.dir", true), 1) << kind;
  }
  std::string text = dir.Read("all.dir");
  const std::string back = ReadBack("all.dir");
  // The text is printed on failure, since the dump alone would not show where the layout went
  // wrong.
  EXPECT_TRUE(back == DumpFigures(ds)) << "written:\n" << text;
  EXPECT_TRUE(reporter.questions.empty()) << reporter.All();
  EXPECT_NE(text.find(longUrl), std::string::npos);  // long names stay one word
  // Lines are wrapped at 80 columns except where one word is longer.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    std::string line = text.substr(pos, end - pos);
    // Only lines with a blank after their indent, and without the long words, must fit in 80
    // columns.
    if (line.find(' ', line.find_first_not_of(' ')) != std::string::npos &&
        line.find(longUrl) == std::string::npos &&
        line.find(std::string(200, 'w')) == std::string::npos) {
      EXPECT_LE(line.size(), 80u) << line;
    }
    pos = end + 2;
  }
}

TEST_F(WriterTest, InPlaceRewriteKeepsEveryOtherByte) {
  // A tab, trailing blanks, a LF-only line end and a 0x1A byte must all survive unchanged around
  // the rewritten directive.
  const std::string before = "*COMMENT keep me  \r\n\tas I am\r\n";
  const std::string after = "*END odd\nline ends\r\n\x1A trailing";
  std::string file = before + "*STARTUP IMAGES old.gif\r\n\r\n" + after;
  dir.Write("d.dir", file);
  ::chmod(dir.File("d.dir").c_str(), 0640);
  ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
  ds.startupFigures[0].fileName = "new name.gif";
  ASSERT_EQ(Write(kKindStartupImages), 1);
  EXPECT_EQ(dir.Read("d.dir"),
            before + "*STARTUP IMAGES\r\n      \"new name.gif\"\r\n\r\n" + after);
  EXPECT_EQ(dir.Read("d.BAK"), file);
  struct stat st;
  ASSERT_EQ(::stat(dir.File("d.dir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No entry whose name starts with ".kv" may be left in the folder.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename().string().rfind(".kv", 0), 0u) << e.path();
  }
  // The new location describes the new text: a second rewrite works too.
  ds.startupFigures[0].fileName = "n.gif";
  // This write passes noBackup, and it only works if the first write stored a location and stamp
  // that fit the new text.
  ASSERT_EQ(Write(kKindStartupImages, nullptr, false, true), 1);
  EXPECT_EQ(dir.Read("d.dir"), before + "*STARTUP IMAGES\r\n      n.gif\r\n\r\n" + after);
  EXPECT_EQ(dir.Read("d.BAK"), file);  // no backup on the second write
}

TEST_F(WriterTest, TwoDirectivesInOneFileFirstRewrittenShorter) {
  // The first rewrite shortens the character directive, so the startup rewrite that follows
  // depends on its location having moved.
  dir.Write("d.dir", Crlf({"*CHARACTER IMAGES", "#1. a.gif <@text x=1 y=2 w=3 h=4 t=long text>",
                           "#2. b.gif", "*STARTUP IMAGES s.gif", "*END"}));
  ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
  ds.charFigures[0].clear();
  ASSERT_EQ(Write(kKindCharacterImages), 1);
  ds.startupFigures[0].fileName = "t.gif";
  ASSERT_EQ(Write(kKindStartupImages), 1);
  EXPECT_EQ(dir.Read("d.dir"),
            Crlf({"*CHARACTER IMAGES", "#2. b.gif", "*STARTUP IMAGES", "      t.gif", "", "*END"}));
  // Removing a directive entirely leaves the rest and forgets its place.
  ds.charFigures[1].clear();
  ASSERT_EQ(Write(kKindCharacterImages), 1);
  // Its body was empty, so the location is dropped, while the startup location is shifted once
  // more.
  EXPECT_FALSE(parser.Location(kKindCharacterImages).fileName);
  ASSERT_EQ(Write(kKindStartupImages), 1);
  EXPECT_EQ(dir.Read("d.dir"), Crlf({"*STARTUP IMAGES", "      t.gif", "", "*END"}));
}

TEST_F(WriterTest, RefusesToRewriteAChangedFile) {
  dir.Write("d.dir", "*STARTUP IMAGES s.gif\r\n");
  ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
  // The edited file has a different size than the recorded stamp, so the in-place write must
  // refuse it.
  const std::string edited = "*COMMENT inserted by someone\r\n*STARTUP IMAGES s.gif\r\n";
  dir.Write("d.dir", edited);
  EXPECT_EQ(Write(kKindStartupImages), 0);
  EXPECT_EQ(reporter.errors.back(), "Error opening or writing output file!");
  EXPECT_EQ(dir.Read("d.dir"), edited);
  EXPECT_FALSE(dir.Exists("d.BAK"));
}

TEST_F(WriterTest, FailureLeavesTheTargetAsItWas) {
  dir.Write("d.dir", "*STARTUP IMAGES s.gif\r\n");
  ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
  ds.startupFigures[0].fileName = "t.gif";
  // The backup cannot be made: a folder holding a file stands in its place.
  std::filesystem::create_directories(dir.File("d.BAK/x"));
  EXPECT_EQ(Write(kKindStartupImages), 0);
  EXPECT_EQ(reporter.errors.back(), "Error opening or writing output file!");
  EXPECT_EQ(dir.Read("d.dir"), "*STARTUP IMAGES s.gif\r\n");
  // A failed write keeps the location read from the file.
  EXPECT_EQ(parser.Location(kKindStartupImages).start, 1);
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(e.path().filename().string().rfind(".kv", 0), 0u) << e.path();
    ++entries;
  }
  EXPECT_EQ(entries, 4);  // qchars, qitems, d.dir, d.BAK
}

TEST_F(WriterTest, AppendGoesBeforeAnEndOfFileByteAndNewFilesHoldOneDirective) {
  ds.startupFigures.push_back(TFigureInfo{});
  ds.startupFigures[0].fileName = "s.gif";
  // Text after the 0x1A byte must stay behind the appended directive.
  dir.Write("d.dir", "*COMMENT x\x1Ajunk");
  ASSERT_EQ(Write(kKindStartupImages, "d.dir", true), 1);
  EXPECT_EQ(dir.Read("d.dir"), "*COMMENT x\r\n*STARTUP IMAGES\r\n      s.gif\r\n\r\n\x1Ajunk");
  // 10 bytes of "*COMMENT x" plus the added CR LF put the directive at offset 13.
  EXPECT_EQ(parser.Location(kKindStartupImages).start, 13);
  EXPECT_EQ(ReadBack("d.dir"), DumpFigures(ds));

  // A write to a named file without append replaces its whole content, and the earlier content
  // goes into the backup.
  ASSERT_EQ(Write(kKindStartupImages, "d.dir"), 1);
  EXPECT_EQ(dir.Read("d.dir"), "*STARTUP IMAGES\r\n      s.gif\r\n\r\n");
  EXPECT_EQ(dir.Read("d.BAK"), "*COMMENT x\r\n*STARTUP IMAGES\r\n      s.gif\r\n\r\n\x1Ajunk");
}

}  // namespace
}  // namespace kelvarn

namespace kelvarn {
namespace {

TEST_F(WriterTest, ALaterFigureKeepsItsCommentAsItsOwnCommentOverlay) {
  TFigureInfo a;
  a.fileName = "a.gif";
  a.comment = "about a";
  TFigureInfo b;
  b.fileName = "b.gif";
  b.comment = "about b";
  ds.charFigures[0] = {a, b};
  // Figure a's comment is written on its own line; b's is written as a comment overlay on b's
  // line.
  ASSERT_EQ(Write(kKindCharacterImages, "d.dir"), 1);
  FileInfoBlock back;
  Open(back);
  TParse p;
  ASSERT_EQ(p.ReadDirectivesFile(dir.File("d.dir"), back), 1);
  const TFigureList& l = back.charFigures[0];
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].comment, "about a");
  EXPECT_TRUE(l[0].overlays.empty());
  ASSERT_EQ(l[1].overlays.size(), 1u);
  EXPECT_EQ(l[1].overlays[0].type, kOverlayComment);
  EXPECT_EQ(l[1].overlays[0].text, "about b");
}

}  // namespace
}  // namespace kelvarn

namespace kelvarn {
namespace {

// Whatever fails while the file is replaced, the user keeps the file as it
// was, no temporary file is left behind and the location still fits.
TEST_F(WriterTest, EachFailurePointLosesNothing) {
  const std::string original = "*COMMENT x\r\n*STARTUP IMAGES s.gif\r\n*END\r\n";
  struct Fault {
    const char* name;
    std::function<void(nivra::FaultFileSystem&)> set;
  };
  // Each entry makes the injected file system fail at a different step of replacing the file.
  const Fault faults[] = {
      {"first write", [](nivra::FaultFileSystem& f) { f.failWriteAt = 1; }},
      {"half write, then a full disk",
       [](nivra::FaultFileSystem& f) {
         f.failWriteAt = 1;
         f.partialWrite = true;
         f.diskFull = true;
       }},
      {"full disk",
       [](nivra::FaultFileSystem& f) {
         f.failWriteAt = 1;
         f.diskFull = true;
         f.writeError = -ENOSPC;
       }},
      {"sync", [](nivra::FaultFileSystem& f) { f.failSync = true; }},
  };
  for (const auto& fault : faults) {
    dir.Write("d.dir", original);
    // The backup is removed so that each fault can check that no backup was made.
    std::filesystem::remove(dir.File("d.BAK"));
    ASSERT_EQ(parser.ReadDirectivesFile(dir.File("d.dir"), ds), 1);
    const TDirectiveLoc before = parser.Location(kKindStartupImages);
    // A longer name changes the file's size, so a write that got through would move the
    // directive's end.
    ds.startupFigures[0].fileName = "a much longer file name.gif";
    nivra::FaultFileSystem fs;
    fault.set(fs);
    ds.SetFileSystem(&fs);
    EXPECT_EQ(Write(kKindStartupImages), 0) << fault.name;
    ds.SetFileSystem(nullptr);
    EXPECT_EQ(dir.Read("d.dir"), original) << fault.name;
    EXPECT_FALSE(dir.Exists("d.BAK")) << fault.name;
    EXPECT_EQ(parser.Location(kKindStartupImages).start, before.start) << fault.name;
    EXPECT_EQ(parser.Location(kKindStartupImages).end, before.end) << fault.name;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_NE(e.path().filename().string().rfind(".kv", 0), 0u) << fault.name;
    }
    // Once the fault is gone the same write succeeds.
    EXPECT_EQ(Write(kKindStartupImages), 1) << fault.name;
  }
}

}  // namespace
}  // namespace kelvarn
