/*
 * Tests the rules for saving directives: default file names and dialog titles for each kind, which
 * kinds hold content, when two names refer to one file, the layout of the file-exists question,
 * and TDirectiveSaver's Save, Save As, Save All, close and new-directives flows. Each fixture test
 * starts from a data set of three characters and three items written to a temporary folder, with
 * directives read through one TParse. The saver is then driven through ScriptedSaveHost, which
 * replays queued file names and file-exists answers and records every question it was asked.
 * Yes/No/Cancel questions go through a scripted prompt that is installed for the fixture's
 * lifetime. The assertions compare the bytes on disk, the backup files, the changed flags, the
 * reported errors and the locations the parser recorded for each kind.
 */
#include "annotator/core/save_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "platform/scripted_prompt.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using testing::Crlf;
using testing::TempDir;

// The window layer as a script: chosen names, file-exists answers, and a
// record of what was asked.
class ScriptedSaveHost : public TSaveHost {
 public:
  // One call of ChooseSaveFile as it was made: the dialog title, the starting folder and the
  // proposed name, so tests can see where a Save As begins.
  struct Choice {
    std::string title, folder, name;
  };
  // Counted so that CanCloseData can be checked to store the figures before it looks at the
  // changed flags.
  void StoreAllFigures() override { ++stores; }
  std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                            const std::string& name) override {
    choices.push_back({title, folder, name});
    // An empty queue behaves as a cancelled dialog; a queued nullopt also cancels, but it is
    // consumed.
    if (names.empty())
      return std::nullopt;
    auto n = names.front();
    names.pop_front();
    return n;
  }
  int AskFileExists(const TFileExistsInputs& inputs) override {
    // The inputs are recorded before answering, so directiveExists and othersInUse can be checked
    // even when the answer is Cancel.
    asked.push_back(inputs);
    // Runs after the saver has scanned the chosen file and before its answer is used, which lets a
    // test change the file at exactly that moment.
    if (beforeAnswer)
      beforeAnswer();
    // With no scripted answer left, the question is cancelled.
    if (answers.empty())
      return kFileExistsCancel;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void CloseEditFigureWindows() override { ++closes; }
  // The fixture sets this to the temporary folder, so a Save As for a kind with no recorded place
  // starts there.
  std::string DataSetFolder() override { return folder; }

  std::string folder;
  std::deque<std::optional<std::string>> names;
  std::deque<int> answers;
  std::function<void()> beforeAnswer;
  std::vector<Choice> choices;
  std::vector<TFileExistsInputs> asked;
  int stores = 0;
  int closes = 0;
};

