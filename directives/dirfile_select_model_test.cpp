/*
 * Tests the directives-folder selection model. It checks which files count as directives files by
 * their first non-blank byte, and which names an exclude filter picks. It also checks how the
 * import and export selections share names among the three role rows (specifications, characters,
 * items), the other rows and the leftover lists. Import tests call Refresh first, then role edits,
 * added or removed others and program changes, checking Possible after each step. Export tests
 * start from the fixed rows Offered returns and move names between edits, other rows and the
 * not-exported list.
 */
#include "directives/dirfile_select_model.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scoped_dir.h"
#include "vocabulary/vocabulary.h"

namespace nivra {
namespace {

using Names = std::vector<std::string>;

// Writes the bytes in binary mode, so the NUL and '\r' cases reach the file unchanged; the
// temporary stream is flushed and closed at the end of the statement.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Any kind of whitespace is skipped. A '*' or the end of the file before any other byte gives
// true; any other byte, NUL included, gives false. The "late-text" case shows that a byte after
// 200 blanks is still looked at.
TEST(IsDirectivesFile, FirstNonBlankCharacterDecides) {
  testing::ScopedDir dir;
  struct {
    const char* name;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"star", "*SHOW x\n", true},
      {"blank-star", " \t\r\n\v\f*X", true},
      {"text", "Hello *SHOW", false},
      {"empty", "", true},
      {"blanks", std::string(300, ' '), true},
      {"blank-block", std::string(128, '\n') + "*", true},
      {"late-text", std::string(200, ' ') + "x", false},
      {"nul", std::string("\0*", 2), false},
  };
  for (const auto& c : cases) {
    Write(dir.File(c.name), c.bytes);
    EXPECT_EQ(IsDirectivesFile(dir.File(c.name)), c.expected) << c.name;
  }
  // A missing file answers false instead of throwing.
  EXPECT_FALSE(IsDirectivesFile(dir.File("missing")));
  EXPECT_FALSE(IsDirectivesFile(dir.path()));  // a folder cannot be read
}

// The names come back in byte order, so "A.BOX" sorts before the lower-case names. The folder
// "folder.bak" and the hidden ".hidden.bak" never appear, even where a pattern would match them.
TEST(ExcludeFilter, NameAndExtensionWildcards) {
  testing::ScopedDir dir;
  for (const char* n : {"specs", "specs.bak", "A.BOX", "tidyup", "tidy.txt", "reorder", "reorder.x",
                        "chars", ".hidden.bak"})
    Write(dir.File(n), "*X\n");
  ::mkdir(dir.File("folder.bak").c_str(), 0700);
  EXPECT_EQ(ExcludedNames(dir.path(), kDefaultExcludeFilter),
            (Names{"A.BOX", "reorder", "specs.bak", "tidyup"}));
  // Filter entries are split at ';' and blanks around an entry are trimmed, so " chars " matches
  // "chars".
  EXPECT_EQ(ExcludedNames(dir.path(), " chars ; *.x"), (Names{"chars", "reorder.x"}));
  // An empty filter excludes nothing, and a folder that does not exist gives an empty list even
  // for "*".
  EXPECT_TRUE(ExcludedNames(dir.path(), "").empty());
  EXPECT_TRUE(ExcludedNames(dir.path() + "/none", "*").empty());
  // Hidden files, folders and files that do not look like directives are
  // never candidates.
  Write(dir.File("notes.txt"), "plain text");
  // The scan ignores the exclude filter: "specs.bak" and "A.BOX" are still candidates, while
  // "notes.txt" is dropped because its first byte is not '*'.
  EXPECT_EQ(ScanDirectivesFolder(dir.path()), (Names{"A.BOX", "chars", "reorder", "reorder.x",
                                                     "specs", "specs.bak", "tidy.txt", "tidyup"}));
}

// The records are matched in different ways: "cnotes" by absolute path in the folder, and "zuk1"
// by a relative name. "old" is not matched because its record lies in another folder. "mychars"
// and "missing" are not candidates, so their records change nothing.
TEST(ImportSelection, PreselectsKnownRecordsAndRoleNames) {
  TImportSelection s;
  const Names candidates{"specs", "chars", "items", "cnotes", "zuk1", "specs.bak", "old"};
  std::vector<TKnownRecord> records{
      {"/data/set/cnotes", 10, 0},
      {"zuk1", 11, MakeKindWord(kProgramZuk, 0)},            // relative: in the folder
      {"/elsewhere/old", 12, 0},                             // another folder
      {"/data/set/mychars", 13, kRoleCharacters},            // not a candidate
      {"/data/set/Items", 14, MakeKindWord(0, kRoleItems)},  // case differs
      {"/data/set/missing", 15, 0},
  };
  s.Refresh("/data/set", candidates, {"specs.bak"}, records);
  EXPECT_EQ(s.RoleName(0), "specs");
  EXPECT_EQ(s.RoleName(1), "chars");
  EXPECT_EQ(s.RoleName(2), "items");
  // Each other entry shows its name and a letter for the record's program; a kind of 0 shows as B.
  EXPECT_EQ(s.OtherEntries(), (Names{"cnotes (B)", "zuk1 (Z)"}));
  // Rows 0-2 are the role rows, so the other rows start at index 3 in name order; each carries the
  // id and kind of its matched record.
  EXPECT_EQ(s.Rows()[3].id, 10);
  EXPECT_EQ(s.Rows()[4].kind, MakeKindWord(kProgramZuk, 0));
  // Possible keeps only the candidates that were neither placed nor excluded: "specs.bak" is
  // excluded, so only "old" is left.
  EXPECT_EQ(s.Possible(), (Names{"old"}));

  // A record imported from a parent folder counts as found: only the
  // beginning of the import folder is compared.
  TImportSelection parent;
  parent.Refresh("/data/set/sub", {"cnotes"}, {}, {{"/data/set/cnotes", 3, 0}});
  EXPECT_EQ(parent.OtherEntries(), (Names{"cnotes (B)"}));
}

// An excluded name is not placed into its role row even when it matches. It stays out of Possible
// until ApplyExcluded lifts the exclusion.
TEST(ImportSelection, ExcludedRoleNamesAreNotPreselected) {
  TImportSelection s;
  s.Refresh("/d", {"specs", "chars"}, {"specs"}, {});
  EXPECT_EQ(s.RoleName(0), "");
  EXPECT_EQ(s.RoleName(1), "chars");
  EXPECT_EQ(s.Possible(), Names{});
  // Clearing the filter offers it again.
  s.ApplyExcluded({});
  EXPECT_EQ(s.Possible(), (Names{"specs"}));
}

TEST(ImportSelection, RolesAndOtherRowsMoveNamesBetweenLists) {
  TImportSelection s;
  s.Refresh("/d", {"b1", "a2", "c3", "x"}, {}, {});
  // Possible is kept sorted whatever the order of the candidates.
  EXPECT_EQ(s.Possible(), (Names{"a2", "b1", "c3", "x"}));

  // "<<" beside the characters row takes the first selected name.
  EXPECT_EQ(TImportSelection::TakeRole({"x", "a2"}), "x");
  EXPECT_EQ(TImportSelection::TakeRole({}), "");
  s.RoleChanged(1, "x");
  EXPECT_EQ(s.Possible(), (Names{"a2", "b1", "c3"}));
  // Typing another name puts the old one back.
  s.RoleChanged(1, "b1");
  EXPECT_EQ(s.Possible(), (Names{"a2", "c3", "x"}));

  // AddOthers adds each name as an other row with the given program, skipping names already in a
  // role row. The result is 3 role rows plus 2 others.
  s.AddOthers({"c3", "a2", "b1"}, kProgramMerl);  // b1 is a role row: left alone
  EXPECT_EQ(s.OtherEntries(), (Names{"a2 (M)", "c3 (M)"}));
  ASSERT_EQ(s.Rows().size(), 5u);
  EXPECT_EQ(s.Rows()[3].name, "a2");  // other rows in name order
  EXPECT_EQ(s.Possible(), (Names{"x"}));

  // Two selected entries change program together.
  EXPECT_EQ(s.SetProgram({"a2 (M)", "c3 (M)"}, kProgramTorvex), (Names{"a2 (T)", "c3 (T)"}));
  EXPECT_EQ(s.OtherEntries(), (Names{"a2 (T)", "c3 (T)"}));
  EXPECT_EQ(s.Rows()[4].kind, MakeKindWord(kProgramTorvex, 0));
  s.SetProgram({"c3 (T)"}, kProgramZuk);
  // ProgramsOf gives one flag for each of the four programs; here the two flags set are those of
  // the Torvex and Zuk entries.
  EXPECT_EQ(s.ProgramsOf({"a2 (T)", "c3 (Z)"}), (std::vector<bool>{false, true, false, true}));

  // An entry that is not present is ignored; removed names go back into Possible.
  s.RemoveOthers({"a2 (T)", "nothere (B)"});
  EXPECT_EQ(s.OtherEntries(), (Names{"c3 (Z)"}));
  EXPECT_EQ(s.Possible(), (Names{"a2", "x"}));
}

// Offered rows follow the ExportSelectionRows layout: the specifications and characters rows, an
// empty items row with id 0, then two other rows.
std::vector<TDirFileInfo> Offered() {
  return {{"specs", 1, kRoleSpecifications},
          {"chars", 2, kRoleCharacters},
          {"", 0, 0},
          {"cnotes", 4, 0},
          {"zukset", 5, MakeKindWord(kProgramZuk, 0)}};
}

// Offered role names sit in read-only edits and the empty role row stays editable. Nothing starts
// as not exported.
TEST(ExportSelection, EverythingOfferedStartsIncluded) {
  TExportSelection s(Offered());
  EXPECT_EQ(s.EditText(0), "specs");
  EXPECT_TRUE(s.EditReadOnly(0));
  EXPECT_EQ(s.EditText(2), "");
  EXPECT_FALSE(s.EditReadOnly(2));
  EXPECT_EQ(s.OtherEntries(), (Names{"cnotes (B)", "zukset (Z)"}));
  EXPECT_TRUE(s.NotExported().empty());
  ASSERT_EQ(s.Rows().size(), 5u);
  EXPECT_EQ(s.Rows()[4].id, 5);
}

// A role row that is excluded keeps its place with an empty name; including its name again puts it
// back into that same edit, not among the others.
TEST(ExportSelection, ExcludeAndIncludeAgain) {
  TExportSelection s(Offered());
  // ">>" beside the specifications row.
  s.ExcludeRole(0);
  EXPECT_EQ(s.EditText(0), "");
  EXPECT_EQ(s.Rows()[0].name, "");
  EXPECT_EQ(s.NotExported(), (Names{"specs"}));
  // "<<" puts it back into its edit.
  s.IncludeSelected({"specs"});
  EXPECT_EQ(s.EditText(0), "specs");
  EXPECT_EQ(s.Rows()[0].name, "specs");
  EXPECT_TRUE(s.NotExported().empty());

  // Excluding other rows removes them from Rows, so the size drops from 5 to 3.
  s.ExcludeOthers({"zukset (Z)", "cnotes (B)"});
  EXPECT_EQ(s.Rows().size(), 3u);
  EXPECT_EQ(s.OtherEntries(), Names{});
  EXPECT_EQ(s.NotExported(), (Names{"cnotes", "zukset"}));
  // An other row that is included again keeps its program letter.
  s.IncludeSelected({"zukset"});
  EXPECT_EQ(s.OtherEntries(), (Names{"zukset (Z)"}));
  EXPECT_EQ(s.ProgramsOf({"zukset (Z)"}), (std::vector<bool>{false, false, false, true}));
}

TEST(ExportSelection, TypedRoleNames) {
  TExportSelection s(Offered());
  // A typed name that no offered row has is written by name (and stays
  // editable); typing over an offered one excludes it.
  s.RoleChanged(2, "myitems");
  EXPECT_EQ(s.Rows()[2].name, "myitems");
  EXPECT_FALSE(s.EditReadOnly(2));
  s.RoleChanged(1, "cnotes");
  EXPECT_EQ(s.Rows()[1].name, "cnotes");
  EXPECT_TRUE(s.EditReadOnly(1));
  EXPECT_EQ(s.NotExported(), (Names{"chars"}));
  // Include and Exclude return false for a name the selection never offered.
  EXPECT_FALSE(s.Include("unknown", -1, false));
  EXPECT_FALSE(s.Exclude("unknown"));
}

// One record carrying two role bits fills both rows, and excluding either row clears both.
TEST(ExportSelection, RecordWithTwoRolesFillsBothRows) {
  TExportSelection s({{"both", 7, kRoleSpecifications | kRoleCharacters},
                      {"both", 7, kRoleSpecifications | kRoleCharacters},
                      {"", 0, 0}});
  EXPECT_EQ(s.Rows()[0].name, "both");
  EXPECT_EQ(s.Rows()[1].name, "both");
  s.ExcludeRole(0);
  EXPECT_EQ(s.Rows()[0].name, "");
  EXPECT_EQ(s.Rows()[1].name, "");
}

}  // namespace
}  // namespace nivra
