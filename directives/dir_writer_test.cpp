/*
 * Exercises TDirectivesWriter against a real TNivraDocument. Each test builds characters, items
 * and stored directive records, then checks the result in one of two ways. Most tests write a
 * record into an in-memory sink with WriteTo and compare the text, with CR LF turned into "\n".
 * The export tests call ExportFile and check the files on disk, the backup and the RTF log. One
 * RecordingUi serves as both the progress UI and the log sink, so the log text and the cancel flag
 * carry over between exports within a test.
 */
#include "directives/dir_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "platform/file_fault.h"
#include "platform/replace_file.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {
namespace {

using testing::ScopedDir;

// Collects every byte the writer emits and always reports success, so WriteTo never sees a failed
// write.
class StringSink : public TLineSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// OpenExportLog returns this same object, so every RTF fragment the writer logs is appended to
// `log`. Setting `aborted` makes any later export see a cancel. `longLines` and `boxes` record the
// two message boxes.
class RecordingUi : public IExportUi, public TExportLogSink {
 public:
  void OpenStatus(const std::string&) override { status = true; }
  bool HasStatus() const override { return status; }
  bool Aborted() const override { return aborted; }
  void LongLineWarning(const std::string&) override { ++longLines; }
  void ErrorBox(const std::string& text) override { boxes += text; }
  TExportLogSink* OpenExportLog() override { return this; }
  void AppendRtf(const std::string& rtf) override { log += rtf; }
  bool status = false;
  bool aborted = false;
  int longLines = 0;
  std::string log;
  std::string boxes;
};

using testing::ReadWholeFile;

// One argument group for the character or entry `id`, holding one float value and its count of
// decimals. In the reliabilities case, 1 with one decimal and 1 with two merge into the run
// "4-5,1.00", printed with the wider decimals.
TDirArgs Group(int32_t id, float value = 0, uint8_t decimals = 0) {
  TDirArgs g;
  g.id = id;
  g.value = TDirValue::Float(value, decimals);
  return g;
}

// A group with id 0 whose text carries the directive's free text; `value` defaults to zero.
TDirArgs TextGroup(const std::string& text, float value = 0) {
  TDirArgs g = Group(0, value);
  g.text = text;
  return g;
}

class DirWriterTest : public ::testing::Test {
 protected:
  // Every test starts from a freshly set-up data set, and a failure there stops the test before
  // any writing.
  void SetUp() override { ASSERT_TRUE(doc.SetUpDataset()); }

  // Returns the character's id, not its number. The tests rely on numbers following insertion
  // order (c[0] is character 1) unless MoveCharacter reorders them. The type and flags are set
  // before `states` states are added.
  int32_t Char(int type, uint32_t states = 0, uint8_t flags = 0) {
    const int32_t id = doc.InsertCharacter(0);
    TVOCharBaseDesc* ch = doc.Character(id);
    ch->hdr.type = type;
    ch->hdr.flags = flags;
    ch->SetChanged(true);
    for (uint32_t i = 0; i < states; ++i)
      doc.AddState(doc.Character(id), 0);
    return id;
  }
  int32_t Item(const std::string& name) { return doc.InsertItem(name, 0); }

  // The record's text as written, lines joined by "\n" (CR LF checked).
  std::string Write(std::vector<TDir> dirs, uint32_t kind = MakeKindWord(kProgramBrisan, 0)) {
    // The record's name "t" never matters here, because WriteTo writes to the sink and not to a
    // file.
    TVODirFileDesc* rec = doc.CreateDirectivesFile("t", 0, kind, false);
    rec->WriteDirectives(dirs);
    StringSink sink;
    writer.WriteTo(*rec, sink);
    std::string out;
    // Each CR LF pair becomes "\n" and a lone LF fails the test, so the comparisons also prove
    // that every line ends in CR LF.
    for (size_t i = 0; i < sink.text.size(); ++i) {
      if (sink.text[i] == '\r' && i + 1 < sink.text.size() && sink.text[i + 1] == '\n') {
        out += '\n';
        ++i;
        continue;
      }
      EXPECT_NE(sink.text[i], '\n') << "bare line feed";
      out += sink.text[i];
    }
    return out;
  }
  std::string Write1(uint32_t number, std::vector<TDirArgs> args = {},
                     uint32_t kind = MakeKindWord(kProgramBrisan, 0)) {
    // A directive with `number` and its argument groups; an empty list gives a directive with no
    // arguments.
    TDir d;
    d.number = number;
    d.args = std::move(args);
    return Write({d}, kind);
  }

