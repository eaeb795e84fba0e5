// Characters and states through the document: notification sequences,
// cascades of deletions and copies.
#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/char_text_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra::testing {
namespace {

using CharsTest = DocumentTest;

// Resetting five states to three gives eight notifications: one per deleted state, then one per
// added state. The new ids restart at 0.
TEST_F(CharsTest, ResetStatesDeletesEveryStateThenAddsNewOnes) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 5);
  doc.ResetStates(ch, 3);
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{110, 110, 110, 110, 110, 109, 109, 109}));
  ch = doc.Character(ch->UniqueId());
  EXPECT_EQ(ch->StateIds(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ch->hdr.stateCount, 3);
  for (int i = 0; i < 3; ++i) {
    // The five deletion notifications come first, so entry 5 + i is the i-th addition. Its number
    // is i + 1, because the count rises one step at a time.
    const SeenNotification& n = spy.seen[5 + i];
    EXPECT_EQ(n.Prop(kPropStateId), i);
    EXPECT_EQ(n.Prop(kPropStateNumber), i + 1);
    EXPECT_EQ(n.arg, spy.seen[4 + i].arg + 1);  // each with the next cookie
  }
}

TEST_F(CharsTest, DeletingTheOnlyStateOfAControllingAttributeDeletesItFirst) {
  TVOCharBaseDesc* c = MakeChar(kCharUnordered, 3);
  TVOCharBaseDesc* x = MakeChar(kCharUnordered, 2);
  const int32_t cId = c->UniqueId(), xId = x->UniqueId();
  // The controlling attribute names only state 2, so deleting that state empties its state list.
  TVOControllingDesc* ca = doc.CreateControllingAttribute(cId, {c->StateId(2)}, 0, "");
  const int32_t caId = ca->UniqueId();
  doc.AddDependency(ca, doc.Character(xId));
  spy.Clear();
  // The state is deleted by number. The dependency removal and the attribute deletion are
  // announced before the state deletion.
  EXPECT_TRUE(doc.DeleteStateByNumber(doc.CharacterNumber(cId), 2));
  EXPECT_EQ(spy.Codes(),
            (std::vector<int32_t>{vnDependencyRemoved, vnContAttrDeleted, vnStateDeleted}));
  EXPECT_EQ(doc.Controlling(caId, false), nullptr);
  EXPECT_TRUE(doc.Master()->controlling().empty());
  EXPECT_EQ(doc.Character(xId)->hdr.controlledByCount, 0);
  EXPECT_EQ(doc.Character(cId)->hdr.controlsCount, 0);
  EXPECT_EQ(spy.seen.back().Prop(kPropStateNumber), 2);
}

TEST_F(CharsTest, DeletingAStateFixesCodingsRangesOverlaysAndStoredDirectives) {
  TVOCharBaseDesc* c = MakeChar(kCharOrdered, 4);
  const int32_t cId = c->UniqueId();
  const int32_t s2 = c->StateId(2);
  TVOItemDesc* a = MakeItem("A");
  TVOItemDesc* b = MakeItem("B");
  // In the ordered character, A covers the range 1-2 and B names states 2 and 4.
  Code(a, doc.Character(cId), "1-2");
  Code(b, doc.Character(cId), "2/4");
  TVOImageDesc* image = doc.AddImage("c.gif", "", kImageOwnerCharacter, cId, 0);
  TImageOverlay st(kOverlayState);
  st.state = s2;
  doc.AddOverlay(image, st, 0);
  TImageOverlay other(kOverlayState);
  other.state = c->StateId(4);
  doc.AddOverlay(image, other, 0);
  spy.Clear();

  EXPECT_TRUE(doc.DeleteState(doc.Character(cId), s2));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnAttributeChanged, vnAttributeChanged,
                                               vnOverlayDeleted, vnStateDeleted}));
  // Removing state 2 shrinks A's range to state 1 only. B keeps only old state 4, which is
  // renumbered 3.
  EXPECT_EQ(Text(a->UniqueId(), cId), "1");  // the range shrank
  EXPECT_EQ(Text(b->UniqueId(), cId), "3");
  std::vector<TImageOverlay> overlays;
  doc.Image(image->UniqueId())->ReadOverlays(overlays);
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_NE(overlays[0].state, s2);
  // After deletion s2 is no longer a current state, so the number check refuses it.
  EXPECT_FALSE(doc.DeleteState(doc.Character(cId), s2));  // not a state any more
  EXPECT_FALSE(doc.DeleteState(doc.Character(cId), -1));
}

