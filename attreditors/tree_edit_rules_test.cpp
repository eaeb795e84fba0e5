/*
 * Checks the tree edit rules. It runs the numeric value table in the default locale and again
 * under a decimal-comma locale when one is installed, then the key table and the box editing
 * flags. It also checks the conflict rule on attributes coded through the document, and the stored
 * text of a box, including a round trip through the data set.
 */
#include "attreditors/tree_edit_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "document/document_test_support.h"

namespace nivra::testing {
namespace {

// "-2--1" is two negative numbers joined by "-", and "0.5-.75" allows a bare leading full stop.
// "2--3" fails because -3 is below 2, and "1-2-3-4" has four numbers.
void ExpectNumericTable() {
  for (const char* valid : {"", "5", "2.5-4", "2-4-6", "3-3", "-2--1", "-5", "0.5-.75"})
    EXPECT_TRUE(IsValidNumericValue(valid)) << valid;
  for (const char* invalid :
       {"1-2-3-4", "4-2", "2-", "1..2", ".", "2--3", "-", "--5", "2-.", "1e5", "2,5", " 2"})
    EXPECT_FALSE(IsValidNumericValue(invalid)) << invalid;
}

TEST(TreeEditRules, NumericValues) {
  ExpectNumericTable();
  // The code points of minus, full stop, 0 and 9 pass; a letter, space, comma, plus, e and the
  // micro sign do not.
  for (uint32_t c : {0x2Du, 0x2Eu, 0x30u, 0x39u})
    EXPECT_TRUE(IsNumericBoxChar(c));
  for (uint32_t c : {0x61u, 0x20u, 0x2Cu, 0x2Bu, 0x65u, 0xB5u})
    EXPECT_FALSE(IsNumericBoxChar(c));
}

TEST(TreeEditRules, NumericValuesUnderADecimalCommaLocale) {
  // The locale name is copied, because a later setlocale call may overwrite the string it returns;
  // it is restored at the end.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* comma = nullptr;
  for (const char* name :
       {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma = name;
      break;
    }
  }
  // Skips when no decimal-comma locale is installed.
  if (comma == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  ExpectNumericTable();
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(TreeEditRules, KeysTypedInATree) {
  struct Case {
    uint32_t c;
    bool alt, editor;
    TTreeKeyAction action;
  };
  // Alt or a missing editor swallows any key. Otherwise a space starts empty, and printable ASCII
  // from "!" to "~" starts typing; tab, 0, 127, control codes and anything above ASCII stay with
  // the tree.
  const Case cases[] = {
      {'3', false, true, TTreeKeyAction::kStartTyping},
      {'a', false, true, TTreeKeyAction::kStartTyping},
      {'<', false, true, TTreeKeyAction::kStartTyping},
      {'~', false, true, TTreeKeyAction::kStartTyping},
      {' ', false, true, TTreeKeyAction::kStartEmpty},
      {'a', true, true, TTreeKeyAction::kSwallow},  // Alt with a letter
      {'a', false, false, TTreeKeyAction::kSwallow},
      {0xE9, false, true, TTreeKeyAction::kTreeOwn},  // an accented letter: search
      {0, false, true, TTreeKeyAction::kTreeOwn},     // an arrow key
      {'\t', false, true, TTreeKeyAction::kTreeOwn},
      {127, false, true, TTreeKeyAction::kTreeOwn},
      {3, false, true, TTreeKeyAction::kTreeOwn},  // Ctrl+C
  };
  for (const Case& k : cases)
    EXPECT_EQ(ClassifyTreeKey(k.c, k.alt, k.editor), k.action) << k.c;
}

TEST(TreeEditRules, EditableBoxes) {
  EXPECT_FALSE(IsValueBoxEditable({}));
  EXPECT_TRUE(IsValueBoxEditable({.hasItem = true}));
  EXPECT_FALSE(IsValueBoxEditable({.hasItem = true, .inapplicable = true}));
  // An attribute that is neither empty nor in the simple form blocks editing.
  EXPECT_FALSE(IsValueBoxEditable({.hasItem = true, .hasAttribute = true}));
  EXPECT_TRUE(IsValueBoxEditable({.hasItem = true, .hasAttribute = true, .emptyText = true}));
  EXPECT_TRUE(IsValueBoxEditable({.hasItem = true, .hasAttribute = true, .simpleForm = true}));
}

class TreeEditDocument : public DocumentTest {};

TEST_F(TreeEditDocument, ConflictsOfControlledData) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  TVOCharBaseDesc* size = MakeChar(kCharReal, 0);
  TVOCharBaseDesc* note = MakeChar(kCharText, 0);
  TVOItemDesc* item = MakeItem("Acacia");
  struct Case {
    TVOCharBaseDesc* ch;
    const char* text;
    bool certain, undecided;  // conflict when the answer is certain, undecided
  };
  // State codings such as "2" and "1/2", and real values, conflict for any nonzero answer. "U"
  // conflicts only for a certain answer, and notes and "-" never do.
  const Case cases[] = {
      {ch, "2", true, true},           {ch, "<only a note>", false, false},
      {ch, "-", false, false},         {ch, "U", true, false},
      {ch, "1/2", true, true},         {ch, "-<not here>", false, false},
      {size, "3.5", true, true},       {size, "2-4", true, true},
      {note, "<sandy>", false, false},
  };
  for (const Case& c : cases) {
    Code(item, c.ch, c.text);
    TAttribute a;
    ASSERT_TRUE(item->GetAttribute(a, c.ch->UniqueId())) << c.text;
    EXPECT_EQ(ConflictsWithControl(a, 1), c.certain) << c.text;
    EXPECT_EQ(ConflictsWithControl(a, -1), c.undecided) << c.text;
    // An answer of 0 never conflicts.
    EXPECT_FALSE(ConflictsWithControl(a, 0)) << c.text;
  }
  // "/" alone between non-counting chunks: only a certain answer counts it.
  TAttribute slash(ch->UniqueId());
  // An attribute holding a single Or chunk counts only for a positive answer.
  slash.AppendChunk(TAttrChunk::Symbol(kChunkOr));
  EXPECT_TRUE(ConflictsWithControl(slash, 1));
  EXPECT_FALSE(ConflictsWithControl(slash, -1));
}

TEST_F(TreeEditDocument, StoredTextOfABox) {
  TVOCharBaseDesc* length = MakeChar(kCharReal, 0);
  TVOCharBaseDesc* habitat = MakeChar(kCharText, 0);
  TVOItemDesc* item = MakeItem("Acacia");
  // A real value is stored as typed. A text value is wrapped in "<" ">" except for "-" and "U",
  // and its braces and backslashes are escaped with a backslash.
  EXPECT_EQ(ValueBoxStoredText("12-15", kCharReal), "12-15");
  EXPECT_EQ(ValueBoxStoredText("sandy heath", kCharText), "<sandy heath>");
  EXPECT_EQ(ValueBoxStoredText("-", kCharText), "-");
  EXPECT_EQ(ValueBoxStoredText("U", kCharText), "U");
  EXPECT_EQ(ValueBoxStoredText("a {b} c\\d", kCharText), "<a \\{b\\} c\\\\d>");
  // Windows-1252 characters become their byte, others an escape.
  EXPECT_EQ(ValueBoxStoredText("\xC2\xB5m \xC3\xA9", kCharText), "<\xB5m \xE9>");
  EXPECT_EQ(ValueBoxStoredText("\xE2\x82\xAC", kCharText), "<\x80>");
  EXPECT_EQ(ValueBoxStoredText("\xD0\x96", kCharText), "<\\u1046\\'3f>");

  // What is stored reads back the same as UTF-8.
  const std::string typed = "\xC2\xB5m, caf\xC3\xA9, \xD0\x96uk {x}";
  // The stored form, set through the document and read back as UTF-8, gives the typed text again.
  ASSERT_TRUE(doc.SetAttributeText(item, habitat, ValueBoxStoredText(typed, kCharText)));
  std::string back;
  ASSERT_TRUE(item->GetAttributeText(back, habitat->UniqueId(), kTextUtf8, &doc, 0));
  EXPECT_EQ(back, typed);
  // The trailing space of a real value is not stored.
  ASSERT_TRUE(doc.SetAttributeText(item, length, ValueBoxStoredText("12-15 ", kCharReal)));
  EXPECT_EQ(Text(item->UniqueId(), length->UniqueId()), "12-15");
}

}  // namespace
}  // namespace nivra::testing
