/*
 * Checks the images-page rules through case tables: the overlay-storing decision, sound placement,
 * the menus' command ids, and, on a real temporary folder tree, how the chooser names a chosen
 * file and where its dialog starts. ChooserRules builds the data, data/pics and other folders with
 * small GIF files. FakeOpener reports local paths by stat and URLs from a fixed set, so
 * DecideChosenName can search both kinds of path entries.
 */
#include "chareditors/images_page_rules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "tests/support/scoped_dir.h"
#include "util/resource_opener.h"

namespace nivra::testing {
namespace {

TEST(ImagesPageRules, OverlayTextStore) {
  struct Case {
    bool modified, hasOverlay, empty;
    TOverlayTextStore expected;
  };
  // Each row is modified, hasOverlay, empty and the expected action; the two unmodified rows show
  // that neither an existing overlay nor an empty text matters then.
  const Case cases[] = {
      {false, false, false, TOverlayTextStore::kNothing},  // unmodified stores nothing
      {false, true, true, TOverlayTextStore::kNothing},
      {true, false, false, TOverlayTextStore::kAdd},
      {true, false, true, TOverlayTextStore::kNothing},
      {true, true, false, TOverlayTextStore::kRewrite},
      {true, true, true, TOverlayTextStore::kDelete},
  };
  // The three flags are streamed on failure so the failing row can be identified.
  for (const Case& c : cases)
    EXPECT_EQ(DecideOverlayTextStore(c.modified, c.hasOverlay, c.empty), c.expected)
        << c.modified << c.hasOverlay << c.empty;
}

TEST(ImagesPageRules, WhereSoundsGo) {
  // The ids are not ascending, so each result can only come from position in the list, not from
  // comparing ids.
  const std::vector<uint32_t> three = {256, 300, 280};  // overlay order, not id order
  // Three sounds, the second selected: insert after the first, append after the third.
  EXPECT_EQ(SoundInsertAfter(three, 1), 256u);
  EXPECT_EQ(SoundAppendAfter(three), 280u);
  // The first row, no row: at the front of the overlays.
  EXPECT_EQ(SoundInsertAfter(three, 0), 0u);
  EXPECT_EQ(SoundInsertAfter(three, -1), 0u);
  // "[empty]" selected: after the last sound.
  EXPECT_EQ(SoundInsertAfter(three, 3), 280u);
  EXPECT_EQ(SoundAppendAfter({}), 0u);
  EXPECT_EQ(SoundInsertAfter({}, 0), 0u);
  // The row's sound; "[empty]" and no row name none (delete does nothing).
  EXPECT_EQ(SoundAt(three, 2), 280u);
  EXPECT_EQ(SoundAt(three, 3), 0u);
  EXPECT_EQ(SoundAt(three, -1), 0u);
  EXPECT_EQ(SoundAt({}, 0), 0u);
}

TEST(ImagesPageRules, ContextMenus) {
  // Separators show as 0; without an image row the display, insert, delete and substitute ids drop
  // out while append, settings and cancel remain.
  EXPECT_EQ(MenuIds(ImageListMenu(true)),
            (std::vector<int>{504, 507, 505, 506, 508, 0, 516, 0, 11107}));
  EXPECT_EQ(MenuIds(ImageListMenu(false)), (std::vector<int>{507, 0, 516, 0, 11107}));
  EXPECT_EQ(ImageListMenu(true)[0].text, "Dis&play selected image");
  // With no image row, index 2 is the settings entry: append, separator, settings.
  EXPECT_TRUE(ImageListMenu(false)[2].enabled);
  EXPECT_FALSE(ImageListMenu(false, false)[2].enabled);
  EXPECT_EQ(MenuIds(SoundChoiceMenu(true)), (std::vector<int>{517, 519, 515, 518, 520, 0, 11107}));
  EXPECT_EQ(MenuIds(SoundChoiceMenu(false)), (std::vector<int>{519, 0, 11107}));
  EXPECT_EQ(SoundChoiceMenu(false)[0].text, "&Append sound to end of list...");
}

// Local files by the file system, and a set of URLs that "exist".
class FakeOpener : public TResourceOpener {
 public:
  bool CanOpen(const std::string& location) const override {
    // A URL exists only when listed; any text containing "://" is never passed to stat, so
    // unlisted URLs count as missing.
    if (urls.count(location) != 0)
      return true;
    struct stat st;
    return location.find("://") == std::string::npos && ::stat(location.c_str(), &st) == 0;
  }
  std::set<std::string> urls;
};

class ChooserRules : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.File("data");
    other = dir.File("other");
    pics = dir.File("data/pics");
    // data comes before data/pics in the list, since mkdir creates only one level.
    for (const std::string& d : {data, other, pics})
      ::mkdir(d.c_str(), 0700);
    // colours.gif is written in both data and other, so one title lies in two folders of a path.
    for (const std::string& f :
         {data + "/colours.gif", other + "/colours.gif", other + "/new.gif", pics + "/wing.gif"})
      WriteWholeFile(f, "GIF89a");
  }
  ScopedDir dir;
  std::string data, other, pics;
  FakeOpener opener;
};

