// The directive vocabularies of the four programs of the suite (BRISAN, ZUK,
// MERL, TORVEX) and the kind word of a directives file.
//
// A vocabulary is a constant table with one row per directive. The rows are
// ordered by directive number when the program is built, so that row n is the
// row of directive number n: readers, writers and stored directives index rows
// by number. Row 0 of every vocabulary is a placeholder ("XXX XXX XXX XXX")
// that keyword matching never recognises.
//
// The tables are defined wholly in headers and lie below the store: the
// store's directives-file records decode their directives by these rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nivra {

// How the arguments of a directive are read and written (0 to 34). Stored
// directives keep no argument type: it is always taken from the row of the
// file's vocabulary. These values are part of the stored directive encoding;
// never renumber them.
enum DirArgType : int32_t {
  kArgNone = 0,                   // no arguments
  kArgComment = 1,                // free text (comment)
  kArgOwnHandler = 2,             // read by the row's own import handler
  kArgTranslate = 3,              // none ("TRANSLATE INTO" directives)
  kArgText = 4,                   // free text
  kArgFileName = 5,               // file name
  kArgInteger = 6,                // one integer
  kArgReal = 7,                   // one real number
  kArgCharacter = 8,              // one character number
  kArgCharacterList = 9,          // character numbers and ranges
  kArgItem = 10,                  // one item number
  kArgItemList = 11,              // item numbers and ranges
  kArgNumberedTexts = 12,         // #, plain number, full stop, text
  kArgCharacterTexts = 13,        // #, character numbers, full stop, text
  kArgCharacterIntegers = 14,     // range, comma, integer value
  kArgCharacterReals = 15,        // range, comma, real value
  kArgCharacterGroups = 16,       // numbers and ranges joined by colons
  kArgItemReals = 17,             // range, comma, real value
  kArgItemTexts = 18,             // texts per item, with optional comment
  kArgItemTextsBrackets = 19,     // texts per item, angle brackets kept
  kArgItemCharacterLists = 20,    // #, items, then character ranges
  kArgCharacterStateGroups = 21,  // range, comma, groups separated by slashes
  kArgCharacterTriples = 22,      // range, comma, three values joined by colons
  kArgCharacterColumnGroup = 23,  // character, comma, column, colon, group
  kArgFreeText = 24,              // free text (as 4)
  kArgOnOff = 25,                 // "On" or "Off"
  kArgTaxonOrKeyword = 26,        // one taxon number or one keyword
  kArgCharacterOperands = 27,     // characters: numbers, ranges and keywords
  kArgTaxonOperands = 28,         // taxa: numbers, ranges and keywords
  kArgKeywordCharacters = 29,     // a keyword, then characters
  kArgKeywordTaxa = 30,           // a keyword, then taxa
  kArgSubjectValues = 31,         // subject, comma, value
  kArgOperandGroups = 32,         // options, taxa, characters
  kArgSubjectAttributes = 33,     // subject, comma, attribute text
  kArgCommandGroup = 34,          // a TORVEX command group word standing alone
};
constexpr int32_t kDirArgTypeCount = 35;

// The reader operation used for a recognised directive. Rows without a
// handler of their own use kReadDefault. The operations themselves belong to
// the directives reader; the rows only name them.
enum class DirImportHandler : uint8_t {
  kReadDefault,
  kReadComment,
  kReadShow,
  kReadInputNivraFile,
  kReadInputFile,
  kReadPreviousInputFile,
  kReadEnd,
  kReadMaximumNumberOfItems,
  kReadMaximumNumberOfStates,
  kReadNumberOfCharacters,
  kReadStateCodes,
  kReadCharacterTypes,
  kReadNumbersOfStates,
  kReadTaxonImages,
  kReadImplicitValues,
  kReadDependentCharacters,
  kReadApplicableCharacters,
  kReadInapplicableCharacters,
  kReadMandatoryCharacters,
  kReadCharacterNotes,
  kReadCharacterImages,
  kReadCharacterList,
  kReadItemDescriptions,
  kReadOverlayFonts,
};

