/*
 * Tests the rules that choose each state row's picture and text. A table passes hand-built
 * TStateRowFacts to StateRowIcon and compares the picture index and the slashed flag. A
 * document-backed test then derives the facts with StateRowFactsOf from a real item and character,
 * so coding changes, an implicit state and a missing item are all seen through the data set; it
 * also checks StateRowCount, StateRowText and StateRowLabel.
 */
#include "attreditors/state_list_rules.h"

#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "shell/state_icons.h"
#include "store/char_text_desc.h"

namespace nivra::testing {
namespace {

TEST(StateListRules, IconTable) {
  struct Case {
    const char* what;
    TStateRowFacts facts;
    TRowIcon icon;
  };
  // Builds a facts record in field order; the last three flags default to false, so most cases
  // pass only six arguments.
  auto facts = [](int type, bool item, int applicability, bool attr, bool simple, bool coded,
                  bool implicitCounted = false, bool isImplicit = false, bool exclusive = false) {
    TStateRowFacts f;
    f.charType = type;
    f.itemCurrent = item;
    f.applicability = applicability;
    f.hasAttribute = attr;
    f.simpleForm = simple;
    f.coded = coded;
    f.implicitCounted = implicitCounted;
    f.isImplicitState = isImplicit;
    f.exclusive = exclusive;
    return f;
  };
  // Multistate types give state pictures, with kIconRadioOffset added for an exclusive character.
  // In the case without an item, and for text or integer characters, the index is the character
  // type itself; an undefined type gives 0. An inapplicable or undecided row sets the slashed
  // flag.
  const Case cases[] = {
      {"simple, coded", facts(kCharUnordered, true, 0, true, true, true), {kIconCoded, false}},
      {"simple, not coded", facts(kCharOrdered, true, 0, true, true, false), {kIconUncoded, false}},
      {"implicit, no attribute",
       facts(kCharUnordered, true, 0, false, false, false, false, true),
       {kIconImplicit, false}},
      {"no attribute", facts(kCharUnordered, true, 0, false, false, false), {kIconUncoded, false}},
      {"non-simple, coded",
       facts(kCharOrdered, true, 0, true, false, true),
       {kIconCodedComplex, false}},
      {"non-simple, not coded",
       facts(kCharOrdered, true, 0, true, false, false),
       {kIconGrey, false}},
      {"non-simple, implicit counted",
       facts(kCharOrdered, true, 0, true, false, true, true),
       {kIconImplicitComplex, false}},
      {"inapplicable",
       facts(kCharUnordered, true, kInapplicable, true, true, true),
       {kIconGrey, true}},
      {"undecided",
       facts(kCharUnordered, true, kUndecided, false, false, false),
       {kIconGrey, true}},
      {"exclusive, coded",
       facts(kCharUnordered, true, 0, true, true, true, false, false, true),
       {kIconCoded + kIconRadioOffset, false}},
      {"exclusive, inapplicable",
       facts(kCharList, true, kInapplicable, false, false, false, false, false, true),
       {kIconGrey + kIconRadioOffset, true}},
      {"no item", facts(kCharCyclic, false, 0, false, false, false), {kCharCyclic, false}},
      {"text character", facts(kCharText, true, 0, true, true, true), {kCharText, false}},
      {"integer character, inapplicable",
       facts(kCharInteger, true, kInapplicable, true, true, true),
       {kCharInteger, true}},
      {"undefined type", facts(kCharUndefined, true, 0, false, false, false), {0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StateRowIcon(c.facts), c.icon);
  }
}

// The facts as the data set gives them, and the rows' texts.
class StateListRows : public DocumentTest {};

TEST_F(StateListRows, FactsAndTextsFromTheDataSet) {
  TVOCharBaseDesc* ch = MakeChar(kCharOrdered, 3);
  const int32_t chId = ch->UniqueId();
  ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0)->SetStateText("metallic green", ch->StateId(2));
  TVOItemDesc* item = MakeItem("A");
  const int32_t itemId = item->UniqueId();
  // Looks up the item and character by id on every call and takes a 1-based state number, so each
  // check sees the coding as it stands after the last change.
  auto icon = [&](uint32_t number) {
    return StateRowIcon(StateRowFactsOf(doc, doc.Item(itemId), doc.Character(chId), number));
  };
  // States 1 and 3 are coded in the simple form: state 1 shows coded, state 2 uncoded, and the
  // states may be toggled.
  Code(item, ch, "1/3");
  EXPECT_EQ(icon(1), (TRowIcon{kIconCoded, false}));
  EXPECT_EQ(icon(2), (TRowIcon{kIconUncoded, false}));
  EXPECT_TRUE(CanToggleStates(doc, doc.Item(itemId), doc.Character(chId)));
  Code(doc.Item(itemId), doc.Character(chId), "1-3");  // a range: not the simple form
  EXPECT_EQ(icon(2), (TRowIcon{kIconCodedComplex, false}));
  // Once the coding is no longer in the simple form, states may not be toggled.
  EXPECT_FALSE(CanToggleStates(doc, doc.Item(itemId), doc.Character(chId)));
  doc.DeleteAttribute(doc.Item(itemId), doc.Character(chId));
  // With no attribute left and state 2 made the character's implicit state, only that row shows
  // the implicit picture.
  doc.Character(chId)->hdr.implicitState = doc.Character(chId)->StateId(2);
  EXPECT_EQ(icon(2), (TRowIcon{kIconImplicit, false}));
  EXPECT_EQ(icon(1), (TRowIcon{kIconUncoded, false}));
  // A null item gives the character type as the picture, as in the table, and toggling is refused.
  EXPECT_EQ(StateRowIcon(StateRowFactsOf(doc, nullptr, doc.Character(chId), 1)),
            (TRowIcon{kCharOrdered, false}));
  EXPECT_FALSE(CanToggleStates(doc, nullptr, doc.Character(chId)));

  EXPECT_EQ(StateRowCount(*doc.Character(chId)), 3);
  // Rows are 0-based: row 1 is state 2, shown as its number, ". " and its text, while the label
  // has the text alone. Row 3 is past the last state and gives an empty text.
  EXPECT_EQ(StateRowText(doc, *doc.Character(chId), 1), "2. metallic green");
  EXPECT_EQ(StateRowLabel(doc, *doc.Character(chId), 1), "metallic green");
  EXPECT_EQ(StateRowText(doc, *doc.Character(chId), 3), "");
  TVOCharBaseDesc* text = MakeChar(kCharText);
  // A text character has a single row, with an empty text.
  EXPECT_EQ(StateRowCount(*text), 1);
  EXPECT_EQ(StateRowText(doc, *text, 0), "");
}

}  // namespace
}  // namespace nivra::testing
