/*
 * Tests TSlotFile against exact bytes: the header of a new file, which exception each damaged file
 * header raises while the file stays unchanged, and the end value and size after appends. It also
 * covers best-fit reuse from the free list, moving a slot that outgrows its capacity, copying slot
 * data between files, and each check made on a slot header. Expected errors are compared as the
 * strings Raised gives.
 */
#include "store/slot_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/scoped_dir.h"
#include "util/coding.h"

namespace nivra {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDir;
using testing::WriteWholeFile;

// The four int32 fields in the order the slot header stores them.
std::string SlotHeaderBytes(int32_t type, int32_t capacity, int32_t used, int32_t reserve) {
  std::string s;
  PutInt32(&s, type);
  PutInt32(&s, capacity);
  PutInt32(&s, used);
  PutInt32(&s, reserve);
  return s;
}

// Which exception (class and code) a call raises: "slot 3", "bin 0", "none".
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const TSlotFileEx& ex) {
    return "slot " + std::to_string(ex.type);
  } catch (const TBinFileEx& ex) {
    return "bin " + std::to_string(ex.type);
  }
  return "none";
}

TEST(SlotFileTest, NewFileHeaderIsByteExact) {
  ScopedDir dir;
  const std::string path = dir.File("new.nvr");
  { TSlotFile f(path.c_str(), TBinFile::kCreate); }
  const std::string b = ReadWholeFile(path);
  ASSERT_EQ(b.size(), 72u);
  EXPECT_EQ(b.substr(0, 16), std::string("\x06\x22NIVRA-Datafile"));
  for (size_t i = 16; i < 61; ++i)
    EXPECT_TRUE(b[i] >= 0x20 && b[i] < 0x7f) << i;
  // After the note come the fields WriteNewHeader sets, with an end value of 72 because a new file
  // holds no slots.
  EXPECT_EQ(b.substr(61), std::string("\x1a\x00\x00\x00\x02\x0c\x00\x48\x00\x00\x00", 11));
}

TEST(SlotFileTest, HeaderTable) {
  ScopedDir dir;
  const std::string path = dir.File("h.nvr");
  { TSlotFile f(path.c_str(), TBinFile::kCreate); }
  const std::string good = ReadWholeFile(path);
  struct Case {
    std::string name;
    std::string bytes;
    std::string raised;
  };
  std::string otherSignature = good;
  // The signature is not compared, so this file still opens.
  otherSignature.replace(2, 14, "SOMETHING-ELSE");
  // A file shorter than 68 bytes fails the first read, and one of 68 to 71 bytes fails the size
  // check in ReadEndValue; both raise slot 3.
  const Case cases[] = {
      {"good", good, "none"},
      {"other signature", otherSignature, "none"},
      {"revision 3", good.substr(0, 64) + std::string("\x00\x03\x0c\x00", 4) + good.substr(68),
       "slot 1"},
      {"version 1", good.substr(0, 64) + std::string("\x01\x02\x0c\x00", 4) + good.substr(68),
       "slot 1"},
      {"file type 13", good.substr(0, 64) + std::string("\x00\x02\x0d\x00", 4) + good.substr(68),
       "slot 0"},
      {"empty", "", "bin 0"},
      {"one byte", good.substr(0, 1), "slot 3"},
      {"67 bytes", good.substr(0, 67), "slot 3"},
      {"no end value", good.substr(0, 70), "slot 3"},
      {"end value past the file", good.substr(0, 68) + std::string("\x00\x10\x00\x00", 4),
       "slot 3"},
      {"end value inside the header", good.substr(0, 68) + std::string("\x10\x00\x00\x00", 4),
       "slot 3"},
      {"negative end value", good.substr(0, 68) + std::string("\xff\xff\xff\xff", 4), "slot 3"},
  };
  for (const Case& c : cases) {
    WriteWholeFile(path, c.bytes);
    // Opening read-only must raise the listed exception and leave the bytes exactly as written.
    EXPECT_EQ(Raised([&] { TSlotFile f(path.c_str(), TBinFile::kReadOnly); }), c.raised) << c.name;
    EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.name << ": opening changed the file";
  }
}

TEST(SlotFileTest, AppendSetsEndValueAndLength) {
  TSlotFile f(nullptr, TBinFile::kTemporary);
  // The first slot sits right behind the 72-byte header, with data from 88 to 588. The end value
  // is position plus capacity, 572, which is 16 less than the size.
  EXPECT_EQ(f.AllocSlot(500, kSlotRecord, 10, 7), 72);
  EXPECT_EQ(f.Tell(), 88);
  EXPECT_EQ(f.end_value(), 572);
  EXPECT_EQ(f.Size(), 588);
  f.Seek(72);
  char b[16];
  f.ReadExact(b, 16);
  EXPECT_EQ(std::string(b, 16), SlotHeaderBytes(100, 500, 10, 7));
  // The second slot appends at 588, so the end value becomes 588 + 4 = 592.
  EXPECT_EQ(f.AllocSlot(4, kSlotIdTable, 4, 0), 588);
  EXPECT_EQ(f.end_value(), 592);
}

