/*
 * Tests the index list's editing and the dialog checks around it, with a scripted prompt standing
 * in for the message boxes. Each test in the fixture gets a fresh temporary folder and a scripted
 * prompt made current by a scoped guard. A test queues the answer to each box with Expect before
 * the call that shows it, then checks Shown for what was displayed and Unexpected for boxes nobody
 * planned. The chooser tests drive LoadChooserEntries with a scan callback that counts its calls
 * and may write the index file.
 */
#include "annotator/core/index_list.h"

#include <gtest/gtest.h>

#include "annotator/core/index_chooser.h"
#include "annotator/core/test_util.h"
#include "platform/scripted_prompt.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using testing::TempDir;

// Gives the descriptions in list order, so one comparison checks both the contents and the order
// after a move, delete or paste.
std::vector<std::string> Descriptions(const TIndexList& list) {
  std::vector<std::string> out;
  for (const TIndexEntry& e : list.Entries())
    out.push_back(e.description);
  return out;
}

class IndexListTest : public ::testing::Test {
 protected:
  // Two data sets around a heading; the data sets point at files really written into the temporary
  // folder, so their paths exist and a pasted copy is a real duplicate.
  TIndexList Abc() {
    return TIndexList({TIndexEntry::DataSet("A", dir.Write("a.ini", "")), TIndexEntry::Heading("H"),
                       TIndexEntry::DataSet("C", dir.Write("c.ini", ""))});
  }
  TempDir dir;
  nivra::ScriptedPrompt prompt;
  // Members are built in declaration order, so the guard is built after the prompt it installs and
  // destroyed before it.
  nivra::ScopedPrompt scope{prompt};
};

// Trace: A,H,C with H selected; MoveDown gives A,C,H and the selection follows to 2. Two MoveUp
// calls bring H back to the top (H,A,C), and a third fails.
TEST_F(IndexListTest, MovesAndDeletesKeepTheSelectionOnTheEntry) {
  TIndexList list = Abc();
  EXPECT_FALSE(list.Changed());
  EXPECT_FALSE(list.CanMoveUp());
  EXPECT_FALSE(list.Delete());  // nothing selected
  list.Select(1);
  EXPECT_TRUE(list.CanMoveUp());
  EXPECT_TRUE(list.CanMoveDown());
  EXPECT_TRUE(list.MoveDown());
  EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"A", "C", "H"}));
  EXPECT_EQ(list.Selection(), 2);
  EXPECT_FALSE(list.MoveDown());  // at the bottom
  EXPECT_TRUE(list.Changed());
  EXPECT_TRUE(list.MoveUp());
  EXPECT_TRUE(list.MoveUp());
  EXPECT_FALSE(list.MoveUp());
  EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"H", "A", "C"}));
  // Deleting the last entry moves the selection to the new last one.
  list.Select(2);
  // With C selected at 2, deleting leaves H,A; the selection moves to the new last entry, 1.
  // Deleting at 0 keeps position 0 (A), and the final delete leaves no selection.
  EXPECT_TRUE(list.Delete());
  EXPECT_EQ(list.Selection(), 1);
  list.Select(0);
  EXPECT_TRUE(list.Delete());
  EXPECT_EQ(list.Selection(), 0);
  EXPECT_TRUE(list.Delete());
  EXPECT_EQ(list.Selection(), -1);
  EXPECT_FALSE(list.CanModify());
}

// Copy A, then paste with A selected: the first paste is refused at the duplicate question, the
// second is accepted and inserts the copy before the selection, giving A,A,H,C.
TEST_F(IndexListTest, PasteOfADataSetAsksAboutTheDuplicateAndAHeadingDoesNot) {
  TIndexList list = Abc();
  list.Select(0);
  ASSERT_TRUE(list.Copy());
  prompt.Expect("KELVARON", PromptAnswer::kNo);
  EXPECT_FALSE(list.Paste());
  EXPECT_EQ(list.Count(), 3);
  prompt.Expect("KELVARON", PromptAnswer::kYes);
  EXPECT_TRUE(list.Paste());
  EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"A", "A", "H", "C"}));
  ASSERT_EQ(prompt.Shown().size(), 2u);
  EXPECT_EQ(prompt.Shown()[0].text, kDuplicateQuestion);
  EXPECT_EQ(prompt.Shown()[0].buttons, nivra::PromptButtons::kYesNo);

  list.Select(2);
  // Cut copies the heading and removes it. Pasting it then asks nothing, because only data sets
  // are checked for a listed file. With no selection the heading goes to position 0 and becomes
  // selected.
  ASSERT_TRUE(list.Cut());  // the heading
  EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"A", "A", "C"}));
  list.Select(-1);
  EXPECT_TRUE(list.Paste());  // no question; at the top when nothing is selected
  EXPECT_EQ(Descriptions(list), (std::vector<std::string>{"H", "A", "A", "C"}));
  EXPECT_EQ(list.Selection(), 0);
  EXPECT_EQ(prompt.Shown().size(), 2u);
  EXPECT_TRUE(prompt.Unexpected().empty());
}

TEST_F(IndexListTest, InsertAndReplace) {
  TIndexList list = Abc();
  list.Select(2);
  // Inserting below entry 2 of three gives position 3, the end of the list, and that position
  // becomes the selection.
  int at = list.Insert(TIndexEntry::DataSet("D", "/d"), InsertIndex(TInsertPosition::kBelow, 2, 3));
  EXPECT_EQ(at, 3);
  EXPECT_EQ(list.Selection(), 3);
  TIndexList same = Abc();
  // Replacing an entry with an equal copy leaves Changed false; a new description on the same path
  // sets it.
  same.Replace(0, same.Entries()[0]);
  EXPECT_FALSE(same.Changed());
  same.Replace(0, TIndexEntry::DataSet("A2", same.Entries()[0].path));
  EXPECT_TRUE(same.Changed());
  EXPECT_EQ(same.Entries()[0].description, "A2");
}

