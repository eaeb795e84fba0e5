/*
 * Checks the index file functions against fixed inputs and expected outputs, either in memory or
 * in a TempDir folder whose files are read back afterwards. The parsing tests trace single lines
 * and whole texts, and the writing tests check that IndexTextOf reads back unchanged. Other
 * writing tests check that WriteIndexFile and TScanIndexWriter leave exactly the index and its
 * backup, including when a FaultFileSystem is set to fail. The remaining tests cover heading rows,
 * selection, insertion positions and duplicate paths, mostly as case tables run in a loop, with
 * SCOPED_TRACE naming the case that fails.
 */
#include "annotator/core/index_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "annotator/core/test_util.h"
#include "platform/file_fault.h"
#include "platform/scripted_prompt.h"

namespace kelvarn {
namespace {

using testing::TempDir;

// One row of the parse table: description, path and heading are checked only for kEntry rows, and
// shown only for kMalformed rows.
struct LineCase {
  const char* line;
  TIndexLineKind kind;
  const char* description;
  const char* path;
  bool heading;
  const char* shown;  // for malformed lines
};

// Worked cases: trailing blanks are dropped before the last blank is found, so "/data/a
// b/torvex.ini" splits into description "Two  blanks   /data/a" and path "b/torvex.ini". A line
// ending in a quote takes its path between the last two quotes (" c"). The 33-byte path line is
// cut to 27 bytes plus "...", while the 30-byte line is shown whole.
TEST(IndexLine, ParsesEveryForm) {
  const LineCase cases[] = {
      {R"(Grasses C:\data\grass\torvex.ini)", TIndexLineKind::kEntry, "Grasses",
       R"(C:\data\grass\torvex.ini)", false, ""},
      {R"(My data "C:\Program Files\x\torvex.ini")", TIndexLineKind::kEntry, "My data",
       R"(C:\Program Files\x\torvex.ini)", false, ""},
      {"Northern species .", TIndexLineKind::kEntry, "Northern species", ".", true, ""},
      {"Two  blanks   /data/a b/torvex.ini   ", TIndexLineKind::kEntry, "Two  blanks   /data/a",
       "b/torvex.ini", false, ""},
      {"Quoted \"/x/torvex.ini  \"  ", TIndexLineKind::kEntry, "Quoted", "/x/torvex.ini", false,
       ""},
      {"Keys \"a \"b\" c\"", TIndexLineKind::kEntry, "Keys \"a \"b", " c", false, ""},
      {"\"/only/path\"", TIndexLineKind::kEntry, "", "/only/path", false, ""},
      {"Tab\t/x/torvex.ini", TIndexLineKind::kEntry, "Tab", "/x/torvex.ini", false, ""},
      {"", TIndexLineKind::kEmpty, "", "", false, ""},
      {"   \t ", TIndexLineKind::kEmpty, "", "", false, ""},
      {"C:\\torvex.ini", TIndexLineKind::kMalformed, "", "", false, "C:\\torvex.ini"},
      {"/home/ann/data/beetles/torvex.ini", TIndexLineKind::kMalformed, "", "", false,
       "/home/ann/data/beetles/torv..."},
      {"123456789012345678901234567890", TIndexLineKind::kMalformed, "", "", false,
       "123456789012345678901234567890"},
      {"Unclosed /path\"", TIndexLineKind::kMalformed, "", "", false, "Unclosed /path\""},
      {"Empty \"\"", TIndexLineKind::kMalformed, "", "", false, "Empty \"\""},
      // 31 characters of UTF-8 text are cut after 27 characters, not bytes.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x",
       TIndexLineKind::kMalformed, "", "", false,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Every case passes the same line number 7, so the loop also checks that the number is copied
    // into the result unchanged.
    TIndexLine l = ParseIndexLine(c.line, 7);
    EXPECT_EQ(l.kind, c.kind);
    EXPECT_EQ(l.lineNumber, 7);
    if (c.kind == TIndexLineKind::kEntry) {
      EXPECT_EQ(l.entry.description, c.description);
      EXPECT_EQ(l.entry.path, c.path);
      EXPECT_EQ(l.entry.heading, c.heading);
    }
    if (c.kind == TIndexLineKind::kMalformed) {
      EXPECT_EQ(l.shownLine, c.shown);
    }
  }
}

// The 33-byte line is shown cut, exactly as in shownLine, after two line ends.
TEST(IndexLine, ErrorTextNamesLineAndFile) {
  TIndexLine l = ParseIndexLine("/home/ann/data/beetles/torvex.ini", 3);
  EXPECT_EQ(IndexLineErrorText(l, "/etc/kv/torvex.ind"),
            "Line 3 in file /etc/kv/torvex.ind is incorrectly formatted. \r\n\r\n"
            "/home/ann/data/beetles/torv...");
  // Bytes that are not UTF-8 are shown as Windows-1252 rather than lost.
  EXPECT_EQ(IndexLineErrorText(ParseIndexLine("M\xFCnchen", 1), "/i"),
            "Line 1 in file /i is incorrectly formatted. \r\n\r\nM\xC3\xBCnchen");
}

// The lines are 1 "A /a", 2 "Heading .", 3 "bad", 4 empty (between the LF and the CR LF), 5 the
// quoted entry and 6 "last". Empty lines still count in the numbering, which is why the last
// malformed line is number 6, not 5.
TEST(IndexText, EveryLineEndCountsOnceAndEmptyLinesAreSkipped) {
  // CR LF, lone CR and lone LF, an empty line in between, no end at the end.
  TIndexContents c = ParseIndexText("A /a\r\nHeading .\rbad\n\r\nB \"/b c\"\nlast");
  ASSERT_EQ(c.entries.size(), 3u);
  EXPECT_EQ(c.entries[0], TIndexEntry::DataSet("A", "/a"));
  EXPECT_EQ(c.entries[1], TIndexEntry::Heading("Heading"));
  EXPECT_EQ(c.entries[2], TIndexEntry::DataSet("B", "/b c"));
  ASSERT_EQ(c.malformed.size(), 2u);
  EXPECT_EQ(c.malformed[0].lineNumber, 3);
  EXPECT_EQ(c.malformed[0].shownLine, "bad");
  EXPECT_EQ(c.malformed[1].lineNumber, 6);
  EXPECT_TRUE(c.HasDataSet());
  // Headings alone do not count as a data set.
  EXPECT_FALSE(ParseIndexText("Only headings .\r\nMore .\r\n").HasDataSet());
}

// A 5000-byte description and a 3001-byte path must come back whole, so the parser may not cut
// lines at any fixed size.
TEST(IndexText, LongLinesHaveNoLimit) {
  std::string desc(5000, 'd');
  std::string path = "/" + std::string(3000, 'p');
  TIndexContents c = ParseIndexText(desc + " \"" + path + "\"\r\n");
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].description, desc);
  EXPECT_EQ(c.entries[0].path, path);
}

