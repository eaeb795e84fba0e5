/*
 * Tests the rules behind the character tree: node labels, drag texts, row pictures, where a
 * dragged node lands, what Del may delete and what it asks, the popup menu, and which character
 * Enter moves to. Each test runs on a fixture with five characters. In the fixture, coding
 * character 2 as its first state makes character 3 inapplicable. The tests call the rule functions
 * directly with the document, so no window is involved.
 */
#include "attreditors/char_tree_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "attreditors/nivra_tree_rules.h"
#include "document/document_test_support.h"
#include "shell/command_ids.h"
#include "shell/state_icons.h"
#include "store/char_text_desc.h"

namespace nivra::testing {
namespace {

// 1 body length (real, units "mm"), 2 upper surface colour (unordered,
// black / metallic green / reddish brown), 3 hind wings (ordered, two
// states; inapplicable when 2 is coded black), 4 habitat (text), 5 an
// exclusive two-state character without a text record.
class CharTreeRules : public DocumentTest {
 protected:
  // The controlling attribute on state 1 of character 2, with character 3 added as its dependant,
  // is what later makes 3 inapplicable once an item codes 2 as black.
  void SetUp() override {
    DocumentTest::SetUp();
    c1 = MakeChar(kCharReal, 1)->UniqueId();
    Texts(c1, "body length", {"mm"});
    c2 = MakeChar(kCharUnordered, 3)->UniqueId();
    Texts(c2, "upper surface colour", {"black", "metallic green", "reddish brown"});
    c3 = MakeChar(kCharOrdered, 2)->UniqueId();
    Texts(c3, "hind wings", {"fully developed", "reduced to stubs"});
    c4 = MakeChar(kCharText)->UniqueId();
    Texts(c4, "habitat", {});
    c5 = MakeChar(kCharUnordered, 2)->UniqueId();
    // Character 5 is never given texts, so it has no text record; the exclusive flag is what gives
    // its states radio pictures in item mode.
    doc.Character(c5)->hdr.flags |= kCharExclusive;
    TVOControllingDesc* ca =
        doc.CreateControllingAttribute(c2, {State(c2, 1)}, 0, "");
    doc.AddDependency(ca, doc.Character(c3));
    spy.Clear();
  }
  // Writes the feature and the state texts into the character's main text record, with states[i]
  // going to state number i + 1; for the real character the single entry is its units.
  void Texts(int32_t id, const std::string& feature, const std::vector<std::string>& states) {
    TVOCharBaseDesc* ch = doc.Character(id);
    TVOCharTextDesc* text = ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0);
    text->SetFeature(feature);
    for (size_t i = 0; i < states.size(); ++i)
      text->SetStateText(states[i], ch->StateId(static_cast<uint32_t>(i + 1)));
  }
  // Turns a 1-based state number into the state's id. A key pairs a character id with a state id,
  // and a state id of -1 stands for the character node itself.
  int32_t State(int32_t ch, uint32_t number) { return doc.Character(ch)->StateId(number); }
  TCharStateId Key(int32_t ch, uint32_t number) { return {ch, State(ch, number)}; }

