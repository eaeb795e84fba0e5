/*
 * Tests FileInfoBlock against characters and items files that TTorvexFixture builds and each test
 * writes into a temporary folder. The Opened helper writes both files, attaches a collecting
 * reporter and opens them in a chosen order, so a test can check the two return codes, the
 * reported errors and the open flags. The cases cover the character mask and charMap, state texts
 * whose table spans records, the accessors and reopening by path, mismatched counts, the choice of
 * heading, headers and bytes that point outside the file, the image-path search, and resetting and
 * closing.
 */
#include "annotator/core/dataset_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"

namespace kelvarn {
namespace {

using testing::TempDir;

// Two characters and two items; the first character has a bracketed comment in its description,
// two states and notes, while the second has no states and no notes, and its last field, 3, is
// what GetCharacterType reads back below.
TTorvexFixture SmallDataSet() {
  TTorvexFixture f;
  f.characters = {{"Leaf <shape>", {"round", "oval"}, "Leaf notes", 1},
                  {"Length", {}, std::nullopt, 3}};
  f.items = {"Acacia", "Banksia serrata"};
  return f;
}

// Keeps the folder, the reporter and the block alive together, so the paths the block keeps for
// reopening stay valid; chars and items hold the two open results.
struct Opened {
  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  int chars = 0;
  int items = 0;
  // The order matters: the consistency check refuses the second file, and the heading comes from
  // the first file that has one.
  explicit Opened(const TTorvexFixture& f, bool charsFirst = true) {
    dir.Write("qchars", f.BuildChars());
    dir.Write("qitems", f.BuildItems());
    // Set before opening, so every error box lands in reporter.errors.
    ds.SetReporter(&reporter);
    if (charsFirst) {
      chars = ds.OpenCharsFile(dir.File("qchars"));
      items = ds.OpenItemsFile(dir.File("qitems"));
    } else {
      items = ds.OpenItemsFile(dir.File("qitems"));
      chars = ds.OpenCharsFile(dir.File("qchars"));
    }
  }
};

TEST(FileInfoBlock, MaskMapsCharacterNumbersToStoredCharacters) {
  TTorvexFixture f;
  // Eight stored characters, while the mask has ten entries with eight of them true, so two
  // characters are excluded.
  for (int i = 0; i < 8; ++i)
    f.characters.push_back({"char" + std::to_string(i), {"s"}, {}, 1});
  f.mask = std::vector<bool>{true, true, false, true, true, true, false, true, true, true};
  Opened o(f);
  ASSERT_EQ(o.chars, 1);
  EXPECT_EQ(o.ds.charCount, 10);
  // Each true entry gets the next stored index and each false one gets -1: character 8 (index 7)
  // is the sixth true entry, so it maps to stored index 5.
  EXPECT_EQ(o.ds.charMap, (std::vector<int32_t>{0, 1, -1, 2, 3, 4, -1, 5, 6, 7}));
  auto list = o.ds.GetCharacterList(kListAll);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 10u);
  // Excluded characters stay in the unfiltered list with placeholder text, so list positions still
  // equal character numbers minus one.
  EXPECT_EQ((*list)[2].text, "<EXCLUDED>");
  EXPECT_EQ((*list)[6].text, "<EXCLUDED>");
  EXPECT_EQ((*list)[7].number, 8);
  EXPECT_EQ((*list)[7].text, "char5");
  // An excluded character has no text and a state count of 0.
  EXPECT_FALSE(o.ds.GetStateText(2, 0, 0));
  EXPECT_EQ(o.ds.GetStateCount(6), 0);
}

// A description plus 40 states gives 41 texts, more than the 32 four-byte words that fit in one
// 128-byte record.
TEST(FileInfoBlock, FortyStatesFillTwoRecordsOfLengths) {
  TTorvexFixture f;
  TFixtureCharacter c{"Many", {}, {}, 1};
  for (int i = 1; i <= 40; ++i)
    c.states.push_back("state " + std::to_string(i));
  f.characters = {c};
  std::string bytes = f.BuildChars();
  // The description starts at record r + 2, byte (r + 1) * 128.
  int32_t textTable = static_cast<unsigned char>(bytes[8]);
  int32_t r = static_cast<unsigned char>(bytes[(textTable - 1) * 128]);
  // With r read from the table, the description lies in record r + 2, at byte (r + 1) * 128.
  EXPECT_EQ(bytes.substr(static_cast<size_t>((r + 1) * 128), 4), "Many");

  Opened o(f);
  ASSERT_EQ(o.chars, 1);
  EXPECT_EQ(o.ds.GetStateCount(0), 40);
  EXPECT_EQ(o.ds.GetStateText(0, 0, 0), "Many");
  EXPECT_EQ(o.ds.GetStateText(0, 40, 0), "state 40");
  // Text 41 is past the 40 states, so there is nothing to read.
  EXPECT_FALSE(o.ds.GetStateText(0, 41, 0));
}

TEST(FileInfoBlock, AccessorsReadNamesNotesTypesAndComments) {
  Opened o(SmallDataSet());
  ASSERT_EQ(o.chars, 1);
  ASSERT_EQ(o.items, 1);
  EXPECT_EQ(o.ds.itemCount, 2);
  // Item numbers are 0-based, so 1 is the second item and 2 is past the end.
  EXPECT_EQ(o.ds.GetItemName(1, 0, false), "Banksia serrata");
  EXPECT_FALSE(o.ds.GetItemName(2, 0, false));
  EXPECT_EQ(o.ds.GetCharacterNotes(0), "Leaf notes");
  EXPECT_FALSE(o.ds.GetCharacterNotes(1));
  EXPECT_EQ(o.ds.GetCharacterType(1), 3);
  // Mode 0 keeps the comment with its brackets turned into parentheses, mode 1 drops the comment
  // and the blank before it, and mode 2 returns a state that has no comment.
  EXPECT_EQ(o.ds.GetStateText(0, 0, 0), "Leaf (shape)");
  EXPECT_EQ(o.ds.GetStateText(0, 0, 1), "Leaf");
  EXPECT_EQ(o.ds.GetStateText(0, 2, 2), "oval");
  // The files are reopened by their paths after being closed.
  o.ds.CloseCharsFile();
  o.ds.CloseItemsFile();
  EXPECT_EQ(o.ds.GetStateText(0, 1, 0), "round");
  EXPECT_EQ(o.ds.GetItemName(0, 0, true), "Acacia");
  // None of the reads above, including the ones that give nullopt, shows an error box.
  EXPECT_TRUE(o.reporter.All().empty()) << o.reporter.All();
}

TEST(FileInfoBlock, InconsistentCountsFailInEitherOrder) {
  TTorvexFixture f = SmallDataSet();
  // The items file now claims five characters against the two in the characters file.
  f.itemsCharCount = 5;
  for (bool charsFirst : {true, false}) {
    Opened o(f, charsFirst);
    // Exactly one error: the file opened second is refused and the first stays open.
    EXPECT_EQ(o.reporter.errors, std::vector<std::string>{"Chars and items files inconsistent!"});
    EXPECT_EQ(o.ds.charsOpen && o.ds.itemsOpen, false);
    EXPECT_EQ(charsFirst ? o.items : o.chars, 0);
    EXPECT_EQ(charsFirst ? o.ds.charsOpen : o.ds.itemsOpen, true);
  }
}

TEST(FileInfoBlock, HeadingComesFromTheFirstFileThatHasOne) {
  TTorvexFixture f = SmallDataSet();
  f.charsHeading = "From chars";
  f.itemsHeading = "From items";
  EXPECT_EQ(Opened(f, true).ds.heading, "From chars");
  EXPECT_EQ(Opened(f, false).ds.heading, "From items");
  f.itemsHeading = " ";  // a single blank is none
  // The items file is opened first, but its heading is a single blank, so the heading of the
  // characters file is taken.
  EXPECT_EQ(Opened(f, false).ds.heading, "From chars");
}

// Every header that points outside the file or holds an impossible count
// fails with the read error and leaves nothing open.
TEST(FileInfoBlock, HostileHeadersFailCleanly) {
  // Each case overwrites the header words of one file, given as word index and new value.
  struct Case {
    const char* name;
    bool chars;
    std::map<int, int32_t> words;
  };
  const Case cases[] = {
      {"negative char count", true, {{0, -1}}},
      {"huge char count", true, {{0, 0x7FFFFFFF}}},
      {"text table record 0", true, {{2, 0}}},
      {"text table beyond file", true, {{2, 1000000}}},
      {"state table negative", true, {{3, -5}}},
      {"notes table beyond file", true, {{4, 0x7FFFFFFF}}},
      {"mask beyond file", true, {{15, 0x40000000}}},
      {"mask record negative", true, {{15, -1}}},
      {"negative item count", false, {{0, -1}}},
      {"huge item count", false, {{0, 0x7FFFFFFF}}},
      {"name table beyond file", false, {{5, 99999}}},
      {"name table record 0", false, {{5, 0}}},
      {"type table beyond file", false, {{6, 0x7FFFFFFF}}},
  };
  for (const auto& c : cases) {
    TTorvexFixture f = SmallDataSet();
    (c.chars ? f.charsHeaderOverride : f.itemsHeaderOverride) = c.words;
    f.itemsCharCount = c.chars && c.words.count(0) ? c.words.at(0) : 2;
    TempDir dir;
    TCollectingReporter reporter;
    FileInfoBlock ds;
    ds.SetReporter(&reporter);
    std::string path = dir.Write("f", c.chars ? f.BuildChars() : f.BuildItems());
    // Only one file is opened, so any failure comes from that file's own checks and not from the
    // consistency check.
    int result = c.chars ? ds.OpenCharsFile(path) : ds.OpenItemsFile(path);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(reporter.errors, std::vector<std::string>{c.chars ? "Error reading chars file!"
                                                                : "Error reading items file!"})
        << c.name;
    // A rejected file leaves both open flags false.
    EXPECT_FALSE(ds.charsOpen || ds.itemsOpen) << c.name;
  }
}

TEST(FileInfoBlock, HostileBytesBehindAValidHeader) {
  TTorvexFixture f = SmallDataSet();
  // An all-true mask for the two characters, so the file has a mask record that the cases can
  // damage.
  f.mask = std::vector<bool>{true, true};
  std::string chars = f.BuildChars();
  std::string items = f.BuildItems();
  struct Case {
    const char* name;
    bool chars;
    std::function<void(std::string&)> damage;
    bool opens;
  };
  // Reads header word w as a little-endian 32-bit integer.
  auto word = [](const std::string& b, int w) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(b[4 * w + i]);
    return static_cast<int32_t>(v);
  };
  // Record numbers of the mask, the name table and the state table, taken from the undamaged
  // files.
  const int32_t mask = word(chars, 15);
  const int32_t names = word(items, 5);
  const int32_t states = word(chars, 3);
  const Case cases[] = {
      {"short header", true, [](std::string& b) { b.resize(40); }, false},
      {"short items header", false, [](std::string& b) { b.resize(99); }, false},
      {"mask count huge", true,
       [&](std::string& b) { PutInt32At(b, (mask - 1) * 128, 0x7FFFFFF0); }, false},
      {"mask includes more than stored", true,
       [&](std::string& b) {
         // The count and the first mask byte together mark more characters as included than the
         // file stores.
         PutInt32At(b, (mask - 1) * 128, 8);
         b[(mask - 1) * 128 + 4] = '\xFF';
       },
       false},
      {"name offsets decreasing", false,
       [&](std::string& b) { PutInt32At(b, (names - 1) * 128 + 4, 0); }, false},
      {"name offset beyond file", false,
       [&](std::string& b) { PutInt32At(b, (names - 1) * 128 + 8, 0x7FFFFFFF); }, false},
      {"heading length huge", false, [](std::string& b) { PutInt32At(b, 128, 0x7FFFFFFF); }, false},
      {"heading length negative", false, [](std::string& b) { PutInt32At(b, 128, -4); }, false},
      {"state count huge (read lazily)", true,
       [&](std::string& b) { PutInt32At(b, (states - 1) * 128, 0x7FFFFFFF); }, true},
  };
  for (const auto& c : cases) {
    std::string bytes = c.chars ? chars : items;
    c.damage(bytes);
    TempDir dir;
    TCollectingReporter reporter;
    FileInfoBlock ds;
    ds.SetReporter(&reporter);
    std::string path = dir.Write("f", bytes);
    int result = c.chars ? ds.OpenCharsFile(path) : ds.OpenItemsFile(path);
    EXPECT_EQ(result, c.opens ? 1 : 0) << c.name;
    // State counts are checked only when read, so the damaged file opens; the damaged character
    // then yields nothing, while the second character still reads normally.
    if (c.opens) {
      // The accessors give nothing rather than reading outside the file.
      EXPECT_FALSE(ds.GetStateText(0, 3, 0)) << c.name;
      EXPECT_EQ(ds.GetStateText(1, 0, 0), "Length") << c.name;
    }
  }
}

