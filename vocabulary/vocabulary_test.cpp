/*
 * Checks the four directive vocabularies against their stated shape. Each table must have its
 * expected row count, with row n holding directive number n. Every field must lie in range, and
 * row 0 must be the placeholder. Known rows and handler counts are spot-checked, along with the
 * absence of keyword collisions under the three-character comparison. A final test decodes kind
 * words into program, roles, vocabulary and name, and rebuilds them.
 */
#include "vocabulary/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace nivra {
namespace {

// count is the expected row count, written as a literal equal to the kBrisanRowCount-style
// constants of vocabulary.h.
struct NamedVocabulary {
  const char* name;
  std::span<const TDirectiveDef> rows;
  size_t count;
};

std::vector<NamedVocabulary> AllVocabularies() {
  return {{"BRISAN", BrisanDirectives(), 156},
          {"ZUK", ZukDirectives(), 43},
          {"MERL", MerlDirectives(), 16},
          {"TORVEX", TorvexDirectives(), 115}};
}

// Joins the non-empty words with single spaces. A row with no words gives an empty string, and row
// 0 gives "XXX XXX XXX XXX".
std::string Keyword(const TDirectiveDef& row) {
  std::string s;
  for (int i = 0; i < row.WordCount(); ++i) {
    if (i > 0) {
      s += ' ';
    }
    s += row.words[i];
  }
  return s;
}

// The comparison of BRISAN, ZUK and MERL keyword words: the first three
// characters, case counting; a shorter word must be equal.
bool SameUnderThreeCharacters(std::string_view a, std::string_view b) {
  // A word shorter than three characters must match in full. For example, "AB" and "ABC" differ,
  // while "CHARACTER" and "CHANGE" count as equal because both start with "CHA".
  if (a.size() < 3 || b.size() < 3) {
    return a == b;
  }
  return a.substr(0, 3) == b.substr(0, 3);
}

TEST(VocabularyTest, RowNHoldsDirectiveNumberNAndValidFields) {
  for (const auto& v : AllVocabularies()) {
    SCOPED_TRACE(v.name);
    ASSERT_EQ(v.rows.size(), v.count);
    for (size_t n = 0; n < v.rows.size(); ++n) {
      const TDirectiveDef& row = v.rows[n];
      EXPECT_EQ(row.number, static_cast<int32_t>(n));
      EXPECT_GE(row.argType, 0);
      EXPECT_LT(row.argType, kDirArgTypeCount);
      EXPECT_GE(row.level, 0);
      // Levels above 0 are allowed only in BRISAN. The vocabulary is identified by comparing data
      // pointers with BrisanDirectives(), since both spans view the same static array.
      EXPECT_LE(row.level, v.rows.data() == BrisanDirectives().data() ? 5 : 0) << n;
      // Words are packed at the front: no word after an empty one.
      for (int w = row.WordCount(); w < 4; ++w) {
        EXPECT_TRUE(row.words[w].empty()) << n;
      }
    }
    // Row 0 is the placeholder.
    const TDirectiveDef& zero = v.rows[0];
    EXPECT_EQ(Keyword(zero), "XXX XXX XXX XXX");
    EXPECT_EQ(zero.level, 0);
    EXPECT_EQ(zero.argType, kArgFreeText);
    EXPECT_EQ(zero.importHandler, DirImportHandler::kReadDefault);
    EXPECT_EQ(zero.exportHandler, DirExportHandler::kWriteGeneric);
  }
}

TEST(VocabularyTest, KnownRows) {
  struct Case {
    std::span<const TDirectiveDef> rows;
    int number;
    const char* keyword;
    int level;
    int argType;
  };
  const Case cases[] = {
      {BrisanDirectives(), 1, "COMMENT", 0, kArgComment},
      {BrisanDirectives(), 33, "DATA BUFFER SIZE", 1, kArgInteger},
      {BrisanDirectives(), 38, "CHARACTER TYPES", 2, kArgOwnHandler},
      {BrisanDirectives(), 39, "NUMBERS OF STATES", 3, kArgOwnHandler},
      {BrisanDirectives(), 82, "TYPESETTING MARKS", 4, kArgNumberedTexts},
      {BrisanDirectives(), 96, "INSERT REDUNDANT VARIANT ATTRIBUTES", 4, kArgNone},
      {BrisanDirectives(), 136, "ZUK CHARACTER LIST", 5, kArgFreeText},
      {BrisanDirectives(), 155, "SUBJECT FOR OUTPUT FILES", 4, kArgText},
      {ZukDirectives(), 25, "PRESET CHARACTERS", 0, kArgCharacterColumnGroup},
      {ZukDirectives(), 42, "OUTPUT DIRECTORY", 0, kArgFileName},
      {MerlDirectives(), 2, "COMMENT", 0, kArgComment},
      {MerlDirectives(), 15, "PHYLIP FORMAT", 0, kArgNone},
      {TorvexDirectives(), 20, "Display", 0, kArgCommandGroup},
      {TorvexDirectives(), 72, "Set", 0, kArgCommandGroup},
      {TorvexDirectives(), 105, "Use", 0, kArgSubjectAttributes},
      {TorvexDirectives(), 114, "Display CharacterOrder Separate", 0, kArgItem},
  };
  for (const Case& c : cases) {
    const TDirectiveDef& row = c.rows[c.number];
    EXPECT_EQ(Keyword(row), c.keyword);
    EXPECT_EQ(row.level, c.level) << c.keyword;
    EXPECT_EQ(row.argType, c.argType) << c.keyword;
  }
  // BRISAN rows 30, 31, 32 and 146 have no keyword words at all but still carry the text argument
  // type. The collision test below skips rows like these.
  for (int n : {30, 31, 32, 146}) {
    const TDirectiveDef& row = BrisanDirectives()[n];
    EXPECT_EQ(row.WordCount(), 0) << n;
    EXPECT_EQ(row.level, 0);
    EXPECT_EQ(row.argType, kArgText);
  }
}

TEST(VocabularyTest, OwnHandlers) {
  const auto b = BrisanDirectives();
  EXPECT_EQ(b[33].importHandler, DirImportHandler::kReadDefault);
  EXPECT_EQ(b[33].exportHandler, DirExportHandler::kWriteDataBufferSize);
  EXPECT_EQ(b[38].exportHandler, DirExportHandler::kWriteCharacterTypes);
  EXPECT_EQ(b[150].importHandler, DirImportHandler::kReadOverlayFonts);
  EXPECT_EQ(b[150].exportHandler, DirExportHandler::kWriteOverlayFonts);
  EXPECT_EQ(ZukDirectives()[6].importHandler, DirImportHandler::kReadComment);
  EXPECT_EQ(ZukDirectives()[40].importHandler, DirImportHandler::kReadInputFile);
  EXPECT_EQ(MerlDirectives()[2].importHandler, DirImportHandler::kReadComment);
  EXPECT_EQ(TorvexDirectives()[7].importHandler, DirImportHandler::kReadComment);

  // Only the marked rows have handlers of their own: counted per vocabulary.
  auto count = [](std::span<const TDirectiveDef> rows, bool import) {
    int n = 0;
    for (const auto& r : rows) {
      // The bool adds 1 for each row whose handler differs from the default.
      n += import ? r.importHandler != DirImportHandler::kReadDefault
                  : r.exportHandler != DirExportHandler::kWriteGeneric;
    }
    return n;
  };
  // BRISAN has 23 rows with import handlers of their own and 17 with export handlers. The other
  // vocabularies have none of the latter.
  EXPECT_EQ(count(BrisanDirectives(), true), 23);
  EXPECT_EQ(count(BrisanDirectives(), false), 17);
  EXPECT_EQ(count(ZukDirectives(), true), 2);
  EXPECT_EQ(count(MerlDirectives(), true), 1);
  EXPECT_EQ(count(TorvexDirectives(), true), 1);
  for (auto rows : {ZukDirectives(), MerlDirectives(), TorvexDirectives()}) {
    EXPECT_EQ(count(rows, false), 0);
  }
}

// Two rows whose keywords are equal under the three-character comparison
// could never both be recognised.
TEST(VocabularyTest, NoKeywordsCollideUnderThreeCharacterComparison) {
  // TORVEX is left out because its mixed-case command words are not compared under this rule.
  for (auto rows : {BrisanDirectives(), ZukDirectives(), MerlDirectives()}) {
    // The loop starts at 1, so the placeholder row 0 is never compared.
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i].WordCount() == 0) {
        continue;
      }
      for (size_t j = i + 1; j < rows.size(); ++j) {
        // Keywords with different word counts are treated as distinct, so only rows with equal
        // counts are compared word by word.
        if (rows[i].WordCount() != rows[j].WordCount()) {
          continue;
        }
        bool same = true;
        for (int w = 0; w < rows[i].WordCount() && same; ++w) {
          same = SameUnderThreeCharacters(rows[i].words[w], rows[j].words[w]);
        }
        EXPECT_FALSE(same) << Keyword(rows[i]) << " / " << Keyword(rows[j]);
      }
    }
  }
}

