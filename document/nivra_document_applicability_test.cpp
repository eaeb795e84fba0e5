// Controlling attributes, dependencies and the applicability of characters.
#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/char_text_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra::testing {
namespace {

class ApplicabilityTest : public DocumentTest {
 protected:
  // C (ordered, 3 states) controls X through {1, 2}.
  void SetUp() override {
    DocumentTest::SetUp();
    cId = MakeChar(kCharOrdered, 3)->UniqueId();
    xId = MakeChar(kCharUnordered, 2)->UniqueId();
    TVOCharBaseDesc* c = C();
    // The states are given out of order; the stored attribute keeps them sorted, as
    // ControllingStatesLabelsAndNotifications checks.
    ca = doc.CreateControllingAttribute(cId, {c->StateId(2), c->StateId(1)}, 0, "")->UniqueId();
    doc.AddDependencyById(ca, X());
    // Cleared so each test sees only the notifications its own steps send.
    spy.Clear();
  }
  TVOCharBaseDesc* C() { return doc.Character(cId); }
  TVOCharBaseDesc* X() { return doc.Character(xId); }
  // r starts at -99 so the tests also check that IsInapplicable overwrites responsible on every
  // path.
  int Verdict(TVOItemDesc* item, int32_t charId, int32_t* responsible = nullptr) {
    int32_t r = -99;
    const int v = doc.IsInapplicable(item, doc.Character(charId), r);
    if (responsible != nullptr)
      *responsible = r;
    return v;
  }

  int32_t cId = 0, xId = 0, ca = 0;
};

TEST_F(ApplicabilityTest, VerdictTable) {
  struct Case {
    const char* coding;  // "" no attribute
    int32_t implicitNumber;
    int verdict;
  };
  // implicitNumber 0 means C has no implicit state, so an item with no attribute gives
  // kInapplicable; implicit state 2 lies within {1,2} and also gives kInapplicable, while 3 gives
  // kApplicable.
  const Case cases[] = {
      {"1", 0, kInapplicable}, {"1/3", 0, kApplicable}, {"1-2", 0, kInapplicable},
      {"U", 0, kUndecided},    {"V", 0, kApplicable},   {"-", 0, kInapplicable},
      {"", 0, kInapplicable},  {"", 2, kInapplicable},  {"", 3, kApplicable},
      {"3", 0, kApplicable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("coded '") + c.coding + "' implicit " +
                 std::to_string(c.implicitNumber));
    // The implicit state is set on the shared character C for each case, while each case gets a
    // fresh item.
    C()->hdr.implicitState = c.implicitNumber ? C()->StateId(c.implicitNumber) : -1;
    TVOItemDesc* item = MakeItem("I");
    if (*c.coding)
      Code(item, C(), c.coding);
    int32_t responsible = 0;
    EXPECT_EQ(Verdict(item, xId, &responsible), c.verdict);
    // Only a kInapplicable verdict names C as responsible; every other verdict leaves 0.
    EXPECT_EQ(responsible, c.verdict == kInapplicable ? cId : 0);
  }
}

TEST_F(ApplicabilityTest, UnionOfAttributesOfOneCharacterAndChains) {
  // A second attribute of C, {3}, also controls X: coded 1/3 is now covered.
  TVOControllingDesc* second = doc.CreateControllingAttribute(cId, {C()->StateId(3)}, 0, "");
  // M(X) becomes {1,2,3}, which covers 1/3.
  doc.AddDependency(second, X());
  TVOItemDesc* item = MakeItem("I");
  Code(item, C(), "1/3");
  EXPECT_EQ(Verdict(item, xId), kInapplicable);

  // X controls Y: an item that makes X inapplicable makes Y inapplicable,
  // X being responsible.
  const int32_t yId = MakeChar(kCharUnordered, 2)->UniqueId();
  TVOControllingDesc* onX = doc.CreateControllingAttribute(xId, {X()->StateId(1)}, 0, "");
  doc.AddDependency(onX, doc.Character(yId));
  // X coded 2 lies outside {1}, so X's coding does not decide Y; Y becomes inapplicable because X
  // itself is inapplicable through C.
  Code(item, X(), "2");
  int32_t responsible = 0;
  EXPECT_EQ(Verdict(item, yId, &responsible), kInapplicable);
  EXPECT_EQ(responsible, xId);

  std::set<int32_t> deps;
  EXPECT_TRUE(doc.GetDependentCharacters(C(), deps, true));
  EXPECT_EQ(deps, (std::set<int32_t>{xId, yId}));
  std::set<int32_t> made;
  // With recursive, the dependents of X follow X into made.
  EXPECT_EQ(doc.GetInapplicableCharacters(item, C(), made, true), kInapplicable);
  EXPECT_EQ(made, (std::set<int32_t>{xId, yId}));
}

TEST_F(ApplicabilityTest, AddDependencyRefusesCyclesAndAStoredCycleDecidesInapplicable) {
  // X controlling C would close the loop C -> X -> C.
  TVOControllingDesc* onX = doc.CreateControllingAttribute(xId, {X()->StateId(1)}, 0, "");
  const int32_t onXId = onX->UniqueId();
  // AddDependency refuses the loop and reports the controlling attribute's id.
  try {
    doc.AddDependency(onX, C());
    FAIL() << "cycle accepted";
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirRecursiveDependency);
    EXPECT_EQ(e.id, onXId);
  }
  // Its own controlling character.
  EXPECT_THROW(doc.AddDependencyById(ca, C()), TDirInOutEx);
  // Twice: false, nothing sent.
  spy.Clear();
  // A dependency that already exists is not added again.
  EXPECT_FALSE(doc.AddDependencyById(ca, X()));
  EXPECT_TRUE(spy.seen.empty());

