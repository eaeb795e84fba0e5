/*
 * Tests the grid data source on documents built by the DocumentTest fixture. Each test makes
 * characters and items, codes attributes and reads cells through At. At flattens the filled
 * TGridCell and GetGridCell's result into Shown, so one EXPECT_EQ compares a whole cell and prints
 * it on a mismatch. Table-driven cases cover headings, attribute codings, applicability, open
 * editors and UTF-8 cutting. Each case adds a fresh item, so the row under test is looked up from
 * the item's number.
 */
#include "attreditors/nivra_data_source.h"

#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/active_editor.h"
#include "store/char_text_desc.h"
#include "store/desc_ref.h"

namespace nivra::testing {
namespace {

// What a cell shows, in one line for a table of cases.
struct Shown {
  // What GetGridCell returned; false means the grid keeps its defaults.
  bool filled = false;
  std::string text;
  // int64_t lets -1 mean "unset optional" without clashing with any 32-bit colour.
  int64_t textColour = -1;  // -1: the grid's
  int64_t background = -1;
  uint32_t alignment = 0;
  uint32_t flags = 0;
  // The defaulted comparison covers every field, so a stray flag or colour fails the case.
  bool operator==(const Shown&) const = default;
};

// gtest uses this to print both Shown values when EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << s.filled << ", \"" << s.text << "\", " << s.textColour << ", " << s.background
            << ", " << s.alignment << ", " << s.flags << "}";
}

// A filled text cell carries the multi-line default plus the UTF-8 flag. kMarked adds the
// inapplicable mark on top.
constexpr uint32_t kUtf8 = kCellMultiLine | kCellUtf8;
constexpr uint32_t kMarked = kUtf8 | kCellInapplicable;

class GridCellTest : public DocumentTest {
 protected:
  Shown At(int32_t column, int32_t row) {
    // Starts from a default cell, as GetGridCell expects.
    TGridCell cell;
    Shown s;
    s.filled = GetGridCell(doc, column, row, cell);
    s.text = cell.text;
    s.textColour = cell.textColour ? int64_t{*cell.textColour} : -1;
    s.background = cell.background ? int64_t{*cell.background} : -1;
    s.alignment = cell.alignment;
    s.flags = cell.flags;
    return s;
  }
  void SetFeature(TVOCharBaseDesc* ch, const std::string& stored) {
    // Writes the feature in stored form. Headings expects "caf\\'e9" to be read back as the UTF-8
    // bytes \xc3\xa9.
    ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0)->SetFeature(stored);
  }
};

// A bare document has no master record, so the counts are -1 and every cell is left to the grid.
TEST(GridCellCounts, WithoutAMasterRecordTheGridIsEmpty) {
  TNivraDocument doc;
  EXPECT_EQ(GridRowCount(doc), -1);
  EXPECT_EQ(GridColumnCount(doc), -1);
  TGridCell cell;
  EXPECT_FALSE(GetGridCell(doc, 0, 0, cell));
}

TEST_F(GridCellTest, ADataSetWithoutItemsOrCharactersShowsOneEmptyRowAndColumn) {
  EXPECT_EQ(GridRowCount(doc), 1);
  EXPECT_EQ(GridColumnCount(doc), 1);
  // The empty fall-through sets neither alignment nor kCellUtf8, so only kCellMultiLine remains.
  const Shown empty{true, "", -1, -1, 0, kCellMultiLine};
  for (auto [c, r] : {std::pair{0, 0}, {-1, 0}, {-2, 0}, {0, -1}, {0, -2}, {-1, -1}, {-2, -2}}) {
    SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
    EXPECT_EQ(At(c, r), empty);
  }
  // One character, still no item: its headings show, the row stays empty.
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 2);
  SetFeature(ch, "leg colour");
  // The number heading of column 0 is "1". Number headings carry no UTF-8 flag and no alignment.
  EXPECT_EQ(At(0, -2), (Shown{true, "1", -1, -1, 0, kCellMultiLine}));
  EXPECT_EQ(At(0, -1), (Shown{true, "leg colour", -1, -1, kAlignTopLeft, kUtf8}));
  // With no items, row 0 maps to item id 0, so even the name column is empty.
  EXPECT_EQ(At(0, 0), empty);
  EXPECT_EQ(At(-1, 0), empty);
}