  // A stored directives file `name` of one directive, exported into `path`
  // (ExportFile's answer).
  bool ExportOne(const std::string& name, uint32_t kind, uint32_t number, std::string& path,
                 bool quiet = false) {
    // The record's name matters for quiet exports, which place the file under that name in the
    // private folder.
    TVODirFileDesc* rec = doc.CreateDirectivesFile(name, 0, kind, false);
    TDir d;
    d.number = number;
    rec->WriteDirectives({d});
    return writer.ExportFile(rec, path, quiet);
  }

  TNivraDocument doc;
  RecordingUi ui;
  // Declared after `doc` and `ui`, so both exist before the writer takes references to them; `&ui`
  // makes log and status calls visible to the tests.
  TDirectivesWriter writer{doc, &ui};
};

// Groups may come in any order. The writer sorts them by character number and joins consecutive
// numbers into ranges, so 7, 2, 3, 4 become "2-4 7".
TEST_F(DirWriterTest, GenericWriterByArgumentType) {
  std::vector<int32_t> c;
  for (int i = 0; i < 7; ++i)
    c.push_back(Char(kCharUnordered, 3));
  // Type 9: EXCLUDE CHARACTERS with characters 7, 2, 3, 4.
  EXPECT_EQ(Write1(42, {Group(c[6]), Group(c[1]), Group(c[2]), Group(c[3])}),
            "*EXCLUDE CHARACTERS 2-4 7\n");
  // Type 15: CHARACTER RELIABILITIES 4-5 at 1.0 and 1.00, 6 at 2.
  EXPECT_EQ(Write1(40, {Group(c[5], 2), Group(c[3], 1, 1), Group(c[4], 1, 2)}),
            "*CHARACTER RELIABILITIES 4-5,1.00 6,2\n");
  // Type 6 with its decimals; type 0 and an empty type 4.
  EXPECT_EQ(Write1(10, {Group(0, 60)}), "*PAGE LENGTH 60\n");
  // A directive with no argument groups prints only '*' and its keywords.
  EXPECT_EQ(Write1(3), "*DATA LISTING\n");
  // Type 12 as one text, and entries with a header delimiter (type 13).
  TDirArgs header = TextGroup("!");
  // The group carrying kDirHeaderGroupId supplies the delimiter "!" printed after the keywords.
  // Entries then follow in number order, #2 before #5, whatever order they were stored in.
  header.id = kDirHeaderGroupId;
  TDirArgs two = Group(c[1]);
  two.text = "two words";
  TDirArgs five = Group(c[4]);
  five.text = "a!b";
  EXPECT_EQ(Write1(80, {five, header, two}), "*ITEM SUBHEADINGS !\n#2. !two words!\n#5. a!b\n");
}

// The reader joins words with one blank. So each extra blank in a run is written as "{}" plus a
// blank: "three   blanks" has three blanks and gets two "{}". A control word such as "\i" also
// gets "{}" so that the next word does not run into it.
TEST_F(DirWriterTest, RunningTextReadsBackAsStored) {
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"two  blanks", "two{} blanks"},
      {"cm  ", "cm{} "},
      {"three   blanks", "three{}{} blanks"},
      {"ligule \\i length\\i0  *class", "ligule \\i{}length\\i0{} {}*class"},
      {"see {\\b here}  more", "see {\\b{}here}{} more"},
      {"#1 first", "{}#1 first"},
      {"  leading", "  leading"},  // lost on reading whatever is written
      {"a\\\\  b", "a\\\\  b"},    // braces after a backslash would be text
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDirectivesWriter::RunningText(c.stored), c.written) << c.stored;
}

