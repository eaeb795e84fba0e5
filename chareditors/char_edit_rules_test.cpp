/*
 * Table-driven tests of the character editor's rules. Each test lists cases with inputs and the
 * expected answer, then loops over them, streaming a label into any failure message so the failing
 * row can be found. The tests pin the order of the completeness checks, the exact message texts
 * with their \r\n separators, the saturation and clamping of the number field, the selector's
 * texts around the extra row, the tab refresh groups and the Enter movement in the states page.
 */
#include "chareditors/char_edit_rules.h"

#include <gtest/gtest.h>

#include "document/nivra_document.h"
#include "store/char_base_desc.h"

namespace nivra::testing {
namespace {

TEST(CharEditRules, CompletenessCheck) {
  struct Case {
    const char* what;
    TCharCheckFacts facts;
    TCharCheck expected;
  };
  // Builds the facts positionally; closing and list focus default to false, so most rows need only
  // four values.
  auto facts = [](int type, uint32_t states, bool empty, bool deleteEmpty, bool closing = false,
                  bool list = false) {
    TCharCheckFacts f;
    f.type = type;
    f.stateCount = states;
    f.featureEmpty = empty;
    f.deleteEmpty = deleteEmpty;
    f.closing = closing;
    f.listHasFocus = list;
    return f;
  };
  // Rows are grouped by the first rule that fires: untyped cases, then missing states, then the
  // feature question. The "numeric without units" row checks that an integer type with 0 states
  // still passes, because only multistate types need states.
  const Case cases[] = {
      {"untyped, empty, may delete", facts(kCharUndefined, 0, true, true),
       TCharCheck::kDeleteEmpty},
      {"untyped, empty, closing", facts(kCharUndefined, 0, true, true, true),
       TCharCheck::kDeleteEmpty},
      {"untyped, empty, going to a new one", facts(kCharUndefined, 0, true, false),
       TCharCheck::kTypeUnknown},
      {"untyped with a feature", facts(kCharUndefined, 0, false, true), TCharCheck::kTypeUnknown},
      {"untyped with a feature, closing", facts(kCharUndefined, 0, false, true, true),
       TCharCheck::kTypeUnknown},
      {"multistate without states", facts(kCharUnordered, 0, false, true),
       TCharCheck::kStatesMissing},
      {"list type without states, closing", facts(kCharList, 0, false, true, true),
       TCharCheck::kStatesMissing},
      {"multistate without states nor feature", facts(kCharOrdered, 0, true, true),
       TCharCheck::kStatesMissing},
      {"numeric without units", facts(kCharInteger, 0, false, true), TCharCheck::kLeave},
      {"typed, no feature", facts(kCharReal, 1, true, true), TCharCheck::kAskFeature},
      {"typed, no feature, closing", facts(kCharText, 0, true, true, true), TCharCheck::kLeave},
      {"typed, no feature, list focused", facts(kCharText, 0, true, false, false, true),
       TCharCheck::kLeave},
      {"complete", facts(kCharUnordered, 3, false, true), TCharCheck::kLeave},
  };
  // c.what names the failing row in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(DecideCharacterCheck(c.facts), c.expected) << c.what;
}

TEST(CharEditRules, TypeChange) {
  using D = TTypeChangeDecision;
  struct Case {
    bool allowed;
    int reason;
    D::Kind kind;
    const char* text;
  };
  // The expected texts are whole literals, so any change in wording or in the \r\n\r\n separator
  // fails here. The kIgnore and the plain-heading rows cover reasons that have no case of their
  // own.
  const Case cases[] = {
      {true, kTypeChangeOk, D::kProceed, ""},
      {true, kTypeChangeControlling, D::kProceed, ""},
      {true, kTypeChangeItemsCoded, D::kAsk,
       "Items have been encoded for this character. Do you really wish to make this change?"},
      {true, kTypeChangeRanges, D::kAsk,
       "Ranges have been encoded for this multistate character. This change will affect the "
       "interpretation of those ranges. Are you sure you wish to make this change?"},
      {true, kTypeChangeDecimals, D::kAsk,
       "Values have been coded for this character which contain decimal values. Converting "
       "this character to integer numeric will truncate those values. Are you sure you wish to "
       "make this change?"},
      {true, kTypeChangeMultipleStates, D::kIgnore, ""},
      {false, kTypeChangeItemsCoded, D::kRefuse,
       "Unable to change the character type.\r\n\r\nItems are currently encoded for this "
       "character."},
      {false, kTypeChangeControlling, D::kRefuse,
       "Unable to change the character type.\r\n\r\nControlling attributes are currently "
       "defined on the basis of this character."},
      {false, kTypeChangeUnsupported, D::kRefuse,
       "Unable to change the character type.\r\n\r\nThe newly specified type is not supported"},
      {false, kTypeChangeDecimals, D::kRefuse, "Unable to change the character type.\r\n\r\n"},
  };
  // Both kind and text are compared for every row, so a proceeding or ignored decision must also
  // keep its text empty.
  for (const Case& c : cases) {
    const D d = DecideTypeChange(c.allowed, c.reason);
    EXPECT_EQ(d.kind, c.kind) << c.allowed << " " << c.reason;
    EXPECT_EQ(d.text, c.text) << c.allowed << " " << c.reason;
  }
}

// An unlisted reason gets the heading alone; the mandatory text depends only on the stored flag.
TEST(CharEditRules, FlagRefusals) {
  EXPECT_EQ(ExclusiveRefusalText(kTypeChangeMultipleStates),
            "Unable to make this character exclusive.\r\n\r\nItems are currently encoded for "
            "this character as having multiple states.");
  EXPECT_EQ(ExclusiveRefusalText(kTypeChangeUnsupported),
            "Unable to make this character exclusive.\r\n\r\nThe character type is "
            "inappropriate for this change");
  EXPECT_EQ(ExclusiveRefusalText(kTypeChangeUnknownFlag),
            "Unable to make this character exclusive.\r\n\r\n");
  EXPECT_EQ(MandatoryRefusalText(false), "Unable to make character mandatory.");
  EXPECT_EQ(MandatoryRefusalText(true), "Unable to make character not mandatory.");
}

TEST(CharEditRules, NumberField) {
  struct Case {
    const char* text;
    uint32_t current;
    uint32_t count;
    bool move;
    uint32_t number;
    bool creating;
  };
  // Most rows use current 3 and count 8, which makes 9 (count + 1) the first number that creates a
  // new character. The last two rows use an empty data set, where any number other than the
  // current one goes to 1 and creates.
  const Case cases[] = {
      {"", 3, 8, false, 0, false},
      {"3", 3, 8, false, 0, false},  // the current number
      {"5", 3, 8, true, 5, false},
      {"0", 3, 8, true, 1, false},   // 0 stands for 1
      {"0", 1, 8, true, 1, false},   // read before 0 becomes 1: the check still runs
      {"x", 3, 8, true, 1, false},   // no digits: 0
      {"7b", 3, 8, true, 7, false},  // leading digits only
      {"8", 3, 8, true, 8, false},
      {"9", 3, 8, true, 9, true},                     // one past the last: new
      {"250", 3, 8, true, 9, true},                   // far past: still count + 1
      {"99999999999999999999", 3, 8, true, 9, true},  // saturates, never wraps to a small number
      {"4294967296", 3, 8, true, 9, true},
      {"1", 1, 0, false, 0, false},
      {"2", 1, 0, true, 1, true},  // empty data set
  };
  // number and creating are checked only when a move is expected, since they keep their defaults
  // otherwise.
  for (const Case& c : cases) {
    const TNumberTarget t = ReadCharacterNumber(c.text, c.current, c.count);
    EXPECT_EQ(t.move, c.move) << c.text;
    if (!c.move)
      continue;
    EXPECT_EQ(t.number, c.number) << c.text;
    EXPECT_EQ(t.creating, c.creating) << c.text;
  }
}

TEST(CharEditRules, SelectorRows) {
  struct Case {
    const char* what;
    uint32_t row, count, current;
    bool untyped, newChar;
    const char* text;
    bool isNew, feature;
  };
  // Rows are 0-based and numbers 1-based, so row 1 shows "2. ". With newCharacter set and count 9,
  // row 8 is the new character and row 9 is blank; without it, row 9 is the extra row "10. [new]".
  const Case cases[] = {
      {"feature row", 1, 8, 3, false, false, "2. ", false, true},
      {"current typed", 2, 8, 3, false, false, "3. ", false, true},
      {"current untyped", 2, 8, 3, true, false, "3. [new]", true, false},
      {"extra row", 8, 8, 3, false, false, "9. [new]", true, false},
      {"extra row after a new character", 9, 9, 9, true, true, "", false, false},
      {"new character itself", 8, 9, 9, true, true, "9. [new]", true, false},
      {"untyped last, not appended by the editor", 9, 9, 9, true, false, "10. [new]", true, false},
      {"past the extra row", 10, 8, 3, false, false, "", false, false},
  };
  for (const Case& c : cases) {
    const TSelectorRowText r = SelectorRowText(c.row, c.count, c.current, c.untyped, c.newChar);
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(r.isNew, c.isNew) << c.what;
    EXPECT_EQ(r.feature, c.feature) << c.what;
  }
}

// Numeric types label the tab Units; every other type, text included, labels it States.
TEST(CharEditRules, TypeLabelsAndTabRefresh) {
  EXPECT_STREQ(StatesTabLabel(kCharInteger), "Units");
  EXPECT_STREQ(StatesTabLabel(kCharReal), "Units");
  EXPECT_STREQ(StatesTabLabel(kCharOrdered), "States");
  EXPECT_STREQ(StatesTabLabel(kCharText), "States");
  EXPECT_STREQ(StatesPageLabel(kCharReal), "&Units:");
  EXPECT_STREQ(StatesPageLabel(kCharUnordered), "Defi&ned states:");
  struct Case {
    int previous, current;
    bool refresh;
  };
  // The pairs cover each change of group, each stay within a group, the initial 8, and the
  // undefined type, which refreshes even after itself.
  const Case cases[] = {
      {8, kCharUnordered, true},          {kCharUnordered, kCharOrdered, false},
      {kCharOrdered, kCharInteger, true}, {kCharInteger, kCharReal, false},
      {kCharReal, kCharText, true},       {kCharText, kCharText, false},
      {kCharText, kCharUndefined, true},  {kCharUndefined, kCharUndefined, true},
      {kCharUndefined, kCharList, true},  {kCharText, kCharUnordered, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabRefreshNeeded(c.previous, c.current), c.refresh)
        << c.previous << " -> " << c.current;
}

TEST(CharEditRules, StatesPage) {
  struct Case {
    int row;
    uint32_t states;
    bool back;
    int expected;
  };
  // With 3 states, rows 0 to 2 are states and row 3 is the extra row. With 0 states, row 0 is the
  // extra row and stays.
  const Case cases[] = {
      {0, 3, false, 1}, {2, 3, false, 3},  // the last state moves on to the extra row
      {3, 3, false, 3},                    // the extra row stays
      {3, 3, true, 2},  {0, 3, true, 0},  {-1, 3, false, -1}, {-1, 3, true, -1}, {0, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StateEnterRow(c.row, c.states, c.back), c.expected) << c.row << " " << c.back;
  // The question puts the state's number and text after a blank line.
  EXPECT_EQ(StateDeleteQuestion(2, "red"),
            "Please confirm that you really wish to delete this state\r\n\r\n2. red");
}

}  // namespace
}  // namespace nivra::testing