  // A cycle stored behind the document's back (a damaged or old file).
  doc.Controlling(onXId)->AddControlledChar(cId);
  C()->AddControlledBy({onXId});
  // GetDependentCharacters finds the stored loop and throws.
  std::set<int32_t> deps;
  try {
    doc.GetDependentCharacters(C(), deps, true);
    FAIL() << "cycle not found";
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirRecursiveDependency);
  }
  // C coded 3 lies outside {1,2} and X coded 2 outside {1}, so neither decides directly; X asks C
  // at depth 1, C asks X at depth 2, which equals the two controlling attributes and starts the
  // cycle search.
  TVOItemDesc* item = MakeItem("I");
  Code(item, C(), "3");
  Code(item, X(), "2");
  // Neither C nor X decides by itself; the walk finds the stored cycle.
  EXPECT_EQ(Verdict(item, xId), kInapplicable);
  // The depth counter was put back: a healthy question answers normally.
  doc.Controlling(onXId)->RemoveControlledChar(cId);
  C()->RemoveControlledBy({onXId});
  // With the loop removed and the counter back at 0, X is applicable.
  EXPECT_EQ(Verdict(item, xId), kApplicable);
}

TEST_F(ApplicabilityTest, AnExceptionInANestedStepLeavesTheDepthAtZero) {
  // B controls X; C controls B, but C has become a text character (a
  // damaged data set): the nested step for B raises TDirInOutEx 21.
  const int32_t bId = MakeChar(kCharUnordered, 2)->UniqueId();
  TVOControllingDesc* onB = doc.CreateControllingAttribute(bId, {0}, 0, "");
  const int32_t yId = MakeChar(kCharUnordered, 2)->UniqueId();
  doc.AddDependency(onB, doc.Character(yId));
  // ca, which already controls X, is made to control B as well, giving the chain C -> B -> Y.
  TVOControllingDesc* onC = doc.Controlling(ca);
  doc.AddDependency(onC, doc.Character(bId));
  TVOItemDesc* item = MakeItem("I");
  // B coded 2 lies outside onB's states, so B does not decide Y directly and the nested step for B
  // is entered, where C is judged.
  Code(item, doc.Character(bId), "2");
  C()->hdr.type = kCharText;
  try {
    Verdict(item, yId);
    FAIL() << "no exception";
  } catch (const TDirInOutEx& e) {
    EXPECT_EQ(e.type, kDirInternal);
  }
  // The guard of the outer step put the counter back to 0.
  EXPECT_EQ(doc.ApplicabilityDepth(), 0);
  C()->hdr.type = kCharOrdered;
  // C coded 3 lies outside {1,2}, so B and in turn Y are applicable.
  Code(item, C(), "3");
  EXPECT_EQ(Verdict(item, yId), kApplicable);
  EXPECT_EQ(doc.ApplicabilityDepth(), 0);
}