TEST_F(DirWriterTest, FreeTextsAreWrittenAsTheyStand) {
  // Comments, headings and other free texts are read back with their own
  // spacing and line breaks: no rich-text tidying, no wrapping, no indent.
  const std::string heading =
      "A heading long enough that the writer would have wrapped it at eighty columns, and more";
  EXPECT_EQ(Write1(21, {TextGroup(heading)}), "*HEADING " + heading + "\n");
  EXPECT_EQ(Write1(1, {TextGroup("with \\b bold\\b0 text,\ta tab\n  and a line")}),
            "*COMMENT with \\b bold\\b0 text,\ta tab\n  and a line\n");
  // Type 24: a text that begins on the next line, continuation lines kept.
  EXPECT_EQ(Write1(136, {TextGroup("\n#1. leaf/\n      1. short/")}),
            "*ZUK CHARACTER LIST\n#1. leaf/\n      1. short/\n");
  // SHOW is read back word by word: it is written like a feature.
  EXPECT_EQ(Write1(2, {TextGroup("a  run and *star")}), "*SHOW a{} run and {}*star\n");
  // Two directives in one record are separated by one empty line.
  EXPECT_EQ(Write({TDir{21, {TextGroup("one")}}, TDir{1, {TextGroup("two")}}}),
            "*HEADING one\n\n*COMMENT two\n");
}

TEST_F(DirWriterTest, CharacterStatesForms) {
  const int32_t unordered = Char(kCharUnordered, 3);
  const int32_t ordered = Char(kCharOrdered, 4);
  const int32_t real = Char(kCharReal);
  const int32_t text = Char(kCharText);
  TVOCharBaseDesc* u = doc.Character(unordered);
  TVOCharBaseDesc* o = doc.Character(ordered);
  TDirArgs g1 = Group(unordered);
  // Values are state ids, not numbers. The writer turns them into state numbers and sorts them, so
  // states 3 and 1 give "1&3". The ordered 4 and 2 give the range "2-4". The groups are ordered by
  // character number even though g2 is stored first.
  g1.values = {TDirValue::Int(u->StateId(3)), TDirValue::Int(u->StateId(1))};
  TDirArgs g2 = Group(ordered);
  g2.values = {TDirValue::Int(o->StateId(4)), TDirValue::Int(o->StateId(2))};
  TDirArgs g3 = Group(real);
  // -FLT_MAX as a lower bound and FLT_MAX as an upper bound are printed as open ends, "~5" and
  // "5~"; the two ranges are joined by '/'.
  g3.values = {TDirValue::Float(-FLT_MAX), TDirValue::Float(5)};
  TDirArgs g4 = Group(real);
  g4.values = {TDirValue::Float(5), TDirValue::Float(FLT_MAX)};
  EXPECT_EQ(Write1(49, {g2, g1, g3, g4}), "*ZUK STATES 1,1&3 2,2-4 3,~5/5~\n");
  // A text character has no states, so the writer throws TDirInOutEx with kDirTypeInappropriate
  // and the character's id. FAIL() catches the case where nothing is thrown.
  TDirArgs bad = Group(text);
  bad.values = {TDirValue::Int(0), TDirValue::Int(0)};
  try {
    Write1(49, {bad});
    FAIL();
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirTypeInappropriate);
    EXPECT_EQ(e.id, text);
  }
}

TEST_F(DirWriterTest, DefinitionDirectives) {
  const int32_t c1 = Char(kCharOrdered, 3);
  Char(kCharOrdered, 3, kCharExclusive);
  Char(kCharOrdered, 2);
  Char(kCharUndefined);
  const int32_t c5 = Char(kCharList, 2, kCharMandatory);
  Char(kCharUnordered, 4, kCharMandatory);
  Char(kCharReal);
  TVOCharBaseDesc* ch1 = doc.Character(c1);
  ch1->hdr.implicitState = ch1->StateId(2);
  ch1->hdr.implicitState2 = ch1->StateId(1);
  // Type 0 is left out; list characters always have their states written.
  EXPECT_EQ(Write1(38), "*CHARACTER TYPES 1,OM 2,EOM 3,OM 5,LI 7,RN\n");
  // Characters 1 and 2 both have three states and merge into "1-2,3". The undefined character 4
  // and the real character 7 do not appear.
  EXPECT_EQ(Write1(39), "*NUMBERS OF STATES 1-2,3 5,2 6,4\n");
  // implicitState and implicitState2, stored as state ids, are written as the state numbers "2:1".
  EXPECT_EQ(Write1(73), "*IMPLICIT VALUES 1,2:1\n");
  EXPECT_EQ(Write1(103), "*MANDATORY CHARACTERS 5-6\n");
  EXPECT_EQ(Write1(36), "*NUMBER OF CHARACTERS 7\n");
  // A stored size of 100 is written as 4000, while 5000 is written unchanged.
  EXPECT_EQ(Write1(33, {Group(0, 100)}), "*DATA BUFFER SIZE 4000\n");
  EXPECT_EQ(Write1(33, {Group(0, 5000)}), "*DATA BUFFER SIZE 5000\n");
  (void)c5;
}

