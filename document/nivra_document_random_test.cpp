// Random sequences of editing operations, checking after each one that the
// data set stays consistent: master lists name existing records, both sides
// of every dependency agree, and no coding names a state its character
// lacks.
#include <gtest/gtest.h>

#include <random>

#include "document/document_test_support.h"
#include "store/desc_ref.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra::testing {
namespace {

// Drives one document through seeded random operations and checks cross-record invariants after
// each of them.
class RandomEditsTest : public DocumentTest {
 protected:
  template <typename T>
  T Pick(const std::vector<T>& v) {
    return v.empty() ? T{} : v[Uniform(v.size())];
  }
  // n must be at least 1. With 0, n - 1 wraps to the largest size_t.
  size_t Uniform(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  // Draws 0 through n + 1, so for a list of n both 0 and one past the last number come up.
  uint32_t Position(size_t n) { return static_cast<uint32_t>(Uniform(n + 2)); }

  // Takes copies of the three lists and picks one character, item and controlling attribute before
  // choosing one of 16 operations. Caps of five or six keep the data set small enough for
  // operations to keep meeting the same records.
  void Step() {
    TVONivraMasterDesc* m = doc.Master();
    const std::vector<int32_t> chars = m->chars(), items = m->items(), cas = m->controlling();
    const int32_t c = Pick(chars), i = Pick(items), ca = Pick(cas);
    TVOCharBaseDesc* ch = c ? doc.Character(c) : nullptr;
    const uint32_t states = ch ? static_cast<uint32_t>(ch->hdr.stateCount) : 0;
    switch (Uniform(16)) {
      case 0:
        // New characters get type 1 or 2 at random.
        if (chars.size() < 6) {
          const int32_t id = doc.InsertCharacter(Position(chars.size()));
          doc.SetCharacterType(doc.Character(id), 1 + static_cast<int>(Uniform(2)));
        }
        break;
      case 1:
        if (ch && states < 6)
          doc.AddState(ch, Position(states));
        break;
      case 2:
        if (ch && states > 0)
          doc.DeleteState(ch, ch->StateId(1 + static_cast<uint32_t>(Uniform(states))));
        break;
      case 3:
        if (ch && states > 1)
          doc.MoveState(ch, 1 + static_cast<uint32_t>(Uniform(states)),
                        1 + static_cast<uint32_t>(Uniform(states)));
        break;
      case 4:
        if (c && chars.size() < 6)
          doc.CopyCharacter(doc.CharacterNumber(c), Position(chars.size()));
        break;
      case 5:
        // (The skip flag is only for a character just made, without codings.)
        if (c && Uniform(3) == 0)
          doc.DeleteCharacter(c, false);
        break;
      case 6:
        if (items.size() < 5)
          doc.InsertItem("item " + std::to_string(Uniform(3)), Position(items.size()));
        break;
      case 7:
      case 8:
        if (ch && i && states > 0)
          doc.ToggleAttributeState(doc.Item(i), ch,
                                   ch->StateId(1 + static_cast<uint32_t>(Uniform(states))));
        break;
      case 9:
        if (ch && i && states > 1) {
          // Random bounds can form a descending range, which the parser refuses. Only that
          // exception is expected.
          try {
            doc.SetAttributeText(doc.Item(i), ch,
                                 std::to_string(1 + Uniform(states)) + "-" +
                                     std::to_string(1 + Uniform(states)) + "<c>");
          } catch (const TAttributeParseEx&) {
            // a descending or unordered range: refused, nothing stored
          }
        }
        break;
      case 10:
        if (ch && states > 0 && cas.size() < 5)
          doc.CreateControllingAttribute(c,
                                         {ch->StateId(1 + static_cast<uint32_t>(Uniform(states)))},
                                         Position(cas.size()), "");
        break;
      case 11:
        if (ca && c) {
          try {
            // A dependency that would close a loop must be refused with kDirRecursiveDependency.
            doc.AddDependency(doc.Controlling(ca), ch);
          } catch (const TDirInOutEx& e) {
            EXPECT_EQ(e.type, kDirRecursiveDependency);
          }
        }
        break;
      case 12:
        if (ca)
          doc.DeleteControllingAttribute(ca);
        break;
      case 13:
        if (ch)
          doc.ResetStates(ch, static_cast<uint32_t>(Uniform(4)));
        break;
      case 14:
        if (i && items.size() < 5)
          doc.CopyItem(doc.ItemNumber(i), 0);
        break;
      case 15:
        // Both the clean-up path and the skipping path are exercised.
        if (i)
          doc.DeleteItem(i, Uniform(2) == 0);
        break;
    }
  }

  // For each character, its controlled-by and controls links must be matched on the controlling
  // records, and each controlling record's owner must list it. Its states, and every state an item
  // codes, must lie between 1 and the owner's count.
  void CheckConsistent() {
    TVONivraMasterDesc* m = doc.Master();
    for (int32_t c : m->chars()) {
      TVOCharBaseDesc* ch = doc.Character(c);
      std::vector<int32_t> by, controls;
      ch->GetControlledBy(by);
      ch->GetControls(controls);
      for (int32_t ca : by) {
        std::vector<int32_t> controlled;
        doc.Controlling(ca)->GetControlledChars(controlled);
        EXPECT_NE(std::find(controlled.begin(), controlled.end(), c), controlled.end());
      }
      for (int32_t ca : controls)
        EXPECT_EQ(doc.Controlling(ca)->hdr.controllingChar, c);
    }
    for (int32_t ca : m->controlling()) {
      TVOControllingDesc* rec = doc.Controlling(ca);
      TVOCharBaseDesc* owner = doc.Character(rec->hdr.controllingChar);
      std::vector<int32_t> controls, controlled, states;
      owner->GetControls(controls);
      EXPECT_NE(std::find(controls.begin(), controls.end(), ca), controls.end());
      rec->GetStates(states);
      for (int32_t s : states) {
        const uint32_t n = owner->StateNumber(s);
        EXPECT_TRUE(n >= 1 && n <= static_cast<uint32_t>(owner->hdr.stateCount));
      }
      rec->GetControlledChars(controlled);
      for (int32_t d : controlled) {
        std::vector<int32_t> by;
        doc.Character(d)->GetControlledBy(by);
        EXPECT_NE(std::find(by.begin(), by.end(), ca), by.end());
      }
    }
    for (int32_t i : m->items()) {
      TVOItemDesc* item = doc.Item(i);
      std::vector<TAttribute> attrs;
      item->GetAllAttributes(attrs);
      for (const TAttribute& a : attrs) {
        if (a.charId == kItemNameCharId)
          continue;
        TVOCharBaseDesc* ch = doc.Character(a.charId);  // no coding of a deleted character
        for (TAttrIterator it = a.Begin(); !a.AtEnd(it); a.NextChunk(it)) {
          const TAttrChunk chunk = TAttrChunk::Decode(it);
          if (chunk.kind != kChunkState)
            continue;
          const uint32_t n = ch->StateNumber(chunk.stateId);
          EXPECT_TRUE(n >= 1 && n <= static_cast<uint32_t>(ch->hdr.stateCount))
              << "item " << i << " codes state id " << chunk.stateId << " of " << a.charId;
        }
        if (ch->hdr.flags & kCharExclusive)
          continue;
      }
    }
  }

  // Default-constructed, then reseeded for each run, so each seed's sequence repeats.
  std::mt19937 rng_;
};

TEST_F(RandomEditsTest, DataSetStaysConsistent) {
  // The same document carries over all twenty seeds, and each seed's walk stops at the first
  // failure.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    rng_.seed(seed);
    for (int step = 0; step < 150 && !HasFailure(); ++step) {
      // Any ExceptionBase thrown by a step or a check becomes a failure that names the step.
      try {
        Step();
        CheckConsistent();
      } catch (const ExceptionBase& e) {
        ADD_FAILURE() << "step " << step << ": " << e.GetMessageText();
      }
    }
  }
  // After all edits, no applicability evaluation may be left open.
  EXPECT_EQ(doc.ApplicabilityDepth(), 0);
  // The walk did reach the cascades it is meant to exercise.
  auto count = [&](int32_t code) {
    return std::count_if(spy.seen.begin(), spy.seen.end(),
                         [&](const SeenNotification& n) { return n.code == code; });
  };
  // These lower bounds confirm that the walk triggered attribute, dependency, deletion and state
  // cascades often enough to matter.
  EXPECT_GT(count(vnAttributeChanged), 100);
  EXPECT_GT(count(vnDependencyAdded), 10);
  EXPECT_GT(count(vnContAttrDeleted), 10);
  EXPECT_GT(count(vnCharDeleted), 10);
  EXPECT_GT(count(vnStateDeleted), 50);
}

}  // namespace
}  // namespace nivra::testing
