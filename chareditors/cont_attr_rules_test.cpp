/*
 * Tests the controlling-attribute rules against a test document. ContAttrRules builds characters
 * with given feature and state texts and turns 1-based state numbers into state ids. ScriptAsker
 * stands in for the page's boxes and dialogs: it answers from a script and records each question
 * in order. ContAttrDefineFlow adds a "hind wings" character whose first attribute is on state 1.
 * With these, PlanDefine and ApplyDefinePlan are driven end to end, and the document is then read
 * back to check the result. The pure helpers (button state, questions, cycle refusal, row upkeep)
 * are checked with case tables.
 */
#include "chareditors/cont_attr_rules.h"

#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra::testing {
namespace {

class ContAttrRules : public DocumentTest {
 protected:
  // A multistate character with these feature and state texts (stored form).
  TVOCharBaseDesc* Character(const std::string& feature, const std::vector<std::string>& states) {
    // The character gets as many states as texts given; its texts are then written through its
    // text record.
    TVOCharBaseDesc* ch = MakeChar(kCharUnordered, static_cast<uint32_t>(states.size()));
    TTextPair pair;
    TVOCharTextDesc* text = ch->GetTextDesc(pair, &doc, 0, 0);
    text->SetFeature(feature);
    for (size_t i = 0; i < states.size(); ++i)
      text->SetStateText(states[i], ch->StateId(static_cast<uint32_t>(i + 1)));
    return ch;
  }
  // Keeps the order of `numbers`, so a test can pass states out of order and see whether the
  // function under test sorts them.
  std::vector<int32_t> Ids(TVOCharBaseDesc* ch, std::vector<uint32_t> numbers) {
    std::vector<int32_t> ids;
    for (uint32_t n : numbers)
      ids.push_back(ch->StateId(n));
    return ids;
  }
};

TEST_F(ContAttrRules, DefaultLabel) {
  // These three plain characters make the empty-text character number 4, which its fallback label
  // "Character 4: state 1, or state 3" depends on.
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
  // The "three states" case passes states 3, 1, 2, yet the label lists them as 1, 2, 3. In the
  // last case the angle brackets of the comments are dropped and their words kept.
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
  // In UTF-8 form the label is 256 characters: 13 + 241 + 2 é. Cutting it to 255 keeps one é
  // whole, so it is 13 + 241 + 2 = 256 bytes long and ends in é's two bytes.
  const std::string utf8 = DefaultAttributeLabel(doc, ch->UniqueId(), Ids(ch, {1}), kTextUtf8);
  EXPECT_EQ(utf8.size(), 13u + 241u + 2u);
  EXPECT_EQ(utf8.substr(utf8.size() - 2), "\xC3\xA9");
  // In plain form each é is one byte, so the 256 bytes are cut to exactly 255.
  const std::string single = DefaultAttributeLabel(doc, ch->UniqueId(), Ids(ch, {1}), kTextPlain);
  EXPECT_EQ(single.size(), kMaxAttributeLabel);

  // Counted in UTF-8 characters, "a", "b" and "é" are three, so a limit of 3 keeps all four bytes
  // of "abé".
  EXPECT_EQ(CutLabel("ab\xC3\xA9"
                     "cd",
                     3, true),
            "ab\xC3\xA9");
  // A limit of 2 stops before the é's lead byte rather than keeping half of the sequence.
  EXPECT_EQ(CutLabel("ab\xC3\xA9"
                     "cd",
                     2, true),
            "ab");
  // A label shorter than the limit comes back unchanged; with `utf8` false the limit counts bytes.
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
  // State ids are plain numbers here because DecideDefineButton only compares them. Selecting
  // every state never enables Define. An attribute with nothing selected enables Define, which
  // then offers deletion. The same set in another order counts as the definition, which turns the
  // dependency controls on.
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
  // True as soon as one selected state is in `used`; an empty selection is never taken.
  EXPECT_TRUE(UsesTakenState({1, 4}, {4, 5}));
  EXPECT_FALSE(UsesTakenState({1, 2}, {4, 5}));
  EXPECT_FALSE(UsesTakenState({}, {4}));
  // Ids 10 and 12 hold {1, 2} in different orders and both count as duplicates of {1, 2}. 11 is a
  // subset and 13 a superset, so neither counts.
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
  // A label equal to the offered one is stored empty.
  EXPECT_EQ(LabelToStore("hind wings: absent", "hind wings: absent"), "");
  EXPECT_EQ(LabelToStore("wingless", "hind wings: absent"), "wingless");
}

// Answers the Define command's questions from a script and notes what was
// asked, in order.
class ScriptAsker : public TDefineAsker {
 public:
  struct Answer {
    // The default Answer is OK with the offered label kept and no new attribute, so `{{}}` scripts
    // one plain OK.
    Answer(bool ok = true, std::string label = {}, bool defineNew = false)
        : ok(ok), label(std::move(label)), defineNew(defineNew) {}
    bool ok;
    std::string label;  // the text entered (empty: left as offered)
    bool defineNew;     // the redefine dialog's choice
  };
  std::vector<Answer> answers;
  std::vector<std::string> asked;  // captions, "redefine: label", "label: offered"