  int32_t c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
};

// Character nodes are prefixed with the character number and state nodes with the state number,
// while units stand alone.
TEST_F(CharTreeRules, LabelsAndDragTexts) {
  EXPECT_EQ(CharNodeLabel(doc, {c2, -1}), "2. upper surface colour");
  EXPECT_EQ(CharNodeLabel(doc, Key(c2, 2)), "2. metallic green");
  EXPECT_EQ(CharNodeLabel(doc, Key(c1, 1)), "mm");  // units alone
  EXPECT_EQ(CharNodeLabel(doc, {c4, -1}), "4. habitat");
  // Without a text record: empty, and none is made.
  EXPECT_EQ(CharNodeLabel(doc, {c5, -1}), "");
  EXPECT_EQ(CharNodeLabel(doc, Key(c5, 1)), "");
  EXPECT_EQ(doc.Character(c5)->MainTextPair().id, 0);
  // The drag text pads the label with dashes: 3 + 14 letters + 3 gives the 20 characters checked
  // here, and a whole drag text always has kDragTextLength characters.
  EXPECT_EQ(CharDragText(doc, Key(c2, 2)).substr(0, 20), "---metallic green---");
  EXPECT_EQ(CharDragText(doc, {c2, -1}).size(), kDragTextLength);
  // After a move the numbers follow the lists.
  doc.MoveState(doc.Character(c2), 2, 1);
  EXPECT_EQ(CharNodeLabel(doc, {c2, State(c2, 1)}), "1. metallic green");
  doc.MoveCharacter(2, 5);
  EXPECT_EQ(CharNodeLabel(doc, {c2, -1}), "5. upper surface colour");
}

// The argument is the font's character height: 10 and 13 give the low picture, 15 and 16 the high
// one, and 17 falls back to low.
TEST_F(CharTreeRules, PicturesInBothModes) {
  EXPECT_EQ(DefinitionStateIcon(10), kIconDefinitionLow);
  EXPECT_EQ(DefinitionStateIcon(13), kIconDefinitionLow);
  EXPECT_EQ(DefinitionStateIcon(15), kIconDefinitionHigh);
  EXPECT_EQ(DefinitionStateIcon(16), kIconDefinitionHigh);
  EXPECT_EQ(DefinitionStateIcon(17), kIconDefinitionLow);

  TVOItemDesc* item = MakeItem("Pterostichus");
  Code(item, doc.Character(c2), "1");  // makes 3 inapplicable
  doc.Character(c5)->hdr.implicitState = State(c5, 2);
  const int def = kIconDefinitionHigh;
  struct Case {
    const char* what;
    bool itemMode;
    TCharStateId key;
    TRowIcon icon;
  };
  // In definition mode (no item) every state row takes the definition picture passed in. In item
  // mode, rows show coded or uncoded states, rows of an inapplicable character are slashed, and
  // the states of an exclusive character are moved by kIconRadioOffset.
  const Case cases[] = {
      {"character, definition", false, {c2, -1}, {kCharUnordered, false}},
      {"state, definition", false, Key(c2, 1), {def, false}},
      {"units, definition", false, Key(c1, 1), {def, false}},
      {"character, item", true, {c2, -1}, {kCharUnordered, false}},
      {"coded state", true, Key(c2, 1), {kIconCoded, false}},
      {"uncoded state", true, Key(c2, 2), {kIconUncoded, false}},
      {"units, item", true, Key(c1, 1), {def, false}},
      {"inapplicable character", true, {c3, -1}, {kCharOrdered, true}},
      {"state of an inapplicable character", true, Key(c3, 1), {kIconGrey, true}},
      {"exclusive, implicit, no attribute", true, Key(c5, 2),
       {kIconImplicit + kIconRadioOffset, false}},
      {"exclusive, no attribute", true, Key(c5, 1), {kIconUncoded + kIconRadioOffset, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharNodeIcon(doc, c.itemMode ? item : nullptr, c.key, def), c.icon);
  }
}

TEST_F(CharTreeRules, WhereADropGoes) {
  std::set<int32_t> withoutNode;
  // Every character counts as having a node unless its id is put into withoutNode.
  auto hasNode = [&](int32_t id) { return withoutNode.count(id) == 0; };
  using Key_ = std::optional<TCharStateId>;
  struct Case {
    const char* what;
    TCharStateId source;
    Key_ target;  // none: below the last node
    TCharStateId lastDisplayed;
    Key_ result;
  };
  const TCharStateId last{c5, -1};
  // A character dropped onto a state of the character just above it would not move, so the drop is
  // refused. Onto a state further up, it lands on the character after that one; onto a state
  // below, it lands on that state's character. States move only among their own character's
  // states.
  const Case cases[] = {
      {"character onto a character", {c2, -1}, TCharStateId{c4, -1}, last, TCharStateId{c4, -1}},
      {"character onto itself", {c2, -1}, TCharStateId{c2, -1}, last, std::nullopt},
      {"character onto its own state", {c2, -1}, Key(c2, 1), last, std::nullopt},
      {"onto a state of the character right above", {c3, -1}, Key(c2, 2), last, std::nullopt},
      {"onto a state further up: after that one", {c5, -1}, Key(c2, 2), last,
       TCharStateId{c3, -1}},
      {"onto a state below: that character", {c1, -1}, Key(c3, 1), last, TCharStateId{c3, -1}},
      {"character below the last node", {c1, -1}, std::nullopt, last, TCharStateId{c5, -1}},
      {"below the last node, its states shown", {c1, -1}, std::nullopt, Key(c5, 2),
       TCharStateId{c5, -1}},
      {"state onto a state", Key(c2, 3), Key(c2, 1), last, Key(c2, 1)},
      {"state onto itself", Key(c2, 3), Key(c2, 3), last, std::nullopt},
      {"state onto its character", Key(c2, 3), TCharStateId{c2, -1}, last, std::nullopt},
      {"state onto another character's state", Key(c2, 3), Key(c3, 1), last, std::nullopt},
      {"state below the last node, its character last", Key(c5, 1), std::nullopt, Key(c5, 2),
       Key(c5, 2)},
      {"state below the last node, another character last", Key(c2, 1), std::nullopt, last,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ResolveCharDrop(doc, c.source, c.target, c.lastDisplayed, hasNode), c.result);
  }
  // The character after the one dropped on has no node yet: refused.
  withoutNode.insert(c3);
  EXPECT_EQ(ResolveCharDrop(doc, {c5, -1}, Key(c2, 2), last, hasNode), std::nullopt);
}

TEST_F(CharTreeRules, WhatDelDeletesAndWhatItAsks) {
  // Units and states of characters with more than two states can be deleted, a two-state
  // character's states cannot, and neither can a text character's value node.
  EXPECT_TRUE(CanDeleteCharNode(doc, {c3, -1}));
  EXPECT_TRUE(CanDeleteCharNode(doc, Key(c1, 1)));   // units
  EXPECT_TRUE(CanDeleteCharNode(doc, Key(c2, 2)));   // three states
  EXPECT_FALSE(CanDeleteCharNode(doc, Key(c3, 1)));  // two states
  EXPECT_FALSE(CanDeleteCharNode(doc, {c4, 0}));     // a text character's value
  // The question puts a blank line, written as \r\n\r\n, between the request and the node's label.
  EXPECT_EQ(CharNodeDeletionQuestion(doc, {c2, -1}),
            "Please confirm that you really wish to delete this character:\r\n\r\n"
            "2. upper surface colour");
  EXPECT_EQ(CharNodeDeletionQuestion(doc, Key(c1, 1)),
            "Please confirm that you really wish to delete this description of units\r\n\r\nmm");
  EXPECT_EQ(CharNodeDeletionQuestion(doc, Key(c2, 3)),
            "Please confirm that you really wish to delete this state\r\n\r\n3. reddish brown");
}

TEST_F(CharTreeRules, PopupMenuEntries) {
  using namespace cmd;
  const std::vector<int> tail = {kChooseFont, 0, kCancelItemMenu};
  // Entries with id 0 separate the groups of the menu.
  EXPECT_EQ(MenuIds(CharTreeMenu(doc, TCharStateId{c2, -1}, true)),
            (std::vector<int>{kEditCharacter, kAppendCharacter, kInsertCharacter, kDeleteCharacter,
                              0, kExpandAll, kCollapseAll, 0, kChooseFont, 0, kCancelItemMenu}));
  const TMenuEntries units = CharTreeMenu(doc, Key(c1, 1), true);
  EXPECT_EQ(units[3].id, kDeleteState);
  EXPECT_EQ(units[3].text, "De&lete units\tDel");
  EXPECT_EQ(CharTreeMenu(doc, Key(c2, 1), true)[3].text, "De&lete selected state\tDel");
  // Two states: no delete entry.
  EXPECT_EQ(MenuIds(CharTreeMenu(doc, Key(c3, 1), true)),
            (std::vector<int>{kEditCharacter, kAppendCharacter, kInsertCharacter, 0, kExpandAll,
                              kCollapseAll, 0, kChooseFont, 0, kCancelItemMenu}));
  // Below the nodes of an empty tree: append, font and cancel only.
  EXPECT_EQ(MenuIds(CharTreeMenu(doc, std::nullopt, false)),
            (std::vector<int>{kAppendCharacter, 0, kChooseFont, 0, kCancelItemMenu}));
}

// From character 2 forward, 3 is skipped because it is inapplicable and 4 is found; from 4
// backward, 3 is skipped again. Past either end the result is 0, and a character without a node is
// passed over like one that does not apply.
TEST_F(CharTreeRules, EnterSkipsCharactersThatDoNotApply) {
  TVOItemDesc* item = MakeItem("Carabus");
  Code(item, doc.Character(c2), "1");  // makes 3 inapplicable
  std::set<int32_t> withoutNode;
  auto hasNode = [&](int32_t id) { return withoutNode.count(id) == 0; };
  EXPECT_EQ(NextCodableCharacter(doc, item, 2, true, hasNode), c4);
  EXPECT_EQ(NextCodableCharacter(doc, item, 4, false, hasNode), c2);
  EXPECT_EQ(NextCodableCharacter(doc, item, 5, true, hasNode), 0);
  EXPECT_EQ(NextCodableCharacter(doc, item, 1, false, hasNode), 0);
  withoutNode.insert(c4);
  EXPECT_EQ(NextCodableCharacter(doc, item, 2, true, hasNode), c5);
}

}  // namespace
}  // namespace nivra::testing