TEST_F(ApplicabilityTest, NotificationsCarryTheControllingAttributeAndCharacter) {
  // The new attribute takes number 1 and ca moves behind it, as the order after the move shows.
  const int32_t other = doc.CreateControllingAttribute(cId, {0}, 1, "first")->UniqueId();
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnContAttrCreated}));
  EXPECT_EQ(spy.seen[0].Prop(kPropContAttrId), other);
  EXPECT_EQ(spy.seen[0].Prop(kPropContAttrNumber), 1);
  EXPECT_EQ(spy.seen[0].Prop(kPropCharId), cId);
  EXPECT_EQ(spy.seen[0].Prop(kPropCharNumber), 1);
  // No state belongs to this notification, so the state property is -1.
  EXPECT_EQ(spy.seen[0].Prop(kPropStateId), -1);
  spy.Clear();
  EXPECT_TRUE(doc.MoveControllingAttribute(1, 2));
  EXPECT_EQ(doc.Master()->controlling(), (std::vector<int32_t>{ca, other}));
  EXPECT_EQ(spy.seen.at(0).Prop(kPropContAttrNumber), 1);  // the former number
  spy.Clear();
  EXPECT_TRUE(doc.RemoveDependencyById(ca, X()));
  // Removing again, or by character id 0, finds nothing and sends nothing, as the single
  // notification below shows.
  EXPECT_FALSE(doc.RemoveDependencyById(ca, X()));
  EXPECT_FALSE(doc.RemoveDependencyByCharId(doc.Controlling(ca), 0));
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnDependencyRemoved}));
  EXPECT_EQ(spy.seen[0].Prop(kPropCharId), xId);  // the dependent character
  EXPECT_EQ(spy.seen[0].Prop(kPropContAttrId), ca);
}