TEST_F(ChooserRules, NamingDecision) {
  // Only this URL counts as existing, which lets the prefix case be found and the no-prefix case
  // miss.
  opener.urls = {"http://host.example/img/remote.gif"};
  struct Case {
    const char* what;
    std::string chosen, title, path;
    TChosenNameKind kind;
    std::string name;
  };
  // In the duplicate row, ".;other" finds data/colours.gif through "." first, which is not the
  // chosen file, so the full name is kept; in the pics row the relative folder is taken from data.
  const Case cases[] = {
      {"in the data set's folder, default path", data + "/colours.gif", "colours.gif", "",
       TChosenNameKind::kBare, "colours.gif"},
      {"in the data set's folder, path \".\"", data + "/colours.gif", "colours.gif", ".",
       TChosenNameKind::kBare, "colours.gif"},
      {"same name found earlier on the path", other + "/colours.gif", "colours.gif", ".;" + other,
       TChosenNameKind::kAskDuplicate, other + "/colours.gif"},
      {"found under a relative folder of the path", pics + "/wing.gif", "wing.gif", ".;pics",
       TChosenNameKind::kBare, "wing.gif"},
      {"outside the path", other + "/new.gif", "new.gif", ".", TChosenNameKind::kAskNotOnPath,
       other + "/new.gif"},
      {"a URL under a URL prefix of the path", "http://host.example/img/remote.gif", "remote.gif",
       ".;http://host.example/img", TChosenNameKind::kBare, "remote.gif"},
      {"a URL under no prefix", "http://host.example/img/remote.gif", "remote.gif", ".",
       TChosenNameKind::kAskNotOnPath, "http://host.example/img/remote.gif"},
      {"an empty title keeps the full name", "http://host.example/", "", ".",
       TChosenNameKind::kFull, "http://host.example/"},
  };
  for (const Case& c : cases) {
    const TChosenName got = DecideChosenName(c.chosen, c.title, c.path, data, opener);
    EXPECT_EQ(got.kind, c.kind) << c.what;
    EXPECT_EQ(got.name, c.name) << c.what;
  }
  EXPECT_EQ(ChosenNameCaption(TChosenNameKind::kAskDuplicate),
            std::string("Duplicate name on IMAGEPATH"));
  EXPECT_EQ(ChosenNameQuestion(TChosenNameKind::kAskNotOnPath).rfind(kNotOnPathText, 0), 0u);
  EXPECT_TRUE(ChosenNameQuestion(TChosenNameKind::kBare).empty());
}

TEST_F(ChooserRules, StartingPoint) {
  TChooserMemory fresh;
  // used remembers other/ as the last folder, with filter 3, so a new file starts there.
  TChooserMemory used{other + "/", 3};
  struct Case {
    const char* what;
    std::string name;
    const TChooserMemory* memory;
    std::string path;
    std::string dir, file;
  };
  // The first three names are local, so the dialog opens in their own folder with a trailing '/';
  // the fresh default path reads as "." and falls to data, while "nowhere;pics" gives pics,
  // normalised without a trailing '/'.
  const Case cases[] = {
      // A stored bare name found on the path: the folder where it was found.
      {"a located name", pics + "/wing.gif", &fresh, ".;pics", pics + "/", "wing.gif"},
      {"a relative name from the data set's folder", "pics/wing.gif", &used, ".", pics + "/",
       "wing.gif"},
      {"a Linux path with a colon is local", other + "/a:b.gif", &fresh, ".", other + "/",
       "a:b.gif"},
      {"new file, fresh, default path", "", &fresh, "", data, ""},
      {"new file, fresh, path without \".\"", "", &fresh, "nowhere;pics", pics, ""},
      {"a URL, fresh, a path", "http://h.example/x.gif", &fresh, "pics", pics,
       "http://h.example/x.gif"},
      {"new file after a choice", "", &used, "nowhere;pics", other + "/", ""},
  };
  for (const Case& c : cases) {
    const TChooserStart got = ChooserStartingPoint(c.name, *c.memory, c.path, data);
    EXPECT_EQ(got.initialDir, c.dir) << c.what;
    EXPECT_EQ(got.fileName, c.file) << c.what;
  }
}

}  // namespace
}  // namespace nivra::testing
