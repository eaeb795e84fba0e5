/*
 * Tests the attribute text rules: how typed text is trimmed and bracketed for each character type,
 * how the check answers for an item whose applicability for the character is inapplicable,
 * undecided or applicable, and the error-box text with and without a position. The fixture builds
 * a small data set in which a controlling attribute on C decides whether X applies. Its three
 * items give the three verdicts.
 */
#include "attreditors/attr_text_rules.h"

#include <gtest/gtest.h>

#include "document/char_record_attr.h"
#include "document/document_test_support.h"

namespace nivra::testing {
namespace {

TEST(AttrTextRules, PreparedText) {
  struct Case {
    const char* typed;
    int type;
    const char* prepared;
  };
  const Case cases[] = {
      {"sandy heath", kCharText, "<sandy heath>"},
      {"sandy heath  \t", kCharText, "<sandy heath>"},
      {"-", kCharText, "-"},
      {"U", kCharText, "U"},
      {"U ", kCharText, "U"},
      {"u", kCharText, "<u>"},
      {"-/U", kCharText, "<-/U>"},
      {"", kCharText, ""},  // no attribute, not an empty comment
      {"   ", kCharText, ""},
      {"12-15 ", kCharReal, "12-15"},
      {"1/3", kCharUnordered, "1/3"},
      {" 2", kCharOrdered, " 2"},  // only trailing blanks go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(PrepareAttributeText(c.typed, c.type), c.prepared);
  }
}

// C (ordered, 3 states) makes X (unordered, 2 states) inapplicable through
// its states 1 and 2; three items code C so that X is inapplicable,
// undecided and applicable.
class AttrTextCheck : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    cId = MakeChar(kCharOrdered, 3)->UniqueId();
    xId = MakeChar(kCharUnordered, 2)->UniqueId();
    tId = MakeChar(kCharText)->UniqueId();
    TVOCharBaseDesc* c = doc.Character(cId);
    // The controlling attribute groups C's states 1 and 2; adding X as its dependant makes X
    // inapplicable for an item coded with either state.
    const int32_t ca =
        doc.CreateControllingAttribute(cId, {c->StateId(1), c->StateId(2)}, 0, "")->UniqueId();
    doc.AddDependencyById(ca, doc.Character(xId));
    // Item 0 is coded "1" (X inapplicable), item 1 "U" (undecided) and item 2 "3" (applicable);
    // the enum in the case table depends on this order.
    const char* codings[] = {"1", "U", "3"};
    for (int i = 0; i < 3; ++i) {
      items[i] = MakeItem("item " + std::to_string(i))->UniqueId();
      Code(doc.Item(items[i]), doc.Character(cId), codings[i]);
    }
  }
  TAttributeParseEx Check(int verdictItem, int32_t charId, const std::string& typed) {
    TVOCharBaseDesc* ch = doc.Character(charId);
    int32_t responsible = 0;
    // The verdict comes from the document, as the view gets it; the responsible character it fills
    // in is not looked at here.
    const int verdict = doc.IsInapplicable(doc.Item(items[verdictItem]), ch, responsible);
    // Prepares with the character's own type, so a text character's text is bracketed before it is
    // checked.
    return CheckAttributeText(PrepareAttributeText(typed, ch->hdr.type), TAttrCharRecord(*ch),
                              verdict);
  }

  int32_t cId = 0, xId = 0, tId = 0;
  int32_t items[3] = {};
};

TEST_F(AttrTextCheck, InapplicableAttributesTakeOnlyCommentsAndTheMark) {
  enum { kInapplicableItem, kUndecidedItem, kApplicableItem };
  struct Case {
    int item;
    const char* typed;
    int32_t type;
    int32_t position;
  };
  // Type 5 is the answer for data on an inapplicable attribute. "U" and "-/U" fail for the
  // inapplicable item but pass for the undecided one, because unknown and or chunks are then
  // allowed.
  const Case cases[] = {
      {kInapplicableItem, "1", 5, -1},
      {kInapplicableItem, "-", 0, -1},
      {kInapplicableItem, "<seen once>", 0, -1},
      {kInapplicableItem, "<seen once>-", 0, -1},
      {kInapplicableItem, "U", 5, -1},
      {kInapplicableItem, "-/U", 5, -1},
      {kUndecidedItem, "U", 0, -1},
      {kUndecidedItem, "-/U", 0, -1},
      {kUndecidedItem, "-", 0, -1},
      {kUndecidedItem, "2", 5, -1},
      {kApplicableItem, "2", 0, -1},
      {kApplicableItem, "1/2", 0, -1},
      {kApplicableItem, "3", TAttributeParseEx::kInvalidStateNumber, 0},
      // The strict parse comes first, whatever the applicability.
      {kInapplicableItem, "1 /2", TAttributeParseEx::kBadSymbol, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " for item " + std::to_string(c.item));
    const TAttributeParseEx e = Check(c.item, xId, c.typed);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.position, c.position);
  }
}

TEST_F(AttrTextCheck, PositionsCountTheBracketAddedToATextCharactersText) {
  // "ab>cd" is parsed as "<ab>cd>": the 'c' after the comment is the fifth
  // character.
  const TAttributeParseEx e = Check(2, tId, "ab>cd");
  EXPECT_EQ(e.type, TAttributeParseEx::kBadSymbol);
  // Position 4 is 0-based in the prepared text; the message adds one and reports position 5.
  EXPECT_EQ(e.position, 4);
  EXPECT_EQ(AttributeErrorMessage(e),
            "The attribute you have been editing is not valid:\n"
            "A bad or invalid symbol was found near character position 5.\n\n"
            "Please correct this error before continuing");
  // Plain text and the unknown mark both pass for the applicable item.
  EXPECT_EQ(Check(2, tId, "sandy heath").type, 0);
  EXPECT_EQ(Check(2, tId, "U").type, 0);
}

TEST(AttrTextRules, MessagesWithoutPositionOrError) {
  EXPECT_EQ(AttributeErrorMessage(TAttributeParseEx(TAttributeParseEx::kDataOnInapplicable, -1)),
            "The attribute you have been editing is not valid:\n"
            "This attribute has been made inapplicable, but an attempt to encode data was "
            "found.\n\n"
            "Please correct this error before continuing");
  // A default error has no type, so only the heading and the closing request remain.
  EXPECT_EQ(AttributeErrorMessage(TAttributeParseEx()),
            "The attribute you have been editing is not valid:\n"
            "Please correct this error before continuing");
}

}  // namespace
}  // namespace nivra::testing
