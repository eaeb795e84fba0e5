/*
 * Tests for the directive import handlers. Each test builds a fresh Fixture-based document and
 * imports directive text for specifications, a character list, item descriptions or images. It
 * then checks the stored characters, states, controlling attributes, items, images and overlay
 * fonts, the first reported error code, and the role bits set on the file record. Data reads
 * values back by 1-based character and item number. Items adds a five-character specification
 * shared by the item tests. The fixture's ui answers drive the skip, duplicate and variant
 * questions.
 */
#include <gtest/gtest.h>

#include "directives/import_testing.h"
#include "document/item_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"

namespace nivra {
namespace {

using testing_import::Fixture;
using testing_import::Msg;

// Helpers that turn the directive numbering into unique ids through CharacterIdAt and ItemIdAt, so
// expected values can be written against the numbers used in the directive text.
struct Data : Fixture {
  // Specifications always go in as a Brisan file named specs.dir; the bool is the import's
  // success.
  bool Specs(const std::string& text) { return Import(text, kProgramBrisan, "specs.dir"); }
  TVOCharBaseDesc* Ch(uint32_t n) { return doc.Character(doc.CharacterIdAt(n)); }
  std::string Feature(uint32_t n) {
    std::string out;
    doc.GetCharacterText(out, doc.CharacterIdAt(n), -1, 0, kTextStored);
    return out;
  }
  std::string StateText(uint32_t n, uint32_t s) {
    std::string out;
    doc.GetStateTextByNumber(out, doc.CharacterIdAt(n), s, 0, kTextStored);
    return out;
  }
  // Empty when the item has no attribute for that character, which the dependency tests read as
  // "refused and cleared".
  std::string Attr(uint32_t item, uint32_t ch) {
    std::string out;
    TVOItemDesc* it = doc.Item(doc.ItemIdAt(item));
    it->GetAttributeText(out, doc.CharacterIdAt(ch), kTextStored, &doc, 0);
    return out;
  }
  std::string Name(uint32_t item) {
    std::string out;
    doc.GetItemName(out, doc.ItemIdAt(item), 0, kTextStored);
    return out;
  }
};

// Ranges apply a type or count to every character they cover: "1-3,OM" types three characters and
// "1-3,4" gives each of them four states.
TEST(CharacterDefinitionsTest, TypesStatesImplicitMandatory) {
  Data f;
  ASSERT_TRUE(
      f.Specs("*NUMBER OF CHARACTERS 8\n*CHARACTER TYPES 1-3,OM 4,EUM 5,TE 6,IN 7,CY\n"
              "*NUMBERS OF STATES 1-3,4 6,1 8,3\n*IMPLICIT VALUES 2,1 3,1:3\n"
              "*MANDATORY CHARACTERS 2 4-5\n"))
      << f.ui.log;
  EXPECT_EQ(f.Chars(), 8u);
  EXPECT_EQ(f.Ch(1)->hdr.type, kCharOrdered);
  EXPECT_EQ(f.Ch(4)->hdr.flags & kCharExclusive, kCharExclusive);
  EXPECT_EQ(f.Ch(8)->hdr.type, kCharUnordered);  // untyped, given states
  EXPECT_EQ(f.Ch(1)->hdr.stateCount, 4);
  EXPECT_EQ(f.Ch(6)->hdr.stateCount, 1);
  EXPECT_EQ(f.Ch(7)->hdr.stateCount, 2);  // cyclic: default states
  // Character 4 gets no entry in NUMBERS OF STATES, so it keeps two states, like cyclic character
  // 7.
  EXPECT_EQ(f.Ch(4)->hdr.stateCount, 2);
  EXPECT_EQ(f.Ch(2)->hdr.implicitState, f.Ch(2)->StateId(1));
  // "3,1:3" sets two implicit states, 1 and then 3; the second lands in implicitState2.
  EXPECT_EQ(f.Ch(3)->hdr.implicitState2, f.Ch(3)->StateId(3));
  EXPECT_TRUE(f.Ch(5)->hdr.flags & kCharMandatory);
  EXPECT_FALSE(f.Ch(3)->hdr.flags & kCharMandatory);
  EXPECT_EQ(f.record->Kind() & kRoleMask, kRoleSpecifications);
}

// Each case runs on its own fresh eight-character specification, so an error left by one case
// cannot show up as the FirstError of the next.
TEST(CharacterDefinitionsTest, Errors) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"*CHARACTER TYPES 6,um\n", kDirBadCharType},
      {"*CHARACTER TYPES 6,UM.\n", kDirBadCharType},
      {"*CHARACTER TYPES 9,UM\n", kDirBadRange},
      {"*CHARACTER TYPES 0,UM\n", kDirInternal},
      {"*CHARACTER TYPES 1,IN 2,TE\n*NUMBERS OF STATES 1,2\n", kDirNotMultistate},
      {"*CHARACTER TYPES 1,IN 2,TE\n*NUMBERS OF STATES 2,3\n", kDirNotMultistate},
      {"*NUMBERS OF STATES 1,4\n*IMPLICIT VALUES 1,5\n", kDirStateOutOfRange},
      {"*IMPLICIT VALUES 2,1;3\n", kDirBadDelimiter},
      {"*APPLICABLE CHARACTERS 3,1:5 3,1:6\n", kDirControllingTwice},
      {"*STATE CODES\n", kDirObsolete},
      {"*NUMBERS OF STATES 1,4000000000\n", kDirTooManyStates},
  };
  for (const Case& c : cases) {
    Data f;
    ASSERT_TRUE(f.Specs("*NUMBER OF CHARACTERS 8\n"));
    EXPECT_FALSE(f.Import(c.text)) << c.text;
    EXPECT_EQ(f.FirstError(), Msg(c.code)) << c.text;
  }
  // NUMBER OF CHARACTERS is checked on its own: -1 and 4000000000 are both refused and leave no
  // characters, and once a count has been set a second one fails with kDirCoreDataPresent.
  Data g;
  EXPECT_FALSE(g.Specs("*NUMBER OF CHARACTERS -1\n"));
  EXPECT_EQ(g.FirstError(), Msg(kDirValueOutOfRange));
  EXPECT_EQ(g.Chars(), 0u);
  EXPECT_FALSE(g.Specs("*NUMBER OF CHARACTERS 4000000000\n"));
  EXPECT_EQ(g.Chars(), 0u);
  ASSERT_TRUE(g.Specs("*NUMBER OF CHARACTERS 2\n"));
  // Cleared so that FirstError reports the failing second import rather than anything left from
  // the earlier ones.
  g.ui.errors.clear();
  EXPECT_FALSE(g.Specs("*NUMBER OF CHARACTERS 2\n"));
  EXPECT_EQ(g.FirstError(), Msg(kDirCoreDataPresent));
}

