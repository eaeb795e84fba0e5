/*
 * Tests nvrtool's check command through RunCommandLine. WriteSample builds and commits a small
 * data set, and RunTool prepends the program name and captures both output streams. One test
 * compares check's full report on the sample. The other damages the sample's bytes in several ways
 * and looks for each expected error message, then tries a missing file, missing arguments and an
 * unknown command.
 */
#include "tools/nvrtool/commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "document/item_desc.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "store/record_testing.h"
#include "store/vop_doc.h"
#include "tests/support/scoped_dir.h"
#include "util/coding.h"

namespace nivra::nvrtool {
namespace {

using nivra::testing::CreateRecord;
using nivra::testing::ReadWholeFile;
using nivra::testing::ScopedDir;
using nivra::testing::WriteWholeFile;

// A data set with one record of every class of this store.
void WriteSample(const std::string& path) {
  // The record classes must be registered before records are created or the committed file is read
  // back.
  RegisterDataSetRecordClasses();
  TVopDoc doc;
  TNivraVop& v = doc.Store();
  TVONivraMasterHeader h;
  h.Init();
  // The encoded master header becomes the first object. Later lines reach it through v.master.
  char b[TVONivraMasterHeader::kSize];
  h.EncodeTo(b);
  v.CreateObject(b, sizeof b, nullptr, 0, 0, 0);
  for (int i = 0; i < 2; ++i) {
    auto* ch = CreateRecord<TVOCharBaseDesc, TVOCharBaseHeader>(v);
    ch->SetStateCount(3);
    // Setting a feature text adds a Character Text record for each character, which is why check
    // reports two of them.
    ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0)->SetFeature("feature");
    v.master->chars().push_back(ch->UniqueId());
  }
  auto* item = CreateRecord<TVOItemDesc, TVOItemHeader>(v);
  TAttribute name(kItemNameCharId);
  name.AppendChunk(TAttrChunk::Text("Taxon"));
  item->SetAttribute(name);
  v.master->items().push_back(item->UniqueId());
  auto* c = CreateRecord<TVOControllingDesc, TVOControllingHeader>(v);
  v.master->controlling().push_back(c->UniqueId());
  CreateRecord<TVOImageInfoDesc, TVOImageInfoHeader>(v)->SetImagePath("images");
  v.master->SetChanged(true);
  doc.SetDocPath(path);
  ASSERT_TRUE(doc.Commit(true));
}

int RunTool(std::vector<std::string> args, std::string& out, std::string& err) {
  // RunCommandLine expects the program name at argv[0].
  args.insert(args.begin(), "nvrtool");
  std::ostringstream o, e;
  const int rc = RunCommandLine(args, o, e);
  out = o.str();
  err = e.str();
  return rc;
}

TEST(NvrtoolTest, CheckCountsRecordsAndLists) {
  ScopedDir dir;
  const std::string file = dir.File("s.nvr");
  WriteSample(file);
  std::string out, err;
  ASSERT_EQ(RunTool({"check", file}, out, err), kExitOk) << err;
  // 8 records = 1 master + 2 character bases + 2 character texts + 1 item + 1 controlling + 1
  // image information. The list lengths are those pushed in WriteSample: 2 characters, 1 item, 1
  // controlling attribute.
  EXPECT_EQ(out,
            "records: 8\n"
            "  Character Base: 2\n"
            "  Character Text: 2\n"
            "  Controlling attributes: 1\n"
            "  Image information: 1\n"
            "  Item description: 1\n"
            "  NIVRA Master: 1\n"
            "master lists: characters 2, items 1, unused 0, controlling attributes 1, "
            "directives files 0\n");
  EXPECT_EQ(err, "");
}

TEST(NvrtoolTest, DamagedFilesFailWithTheirMessage) {
  ScopedDir dir;
  const std::string good = dir.File("s.nvr");
  WriteSample(good);
  const std::string bytes = ReadWholeFile(good);
  // Find the item record's index count (the item's slot carries its label).
  const size_t label = bytes.find("Item Desc");
  ASSERT_NE(label, std::string::npos);
  const size_t record = label - 23;  // the label lies at record offset 23
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  std::string badCount = bytes;
  // Writes 100000 at record offset 46, the field this case treats as the index count, so reading
  // goes past the record.
  EncodeInt32(badCount.data() + record + 46, 100000);
  std::string badClass = bytes;
  // Replaces the class number at record offset 0 with one that has no registered class.
  EncodeInt32(badClass.data() + record, 108);
  const Case cases[] = {
      {"truncated header", bytes.substr(0, 40), "can't read file header"},
      {"index count beyond the record", badCount, "file read failed"},
      {"unknown class", badClass, "can't find matching jumptable entry"},
      {"empty", "", "end of file reached"},
  };
  for (const Case& c : cases) {
    // Every case overwrites the same file.
    const std::string file = dir.File("bad.nvr");
    WriteWholeFile(file, c.bytes);
    std::string out, err;
    EXPECT_EQ(RunTool({"check", file}, out, err), kExitDamaged) << c.what;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
  }
  std::string out, err;
  // A file that does not exist is reported as damaged, not as a usage error.
  EXPECT_EQ(RunTool({"check", dir.File("missing.nvr")}, out, err), kExitDamaged);
  EXPECT_EQ(RunTool({"check"}, out, err), kExitUsage);
  EXPECT_NE(err.find("usage: nvrtool check FILE.nvr"), std::string::npos);
  // An unknown command prints the whole listing, which includes check's usage.
  EXPECT_EQ(RunTool({"frobnicate"}, out, err), kExitUsage);
  EXPECT_NE(err.find("check FILE.nvr"), std::string::npos);
}

}  // namespace
}  // namespace nivra::nvrtool