TEST_F(GridCellTest, Headings) {
  TVOCharBaseDesc* a = MakeChar(kCharUnordered, 2);
  TVOCharBaseDesc* b = MakeChar(kCharText);
  SetFeature(a, "caf\\'e9 colour");
  const int32_t bId = b->UniqueId();
  MakeItem("Carabus");
  TVOItemDesc* variant = MakeItem("Carabus {\\i nitens}");
  variant->hdr.flags |= kItemVariant;
  MakeItem("");
  EXPECT_EQ(GridRowCount(doc), 3);
  EXPECT_EQ(GridColumnCount(doc), 2);
  EXPECT_EQ(At(-2, 0), (Shown{true, "1", -1, -1, 0, kCellMultiLine}));
  EXPECT_EQ(At(-2, 2), (Shown{true, "3", -1, -1, 0, kCellMultiLine}));
  EXPECT_EQ(At(1, -2), (Shown{true, "2", -1, -1, 0, kCellMultiLine}));
  EXPECT_EQ(At(-1, 0), (Shown{true, "Carabus", -1, -1, kAlignName, kUtf8}));
  // The test expects the name's markup to be gone and the variant's "(+) " to come first.
  EXPECT_EQ(At(-1, 1), (Shown{true, "(+) Carabus nitens", -1, -1, kAlignName, kUtf8}));
  // The variant mark goes with the flag at the next look.
  variant->hdr.flags &= static_cast<uint8_t>(~kItemVariant);
  EXPECT_EQ(At(-1, 1).text, "Carabus nitens");
  // An empty name is still a filled cell, unlike a character without a text record.
  EXPECT_EQ(At(-1, 2), (Shown{true, "", -1, -1, kAlignName, kUtf8}));
  EXPECT_EQ(At(0, -1), (Shown{true, "caf\xc3\xa9 colour", -1, -1, kAlignTopLeft, kUtf8}));
  // A character without a text record leaves its feature cell to the grid.
  doc.Character(bId)->MainTextPair() = TTextPair{};
  EXPECT_FALSE(At(1, -1).filled);
  // Heading corners and cells beyond the lists are empty.
  EXPECT_EQ(At(-1, -1), (Shown{true, "", -1, -1, 0, kCellMultiLine}));
  EXPECT_EQ(At(-2, -1), (Shown{true, "", -1, -1, 0, kCellMultiLine}));
  // Column 5 lies past the character list, so its id is 0 and the cell falls through empty even
  // though row 0 has an item.
  EXPECT_EQ(At(5, 0), (Shown{true, "", -1, -1, 0, kCellMultiLine}));
}