// Character 3 controls others under states 1/2 (DEPENDENT and INAPPLICABLE) and under state 1 only
// (APPLICABLE, which is stored as inapplicability under its other states).
TEST(CharacterDefinitionsTest, Dependencies) {
  Data f;
  ASSERT_TRUE(
      f.Specs("*NUMBER OF CHARACTERS 10\n*NUMBERS OF STATES 3,3\n"
              "*DEPENDENT CHARACTERS 3,1/2:5:7-9\n*INAPPLICABLE CHARACTERS 3,2/1:10\n"
              "*APPLICABLE CHARACTERS 3,1:6\n"))
      << f.ui.log;
  auto& cas = f.doc.Master()->controlling();
  ASSERT_EQ(cas.size(), 3u);  // {1,2}, then {2} and {3} for 6
  std::vector<int32_t> controlled;
  // INAPPLICABLE's "2/1" names the same state set as "1/2", so character 10 joins the first
  // controlling attribute beside 5, 7, 8 and 9.
  f.doc.Controlling(cas[0])->GetControlledChars(controlled);
  EXPECT_EQ(controlled.size(), 5u);  // 5, 7, 8, 9, 10
  std::vector<int32_t> states;
  f.doc.Controlling(cas[2])->GetStates(states);
  EXPECT_EQ(states, (std::vector<int32_t>{f.Ch(3)->StateId(3)}));
}