TEST_F(CharsTest, CopyAfterMoveStateShowsTheSameStatesTextsAndCodings) {
  TVOCharBaseDesc* c = MakeChar(kCharUnordered, 3);
  const int32_t cId = c->UniqueId();
  TVOCharTextDesc* text = doc.Character(cId)->GetTextDesc(c->MainTextPair(), &doc, 0, 0);
  text->SetFeature("Colour");
  for (uint32_t n = 1; n <= 3; ++n)
    text->SetStateText(std::string(1, char('a' + n - 1)), doc.GetStateId(cId, n));
  text->SetNotes("n");
  // Moving state 1 to 3, deleting number 1 and adding at 0 leaves a state list with a spare id.
  // The copy must reproduce that list exactly.
  doc.MoveState(doc.Character(cId), 1, 3);               // b c a
  doc.DeleteStateByNumber(doc.CharacterNumber(cId), 1);  // c a, id of b spare
  doc.AddState(doc.Character(cId), 0);                   // c a (new, reuses b's id)
  TVOItemDesc* item = MakeItem("I");
  Code(item, doc.Character(cId), "2/3");
  doc.SetImplicitState(doc.Character(cId), doc.GetStateId(cId, 1));
  spy.Clear();

  const int32_t copyId = doc.CopyCharacter(doc.CharacterNumber(cId), 0);
  ASSERT_NE(copyId, 0);
  EXPECT_EQ(spy.Codes(),
            (std::vector<int32_t>{103, 106, 109, 109, 109, 113, 107, 108, 112, 112, 112, 121}));
  TVOCharBaseDesc* src = doc.Character(cId);
  TVOCharBaseDesc* copy = doc.Character(copyId);
  // Equal id lists, spare ids included, are what make the copied texts and codings name the same
  // states.
  EXPECT_EQ(copy->StateIds(), src->StateIds());
  EXPECT_EQ(copy->hdr.stateCount, src->hdr.stateCount);
  EXPECT_EQ(copy->hdr.implicitState, src->hdr.implicitState);
  for (uint32_t n = 1; n <= 3; ++n) {
    std::string a, b;
    doc.GetStateTextByNumber(a, cId, n, 0, kTextPlain);
    doc.GetStateTextByNumber(b, copyId, n, 0, kTextPlain);
    EXPECT_EQ(a, b) << "state " << n;
  }
  std::string feature;
  doc.GetCharacterText(feature, copyId, -1, 0, kTextPlain);
  EXPECT_EQ(feature, "(copy of) Colour");
  EXPECT_TRUE(doc.HasNotes(copyId));
  EXPECT_TRUE(doc.HasUnits(copyId));
  EXPECT_EQ(Text(item->UniqueId(), copyId), Text(item->UniqueId(), cId));
  EXPECT_EQ(Text(item->UniqueId(), copyId), "2/3");
  EXPECT_EQ(copy->hdr.type, kCharUnordered);
}

TEST_F(CharsTest, StateLookupsOutsideTheStates) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 2);
  const int32_t id = ch->UniqueId();
  ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0)->SetStateText("two", ch->StateId(2));
  std::string text = "stale";
  // The stale contents are cleared even when the number is rejected.
  doc.GetStateTextByNumber(text, id, 0, 0, kTextPlain);
  EXPECT_EQ(text, "");
  doc.GetStateTextByNumber(text, id, 3, 0, kTextPlain);
  EXPECT_EQ(text, "");
  doc.GetStateTextByNumber(text, id, 2, 0, kTextPlain);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(doc.GetStateCount(id), 2u);
  EXPECT_EQ(doc.GetStateCount(9999), 0u);
  EXPECT_EQ(doc.GetStateId(id, 3), -1);
  EXPECT_EQ(doc.GetStateNumber(id, 77), 0u);
  EXPECT_EQ(doc.GetCharacterType(9999), kCharUndefined);
  EXPECT_FALSE(doc.HasNotes(9999));
  // Asking about notes changes nothing: a character without a text record
  // keeps having none.
  TVOCharBaseDesc* bare = MakeChar(kCharReal);
  const int32_t bareId = bare->UniqueId();
  ASSERT_EQ(bare->MainTextPair().id, 0);
  EXPECT_FALSE(doc.HasNotes(bareId));
  EXPECT_FALSE(doc.HasUnits(bareId));
  std::vector<TTextPair> pairs;
  doc.Character(bareId)->GetTextPairs(pairs);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(doc.AddState(nullptr, 0), -1);
  // Looking up a character number that does not exist throws, so nothing is added.
  EXPECT_THROW(doc.AddStateByNumber(99, 0), TInternalErrorEx);
}