TEST_F(ApplicabilityTest, ControllingStatesLabelsAndNotifications) {
  TVOControllingDesc* rec = doc.Controlling(ca);
  std::vector<int32_t> states;
  rec->GetStates(states);
  EXPECT_EQ(states, (std::vector<int32_t>{C()->StateId(1), C()->StateId(2)}));  // sorted
  // The same set in another order is no change: false and no notification.
  EXPECT_FALSE(doc.SetControllingStates(rec, {C()->StateId(2), C()->StateId(1)}));
  EXPECT_TRUE(spy.seen.empty());
  EXPECT_TRUE(doc.SetControllingStates(rec, {C()->StateId(1), C()->StateId(3)}));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{117, 118}));  // no label of its own
  spy.Clear();

  std::string label;
  doc.GetControllingLabel(ca, label, kTextPlain, false);
  EXPECT_EQ(label, "Character 1: state 1, or state 3");
  // The last argument adds a bracketed prefix to the label.
  doc.GetControllingLabel(ca, label, kTextPlain, true);
  EXPECT_EQ(label, "[1,1/3] Character 1: state 1, or state 3");
  // Feature and state texts replace the default names, states without text keep their default
  // name, and the feature's angle brackets do not appear in the label.
  TVOCharTextDesc* text = C()->GetTextDesc(C()->MainTextPair(), &doc, 0, 0);
  text->SetFeature("<Leaf shape>");
  text->SetStateText("round", C()->StateId(1));
  doc.GetControllingLabelByNumber(1, label, kTextPlain, false);
  EXPECT_EQ(label, "Leaf shape: round, or state 3");
  // Number 0 names no controlling attribute and yields an empty label.
  doc.GetControllingLabelByNumber(0, label, kTextPlain, false);
  EXPECT_EQ(label, "");

  // Setting the same label twice reports no change the second time.
  EXPECT_TRUE(doc.SetControllingLabel(doc.Controlling(ca), "mine"));
  EXPECT_FALSE(doc.SetControllingLabel(doc.Controlling(ca), "mine"));
  spy.Clear();
  EXPECT_TRUE(doc.SetControllingStates(doc.Controlling(ca), {C()->StateId(2)}));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{117}));
  spy.Clear();
  std::set<int32_t> used;
  // With 0 nothing is excluded; excluding ca, C's only controlling attribute in this test, leaves
  // no used states.
  EXPECT_TRUE(doc.GetUsedControllingStates(C(), used, 0));
  EXPECT_FALSE(doc.GetUsedControllingStates(C(), used, ca));

  // An empty state set deletes the attribute, first removing its dependency on X.
  EXPECT_TRUE(doc.SetControllingStates(doc.Controlling(ca), {}));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnDependencyRemoved, vnContAttrDeleted}));
  EXPECT_EQ(spy.seen.back().Prop(kPropContAttrNumber), 1);
  EXPECT_EQ(spy.seen.back().Prop(kPropCharId), cId);
}

TEST_F(ApplicabilityTest, MandatoryCharactersAndInapplicableCodings) {
  X()->hdr.flags |= kCharMandatory;
  TVOItemDesc* off = MakeItem("off");  // C = 1: X inapplicable
  TVOItemDesc* on = MakeItem("on");    // C = 3: X needed
  TVOItemDesc* noted = MakeItem("noted");
  Code(off, C(), "1");
  Code(on, C(), "3");
  Code(noted, C(), "3");
  // A coding of only a comment still leaves X missing for noted.
  Code(noted, X(), "<only a comment>");
  std::vector<int32_t> missing;
  EXPECT_TRUE(doc.FindItemsMissingMandatory(X(), missing));
  EXPECT_EQ(missing, (std::vector<int32_t>{on->UniqueId(), noted->UniqueId()}));
  std::set<int32_t> chars;
  EXPECT_TRUE(doc.GetMissingMandatoryCharacters(on, chars));
  EXPECT_EQ(chars, (std::set<int32_t>{xId}));
  EXPECT_FALSE(doc.GetMissingMandatoryCharacters(off, chars));
  // An implicit state covers items with no attribute for X, so only noted, which has one, stays
  // missing.
  X()->hdr.implicitState = X()->StateId(1);
  EXPECT_TRUE(doc.FindItemsMissingMandatory(X(), missing));
  EXPECT_EQ(missing, (std::vector<int32_t>{noted->UniqueId()}));

  std::set<int32_t> withData, inapplicable;
  // An inapplicable coding with a comment carries no data, yet X is still listed as inapplicable.
  Code(off, X(), "-<why>");
  EXPECT_FALSE(doc.GetInapplicableCodedCharacters(off, {cId, xId}, withData, inapplicable));
  EXPECT_EQ(inapplicable, (std::set<int32_t>{xId}));
  // A real state for an inapplicable character counts as data.
  Code(off, X(), "2");
  EXPECT_TRUE(doc.GetInapplicableCodedCharacters(off, {cId, xId}, withData, inapplicable));
  EXPECT_EQ(withData, (std::set<int32_t>{xId}));
}

}  // namespace
}  // namespace nivra::testing