TEST(SlotFileTest, BestFitTakesTheSmallestFirstFreedSlotWhole) {
  TSlotFile f(nullptr, TBinFile::kTemporary);
  const int32_t a = f.AllocSlot(100, kSlotRecord, 0, 0);
  const int32_t b = f.AllocSlot(60, kSlotRecord, 0, 0);
  const int32_t c = f.AllocSlot(100, kSlotRecord, 0, 0);
  const int32_t d = f.AllocSlot(200, kSlotRecord, 0, 0);
  f.free_list().emplace(100, a);
  f.free_list().emplace(60, b);
  f.free_list().emplace(100, c);
  f.free_list().emplace(200, d);
  // lower_bound(80) finds capacity 100, and of the two 100s it finds a, which was inserted first.
  // The slot keeps capacity 100 and takes the new used size and reserve.
  EXPECT_EQ(f.AllocSlot(80, kSlotRecord, 80, 3), a);
  TSlotHeader h = f.ReadSlotHeaderAt(a);
  EXPECT_EQ(h.capacity, 100);
  EXPECT_EQ(h.used, 80);
  EXPECT_EQ(h.reserve, 3);
  EXPECT_EQ(f.AllocSlot(80, kSlotRecord, 0, 0), c);
  const int64_t size = f.Size();
  // No free slot holds 250, so the file grows and the slot starts at the old size.
  EXPECT_EQ(f.AllocSlot(250, kSlotRecord, 0, 0), size);
  EXPECT_EQ(f.free_list().size(), 2u);  // 60 and 200 are left
}

TEST(SlotFileTest, ResizeMovesOnlyWhenGrowingPastCapacity) {
  TSlotFile f(nullptr, TBinFile::kTemporary);
  const int32_t p = f.AllocSlot(20, kSlotRecord, 20, 8);
  f.Seek(p + 16);
  f.WriteExact("0123456789abcdefghij", 20);
  EXPECT_EQ(f.ResizeSlot(p, 5, true), p);  // shrink: same place, same capacity
  EXPECT_EQ(f.ReadSlotHeaderAt(p).capacity, 20);
  EXPECT_EQ(f.ReadSlotHeaderAt(p).used, 5);
  EXPECT_EQ(f.ResizeSlot(p, 15, false), p);      // back to 20: still fits
  // 20 + 10 = 30 exceeds capacity 20, so the slot moves with capacity 30 + 8 = 38 and its 20 used
  // bytes are copied.
  const int32_t q = f.ResizeSlot(p, 10, false);  // 30 bytes: moves
  EXPECT_NE(q, p);
  TSlotHeader h = f.ReadSlotHeaderAt(q);
  EXPECT_EQ(h.capacity, 38);  // new size + reserve
  EXPECT_EQ(h.used, 30);
  char b[20];
  // ReadSlotHeaderAt leaves the position at the data area of q.
  f.ReadExact(b, 20);
  EXPECT_EQ(std::string(b, 20), "0123456789abcdefghij");
  ASSERT_EQ(f.free_list().size(), 1u);
  EXPECT_EQ(f.free_list().begin()->second, p);
  EXPECT_EQ(f.ReadSlotHeaderAt(p).type, kSlotRecord);  // still on disk until marked
  f.MarkFreeSlots();
  EXPECT_EQ(f.ReadSlotHeaderAt(p).type, kSlotFree);
  // 30 - 31 = -1, which raises code 7.
  EXPECT_EQ(Raised([&] { f.ResizeSlot(q, -31, false); }), "slot 7");
}

TEST(SlotFileTest, CopySlotDataBetweenFiles) {
  TSlotFile src(nullptr, TBinFile::kTemporary);
  TSlotFile dst(nullptr, TBinFile::kTemporary);
  // 20000 bytes take three copy chunks, and the pattern repeating every 251 bytes shows any chunk
  // written at a wrong offset.
  std::string data(20000, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i % 251);
  const int32_t p = src.AllocSlot(20000, kSlotRecord, 20000, 0);
  src.WriteExact(data.data(), data.size());
  const int32_t q = dst.AllocSlot(20000, kSlotRecord, 20000, 0);
  EXPECT_TRUE(dst.CopySlotData(p, src));
  EXPECT_EQ(dst.Tell(), q + 16 + 20000);
  std::string back(20000, '\0');
  dst.Seek(q + 16);
  dst.ReadExact(back.data(), back.size());
  EXPECT_EQ(back, data);
  src.Seek(p);
  // Seek(p) puts the position of src on the source slot itself, so copying the slot onto itself
  // does nothing.
  EXPECT_FALSE(src.CopySlotData(p, src));
}

TEST(SlotFileTest, DamagedSlotHeadersRaise) {
  struct Case {
    std::string name;
    std::string slot;
    std::string raised;
  };
  const Case cases[] = {
      {"fits", SlotHeaderBytes(100, 4, 4, 0) + "abcd", "none"},
      {"negative used", SlotHeaderBytes(100, 4, -1, 0) + "abcd", "slot 7"},
      {"used above capacity", SlotHeaderBytes(100, 4, 5, 0) + "abcd", "slot 4"},
      {"negative capacity", SlotHeaderBytes(100, -16, 0, 0) + "abcd", "slot 4"},
      {"capacity past the file", SlotHeaderBytes(100, 5, 4, 0) + "abcd", "slot 4"},
      {"huge capacity", SlotHeaderBytes(100, 0x7fffffff, 0, 0) + "abcd", "slot 4"},
      {"negative reserve", SlotHeaderBytes(100, 4, 4, -8) + "abcd", "slot 4"},
      {"short header", SlotHeaderBytes(100, 4, 4, 0).substr(0, 10), "slot 4"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh file of 72 bytes plus the slot bytes, so "capacity past the file"
    // needs 72 + 16 + 5 = 93 bytes of the 92 there.
    TSlotFile f(nullptr, TBinFile::kTemporary);
    f.Seek(72);
    f.WriteExact(c.slot.data(), c.slot.size());
    EXPECT_EQ(Raised([&] { f.ReadSlotHeaderAt(72); }), c.raised) << c.name;
  }
}

}  // namespace
}  // namespace nivra
