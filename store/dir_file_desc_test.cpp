/*
 * Tests for the directives-file record. Each test builds a record in a fresh in-memory TVop store
 * through the fixture's Create. Create encodes a TVODirFileHeader with a chosen kind word, and
 * optionally a hand-made data part, from which the record is created. The kind word selects the
 * keyword table, and the argType of a directive's number in that table decides how the directive
 * is encoded. That is why round trips are checked once per argument type. Hand-made data parts are
 * built with the Put helpers as an index of {offset, word} pairs followed by blocks of {capacity,
 * word, payload}. Reports such as inconsistent directive types are captured in the fixture's
 * message log, which the tests then search.
 */
#include "store/dir_file_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "store/char_base_desc.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "store/vop.h"
#include "util/coding.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {
namespace {

// Kind words with role 0 for two programs. A kind picks the keyword table, so the same directive
// number can have a different argument type under each kind.
constexpr uint32_t kBrisan = MakeKindWord(kProgramBrisan, 0);
constexpr uint32_t kTorvex = MakeKindWord(kProgramTorvex, 0);

// Builders that fill only the named TDirArgs fields. Everything else stays default, so that each
// case reads like a literal.
TDirArgs Id(int32_t id) {
  TDirArgs a;
  a.id = id;
  return a;
}
TDirArgs Text(std::string text, int32_t id = 0, std::string comment = "") {
  TDirArgs a;
  a.text = std::move(text);
  a.id = id;
  a.comment = std::move(comment);
  return a;
}
TDirArgs IdValue(int32_t id, TDirValue v) {
  TDirArgs a;
  a.id = id;
  a.value = v;
  return a;
}
// One value group: an id, a list of values and, optionally, a single value as well. Type 21 uses
// both the list and the single value.
TDirArgs IdValues(int32_t id, std::vector<TDirValue> values, TDirValue v = {}) {
  TDirArgs a;
  a.id = id;
  a.values = std::move(values);
  a.value = v;
  return a;
}
TDirValue I(int32_t v) {
  return TDirValue::Int(v);
}
// The decimals count is part of the stored value and must survive a round trip, as in F(2.5f, 1).
TDirValue F(float v, uint8_t d = 0) {
  return TDirValue::Float(v, d);
}
TDir Dir(uint32_t number, std::vector<TDirArgs> args = {}) {
  return TDir{number, std::move(args)};
}

class DirFileDescTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreateObject builds a record from the class id written in its header. The classes are
    // registered before any record is made, so that a kClassDirFile header yields a
    // TVODirFileDesc.
    RegisterRecordClass(kClassDirFile, &MakeRecord<TVODirFileDesc>);
    RegisterRecordClass(kClassCharBase, &MakeRecord<TVOCharBaseDesc>);
    store_ = std::make_unique<TVop>();
  }

  // The header's directiveCount must agree with the index in `data`. A count that needs more index
  // bytes than the data holds makes creation throw, as DamagedRecords shows.
  TVODirFileDesc* Create(uint32_t kind, const std::string& data = "", int32_t count = 0) {
    TVODirFileHeader h;
    h.Init();
    h.kind = kind;
    h.directiveCount = count;
    char buf[TVODirFileHeader::kSize];
    h.EncodeTo(buf);
    auto* rec =
        store_->CreateObject(buf, TVODirFileHeader::kSize, data.empty() ? nullptr : data.data(),
                             static_cast<int32_t>(data.size()), 0, 32);
    auto* d = dynamic_cast<TVODirFileDesc*>(rec);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_NE(d, nullptr);
    return d;
  }

  // The whole data part from offset 0: the index followed by every block, including free space.
  // Size and byte checks rely on this.
  std::string DataOf(TVODirFileDesc* rec) {
    int32_t n = 0;
    auto v = rec->ReadRest(n, 0, 0);
    return std::string(v.begin(), v.end());
  }

  std::vector<TDir> ReadAll(TVODirFileDesc* rec) {
    std::vector<TDir> out;
    rec->ReadDirectives(out);
    return out;
  }

  // messages_ is declared before scope_, so it is built first and destroyed last, and the scope
  // never points at a dead log.
  TStoreMessageLog messages_;
  TStoreMessagesScope scope_{&messages_};
  std::unique_ptr<TVop> store_;
};

