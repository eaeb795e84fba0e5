/*
 * Checks the action-set model: the fixed program texts and suffix stripping, which directives give
 * titles and how their text is cleaned, the role texts, and the per-program lists' ordering,
 * column clicks, inserts and removals. ListsTest feeds ActionSetOrder from two maps instead of
 * records, so each ordering can be traced by hand. ActionSetDocTest reads titles from a document
 * built by the shared test fixture.
 */
#include "directives/action_sets_model.h"

#include <gtest/gtest.h>

#include <map>

#include "document/document_test_support.h"
#include "store/dir_file_desc.h"
#include "vocabulary/vocabulary.h"

namespace nivra {
namespace {

// An empty text gives a directive with no argument group, which is how the tests reach the
// no-arguments case.
TDir Directive(uint32_t number, std::string text) {
  TDir d;
  d.number = number;
  if (!text.empty()) {
    TDirArgs a;
    a.text = std::move(text);
    d.args.push_back(a);
  }
  return d;
}

TEST(ActionSetTexts, ProgramTextsAndSuffixes) {
  const char* tabs[] = {"Brisan", "Torvex", "Merl", "Zuk"};
  const char* suffixes[] = {" (B)", " (T)", " (M)", " (Z)"};
  const char* exes[] = {"BRISANQW", "TORVEX5", "MERLQW", "ZUKQW"};
  for (uint32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(ProgramTabLabel(p), tabs[p]);
    EXPECT_EQ(ProgramSuffix(p), suffixes[p]);
    EXPECT_EQ(ProgramExecutable(p), exes[p]);
  }
  EXPECT_TRUE(ProgramSuffix(4).empty());
  // Each of '\\', '/' and ':' ends the directory part.
  EXPECT_EQ(StoredFileName("C:\\data\\specs"), "specs");
  EXPECT_EQ(StoredFileName("/home/u/set/chars"), "chars");
  EXPECT_EQ(StoredFileName("A:items"), "items");
  EXPECT_EQ(StoredFileName("plain"), "plain");
  EXPECT_TRUE(ProgramExecutable(7).empty());

  struct {
    const char* entry;
    const char* name;
  } cases[] = {{"specs (B)", "specs"}, {"a (Z)", "a"}, {"(B)", "(B)"},     {"x(B)", "x(B)"},
               {"name", "name"},       {" (T)", ""},   {"a.b (Q)", "a.b"}, {"tail )", "tail )"}};
  // "(B)" is too short and "x(B)" has no blank before '(', so both stay whole. "a.b (Q)" is
  // stripped although Q is no listed program, because only the shape is checked.
  for (const auto& c : cases)
    EXPECT_EQ(StripProgramSuffix(c.entry), c.name) << c.entry;
}

TEST(ActionSetTexts, TitleFromFirstDirective) {
  // BRISAN SHOW and COMMENT, TORVEX Show and Comment, ZUK and MERL COMMENT.
  struct {
    uint32_t program;
    uint32_t number;
    bool title;
  } cases[] = {{kProgramBrisan, 2, true},
               {kProgramBrisan, 1, true},
               {kProgramBrisan, 3, false},
               {kProgramTorvex, 89, true},
               {kProgramTorvex, 7, true},
               {kProgramTorvex, 2, false},
               {kProgramZuk, 6, true},
               {kProgramZuk, 2, false},
               {kProgramMerl, 2, true},
               {kProgramMerl, 6, false},
               {5, 2, false}};
  // Program 5 matches no case of the switch, so even number 2 gives no title. Every non-title case
  // must also give an empty title text.
  for (const auto& c : cases) {
    EXPECT_EQ(IsTitleDirective(c.program, c.number), c.title) << c.program << "/" << c.number;
    EXPECT_EQ(TitleFromDirective(Directive(c.number, "A title"), c.program),
              c.title ? "A title" : "")
        << c.program << "/" << c.number;
  }
  // Markup removed, line feeds and runs of blanks collapse.
  EXPECT_EQ(TitleFromDirective(Directive(2, "{\\b Bold}\\par line   two"), kProgramBrisan),
            "Bold line two");
  // Commented out or without arguments: no title.
  TDir commented = Directive(2, "Hidden");
  // The commented-out flag is set in the number field of an otherwise valid title directive.
  commented.number |= kDirCommentedOut;
  EXPECT_EQ(TitleFromDirective(commented, kProgramBrisan), "");
  EXPECT_EQ(TitleFromDirective(Directive(2, ""), kProgramBrisan), "");

  EXPECT_EQ(ComposeTitle("Title", "specs", true), "Title (specs)");
  EXPECT_EQ(ComposeTitle("", "specs", true), "(specs)");
  EXPECT_EQ(ComposeTitle("Title", "specs", false), "Title");
}

TEST(ActionSetTexts, RoleText) {
  TDirFileInfo specs{"specs", 1, MakeKindWord(kProgramBrisan, kRoleSpecifications)};
  TDirFileInfo chars{"chars", 2, MakeKindWord(kProgramBrisan, kRoleCharacters)};
  // Items and characters together give item descriptions, because items are tested first.
  TDirFileInfo both{"x", 3, MakeKindWord(kProgramBrisan, kRoleItems | kRoleCharacters)};
  TDirFileInfo plain{"cnotes", 4, 0};
  EXPECT_EQ(RoleText(kProgramBrisan, &specs, ""), "(Dataset specifications)");
  EXPECT_EQ(RoleText(kProgramBrisan, &chars, ""), "(Character list)");
  EXPECT_EQ(RoleText(kProgramBrisan, &both, ""), "(Item descriptions)");
  // A kind without roles shows the keywords passed in. With none passed, the BRISAN default
  // appears.
  EXPECT_EQ(RoleText(kProgramBrisan, &plain, "CHARACTER NOTES"), "CHARACTER NOTES");
  EXPECT_EQ(RoleText(kProgramBrisan, &plain, ""), "Directives for program BRISAN");
  EXPECT_EQ(RoleText(kProgramBrisan, nullptr, ""), "Directives for program BRISAN");
  // ZUK has a fixed text, so the keywords are ignored.
  EXPECT_EQ(RoleText(kProgramZuk, &plain, "X"), "Directives for program ZUK");
  EXPECT_EQ(RoleText(kProgramMerl, nullptr, ""), "Directives for program MERL");
  EXPECT_EQ(RoleText(kProgramTorvex, nullptr, ""), "Directives for program TORVEX");
  EXPECT_EQ(BrisanKeywords(113), "CHARACTER NOTES");
  EXPECT_EQ(BrisanKeywords(0), "");
  EXPECT_EQ(BrisanKeywords(100000), "");
}

// Rows with titles and times from tables instead of records.
class ListsTest : public ::testing::Test {
 protected:
  // std::map::operator[] adds an empty title or time 0 for an id not in the maps, such as 9.
  ActionSetOrder Order() {
    return ActionSetOrder(
        [this](const TDirFileInfo& r) { return ComposeTitle(titles[r.id], r.name, true); },
        [this](const TDirFileInfo& r) { return times[r.id]; });
  }
  static std::vector<std::string> Names(const std::vector<TDirFileInfo>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
      out.push_back(r.name);
    return out;
  }
  // Id 4's empty title makes its composed title "(d)", and '(' sorts before any letter.
  std::map<int32_t, std::string> titles{{1, "beta"}, {2, "Alpha"}, {3, "gamma"}, {4, ""}};
  std::map<int32_t, uint64_t> times{{1, 30}, {2, 10}, {3, 20}, {4, 0}};
};

TEST_F(ListsTest, BuildSortsPerProgramAndLeavesOutUnknownPrograms) {
  TActionSetLists lists(Order());
  lists.Build({{"b", 1, 0},
               {"a", 2, MakeKindWord(kProgramZuk, 0)},
               {"c", 3, 0},
               {"d", 4, 0},
               {"far", 9, MakeKindWord(4, 0)}});
  // Title order: "" (d) sorts first as "(d)", then Alpha, beta, gamma.
  EXPECT_EQ(Names(lists.List(kProgramBrisan)), (std::vector<std::string>{"d", "b", "c"}));
  EXPECT_EQ(Names(lists.List(kProgramZuk)), (std::vector<std::string>{"a"}));
  // Rows of kind 0 fill the BRISAN list. No row has the Torvex kind, and program 4 is past the
  // listed four.
  EXPECT_TRUE(lists.List(kProgramTorvex).empty());
  EXPECT_TRUE(lists.List(4).empty());
  // A row of an unlisted program is rejected with -1 and never added.
  EXPECT_EQ(lists.Insert({"far", 9, MakeKindWord(5, 0)}), -1);
}

TEST_F(ListsTest, ColumnClicksSortAndSelectionFollowsItsRecord) {
  TActionSetLists lists(Order());
  lists.Build({{"b", 1, 0}, {"A2", 2, 0}, {"c", 3, 0}});
  // Title: Alpha(2), beta(1), gamma(3).
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"A2", "b", "c"}));
  lists.SetSelection(0, 1);  // "b"
  // By date the times are 10 (A2), 20 (c) and 30 (b), so the selected "b" moves from 1 to 2.
  lists.ClickColumn(ActionSetOrder::kColumnDate);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"A2", "c", "b"}));
  EXPECT_EQ(lists.Selection(0), 2);
  // The same column again reverses the list and sorts it descending, so "b" leads and its
  // selection follows it to 0.
  lists.ClickColumn(ActionSetOrder::kColumnDate);  // descending
  EXPECT_FALSE(lists.Order().ascending);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"b", "c", "A2"}));
  EXPECT_EQ(lists.Selection(0), 0);
  lists.ClickColumn(ActionSetOrder::kColumnTitle);  // title ascending again
  EXPECT_TRUE(lists.Order().ascending);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"A2", "b", "c"}));
  // Name order ignores case, so "A2" comes before "b".
  lists.ClickColumn(ActionSetOrder::kColumnName);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"A2", "b", "c"}));
  // The "[empty]" row stays selected as it is.
  lists.SetSelection(0, 3);
  // This second click flips the name order to descending. "[empty]" has no record to follow, so
  // index 3 is kept.
  lists.ClickColumn(ActionSetOrder::kColumnName);
  EXPECT_EQ(lists.Selection(0), 3);
}

