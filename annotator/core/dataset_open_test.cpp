/*
 * Tests OpenDataSet on a folder holding a characters file, an items file with a heading, and an
 * initialisation file that each test writes. The fixture's Open answers the default-name questions
 * from a list and records every question, so the tests can check which questions were asked, in
 * what order, and which files end up open. Errors from both the block and the parser go to one
 * collecting reporter.
 */
#include "annotator/core/dataset_open.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"

namespace kelvarn {
namespace {

using testing::Crlf;
using testing::TempDir;

class OpenDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("Data"));
    TTorvexFixture f;
    f.characters = {{"c", {"a"}, {}, 1}};
    f.items = {"Acacia"};
    f.itemsHeading = "Heading";
    // The capitals in QChars check that the default and named lookups ignore letter case.
    dir.Write("Data/QChars", f.BuildChars());
    dir.Write("Data/qitems", f.BuildItems());
    ds.SetReporter(&reporter);
    parser.SetReporter(&reporter);
  }
  // Opens |ini|, answering the default-name questions with |answers| in
  // turn (asking more fails the test) and recording them.
  bool Open(const std::string& ini, std::vector<bool> answers = {}) {
    dir.Write("Data/torvex.ini", ini);
    return OpenDataSet(dir.File("Data/torvex.ini"), ds, parser,
                       [this, answers](const std::string& text, const std::string& caption) {
                         EXPECT_EQ(caption, "File not specified");
                         questions.push_back(text);
                         // A question beyond the given answers fails the test and is answered No.
                         if (questions.size() > answers.size()) {
                           ADD_FAILURE() << "unexpected question: " << text;
                           return false;
                         }
                         return bool(answers[questions.size() - 1]);
                       });
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  TParse parser;
  std::vector<std::string> questions;
};

TEST_F(OpenDataSetTest, ReadsTheInitialisationFile) {
  // "CHAR" is accepted for CHARACTERS, and a quoted "QITEMS" finds qitems; the second *SET
  // IMAGEPATH replaces the first, and *CHARACTER IMAGES is ignored in this mode.
  EXPECT_TRUE(
      Open(Crlf({"*FILE CHAR qchars", "*FILE TAXA \"QITEMS\"", "*SET IMAGEPATH first",
                 "*SET IMAGEPATH pics;http://x.org", "*DEFINE CHARACTERS leaves 1-4",
                 "*DEFINE TAXA trees 1", "*DEFINE NAMES shrubs", "*CHARACTER IMAGES #1. a"})));
  EXPECT_TRUE(reporter.errors.empty()) << reporter.All();
  EXPECT_TRUE(ds.charsOpen);
  EXPECT_TRUE(ds.itemsOpen);
  EXPECT_EQ(ds.charFigures.size(), 1u);  // tables made for the open files
  EXPECT_EQ(ds.imagePath, "pics;http://x.org");
  EXPECT_EQ(ds.dataSetFolder, dir.File("Data"));
  EXPECT_EQ(ds.charKeywordSets.Names().back(), "leaves");
  // *DEFINE TAXA and *DEFINE NAMES both add to the taxon keyword sets.
  EXPECT_EQ(ds.taxonKeywordSets.Names().size(), 7u);
  EXPECT_EQ(ds.heading, "Heading");
}

TEST_F(OpenDataSetTest, MissingArgumentsAndDefaultNames) {
  // Both directives lack an argument, so each gives one error; both default-name questions are
  // then answered Yes.
  Open(Crlf({"*FILE TAXA", "*FILE CHARACTERS"}), {true, true});
  EXPECT_EQ(reporter.errors, (std::vector<std::string>{"Error parsing initialization file.",
                                                       "Error parsing initialization file."}));
  // The default names are found in the data set's folder, whatever their case.
  EXPECT_TRUE(ds.itemsOpen);
  EXPECT_TRUE(ds.charsOpen);
  EXPECT_EQ(ds.imagePath, dir.File("Data"));  // without *SET IMAGEPATH

  reporter.errors.clear();
  // The initialisation file does not exist; the null question function is never reached.
  EXPECT_FALSE(OpenDataSet(dir.File("Data/none.ini"), ds, parser, nullptr));
  EXPECT_EQ(reporter.errors, std::vector<std::string>{"Error opening directives file!"});
}

TEST_F(OpenDataSetTest, AsksBeforeTryingADefaultName) {
  const std::string itemsQuestion = DefaultNameQuestion(true);
  const std::string charsQuestion = DefaultNameQuestion(false);
  EXPECT_NE(itemsQuestion.find("*FILE TAXA"), std::string::npos);
  EXPECT_NE(charsQuestion.find("\"qchars\"?"), std::string::npos);
  struct Case {
    const char* ini;
    std::vector<bool> answers;
    std::vector<std::string> asked;
    bool itemsOpen, charsOpen;
  };
  const Case cases[] = {
      // Only *FILE CHARACTERS: the items question comes first; after No the
      // characters file is not looked for.
      {"*FILE CHARACTERS qchars", {false}, {itemsQuestion}, false, true},
      {"*FILE CHARACTERS qchars", {true}, {itemsQuestion}, true, true},
      {"*FILE TAXA qitems", {false}, {charsQuestion}, true, false},
      {"", {true, false}, {itemsQuestion, charsQuestion}, true, false},
      {"", {false}, {itemsQuestion}, false, false},
      {"*FILE TAXA qitems\r\n*FILE CHARACTERS qchars", {}, {}, true, true},
  };
  for (const Case& c : cases) {
    questions.clear();
    // Open rewrites torvex.ini on each pass, and OpenDataSet closes the previous data set first,
    // so the cases do not affect one another.
    EXPECT_TRUE(Open(c.ini, c.answers)) << c.ini;
    EXPECT_EQ(questions, c.asked) << c.ini;
    EXPECT_EQ(ds.itemsOpen, c.itemsOpen) << c.ini;
    EXPECT_EQ(ds.charsOpen, c.charsOpen) << c.ini;
  }
}

}  // namespace
}  // namespace kelvarn