// One directive per argument type 0 to 34, as written and as read back.
struct RoundTrip {
  uint32_t kind;
  uint32_t number;
  // The argType that the keyword table of `kind` is expected to give `number`. The test asserts
  // it, so that each case really covers its type.
  int32_t argType;
  TDir in;
  TDir out;  // empty number: the same as `in`
};

// Where a case's `out` differs from its `in`, the encoder normalises. Examples: an empty argument
// list reads back as one empty text or a default value, a header group is added, a comment is
// dropped, value lists are padded or cut, and values are reduced to their sign.
std::vector<RoundTrip> RoundTripCases() {
  // The empty-text group with id kDirHeaderGroupId that the type 12, 13, 18 and 19 cases start
  // with.
  const TDirArgs header = Text("", kDirHeaderGroupId);
  std::vector<RoundTrip> c;
  auto add = [&](uint32_t kind, uint32_t number, int32_t type, std::vector<TDirArgs> in,
                 std::vector<TDirArgs> out) {
    c.push_back({kind, number, type, Dir(number, std::move(in)), Dir(number, std::move(out))});
  };
  add(kBrisan, 3, 0, {}, {});
  add(kBrisan, 1, 1, {Text("a comment")}, {Text("a comment")});
  // Type 1 written with no argument reads back one empty text.
  add(kBrisan, 1, 1, {}, {Text("")});
  add(kBrisan, 34, 2, {}, {});
  add(kBrisan, 56, 3, {}, {});
  add(kBrisan, 2, 4, {Text("show this")}, {Text("show this")});
  add(kBrisan, 5, 5, {Text("err.txt")}, {Text("err.txt")});
  add(kBrisan, 10, 6, {IdValue(0, F(60))}, {IdValue(0, F(60))});
  // Type 6 with no argument reads back a single group with id 0 and a default value.
  add(kBrisan, 10, 6, {}, {IdValue(0, TDirValue())});
  add(kBrisan, 94, 7, {IdValue(0, F(2.5f, 1))}, {IdValue(0, F(2.5f, 1))});
  add(kBrisan, 119, 8, {Id(17)}, {Id(17)});
  add(kBrisan, 42, 9, {Id(1), Id(2), Id(3)}, {Id(1), Id(2), Id(3)});
  add(kBrisan, 95, 10, {Id(9)}, {Id(9)});
  add(kBrisan, 47, 11, {Id(4), Id(5)}, {Id(4), Id(5)});
  add(kBrisan, 82, 12, {header, Text("<i>", 1, "italic"), Text("</i>", 2)},
      {header, Text("<i>", 1, "italic"), Text("</i>", 2)});
  // Without its header group a type-12 directive gets one, so that it reads
  // back in the layout it was written in.
  add(kBrisan, 82, 12, {Text("<b>", 1), Text("</b>", 2)},
      {header, Text("<b>", 1), Text("</b>", 2)});
  add(kBrisan, 82, 12, {}, {header});
  add(kBrisan, 80, 13, {header, Text("Flowers", 5, "c")}, {header, Text("Flowers", 5, "c")});
  // Type 13 without a header group keeps the text and id but drops the comment, and no header
  // group is added. Compare the case above, where "c" survives after a header group.
  add(kBrisan, 80, 13, {Text("Flowers", 5, "dropped")}, {Text("Flowers", 5)});
  add(kBrisan, 44, 14, {IdValue(3, F(2))}, {IdValue(3, F(2))});
  add(kBrisan, 40, 15, {IdValue(3, F(1.5f, 1)), IdValue(4, F(7))},
      {IdValue(3, F(1.5f, 1)), IdValue(4, F(7))});
  add(kBrisan, 76, 16, {IdValues(0, {I(1), I(2)}), IdValues(0, {I(3)})},
      {IdValues(0, {I(1), I(2)}), IdValues(0, {I(3)})});
  add(kBrisan, 45, 17, {IdValue(8, F(0.25f, 2))}, {IdValue(8, F(0.25f, 2))});
  add(kBrisan, 139, 18, {header, Text("Item", 8, "note")}, {header, Text("Item", 8, "note")});
  add(kBrisan, 147, 19, {header, Text("a<b>", 8)}, {header, Text("a<b>", 8)});
  add(kBrisan, 108, 20, {IdValues(8, {I(1), I(2)})}, {IdValues(8, {I(1), I(2)})});
  add(kBrisan, 49, 21, {IdValues(3, {F(1), F(2)}, F(5))}, {IdValues(3, {F(1), F(2)}, F(5))});
  // Types 22 and 23 hold exactly three and two values.
  add(kBrisan, 83, 22, {IdValues(3, {F(1), F(2)})}, {IdValues(3, {F(1), F(2), TDirValue()})});
  // Four values are cut to three.
  add(kBrisan, 83, 22, {IdValues(3, {F(1), F(2), F(3), F(4)})}, {IdValues(3, {F(1), F(2), F(3)})});
  // Pushed by hand because type 23 only occurs in the table of another program's kind.
  c.push_back({MakeKindWord(kProgramZuk, 0), 25, 23, Dir(25, {IdValues(3, {I(1), I(2), I(3)})}),
               Dir(25, {IdValues(3, {I(1), I(2)})})});
  add(kBrisan, 136, 24, {Text("free")}, {Text("free")});
  add(kTorvex, 22, 25, {IdValue(0, F(1))}, {IdValue(0, F(1))});
  add(kTorvex, 71, 26, {Id(12)}, {Id(12)});
  add(kTorvex, 71, 26, {Text("kw")}, {Text("kw")});
  // As with type 1, an empty type-26 directive reads back one empty text.
  add(kTorvex, 71, 26, {}, {Text("")});
  add(kTorvex, 6, 27, {Id(3), Text("all")}, {Id(3), Text("all")});
  add(kTorvex, 104, 28, {Id(8), Text("remaining")}, {Id(8), Text("remaining")});
  add(kTorvex, 10, 29, {Text("kw"), Id(3)}, {Text("kw"), Id(3)});
  add(kTorvex, 11, 30, {Text("kw"), Id(8)}, {Text("kw"), Id(8)});
  add(kTorvex, 85, 31, {IdValue(3, F(5)), IdValue(0, F(2))}, {IdValue(3, F(5)), IdValue(0, F(2))});
  // Type 32 keeps only the sign of a value; an id with 0.0 reads back +1.0.
  add(kTorvex, 17, 32,
      {IdValue(3, F(-1)), IdValue(4, F(0)), IdValue(0, F(-3)), IdValue(0, F(0)), IdValue(0, F(2))},
      {IdValue(3, F(-1)), IdValue(4, F(1)), IdValue(0, F(-1)), IdValue(0, F(0)), IdValue(0, F(1))});
  // The IdValue builder sets no text, so the texts of arguments 2 and 4 are set afterwards. They
  // must survive alongside the sign reduction.
  c.back().in.args[2].text = "neg";
  c.back().out.args[2].text = "neg";
  c.back().in.args[4].text = "pos";
  c.back().out.args[4].text = "pos";
  TDirArgs attr = Id(3);
  // The attribute is built with an explicit length of 3, so its zero byte is part of the value and
  // must read back unchanged.
  attr.attribute = std::string("\x01\x02\x00", 3);
  TDirArgs attrText = Text("subject");
  attrText.attribute = "xy";
  add(kTorvex, 105, 33, {attr, attrText}, {attr, attrText});
  add(kTorvex, 20, 34, {}, {});
  return c;
}