TEST_F(CharsTest, CanChangeCharacterTypeTable) {
  struct Case {
    int from;
    const char* coding;  // "" nothing coded
    bool controlling;
    int to;
    bool ok;
    int reason;
  };
  // Each row codes one item when the coding string is non-empty, and optionally adds a controlling
  // attribute on state id 0. It then checks the verdict together with the reason left behind.
  const Case cases[] = {
      {kCharUnordered, "1/2", false, kCharInteger, false, 3},
      {kCharUnordered, "<comment>", false, kCharInteger, true, 3},
      {kCharOrdered, "1-3", false, kCharUnordered, true, 5},
      {kCharReal, "2.5", false, kCharInteger, true, 6},
      {kCharReal, "2.5", false, kCharText, false, 3},
      {kCharUnordered, "", true, kCharInteger, false, 4},
      {kCharUnordered, "", true, kCharOrdered, true, 4},
      {kCharUnordered, "", false, 6, false, 2},
      {kCharUnordered, "", false, kCharText, true, 0},
      {kCharText, "<x>", false, kCharUnordered, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " " + c.coding);
    TVOCharBaseDesc* ch = MakeChar(c.from, 3);
    const int32_t id = ch->UniqueId();
    if (*c.coding)
      Code(MakeItem("I"), ch, c.coding);
    if (c.controlling)
      doc.CreateControllingAttribute(id, {0}, 0, "");
    int reason = -1;
    EXPECT_EQ(doc.CanChangeCharacterType(doc.Character(id), c.to, reason), c.ok);
    EXPECT_EQ(reason, c.reason);
  }
}

TEST_F(CharsTest, LeavingTheMultistateTypesDeletesTheStates) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 2);
  const int32_t id = ch->UniqueId();
  doc.SetImplicitState(ch, ch->StateId(1));
  spy.Clear();
  // The two states are deleted one by one before the type-change notification.
  EXPECT_TRUE(doc.SetCharacterType(doc.Character(id), kCharText));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{110, 110, 106}));
  ch = doc.Character(id);
  EXPECT_EQ(ch->hdr.stateCount, 0);
  EXPECT_EQ(ch->hdr.implicitState, -1);
  EXPECT_EQ(ch->hdr.type, kCharText);
}

TEST_F(CharsTest, CharacterFlags) {
  TVOCharBaseDesc* num = MakeChar(kCharInteger, 0);
  TVOCharBaseDesc* ms = MakeChar(kCharUnordered, 3);
  // Coding two states blocks the exclusive flag for this character.
  Code(MakeItem("I"), ms, "1/2");
  int reason = -1;
  EXPECT_FALSE(doc.ToggleCharacterFlag(num, kCharExclusive, reason));
  EXPECT_EQ(reason, 2);
  EXPECT_FALSE(doc.ToggleCharacterFlag(ms, kCharExclusive, reason));
  EXPECT_EQ(reason, 7);
  EXPECT_FALSE(doc.ToggleCharacterFlag(ms, 4, reason));
  EXPECT_EQ(reason, 8);
  // Refused toggles send no notification.
  EXPECT_TRUE(spy.seen.empty());
  EXPECT_TRUE(doc.ToggleCharacterFlag(num, kCharMandatory, reason));
  EXPECT_EQ(reason, 0);
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{106}));
  // The state prop carries the flag-change marker set in ToggleCharacterFlag.
  EXPECT_EQ(spy.seen[0].Prop(kPropStateId), -2);
  EXPECT_NE(doc.Character(num->UniqueId())->hdr.flags & kCharMandatory, 0);
}

TEST_F(CharsTest, ImplicitStateAnnouncesItemsWithoutAttribute) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  TVOCharBaseDesc* other = MakeChar(kCharUnordered, 3);
  const int32_t id = ch->UniqueId();
  TVOItemDesc* coded = MakeItem("coded");
  TVOItemDesc* bare = MakeItem("bare");
  Code(coded, ch, "1");
  // 7 is not a current state id of a three-state character, so nothing changes and nothing is
  // sent.
  EXPECT_FALSE(doc.SetImplicitState(doc.Character(id), 7));
  EXPECT_TRUE(doc.SetImplicitState(doc.Character(id), doc.GetStateId(id, 2)));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{113, 121}));
  EXPECT_EQ(spy.seen[0].Prop(kPropStateId), -1);  // the former implicit state
  // Only the item without an attribute for the character is announced after the implicit-state
  // change.
  EXPECT_EQ(spy.seen[1].Prop(kPropItemId), bare->UniqueId());
  spy.Clear();
  EXPECT_TRUE(doc.SetImplicitState(doc.Character(id), doc.GetStateId(id, 2)));
  EXPECT_TRUE(spy.seen.empty());
  EXPECT_FALSE(doc.SetImplicitState(doc.Character(other->UniqueId()), 99));
}

