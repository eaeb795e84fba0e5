// Setting up a new data set: the default directives files of the program
// folder, the standard action sets, opening, closing and the data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/document_test_support.h"
#include "store/char_text_desc.h"
#include "store/dir_file_desc.h"
#include "store/image_info_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra::testing {
namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "nivra-doc-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& text = "*SHOW ~x\n") {
    std::ofstream(path_ / name) << text;
  }

 private:
  fs::path path_;
};

// Stands in for the directives reader: remembers what it was asked and
// fails on files whose text says so.
class FakeImporter : public TDefaultFilesImporter {
 public:
  void Begin(TNivraDocument&) override { ++begun; }
  void End() override { ++ended; }
  bool ImportFile(TNivraDocument&, TVODirFileDesc& record, const std::string& path) override {
    paths.push_back(path);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text == "fail")
      return false;
    if (text == "throw")
      throw TDirInOutEx(kDirBadData);
    TDirArgs a;
    a.text = text;
    record.SetDirective(TDir{2, {a}}, 0);
    return true;
  }
  std::vector<std::string> paths;
  int begun = 0, ended = 0;
};

struct Listing {
  std::string name;
  uint32_t kind;
  std::vector<uint32_t> numbers;
};

std::vector<Listing> ListDirFiles(TNivraDocument& doc) {
  std::vector<Listing> out;
  for (int32_t id : doc.Master()->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    Listing l{rec->FileName(), rec->Kind(), {}};
    std::vector<TDir> dirs;
    rec->ReadDirectives(dirs);
    for (const TDir& d : dirs)
      l.numbers.push_back(d.number);
    out.push_back(l);
  }
  return out;
}

TEST(SetUpTest, NewDataSetImportsDefaultFilesOfTheProgramFolder) {
  ScratchFolder folder;
  folder.Write("_c_specs");
  folder.Write("_i_config");
  folder.Write("_x_other");
  folder.Write("_d_broken", "throw");
  folder.Write("_k_failing", "fail");
  fs::create_directory(folder.path() / "_c_folder");
  FakeImporter importer;
  TNivraDocument doc;
  SpyView spy(doc);
  doc.AddView(&spy);
  doc.SetProgramFolder(folder.path().string());
  doc.SetDefaultFilesImporter(&importer);
  ASSERT_TRUE(doc.InitDoc());
  EXPECT_EQ(importer.begun, 1);
  EXPECT_EQ(importer.ended, 1);
  EXPECT_EQ(importer.paths.size(), 4u);  // not _x_other, not the folder
  const auto files = ListDirFiles(doc);
  // The imported specs file counts as the specifications file only by its
  // kind word (0), so the standard "specs" is still made.
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files[0].name, "specs");  // in name order: _c_specs, _i_config
  EXPECT_EQ(files[0].kind, 0u);
  EXPECT_EQ(files[1].name, "config");
  EXPECT_EQ(files[1].kind, 0x10000u);
  for (const auto& f : files) {
    EXPECT_NE(f.name, "_d_broken");
    EXPECT_NE(f.name, "broken");
    EXPECT_NE(f.name, "failing");
  }
  const int32_t configId = doc.Master()->dir_files()[1];
  EXPECT_NE(doc.DirFile(configId)->FileTime(), 0u);
  int announced = 0;
  for (const auto& n : spy.seen)
    announced += n.code == vnDirFileAdded;
  EXPECT_EQ(announced, 2 + 3);  // the two imported files and specs, chars, items
  EXPECT_FALSE(doc.IsDirty());  // committed
  doc.RemoveView(&spy);
}

TEST(SetUpTest, StandardActionSetsOfAnEmptyDataSetAndASecondRunChangesNothing) {
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  const auto files = ListDirFiles(doc);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "specs");
  EXPECT_EQ(files[0].kind, 1u);
  EXPECT_EQ(files[0].numbers, (std::vector<uint32_t>{2, 33, 36, 35, 34, 38, 39, 73, 84, 103}));
  EXPECT_EQ(files[1].name, "chars");
  EXPECT_EQ(files[1].kind, 2u);
  EXPECT_EQ(files[1].numbers, (std::vector<uint32_t>{2, 134}));
  EXPECT_EQ(files[2].name, "items");
  EXPECT_EQ(files[2].kind, 4u);
  EXPECT_EQ(files[2].numbers, (std::vector<uint32_t>{2, 135}));
  std::vector<TDir> dirs;
  doc.DirFile(doc.Master()->dir_files()[0])->ReadDirectives(dirs);
  EXPECT_EQ(dirs[0].args.at(0).text, "~ Dataset specifications.");
  EXPECT_EQ(dirs[1].args.at(0).value.AsFloat(), 4000.0f);

  SpyView spy(doc);
  doc.AddView(&spy);
  doc.EnsureStandardDirectivesFiles();
  EXPECT_TRUE(spy.seen.empty());
  EXPECT_EQ(ListDirFiles(doc).size(), 3u);
  EXPECT_FALSE(doc.IsDirty());
  doc.RemoveView(&spy);
}