// The leading 1.00, 2.00 and 3.00 do not reach the texts: character 1's feature runs across lines
// as "leaf shape". For an IN character, the units ("mm") are kept as the text of state 1.
TEST(CharacterListTest, TextsAndUnits) {
  Data f;
  ASSERT_TRUE(
      f.Specs("*NUMBER OF CHARACTERS 5\n*CHARACTER TYPES 1,UM 2,IN 3,TE 4,IN 5,LI\n"
              "*NUMBERS OF STATES 1,2 4,1 5,2\n"));
  ASSERT_TRUE(
      f.Import("*CHARACTER LIST\n1.00 #1. leaf\n2.00 shape/ 1. round/ 2. oval/\n"
               "3.00 #2. leaf length/ mm/ #3. remarks/ #4. width/ #5. list/ 1. a/ 2. b/\n",
               kProgramBrisan, "chars.dir"))
      << f.ui.log;
  EXPECT_EQ(f.Feature(1), "leaf shape");
  EXPECT_EQ(f.StateText(1, 2), "oval");
  EXPECT_EQ(f.StateText(2, 1), "mm");
  EXPECT_EQ(f.Feature(3), "remarks");
  EXPECT_EQ(f.Ch(4)->hdr.stateCount, 0);  // no units: no states
  EXPECT_EQ(f.StateText(5, 2), "b");      // list characters keep state texts
  EXPECT_EQ(f.record->Kind() & kRoleMask, kRoleCharacters);

  // A second characters file asks; No imports, Yes skips.
  f.ui.skipAnswer = true;
  EXPECT_FALSE(f.Import("*CHARACTER LIST\n#1. other/ 1. x/ 2. y/\n", kProgramBrisan, "c2.dir"));
  EXPECT_EQ(f.ui.skipQuestions, 1);
  EXPECT_TRUE(f.engine->Skipped());
  EXPECT_EQ(f.Feature(1), "leaf shape");
}

// The specification has four characters and the list only two. Character 4 is removed, but
// character 3 holds item A's value, so it stays, along with its data.
TEST(CharacterListTest, CountMismatchDeletesOnlyEmptyTrailingCharacters) {
  Data f;
  ASSERT_TRUE(
      f.Specs("*NUMBER OF CHARACTERS 4\n*CHARACTER TYPES 1-4,IN\n"
              "*ITEM DESCRIPTIONS\n#A/ 3,5\n"));
  EXPECT_FALSE(f.Import("*CHARACTER LIST\n#1. a/ #2. b/\n", kProgramBrisan, "c.dir"));
  EXPECT_EQ(f.FirstError(), Msg(kDirCharCountWrong));
  EXPECT_EQ(f.Chars(), 3u);  // 4 went; 3 holds coded data and stays
  EXPECT_EQ(f.Attr(1, 3), "5");
}