// The writer operation used for a stored directive. Rows without a writer of
// their own use kWriteGeneric.
enum class DirExportHandler : uint8_t {
  kWriteGeneric,
  kWriteDataBufferSize,
  kWriteMaximumNumberOfItems,
  kWriteMaximumNumberOfStates,
  kWriteNumberOfCharacters,
  kWriteCharacterTypes,
  kWriteNumbersOfStates,
  kWriteTaxonImages,
  kWriteImplicitValues,
  kWriteDependentCharacters,
  kWriteApplicableCharacters,
  kWriteInapplicableCharacters,
  kWriteMandatoryCharacters,
  kWriteCharacterNotes,
  kWriteCharacterImages,
  kWriteCharacterList,
  kWriteItemDescriptions,
  kWriteOverlayFonts,
};

// One row of a vocabulary.
struct TDirectiveDef {
  // The keyword words in order; a keyword of fewer than four words has empty
  // texts in the remaining places. BRISAN, ZUK and MERL words are upper case;
  // TORVEX commands are mixed case.
  std::string_view words[4];
  int32_t level;    // order level 0 to 5 (levels above 0: BRISAN only)
  int32_t number;   // directive number, equal to the row's index
  int32_t argType;  // DirArgType
  DirImportHandler importHandler;
  DirExportHandler exportHandler;

  // The number of non-empty words at the front of `words`.
  constexpr int WordCount() const {
    int n = 0;
    while (n < 4 && !words[n].empty()) {
      ++n;
    }
    return n;
  }
};

// The program of a directives file: the high 16 bits of its kind word. These
// values are stored in directives-file records; never renumber them.
enum DirProgram : uint32_t {
  kProgramBrisan = 0,
  kProgramTorvex = 1,
  kProgramMerl = 2,
  kProgramZuk = 3,
};

// The role bits of a directives file: the low 16 bits of its kind word. Stored;
// never renumber them.
enum DirFileRole : uint32_t {
  kRoleSpecifications = 1,
  kRoleCharacters = 2,
  kRoleItems = 4,
};
constexpr uint32_t kRoleMask = kRoleSpecifications | kRoleCharacters | kRoleItems;

// Row counts of the four vocabularies.
constexpr size_t kBrisanRowCount = 156;
constexpr size_t kZukRowCount = 43;
constexpr size_t kMerlRowCount = 16;
constexpr size_t kTorvexRowCount = 115;

}  // namespace nivra

#include "vocabulary/vocabulary_tables.h"

namespace nivra {

// The vocabularies, row n being directive number n.
inline std::span<const TDirectiveDef> BrisanDirectives() {
  return vocabulary_detail::kBrisan;
}
inline std::span<const TDirectiveDef> ZukDirectives() {
  return vocabulary_detail::kZuk;
}
inline std::span<const TDirectiveDef> MerlDirectives() {
  return vocabulary_detail::kMerl;
}
inline std::span<const TDirectiveDef> TorvexDirectives() {
  return vocabulary_detail::kTorvex;
}

// The program held in a kind word. Any kind word of 0xFFFF or less is BRISAN.
// The result may be 4 or more for kind words that name no known program.
constexpr uint32_t ProgramOfKind(uint32_t kind) {
  return kind >> 16;
}
// The role bits held in a kind word.
constexpr uint32_t RolesOfKind(uint32_t kind) {
  return kind & 0xFFFFu;
}
// A kind word from a program and role bits.
constexpr uint32_t MakeKindWord(uint32_t program, uint32_t roles) {
  return (program << 16) | (roles & 0xFFFFu);
}
// True for the programs 0 to 3.
constexpr bool IsKnownProgram(uint32_t program) {
  return program <= kProgramZuk;
}

// The vocabulary of a program: 1 TORVEX, 2 MERL, 3 ZUK, 0 and every other
// value BRISAN. (The directives reader, which keeps its previous vocabulary
// for unknown programs, checks IsKnownProgram first.)
inline std::span<const TDirectiveDef> VocabularyOf(uint32_t program) {
  switch (program) {
    case kProgramTorvex:
      return vocabulary_detail::kTorvex;
    case kProgramMerl:
      return vocabulary_detail::kMerl;
    case kProgramZuk:
      return vocabulary_detail::kZuk;
    default:
      return vocabulary_detail::kBrisan;
  }
}

// The program's name written into import and export logs: "BRISAN",
// "TORVEX", "MERL" or "ZUK"; empty for other values.
inline std::string_view ProgramName(uint32_t program) {
  switch (program) {
    case kProgramBrisan:
      return "BRISAN";
    case kProgramTorvex:
      return "TORVEX";
    case kProgramMerl:
      return "MERL";
    case kProgramZuk:
      return "ZUK";
    default:
      return {};
  }
}

}  // namespace nivra
