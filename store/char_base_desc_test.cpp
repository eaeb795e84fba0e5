/*
 * Exercises the character record through a live document store: state-id bookkeeping as states are
 * deleted, inserted and moved, the character-text record that follows the state-id list, the
 * packing of the text-pair, controlled-by, controls and image sections, and the loading of short
 * or damaged headers. Records come from CreateRecord or CreateOldRecord in the fixture's store.
 * ExpectInvariants is checked after every random edit. CommitAndReopen writes the store to a file
 * in the scoped directory and reads it back, showing that the lists survive a save.
 */
#include "store/char_base_desc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "store/char_text_desc.h"
#include "store/desc_ref.h"
#include "store/record_testing.h"
#include "store/vop_doc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::CreateOldRecord;
using testing::CreateRecord;
using testing::ScopedDir;

// Makes a new character record in the store; of the header fields, only the type is set here.
TVOCharBaseDesc* NewChar(TVop& vop, int32_t type = kCharUnordered) {
  return CreateRecord<TVOCharBaseDesc, TVOCharBaseHeader>(
      vop, [&](TVOCharBaseHeader& h) { h.type = type; });
}

// Sets the state-id list directly: `states` first, then `spares`.
void SetStates(TVOCharBaseDesc& ch, std::vector<int32_t> states, std::vector<int32_t> spares) {
  // Starts from ids 0 .. size - 1 in order, so every wanted id exists before the moves; states and
  // spares together must form such a permutation.
  ch.SetStateCount(static_cast<uint32_t>(states.size() + spares.size()));
  // Arrange by moving: build the list through the public operations is
  // awkward, so go through a fresh record state instead.
  std::vector<int32_t> all = states;
  all.insert(all.end(), spares.begin(), spares.end());
  // Places the wanted id at each position in turn; earlier positions are already settled, so a
  // move only shifts the unsettled tail. Example: wanting {2, 0, 1} from {0, 1, 2}, id 2 moves
  // from 3 to 1, giving {2, 0, 1}, and no further move is needed.
  for (uint32_t pos = 1; pos <= all.size(); ++pos) {
    const uint32_t from = ch.StateNumber(all[pos - 1]);
    if (from != pos)
      ch.MoveState(from, pos);
  }
  // Deleting turns these ids into spares; a spare that ends last and equals its position may then
  // be dropped.
  for (int32_t id : spares)
    ch.DeleteState(id);
}

// Checks that the list is a permutation of 0 .. length - 1, that the state count fits, that the
// spares are ascending, and that a last entry which is a spare differs from its own position.
void ExpectInvariants(const TVOCharBaseDesc& ch) {
  const std::vector<int32_t>& ids = ch.StateIds();
  std::vector<int32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> expected(ids.size());
  std::iota(expected.begin(), expected.end(), 0);
  ASSERT_EQ(sorted, expected) << "not a permutation";
  const auto n = static_cast<size_t>(ch.hdr.stateCount);
  ASSERT_LE(n, ids.size());
  EXPECT_TRUE(std::is_sorted(ids.begin() + n, ids.end())) << "spares not ascending";
  if (ids.size() > n) {
    EXPECT_NE(ids.back(), static_cast<int32_t>(ids.size()) - 1) << "trailing spare kept";
  }
}

// Each test gets a temporary directory for commits and a document whose store holds the records.
class CharBaseTest : public ::testing::Test {
 protected:
  ScopedDir dir;
  TVopDoc doc;
  TNivraVop& vop = doc.Store();
};