  bool AskYesNo(const std::string&, const char* caption) override {
    asked.emplace_back(caption);
    return Next().ok;
  }
  bool AskRedefine(std::string& label, bool& defineNew) override {
    asked.push_back("redefine: " + label);
    const Answer a = Next();
    // An empty scripted label leaves the offered text in place, as if OK were pressed without
    // editing.
    if (!a.label.empty())
      label = a.label;
    defineNew = a.defineNew;
    return a.ok;
  }
  bool AskLabel(std::string& label) override {
    asked.push_back("label: " + label);
    const Answer a = Next();
    if (!a.label.empty())
      label = a.label;
    return a.ok;
  }

 private:
  // A question beyond the script fails the test and answers No or Cancel, so the plan ends as
  // kNothing rather than going on.
  Answer Next() {
    if (answers.empty()) {
      ADD_FAILURE() << "a question too many";
      return {false, {}, false};
    }
    Answer a = answers.front();
    // Answers are taken from the front so that they match the questions in the order they are
    // asked.
    answers.erase(answers.begin());
    return a;
  }
};

// A character "hind wings" with three states and one attribute on state 1.
class ContAttrDefineFlow : public ContAttrRules {
 protected:
  void SetUp() override {
    ContAttrRules::SetUp();
    wings = Character("hind wings", {"fully developed", "reduced to stubs", "absent"});
    // The first attribute is stored with an empty label, so its shown label is generated from the
    // texts.
    first = doc.CreateControllingAttribute(wings->UniqueId(), Ids(wings, {1}), 0, "")->UniqueId();
  }
  std::vector<int32_t> Attrs() {
    std::vector<int32_t> ids;
    wings->GetControls(ids);
    return ids;
  }
  TDefinePlan Plan(int32_t current, std::vector<uint32_t> states, ScriptAsker& asker) {
    return PlanDefine(doc, wings->UniqueId(), current, Ids(wings, states), Attrs(), kTextUtf8,
                      asker);
  }
  std::string Label(int32_t id) {
    std::string s;
    doc.Controlling(id)->GetLabel(s);
    return s;
  }
  std::vector<int32_t> States(int32_t id) {
    std::vector<int32_t> s;
    doc.Controlling(id)->GetStates(s);
    return s;
  }