TEST_F(DirFileDescTest, RoundTripOfEveryArgumentType) {
  std::set<int32_t> covered;
  for (const RoundTrip& c : RoundTripCases()) {
    SCOPED_TRACE(::testing::Message() << "type " << c.argType << " number " << c.number);
    TVODirFileDesc* rec = Create(c.kind);
    // Checks that the number really has the intended type under this kind, so that `covered`
    // counts real coverage.
    ASSERT_EQ(rec->KeywordTable()[c.number].argType, c.argType);
    covered.insert(c.argType);
    rec->WriteDirectives({c.in});
    std::vector<TDir> back = ReadAll(rec);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], c.out);
    // A single directive's data part is one 8-byte index entry (offset, word) plus its block's
    // 4-byte capacity plus the encoding. The encoding already counts the word.
    EXPECT_EQ(rec->EncodedSize(c.in) + 4 + 8, static_cast<int32_t>(DataOf(rec).size()));

    // The same through SetDirective, and commented out.
    TDir commented = c.in;
    // The commented-out flag is carried in the number. With one directive present, index 1 appends
    // a second directive rather than replacing the first.
    commented.number |= kDirCommentedOut;
    ASSERT_TRUE(rec->SetDirective(commented, 1));
    TDir d;
    ASSERT_TRUE(rec->ReadDirective(d, 1));
    EXPECT_TRUE(d.IsCommentedOut());
    // Only the arguments are compared, because d.number carries the flag.
    EXPECT_EQ(d.args, c.out.args);
  }
  // Argument types 0 to 34 make 35 distinct values.
  EXPECT_EQ(covered.size(), 35u);
}