TEST(VocabularyTest, KindWordSelectsVocabularyAndRoles) {
  struct Case {
    uint32_t kind;
    uint32_t program;
    uint32_t roles;
    size_t rows;
    const char* name;
  };
  const Case cases[] = {
      {0x00010002u, kProgramTorvex, kRoleCharacters, 115, "TORVEX"},
      {0x00000004u, kProgramBrisan, kRoleItems, 156, "BRISAN"},
      {0x0000FFFFu, kProgramBrisan, 0xFFFFu, 156, "BRISAN"},
      {0x00020001u, kProgramMerl, kRoleSpecifications, 16, "MERL"},
      {0x00030000u, kProgramZuk, 0, 43, "ZUK"},
      {0x00070000u, 7, 0, 156, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramOfKind(c.kind), c.program);
    EXPECT_EQ(RolesOfKind(c.kind), c.roles);
    EXPECT_EQ(VocabularyOf(ProgramOfKind(c.kind)).size(), c.rows);
    EXPECT_EQ(ProgramName(ProgramOfKind(c.kind)), c.name);
    // The round trip: for example, program 1 with roles 2 gives (1 << 16) | 2 = 0x00010002.
    EXPECT_EQ(MakeKindWord(c.program, c.roles), c.kind);
  }
  EXPECT_FALSE(IsKnownProgram(4));
  EXPECT_TRUE(IsKnownProgram(kProgramZuk));
}

}  // namespace
}  // namespace nivra