TEST_F(CharsTest, MoveStateRelabelsControllingAttributesWithoutOwnLabel) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  const int32_t id = ch->UniqueId();
  doc.CreateControllingAttribute(id, {ch->StateId(1)}, 0, "");
  doc.CreateControllingAttribute(id, {ch->StateId(1)}, 0, "own");
  doc.CreateControllingAttribute(id, {ch->StateId(3)}, 0, "");
  spy.Clear();
  // Moving a state onto its own position is refused.
  EXPECT_FALSE(doc.MoveState(doc.Character(id), 1, 1));
  EXPECT_TRUE(doc.MoveState(doc.Character(id), 1, 2));
  // Of the three controlling attributes, only the first is relabelled. The second has its own
  // label, and the third does not name the moved state.
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{111, 118}));
  EXPECT_EQ(spy.seen[0].Prop(kPropStateNumber), 2);
}

TEST_F(CharsTest, DeletingACharacterTakesEverythingOfItAlong) {
  TVOCharBaseDesc* c = MakeChar(kCharUnordered, 2);
  TVOCharBaseDesc* x = MakeChar(kCharUnordered, 2);
  TVOCharBaseDesc* y = MakeChar(kCharUnordered, 2);
  const int32_t cId = c->UniqueId(), xId = x->UniqueId(), yId = y->UniqueId();
  // C controls X through `own`, and C depends on Y through `onY`. Deleting C therefore exercises
  // both control directions.
  TVOControllingDesc* own = doc.CreateControllingAttribute(cId, {0}, 0, "");
  const int32_t ownId = own->UniqueId();
  doc.AddDependency(own, doc.Character(xId));
  TVOControllingDesc* onY = doc.CreateControllingAttribute(yId, {0}, 0, "");
  doc.AddDependency(onY, doc.Character(cId));
  TVOItemDesc* item = MakeItem("I");
  Code(item, doc.Character(cId), "1");
  TVOImageDesc* image = doc.AddImage("c.gif", "", kImageOwnerCharacter, cId, 0);
  const int32_t imageId = image->UniqueId();
  const int32_t textId = doc.Character(cId)->GetTextDesc(c->MainTextPair(), &doc, 0, 0)->UniqueId();
  TVODirFileDesc* chars = doc.FindDirectivesFile("chars");
  TDirArgs arg;
  arg.id = cId;
  TDirArgs keep;
  keep.id = xId;
  // EXCLUDE CHARACTERS naming C and X.
  chars->SetDirective(TDir{42, {arg, keep}}, chars->DirectiveCount());
  std::vector<TDir> before;
  chars->ReadDirectives(before);
  ASSERT_EQ(before.back().args.size(), 2u);
  spy.Clear();

  // The notification order follows DeleteCharacter: codings, then own controls, then dependencies
  // on others, then images, and finally the deletion itself.
  EXPECT_TRUE(doc.DeleteCharacter(cId, false));
  EXPECT_EQ(spy.Codes(),
            (std::vector<int32_t>{vnAttributeChanged, vnDependencyRemoved, vnContAttrDeleted,
                                  vnDependencyRemoved, vnImageDeleted, vnCharDeleted}));
  EXPECT_EQ(doc.Character(cId, false), nullptr);
  EXPECT_EQ(doc.Controlling(ownId, false), nullptr);
  EXPECT_EQ(doc.Image(imageId, false), nullptr);
  EXPECT_EQ(DescRef<TVOCharTextDesc>(textId, &doc.Store(), false).Get(), nullptr);
  EXPECT_EQ(Text(item->UniqueId(), xId), "(none)");
  EXPECT_FALSE(doc.Item(item->UniqueId())->HasAttribute(cId));
  EXPECT_EQ(doc.Character(xId)->hdr.controlledByCount, 0);
  std::vector<int32_t> controlled;
  doc.Controlling(onY->UniqueId())->GetControlledChars(controlled);
  EXPECT_TRUE(controlled.empty());
  std::vector<TDir> dirs;
  doc.FindDirectivesFile("chars")->ReadDirectives(dirs);
  // The directive stays, but only the argument naming X is left.
  ASSERT_EQ(dirs.back().Number(), 42u);
  ASSERT_EQ(dirs.back().args.size(), 1u);
  EXPECT_EQ(dirs.back().args[0].id, xId);
  // A second deletion finds neither a record nor a list entry.
  EXPECT_FALSE(doc.DeleteCharacter(cId, false));
}

TEST_F(CharsTest, DeletingACharacterWhoseControlNamesAnotherCharacterIsAnInternalError) {
  TVOCharBaseDesc* c = MakeChar(kCharUnordered, 2);
  TVOCharBaseDesc* d = MakeChar(kCharUnordered, 2);
  TVOControllingDesc* ca = doc.CreateControllingAttribute(d->UniqueId(), {0}, 0, "");
  // C's control list now names an attribute controlled by D.
  doc.Character(c->UniqueId())->AddControl(ca->UniqueId());  // damaged list
  try {
    // Even with the cleanup skipped, the control list is checked and the mismatch throws.
    doc.DeleteCharacter(c->UniqueId(), true);
    FAIL() << "no exception";
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirInternal);
  }
}

}  // namespace
}  // namespace nivra::testing