// The sample holds the edge cases a round trip must survive: a blank in the path, bytes that are
// not UTF-8, an empty description and an empty heading.
std::vector<TIndexEntry> Sample() {
  return {TIndexEntry::Heading("Regional keys"),
          TIndexEntry::DataSet("Grasses", "/data/grass/torvex.ini"),
          TIndexEntry::DataSet("With blanks", "/home/ann/My Keys/TORVEX.INI"),
          // Windows-1252 bytes, not UTF-8: kept byte for byte.
          TIndexEntry::DataSet("Fl\xF6ra d\xE9j\xE0", "/data/m\xFCnchen/torvex.ini"),
          TIndexEntry::DataSet("", "/data/nameless/torvex.ini"), TIndexEntry::Heading("")};
}

TEST(IndexText, WritesTheFormOtherProgramsReadAndReadsItBack) {
  EXPECT_EQ(IndexLineOf(TIndexEntry::Heading("Regional keys")), "Regional keys .\r\n");
  EXPECT_EQ(IndexLineOf(TIndexEntry::DataSet("Grasses", "/g/torvex.ini")),
            "Grasses \"/g/torvex.ini\"\r\n");
  // The round trip writes, parses, compares the entries and then writes again, which must give the
  // same bytes.
  std::string text = IndexTextOf(Sample());
  TIndexContents back = ParseIndexText(text);
  EXPECT_TRUE(back.malformed.empty());
  EXPECT_EQ(back.entries, Sample());
  EXPECT_EQ(IndexTextOf(back.entries), text);
}

TEST(IndexText, OnlyPathsThatReadBackTheSameAreWritable) {
  EXPECT_TRUE(IsWritablePath("/a b/torvex.ini"));
  // Only a blank at the end is refused, since the parser drops trailing blanks; a leading blank
  // sits inside the quotes and reads back.
  EXPECT_TRUE(IsWritablePath(" /leading"));
  for (const char* bad : {"", "/a\"b", "/a\nb", "/a\rb", "/trailing ", "/tab\t"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsWritablePath(bad));
  }
  // CR and LF each become one blank, the tab becomes a blank and the trailing blanks go, giving
  // two blanks between the words.
  EXPECT_EQ(SingleLineDescription("two\r\nlines\t "), "two  lines");
}