TEST(CharacterListTest, Errors) {
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"*CHARACTER LIST\n#2. a/\n", kDirCharOutOfRange},
      {"*CHARACTER LIST\n#1 a/\n", kDirCharFullStop},
      {"*CHARACTER LIST\n#1. a/ 1 x/\n", kDirStateFullStop},
      {"*CHARACTER LIST\n#1. a/ 2. x/\n", kDirStateOutOfRange},
      {"*CHARACTER NOTES\n#1 Measured\n", kDirBadDelimiter},
      {"*CHARACTER NOTES\n#0. note\n", kDirInternal},
  };
  // Each error case runs on a fresh two-character, two-state specification, and only the first
  // reported code is compared.
  for (const Case& c : cases) {
    Data f;
    ASSERT_TRUE(f.Specs("*NUMBER OF CHARACTERS 2\n*NUMBERS OF STATES 1-2,2\n"));
    EXPECT_FALSE(f.Import(c.text)) << c.text;
    EXPECT_EQ(f.FirstError(), Msg(c.code)) << c.text;
  }
  Data g;
  ASSERT_TRUE(g.Specs("*NUMBER OF CHARACTERS 4\n"));
  // The range "1:3-4" in a note's number list reaches character 4, which is read back here.
  ASSERT_TRUE(g.Import("*CHARACTER NOTES\n#1:3-4. Measured on dried specimens.\n"));
  std::string notes;
  TTextPair pair;
  g.Ch(4)->GetTextDesc(pair, &g.doc, 0, 0)->GetNotes(notes, kTextStored, nullptr);
  EXPECT_EQ(notes, "Measured on dried specimens.");
}

// A shared base for the item tests: character 2 is mandatory with implicit states 1 and 2, and
// character 1 in state 3 makes character 5 inapplicable.
struct Items : Data {
  Items() {
    EXPECT_TRUE(
        Specs("*NUMBER OF CHARACTERS 5\n*CHARACTER TYPES 1-2,UM 3,IN 4,TE 5,UM\n"
              "*NUMBERS OF STATES 1-2,3 5,2\n*IMPLICIT VALUES 2,1:2\n*MANDATORY CHARACTERS 2\n"
              "*DEPENDENT CHARACTERS 1,3:5\n"));
  }
};

// Errors are recovered per item. Cus keeps its name but no values, Fus loses its values, and the
// unclosed #Hus makes no item, which leaves six items.
TEST(ItemDescriptionsTest, DescriptionsVariantsAndRecovery) {
  Items f;
  ASSERT_TRUE(
      f.Import("*ITEM DESCRIPTIONS\n"
               "#Aus bus/ 1,1/2 3,12 4,<a note> 2\n"
               "#+ Aus var/ 1,3\n"
               "#Cus dus/ 1,1 1,2\n"  // 37: same character twice
               "#Eus/ 1,1 2,<seen once>\n"
               "#Fus/ 1,3 5,1\n"  // 40: 5 inapplicable for state 3
               "#Gus/ 5<abc\ndef> 1,1\n"
               "#Hus\n",  // never closed
               kProgramBrisan, "items.dir"))
      << f.ui.log;
  ASSERT_EQ(f.ItemCount(), 6u);
  EXPECT_EQ(f.Name(1), "Aus bus");
  EXPECT_EQ(f.Attr(1, 1), "1/2");
  EXPECT_EQ(f.Attr(1, 2), "2");     // second implicit state
  EXPECT_EQ(f.Attr(2, 1), "3");     // the variant's own value wins
  EXPECT_EQ(f.Attr(2, 3), "12");    // inherited
  EXPECT_EQ(f.Name(3), "Cus dus");  // kept its name only
  EXPECT_EQ(f.Attr(3, 1), "");
  // A comment-only value for a multistate character with a second implicit state gets that state
  // appended, so "<seen once>" reads back as "<seen once>2".
  EXPECT_EQ(f.Attr(4, 2), "<seen once>2");
  EXPECT_EQ(f.Attr(5, 1), "");  // cleared after 40
  // The value of 5 spans a line break inside the brackets; the two parts are joined by one blank.
  EXPECT_EQ(f.Attr(6, 5), "<abc def>");
  EXPECT_EQ(f.engine->ErrorsInFile(), 3);  // 37, 40, and the unclosed name
  EXPECT_NE(f.ui.log.find("some taxa descriptions omitted"), std::string::npos);
  EXPECT_EQ(f.record->Kind() & kRoleMask, kRoleItems);
}

