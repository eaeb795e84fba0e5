/*
 * Checks the controlling-attribute record: that sorted states, the label and the controlled list
 * stay readable as sections grow and move, that the kept lists follow every kind of write, and
 * that an older short header is upgraded on save while bad counts are refused on load.
 */
#include "store/controlling_desc.h"

#include <gtest/gtest.h>

#include "store/desc_ref.h"
#include "store/record_testing.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::CreateOldRecord;
using testing::CreateRecord;

TEST(ControllingTest, SectionsAndLists) {
  TNivraVop vop;
  auto* c = CreateRecord<TVOControllingDesc, TVOControllingHeader>(vop);
  ASSERT_NE(c, nullptr);
  std::vector<int32_t> states = {4, 1, 2};
  c->Set(7, states, "");
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 4}));
  EXPECT_TRUE(c->AddControlledChar(30));
  EXPECT_TRUE(c->AddControlledChar(10));
  EXPECT_FALSE(c->AddControlledChar(30));
  c->SetLabel("a longer label");
  std::vector<int32_t> v;
  c->GetControlledChars(v);
  EXPECT_EQ(v, (std::vector<int32_t>{30, 10})) << "insertion order, moved behind the label";
  c->GetStates(v);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 4}));
  std::string label;
  c->GetLabel(label);
  EXPECT_EQ(label, "a longer label");
  EXPECT_TRUE(c->RemoveControlledChar(30));
  EXPECT_TRUE(c->RemoveControlledChar(10));
  EXPECT_FALSE(c->RemoveControlledChar(10));
  // Three 4-byte states plus the 14-byte label; the emptied controlled list takes no bytes.
  EXPECT_EQ(c->DataSize(), 3 * 4 + 14) << "the data part ends after the label";
  EXPECT_EQ(c->hdr.controllingChar, 7);
}

TEST(ControllingTest, KeptListsFollowEveryWrite) {
  // States and controlled characters are kept after the first read: lists
  // of the same length, a label that moves the controlled list, and a raw
  // write all show in the next read.
  TNivraVop vop;
  auto* c = CreateRecord<TVOControllingDesc, TVOControllingHeader>(vop);
  std::vector<int32_t> states = {1, 2};
  c->Set(7, states, "");
  c->SetControlledChars({30, 10});
  std::vector<int32_t> v;
  c->GetStates(v);
  c->GetControlledChars(v);
  // The new lists have the same lengths as the kept ones, so only dropping the kept copy on each
  // write makes the new ids appear.
  states = {3, 5};
  c->SetStates(states);
  c->SetControlledChars({11, 12});
  c->GetStates(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 5}));
  c->GetControlledChars(v);
  EXPECT_EQ(v, (std::vector<int32_t>{11, 12}));
  c->SetLabel("label");
  std::string four;
  PutInt32(&four, 4);
  c->Seek(0, 0);
  // Overwrites the first state id, 3, with 4 through the raw Write, which drops both kept lists.
  c->Write(four.data(), 4);
  c->GetStates(v);
  EXPECT_EQ(v, (std::vector<int32_t>{4, 5}));
  c->GetControlledChars(v);
  EXPECT_EQ(v, (std::vector<int32_t>{11, 12}));
}

TEST(ControllingTest, OlderHeaderUpgradesAndBadCountsFail) {
  testing::ScopedDir dir;
  TNivraVop vop;
  std::string data;
  PutInt32(&data, 3);
  // 54 bytes: state count only; the label and controlled list are missing.
  auto* c = CreateOldRecord<TVOControllingDesc, TVOControllingHeader>(
      vop, 54,
      [](TVOControllingHeader& h) {
        h.controllingChar = 4;
        h.stateCount = 1;
        // Fields beyond the 54 stored bytes are not read, so this 99 becomes 0 on load.
        h.labelLength = 99;
      },
      data);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->hdr.labelLength, 0);
  c->AddControlledChar(8);
  const int32_t id = c->UniqueId();
  auto again = testing::CommitAndReopen(vop, dir.File("c.nvr"));
  auto* up = DescRef<TVOControllingDesc>(id, again.get()).Get();
  // Saving gives the record the full 62-byte header.
  EXPECT_EQ(up->DataOffset(), kSlotHeaderSize + TVOControllingHeader::kSize);
  std::vector<int32_t> v;
  up->GetStates(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3}));
  up->GetControlledChars(v);
  EXPECT_EQ(v, (std::vector<int32_t>{8}));

  // A label of 5 bytes does not fit the empty data part; a negative count is damage.
  EXPECT_THROW((CreateRecord<TVOControllingDesc, TVOControllingHeader>(
                   *again, [](TVOControllingHeader& h) { h.labelLength = 5; })),
               TSlotFileEx);
  EXPECT_THROW((CreateRecord<TVOControllingDesc, TVOControllingHeader>(
                   *again, [](TVOControllingHeader& h) { h.controlledCount = -2; })),
               TSlotFileEx);
}

}  // namespace
}  // namespace nivra
