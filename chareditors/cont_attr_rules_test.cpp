#include "chareditors/cont_attr_rules.h"

#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"

namespace nivra::testing {
namespace {

class ContAttrRules : public DocumentTest {
 protected:
  // A multistate character with these feature and state texts (stored form).
  TVOCharBaseDesc* Character(const std::string& feature, const std::vector<std::string>& states) {
    TVOCharBaseDesc* ch = MakeChar(kCharUnordered, static_cast<uint32_t>(states.size()));
    TTextPair pair;
    TVOCharTextDesc* text = ch->GetTextDesc(pair, &doc, 0, 0);
    text->SetFeature(feature);
    for (size_t i = 0; i < states.size(); ++i)
      text->SetStateText(states[i], ch->StateId(static_cast<uint32_t>(i + 1)));
    return ch;
  }
  std::vector<int32_t> Ids(TVOCharBaseDesc* ch, std::vector<uint32_t> numbers) {
    std::vector<int32_t> ids;
    for (uint32_t n : numbers)
      ids.push_back(ch->StateId(n));
    return ids;
  }
};

TEST_F(ContAttrRules, DefaultLabel) {
  for (int i = 0; i < 3; ++i)
    MakeChar();
  TVOCharBaseDesc* empty = Character("", {"", "", ""});  // character 4
  struct Case {
    const char* what;
    TVOCharBaseDesc* ch;
    std::vector<uint32_t> states;
    const char* label;
  };
  TVOCharBaseDesc* wings =
      Character("hind wings", {"fully developed", "reduced to stubs", "absent"});
  TVOCharBaseDesc* commented = Character("<adult> colour", {"black", "<rarely> green", "brown"});
  const Case cases[] = {
      {"empty texts", empty, {1, 3}, "Character 4: state 1, or state 3"},
      {"one state", wings, {2}, "hind wings: reduced to stubs"},
      {"three states",
       wings,
       {3, 1, 2},
       "hind wings: fully developed, reduced to stubs, or absent"},
      {"leading comment kept as text", commented, {2}, "adult colour: rarely green"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultAttributeLabel(doc, c.ch->UniqueId(), Ids(c.ch, c.states), kTextUtf8), c.label)
        << c.what;
}

TEST_F(ContAttrRules, LongLabelsAreCutOnACharacterBoundary) {
  // "Character 1: " is 13 characters; 241 more make 254, then two of two bytes.
  TVOCharBaseDesc* ch = Character("", {std::string(241, 'a') + "\\'e9\\'e9"});
  const std::string utf8 = DefaultAttributeLabel(doc, ch->UniqueId(), Ids(ch, {1}), kTextUtf8);
  EXPECT_EQ(utf8.size(), 13u + 241u + 2u);
  EXPECT_EQ(utf8.substr(utf8.size() - 2), "\xC3\xA9");
  const std::string single = DefaultAttributeLabel(doc, ch->UniqueId(), Ids(ch, {1}), kTextPlain);
  EXPECT_EQ(single.size(), kMaxAttributeLabel);

  EXPECT_EQ(CutLabel("ab\xC3\xA9"
                     "cd",
                     3, true),
            "ab\xC3\xA9");
  EXPECT_EQ(CutLabel("ab\xC3\xA9"
                     "cd",
                     2, true),
            "ab");
  EXPECT_EQ(CutLabel("abc", 5, true), "abc");
  EXPECT_EQ(CutLabel("abcdef", 4, false), "abcd");
  // 300 characters from long texts are offered cut.
  TVOCharBaseDesc* big = Character(std::string(150, 'f'), {std::string(150, 's')});
  EXPECT_EQ(DefaultAttributeLabel(doc, big->UniqueId(), Ids(big, {1}), kTextUtf8).size(),
            kMaxAttributeLabel);
}

TEST(ContAttrButtons, DefineAndDependencyControls) {
  struct Case {
    const char* what;
    std::vector<int32_t> selected;
    bool hasCurrent;
    std::vector<int32_t> current;
    uint32_t states;
    bool dependency, define;
  };
  const Case cases[] = {
      {"[new], nothing selected", {}, false, {}, 3, false, false},
      {"attribute, nothing selected: offers deletion", {}, true, {1}, 3, false, true},
      {"[new], one state", {1}, false, {}, 3, false, true},
      {"[new], every state", {0, 1, 2}, false, {}, 3, false, false},
      {"as defined, other order", {2, 0}, true, {0, 2}, 3, true, false},
      {"differs from the definition", {0}, true, {0, 2}, 3, false, true},
      {"differs, every state", {0, 1, 2}, true, {0, 2}, 3, false, false},
  };
  for (const Case& c : cases) {
    const TDefineButtonState s =
        DecideDefineButton(c.selected, c.hasCurrent ? &c.current : nullptr, c.states);
    EXPECT_EQ(s.dependencyControls, c.dependency) << c.what;
    EXPECT_EQ(s.define, c.define) << c.what;
  }
}

TEST(ContAttrDefine, QuestionsAndLabels) {
  EXPECT_TRUE(UsesTakenState({1, 4}, {4, 5}));
  EXPECT_FALSE(UsesTakenState({1, 2}, {4, 5}));
  EXPECT_FALSE(UsesTakenState({}, {4}));
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> others = {
      {10, {2, 1}}, {11, {1}}, {12, {1, 2}}, {13, {1, 2, 3}}};
  EXPECT_EQ(DuplicateAttributes({1, 2}, others), (std::vector<int32_t>{10, 12}));
  EXPECT_TRUE(DuplicateAttributes({3}, others).empty());
  EXPECT_EQ(DuplicateQuestion("wings: absent"),
            "The state(s) you have selected for defining this controlling attribute duplicate "
            "those of an existing controlling attribute:\r\n\r\nwings: absent\r\n\r\nDo you "
            "REALLY wish to create a duplicate definition?");
  EXPECT_EQ(DeleteAttributeQuestion("wings: absent"),
            "There are no states selected. Do you wish to DELETE this controlling "
            "attribute?\r\n\r\nwings: absent");
  EXPECT_EQ(LabelToStore("hind wings: absent", "hind wings: absent"), "");
  EXPECT_EQ(LabelToStore("wingless", "hind wings: absent"), "wingless");
}

TEST(ContAttrUpkeep, SingleSelection) {
  struct Case {
    int row;
    uint32_t n;
    int inserted, deleted;
  };
  const Case cases[] = {
      {-1, 1, 0, 0},  // no selection becomes row 0 both ways
      {-1, 4, 0, 0}, {0, 1, 1, 0}, {2, 3, 3, 2}, {2, 4, 2, 2}, {3, 3, 4, 2}, {0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowAfterInsert(c.row, c.n), c.inserted) << c.row << " " << c.n;
    EXPECT_EQ(RowAfterDelete(c.row, c.n), c.deleted) << c.row << " " << c.n;
  }
}

TEST(ContAttrUpkeep, MultipleSelection) {
  EXPECT_EQ(RowsAfterInsert({0, 2, 3}, 3), (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(RowsAfterDelete({0, 2, 3}, 3), (std::vector<int>{0, 2}));
  EXPECT_EQ(RowsAfterDelete({0, 2, 3}, 1), (std::vector<int>{1, 2}));
  // State 1 moved below state 3: rows 1 and 2 shift up toward its old place.
  EXPECT_EQ(RowsAfterMove({0, 2}, 1, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(RowsAfterMove({1}, 1, 3), (std::vector<int>{0}));
  // State 4 moved to the top.
  EXPECT_EQ(RowsAfterMove({0, 3}, 4, 1), (std::vector<int>{0, 1}));
  EXPECT_EQ(RowsAfterMove({4}, 4, 1), (std::vector<int>{4}));
}

}  // namespace
}  // namespace nivra::testing