class SaveRulesTest : public ::testing::Test {
 protected:
  // Three characters, each with states a and b, and three items are written as qchars and qitems;
  // both files must open with a result of 1 before any test runs.
  void SetUp() override {
    TTorvexFixture f;
    for (int i = 0; i < 3; ++i)
      f.characters.push_back({"c", {"a", "b"}, {}, 1});
    f.items = {"Acacia", "Banksia", "Cassia"};
    f.WriteFiles(dir.path());
    // The data set and the parser report into one collecting reporter, so a test can assert on
    // errors from either of them.
    ds.SetReporter(&reporter);
    parser.SetReporter(&reporter);
    ASSERT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
    ASSERT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
    ds.ResetFigures();
    host.folder = dir.path();
  }
  // Writes `text` as `name` and reads it as the data set's directives.
  void Read(const std::string& name, const std::string& text) {
    dir.Write(name, text);
    // Success with no report is asserted here, so each test's later checks start from a cleanly
    // read data set.
    ASSERT_EQ(parser.ReadDirectivesFile(dir.File(name), ds), 1);
    ASSERT_TRUE(reporter.All().empty()) << reporter.All();
  }
  static TFigureInfo Figure(const char* name) {
    TFigureInfo f;
    f.fileName = name;
    return f;
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  TParse parser;
  TFixedTextHeight heights;
  ScriptedSaveHost host;
  // Holds references to ds, parser, heights and host, so it must be declared after them: members
  // are constructed in declaration order.
  TDirectiveSaver saver{ds, parser, heights, host};
  nivra::ScriptedPrompt prompt;
  // Declared after prompt so that the scripted prompt already exists when the scope takes it; it
  // stays installed until the fixture is destroyed.
  nivra::ScopedPrompt promptScope{prompt};
};

// A comment, a character-images directive with two entries (the first carrying a text overlay), a
// one-line startup-images directive and *END, all with CR LF line ends; many checks compare
// rewritten files against these bytes.
const std::string kTwoKinds =
    Crlf({"*COMMENT first", "*CHARACTER IMAGES", "#1. a.gif <@text x=1 y=2 w=3 h=4 t=long text>",
          "#2. b.gif", "*STARTUP IMAGES s.gif", "", "*END"});

TEST(SaveRules, NamesTitlesAndContent) {
  EXPECT_STREQ(DefaultDirectiveFileName(kKindCharacterImages), "cimages");
  EXPECT_STREQ(DefaultDirectiveFileName(kKindTaxonImages), "timages");
  // Only kinds 0 and 1 have their own default name; every later kind proposes "kimages".
  for (int k = 2; k < kDirectiveKindCount; ++k)
    EXPECT_STREQ(DefaultDirectiveFileName(k), "kimages");
  EXPECT_EQ(SaveDirectiveAsTitle(kKindTaxonKeywordImages),
            "Save *TAXON KEYWORD IMAGES Directive As");

  FileInfoBlock ds;
  ds.charFigures.resize(3);
  ds.itemFigures.resize(2);
  // Lists that were resized but hold no entries count as no content.
  EXPECT_EQ(KindsWithContent(ds), (TKindFlags{}));
  EXPECT_FALSE(AnyFigureContent(KindsWithContent(ds)));
  ds.fonts[2] = TOverlayFont::Parse("12 4 0 1 3 0 Times");
  // A font alone sets only flag 5, so index 5 is the overlay fonts.
  EXPECT_EQ(KindsWithContent(ds), (TKindFlags{false, false, false, false, false, true}));
  EXPECT_FALSE(AnyFigureContent(KindsWithContent(ds)));  // fonts are no figures
  ds.charFigures[2].emplace_back();
  ds.itemFigures[1].emplace_back();
  ds.taxonKeywordFigures.emplace_back();
  // A character figure sets flag 0, an item figure flag 1, a taxon keyword figure flag 4, and the
  // font keeps flag 5.
  EXPECT_EQ(KindsWithContent(ds), (TKindFlags{true, true, false, false, true, true}));
  EXPECT_TRUE(AnyFigureContent(KindsWithContent(ds)));
}

TEST(SaveRules, SameFileNames) {
  TempDir dir;
  dir.Write("f", "x");
  dir.Write("g", "y");
  // A symbolic link and a hard link to f must both compare as the same file as f.
  ASSERT_EQ(::symlink(dir.File("f").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::link(dir.File("f").c_str(), dir.File("hard").c_str()), 0);
  struct Case {
    std::string a, b;
    bool same;
  };
  // "." and ".." are resolved, names that do not exist yet are compared by path, and two empty
  // names are never the same file.
  const Case cases[] = {
      {dir.File("f"), dir.File("f"), true},
      {dir.path() + "/./sub/../f", dir.File("f"), true},
      {dir.File("link"), dir.File("f"), true},
      {dir.File("hard"), dir.File("f"), true},
      {dir.File("g"), dir.File("f"), false},
      {dir.File("F"), dir.File("f"), false},  // names differ in case: two files here
      {dir.File("new"), dir.File("new2"), false},
      {dir.File("new"), dir.path() + "//new", true},  // not there yet, same path
      {"", "", false},
  };
  // The streamed pair names the failing case.
  for (const auto& c : cases)
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// Each input is directiveExists then othersInUse. When the directive exists, Append gives way to
// Replace; when other directives are in use, Overwrite is disabled and the in-use text appears.
TEST(SaveRules, FileExistsQuestionLayout) {
  struct Case {
    TFileExistsInputs in;
    TFileExistsLayout out;
  };
  // exists text, append, replace, overwrite enabled, its text, in-use text
  const Case cases[] = {
      {{false, false}, {false, true, false, true, true, false}},
      {{true, false}, {true, false, true, true, true, false}},
      {{false, true}, {false, true, false, false, false, true}},
      // Only Replace, Other File and Cancel remain.
      {{true, true}, {true, false, true, false, false, true}},
  };
  for (const auto& c : cases) {
    const TFileExistsLayout l = FileExistsLayout(c.in);
    EXPECT_EQ(l.existsTextShown, c.out.existsTextShown);
    EXPECT_EQ(l.appendShown, c.out.appendShown);
    EXPECT_EQ(l.replaceShown, c.out.replaceShown);
    EXPECT_EQ(l.overwriteEnabled, c.out.overwriteEnabled);
    EXPECT_EQ(l.overwriteTextShown, c.out.overwriteTextShown);
    EXPECT_EQ(l.inUseTextShown, c.out.inUseTextShown);
  }
}

// directiveExists follows what the chosen file holds (other.dir has a taxon directive that was
// never read), while othersInUse is true when some other kind was read from that file, under any
// of its names.
TEST_F(SaveRulesTest, FileExistsInputsFromTheScannedPlaces) {
  Read("main.dir", kTwoKinds);  // characters and startup images read from here
  dir.Write("other.dir", Crlf({"*TAXON IMAGES", "# Acacia/ t.gif", "", "*OVERLAY FONTS"}));
  ASSERT_EQ(::symlink(dir.File("main.dir").c_str(), dir.File("alias").c_str()), 0);
  struct Case {
    int kind;
    const char* file;
    bool exists, inUse;
  };
  const Case cases[] = {
      {kKindCharacterImages, "main.dir", true, true},  // startup images also read from it
      {kKindStartupImages, "alias", true, true},       // another name of that file
      {kKindTaxonImages, "main.dir", false, true},
      {kKindTaxonImages, "other.dir", true, false},  // nothing there was read
      {kKindCharacterImages, "other.dir", false, false},
  };
  for (const auto& c : cases) {
    host.names = {dir.File(c.file)};
    host.answers = {kFileExistsCancel};
    host.asked.clear();
    // Every case is cancelled at the question, so main.dir must keep its bytes and no backup may
    // appear.
    EXPECT_EQ(saver.SaveDirectiveAs(c.kind, false), 0);
    ASSERT_EQ(host.asked.size(), 1u) << c.file;
    EXPECT_EQ(host.asked[0].directiveExists, c.exists) << c.kind << " " << c.file;
    EXPECT_EQ(host.asked[0].othersInUse, c.inUse) << c.kind << " " << c.file;
  }
  EXPECT_EQ(dir.Read("main.dir"), kTwoKinds);
  EXPECT_FALSE(dir.Exists("main.BAK"));
}

// Each case reads d.dir afresh and changes the startup figure, so any save changes the file;
// fileRewritten compares the bytes on disk before and after.
TEST_F(SaveRulesTest, CanCloseDataAnswers) {
  struct Case {
    const char* name;
    bool changed;
    std::optional<PromptAnswer> answer;  // none: no question expected
    bool breakFile;                      // the in-place write is refused
    bool result;
    bool flagAfter;
    bool fileRewritten;
  };
  const Case cases[] = {
      {"nothing changed", false, {}, false, true, false, false},
      {"yes saves", true, PromptAnswer::kYes, false, true, false, true},
      {"yes, the save fails", true, PromptAnswer::kYes, true, false, true, false},
      {"no goes on", true, PromptAnswer::kNo, false, true, true, false},
      {"cancel stops", true, PromptAnswer::kCancel, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read("d.dir", kTwoKinds);
    // The entry was s.gif, so writing it changes the file on disk.
    ds.startupFigures[0].fileName = "t.gif";
    ds.changed[kKindStartupImages] = c.changed;
    std::string onDisk = kTwoKinds;
    // A prepended comment makes the file differ from what was scanned, so the in-place write is
    // refused: one error is reported, CanCloseData returns false and the flag stays set.
    if (c.breakFile) {
      onDisk = "*COMMENT x\r\n" + kTwoKinds;
      dir.Write("d.dir", onDisk);
    }
    prompt.Clear();
    if (c.answer)
      prompt.Expect("Data changed", *c.answer);
    // The counter is reset for each case, so the check below sees only this call.
    host.stores = 0;
    EXPECT_EQ(saver.CanCloseData(), c.result);
    EXPECT_GE(host.stores, 1);  // figures are stored before the flags are looked at
    EXPECT_EQ(prompt.Shown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(prompt.Shown()[0].text,
                "Data has been changed but not saved. Do you want to save it now?");
      EXPECT_EQ(prompt.Shown()[0].buttons, nivra::PromptButtons::kYesNoCancel);
    }
    EXPECT_EQ(ds.changed[kKindStartupImages], c.flagAfter);
    EXPECT_EQ(dir.Read("d.dir") != onDisk, c.fileRewritten);
    EXPECT_EQ(reporter.errors.size(), c.breakFile ? 1u : 0u);
    reporter.errors.clear();
    // The backup is removed so that the next case starts without one.
    std::filesystem::remove(dir.File("d.BAK"));
  }
}

// Overlay fonts are read from fonts.dir by a second parser, and that location is copied into the
// fixture's parser, so the saver sees the fonts located in another file.
TEST_F(SaveRulesTest, SaveAllWritesTheChangedKindsInOrderWithOneBackup) {
  Read("d.dir", kTwoKinds);
  dir.Write("fonts.dir", "*OVERLAY FONTS\r\n  #1.\r\n          10 7 0 2 2 0 Helv\r\n");
  TParse fontsReader;
  // The fonts' place is read from another file into the same parser.
  ASSERT_EQ(fontsReader.Open(dir.File("fonts.dir")), 1);
  ASSERT_EQ(fontsReader.NextDirective(kModeDirectives), kDirOverlayFonts);
  ASSERT_EQ(fontsReader.ReadOverlayFonts(ds), 1);
  parser.Location(kKindOverlayFonts) = fontsReader.Location(kKindOverlayFonts);

  // Characters come out shorter, startup images change, and the fonts'
  // file was changed by someone else: refused, the rest is saved.
  ds.charFigures[0].clear();
  ds.startupFigures[0].fileName = "t.gif";
  ds.fonts[0] = TOverlayFont::Parse("11 7 0 2 2 0 Helv");
  // Flags 0, 2 and 5 are set: characters, startup images and fonts.
  ds.changed = {true, false, true, false, false, true};
  // The fonts file is shortened after it was read, so its bytes no longer match the recorded
  // location and that write is refused.
  dir.Write("fonts.dir", "*OVERLAY FONTS\r\n");
  EXPECT_FALSE(saver.SaveAll());
  // Only the refused fonts kind keeps its flag, and SaveAll returns false because one write
  // failed.
  EXPECT_EQ(ds.changed, (TKindFlags{false, false, false, false, false, true}));
  // Entry #1 is gone, and the startup directive is rewritten in its multi-line form.
  EXPECT_EQ(dir.Read("d.dir"), Crlf({"*COMMENT first", "*CHARACTER IMAGES", "#2. b.gif",
                                     "*STARTUP IMAGES", "      t.gif", "", "*END"}));
  // Two writes into one file: the backup is the file before the Save All.
  EXPECT_EQ(dir.Read("d.BAK"), kTwoKinds);
  EXPECT_EQ(dir.Read("fonts.dir"), "*OVERLAY FONTS\r\n");
  EXPECT_EQ(reporter.errors, std::vector<std::string>{"Error opening or writing output file!"});
  // The name is matched with "/./" in it, so another spelling of the same path is accepted.
  EXPECT_TRUE(saver.WasWrittenInSaveAll(dir.path() + "/./d.dir"));
  EXPECT_FALSE(saver.WasWrittenInSaveAll(dir.File("fonts.dir")));

  // A later Save All makes a new backup, and the emptied directive that
  // leaves the file keeps the backup of the state before this Save All.
  const std::string before = dir.Read("d.dir");
  // With both character lists empty, the character directive leaves the file entirely, as the
  // expected bytes below show.
  ds.charFigures[1].clear();
  ds.startupFigures[0].fileName = "u.gif";
  ds.changed = {true, false, true, false, false, false};
  EXPECT_TRUE(saver.SaveAll());
  EXPECT_EQ(dir.Read("d.dir"),
            Crlf({"*COMMENT first", "*STARTUP IMAGES", "      u.gif", "", "*END"}));
  // The backup is the file as it was before this second Save All, not the one from the first.
  EXPECT_EQ(dir.Read("d.BAK"), before);
}

TEST_F(SaveRulesTest, SaveAsWritesANewFileAndTheNextSaveRewritesItInPlace) {
  ds.itemFigures[1].push_back(Figure("b.gif"));
  ds.changed[kKindTaxonImages] = true;
  host.names = {std::nullopt};
  // No place is known for taxon images, so SaveDirective falls back to Save As; the cancelled
  // dialog returns 0 and the flag stays set.
  EXPECT_EQ(saver.SaveDirective(kKindTaxonImages, false), 0);  // no place: Save As, cancelled
  ASSERT_EQ(host.choices.size(), 1u);
  EXPECT_EQ(host.choices[0].title, "Save *TAXON IMAGES Directive As");
  EXPECT_EQ(host.choices[0].folder, dir.path());
  // The proposed name is the kind's default name.
  EXPECT_EQ(host.choices[0].name, "timages");
  EXPECT_TRUE(ds.changed[kKindTaxonImages]);

  std::filesystem::create_directory(dir.File("out"));
  host.names = {dir.File("out/taxa")};
  // out/taxa did not exist yet, so nothing is asked; the write clears the flag and records the new
  // file as the kind's location.
  EXPECT_EQ(saver.SaveDirective(kKindTaxonImages, false), 1);
  EXPECT_FALSE(ds.changed[kKindTaxonImages]);
  EXPECT_TRUE(host.asked.empty());
  // Item index 1 is Banksia: a "# Banksia/" line followed by the indented file name.
  EXPECT_EQ(dir.Read("out/taxa"), Crlf({"*TAXON IMAGES", "# Banksia/", "      b.gif", ""}));
  EXPECT_EQ(*parser.Location(kKindTaxonImages).fileName, dir.File("out/taxa"));

  ds.itemFigures[1][0].fileName = "c.gif";
  EXPECT_EQ(saver.SaveDirective(kKindTaxonImages, false), 1);
  // The kind now has a recorded place, so the count of dialogs stays at 2, and the backup holds
  // the content from before this rewrite.
  EXPECT_EQ(host.choices.size(), 2u);  // in place: no dialog
  EXPECT_EQ(dir.Read("out/taxa"), Crlf({"*TAXON IMAGES", "# Banksia/", "      c.gif", ""}));
  EXPECT_EQ(dir.Read("out/taxa.BAK"), Crlf({"*TAXON IMAGES", "# Banksia/", "      b.gif", ""}));

  // Save As starts from the kind's own place.
  host.names = {std::nullopt};
  saver.SaveDirectiveAs(kKindTaxonImages, false);
  // The dialog proposes the folder and the name of the kind's recorded location.
  EXPECT_EQ(host.choices.back().folder, dir.File("out"));
  EXPECT_EQ(host.choices.back().name, "taxa");
}

// Append adds the directive at the end of the other file, Overwrite replaces the whole file with
// it, and Cancel leaves the file unchanged. Each write leaves a backup, and d.dir is never
// touched.
TEST_F(SaveRulesTest, SaveAsIntoAnExistingFile) {
  const std::string other = Crlf({"*COMMENT theirs", "*STARTUP IMAGES x.gif", "", "*END"});
  struct Case {
    const char* name;
    std::deque<int> answers;
    int result;
    std::string after;  // the other file afterwards
  };
  const Case cases[] = {
      {"cancel", {kFileExistsCancel}, 0, other},
      {"append", {kFileExistsAppend}, 1, other + Crlf({"*CHARACTER IMAGES", "#2. b.gif"})},
      {"overwrite", {kFileExistsOverwrite}, 1, Crlf({"*CHARACTER IMAGES", "#2. b.gif"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read("d.dir", kTwoKinds);
    dir.Write("other.dir", other);
    std::filesystem::remove(dir.File("other.BAK"));
    // With the first character's list emptied, only "#2. b.gif" is written.
    ds.charFigures[0].clear();
    ds.changed[kKindCharacterImages] = true;
    host.names = {dir.File("other.dir")};
    host.answers = c.answers;
    EXPECT_EQ(saver.SaveDirectiveAs(kKindCharacterImages, false), c.result);
    EXPECT_EQ(dir.Read("other.dir"), c.after);
    EXPECT_EQ(ds.changed[kKindCharacterImages], c.result == 0);
    EXPECT_EQ(dir.Read("d.dir"), kTwoKinds);
    if (c.result) {
      EXPECT_EQ(dir.Read("other.BAK"), other);
      EXPECT_EQ(*parser.Location(kKindCharacterImages).fileName, dir.File("other.dir"));
    }
    // The directive written (or left alone) still reads back.
    FileInfoBlock back;
    back.OpenCharsFile(dir.File("qchars"));
    back.OpenItemsFile(dir.File("qitems"));
    TParse p;
    ASSERT_EQ(p.ReadDirectivesFile(dir.File("other.dir"), back), 1);
    EXPECT_EQ(back.charFigures[1].size(), c.result ? 1u : 0u);
    EXPECT_TRUE(reporter.All().empty()) << reporter.All();
  }
}

// After Other File the dialog is shown again, starting from the folder and name of the file that
// was refused. The first dialog starts at d.dir because startup images were read from it.
TEST_F(SaveRulesTest, OtherFileAsksAgainFromTheChosenPlace) {
  Read("d.dir", kTwoKinds);
  std::filesystem::create_directory(dir.File("sub"));
  dir.Write("sub/taken", "*END\r\n");
  ds.changed[kKindStartupImages] = true;
  host.names = {dir.File("sub/taken"), dir.File("sub/free")};
  host.answers = {kFileExistsOtherFile};
  EXPECT_EQ(saver.SaveDirectiveAs(kKindStartupImages, false), 1);
  ASSERT_EQ(host.choices.size(), 2u);
  EXPECT_EQ(host.choices[0].folder, dir.path());
  EXPECT_EQ(host.choices[0].name, "d.dir");
  EXPECT_EQ(host.choices[1].folder, dir.File("sub"));
  EXPECT_EQ(host.choices[1].name, "taken");
  EXPECT_EQ(dir.Read("sub/taken"), "*END\r\n");
  EXPECT_EQ(dir.Read("sub/free"), Crlf({"*STARTUP IMAGES", "      s.gif", ""}));
  EXPECT_FALSE(ds.changed[kKindStartupImages]);
}

TEST_F(SaveRulesTest, ReplaceWritesAtTheScannedPlaceAndTheDataSetFollows) {
  // Characters and startup images read from d.dir; the characters are then
  // saved elsewhere, and saved back into d.dir with Replace.
  Read("d.dir", kTwoKinds);
  host.names = {dir.File("elsewhere")};
  // The characters now have their location in elsewhere, while the startup images stay in d.dir.
  ASSERT_EQ(saver.SaveDirectiveAs(kKindCharacterImages, false), 1);
  ds.charFigures[0].clear();
  host.names = {dir.File("d.dir")};
  host.answers = {kFileExistsReplace};
  ASSERT_EQ(saver.SaveDirectiveAs(kKindCharacterImages, false), 1);
  // d.dir still holds a character directive and the startup images, so both inputs are true.
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_TRUE(host.asked[0].directiveExists);
  EXPECT_TRUE(host.asked[0].othersInUse);
  // Replace rewrites only the character directive at its scanned place; the startup line keeps its
  // one-line form.
  EXPECT_EQ(dir.Read("d.dir"), Crlf({"*COMMENT first", "*CHARACTER IMAGES", "#2. b.gif",
                                     "*STARTUP IMAGES s.gif", "", "*END"}));
  EXPECT_EQ(dir.Read("d.BAK"), kTwoKinds);
  EXPECT_EQ(*parser.Location(kKindCharacterImages).fileName, dir.File("d.dir"));
  // Both directives are rewritten in place again at their new places.
  ds.charFigures[1][0].fileName = "bb.gif";
  ds.startupFigures[0].fileName = "ss.gif";
  EXPECT_EQ(saver.SaveDirective(kKindCharacterImages, false), 1);
  EXPECT_EQ(saver.SaveDirective(kKindStartupImages, false), 1);
  // The startup directive sits after the shortened character directive, so its in-place rewrite
  // lands correctly only if its recorded location followed the first rewrite.
  EXPECT_EQ(dir.Read("d.dir"), Crlf({"*COMMENT first", "*CHARACTER IMAGES", "#2. bb.gif",
                                     "*STARTUP IMAGES", "      ss.gif", "", "*END"}));
  EXPECT_TRUE(reporter.All().empty()) << reporter.All();
}

TEST_F(SaveRulesTest, ReplaceRefusesAFileChangedAfterTheScan) {
  Read("d.dir", kTwoKinds);
  const std::string edited = "*COMMENT a longer first line\r\n" + kTwoKinds;
  host.names = {dir.File("d.dir")};
  host.answers = {kFileExistsReplace};
  // The edit lands between the scan and the Replace, so the saver must notice that the file
  // changed.
  host.beforeAnswer = [&] { dir.Write("d.dir", edited); };
  ds.changed[kKindCharacterImages] = true;
  // The refused write returns 0, reports one error, leaves the edited file and the flag as they
  // were, and leaves the recorded start unchanged.
  EXPECT_EQ(saver.SaveDirectiveAs(kKindCharacterImages, false), 0);
  EXPECT_EQ(reporter.errors, std::vector<std::string>{"Error opening or writing output file!"});
  EXPECT_EQ(dir.Read("d.dir"), edited);
  EXPECT_TRUE(ds.changed[kKindCharacterImages]);
  EXPECT_EQ(parser.Location(kKindCharacterImages).start, 17);  // as read
}

TEST_F(SaveRulesTest, NewDirectives) {
  // Without figures: nothing asked, nothing marked.
  ds.fonts[0] = TOverlayFont::Parse("10 7 0 2 2 0 Helv");
  // Only a font existed, so nothing is asked: the fonts are cleared, only flag 5 is set, and the
  // figure windows are closed once.
  EXPECT_TRUE(saver.NewDirectives());
  EXPECT_TRUE(prompt.Shown().empty());
  EXPECT_EQ(ds.changed, (TKindFlags{false, false, false, false, false, true}));
  EXPECT_FALSE(ds.fonts[0]);
  EXPECT_EQ(host.closes, 1);
  host.closes = 0;

  // With figures and No: nothing changes.
  ds.changed = {};
  Read("d.dir", kTwoKinds);
  prompt.Expect("New directives", PromptAnswer::kNo);
  // Answering No returns false and keeps the figures and locations; no windows are closed.
  EXPECT_FALSE(saver.NewDirectives());
  EXPECT_EQ(prompt.Shown().back().text,
            "Continuing with this command will discard all current figure information. "
            "\r\n\r\nAre you SURE you want to continue?");
  EXPECT_EQ(ds.charFigures[1].size(), 1u);
  EXPECT_TRUE(parser.Location(kKindStartupImages).fileName);
  EXPECT_EQ(host.closes, 0);

  // Unsaved changes are asked about first; Cancel ends the command.
  ds.changed[kKindStartupImages] = true;
  prompt.Expect("Data changed", PromptAnswer::kCancel);
  EXPECT_FALSE(saver.NewDirectives());
  EXPECT_EQ(prompt.Shown().back().caption, "Data changed");

  // Yes: everything goes, the kinds that held something are marked, and
  // saving them asks for a file (no place is known any longer).
  prompt.Expect("Data changed", PromptAnswer::kNo);
  prompt.Expect("New directives", PromptAnswer::kYes);
  EXPECT_TRUE(saver.NewDirectives());
  EXPECT_EQ(host.closes, 1);
  EXPECT_EQ(ds.changed, (TKindFlags{true, false, true, false, false, false}));
  EXPECT_TRUE(ds.charFigures[1].empty());
  EXPECT_TRUE(ds.startupFigures.empty());
  EXPECT_EQ(ds.charFigures.size(), 3u);
  for (int k = 0; k < kDirectiveKindCount; ++k)
    EXPECT_FALSE(parser.Location(k).fileName) << k;
  EXPECT_TRUE(prompt.Unexpected().empty());
  EXPECT_EQ(dir.Read("d.dir"), kTwoKinds);
}

}  // namespace
}  // namespace kelvarn