TEST_F(CharBaseTest, DeleteAndInsertReuseSpareIds) {
  struct Case {
    std::vector<int32_t> states;
    int32_t deleted;
    std::vector<int32_t> listAfterDelete;
    int32_t insertedId;
    std::vector<int32_t> listAfterInsert;  // insert at 1
  };
  // Deleting moves the id among the spares, and it is dropped only when it ends last and equals
  // its position. Case 2: deleting 2 from {0, 1, 2} leaves spare 2 at position 2, so it goes, and
  // the insert makes new id 2 (the list length). Case 1 keeps spare 0 at position 2, and the
  // insert reuses it.
  const Case cases[] = {
      {{2, 0, 1}, 0, {2, 1, 0}, 0, {0, 2, 1}},
      {{0, 1, 2}, 2, {0, 1}, 2, {2, 0, 1}},
      {{0, 1, 2}, 0, {1, 2, 0}, 0, {0, 1, 2}},
      {{0, 1, 2, 3}, 3, {0, 1, 2}, 3, {3, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    TVOCharBaseDesc* ch = NewChar(vop);
    SetStates(*ch, c.states, {});
    ASSERT_EQ(ch->StateIds(), c.states);
    ASSERT_TRUE(ch->DeleteState(c.deleted));
    EXPECT_EQ(ch->StateIds(), c.listAfterDelete);
    EXPECT_EQ(ch->hdr.stateCount, static_cast<int32_t>(c.states.size()) - 1);
    // Inserting at number 1 puts the reused or new id first.
    EXPECT_EQ(ch->InsertState(1), c.insertedId);
    EXPECT_EQ(ch->StateIds(), c.listAfterInsert);
  }
}

TEST_F(CharBaseTest, StateQueriesAndRefusals) {
  TVOCharBaseDesc* ch = NewChar(vop);
  ch->SetStateCount(3);
  // Number 0 and numbers above the 3 states both give -1; number 2 holds id 1 in the fresh list
  // {0, 1, 2}.
  EXPECT_EQ(ch->StateId(0), -1);
  EXPECT_EQ(ch->StateId(4), -1);
  EXPECT_EQ(ch->StateId(2), 1);
  // Equal numbers, number 0 and a number beyond the states are refused; moving state 3 to 1 then
  // gives {2, 0, 1}.
  EXPECT_FALSE(ch->MoveState(1, 1));
  EXPECT_FALSE(ch->MoveState(0, 2));
  EXPECT_FALSE(ch->MoveState(4, 1));
  EXPECT_TRUE(ch->MoveState(3, 1));
  EXPECT_EQ(ch->StateIds(), (std::vector<int32_t>{2, 0, 1}));
  // Neither -1 nor 7 is in the list, so neither is a state.
  EXPECT_FALSE(ch->DeleteState(-1));
  EXPECT_FALSE(ch->DeleteState(7));
  ASSERT_TRUE(ch->DeleteState(0));  // [2, 1, 0]: spare 0 is not at its position
  EXPECT_EQ(ch->StateIds(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_FALSE(ch->DeleteState(0)) << "a spare id is not a state";
  EXPECT_EQ(ch->StateNumber(0), 3u) << "a spare id numbers beyond the states";
  // Both implicit states name id 1, so deleting it resets both to -1.
  ch->hdr.implicitState = 1;
  ch->hdr.implicitState2 = 1;
  ASSERT_TRUE(ch->DeleteState(1));
  EXPECT_EQ(ch->hdr.implicitState, -1);
  EXPECT_EQ(ch->hdr.implicitState2, -1);
  std::vector<uint32_t> numbers = {3, 1}, unlisted;
  // SetStateCount(4) gives states 1..4; numbers is sorted in place, and 2 and 4 are the ones it
  // lacks.
  ch->SetStateCount(4);
  ch->GetUnlistedStates(numbers, unlisted);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(unlisted, (std::vector<uint32_t>{2, 4}));
}

TEST_F(CharBaseTest, RandomEditsKeepStateListAPermutation) {
  TVOCharBaseDesc* ch = NewChar(vop);
  TTextPair pair;
  TVOCharTextDesc* text = ch->GetTextDesc(pair, &doc, 0, 0);
  ASSERT_NE(text, nullptr);
  ch->SetStateCount(4);
  text->ResizeStateTexts(4);
  // A fixed seed keeps the 2000-step edit sequence the same on every run.
  std::mt19937 rng(12345);
  for (int step = 0; step < 2000; ++step) {
    const auto n = static_cast<uint32_t>(ch->hdr.stateCount);
    const int op = static_cast<int>(rng() % 3);
    // With no states only an insert is possible, which also keeps the modulo by n below from
    // dividing by zero.
    if (op == 0 || n == 0) {
      // When spares exist, the first one sits right after the states, at index n.
      const bool hadSpare = ch->StateIds().size() > n;
      const int32_t spare = hadSpare ? ch->StateIds()[n] : -1;
      // Positions 0 .. n + 1 are drawn, so both forms that mean last (0 and n + 1) are covered.
      const int32_t id = ch->InsertState(static_cast<uint32_t>(rng() % (n + 2)));
      if (hadSpare) {
        EXPECT_EQ(id, spare) << "the first spare id is reused";
      } else {
        // Without spares the new id is the list length, which then equals n.
        EXPECT_EQ(id, static_cast<int32_t>(n));
      }
    } else if (op == 1) {
      const int32_t id = ch->StateId(1 + rng() % n);
      ASSERT_TRUE(ch->DeleteState(id));
      // After the delete there are n - 1 states, so the id is either dropped (number 0) or a spare
      // numbered above the states.
      const uint32_t number = ch->StateNumber(id);
      EXPECT_TRUE(number == 0 || number > n - 1) << "a deleted id is spare or gone";
    } else {
      // Random moves may pick equal numbers and be refused; the invariants must hold either way.
      ch->MoveState(1 + rng() % n, 1 + rng() % n);
    }
    ExpectInvariants(*ch);
    // The text record made above must grow and shrink with the whole list, spares included.
    ASSERT_EQ(text->hdr.stateTextCount, static_cast<int32_t>(ch->StateIds().size()))
        << "the state texts follow the state-id list (step " << step << ")";
    // Stops at the first failing step instead of repeating the same failure up to 2000 times.
    if (HasFailure())
      break;
  }
  // The list survives a save and a reload.
  const std::vector<int32_t> ids = ch->StateIds();
  const int32_t states = ch->hdr.stateCount;
  const int32_t id = ch->UniqueId();
  auto again = testing::CommitAndReopen(vop, dir.File("c.nvr"));
  auto* loaded = DescRef<TVOCharBaseDesc>(id, again.get()).Get();
  EXPECT_EQ(loaded->StateIds(), ids);
  EXPECT_EQ(loaded->hdr.stateCount, states);
}

TEST_F(CharBaseTest, TextRecordIsMadeOnFirstNeed) {
  TVOCharBaseDesc* ch = NewChar(vop);
  TTextPair pair;
  // Without a document nothing is made, and the pair is reset to {0, 0}.
  EXPECT_EQ(ch->GetTextDesc(pair, nullptr, 0, 0), nullptr);
  EXPECT_EQ(pair, TTextPair{});
  // The main pair itself is passed: the new record's id lands in it, and the record names the
  // character as owner.
  TVOCharTextDesc* text = ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->hdr.owner, ch->UniqueId());
  EXPECT_EQ(ch->MainTextPair(), (TTextPair{0, text->UniqueId()}));
  std::vector<TTextPair> pairs;
  ch->GetTextPairs(pairs);
  EXPECT_EQ(pairs, (std::vector<TTextPair>{{0, text->UniqueId()}}));
  // A lookup through a separate pair finds the stored pair and returns the same record.
  EXPECT_EQ(ch->GetTextDesc(pair, &doc, 0, 0), text) << "found, not made again";
  // The main pair follows the stored pairs whoever asked for the record.
  TVOCharBaseDesc* other = NewChar(vop);
  // Here the record is asked for through a local pair, yet the main pair is updated as well.
  TTextPair local;
  ASSERT_NE(other->GetTextDesc(local, &doc, 0, 0), nullptr);
  EXPECT_EQ(other->MainTextPair(), local);
  // Deleting a state clears that state's text; a dropped trailing id shrinks the list.
  ch->SetStateCount(3);
  // Ids 0, 1 and 2, with texts stored for ids 0 and 2.
  text->ResizeStateTexts(3);
  text->SetStateText("zero", 0);
  text->SetStateText("two", 2);
  // Deleting 0 gives {1, 2, 0}: spare 0 sits at position 2, not 0, so it stays and only its text
  // is cleared.
  ASSERT_TRUE(ch->DeleteState(0));
  std::string s;
  text->GetStateText(s, 0, kTextStored, nullptr);
  EXPECT_EQ(s, "");
  EXPECT_EQ(text->hdr.stateTextCount, 3) << "spare 0 stays, so nothing is dropped";
  ASSERT_TRUE(ch->DeleteState(2));  // [1, 0, 2]: the trailing 2 is dropped
  EXPECT_EQ(ch->StateIds(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(text->hdr.stateTextCount, 2);
}

TEST_F(CharBaseTest, SectionsMoveWithoutDisturbingEachOther) {
  // Sections are set out of order, so each one written before a later section must shift that
  // section without changing its contents.
  TVOCharBaseDesc* ch = NewChar(vop);
  ch->SetStateCount(2);
  ch->SetImages({70, 71});
  // Controls {5, 2, 5} become {2, 5} after sorting and dropping duplicates; controlled-by {9, 3}
  // is sorted to {3, 9}.
  ch->SetControls({5, 2, 5});
  ch->SetTextPairs({{0, 40}});
  ch->SetControlledBy({9, 3});
  std::vector<int32_t> v;
  ch->GetControls(v);
  EXPECT_EQ(v, (std::vector<int32_t>{2, 5}));
  ch->GetControlledBy(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 9}));
  // Only ids not already present count as growth, and only ids present count as shrinkage: {9,
  // 100} removes 9, while {100} removes nothing.
  EXPECT_FALSE(ch->AddControlledBy({9, 3}));
  EXPECT_FALSE(ch->AddControlledBy({}));
  EXPECT_TRUE(ch->AddControlledBy({4}));
  EXPECT_TRUE(ch->RemoveControlledBy({9, 100}));
  EXPECT_FALSE(ch->RemoveControlledBy({100}));
  // AddControl appends without sorting: after 5 is removed, the list reads {2, 1}.
  EXPECT_TRUE(ch->AddControl(1));
  EXPECT_FALSE(ch->AddControl(1));
  EXPECT_TRUE(ch->RemoveControl(5));
  ch->RemoveImage(70);
  ch->GetControlledBy(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 4}));
  ch->GetControls(v);
  EXPECT_EQ(v, (std::vector<int32_t>{2, 1}));
  ch->GetImages(v);
  EXPECT_EQ(v, (std::vector<int32_t>{71}));
  std::vector<TTextPair> pairs;
  ch->GetTextPairs(pairs);
  EXPECT_EQ(pairs, (std::vector<TTextPair>{{0, 40}}));
  // Exactly the sections, nothing after them.
  EXPECT_EQ(ch->DataSize(), 0 * 4 + 8 + 2 * 4 + 2 * 4 + 4) << "state ids are written at commit";
}

TEST_F(CharBaseTest, KeptControlsFollowEveryWrite) {
  // The controls list is kept after the first read: a list of the same
  // length, a section before it that moves it, and a raw write over it all
  // show in the next read.
  TVOCharBaseDesc* ch = NewChar(vop);
  // The first read keeps the list; the later reads show whether the kept copy follows each kind of
  // write.
  ch->SetControls({2, 5});
  std::vector<int32_t> v;
  ch->GetControls(v);
  ch->SetControls({3, 7});
  ch->GetControls(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 7}));
  // A three-entry controlled-by list now precedes the controls, moving them by 12 bytes.
  ch->SetControlledBy({9, 4, 1});
  ch->GetControls(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 7}));
  std::string eight;
  PutInt32(&eight, 8);
  // No state ids or text pairs are stored yet, so the controls start at byte 12 and the second
  // entry at byte 16.
  ch->Seek(3 * 4 + 4, 0);  // behind the controlled-by list: the second control
  ch->Write(eight.data(), 4);
  ch->GetControls(v);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 8}));
}