TEST_F(DirFileDescTest, StoredSizes) {
  TVODirFileDesc* rec = Create(kBrisan);
  // Word (4) plus text length (4) plus "abc" (3) gives 11.
  EXPECT_EQ(rec->EncodedSize(Dir(1, {Text("abc")})), 8 + 3);
  // Type 1 costs 8, not just its 4-byte word, even with no argument. It still stores an empty
  // text, which is why it reads back as Text("").
  EXPECT_EQ(rec->EncodedSize(Dir(1)), 8);
  EXPECT_EQ(rec->EncodedSize(Dir(10, {IdValue(0, F(1))})), 9);
  EXPECT_EQ(rec->EncodedSize(Dir(119, {Id(1)})), 8);
  EXPECT_EQ(rec->EncodedSize(Dir(42, {Id(1), Id(2)})), 8 + 8);
  EXPECT_EQ(rec->EncodedSize(Dir(40, {IdValue(1, F(1))})), 8 + 9);
  // Type 22 always holds three values, so an empty list still costs the full fixed size.
  EXPECT_EQ(rec->EncodedSize(Dir(83, {IdValues(1, {})})), 8 + 19);
  // Number 3 has type 0 and stores only its 4-byte word.
  EXPECT_EQ(rec->EncodedSize(Dir(3)), 4);
}

TEST_F(DirFileDescTest, ByteLayoutOfHeaderIndexAndBlocks) {
  TVODirFileDesc* rec = Create(MakeKindWord(kProgramBrisan, kRoleItems));
  rec->SetFileName("C:\\data\\items");
  rec->SetFileTime(0x0123456789ABCDEFull);
  // Two index entries take 16 bytes, and offsets count from the first block. Block 1 takes its
  // 4-byte capacity plus capacity 10 (word 4, length 4, "ab" 2), so block 2 starts at offset 14.
  // Block 2 holds only its word.
  rec->WriteDirectives({Dir(1, {Text("ab")}), Dir(3 | kDirCommentedOut)});
  const std::string data = DataOf(rec);
  const std::string expected = std::string(
      // index: {offset, word} x 2
      "\x00\x00\x00\x00\x01\x00\x00\x00"
      "\x0e\x00\x00\x00\x03\x00\x00\x80"
      // block 1: capacity 10, word 1, text "ab"
      "\x0a\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00"
      "ab"
      // block 2: capacity 4, word
      "\x04\x00\x00\x00\x03\x00\x00\x80",
      16 + 14 + 8);
  EXPECT_EQ(data, expected);

  char h[TVODirFileHeader::kSize];
  // The fixed header layout the test expects: class id first, the label at 23, the stored header
  // size at 44, the file name at 46, and the 64-bit time as a low and a high 32-bit half at 306
  // and 310. The directive count follows at 314 and the kind word at 318.
  rec->ReadHeaderBytes(h, sizeof h);
  EXPECT_EQ(DecodeInt32(h), kClassDirFile);
  EXPECT_EQ(std::string(h + 23), "DirFile Desc");
  EXPECT_EQ(DecodeFixed16(h + 44), 322);
  EXPECT_EQ(std::string(h + 46), "C:\\data\\items");
  EXPECT_EQ(DecodeFixed32(h + 306), 0x89ABCDEFu);
  EXPECT_EQ(DecodeFixed32(h + 310), 0x01234567u);
  EXPECT_EQ(DecodeInt32(h + 314), 2);
  EXPECT_EQ(DecodeFixed32(h + 318), 0x00000004u);
}