TEST(IndexText, BackupNameReplacesTheExtension) {
  EXPECT_EQ(IndexBackupName("/etc/kv/torvex.ind"), "/etc/kv/torvex.bak");
  // The dot belongs to the folder name, not to the file name, so ".bak" is appended.
  EXPECT_EQ(IndexBackupName("/etc/kv.d/index"), "/etc/kv.d/index.bak");
  EXPECT_EQ(IndexBackupName("torvex.ind"), "torvex.bak");
}

TEST(IndexWrite, ReplacesTheIndexAndKeepsTheBackup) {
  TempDir dir;
  const std::string index = dir.File("torvex.ind");
  // The first write finds no earlier index, so no backup is made.
  ASSERT_TRUE(WriteIndexFile(index, {TIndexEntry::DataSet("Old", "/old")}));
  EXPECT_EQ(dir.Read("torvex.ind"), "Old \"/old\"\r\n");
  EXPECT_FALSE(dir.Exists("torvex.bak"));
  ::chmod(index.c_str(), 0640);
  ASSERT_TRUE(WriteIndexFile(index, Sample()));
  EXPECT_EQ(dir.Read("torvex.ind"), IndexTextOf(Sample()));
  EXPECT_EQ(dir.Read("torvex.bak"), "Old \"/old\"\r\n");
  struct stat st;
  ASSERT_EQ(::stat(index.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(IndexWrite, AnEmptiedListLeavesOnlyTheBackup) {
  TempDir dir;
  const std::string index = dir.Write("torvex.ind", "Old \"/old\"\r\n");
  dir.Write("torvex.bak", "older\r\n");
  // An empty list renames the index to the backup name, replacing the older backup.
  ASSERT_TRUE(WriteIndexFile(index, {}));
  EXPECT_FALSE(dir.Exists("torvex.ind"));
  EXPECT_EQ(dir.Read("torvex.bak"), "Old \"/old\"\r\n");
  // With no index at all, an empty list is nothing to do.
  EXPECT_TRUE(WriteIndexFile(index, {}));
  EXPECT_EQ(dir.Read("torvex.bak"), "Old \"/old\"\r\n");
}

TEST(IndexWrite, AFailedWriteLosesNothing) {
  // 4000 entries make the text large enough for the injected faults to hit during writing.
  std::vector<TIndexEntry> many;
  for (int i = 0; i < 4000; ++i)
    many.push_back(TIndexEntry::DataSet("Data set " + std::to_string(i),
                                        "/data/set" + std::to_string(i) + "/torvex.ini"));
  // A full disk at the first write, a write that stops half way, a failing sync.
  for (int fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault);
    TempDir dir;
    const std::string index = dir.Write("torvex.ind", "Old \"/old\"\r\n");
    dir.Write("torvex.bak", "older\r\n");
    nivra::FaultFileSystem fs;
    fs.failWriteAt = fault < 2 ? 1 : 0;
    fs.diskFull = fault < 2;
    fs.writeError = -ENOSPC;
    fs.partialWrite = fault == 1;
    fs.failSync = fault == 2;
    // After each fault the index and backup must keep their contents, and the folder count shows
    // that the temporary file was removed.
    EXPECT_FALSE(WriteIndexFile(index, many, fs));
    EXPECT_TRUE(dir.Read("torvex.ind") == "Old \"/old\"\r\n");
    EXPECT_TRUE(dir.Read("torvex.bak") == "older\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
  }
}

TEST(IndexWrite, AMissingFolderFailsCleanly) {
  TempDir dir;
  // The folder "gone" does not exist, so the write must report failure.
  EXPECT_FALSE(WriteIndexFile(dir.File("gone/torvex.ind"), Sample()));
}

TEST(ScanIndex, ReplacesTheIndexOnlyWhenSomethingWasAdded) {
  TempDir dir;
  // An index holding only malformed lines survives a scan that adds nothing.
  const std::string index = dir.Write("torvex.ind", "garbage\r\nmore-garbage\r\n");
  {
    // A scan that adds nothing gives kNothing and leaves even an all-malformed index untouched,
    // with no backup made.
    TScanIndexWriter w;
    ASSERT_TRUE(w.Open(index));
    EXPECT_EQ(w.Finish(), TScanIndexWriter::TResult::kNothing);
  }
  EXPECT_EQ(dir.Read("torvex.ind"), "garbage\r\nmore-garbage\r\n");
  EXPECT_FALSE(dir.Exists("torvex.bak"));
  {
    TScanIndexWriter w;
    ASSERT_TRUE(w.Open(index));
    EXPECT_TRUE(w.Add(TIndexEntry::DataSet("Keys", "/opt/My Keys/torvex.ini")));
    // A quote in the path cannot be written, so Add refuses the entry and Added counts only the
    // one accepted entry.
    EXPECT_FALSE(w.Add(TIndexEntry::DataSet("Quote", "/opt/a\"b/torvex.ini")));
    EXPECT_EQ(w.Added(), 1);
    EXPECT_EQ(w.Finish(), TScanIndexWriter::TResult::kWritten);
  }
  EXPECT_EQ(dir.Read("torvex.ind"), "Keys \"/opt/My Keys/torvex.ini\"\r\n");
  // The replaced index, malformed as it was, becomes the backup.
  EXPECT_EQ(dir.Read("torvex.bak"), "garbage\r\nmore-garbage\r\n");
  // A writer dropped without Finish leaves nothing behind.
  {
    TScanIndexWriter w;
    ASSERT_TRUE(w.Open(index));
    // The writer is destroyed here without Finish, so its destructor must remove the temporary
    // file and leave the index as it was.
    w.Add(TIndexEntry::DataSet("Lost", "/lost"));
  }
  EXPECT_EQ(dir.Read("torvex.ind"), "Keys \"/opt/My Keys/torvex.ini\"\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
  // No index before and nothing added: still no index.
  TempDir empty;
  // With no earlier index and nothing added, Finish must not create an empty index.
  TScanIndexWriter w;
  ASSERT_TRUE(w.Open(empty.File("torvex.ind")));
  EXPECT_EQ(w.Finish(), TScanIndexWriter::TResult::kNothing);
  EXPECT_FALSE(empty.Exists("torvex.ind"));
  // Open fails because the folder "missing" was never made.
  EXPECT_FALSE(w.Open(empty.File("missing/torvex.ind")));
}

TEST(Headings, ChooserRowIsCentredFromMeasuredWidths) {
  // A 300-pixel list, a 100-pixel text, 5-pixel dashes: 20 dashes each side.
  std::string row = ChooserHeadingRow("North", 300, 100, 5);
  EXPECT_EQ(row, std::string(20, '-') + "North" + std::string(20, '-'));
  // Never fewer than 5 dashes on either side, even for a text wider than the list.
  EXPECT_EQ(ChooserHeadingRow("Wide", 100, 400, 5), "-----Wide-----");
  // Even with a dash width of 0 the row still begins with at least 5 dashes.
  EXPECT_EQ(ChooserHeadingRow("Zero", 100, 50, 0).substr(0, 5), "-----");
}

TEST(Headings, EditorFormsAndPlainHeading) {
  std::string row = EditorHeadingRow("Regional keys");
  // The row is 5 dashes plus the 13-byte text (18 bytes) followed by dashes up to 256 bytes.
  ASSERT_EQ(row.size(), 256u);
  EXPECT_EQ(row.substr(0, 18), "-----Regional keys");
  EXPECT_EQ(row.find_first_not_of('-', 18), std::string::npos);
  EXPECT_EQ(PlainHeading(row), "Regional keys");
  EXPECT_EQ(HeadingMarker(), std::string(259, '-'));
  // A long text is cut at 251 bytes in the row.
  std::string longText(300, 'x');
  // 256 - 5 leaves room for 251 bytes of text, so 300 bytes come back as 251.
  EXPECT_EQ(PlainHeading(EditorHeadingRow(longText)), std::string(251, 'x'));
  // An all-dash row is cut to its 5 kept bytes, and removing the 5 leading dashes then leaves
  // nothing.
  EXPECT_EQ(PlainHeading(EditorHeadingRow("")), "");
  // A row shorter than 5 bytes also gives an empty text.
  EXPECT_EQ(PlainHeading("---"), "");
}

TEST(Selection, StepsOffHeadings) {
  // H D H D H  (0..4)
  const std::vector<bool> h = {true, false, true, false, true};
  EXPECT_EQ(FirstSelectable(h), 1);
  EXPECT_EQ(FirstSelectable({true, true}), -1);
  // Case {2, 3, 1}: the next data set below index 2 is 3, which is where the selection came from,
  // so the nearest one above (1) is chosen. Case {4, 3, 3}: there is nothing below 4, so the one
  // above is used.
  struct Case {
    int index, previous, expected;
  } cases[] = {
      {1, -1, 1},  // a data set stays selected
      {0, -1, 1},  // a leading heading gives the data set below
      {2, 1, 3},   // Down onto a heading: the next data set
      {2, 3, 1},   // Up onto a heading: the next one is where we came from, so the one above
      {4, 3, 3},   // a heading at the end: the one above (which is where we were)
      {9, 3, 3},   // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(StepOffHeading(h, c.index, c.previous), c.expected);
  }
  // Nothing selectable: back to the previous entry.
  EXPECT_EQ(StepOffHeading({true, true}, 1, 0), 0);
}

TEST(Insertion, PositionFollowsTheInsertSetting) {
  struct Case {
    TInsertPosition position;
    int selected, count, expected;
  } cases[] = {
      {TInsertPosition::kAbove, 2, 5, 2},  {TInsertPosition::kBelow, 2, 5, 3},
      {TInsertPosition::kAtEnd, 2, 5, 5},  {TInsertPosition::kAbove, -1, 5, 0},
      {TInsertPosition::kBelow, -1, 5, 1}, {TInsertPosition::kBelow, 4, 5, 5},
      {TInsertPosition::kAbove, -1, 0, 0}, {TInsertPosition::kBelow, -1, 0, 0},
  };
  for (const Case& c : cases) {
    // The enum class has no stream operator, so the trace prints its number.
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.position) << " " << c.selected);
    EXPECT_EQ(InsertIndex(c.position, c.selected, c.count), c.expected);
  }
}

TEST(Duplicates, SameFileByPathOrIdentityWithCaseKept) {
  TempDir dir;
  std::string ini = dir.Write("torvex.ini", "x");
  std::string upper = dir.Write("TORVEX.INI", "y");
  // The link names the same file under another path, which can only be matched through the file on
  // disk.
  std::filesystem::create_symlink(ini, dir.File("link.ini"));
  std::vector<TIndexEntry> entries = {TIndexEntry::Heading("H"), TIndexEntry::DataSet("A", ini),
                                      TIndexEntry::DataSet("B", "/not/there/torvex.ini")};
  EXPECT_EQ(FindDuplicate(entries, ini), 1);
  // The folder "sub" is never made, so this path can only match through its absolute form, not
  // through the file on disk.
  EXPECT_EQ(FindDuplicate(entries, dir.path() + "/./sub/../torvex.ini"), 1);
  EXPECT_EQ(FindDuplicate(entries, dir.File("link.ini")), 1);  // the same file
  // Written with different contents, the upper-case name is a separate file here, so case
  // differences do not match.
  EXPECT_EQ(FindDuplicate(entries, upper), -1);                // another file
  EXPECT_EQ(FindDuplicate(entries, "/not/there/torvex.ini"), 2);
  // Neither path exists and they differ in case, so no match is found.
  EXPECT_EQ(FindDuplicate(entries, "/not/there/TORVEX.INI"), -1);
  EXPECT_EQ(FindDuplicate(entries, ini, 1), -1);  // the entry being modified
  EXPECT_EQ(FindDuplicate(entries, "."), -1);     // headings are never duplicates
}

TEST(IndexRead, MissingOrUnreadableIsNothing) {
  TempDir dir;
  EXPECT_FALSE(ReadIndexFile(dir.File("torvex.ind")));
  // A folder cannot be read as an index, so this also gives nullopt.
  EXPECT_FALSE(ReadIndexFile(dir.path()));
  dir.Write("torvex.ind", "A \"/a\"\r\nbad\r\n");
  auto c = ReadIndexFile(dir.File("torvex.ind"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->entries.size(), 1u);
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  prompt.Expect(kIndexErrorCaption, nivra::PromptAnswer::kOk);
  ReportMalformedLines(*c, dir.File("torvex.ind"));
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "Line 2 in file " + dir.File("torvex.ind") + " is incorrectly formatted. \r\n\r\nbad");
  // No box beyond the scripted one may appear.
  EXPECT_TRUE(prompt.Unexpected().empty());
}

}  // namespace
}  // namespace kelvarn
