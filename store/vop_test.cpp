#include "store/vop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_fault.h"
#include "store/master_desc.h"
#include "store/note_desc.h"
#include "store/record_testing.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "tests/support/scoped_dir.h"
#include "util/coding.h"

namespace nivra {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDir;
using testing::WriteWholeFile;

// A record class for these tests: common header only; its data part is
// {int32 nRefs; nRefs referenced ids; child ids...}.
constexpr int32_t kClassTest = 9001;

class TTestDesc : public TVOAnyDesc {
 public:
  explicit TTestDesc(TSlotFile& f) : TVOAnyDesc(f) {}
  int32_t ClassId() const override { return kClassTest; }
  bool IsA(int32_t id) const override { return id == kClassTest || id == kClassAny; }
  int32_t CountReferences() override { return static_cast<int32_t>(Ids(true).size()); }
  void GetReferences(std::vector<int32_t>& ids) override { ids = Ids(true); }
  int32_t CountChildren() override { return static_cast<int32_t>(Ids(false).size()); }
  void GetChildren(std::vector<int32_t>& ids) override { ids = Ids(false); }

 private:
  std::vector<int32_t> Ids(bool refs) {
    int32_t len = 0;
    std::vector<char> d = ReadRest(len, 0, 0);
    std::vector<int32_t> all;
    for (int32_t i = 0; i + 4 <= len; i += 4)
      all.push_back(DecodeInt32(&d[i]));
    if (all.empty())
      return {};
    const size_t n = static_cast<size_t>(all[0]);
    std::vector<int32_t> out;
    for (size_t i = 1; i < all.size(); ++i) {
      if ((i <= n) == refs)
        out.push_back(all[i]);
    }
    return out;
  }
};

struct RegisterTestClass {
  RegisterTestClass() { RegisterRecordClass(kClassTest, &MakeRecord<TTestDesc>); }
} registerTestClass;

TVOAnyDesc* NewNote(TVop& v, const char* label = "note") {
  TVONoteHeader h;
  h.Init(label);
  char b[TVONoteHeader::kSize];
  h.EncodeTo(b);
  return v.CreateObject(b, sizeof b, nullptr, 0, 0, 0);
}

TVOAnyDesc* NewTest(TVop& v, std::vector<int32_t> refs, std::vector<int32_t> children,
                    const std::string& extra = "") {
  TVOHeader h;
  h.Init("test");
  h.classId = kClassTest;
  char b[TVOHeader::kSize];
  h.EncodeTo(b);
  std::string data;
  PutInt32(&data, static_cast<int32_t>(refs.size()));
  for (int32_t id : refs)
    PutInt32(&data, id);
  for (int32_t id : children)
    PutInt32(&data, id);
  data += extra;
  return v.CreateObject(b, sizeof b, data.data(), static_cast<int32_t>(data.size()), 0, 8);
}

using testing::DataOf;

void Append(TVOAnyDesc* r, const std::string& s) {
  r->Seek(0, 2);
  r->Write(s.data(), static_cast<int32_t>(s.size()));
}

// v holds exactly the records of `expect`, each with its data.
void ExpectRecordsHoldData(TVop& v, const std::map<int32_t, std::string>& expect) {
  ASSERT_EQ(v.records().size(), expect.size());
  for (const auto& [id, data] : expect) {
    ASSERT_NE(v.Find(id), nullptr) << id;
    EXPECT_EQ(DataOf(v.Find(id)), data) << id;
  }
}

// Slot types in file order, walked as a load does.
std::vector<int32_t> SlotTypes(const std::string& bytes) {
  std::vector<int32_t> types;
  int64_t end = DecodeInt32(&bytes[68]);
  for (int64_t pos = 72; pos < end; pos += 16 + DecodeInt32(&bytes[pos + 4])) {
    types.push_back(DecodeInt32(&bytes[pos]));
  }
  return types;
}

// Makes a committed data-set file at path with `n` note records.
void MakeFile(const std::string& path, int n) {
  TVop v;
  for (int i = 0; i < n; ++i)
    NewNote(v, ("n" + std::to_string(i + 1)).c_str());
  ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
}

TEST(VopTest, RecordHeaderIsByteExact) {
  TVop v;
  TVOAnyDesc* r = NewNote(v, "ABCDEFGHIJKLMNOP");
  ASSERT_NE(r, nullptr);
  char b[TVOHeader::kSize];
  r->ReadHeaderBytes(b, sizeof b);
  const std::string s(b, sizeof b);
  EXPECT_EQ(DecodeInt32(b + 0), kClassNote);
  EXPECT_GT(DecodeInt32(b + 4), 0);
  EXPECT_EQ(DecodeInt32(b + 8), DecodeInt32(b + 4));
  EXPECT_EQ(s.substr(12, 3), std::string("\0\0\0", 3));  // refCount, flags
  EXPECT_EQ(DecodeInt32(b + 15), 1);
  EXPECT_EQ(s.substr(19, 4), std::string(4, '\0'));
  EXPECT_EQ(s.substr(23, 13), std::string("ABCDEFGHIJKL\0", 13));
  EXPECT_EQ(s.substr(36, 8), std::string(8, '\0'));
  EXPECT_STREQ(r->Name(), "ABCDEFGHIJKL");
  EXPECT_EQ(r->SlotFile(), v.scratch_file());
  EXPECT_EQ(r->DataSize(), 0);
}

TEST(VopTest, IdsAreReusedOldestFirstAndSurviveReopen) {
  ScopedDir dir;
  const std::string path = dir.File("ids.nvr");
  {
    TVop v;
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(NewNote(v)->UniqueId(), i);
    v.DeleteObject(v.Find(2));
    v.DeleteObject(v.Find(3));
    EXPECT_EQ(NewNote(v)->UniqueId(), 2);
    EXPECT_EQ(NewNote(v)->UniqueId(), 3);
    v.DeleteObject(v.Find(3));
    v.DeleteObject(v.Find(1));
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  }
  TVop v;
  v.Open(path, false);
  EXPECT_EQ(v.last_id(), 3);
  EXPECT_EQ(v.free_ids(), (std::deque<int32_t>{3, 1}));
  EXPECT_EQ(v.records().size(), 1u);
  EXPECT_EQ(NewNote(v)->UniqueId(), 3);
  EXPECT_EQ(NewNote(v)->UniqueId(), 1);
  EXPECT_EQ(NewNote(v)->UniqueId(), 4);
}

// Reused ids go in among the others and deleted ones leave the middle:
// records() stays in ascending id order and Find finds each, also after a
// commit and a reopen.
TEST(VopTest, RecordsStayInIdOrderThroughReuseAndDeletion) {
  ScopedDir dir;
  const std::string path = dir.File("order.nvr");
  auto ids = [](const TVop& v) {
    std::vector<int32_t> out;
    for (const auto& [id, rec] : v.records()) {
      EXPECT_EQ(rec->UniqueId(), id);
      EXPECT_EQ(v.Find(id), rec.get());
      out.push_back(id);
    }
    return out;
  };
  std::vector<int32_t> expect;
  {
    TVop v;
    for (int i = 1; i <= 12; ++i)
      NewNote(v);
    for (int32_t id : {2, 7, 4, 12, 9})
      v.DeleteObject(v.Find(id));
    EXPECT_EQ(ids(v), (std::vector<int32_t>{1, 3, 5, 6, 8, 10, 11}));
    EXPECT_EQ(NewNote(v)->UniqueId(), 2);
    EXPECT_EQ(NewNote(v)->UniqueId(), 7);
    v.DeleteObject(v.Find(1));
    v.DeleteObject(v.Find(11));
    EXPECT_EQ(NewNote(v)->UniqueId(), 4);
    EXPECT_EQ(v.Find(9), nullptr);
    expect = {2, 3, 4, 5, 6, 7, 8, 10};
    EXPECT_EQ(ids(v), expect);
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
    EXPECT_EQ(ids(v), expect);
  }
  TVop v;
  v.Open(path, false);
  EXPECT_EQ(ids(v), expect);
  EXPECT_EQ(v.Find(1), nullptr);
  EXPECT_EQ(v.Find(13), nullptr);
}

TEST(VopTest, CopyOnWriteUntilCommitAndRevert) {
  ScopedDir dir;
  const std::string path = dir.File("cow.nvr");
  MakeFile(path, 2);
  const std::string saved = ReadWholeFile(path);
  TVop v;
  v.Open(path, false);
  EXPECT_FALSE(v.IsDirty());
  TVOAnyDesc* r = v.Find(1);
  ASSERT_EQ(r->SlotFile(), v.main_file());
  Append(r, "x");
  EXPECT_EQ(r->SlotFile(), v.scratch_file());
  const int32_t pos = r->SlotPosition();
  r->Seek(0, 0);
  r->Write("y", 1);
  EXPECT_EQ(r->SlotPosition(), pos);  // the second change does not copy again
  EXPECT_FALSE(r->PrepareWrite());
  EXPECT_EQ(DataOf(r), "y");
  EXPECT_TRUE(v.IsDirty());
  EXPECT_EQ(ReadWholeFile(path), saved);

  EXPECT_TRUE(v.Revert());
  EXPECT_TRUE(v.records().empty());
  EXPECT_EQ(ReadWholeFile(path), saved);
  v.Open(path, false);
  EXPECT_EQ(DataOf(v.Find(1)), "");

  Append(v.Find(1), "z");
  ASSERT_TRUE(v.Commit(nullptr));
  EXPECT_FALSE(v.IsDirty());
  EXPECT_EQ(v.Find(1)->SlotFile(), v.main_file());
  EXPECT_NE(ReadWholeFile(path), saved);
  TVop w;
  v.Close();
  w.Open(path, true);
  EXPECT_EQ(DataOf(w.Find(1)), "z");
  EXPECT_EQ(DataOf(w.Find(2)), "");
}

TEST(VopTest, DirtyStates) {
  ScopedDir dir;
  const std::string path = dir.File("dirty.nvr");
  MakeFile(path, 3);
  TVop v;
  EXPECT_FALSE(v.IsDirty());  // empty store
  v.Open(path, false);
  EXPECT_FALSE(v.IsDirty());
  v.Find(1)->SetChanged(true);
  EXPECT_TRUE(v.IsDirty());
  ASSERT_TRUE(v.Commit(nullptr));
  EXPECT_FALSE(v.IsDirty());
  // Deleting a saved record is a change to save.
  v.DeleteObject(v.Find(2));
  EXPECT_TRUE(v.IsDirty());
  ASSERT_TRUE(v.Commit(nullptr));
  EXPECT_FALSE(v.IsDirty());
  v.Close();
  v.Open(path, false);
  EXPECT_EQ(v.Find(2), nullptr);
  EXPECT_EQ(v.records().size(), 2u);
  // Deleting a record that was never saved leaves nothing to save.
  NewNote(v);
  v.DeleteObject(v.Find(2));
  EXPECT_FALSE(v.IsDirty());
}

TEST(VopTest, DeleteKeepsReferencedAndProtectedRecords) {
  ScopedDir dir;
  const std::string path = dir.File("del.nvr");
  TVop v;
  TVOAnyDesc* target = NewNote(v);           // 1, referenced by 3
  TVOAnyDesc* child = NewNote(v);            // 2, child of 3
  TVOAnyDesc* owner = NewTest(v, {1}, {2});  // 3
  TVOAnyDesc* guarded = NewTest(v, {}, {});  // 4
  TVOAnyDesc* loose = NewTest(v, {}, {});    // 5
  target->SetRefCount(1);
  child->SetRefCount(1);
  guarded->SetFlags(0x10);
  loose->SetFlags(0x08);
  EXPECT_TRUE(guarded->IsProtected());
  EXPECT_FALSE(loose->IsProtected());
  v.DeleteObject(target);  // referenced: stays
  v.DeleteObject(guarded);
  EXPECT_NE(v.Find(1), nullptr);
  EXPECT_NE(v.Find(4), nullptr);
  v.DeleteObject(loose);
  EXPECT_EQ(v.Find(5), nullptr);
  // The owner goes with its child (whatever the child's count) and lowers
  // the count of what it referenced.
  v.DeleteObject(owner);
  EXPECT_EQ(v.Find(3), nullptr);
  EXPECT_EQ(v.Find(2), nullptr);
  ASSERT_NE(v.Find(1), nullptr);
  EXPECT_EQ(v.Find(1)->RefCount(), 0);
  EXPECT_EQ(v.free_ids(), (std::deque<int32_t>{5, 2, 3}));
  ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  v.Close();
  v.Open(path, false);
  EXPECT_EQ(v.Find(1)->RefCount(), 0);
}

TEST(VopTest, DamagedChildListsDoNotLoop) {
  TVop v;
  TVOAnyDesc* a = NewTest(v, {}, {1, 2});  // 1 names itself and 2 as children
  NewTest(v, {}, {1});                     // 2 names 1 back
  v.DeleteObject(a);
  EXPECT_TRUE(v.records().empty());
}

TEST(VopTest, CommitIntoNewFileLeavesTheOldOneUnchanged) {
  ScopedDir dir;
  const std::string oldPath = dir.File("old.nvr");
  const std::string newPath = dir.File("new.nvr");
  MakeFile(oldPath, 3);
  const std::string saved = ReadWholeFile(oldPath);
  TVop v;
  v.Open(oldPath, false);
  Append(v.Find(2), "changed");
  TSlotFile* target = new TSlotFile(newPath.c_str(), TBinFile::kCreate);
  ASSERT_TRUE(v.Commit(target));
  EXPECT_EQ(v.main_file(), target);
  EXPECT_EQ(target->mode(), TBinFile::kUpdate);
  EXPECT_EQ(ReadWholeFile(oldPath), saved);
  TBinFile reopened(oldPath.c_str(), TBinFile::kUpdate);  // closed: no lock left
  int32_t last = 0;
  for (const auto& [id, rec] : v.records()) {
    EXPECT_GT(rec->SlotPosition(), last);  // appended in ascending id order
    last = rec->SlotPosition();
  }
  EXPECT_EQ(DataOf(v.Find(2)), "changed");
}

TEST(VopTest, EachCommitWritesOneIdTable) {
  ScopedDir dir;
  const std::string path = dir.File("t.nvr");
  MakeFile(path, 2);
  TVop v;
  v.Open(path, false);
  Append(v.Find(1), std::string(100, 'a'));
  ASSERT_TRUE(v.Commit(nullptr));
  Append(v.Find(2), std::string(100, 'b'));
  ASSERT_TRUE(v.Commit(nullptr));
  v.Close();
  std::map<int32_t, int> count;
  for (int32_t t : SlotTypes(ReadWholeFile(path)))
    ++count[t];
  EXPECT_EQ(count[kSlotIdTable], 1);
  EXPECT_EQ(count[kSlotRecord], 2);
  // Each save writes the data set whole into a new file: nothing is free.
  EXPECT_EQ(count[kSlotFree], 0);
}

TEST(VopTest, DuplicateIdsInAFileKeepTheFirst) {
  ScopedDir dir;
  const std::string path = dir.File("dup.nvr");
  MakeFile(path, 2);
  std::string b = ReadWholeFile(path);
  // The second note's slot follows the first: 72 + 16 + 300.
  const size_t second = 72 + 16 + 300;
  ASSERT_EQ(DecodeInt32(&b[second + 16 + 15]), 2);
  EncodeInt32(&b[second + 16 + 15], 1);
  WriteWholeFile(path, b);
  TStoreMessageLog log;
  TStoreMessagesScope scope(&log);
  TVop v;
  v.Open(path, true);
  EXPECT_EQ(log.log, "ERROR: Internal error! Duplicate \"unique\" IDs in use!\n");
  ASSERT_EQ(v.records().size(), 1u);
  EXPECT_STREQ(v.Find(1)->Name(), "n1");
}

TEST(VopTest, RecordDataAccess) {
  ScopedDir dir;
  const std::string path = dir.File("rw.nvr");
  {
    TVop v;
    Append(NewNote(v), std::string(20, 'd'));
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  }
  TVop v;
  v.Open(path, false);
  TVOAnyDesc* r = v.Find(1);
  char b[10];
  EXPECT_EQ(r->Seek(0, 2), 20);
  EXPECT_EQ(r->Read(b, 10), 0);
  r->Seek(16, 0);
  EXPECT_EQ(r->Read(b, 10), 4);
  EXPECT_EQ(r->Seek(-5, 0), 0);
  EXPECT_EQ(r->SlotFile(), v.main_file());  // reading never copies
  EXPECT_EQ(r->Seek(10, 2), 30);
  EXPECT_EQ(r->DataSize(), 30);
  EXPECT_EQ(r->SlotFile(), v.scratch_file());
  r->Seek(5, 0);
  r->Truncate();
  EXPECT_EQ(r->DataSize(), 5);
  EXPECT_EQ(r->Tell(), 5);
  EXPECT_TRUE(r->IsA(kClassNote));
  EXPECT_TRUE(r->IsA(kClassAny));
  EXPECT_FALSE(r->IsA(kClassNivraMaster));
}

TEST(VopTest, UnknownClassIdsStopTheLoad) {
  ScopedDir dir;
  const std::string path = dir.File("cls.nvr");
  MakeFile(path, 1);
  const std::string good = ReadWholeFile(path);
  for (int32_t id : {108, 0, -1, 10000}) {
    std::string b = good;
    EncodeInt32(&b[72 + 16], id);
    WriteWholeFile(path, b);
    TVop v;
    try {
      v.Open(path, false);
      ADD_FAILURE() << id;
    } catch (const TVOEx& ex) {
      EXPECT_EQ(ex.type, TVOEx::kNoJumpEntry);
      EXPECT_STREQ(ex.GetMessageText(), "can't find matching jumptable entry");
    }
    EXPECT_EQ(v.main_file(), nullptr);
    EXPECT_TRUE(v.records().empty());
    EXPECT_EQ(ReadWholeFile(path), b);
  }
}

// A data-set file holding a master record, two notes and a test record.
std::string SampleFile(const ScopedDir& dir) {
  const std::string path = dir.File("sample.nvr");
  {
    TVop v;
    TVONivraMasterHeader mh;
    mh.Init();
    char b[TVONivraMasterHeader::kSize];
    mh.EncodeTo(b);
    auto* m = static_cast<TVONivraMasterDesc*>(v.CreateObject(b, sizeof b, nullptr, 0, 0, 0));
    m->chars() = {2, 3};
    m->SetChanged(true);
    Append(NewNote(v, "a"), "alpha");
    Append(NewNote(v, "b"), "beta");
    NewTest(v, {2}, {3}, "tail");
    v.DeleteObject(NewNote(v));
    EXPECT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  }
  return ReadWholeFile(path);
}

// Opening any damaged file raises one of the layer's exceptions and leaves
// the file as it was; a sanitizer build also checks every read stays inside.
TEST(VopTest, DamagedFilesRaiseAndStayUntouched) {
  ScopedDir dir;
  const std::string good = SampleFile(dir);
  const std::string path = dir.File("damaged.nvr");
  auto tryOpen = [&](const std::string& bytes) -> std::string {
    WriteWholeFile(path, bytes);
    std::string raised = "none";
    TStoreMessageLog log;
    TStoreMessagesScope scope(&log);
    try {
      TVop v;
      v.Open(path, false);  // for update: still nothing may change
      for (const auto& [id, rec] : v.records())
        DataOf(rec.get());
      v.Close();
    } catch (const TSlotFileEx& ex) {
      raised = "slot " + std::to_string(ex.type);
    } catch (const TBinFileEx& ex) {
      raised = "bin " + std::to_string(ex.type);
    } catch (const TVOEx& ex) {
      raised = "vo " + std::to_string(ex.type);
    }
    EXPECT_EQ(ReadWholeFile(path), bytes);
    return raised;
  };
  ASSERT_EQ(tryOpen(good), "none");
  // The master record's slot (it moved when its lists were written).
  size_t master = 0;
  for (int64_t pos = 72; pos < DecodeInt32(&good[68]); pos += 16 + DecodeInt32(&good[pos + 4])) {
    if (DecodeInt32(&good[pos]) == kSlotRecord &&
        DecodeInt32(&good[pos + 16]) == kClassNivraMaster) {
      master = static_cast<size_t>(pos);
    }
  }
  ASSERT_GT(master, 0u);
  auto patched = [&](size_t at, int32_t v, int width = 4) {
    std::string b = good;
    if (width == 4) {
      EncodeInt32(&b[at], v);
    } else {
      EncodeFixed16(&b[at], static_cast<uint16_t>(v));
    }
    return b;
  };
  struct Case {
    std::string name;
    std::string bytes;
    std::string raised;
  };
  const Case cases[] = {
      {"truncated in the first slot", good.substr(0, 200), "slot 3"},
      {"negative capacity", patched(master + 4, -1), "slot 4"},
      {"huge capacity", patched(master + 4, 0x7fffff00), "slot 4"},
      {"negative used", patched(master + 8, -5), "slot 7"},
      {"used below the common header", patched(master + 8, 10), "slot 8"},
      {"master header size beyond the data", patched(master + 16 + 300, 0xffff, 2), "slot 8"},
      {"master header size too small", patched(master + 16 + 300, 4, 2), "slot 8"},
      {"master count negative", patched(master + 16 + 306, -1), "slot 8"},
      {"master count huge", patched(master + 16 + 306, 0x7fffffff), "slot 8"},
      {"master revision 2", patched(master + 16 + 304, 2, 2), "slot 1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tryOpen(c.bytes), c.raised) << c.name;
  // Every truncation and every flipped byte: an exception or a clean load.
  for (size_t n = 0; n < good.size(); n += 7)
    tryOpen(good.substr(0, n));
  for (size_t i = 0; i < good.size(); ++i) {
    std::string b = good;
    b[i] = static_cast<char>(b[i] ^ 0xff);
    tryOpen(b);
  }
}

// A record class with a 50-byte fixed header whose stored size is at 44; the
// field at 46 defaults to 77.
constexpr int32_t kClassGrown = 9002;

class TGrownDesc : public TVOAnyDesc {
 public:
  static constexpr int32_t kSize = 50;
  explicit TGrownDesc(TSlotFile& f) : TVOAnyDesc(f) {
    header = Defaults();
    LoadFixedHeader(header, 44);
  }
  static std::string Defaults() {
    TVOHeader h;
    h.Init("grown");
    h.classId = kClassGrown;
    std::string s(kSize, '\0');
    h.EncodeTo(s.data());
    EncodeFixed16(&s[44], kSize);
    EncodeInt32(&s[46], 77);
    return s;
  }
  int32_t HeaderSize() const override { return kSize; }
  int32_t ClassId() const override { return kClassGrown; }
  void StoreHeader() override { StoreFixedHeader(header, 44); }
  int32_t Field() const { return DecodeInt32(&header[46]); }
  std::string header;
};

class TMasterVop : public TVop {
 public:
  TVONivraMasterDesc* MasterRecord() override {
    for (const auto& [id, rec] : records()) {
      if (rec->IsA(kClassNivraMaster))
        return static_cast<TVONivraMasterDesc*>(rec.get());
    }
    return nullptr;
  }
};

TEST(VopTest, ShorterStoredHeaderIsUpgradedWithItsDataIntact) {
  RegisterRecordClass(kClassGrown, &MakeRecord<TGrownDesc>);
  ScopedDir dir;
  const std::string path = dir.File("grown.nvr");
  {
    TVop v;
    TVONivraMasterHeader mh;
    mh.Init();
    char mb[TVONivraMasterHeader::kSize];
    mh.EncodeTo(mb);
    v.CreateObject(mb, sizeof mb, nullptr, 0, 0, 0);
    std::string old = TGrownDesc::Defaults().substr(0, 46);  // written before the field existed
    EncodeFixed16(&old[44], 46);
    auto* g = static_cast<TGrownDesc*>(v.CreateObject(old.data(), 46, "hello", 5, 0, 0));
    EXPECT_EQ(g->Field(), 77);
    EXPECT_EQ(DataOf(g), "hello");
    ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  }
  TMasterVop v;
  v.Open(path, false);
  auto* g = static_cast<TGrownDesc*>(v.Find(2));
  EXPECT_EQ(g->DataOffset(), 16 + 46);
  EXPECT_FALSE(v.IsDirty());
  Append(g, "!");
  EXPECT_TRUE(v.Find(1)->IsChanged());  // the master marks the data set for saving
  g->SetChanged(true);
  ASSERT_TRUE(v.Commit(nullptr));
  v.Close();
  v.Open(path, false);
  g = static_cast<TGrownDesc*>(v.Find(2));
  EXPECT_EQ(g->ReadField16(44), 50);
  EXPECT_EQ(static_cast<int32_t>(g->ReadField32(46)), 77);
  EXPECT_EQ(g->DataOffset(), 16 + 50);
  EXPECT_EQ(DataOf(g), "hello!");
}

// Fails the N-th change a commit makes to the disk for every N (a write, a
// sync, the new file, its permission bits, the rename): the commit raises,
// nothing crashes, the file holds the saved data set, every change still
// reads back from memory, and a second commit after the fault is gone saves
// exactly the changed data set.
TEST(VopTest, FailedCommitKeepsEveryChange) {
  ScopedDir dir;
  const std::string base = dir.File("base.nvr");
  {
    TVop v;
    for (int i = 0; i < 12; ++i)
      Append(NewNote(v), std::string(9000 + i, static_cast<char>('a' + i)));
    ASSERT_TRUE(v.Commit(new TSlotFile(base.c_str(), TBinFile::kCreate)));
  }
  const std::string saved = ReadWholeFile(base);
  const std::string path = dir.File("work.nvr");

  auto change = [](TVop& v, std::map<int32_t, std::string>& expect) {
    for (int32_t id = 1; id <= 12; ++id)
      expect[id] = DataOf(v.Find(id));
    for (int32_t id : {2, 5, 9}) {
      Append(v.Find(id), std::string(20000, 'z'));
      expect[id] += std::string(20000, 'z');
    }
    for (int32_t id : {4, 7}) {
      v.DeleteObject(v.Find(id));
      expect.erase(id);
    }
    for (int i = 0; i < 3; ++i) {
      TVOAnyDesc* r = NewNote(v);
      Append(r, std::string(3000, 'n'));
      expect[r->UniqueId()] = std::string(3000, 'n');
    }
  };
  const auto check = ExpectRecordsHoldData;

  for (bool diskFull : {false, true}) {
    int failures = 0;
    for (int n = 1;; ++n) {
      WriteWholeFile(path, saved);
      FaultFileSystem fs;
      TStoreMessageLog log;
      TStoreMessagesScope scope(&log);
      std::map<int32_t, std::string> expect;
      {
        TVop v(false, fs);
        v.Open(path, false);
        change(v, expect);
        fs.changes = 0;
        fs.failChangeAt = n;
        fs.diskFull = diskFull;
        fs.partialWrite = diskFull;
        fs.writeError = diskFull ? -ENOSPC : -EIO;
        bool failed = false;
        try {
          v.Commit(nullptr);
        } catch (const TBinFileEx& ex) {
          failed = true;
          EXPECT_GE(ex.GetSeverity(), 1) << "never fatal";
        }
        if (!fs.failedOnce)
          break;  // past the last change
        if (failed) {
          ++failures;
          EXPECT_EQ(ReadWholeFile(path), saved) << n;
          EXPECT_TRUE(v.IsDirty());
          fs.Reset();  // the disk has room again
          check(v, expect);
          ASSERT_TRUE(v.Commit(nullptr)) << n;
        }
        check(v, expect);
      }
      TVop w;
      w.Open(path, false);
      check(w, expect);
      EXPECT_FALSE(w.IsDirty());
      // No new file of a failed attempt is left beside the data set.
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "base.nvr" || name == "work.nvr") << n << ": " << name;
      }
      ASSERT_LT(n, 200);
    }
    EXPECT_GT(failures, 2) << "the commit should make several changes";
  }
}

// The inode of the file at path (0 when there is none).
ino_t InodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// New records of a store that was never saved lie in the scratch file as a
// commit lays them out; the commit then makes the scratch file the new file
// instead of copying it. Whether it does or copies, the file must be the
// same, byte for byte: the copy (forced by a file system that renames
// nothing) is the reference, for new records of every shape and for stores
// whose scratch file is no longer in commit order.
TEST(VopTest, CommitOfNewRecordsWithoutCopyMatchesACopy) {
  TVOHeader h;
  h.Init("test");
  h.classId = kClassTest;
  std::vector<char> header(TVOHeader::kSize);
  h.EncodeTo(header.data());
  auto create = [&](TVop& v, int i, int32_t capacity, int32_t reserve) {
    std::string data(4, '\0');  // no references, no children
    data += std::string(static_cast<size_t>(40 + 97 * i % 700), static_cast<char>('a' + i % 26));
    return v.CreateObject(header.data(), TVOHeader::kSize, data.data(),
                          static_cast<int32_t>(data.size()), capacity, reserve);
  };
  auto records = [&](TVop& v, int n, int32_t reserve) {
    for (int i = 0; i < n; ++i)
      create(v, i, 0, i % 3 == 0 ? reserve : 0);
  };
  // A data set whose ids were all freed, 2 first: new records take them in
  // that order.
  ScopedDir freed;
  const std::string emptied = freed.File("emptied.nvr");
  MakeFile(emptied, 3);
  {
    TVop v;
    v.Open(emptied, false);
    for (int32_t id : {2, 1, 3})
      v.DeleteObject(v.Find(id));
    ASSERT_TRUE(v.Commit(nullptr));
  }
  struct Case {
    const char* name;
    bool moved;  // the scratch file becomes the new file
    std::function<void(TVop&)> build;
  };
  const std::vector<Case> cases = {
      {"records with and without reserve", true, [&](TVop& v) { records(v, 60, 24); }},
      {"changed headers and reference counts", true,
       [&](TVop& v) {
         records(v, 20, 8);
         v.Find(3)->SetChanged(true);
         v.Find(7)->SetRefCount(2);
         v.Find(7)->SetChanged(true);
       }},
      {"a record with room to spare", false,
       [&](TVop& v) {
         records(v, 5, 0);
         create(v, 5, 4000, 0);
         records(v, 5, 0);
       }},
      {"a record grown in place", false,
       [&](TVop& v) {
         records(v, 10, 64);
         Append(v.Find(1), "more");
       }},
      {"a record grown out of its slot", false,
       [&](TVop& v) {
         records(v, 10, 0);
         Append(v.Find(4), std::string(3000, 'g'));
       }},
      {"a deleted record", false,
       [&](TVop& v) {
         records(v, 10, 0);
         v.DeleteObject(v.Find(6));
       }},
      {"freed ids handed out again", false,
       [&](TVop& v) {
         v.Open(emptied, false);
         records(v, 5, 0);
       }},
      {"a reused id", false,
       [&](TVop& v) {
         records(v, 10, 0);
         v.DeleteObject(v.Find(2));
         records(v, 1, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDir dir;
    const std::string copied = dir.File("copied.nvr");
    {
      FaultFileSystem fs;
      fs.failRename = true;
      TVop v(false, fs);
      c.build(v);
      ASSERT_TRUE(v.Commit(new TSlotFile(copied.c_str(), TBinFile::kCreate, fs)));
    }
    const std::string expected = ReadWholeFile(copied);
    for (bool named : {false, true}) {
      SCOPED_TRACE(named ? "saved under a name" : "into a given file");
      const std::string path = dir.File(named ? "named.nvr" : "given.nvr");
      TVop v;
      c.build(v);
      std::map<int32_t, std::string> data;
      for (const auto& [id, rec] : v.records())
        data[id] = DataOf(rec.get());
      const ino_t scratch = InodeOf(v.scratch_file()->path());
      if (named)
        ASSERT_TRUE(v.CommitTo(path));
      else
        ASSERT_TRUE(v.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
      EXPECT_EQ(InodeOf(path) == scratch, c.moved);
      EXPECT_EQ(ReadWholeFile(path), expected);
      EXPECT_FALSE(v.IsDirty());
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, NewFileMode());
      // The records read on from the new file, and so does a reopened store.
      for (const auto& [id, text] : data)
        EXPECT_EQ(DataOf(v.Find(id)), text) << id;
      Append(v.Find(2), "after");
      ASSERT_TRUE(v.Commit(nullptr));
      v.Close();
      v.Open(path, false);
      data[2] += "after";
      ASSERT_EQ(v.records().size(), data.size());
      for (const auto& [id, text] : data)
        EXPECT_EQ(DataOf(v.Find(id)), text) << id;
    }
  }
}

// A new file whose group or extended attributes (access lists, security
// labels) the scratch file does not have is written by copying, so that it
// keeps them: the scratch file never takes its place.
TEST(VopTest, NewRecordsAreCopiedIntoAFileTheScratchFileDoesNotResemble) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> mark;  // false: not possible here
    std::function<bool(const std::string&)> marked;
  };
  const std::vector<Case> cases = {
      {"an extended attribute",
       [](const std::string& path) {
         return ::setxattr(path.c_str(), "user.nivra-test", "kept", 4, 0) == 0;
       },
       [](const std::string& path) {
         char value[8] = {};
         return ::getxattr(path.c_str(), "user.nivra-test", value, sizeof value) == 4 &&
                std::string(value) == "kept";
       }},
      {"another group",
       [](const std::string& path) {
         struct stat st;
         return ::stat(path.c_str(), &st) == 0 && ::chown(path.c_str(), -1, st.st_gid + 1) == 0;
       },
       [](const std::string& path) {
         struct stat st;
         return ::stat(path.c_str(), &st) == 0 && st.st_gid != ::getegid();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDir dir;
    const std::string path = dir.File("marked.nvr");
    TVop v;
    std::map<int32_t, std::string> data;
    for (int i = 0; i < 5; ++i) {
      TVOAnyDesc* r = NewTest(v, {}, {}, std::string(100 * i, 'm'));
      data[r->UniqueId()] = DataOf(r);
    }
    auto* target = new TSlotFile(path.c_str(), TBinFile::kCreate);
    if (!c.mark(path)) {
      delete target;
      continue;  // the file system or our rights do not allow it
    }
    const ino_t inode = InodeOf(path);
    ASSERT_TRUE(v.Commit(target));
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_TRUE(c.marked(path));
    v.Close();
    v.Open(path, false);
    ASSERT_EQ(v.records().size(), data.size());
    for (const auto& [id, text] : data)
      EXPECT_EQ(DataOf(v.Find(id)), text) << id;
  }
}

// Saves v as path with the n-th change to the disk failing; true when the
// commit raised.
bool CommitToFailingAt(TVop& v, FaultFileSystem& fs, int n, const std::string& path) {
  fs.changes = 0;
  fs.failChangeAt = n;
  try {
    v.CommitTo(path);
  } catch (const TBinFileEx& ex) {
    EXPECT_GE(ex.GetSeverity(), 1) << "never fatal";
    return true;
  }
  return false;
}

// The commit that makes the scratch file the new file, failed at each of
// its changes to the disk in turn: nothing replaces the file at the target
// name, every record still reads back from memory, a second commit saves
// them all, and no file of the failed attempt is left; a revert after the
// failure drops the new records and leaves nothing either.
TEST(VopTest, FailedCommitOfNewRecordsKeepsThem) {
  ScopedDir dir;
  const std::string path = dir.File("new.nvr");
  const std::string saved = "an older file of another kind";
  auto build = [](TVop& v, std::map<int32_t, std::string>& expect) {
    for (int i = 0; i < 20; ++i) {
      TVONoteHeader h;
      h.Init("note");
      char b[TVONoteHeader::kSize];
      h.EncodeTo(b);
      const std::string data(3000 + 500 * i, static_cast<char>('a' + i));
      TVOAnyDesc* r =
          v.CreateObject(b, sizeof b, data.data(), static_cast<int32_t>(data.size()), 0, 0);
      expect[r->UniqueId()] = data;
    }
  };
  const auto check = ExpectRecordsHoldData;
  auto onlySaved = [&](int n) {
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string(), "new.nvr") << n;
  };
  for (bool revert : {false, true}) {
    int failures = 0;
    for (int n = 1;; ++n) {
      WriteWholeFile(path, saved);
      FaultFileSystem fs;
      TStoreMessageLog log;
      TStoreMessagesScope scope(&log);
      std::map<int32_t, std::string> expect;
      {
        TVop v(false, fs);
        build(v, expect);
        const bool failed = CommitToFailingAt(v, fs, n, path);
        if (!fs.failedOnce)
          break;  // past the last change
        if (failed) {
          ++failures;
          EXPECT_EQ(ReadWholeFile(path), saved) << n;
          EXPECT_TRUE(v.IsDirty());
          fs.Reset();
          check(v, expect);
          if (revert) {
            v.Revert();
            EXPECT_TRUE(v.records().empty());
            v.Close();
            EXPECT_EQ(ReadWholeFile(path), saved) << n;
            onlySaved(n);
            continue;
          }
          ASSERT_TRUE(v.CommitTo(path)) << n;
        }
        check(v, expect);
      }
      TVop w;
      w.Open(path, false);
      check(w, expect);
      onlySaved(n);
      ASSERT_LT(n, 200);
    }
    EXPECT_GT(failures, 2) << "the commit should make several changes";
  }
}

TEST(VopTest, ReadOnlyDataSetCannotBeSavedInPlace) {
  ScopedDir dir;
  const std::string path = dir.File("ro.nvr");
  MakeFile(path, 2);
  const std::string saved = ReadWholeFile(path);
  TVop v;
  v.Open(path, true);
  TVop other;
  other.Open(path, true);  // readers share the file
  Append(v.Find(1), "change");
  EXPECT_THROW(v.Commit(nullptr), TBinFileEx);
  EXPECT_EQ(ReadWholeFile(path), saved);
  EXPECT_TRUE(v.IsDirty());
  EXPECT_EQ(DataOf(v.Find(1)), "change");
  // Saving under another name works and takes the change along.
  const std::string copy = dir.File("copy.nvr");
  ASSERT_TRUE(v.Commit(new TSlotFile(copy.c_str(), TBinFile::kCreate)));
  v.Close();
  v.Open(copy, true);
  EXPECT_EQ(DataOf(v.Find(1)), "change");
}

TEST(VopTest, StoreWithoutFilesCommitsNothing) {
  TVop v(true);
  EXPECT_EQ(v.scratch_file(), nullptr);
  EXPECT_FALSE(v.Commit(nullptr));
  EXPECT_EQ(v.NewUniqueId(), 1);
}

}  // namespace
}  // namespace nivra