TEST_F(DirWriterTest, DependenciesBothWays) {
  std::vector<int32_t> c;
  for (int i = 0; i < 10; ++i)
    c.push_back(Char(kCharUnordered, 3));
  TVOCharBaseDesc* five = doc.Character(c[4]);
  // Characters 6 and 8 inapplicable in state 3, character 9 in states 2-3.
  TVOControllingDesc* a = doc.CreateControllingAttribute(c[4], {five->StateId(3)}, 0, "");
  doc.AddDependencyByCharId(a, c[5]);
  doc.AddDependencyByCharId(a, c[7]);
  TVOControllingDesc* b =
      doc.CreateControllingAttribute(c[4], {five->StateId(2), five->StateId(3)}, 0, "");
  doc.AddDependencyByCharId(b, c[8]);
  // Rows are keyed by the controlling state set: states 2/3 make 9 inapplicable, and state 3 alone
  // makes 6 and 8 inapplicable.
  EXPECT_EQ(Write1(84), "*DEPENDENT CHARACTERS 5,2/3:9 5,3:6:8\n");
  // The complement of the DEPENDENT CHARACTERS line. In state 1 nothing is inapplicable, so 6, 8
  // and 9 are listed; in state 2 only 9 is inapplicable, leaving 6 and 8. State 3 makes all three
  // inapplicable and gets no row.
  EXPECT_EQ(Write1(100), "*APPLICABLE CHARACTERS 5,1:6:8-9 5,2:6:8\n");
  // One that controls nothing and has a label: two warnings, no text.
  doc.CreateControllingAttribute(c[0], {doc.Character(c[0])->StateId(1)}, 0, "label");
  EXPECT_EQ(Write1(84), "*DEPENDENT CHARACTERS 5,2/3:9 5,3:6:8\n");
  EXPECT_EQ(writer.WarningsTotal(), 2);
  EXPECT_EQ(writer.ErrorsTotal(), 0);
}

TEST_F(DirWriterTest, CharacterListAndItemDescriptions) {
  const int32_t leaf = Char(kCharUnordered, 2);
  const int32_t length = Char(kCharInteger, 1);
  const int32_t note = Char(kCharText);
  TTextPair pair;
  doc.Character(leaf)->GetTextDesc(pair, &doc, 0, 0)->SetFeature("Leaf shape");
  TVOCharTextDesc* t = doc.Character(leaf)->GetTextDesc(pair, &doc, 0, 0);
  t->SetStateText("ovate", doc.Character(leaf)->StateId(1));
  t->SetStateText("linear", doc.Character(leaf)->StateId(2));
  TVOCharTextDesc* lt = doc.Character(length)->GetTextDesc(pair, &doc, 0, 0);
  lt->SetFeature("Length");
  lt->SetStateText("mm", doc.Character(length)->StateId(1));
  // State texts are indented by seven blanks. The integer character writes its unit "mm/" without
  // a state number, the text character with no feature gives "#3. /", and entries are separated by
  // an empty line.
  EXPECT_EQ(Write1(134),
            "*CHARACTER LIST\n#1. Leaf shape/\n       1. ovate/\n       2. linear/\n\n"
            "#2. Length/\n       mm/\n\n#3. /\n");

  const int32_t acacia = Item("Acacia dealbata");
  const int32_t empty = Item("Bare");
  TVOItemDesc* item = doc.Item(acacia);
  // In the expected text, the attribute's comment comes right after the character number, and the
  // coded value follows after a comma.
  doc.SetAttributeText(item, doc.Character(leaf), "<comment>1/2");
  doc.SetAttributeText(item, doc.Character(note), "<hairy>");
  doc.SetAttributeText(item, doc.Character(length), "4-6");
  // The variant flag makes the item's heading start with "#+" instead of "# ".
  doc.Item(empty)->hdr.flags |= kItemVariant;
  EXPECT_EQ(
      Write1(135),
      "*ITEM DESCRIPTIONS\n\n# Acacia dealbata/\n1<comment>,1/2 2,4-6 3<hairy>\n\n#+ Bare/\n");
  // Attributes come in the order and under the numbers of the character
  // list, whatever the order of the characters' ids.
  ASSERT_TRUE(doc.MoveCharacter(3, 1));
  EXPECT_EQ(
      Write1(135),
      "*ITEM DESCRIPTIONS\n\n# Acacia dealbata/\n1<hairy> 2<comment>,1/2 3,4-6\n\n#+ Bare/\n");
}