TEST_F(CharBaseTest, OlderShorterHeaderIsReadWithDefaultsAndUpgraded) {
  // 63 bytes: up to the text-pair count; implicit states and the last three
  // counts are missing. Data: two state ids and one text pair.
  std::string data;
  // The data holds state ids 1 and 0, then one text pair {0, 77}.
  PutInt32(&data, 1);
  PutInt32(&data, 0);
  PutInt32(&data, 0);
  PutInt32(&data, 77);
  // Only the first 63 header bytes are stored, so fields set past that point are lost.
  auto* ch = CreateOldRecord<TVOCharBaseDesc, TVOCharBaseHeader>(
      vop, 63,
      [](TVOCharBaseHeader& h) {
        h.type = kCharOrdered;
        h.stateListLength = 2;
        h.stateCount = 2;
        h.textPairCount = 1;
        h.implicitState = 5;  // cut off: must read as -1
        h.imageCount = 9;     // cut off: must read as 0
      },
      data);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->hdr.implicitState, -1);
  EXPECT_EQ(ch->hdr.implicitState2, -1);
  EXPECT_EQ(ch->hdr.imageCount, 0);
  EXPECT_EQ(ch->StateIds(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(ch->MainTextPair(), (TTextPair{0, 77}));
  ch->SetImages({12});
  const int32_t id = ch->UniqueId();
  auto again = testing::CommitAndReopen(vop, dir.File("old.nvr"));
  auto* up = DescRef<TVOCharBaseDesc>(id, again.get()).Get();
  // After the commit the header is the full 83 bytes, and the data starts right after it.
  EXPECT_EQ(up->DataOffset(), kSlotHeaderSize + TVOCharBaseHeader::kSize);
  EXPECT_EQ(up->hdr.type, kCharOrdered);
  EXPECT_EQ(up->StateIds(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(up->MainTextPair(), (TTextPair{0, 77}));
  std::vector<int32_t> images;
  up->GetImages(images);
  EXPECT_EQ(images, (std::vector<int32_t>{12}));
}

TEST_F(CharBaseTest, CountsBeyondTheDataAreRefused) {
  const struct {
    int32_t stateListLength, stateCount, textPairs, images;
  } cases[] = {{1000, 0, 0, 0}, {1, 2, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0x20000000, 0}, {0, 0, 0, 1}};
  // Each case breaks one check: 1000 ids need 4000 bytes where only 4 exist; two states in a
  // one-id list; a negative length; 0x20000000 pairs at 8 bytes each need 2^32 bytes, beyond
  // int32; and one image with no data.
  for (const auto& c : cases) {
    // Image cases get no data at all, so the single image's 4 bytes are missing.
    std::string data(4, '\0');
    EXPECT_THROW((CreateRecord<TVOCharBaseDesc, TVOCharBaseHeader>(
                     vop,
                     [&](TVOCharBaseHeader& h) {
                       h.stateListLength = c.stateListLength;
                       h.stateCount = c.stateCount;
                       h.textPairCount = c.textPairs;
                       h.imageCount = c.images;
                     },
                     c.images > 0 ? std::string() : data)),
                 TSlotFileEx);
  }
}

}  // namespace
}  // namespace nivra