TEST(SetUpTest, NotesImagesAndFontsCallForTheirOwnActionSets) {
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  TVODirFileDesc* chars = doc.FindDirectivesFile("chars");
  chars->SetDirective(TDir{113, {}}, 1);  // CHARACTER NOTES in the characters file
  const int32_t ch = doc.InsertCharacter(0);
  const int32_t item = doc.InsertItem("I", 0);
  doc.EnsureStandardDirectivesFiles();  // no notes: removed all the same
  std::vector<TDir> dirs;
  doc.FindDirectivesFile("chars")->ReadDirectives(dirs);
  EXPECT_EQ(dirs.size(), 2u);
  EXPECT_EQ(doc.FindDirectivesFile("cnotes"), nullptr);

  TVOCharBaseDesc* c = doc.Character(ch);
  c->GetTextDesc(c->MainTextPair(), &doc, 0, 0)->SetNotes("a note");
  doc.AddImage("c.gif", "", kImageOwnerCharacter, ch, 0);
  doc.AddImage("i.gif", "", kImageOwnerItem, item, 0);
  TLogFont font;
  font.height = 10;
  doc.SetOverlayFont(kFontButton, "f", font);
  doc.EnsureStandardDirectivesFiles();
  const auto files = ListDirFiles(doc);
  ASSERT_EQ(files.size(), 7u);
  EXPECT_EQ(files[3].name, "cnotes");
  EXPECT_EQ(files[3].numbers, (std::vector<uint32_t>{2, 113}));
  EXPECT_EQ(files[4].name, "cimages");
  EXPECT_EQ(files[4].numbers, (std::vector<uint32_t>{2, 118}));
  EXPECT_EQ(files[5].name, "timages");
  EXPECT_EQ(files[6].name, "ofonts");
  EXPECT_EQ(files[6].numbers, (std::vector<uint32_t>{2, 150}));
  doc.EnsureStandardDirectivesFiles();
  EXPECT_EQ(ListDirFiles(doc).size(), 7u);
  doc.DeleteDirectivesFile(doc.FindDirectivesFile("cimages")->UniqueId(), true);
  doc.EnsureStandardDirectivesFiles();
  EXPECT_NE(doc.FindDirectivesFile("cimages"), nullptr);  // made again
}

TEST(SetUpTest, SpecificationsAreCompletedLevelByLevel) {
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  TVODirFileDesc* specs = doc.FindDirectivesFile("specs");
  // An imported file: NUMBERS OF STATES missing, APPLICABLE CHARACTERS
  // instead of DEPENDENT CHARACTERS, IMPLICIT VALUES commented out.
  TDirArgs show;
  show.text = "s";
  TDirArgs size;
  size.value = TDirValue::Float(10, 0);
  specs->WriteDirectives({TDir{2, {show}}, TDir{33, {size}}, TDir{36, {}}, TDir{35, {}},
                          TDir{34, {}}, TDir{38, {}}, TDir{73 | kDirCommentedOut, {}},
                          TDir{100, {}}, TDir{103, {}}});
  doc.EnsureStandardDirectivesFiles();
  std::vector<TDir> dirs;
  doc.FindDirectivesFile("specs")->ReadDirectives(dirs);
  std::vector<uint32_t> numbers;
  for (const TDir& d : dirs)
    numbers.push_back(d.number);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{2, 33, 36, 35, 34, 38, 39, 73 | kDirCommentedOut, 100,
                                            103, 73}));
  EXPECT_EQ(dirs[1].args.at(0).value.AsFloat(), 10.0f);  // kept as it was
}

TEST(SetUpTest, OpeningASavedDataSetImportsNothingAndReadsBack) {
  ScratchFolder folder;
  const std::string path = (folder.path() / "set.nvr").string();
  {
    TNivraDocument doc;
    ASSERT_TRUE(doc.SetUpDataset());
    doc.InsertItem("A", 0);
    doc.SetDocPath(path);
    ASSERT_TRUE(doc.Commit(true));
  }
  folder.Write("_c_again");
  FakeImporter importer;
  TNivraDocument doc;
  doc.SetProgramFolder(folder.path().string());
  doc.SetDefaultFilesImporter(&importer);
  ASSERT_TRUE(doc.Open(kDocOpenReadWrite, path));
  EXPECT_TRUE(importer.paths.empty());
  EXPECT_EQ(doc.Master()->items().size(), 1u);
  EXPECT_EQ(ListDirFiles(doc).size(), 3u);
  std::string dir;
  doc.GetDataDirectory(dir, false);
  EXPECT_EQ(fs::path(dir), fs::path(path).parent_path());
}