TEST_F(DirWriterTest, ImageEntriesReadBackUnchanged) {
  const int32_t leaf = Char(kCharUnordered, 2);
  TVOImageDesc* image = doc.AddImage("my leaf.gif", "", kImageOwnerCharacter, leaf, 0);
  ASSERT_NE(image, nullptr);
  std::vector<TImageOverlay> overlays;
  TImageOverlay subject(kOverlaySubject);
  subject.text = "Leaf, upper side";
  TImageOverlay state(kOverlayState);
  state.state = doc.Character(leaf)->StateId(2);
  state.locations.resize(2);
  state.locations[0].x = 10;
  state.locations[0].y = 20;
  state.locations[0].width = 200;
  state.locations[0].height = 60;
  state.locations[0].options = kOptKeepComments;
  state.locations[1].shape = kShapeEllipse;
  // The low bits carry the colour 0000FF, which is written back as "f=0000FF" beside the flag
  // letters.
  state.locations[1].options = kHotspotPopup | kHotspotOwnColour | 0x0000FF;
  state.locations[1].x = 500;
  state.locations[1].y = 600;
  state.locations[1].width = 100;
  state.locations[1].height = 100;
  TImageOverlay text(kOverlayText);
  // Stored texts hold no escapes: the bar here is text of its own.
  text.text = "a<b|>@c";
  text.comment = "x>y";
  text.locations.resize(1);
  text.locations[0].x = 100;
  text.locations[0].y = 50;
  text.locations[0].width = 400;
  text.locations[0].height = 80;
  TImageOverlay ok(kOverlayOk);
  ok.locations.resize(1);
  ok.locations[0].x = 850;
  ok.locations[0].y = 900;
  overlays = {subject, state, text, ok};
  image->WriteOverlays(overlays);
  const std::string out = Write1(118);
  // The overlay text and comment have '<', '>', '|' and '@' escaped with '|', and the second
  // location of the state overlay is continued on an indented line.
  EXPECT_EQ(out,
            "*CHARACTER IMAGES\n#1. \"my leaf.gif\"\n"
            "         <@subject Leaf, upper side>\n"
            "         <@state 2 x=10 y=20 w=200 h=60\n"
            "                   x=500 y=600 w=100 h=100 e p f=0000FF c>\n"
            "         <@text <x|>y> x=100 y=50 w=400 h=80\n"
            "          t=a|<b||>|@c>\n"
            "         <@ok x=850 y=900>\n");
  // The overlays parse back to what was stored.
  std::string annotation;
  // Joins everything from "<@subject" to the end into one line, turning line breaks into blanks,
  // so that ParseAnnotation reads all the overlays as written.
  for (size_t p = out.find("<@subject"); p < out.size(); ++p)
    annotation += out[p] == '\n' ? ' ' : out[p];
  std::vector<TImageOverlay> before;
  image->ReadOverlays(before);
  image->ParseAnnotation(annotation);
  std::vector<TImageOverlay> after;
  image->ReadOverlays(after);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].kind, before[i].kind) << i;
    EXPECT_EQ(after[i].locations.size(), before[i].locations.size()) << i;
  }
  // The parser drops the escapes the writer added: the texts come back as
  // they were stored.
  EXPECT_EQ(after[2].text, before[2].text);
  EXPECT_EQ(after[2].comment, before[2].comment);
  // The comparison ignores the kHotspotBox bit of the parsed options; all other option bits,
  // including the colour, must match.
  EXPECT_EQ(after[1].locations[1].options & ~kHotspotBox, before[1].locations[1].options);
}