TEST_F(DirFileDescTest, ShorterOlderHeaderIsUpgradedWithoutLosingDirectives) {
  // A 318-byte header (no kind word) followed by one type-1 directive.
  TVODirFileHeader h;
  h.Init();
  h.directiveCount = 1;
  char full[TVODirFileHeader::kSize];
  h.EncodeTo(full);
  std::string header(full, 318);
  // The stored header size is set to 318 so that the record is read as the shorter layout, which
  // ends before the kind word at 318.
  EncodeFixed16(header.data() + 44, 318);
  std::string data;
  // The index is {0, word 1}. The block has capacity 9, which is word 4 plus length 4 plus "z".
  PutInt32(&data, 0);
  PutFixed32(&data, 1);
  PutInt32(&data, 9);
  PutFixed32(&data, 1);
  PutInt32(&data, 1);
  data += "z";
  auto* rec = dynamic_cast<TVODirFileDesc*>(store_->CreateObject(
      header.data(), 318, data.data(), static_cast<int32_t>(data.size()), 0, 0));
  ASSERT_NE(rec, nullptr);
  // A header too short to hold a kind word reads as kind 0.
  EXPECT_EQ(rec->Kind(), 0u);
  const std::vector<TDir> before = ReadAll(rec);
  ASSERT_EQ(before.size(), 1u);
  // StoreHeader writes the header at full size. The data part moves with the header but is
  // otherwise untouched, so the directives read back equal.
  rec->StoreHeader();
  EXPECT_EQ(rec->DataOffset(), 16 + TVODirFileHeader::kSize);
  EXPECT_EQ(rec->ReadField16(44), TVODirFileHeader::kSize);
  EXPECT_EQ(ReadAll(rec), before);
}

TEST_F(DirFileDescTest, OlderTypeTwelveLayoutReadsAsOneText) {
  // index {0, 82}; block {capacity, 82, text "old"}
  std::string data;
  PutInt32(&data, 0);
  PutFixed32(&data, 82);
  // Capacity 11 covers word 4, length 4 and "old". This is a single text, not the header-group
  // layout that a type-12 write now produces.
  PutInt32(&data, 11);
  PutFixed32(&data, 82);
  PutInt32(&data, 3);
  data += "old";
  TVODirFileDesc* rec = Create(kBrisan, data, 1);
  std::vector<TDir> back = ReadAll(rec);
  ASSERT_EQ(back.size(), 1u);
  // Unlike the write path, reading the older layout adds no header group.
  EXPECT_EQ(back[0].args, std::vector<TDirArgs>{Text("old")});
}

TEST_F(DirFileDescTest, CommentedOutOwnHandlerDirectiveKeepsItsText) {
  TVODirFileDesc* rec = Create(kBrisan);
  // Number 38 keeps its text only while it is commented out. The active copy's argument is not
  // stored.
  rec->WriteDirectives({Dir(38 | kDirCommentedOut, {Text("1,2 2,3")}), Dir(38, {Text("lost")})});
  std::vector<TDir> back = ReadAll(rec);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].args, std::vector<TDirArgs>{Text("1,2 2,3")});
  EXPECT_TRUE(back[1].args.empty());  // an active one stores nothing
}

TEST_F(DirFileDescTest, SetDirectiveInPlaceMovedAndDeleted) {
  TVODirFileDesc* rec = Create(kBrisan);
  rec->WriteDirectives({Dir(1, {Text("one")}), Dir(1, {Text("two")}), Dir(1, {Text("three")}),
                        Dir(1, {Text("four")})});
  const int32_t size = static_cast<int32_t>(DataOf(rec).size());

  // Shorter: in place, the data part keeps its size.
  rec->SetDirective(Dir(2, {Text("x")}), 2);
  EXPECT_EQ(static_cast<int32_t>(DataOf(rec).size()), size);
  EXPECT_TRUE(rec->IsChanged());

  // Longer: moved to the end; the old block becomes free.
  rec->SetDirective(Dir(1, {Text("a much longer text")}), 0);
  const int32_t grown = static_cast<int32_t>(DataOf(rec).size());
  // The new block costs capacity 4, plus word 4 and length 4, plus 18 text bytes. The old block
  // stays behind as free space and the index keeps its size, so the data part grows by exactly 30.
  EXPECT_EQ(grown, size + 4 + 8 + 18);

  // A directive that fits the freed block of directive 0 goes there.
  rec->SetDirective(Dir(1, {Text("new")}), 4);
  EXPECT_EQ(static_cast<int32_t>(DataOf(rec).size()), grown);
  std::vector<TDir> back = ReadAll(rec);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0].args[0].text, "a much longer text");
  EXPECT_EQ(back[2].number, 2u);
  EXPECT_EQ(back[2].args[0].text, "x");
  EXPECT_EQ(back[4].args[0].text, "new");

  // Number 0 deletes.
  rec->SetDirective(Dir(0), 1);
  back = ReadAll(rec);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].args[0].text, "x");

  // Beyond the vocabulary: refused.
  EXPECT_FALSE(rec->SetDirective(Dir(500), 0));

  // StoreHeader compacts: every block exactly as large as its encoding.
  rec->StoreHeader();
  EXPECT_FALSE(rec->IsChanged());
  // After compaction there are four index entries of 8 bytes, and each block is 4 bytes of
  // capacity plus its exact encoding.
  int32_t expected = 4 * 8;
  for (const TDir& d : back) {
    expected += 4 + rec->EncodedSize(d);
  }
  EXPECT_EQ(static_cast<int32_t>(DataOf(rec).size()), expected);
  EXPECT_EQ(ReadAll(rec), back);
}