// Records every candidate; it accepts every local candidate but only one URL.
class FakeOpener : public TImageOpener {
 public:
  bool urls = true;
  std::vector<std::string> tried;
  bool UrlsEnabled() const override { return urls; }
  bool TryOpen(const std::string& candidate, bool isUrl) override {
    tried.push_back(candidate);
    return isUrl ? candidate == "http://example.org/img/sub/a.gif" : true;
  }
};

TEST(FileInfoBlock, FindOnImagePathSearchesEntriesInOrder) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("Pics/Sub"));
  dir.Write("Pics/Sub/Leaf.GIF", "GIF89a");
  FileInfoBlock ds;
  ds.dataSetFolder = dir.path();
  TLocalFileOpener local;
  EXPECT_FALSE(ds.FindOnImagePath("x.gif", nullptr, local));  // no image path
  // Entries are separated by ';'; the empty one between them is skipped.
  ds.SetImagePath("nowhere;;pics;http://example.org/img");
  // A stored '\' and a different letter case still find the file.
  EXPECT_EQ(ds.FindOnImagePath("sub\\leaf.gif", nullptr, local), dir.File("Pics/Sub/Leaf.GIF"));
  // With relative entries starting at the pics folder, "nowhere" and "pics" lead to no file, and
  // the URL entry does not find it either.
  EXPECT_EQ(ds.FindOnImagePath("leaf.gif", (dir.path() + "/pics").c_str(), local), std::nullopt);
  ds.SetImagePath(dir.path() + "/PICS/sub");
  // An absolute entry whose letter case differs from the folder's own still finds the file.
  EXPECT_EQ(ds.FindOnImagePath("LEAF.gif", nullptr, local), dir.File("Pics/Sub/Leaf.GIF"));

  ds.SetImagePath("pics;http://example.org/img");
  FakeOpener fake;
  // The local entry has no sub/a.gif, so it is never offered to TryOpen; the URL candidate joins
  // the entry and the name with '/', turning the stored '\' into '/'.
  EXPECT_EQ(ds.FindOnImagePath("sub\\a.gif", nullptr, fake), "http://example.org/img/sub/a.gif");
  // With URLs disabled, the URL entry is skipped without a try.
  fake.urls = false;
  fake.tried.clear();
  EXPECT_FALSE(ds.FindOnImagePath("sub\\a.gif", nullptr, fake));
  EXPECT_TRUE(fake.tried.empty());  // the local entry has no such file; the URL is skipped
}

TEST(FileInfoBlock, ResetAndCloseKeepBuiltInKeywordSets) {
  Opened o(SmallDataSet());
  // ResetFigures makes one figure table per character and one per item of the open files.
  o.ds.ResetFigures();
  EXPECT_EQ(o.ds.charFigures.size(), 2u);
  EXPECT_EQ(o.ds.itemFigures.size(), 2u);
  o.ds.charKeywordSets.Add("mine");
  o.ds.Close();
  EXPECT_EQ(o.ds.charKeywordSets.Names(),
            (std::vector<std::string>{"all", "used", "available", "none"}));
  // The last built-in taxon set name, spelled as the code stores it.
  EXPECT_EQ(o.ds.taxonKeywordSets.Names().back(), "specimem");
  EXPECT_EQ(o.ds.charCount, 0);
  EXPECT_FALSE(o.ds.heading);
}

}  // namespace
}  // namespace kelvarn