TEST(ItemDescriptionsTest, DependencyChecksReadTheDescriptionJustRead) {
  // The applicability of each description is worked out from the
  // attributes as read, before the item is read back: every form a
  // controlling value can take, and a dependent coded with and without data.
  Data f;
  // Character 1 in state 3 makes character 3 inapplicable. Character 2 in state 2 makes character
  // 4 inapplicable, and its second implicit state is 2, so a bare "2" makes 4 inapplicable too.
  ASSERT_TRUE(
      f.Specs("*NUMBER OF CHARACTERS 4\n*CHARACTER TYPES 1-4,UM\n*NUMBERS OF STATES 1-4,3\n"
              "*IMPLICIT VALUES 2,1:2\n*DEPENDENT CHARACTERS 1,3:3 2,2:4\n"))
      << f.ui.log;
  struct Case {
    const char* description;
    bool kept;  // false: refused as a dependency error, its values cleared
  };
  const Case cases[] = {
      {"1,3 3,-", true},    {"1,3 3,<note>", true},     {"1,3 3,1", false}, {"1,U 3,U", true},
      {"1,U 3,1/2", false}, {"1,<comment> 3,2", false}, {"1,V 3,2", true},  {"1,2/3 3,1", true},
      {"3,1 1,3", false},   {"2 4,1", false},           {"2,1 4,1", true},  {"4,2 1,1 3,1", true},
  };
  std::string text = "*ITEM DESCRIPTIONS\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    text += "#T" + std::to_string(i + 1) + "/ " + cases[i].description + "\n";
  ASSERT_TRUE(f.Import(text, kProgramBrisan, "items.dir"));
  ASSERT_EQ(f.ItemCount(), std::size(cases));
  int refused = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each description codes at most one dependent, 3 or 4; a " 4," in the text picks 4.
    const uint32_t dependent =
        std::string(cases[i].description).find(" 4,") != std::string::npos ? 4 : 3;
    EXPECT_EQ(!f.Attr(static_cast<uint32_t>(i + 1), dependent).empty(), cases[i].kept)
        << cases[i].description;
    refused += cases[i].kept ? 0 : 1;
  }
  // Each refused description is one recovered error and nothing else fails, so the file's error
  // count equals the number refused.
  EXPECT_EQ(f.engine->ErrorsInFile(), refused) << f.ui.log;
}

// Character 5 is made mandatory as well, so item A, which gives it only a comment, is reported. B
// and C share a line, and the unclosed D is dropped.
TEST(ItemDescriptionsTest, MandatoryAndInterruptedName) {
  Items f;
  ASSERT_TRUE(f.Import("*MANDATORY CHARACTERS 5\n", kProgramBrisan, "m.dir"));
  ASSERT_TRUE(
      f.Import("*ITEM DESCRIPTIONS\n#A/ 1,1 5,<only a comment>\n#B/ 1,1 5,1 #C/ 1,2 5,2\n"
               "#D half #E/ 1,3\n",
               kProgramBrisan, "items.dir"));
  ASSERT_EQ(f.ItemCount(), 4u);  // A, B, C, E
  EXPECT_NE(f.ui.log.find("Mandatory character not coded"), std::string::npos);
  EXPECT_EQ(f.Attr(1, 1), "1");  // kept after 49
  EXPECT_EQ(f.Name(4), "E");     // the '#' that interrupted D starts E
  EXPECT_EQ(f.Attr(4, 1), "3");
}

TEST(ItemDescriptionsTest, DuplicateQuestion) {
  Items f;
  ASSERT_TRUE(f.Import("*ITEM DESCRIPTIONS\n#A/ 1,1\n#B/ 1,1\n"));
  // Closing the box keeps the existing item.
  f.ui.duplicateAnswer = kAnswerClosed;
  ASSERT_TRUE(f.Import("*ITEM DESCRIPTIONS\n#A/ 1,2\n", kProgramBrisan, "2.dir"));
  EXPECT_EQ(f.Attr(1, 1), "1");
  EXPECT_NE(f.ui.log.find("Taxon \"A\" was not imported"), std::string::npos);
  // Overwrite for all: one question for two duplicates.
  f.ui.questions.clear();
  // Overwrite with the apply-to-all tick asks once for A, and then B is overwritten without a
  // question. The item count stays two.
  f.ui.duplicateAnswer = kAnswerSecond;
  f.ui.tickApplyToAll = true;
  ASSERT_TRUE(f.Import("*ITEM DESCRIPTIONS\n#A/ 1,3\n#B/ 1,3\n", kProgramBrisan, "3.dir"));
  EXPECT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(f.ItemCount(), 2u);
  EXPECT_EQ(f.Attr(1, 1), "3");
  EXPECT_EQ(f.Attr(2, 1), "3");
}