TEST_F(DirFileDescTest, WriteDropsNumberZeroAndNumbersBeyondTheTable) {
  TVODirFileDesc* rec = Create(MakeKindWord(kProgramMerl, 0));
  // A count of 2 means number 15 is inside this kind's table and 16 is not. Number 0 is dropped as
  // well.
  rec->WriteDirectives({Dir(0), Dir(16), Dir(15), Dir(2, {Text("c")})});
  EXPECT_EQ(rec->DirectiveCount(), 2);
  // With a filter, only directives whose number is listed are returned.
  std::vector<uint32_t> filter{2};
  std::vector<TDir> out;
  EXPECT_TRUE(rec->ReadDirectives(out, &filter));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Number(), 2u);
}

TEST_F(DirFileDescTest, CharacterAndItemDeleted) {
  TVODirFileDesc* rec = Create(kBrisan);
  rec->WriteDirectives({
      Dir(42, {Id(7), Id(8)}),                                       // 9
      Dir(119, {Id(7)}),                                             // 8: dropped
      Dir(76, {IdValues(0, {I(7)}), IdValues(0, {I(7), I(9)})}),     // 16
      Dir(108, {IdValues(20, {I(7)}), IdValues(21, {I(1), I(7)})}),  // 20
      Dir(47, {Id(7)}),                                              // 11: items, untouched
  });
  // Deleting character 7 has these effects. Type 9 drops id 7. The type-8 directive whose only id
  // was 7 disappears. Types 16 and 20 remove 7 from each value list and drop any group left empty.
  // The item ids of type 11 are left alone.
  rec->CharacterDeleted(nullptr, 7);
  std::vector<TDir> back = ReadAll(rec);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].args, std::vector<TDirArgs>{Id(8)});
  EXPECT_EQ(back[1].args, std::vector<TDirArgs>{IdValues(0, {I(9)})});
  EXPECT_EQ(back[2].args, std::vector<TDirArgs>{IdValues(21, {I(1)})});
  EXPECT_EQ(back[3].args, std::vector<TDirArgs>{Id(7)});

  // Deleting the only item of a type-11 directive drops it from a BRISAN
  // file and keeps it without arguments in a TORVEX file.
  rec->ItemDeleted(nullptr, 7);
  EXPECT_EQ(ReadAll(rec).size(), 3u);
  TVODirFileDesc* tv = Create(kTorvex);
  tv->WriteDirectives({Dir(104, {Id(7)}), Dir(6, {Id(7)})});
  tv->ItemDeleted(nullptr, 7);
  back = ReadAll(tv);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Number(), 104u);
  EXPECT_TRUE(back[0].args.empty());
  EXPECT_EQ(back[1].args, std::vector<TDirArgs>{Id(7)});  // type 27: characters
}