TEST(SetUpTest, DataDirectoryOfStoredPaths) {
  TNivraDocument doc;
  std::string out;
  doc.SetDocPath("C:\\data\\set.nvr");
  doc.GetDataDirectory(out, false);
  EXPECT_EQ(out, "C:\\data");
  doc.SetDocPath("C:\\set.nvr");
  doc.GetDataDirectory(out, false);
  EXPECT_EQ(out, "C:\\");
  doc.SetDocPath("/home/u/set.nvr");
  doc.GetDataDirectory(out, false);
  EXPECT_EQ(out, "/home/u");
  doc.SetDocPath("set.nvr");
  doc.GetDataDirectory(out, false);
  EXPECT_EQ(out, "set.nvr");
  doc.SetDirectivesFolder("/imports");
  doc.GetDataDirectory(out, true);
  EXPECT_EQ(out, "/imports");
  doc.GetDataDirectory(out, false);
  EXPECT_EQ(out, "set.nvr");
}

TEST(SetUpTest, CanCloseAsksViewsOnceAndRefusesWhileBusy) {
  struct ClosingView : TNivraView {
    TNivraDocument* doc = nullptr;
    bool answer = true;
    int asked = 0;
    bool nested = false;
    void VnNotify(int32_t, const TViewNotifyArg&) override {}
    bool CanClose() override {
      ++asked;
      if (nested)
        doc->CanClose();  // a close request while the views are asked
      return answer;
    }
  };
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  ClosingView a, b;
  a.doc = &doc;
  a.nested = true;
  doc.AddView(&a);
  doc.AddView(&b);
  int queried = 0;
  doc.SetCloseQuery([&](TNivraDocument&) {
    ++queried;
    return true;
  });
  EXPECT_TRUE(doc.CanClose());
  EXPECT_EQ(a.asked, 1);  // the nested request did not ask again
  EXPECT_EQ(b.asked, 1);
  {
    TNivraDocument::TBusyScope busy(doc);
    EXPECT_TRUE(doc.IsBusy());
    EXPECT_FALSE(doc.CanClose());
    EXPECT_EQ(b.asked, 1);
  }
  EXPECT_FALSE(doc.IsBusy());
  b.answer = false;
  a.nested = false;
  queried = 0;
  EXPECT_FALSE(doc.CanClose());
  EXPECT_EQ(queried, 0);  // the views refused: the document is not asked
  doc.RemoveView(&a);
  doc.RemoveView(&b);
}

// The document's own questions to its views: a refused save writes nothing,
// a view stores its pending typing before the save, reads its records while
// a revert is announced, and makes the data set count as changed.
TEST(SetUpTest, ViewsAnswerBeforeSaveAndRevertAndMakeTheDataSetDirty) {
  struct EditingView : TNivraView {
    TNivraDocument* doc = nullptr;
    bool refuseCommit = false;
    std::string pendingName;  // typing not stored yet
    int32_t itemId = 0;
    std::string nameSeenOnRevert = "(not asked)";
    void VnNotify(int32_t, const TViewNotifyArg&) override {}
    bool VnCommit(bool) override {
      if (refuseCommit)
        return false;
      if (!pendingName.empty())
        doc->SetItemName(doc->Item(itemId), pendingName, true);
      pendingName.clear();
      return true;
    }
    bool VnRevert(bool) override {
      doc->GetItemName(nameSeenOnRevert, itemId, 0, kTextStored);
      itemId = 0;
      return true;
    }
    bool VnIsDirty() override { return !pendingName.empty(); }
  };
  ScratchFolder folder;
  const std::string path = (folder.path() / "set.nvr").string();
  auto fileBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  EditingView view;
  view.doc = &doc;
  view.itemId = doc.InsertItem("A", 0);
  doc.AddView(&view);
  doc.SetDocPath(path);
  ASSERT_TRUE(doc.Commit(true));
  const std::string saved = fileBytes();
  EXPECT_FALSE(doc.IsDirty());

  // Only the view's typing is pending: the data set counts as changed.
  view.pendingName = "B";
  EXPECT_TRUE(doc.IsDirty());
  // A refused save writes nothing and keeps everything.
  view.refuseCommit = true;
  EXPECT_FALSE(doc.Commit(false));
  EXPECT_EQ(fileBytes(), saved);
  EXPECT_TRUE(doc.IsDirty());
  // An agreed save stores the typing first, then writes it.
  view.refuseCommit = false;
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_FALSE(doc.IsDirty());
  EXPECT_NE(fileBytes(), saved);

  // A revert is announced while the records still exist.
  doc.SetItemName(doc.Item(view.itemId), "C", true);
  ASSERT_TRUE(doc.Revert(true));
  EXPECT_EQ(view.nameSeenOnRevert, "C");
  EXPECT_EQ(view.itemId, 0);
  doc.RemoveView(&view);
  doc.Close();
  // What the agreed save wrote, the view's typing included.
  TNivraDocument reread;
  ASSERT_TRUE(reread.Open(kDocOpenRead, path));
  std::string name;
  reread.GetItemName(name, reread.Master()->items().at(0), 0, kTextStored);
  EXPECT_EQ(name, "B");
}

}  // namespace
}  // namespace nivra::testing