TEST(ItemDescriptionsTest, VariantFlagFollowsTheAnswer) {
  Items f;
  // Any answer other than kAnswerFirst keeps a '+' description as a variant, which shows in its
  // kItemVariant flag.
  f.ui.variantAnswer = kAnswerSecond;
  ASSERT_TRUE(f.Import("*ITEM DESCRIPTIONS\n#A/ 1,1\n#+ V/ 3,4\n"));
  EXPECT_EQ(f.doc.Item(f.doc.ItemIdAt(2))->hdr.flags & kItemVariant, kItemVariant);
  ASSERT_EQ(f.ui.questions.size(), 1u);
  EXPECT_EQ(f.ui.questions[0].first, TItemQuestion::kVariant);
}

TEST(ImagesTest, TaxonAndCharacterImagesAndFonts) {
  Items f;
  ASSERT_TRUE(f.Import("*ITEM DESCRIPTIONS\n#A/ 1,1\n#B/ 1,1\n#C/ 1,1\n"));
  // "#1:3." gives the same entry to items 1 and 3. The quoted name keeps its blank, "#B/" finds an
  // item by name, and "# 2." takes its number from the next token.
  ASSERT_TRUE(
      f.Import("*TAXON IMAGES\n#1:3. \"my pic.gif\" a.gif\n#B/ b.gif\n"
               "*CHARACTER IMAGES\n# 2. c.gif\n"
               "*OVERLAY FONTS\n#1:3. <caption text> 10 7 0 2 2 0 Times New Roman\n",
               kProgramBrisan, "img.dir"))
      << f.ui.log;
  std::vector<int32_t> ids;
  f.doc.Item(f.doc.ItemIdAt(3))->GetImages(ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(f.doc.Image(ids[0])->FileName(), "my pic.gif");
  // Item 3 comes second in the list, so it gets copies of item 1's images, each owned by item 3.
  EXPECT_EQ(f.doc.Image(ids[0])->OwnerId(), f.doc.ItemIdAt(3));
  f.doc.Item(f.doc.ItemIdAt(2))->GetImages(ids);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(f.doc.Image(ids[0])->FileName(), "b.gif");
  f.Ch(2)->GetImages(ids);
  ASSERT_EQ(ids.size(), 1u);
  std::string face;
  TLogFont font;
  // "#1:3." sets fonts 1 and 3; index 2 is font 3.
  ASSERT_TRUE(f.doc.GetImageSettings()->GetOverlayFont(2, face, font));
  EXPECT_EQ(face, "caption text");
  // Size 10 becomes -(10*120+36)/72 = -17, weight 7 becomes 700, and pitch 2 with family 2 pack
  // into 0x22.
  EXPECT_EQ(font.height, -17);
  EXPECT_EQ(font.weight, 700);
  EXPECT_EQ(font.pitchAndFamily, 0x22);
  EXPECT_EQ(font.faceName, "Times New Roman");
  // Font 4 passes the range parse but fails the 1-3 check, so the code is kValueOutOfRange rather
  // than kDirBadRange.
  EXPECT_FALSE(f.Import("*OVERLAY FONTS\n#1:4. 10\n", kProgramBrisan, "f.dir"));
  EXPECT_EQ(f.FirstError(), Msg(kDirValueOutOfRange));
}

}  // namespace
}  // namespace nivra