TEST_F(DirWriterTest, OverlayFonts) {
  // With no overlay fonts set, only the keywords are written.
  EXPECT_EQ(Write1(150), "*OVERLAY FONTS\n");
  TLogFont font;
  font.height = -17;
  font.weight = 400;
  font.pitchAndFamily = 0x22;
  font.faceName = "Arial";
  // The default font is entry #1. The feature font is entry #3, with its caption in angle brackets
  // and the font's values on the next, deeper-indented line.
  doc.SetOverlayFont(kFontDefault, "", font);
  doc.SetOverlayFont(kFontFeature, "caption text", font);
  EXPECT_EQ(Write1(150),
            "*OVERLAY FONTS\n  #1. 10 4 0 2 2 0 Arial\n  #3.  <caption text>\n"
            "          10 4 0 2 2 0 Arial\n");
}

TEST_F(DirWriterTest, ExportFileReplacesWithBackupAndFailsCleanly) {
  ScopedDir dir;
  Char(kCharOrdered, 3);
  TVODirFileDesc* rec =
      doc.CreateDirectivesFile("specs", 0, MakeKindWord(kProgramBrisan, 1), false);
  TDir types;
  types.number = 38;
  TDir count;
  count.number = 36;
  rec->WriteDirectives({count, types});
  const std::string target = dir.File("specs");
  std::ofstream(target) << "old";
  std::string path = target;
  // The earlier "old" content survives as "specs.bak". The file holds the two directives in stored
  // order, separated by an empty line.
  ASSERT_TRUE(writer.ExportFile(rec, path, false));
  EXPECT_EQ(ReadWholeFile(target), "*NUMBER OF CHARACTERS 1\r\n\r\n*CHARACTER TYPES 1,OM\r\n");
  EXPECT_EQ(ReadWholeFile(target + ".bak"), "old");
  EXPECT_NE(ui.log.find("\\tab Export succeeded.\\par "), std::string::npos);

  // A missing folder fails at once with 9; nothing is written anywhere.
  path = dir.File("none/specs");
  // The writer stops before creating anything, records the message and marks the file failed in
  // the log.
  EXPECT_FALSE(writer.ExportFile(rec, path, false));
  EXPECT_EQ(writer.Message(), "File write failed");
  EXPECT_NE(ui.log.find("\\b failed\\b0 "), std::string::npos);

  // A full disk: 9, the target as it was, no temporary file left.
  FaultFileSystem fs;
  fs.failWriteAt = 1;
  fs.diskFull = true;
  fs.writeError = -ENOSPC;
  TDirectivesWriter faulty(doc, &ui, fs);
  path = target;
  EXPECT_FALSE(faulty.ExportFile(rec, path, false));
  EXPECT_EQ(ReadWholeFile(target), "*NUMBER OF CHARACTERS 1\r\n\r\n*CHARACTER TYPES 1,OM\r\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  // This writer exported only this file, so its failed count is 1, apart from the counts of
  // `writer`.
  EXPECT_EQ(faulty.FailedFiles(), 1);

  // Cancel: aborted, target untouched, no temporary file.
  ui.aborted = true;
  std::ofstream(target) << "kept";
  path = target;
  EXPECT_FALSE(writer.ExportFile(rec, path, false));
  EXPECT_EQ(ReadWholeFile(target), "kept");
  EXPECT_NE(ui.log.find("\\b aborted\\b0 "), std::string::npos);
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(DirWriterTest, QuietExportGoesToAPrivateFolder) {
  ScopedDir dir;
  std::string path = dir.File("specs");
  ASSERT_TRUE(ExportOne("specs", MakeKindWord(kProgramBrisan, 1), 36, path, true));
  // Quiet mode ignores the folder in `path`, writes nothing there, and puts the private file's
  // path into `path` instead.
  EXPECT_FALSE(std::filesystem::exists(dir.File("specs")));
  EXPECT_NE(path.find("nivra-view-"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(path), "*NUMBER OF CHARACTERS 0\r\n");
  struct stat st;
  ASSERT_EQ(::stat(FolderOf(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A quiet export opens no log, so nothing is appended.
  EXPECT_TRUE(ui.log.empty());
  RemovePrivateTempFile(path);
  // Removing the file also removes its private folder.
  EXPECT_FALSE(std::filesystem::exists(FolderOf(path)));
}

TEST_F(DirWriterTest, WarningsAloneLeaveTheFileSucceeded) {
  ScopedDir dir;
  const int32_t c = Char(kCharUnordered, 2, kCharMandatory);
  Item("Uncoded");
  (void)c;
  std::string path = dir.File("items");
  // The item codes nothing for the mandatory character, which gives one warning. The export still
  // returns true and counts no failed file.
  EXPECT_TRUE(ExportOne("items", MakeKindWord(kProgramBrisan, 4), 135, path));
  EXPECT_EQ(writer.WarningsInFile(), 1);
  EXPECT_EQ(writer.FailedFiles(), 0);
  EXPECT_NE(ui.log.find("Mandatory character not coded"), std::string::npos);
  writer.FinishExportLog();
  // After FinishExportLog the footer has no failure line, because warnings alone do not fail a
  // file.
  EXPECT_EQ(ui.log.find("failed to export correctly"), std::string::npos);
}

TEST_F(DirWriterTest, CodedStatesAreWrittenByTheirNumbersAfterTheStatesMove) {
  const int32_t colour = Char(kCharUnordered, 4);
  TVOItemDesc* item = doc.Item(Item("Acacia"));
  doc.SetAttributeText(item, doc.Character(colour), "1/3&4");
  // The last item's line ends without a line break in the expected text.
  EXPECT_EQ(Write1(135), "*ITEM DESCRIPTIONS\n\n# Acacia/\n1,1/3&4");
  // a b c d -> b c a d -> d b c a: the same states, new numbers.
  ASSERT_TRUE(doc.MoveState(doc.Character(colour), 1, 3));
  ASSERT_TRUE(doc.MoveState(doc.Character(colour), 4, 1));
  // Trace with states a b c d: the coded a, c and d end at numbers 4, 3 and 1, so "1/3&4" becomes
  // "4/3&1".
  EXPECT_EQ(Write1(135), "*ITEM DESCRIPTIONS\n\n# Acacia/\n1,4/3&1");
}

TEST_F(DirWriterTest, MandatoryCharactersAreCheckedInListOrderBesideTheCodedOnes) {
  // Mandatory characters coded, coded by a comment only, not coded with and
  // without an implicit state, between characters that are not mandatory.
  const int32_t coded = Char(kCharUnordered, 2, kCharMandatory);
  const int32_t plain = Char(kCharUnordered, 2);
  Char(kCharUnordered, 2, kCharMandatory);  // not coded
  const int32_t commented = Char(kCharUnordered, 2, kCharMandatory);
  const int32_t implied = Char(kCharUnordered, 2, kCharMandatory);
  doc.Character(implied)->hdr.implicitState = doc.Character(implied)->StateId(1);
  const int32_t last = Char(kCharInteger, 1);
  TVOItemDesc* item = doc.Item(Item("Acacia"));
  doc.SetAttributeText(item, doc.Character(last), "3");
  doc.SetAttributeText(item, doc.Character(commented), "<faint>");
  doc.SetAttributeText(item, doc.Character(plain), "2");
  doc.SetAttributeText(item, doc.Character(coded), "1");
  // A character list whose order is not that of the ids.
  ASSERT_TRUE(doc.MoveCharacter(6, 1));
  ScopedDir dir;
  std::string path = dir.File("items");
  EXPECT_TRUE(ExportOne("items", MakeKindWord(kProgramBrisan, 4), 135, path));
  EXPECT_EQ(ReadWholeFile(path), "*ITEM DESCRIPTIONS\r\n\r\n# Acacia/\r\n1,3 2,1 3,2 5<faint>");
  // One warning for each mandatory character without a value, in list
  // order: the uncoded one (4), then the commented one (5); the implicit
  // state stands for the value of the other.
  EXPECT_EQ(writer.WarningsInFile(), 2);
  const size_t four = ui.log.find("Character number: 4");
  const size_t five = ui.log.find("Character number: 5");
  ASSERT_NE(four, std::string::npos) << ui.log;
  ASSERT_NE(five, std::string::npos) << ui.log;
  // The uncoded character 4 must be reported before the commented one, 5, showing that the check
  // follows list order and not id order.
  EXPECT_LT(four, five);
}

}  // namespace
}  // namespace nivra