TEST_F(DirFileDescTest, StateDeletedFollowsOrderedRanges) {
  // A state's number is its position in this list: 101 is state 1 and 105 is state 5.
  const std::vector<int32_t> states{101, 102, 103, 104, 105};  // numbers 1-5
  struct Case {
    int32_t charType;
    std::vector<TDirValue> values;
    int32_t deleted;
    std::vector<TDirValue> expected;  // empty: the group is gone
  };
  // The charType values follow the per-case comments: 2 and 6 treat the two values as an ordered
  // range, rising or falling, and 1 as a plain list. Cyclic type 7 is left unchanged. For example,
  // deleting 102 from the range 102-105 moves the start to the next state, 103.
  const Case cases[] = {
      {2, {I(102), I(105)}, 102, {I(103), I(105)}},  // 2-5 minus 2: 3-5
      {2, {I(102), I(105)}, 105, {I(102), I(104)}},  // minus 5: 2-4
      {2, {I(102), I(105)}, 104, {I(102), I(105)}},  // inside: unchanged
      {6, {I(105), I(102)}, 105, {I(104), I(102)}},  // a falling range
      {2, {I(102), I(103)}, 102, {I(103), I(103)}},  // 2-3 collapses to 3
      {2, {I(103), I(103)}, 103, {}},
      {1, {I(101), I(103), I(101)}, 101, {I(103)}},
      {1, {I(101)}, 101, {}},
      {7, {I(101), I(102)}, 101, {I(101), I(102)}},  // cyclic: no change
  };
  for (const Case& c : cases) {
    TVODirFileDesc* rec = Create(kBrisan);
    // Group 3 is the character whose state is deleted. Group 4 belongs to another character and
    // must come through untouched.
    rec->WriteDirectives({Dir(49, {IdValues(3, c.values), IdValues(4, {I(101)})})});
    rec->StateDeleted(nullptr, 3, c.charType, states, c.deleted, nullptr);
    std::vector<TDir> back = ReadAll(rec);
    ASSERT_EQ(back.size(), 1u);
    if (c.expected.empty()) {
      EXPECT_EQ(back[0].args, std::vector<TDirArgs>{IdValues(4, {I(101)})});
    } else {
      EXPECT_EQ(back[0].args[0].values, c.expected);
    }
  }

  // A directive left without groups is dropped; a short ordered range is an
  // internal error and nothing is written.
  TVODirFileDesc* rec = Create(kBrisan);
  rec->WriteDirectives({Dir(49, {IdValues(3, {I(101)})})});
  // The only group loses its only value, so the whole directive goes and the count drops to 0.
  rec->StateDeleted(nullptr, 3, 1, states, 101, nullptr);
  EXPECT_EQ(rec->DirectiveCount(), 0);
  rec->WriteDirectives({Dir(49, {IdValues(3, {I(101)})})});
  try {
    // An ordered range needs two values, and a single one makes StateDeleted throw kDirInternal.
    // The check below shows the record was left as it was.
    rec->StateDeleted(nullptr, 3, 2, states, 101, nullptr);
    ADD_FAILURE();
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirInternal);
  }
  EXPECT_EQ(ReadAll(rec)[0].args[0].values, std::vector<TDirValue>{I(101)});

  // Type 33 hands the attribute to the remover.
  TVODirFileDesc* tv = Create(kTorvex);
  TDirArgs g = Id(3);
  g.attribute = "abc";
  tv->WriteDirectives({Dir(105, {g})});
  // For type 33 the remover receives the attribute as `code`, together with the character and
  // state ids. The code it leaves behind is what gets stored.
  tv->StateDeleted(nullptr, 3, 1, states, 102, [](std::string& code, int32_t ch, int32_t st) {
    EXPECT_EQ(ch, 3);
    EXPECT_EQ(st, 102);
    code = "ab";
    return true;
  });
  EXPECT_EQ(ReadAll(tv)[0].args[0].attribute, "ab");
}

TEST_F(DirFileDescTest, StateDeletedFromACharacterRecord) {
  TVOCharBaseHeader h;
  h.Init();
  char buf[TVOCharBaseHeader::kSize];
  h.EncodeTo(buf);
  auto* ch = dynamic_cast<TVOCharBaseDesc*>(
      store_->CreateObject(buf, TVOCharBaseHeader::kSize, nullptr, 0, 0, 32));
  ASSERT_NE(ch, nullptr);
  // kCharOrdered and five states make s2-s5 an ordered range. Deleting its start s2 moves the
  // start to s3, as in the id-based cases.
  ch->hdr.type = kCharOrdered;
  ch->SetStateCount(5);
  const int32_t s2 = ch->StateId(2), s3 = ch->StateId(3), s5 = ch->StateId(5);
  TVODirFileDesc* rec = Create(kBrisan);
  rec->WriteDirectives({Dir(49, {IdValues(ch->UniqueId(), {I(s2), I(s5)})})});
  rec->StateDeleted(nullptr, ch, s2, nullptr);
  EXPECT_EQ(ReadAll(rec)[0].args[0].values, (std::vector<TDirValue>{I(s3), I(s5)}));
}