TEST_F(GridCellTest, AttributeCells) {
  TVOCharBaseDesc* multi = MakeChar(kCharUnordered, 3);
  const int32_t multiId = multi->UniqueId();
  const int32_t textId = MakeChar(kCharText)->UniqueId();
  const int32_t realId = MakeChar(kCharReal, 1)->UniqueId();
  struct Case {
    const char* what;
    int32_t charId;
    const char* coding;  // attribute text; "" stores none
    int32_t implicitNumber;
    Shown shown;
  };
  // Every case creates its own item, named after the case. The expected cells follow
  // FillAttributeCell's rules: comments of non-text characters dropped, grey ground for non-simple
  // forms, grey implicit number only without stored chunks.
  const Case cases[] = {
      {"simple multistate", multiId, "1/3", 0, {true, "1/3", -1, -1, kAlignTopCentre, kUtf8}},
      {"comment left out, not simple",
       multiId,
       "2<mostly>",
       0,
       {true, "2", -1, kComplexBackground, kAlignTopCentre, kUtf8}},
      {"range is not simple",
       multiId,
       "1-3",
       0,
       {true, "1-3", -1, kComplexBackground, kAlignTopCentre, kUtf8}},
      {"implicit, no attribute",
       multiId,
       "",
       2,
       {true, "2", kImplicitText, -1, kAlignTopCentre, kUtf8}},
      {"implicit, coded", multiId, "3", 2, {true, "3", -1, -1, kAlignTopCentre, kUtf8}},
      {"implicit, comment only: a chunk is stored",
       multiId,
       "<not seen>",
       2,
       {true, "", -1, kComplexBackground, kAlignTopCentre, kUtf8}},
      {"no attribute", multiId, "", 0, {true, "", -1, -1, kAlignTopCentre, kUtf8}},
      {"text whole, never grey",
       textId,
       "<smooth <or> shiny>",
       0,
       {true, "smooth <or> shiny", -1, -1, kAlignTopLeft, kUtf8}},
      {"real value", realId, "2.5-3", 0, {true, "2.5-3", -1, -1, kAlignTopCentre, kUtf8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVOCharBaseDesc* ch = doc.Character(c.charId);
    // The character is shared across cases, so the implicit state is set afresh each time. 0 means
    // none (-1); otherwise the state id of that number is used.
    ch->hdr.implicitState = c.implicitNumber != 0 ? ch->StateId(c.implicitNumber) : -1;
    TVOItemDesc* item = MakeItem(c.what);
    // An empty coding stores nothing. A coding the document rejects is reported and its case
    // skipped.
    if (*c.coding) {
      try {
        Code(item, doc.Character(c.charId), c.coding);
      } catch (const ExceptionBase& e) {
        ADD_FAILURE() << e.GetMessageText();
        continue;
      }
    }
    // Item and character numbers are 1-based, while grid rows and columns are 0-based.
    const int row = static_cast<int>(doc.ItemNumber(item->UniqueId())) - 1;
    const int column = static_cast<int>(doc.CharacterNumber(c.charId)) - 1;
    EXPECT_EQ(At(column, row), c.shown);
  }
}

TEST_F(GridCellTest, InapplicableAndUndecidedCellsAreMarkedWithoutTheImplicitValue) {
  // C (2 states) controls D through state 2; D has implicit state 1.
  TVOCharBaseDesc* c = MakeChar(kCharUnordered, 2);
  const int32_t cId = c->UniqueId();
  const int32_t dId = MakeChar(kCharUnordered, 2)->UniqueId();
  TVOControllingDesc* ca =
      doc.CreateControllingAttribute(cId, {doc.Character(cId)->StateId(2)}, 0, "");
  doc.AddDependency(ca, doc.Character(dId));
  doc.Character(dId)->hdr.implicitState = doc.Character(dId)->StateId(1);
  struct Case {
    const char* controlling;
    const char* dependent;
    Shown shown;
  };
  // With C = 1, D is applicable and uncoded, so its implicit "1" shows grey. With C = 2 or
  // undecided, D is marked and the implicit value is withheld. The stored "-" under an
  // inapplicable D is both marked and not in simple form.
  const Case cases[] = {
      {"1", "", {true, "1", kImplicitText, -1, kAlignTopCentre, kUtf8}},
      {"2", "", {true, "", -1, -1, kAlignTopCentre, kMarked}},
      {"2", "-", {true, "-", -1, kComplexBackground, kAlignTopCentre, kMarked}},
      {"U", "", {true, "", -1, -1, kAlignTopCentre, kMarked}},
      {"1", "2", {true, "2", -1, -1, kAlignTopCentre, kUtf8}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.controlling) + " / " + k.dependent);
    TVOItemDesc* item = MakeItem("I");
    Code(item, doc.Character(cId), k.controlling);
    if (*k.dependent)
      Code(doc.Item(item->UniqueId()), doc.Character(dId), k.dependent);
    const int row = static_cast<int>(doc.ItemNumber(item->UniqueId())) - 1;
    // Column 1 is D, because C was made first.
    EXPECT_EQ(At(1, row), k.shown);
  }
}

// An editor of another view that has an attribute open.
class FakeEditor : public TActiveEditor {
 public:
  bool IsRichText() const override { return false; }
  std::string GetText(int) const override { return text; }
  bool IsReadOnly() const override { return readOnly; }
  std::string text;
  bool readOnly = false;
};

TEST_F(GridCellTest, AnOpenWritableEditorIsShownWithItsCommentsCut) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  const int32_t chId = ch->UniqueId();
  TVOItemDesc* item = MakeItem("A");
  const int32_t itemId = item->UniqueId();
  Code(item, doc.Character(chId), "1");
  FakeEditor editor;
  editor.text = "2/3 <typing on>";
  // Registers the editor for this item and character; the grid reads it on each look, so later
  // changes to its text show at once.
  doc.ActiveEditor().Set(kEditorItemText, &editor, chId, -1, itemId);
  // The stored coding is "1", but the writable editor's "2/3" shows with its comment cut.
  EXPECT_EQ(At(0, 0).text, "2/3");
  // Text characters too.
  const int32_t textId = MakeChar(kCharText)->UniqueId();
  doc.ActiveEditor().Set(kEditorItemText, &editor, textId, -1, itemId);
  editor.text = "long <or short> legs";
  EXPECT_EQ(At(1, 0).text, "long legs");
  // A read-only editor is not read: the stored attribute shows.
  doc.ActiveEditor().Set(kEditorItemText, &editor, chId, -1, itemId);
  editor.readOnly = true;
  EXPECT_EQ(At(0, 0).text, "1");
  // Clears the registration so the document holds no pointer to the local editor once the test
  // ends.
  doc.ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
}

TEST_F(GridCellTest, LongTextsAreCutOnACharacterBoundary) {
  const int32_t textId = MakeChar(kCharText)->UniqueId();
  TVOItemDesc* item = MakeItem("A");
  // 32,766 bytes, then a two-byte character across the limit.
  Code(item, doc.Character(textId), "<" + std::string(kMaxCellText - 1, 'a') + "\\'e9b>");
  const std::string shown = At(0, 0).text;
  EXPECT_EQ(shown, std::string(kMaxCellText - 1, 'a'));
}

TEST(CutUtf8, NeverSplitsACharacter) {
  struct Case {
    std::string text;
    size_t limit;
    std::string cut;
  };
  // "a\xe2\x82\xac" at limit 3 backs off two continuation bytes to the lead byte at index 1,
  // leaving "a". The 4-byte character at limit 2 backs off to 0, leaving "". Texts no longer than
  // the limit, the empty one included, are returned unchanged.
  const Case cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"ab\xc3\xa9", 3, "ab"},
      {"a\xe2\x82\xac", 3, "a"},
      {"a\xe2\x82\xac", 4, "a\xe2\x82\xac"},
      {"\xf0\x9f\x90\x9e!", 2, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    CutUtf8(t, c.limit);
    EXPECT_EQ(t, c.cut) << c.text << " at " << c.limit;
  }
}

}  // namespace
}  // namespace nivra::testing
