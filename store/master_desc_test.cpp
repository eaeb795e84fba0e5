/*
 * Checks the master record: header fields and class tests of a new record, the five id lists
 * stored back to back and read back, the upgrade of a short older header to 326 bytes on commit,
 * refusal of a newer revision, and Touch. Records are made through TVop::CreateObject from header
 * bytes built by a helper.
 */
#include "store/master_desc.h"

#include <gtest/gtest.h>

#include <string>

#include "store/record_testing.h"
#include "store/vop.h"
#include "tests/support/scoped_dir.h"
#include "util/coding.h"

namespace nivra {
namespace {

using testing::ScopedDir;

// Builds a full header, then writes storedSize into the size field at offset 300 and hands
// CreateObject only that many bytes, so a smaller size stands for an older, shorter header.
TVONivraMasterDesc* NewMaster(TVop& v, int32_t storedSize = TVONivraMasterHeader::kSize,
                              int16_t revision = TVONivraMasterHeader::kRevision) {
  TVONivraMasterHeader h;
  h.Init();
  h.revision = revision;
  std::string b(TVONivraMasterHeader::kSize, '\0');
  h.EncodeTo(b.data());
  EncodeFixed16(&b[TVONivraMasterHeader::kSizeOffset], static_cast<uint16_t>(storedSize));
  return static_cast<TVONivraMasterDesc*>(v.CreateObject(b.data(), storedSize, nullptr, 0, 0, 0));
}

using testing::DataOf;

TEST(MasterDescTest, NewMasterRecord) {
  TVop v;
  TVONivraMasterDesc* m = NewMaster(v);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->Name(), "NIVRA MASTER");
  // The data part starts after the 16-byte slot header and the 326-byte fixed header.
  EXPECT_EQ(m->DataOffset(), 16 + 326);
  EXPECT_EQ(m->DataSize(), 0);
  EXPECT_EQ(m->hdr.version, 0);
  EXPECT_EQ(m->hdr.revision, 1);
  EXPECT_EQ(m->ReadField16(300), 326);
  // The record's first word holds class id 100.
  EXPECT_EQ(m->ReadField32(0), 100u);
  EXPECT_TRUE(m->IsA(kClassNivraMaster));
  EXPECT_TRUE(m->IsA(kClassNote));
  EXPECT_TRUE(m->IsA(kClassAny));
  EXPECT_FALSE(m->IsA(kClassItem));
  EXPECT_STREQ(m->TypeName(), "NIVRA Master");
}

TEST(MasterDescTest, ListsAreStoredInOrderAndReadBack) {
  ScopedDir dir;
  const std::string path = dir.File("m.nvr");
  {
    TVop v;
    TVONivraMasterDesc* m = NewMaster(v);
    m->chars() = {11, 12, 13};
    m->items() = {21, 22};
    m->dir_files() = {51};
    m->SetChanged(true);
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
    std::string expected;
    for (int32_t id : {11, 12, 13, 21, 22, 51})
      PutInt32(&expected, id);
    // The data part holds 6 ids of 4 bytes each, in list order, with nothing for the two empty
    // lists.
    EXPECT_EQ(DataOf(m), expected);  // 24 bytes: 3 ids, 2 ids, nothing, nothing, 1 id
    // Counts of lists 1, 2 and 5 sit at offsets 306, 310 and 322.
    EXPECT_EQ(m->ReadField32(306), 3u);
    EXPECT_EQ(m->ReadField32(310), 2u);
    EXPECT_EQ(m->ReadField32(322), 1u);
  }
  TVop v;
  v.Open(path, false);
  auto* m = static_cast<TVONivraMasterDesc*>(v.Find(1));
  EXPECT_EQ(m->chars(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(m->items(), (std::vector<int32_t>{21, 22}));
  EXPECT_TRUE(m->lists[TVONivraMasterDesc::kUnused].empty());
  EXPECT_TRUE(m->controlling().empty());
  EXPECT_EQ(m->dir_files(), (std::vector<int32_t>{51}));
}

TEST(MasterDescTest, OlderShortHeaderLoadsEmptyAndIsRewrittenFull) {
  ScopedDir dir;
  const std::string path = dir.File("old.nvr");
  {
    TVop v;
    // A 306-byte header ends before the counts, so they keep their Init value 0 and the lists load
    // empty.
    TVONivraMasterDesc* m = NewMaster(v, 306);  // no counts stored
    EXPECT_EQ(m->DataOffset(), 16 + 306);
    EXPECT_TRUE(m->chars().empty());
    EXPECT_EQ(m->hdr.revision, 1);
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  }
  TVop v;
  v.Open(path, false);
  auto* m = static_cast<TVONivraMasterDesc*>(v.Find(1));
  // The stored header is still 306 bytes here; it grows only when a changed master is committed.
  EXPECT_EQ(m->ReadField16(300), 306);
  m->items() = {7, 8};
  m->SetChanged(true);
  ASSERT_TRUE(v.Commit(nullptr));
  v.Close();
  v.Open(path, false);
  m = static_cast<TVONivraMasterDesc*>(v.Find(1));
  EXPECT_EQ(m->ReadField16(300), 326);
  // The data part moved to follow the upgraded 326-byte header.
  EXPECT_EQ(m->DataOffset(), 16 + 326);
  EXPECT_EQ(m->items(), (std::vector<int32_t>{7, 8}));
}

TEST(MasterDescTest, NewerRevisionIsRefused) {
  TVop v;
  try {
    // Revision 2 is above kRevision 1, so the constructor throws kInvalidVersion.
    NewMaster(v, 326, 2);
    FAIL();
  } catch (const TSlotFileEx& ex) {
    EXPECT_EQ(ex.type, TSlotFileEx::kInvalidVersion);
    EXPECT_STREQ(ex.GetMessageText(), "invalid file version");
  }
  EXPECT_TRUE(v.records().empty());
  // No record is kept for the refused one, and the next master still receives unique id 1.
  EXPECT_EQ(NewMaster(v)->UniqueId(), 1);  // the refused record gave its id back
}

TEST(MasterDescTest, TouchSetsTheCopyOnly) {
  TVop v;
  TVONivraMasterDesc* m = NewMaster(v);
  m->hdr.note.common.modified = 5;
  m->Touch();
  // Touch stores the current time, which is later than 5.
  EXPECT_GT(m->hdr.note.common.modified, 5);
  EXPECT_FALSE(m->IsChanged());
}

}  // namespace
}  // namespace nivra