TEST_F(DirFileDescTest, ActionDirectiveOfBrisanFiles) {
  struct Case {
    std::vector<uint32_t> numbers;
    uint32_t expected;
  };
  const Case cases[] = {
      {{54, 118}, 54},
      {{113, 118}, 113},
      {{118, 54, 69}, 69},
      {{1, 57, 36}, 57},
      {{1, 134 | kDirCommentedOut}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    TVODirFileDesc* rec = Create(kBrisan);
    std::vector<TDir> dirs;
    for (uint32_t n : c.numbers) {
      dirs.push_back(Dir(n));
    }
    rec->WriteDirectives(dirs);
    EXPECT_EQ(rec->GetActionDirective(), c.expected);
  }
  TVODirFileDesc* tv = Create(kTorvex);
  tv->WriteDirectives({Dir(36)});
  // The same number 36 gives no action directive in a TORVEX file.
  EXPECT_EQ(tv->GetActionDirective(), 0u);
}

TEST_F(DirFileDescTest, DamagedRecords) {
  // An index larger than the data.
  EXPECT_THROW(Create(kBrisan, std::string(8, '\0'), 2), TSlotFileEx);
  EXPECT_THROW(Create(kBrisan, "", -1), TSlotFileEx);

  // A block whose capacity runs past the data.
  std::string data;
  PutInt32(&data, 0);
  PutFixed32(&data, 1);
  // The capacity of 1000 runs far past the 8 bytes that follow it.
  PutInt32(&data, 1000);
  PutFixed32(&data, 1);
  TVODirFileDesc* rec = Create(kBrisan, data, 1);
  TDir d;
  EXPECT_THROW(rec->ReadDirective(d, 0), TSlotFileEx);

  // A text length beyond its block.
  std::string longText;
  PutInt32(&longText, 0);
  PutFixed32(&longText, 1);
  PutInt32(&longText, 8);
  PutFixed32(&longText, 1);
  // The block has room for its word and the length field only, so the text length runs past it.
  PutInt32(&longText, 0x7FFFFFFF);
  rec = Create(kBrisan, longText, 1);
  EXPECT_THROW(rec->ReadDirective(d, 0), TSlotFileEx);
  // Saving drops the damaged directive instead of failing.
  rec->StoreHeader();
  EXPECT_EQ(rec->DirectiveCount(), 0);

  // A block word that differs from the index: reported and skipped.
  std::string mismatch;
  PutInt32(&mismatch, 0);
  // The index says word 3, but the block says word 4.
  PutFixed32(&mismatch, 3);
  PutInt32(&mismatch, 4);
  PutFixed32(&mismatch, 4);
  rec = Create(kBrisan, mismatch, 1);
  EXPECT_FALSE(rec->ReadDirective(d, 0));
  EXPECT_NE(messages_.log.find("Inconsistent directive types"), std::string::npos);
}

TEST_F(DirFileDescTest, HeaderFieldsSurviveCommitAndReopen) {
  // The process id in the name keeps concurrent test runs from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dirfile_test_" + std::to_string(getpid()) + ".nvr"))
                               .string();
  TVODirFileDesc* rec = Create(MakeKindWord(kProgramZuk, kRoleSpecifications));
  // The name field spans offsets 46 to 306, which is 260 bytes. A 300-character name comes back as
  // 259 characters.
  rec->SetFileName(std::string(300, 'n'));  // cut to 259
  rec->SetFileTime(133000000000000000ull);
  rec->WriteDirectives({Dir(6, {Text("zuk comment")})});
  // Index 5 is past the single stored directive, so the heading is appended and reads back at
  // index 1.
  rec->SetDirective(Dir(10, {Text("heading")}), 5);
  const int32_t id = rec->UniqueId();
  ASSERT_TRUE(store_->Commit(new TSlotFile(path.c_str(), TBinFile::kCreate)));
  store_.reset();  // the data-set file is held exclusively while open

  TVop reopened;
  reopened.Open(path, true);
  auto* back = dynamic_cast<TVODirFileDesc*>(reopened.Find(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FileName(), std::string(259, 'n'));
  EXPECT_EQ(back->FileTime(), 133000000000000000ull);
  EXPECT_EQ(back->Kind(), MakeKindWord(kProgramZuk, kRoleSpecifications));
  std::vector<TDir> dirs;
  back->ReadDirectives(dirs);
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[1].args[0].text, "heading");
  // Opening and reading do not mark the store dirty.
  EXPECT_FALSE(reopened.IsDirty());
  reopened.Close();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace nivra