  TVOCharBaseDesc* wings = nullptr;
  int32_t first = 0;
};

TEST_F(ContAttrDefineFlow, NewAttributeOffersTheGeneratedLabelAndStoresItEmpty) {
  ScriptAsker asker;
  // State 2 is neither taken nor duplicated, so the label box is the only question; its one OK
  // keeps the offered label.
  asker.answers = {{}};
  const TDefinePlan plan = Plan(0, {2}, asker);
  EXPECT_EQ(asker.asked, (std::vector<std::string>{"label: hind wings: reduced to stubs"}));
  ASSERT_EQ(plan.kind, TDefinePlan::kCreate);
  TVOControllingDesc* ca = ApplyDefinePlan(doc, wings->UniqueId(), plan);
  ASSERT_NE(ca, nullptr);
  // The kept generated label is stored empty, so it is built again whenever it is shown.
  EXPECT_EQ(Label(ca->UniqueId()), "");
  EXPECT_EQ(States(ca->UniqueId()), Ids(wings, {2}));

  ScriptAsker typed;
  // A typed label differs from the offered one and is stored as typed.
  typed.answers = {{true, "wingless"}};
  ca = ApplyDefinePlan(doc, wings->UniqueId(), Plan(0, {3}, typed));
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(Label(ca->UniqueId()), "wingless");
}

TEST_F(ContAttrDefineFlow, QuestionsComeInOrderAndAnyNoChangesNothing) {
  // A second attribute on states 1 and 2, duplicated once more.
  const int32_t both =
      doc.CreateControllingAttribute(wings->UniqueId(), Ids(wings, {1, 2}), 0, "both")->UniqueId();
  struct Case {
    const char* what;
    int32_t current;
    std::vector<uint32_t> states;
    std::vector<ScriptAsker::Answer> answers;
    std::vector<std::string> asked;
    TDefinePlan::Kind kind;
  };
  // State 1 is taken by `first`, so selecting it on the "[new]" row asks the taken-state question
  // first. States {1, 2} also duplicate `both`, which adds the duplicate question. Only after Yes
  // to both does the label box come, and Cancel there still gives kNothing. Nothing selected on an
  // attribute asks to delete it. Other states on an attribute open the redefine dialog on its
  // label.
  const Case cases[] = {
      {"used state, No", 0, {1}, {{false}}, {kStateUsedCaption}, TDefinePlan::kNothing},
      {"used state, Yes, then the duplicate, No",
       0,
       {1, 2},
       {{true}, {false}},
       {kStateUsedCaption, kDuplicateCaption},
       TDefinePlan::kNothing},
      {"used state, duplicate, label Cancel",
       0,
       {1, 2},
       {{true}, {true}, {false}},
       {kStateUsedCaption, kDuplicateCaption,
        "label: hind wings: fully developed, or reduced to stubs"},
       TDefinePlan::kNothing},
      {"nothing selected on an attribute, No",
       both,
       {},
       {{false}},
       {kDeleteAttributeCaption},
       TDefinePlan::kNothing},
      {"nothing selected on an attribute, Yes",
       both,
       {},
       {{true}},
       {kDeleteAttributeCaption},
       TDefinePlan::kDelete},
      {"redefine Cancel", both, {3}, {{false}}, {"redefine: both"}, TDefinePlan::kNothing},
  };
  for (const Case& c : cases) {
    // A fresh asker for each case, so every case starts with its own script and an empty record.
    ScriptAsker asker;
    asker.answers = c.answers;
    const TDefinePlan plan = Plan(c.current, c.states, asker);
    EXPECT_EQ(asker.asked, c.asked) << c.what;
    EXPECT_EQ(plan.kind, c.kind) << c.what;
  }
  // A refused command leaves the data set as it was.
  EXPECT_EQ(Attrs(), (std::vector<int32_t>{first, both}));
  ScriptAsker yes;
  yes.answers = {{true}};
  // Yes to the delete question on `both` with nothing selected removes it, leaving only `first`.
  ApplyDefinePlan(doc, wings->UniqueId(), Plan(both, {}, yes));
  EXPECT_EQ(Attrs(), (std::vector<int32_t>{first}));
}

TEST_F(ContAttrDefineFlow, RedefineKeepsOrChangesTheLabel) {
  // Unchanged generated label: only the states change, the label stays built.
  ScriptAsker keep;
  keep.answers = {{}};
  // The redefine dialog offers the stored-empty label as generated from state 1. OK without
  // editing changes only the states, so setLabel stays false and the label stays empty.
  TDefinePlan plan = Plan(first, {3}, keep);
  EXPECT_EQ(keep.asked, (std::vector<std::string>{"redefine: hind wings: fully developed"}));
  ASSERT_EQ(plan.kind, TDefinePlan::kRedefine);
  EXPECT_FALSE(plan.setLabel);
  ApplyDefinePlan(doc, wings->UniqueId(), plan);
  EXPECT_EQ(States(first), Ids(wings, {3}));
  EXPECT_EQ(Label(first), "");

  ScriptAsker edit;
  // An edited label in the redefine dialog sets both the new states and the label.
  edit.answers = {{true, "no wings"}};
  ApplyDefinePlan(doc, wings->UniqueId(), Plan(first, {2, 3}, edit));
  EXPECT_EQ(States(first), Ids(wings, {2, 3}));
  EXPECT_EQ(Label(first), "no wings");
}

TEST_F(ContAttrDefineFlow, DefineNewFromTheRedefineDialog) {
  // Label left as it was: the label box offers the generated one.
  ScriptAsker unchanged;
  // Choosing a new attribute with the label unedited asks the label box too. The dialog offered
  // the label for state 1; the box offers the one generated for state 2, and keeping it stores it
  // empty.
  unchanged.answers = {{true, "", true}, {}};
  TDefinePlan plan = Plan(first, {2}, unchanged);
  EXPECT_EQ(unchanged.asked, (std::vector<std::string>{"redefine: hind wings: fully developed",
                                                       "label: hind wings: reduced to stubs"}));
  ASSERT_EQ(plan.kind, TDefinePlan::kCreate);
  EXPECT_EQ(plan.label, "");
  // An edited label is taken without the second question.
  ScriptAsker edited;
  // An edited label is taken as the new attribute's label, so no label box follows the redefine
  // dialog.
  edited.answers = {{true, "stubs only", true}};
  plan = Plan(first, {2}, edited);
  EXPECT_EQ(edited.asked.size(), 1u);
  ASSERT_EQ(plan.kind, TDefinePlan::kCreate);
  TVOControllingDesc* ca = ApplyDefinePlan(doc, wings->UniqueId(), plan);
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(Label(ca->UniqueId()), "stubs only");
  EXPECT_EQ(States(first), Ids(wings, {1}));  // the shown attribute is untouched
}

TEST_F(ContAttrDefineFlow, CyclesAreRefusedOtherFailuresPassOn) {
  TVOCharBaseDesc* setae = Character("setae", {"present", "absent"});
  TVOControllingDesc* ca = doc.Controlling(first);
  // `first` (wings, state 1) now makes setae inapplicable. An attribute on setae that made wings
  // inapplicable would close a loop.
  ASSERT_TRUE(doc.AddDependencyByCharId(ca, setae->UniqueId()));
  TVOControllingDesc* back =
      doc.CreateControllingAttribute(setae->UniqueId(), Ids(setae, {2}), 0, "");
  bool cycle = false;
  EXPECT_FALSE(
      AddRefusingCycles([&] { return doc.AddDependencyByCharId(back, wings->UniqueId()); }, cycle));
  EXPECT_TRUE(cycle);
  std::vector<int32_t> controlled;
  doc.Controlling(back->UniqueId())->GetControlledChars(controlled);
  EXPECT_TRUE(controlled.empty());
  // Any other document exception passes through AddRefusingCycles unchanged.
  EXPECT_THROW(AddRefusingCycles([]() -> bool { throw TDirInOutEx(21); }, cycle), TDirInOutEx);

  // Id 0, the current character itself, or an already controlled character are all refused.
  EXPECT_TRUE(CanAddControlledChar(7, 3, {5}));
  EXPECT_FALSE(CanAddControlledChar(3, 3, {5}));  // the character itself
  EXPECT_FALSE(CanAddControlledChar(5, 3, {5}));  // already there
  EXPECT_FALSE(CanAddControlledChar(0, 3, {}));
  EXPECT_TRUE(CanApplyAttribute(9, {4}, {6}));
  EXPECT_FALSE(CanApplyAttribute(4, {4}, {6}));
  EXPECT_FALSE(CanApplyAttribute(6, {4}, {6}));  // defined on the character
  std::vector<int32_t> ids = {30, 10, 99, 20};
  // Ids missing from the order, like 99, end up after every ordered id.
  SortByOrder(ids, {10, 20, 30});
  EXPECT_EQ(ids, (std::vector<int32_t>{10, 20, 30, 99}));
}

TEST(ContAttrUpkeep, SingleSelection) {
  struct Case {
    int row;
    uint32_t n;
    int inserted, deleted;
  };
  // Rows are 0-based and numbers 1-based. {0, 1}: inserting at row 0 pushes the selection to 1,
  // while deleting number 1 leaves row 0. {3, 3}: row 3 lies after number 3, so an insert moves it
  // to 4 and a delete to 2. {2, 4}: number 4 is row 3, after row 2, so neither call moves it.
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
  // Inserting at number 3 (row 2) shifts rows 2 and 3 down to 3 and 4.
  EXPECT_EQ(RowsAfterInsert({0, 2, 3}, 3), (std::vector<int>{0, 3, 4}));
  // The deleted row is dropped from the selection and the rows after it move up: {0, 2, 3} at
  // number 3 gives {0, 2}, and at number 1 gives {1, 2}.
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