TEST_F(ListsTest, InsertKeepsOrderAndRemoveFindsById) {
  TActionSetLists lists(Order());
  // The column is chosen before Build, which keeps the order and sorts by name.
  lists.ClickColumn(ActionSetOrder::kColumnName);
  lists.Build({{"b", 1, 0}, {"d", 3, 0}});
  lists.SetSelection(0, 1);  // "d"
  // "C" goes to index 1, and the selection on "d" moves from 1 to 2.
  EXPECT_EQ(lists.Insert({"C", 2, 0}), 1);
  // "a" goes first and pushes "d" to 3.
  EXPECT_EQ(lists.Insert({"a", 4, 0}), 0);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"a", "b", "C", "d"}));
  // The selection stayed on "d"; a row added after it leaves it.
  EXPECT_EQ(lists.Selection(0), 3);
  // The new row lands after the selection at 3, which stays.
  EXPECT_EQ(lists.Insert({"e", 5, 0}), 4);
  EXPECT_EQ(lists.Selection(0), 3);
  EXPECT_EQ(lists.Remove(0, 5), 4);
  // After "e" is removed, "C" (id 2) sits at index 2.
  EXPECT_EQ(lists.Remove(0, 2), 2);
  EXPECT_EQ(lists.Remove(0, 2), -1);
  // The Zuk list is empty, so no id is found there.
  EXPECT_EQ(lists.Remove(kProgramZuk, 1), -1);
  EXPECT_EQ(Names(lists.List(0)), (std::vector<std::string>{"a", "b", "d"}));
}

class ActionSetDocTest : public testing::DocumentTest {};

TEST_F(ActionSetDocTest, TitlesComeFromTheRecordsFirstDirective) {
  // A new data set has "specs" with its SHOW text.
  TVODirFileDesc* specs = doc.FindDirectivesFile("specs");
  ASSERT_NE(specs, nullptr);
  TDirFileInfo row{"specs", specs->UniqueId(), specs->Kind()};
  EXPECT_EQ(GetActionSetTitle(row, &doc, false), "~ Dataset specifications.");
  EXPECT_EQ(GetActionSetTitle(row, &doc, true), "~ Dataset specifications. (specs)");
  // Without a document no record is read, leaving only the name part.
  EXPECT_EQ(GetActionSetTitle(row, nullptr, true), "(specs)");
  TDirFileInfo gone{"gone", 999999, 0};
  // An id with no record gives only the name in parentheses.
  EXPECT_EQ(GetActionSetTitle(gone, &doc, true), "(gone)");
}

}  // namespace
}  // namespace nivra