// Each case fails at the first field that is wrong: an empty file name wins over an empty
// description. A missing file, a folder and a name holding a double quote all count as no such
// file.
TEST_F(IndexListTest, EntryFieldsAreCheckedInOrder) {
  std::string ini = dir.Write("torvex.ini", "");
  dir.Write("a\"b.ini", "");
  struct Case {
    std::string file, description;
    TEntryProblem problem;
  } cases[] = {
      {"", "", TEntryProblem::kNoFileName},
      {ini, "", TEntryProblem::kNeedDescription},
      {ini, " leading", TEntryProblem::kNeedDescription},
      {ini, "   ", TEntryProblem::kNeedDescription},
      {dir.File("none.ini"), "Keys", TEntryProblem::kNoSuchFile},
      {dir.path(), "Keys", TEntryProblem::kNoSuchFile},            // a folder
      {dir.File("a\"b.ini"), "Keys", TEntryProblem::kNoSuchFile},  // cannot be written
      {ini, "Keys", TEntryProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + "|" + c.description);
    std::string full;
    EXPECT_EQ(CheckEntryFields(c.file, c.description, &full), c.problem);
    // On success the full path must equal the path that dir.Write returned for the file.
    if (c.problem == TEntryProblem::kNone) {
      EXPECT_EQ(full, ini);
    }
  }
  // The box's caption is what Expect matches; its text is checked separately.
  prompt.Expect("NO SUCH FILE", PromptAnswer::kOk);
  ShowEntryProblem(TEntryProblem::kNoSuchFile);
  EXPECT_EQ(prompt.Shown().at(0).text, "The specified file does not exist!");
}

// Empty text keeps the dialog open. Blanks only, or a leading blank, fall back to the path, and a
// trailing blank is dropped.
TEST(FoundFile, DescriptionRule) {
  EXPECT_EQ(FoundFileDescription("", "/p"), std::nullopt);
  EXPECT_EQ(FoundFileDescription("  ", "/p"), "/p");
  EXPECT_EQ(FoundFileDescription(" Keys", "/p"), "/p");
  EXPECT_EQ(FoundFileDescription("Keys ", "/p"), "Keys");
}

// The index path starts out unwritten; scans counts every call of the scan callback.
class ChooserEntriesTest : public IndexListTest {
 protected:
  std::string index = dir.File("torvex.ind");
  int scans = 0;
  // A scan that writes `content` (nothing when empty) and says whether it added.
  std::function<bool()> Scan(std::string content) {
    // The callback captures the fixture, so it writes into the fixture's folder and bumps its
    // counter; an empty content stands for a scan that found nothing.
    return [this, content] {
      ++scans;
      if (content.empty())
        return false;
      dir.Write("torvex.ind", content);
      return true;
    };
  }
};

// With no index file: one information box, one scan, and the entry read back from the written line
// without its quotes.
TEST_F(ChooserEntriesTest, AMissingIndexIsBuiltByAScan) {
  prompt.Expect("Information", PromptAnswer::kOk);
  auto entries = LoadChooserEntries(index, Scan("Keys \"/k/torvex.ini\"\r\n"));
  EXPECT_EQ(scans, 1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, "/k/torvex.ini");
  EXPECT_EQ(prompt.Shown().at(0).text, kNoIndexText);
  EXPECT_EQ(prompt.Shown().at(0).icon, nivra::PromptIcon::kInformation);
}

// A scan that adds nothing returns no entries and leaves the scan count at 1.
TEST_F(ChooserEntriesTest, AScanThatAddsNothingEndsIt) {
  prompt.Expect("Information", PromptAnswer::kOk);
  EXPECT_TRUE(LoadChooserEntries(index, Scan("")).empty());
  // An index of malformed lines and headings: each bad line once, then the
  // empty-index box and a scan; nothing added leaves the file alone.
  const std::string bad = "nothing-here\r\nOnly a heading .\r\n/bare/path\r\n";
  // Two error boxes match the two lines that are neither a heading nor a data set. The heading
  // line is accepted but, with no data set, the empty-index box and a second scan follow.
  dir.Write("torvex.ind", bad);
  prompt.Expect(kIndexErrorCaption, PromptAnswer::kOk);
  prompt.Expect(kIndexErrorCaption, PromptAnswer::kOk);
  prompt.Expect("Information", PromptAnswer::kOk);
  EXPECT_TRUE(LoadChooserEntries(index, Scan("")).empty());
  EXPECT_EQ(scans, 2);
  EXPECT_EQ(prompt.Shown().back().text, kEmptyIndexText);
  EXPECT_EQ(dir.Read("torvex.ind"), bad);
  EXPECT_TRUE(prompt.Unexpected().empty());
}

// A heading plus a data set is enough: two entries, no scan and no box.
TEST_F(ChooserEntriesTest, AnIndexWithDataSetsIsListedWithoutAScan) {
  dir.Write("torvex.ind", "North .\r\nGrasses /g/torvex.ini\r\n");
  auto entries = LoadChooserEntries(index, Scan("unused"));
  EXPECT_EQ(scans, 0);
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_TRUE(prompt.Shown().empty());
}

}  // namespace
}  // namespace kelvarn
