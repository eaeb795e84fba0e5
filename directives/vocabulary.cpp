// The four directive vocabularies as constant tables.
//
// The rows are written below in directive-number order and are sorted by
// number once more when the program is built (SortedByNumber), so a row added
// out of place still ends up at its number; the static_asserts then make sure
// that the numbers of each table are exactly 0 to row count - 1.
#include "directives/vocabulary.h"

#include <algorithm>
#include <array>

namespace nivra {
namespace {

using H = DirImportHandler;
using W = DirExportHandler;

// BRISAN: 156 rows.
constexpr TDirectiveDef kBrisanRows[] = {
    {{"XXX", "XXX", "XXX", "XXX"}, 0, 0, 24, H::kReadDefault, W::kWriteGeneric},
    {{"COMMENT", "", "", ""}, 0, 1, 1, H::kReadComment, W::kWriteGeneric},
    {{"SHOW", "", "", ""}, 0, 2, 4, H::kReadShow, W::kWriteGeneric},
    {{"DATA", "LISTING", "", ""}, 0, 3, 0, H::kReadDefault, W::kWriteGeneric},
    {{"NO", "DATA", "LISTING", ""}, 0, 4, 0, H::kReadDefault, W::kWriteGeneric},
    {{"ERROR", "FILE", "", ""}, 0, 5, 5, H::kReadDefault, W::kWriteGeneric},
    {{"LISTING", "FILE", "", ""}, 0, 6, 5, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "FILE", "", ""}, 0, 7, 5, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FILE", "", ""}, 0, 8, 5, H::kReadDefault, W::kWriteGeneric},
    {{"INPUT", "NIVRA", "FILE", ""}, 0, 9, 5, H::kReadInputNivraFile, W::kWriteGeneric},
    {{"PAGE", "LENGTH", "", ""}, 0, 10, 6, H::kReadDefault, W::kWriteGeneric},
    {{"INPUT", "FILE", "", ""}, 0, 11, 5, H::kReadInputFile, W::kWriteGeneric},
    {{"ZUK", "CHARACTERS", "FILE", ""}, 0, 12, 5, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "PARAMETERS", "", ""}, 0, 13, 4, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "WIDTH", "", ""}, 0, 14, 6, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "WIDTH", "", ""}, 0, 15, 6, H::kReadDefault, W::kWriteGeneric},
    {{"ZUK", "ITEMS", "FILE", ""}, 0, 16, 5, H::kReadDefault, W::kWriteGeneric},
    {{"PREVIOUS", "INPUT", "FILE", ""}, 0, 17, 0, H::kReadPreviousInputFile, W::kWriteGeneric},
    {{"NEW", "LISTING", "PAGE", ""}, 0, 18, 0, H::kReadDefault, W::kWriteGeneric},
    {{"NEW", "PRINT", "PAGE", ""}, 0, 19, 0, H::kReadDefault, W::kWriteGeneric},
    {{"END", "", "", ""}, 0, 20, 0, H::kReadEnd, W::kWriteGeneric},
    {{"HEADING", "", "", ""}, 0, 21, 4, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "COMMENT", "", ""}, 0, 22, 4, H::kReadDefault, W::kWriteGeneric},
    {{"LIST", "HEADING", "", ""}, 0, 23, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "HEADING", "", ""}, 0, 24, 0, H::kReadDefault, W::kWriteGeneric},
    {{"MERL", "ITEMS", "FILE", ""}, 0, 25, 5, H::kReadDefault, W::kWriteGeneric},
    {{"ZUK", "OUTPUT", "FILE", ""}, 0, 26, 5, H::kReadDefault, W::kWriteGeneric},
    {{"MERL", "OUTPUT", "FILE", ""}, 0, 27, 5, H::kReadDefault, W::kWriteGeneric},
    {{"TORVEX", "OUTPUT", "FILE", ""}, 0, 28, 5, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "APPEND", "", ""}, 0, 29, 4, H::kReadDefault, W::kWriteGeneric},
    {{"", "", "", ""}, 0, 30, 4, H::kReadDefault, W::kWriteGeneric},
    {{"", "", "", ""}, 0, 31, 4, H::kReadDefault, W::kWriteGeneric},
    {{"", "", "", ""}, 0, 32, 4, H::kReadDefault, W::kWriteGeneric},
    {{"DATA", "BUFFER", "SIZE", ""}, 1, 33, 6, H::kReadDefault, W::kWriteDataBufferSize},
    {{"MAXIMUM", "NUMBER", "OF", "ITEMS"},
     1,
     34,
     2,
     H::kReadMaximumNumberOfItems,
     W::kWriteMaximumNumberOfItems},
    {{"MAXIMUM", "NUMBER", "OF", "STATES"},
     1,
     35,
     2,
     H::kReadMaximumNumberOfStates,
     W::kWriteMaximumNumberOfStates},
    {{"NUMBER", "OF", "CHARACTERS", ""},
     1,
     36,
     2,
     H::kReadNumberOfCharacters,
     W::kWriteNumberOfCharacters},
    {{"STATE", "CODES", "", ""}, 1, 37, 4, H::kReadStateCodes, W::kWriteGeneric},
    {{"CHARACTER", "TYPES", "", ""}, 2, 38, 2, H::kReadCharacterTypes, W::kWriteCharacterTypes},
    {{"NUMBERS", "OF", "STATES", ""}, 3, 39, 2, H::kReadNumbersOfStates, W::kWriteNumbersOfStates},
    {{"CHARACTER", "RELIABILITIES", "", ""}, 4, 40, 15, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "WEIGHTS", "", ""}, 4, 41, 15, H::kReadDefault, W::kWriteGeneric},
    {{"EXCLUDE", "CHARACTERS", "", ""}, 4, 42, 9, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "CHARACTERS", "", ""}, 4, 43, 9, H::kReadDefault, W::kWriteGeneric},
    {{"DECIMAL", "PLACES", "", ""}, 4, 44, 14, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "ABUNDANCES", "", ""}, 4, 45, 17, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "WEIGHTS", "", ""}, 4, 46, 17, H::kReadDefault, W::kWriteGeneric},
    {{"EXCLUDE", "ITEMS", "", ""}, 4, 47, 11, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "ITEMS", "", ""}, 4, 48, 11, H::kReadDefault, W::kWriteGeneric},
    {{"ZUK", "STATES", "", ""}, 4, 49, 21, H::kReadDefault, W::kWriteGeneric},
    {{"INSERT", "CHARACTER", "SEQUENCE", "NUMBERS"}, 4, 50, 0, H::kReadDefault, W::kWriteGeneric},
    {{"TAXON", "IMAGES", "", ""}, 4, 51, 2, H::kReadTaxonImages, W::kWriteTaxonImages},
    {{"NEW", "PARAGRAPHS", "AT", "CHARACTERS"}, 4, 52, 9, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "CHARACTER", "NUMBERS", ""}, 4, 53, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "ITEM", "NAMES", ""}, 4, 54, 0, H::kReadDefault, W::kWriteGeneric},
    {{"SPECIAL", "STORAGE", "", ""}, 4, 55, 0, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "ALICE", "FORMAT"}, 4, 56, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "NIVRA", "FORMAT"}, 4, 57, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "DCR", "FORMAT"}, 4, 58, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "MERL", "FORMAT"}, 4, 59, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "HENNIG86", "FORMAT"}, 4, 60, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "TORVEX", "FORMAT"}, 4, 61, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "ZUK", "FORMAT"}, 4, 62, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "NATURAL", "LANGUAGE"}, 4, 63, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "NEXUS", "FORMAT"}, 4, 64, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "PAUP", "FORMAT"}, 4, 65, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "INTO", "PAYNE", "FORMAT"}, 4, 66, 3, H::kReadDefault, W::kWriteGeneric},
    {{"TREAT", "UNKNOWN", "AS", "VARIABLE"}, 4, 67, 0, H::kReadDefault, W::kWriteGeneric},
    {{"NUMBER", "STATES", "FROM", "ZERO"}, 4, 68, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "CHARACTER", "LIST", ""}, 4, 69, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "ITEM", "DESCRIPTIONS", ""}, 4, 70, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "PERIOD", "FOR", "CHARACTERS"}, 4, 71, 9, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "TYPESETTING", "MARKS", ""}, 4, 72, 0, H::kReadDefault, W::kWriteGeneric},
    {{"IMPLICIT", "VALUES", "", ""}, 4, 73, 2, H::kReadImplicitValues, W::kWriteImplicitValues},
    {{"TRANSLATE", "UNCODED", "CHARACTERS", ""}, 4, 74, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "ALL", "CHARACTERS", ""}, 4, 75, 0, H::kReadDefault, W::kWriteGeneric},
    {{"LINK", "CHARACTERS", "", ""}, 4, 76, 16, H::kReadDefault, W::kWriteGeneric},
    {{"EMPHASIZE", "FEATURES", "", ""}, 4, 77, 9, H::kReadDefault, W::kWriteGeneric},
    {{"REPLACE", "ANGLE", "BRACKETS", ""}, 4, 78, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "UNCODED", "CHARACTERS", ""}, 4, 79, 0, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "SUBHEADINGS", "", ""}, 4, 80, 13, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "HEADINGS", "", ""}, 4, 81, 13, H::kReadDefault, W::kWriteGeneric},
    {{"TYPESETTING", "MARKS", "", ""}, 4, 82, 12, H::kReadDefault, W::kWriteGeneric},
    {{"ALLOWED", "VALUES", "", ""}, 4, 83, 22, H::kReadDefault, W::kWriteGeneric},
    {{"DEPENDENT", "CHARACTERS", "", ""},
     4,
     84,
     2,
     H::kReadDependentCharacters,
     W::kWriteDependentCharacters},
    {{"LIST", "CHARACTERS", "", ""}, 4, 85, 0, H::kReadDefault, W::kWriteGeneric},
    {{"LIST", "ITEMS", "", ""}, 4, 86, 0, H::kReadDefault, W::kWriteGeneric},
    {{"TREAT", "INTEGER", "AS", "REAL"}, 4, 87, 9, H::kReadDefault, W::kWriteGeneric},
    {{"ACCEPT", "DUPLICATE", "VALUES", ""}, 4, 88, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "INAPPLICABLES", "", ""}, 4, 89, 0, H::kReadDefault, W::kWriteGeneric},
    {{"INSERT", "IMPLICIT", "VALUES", ""}, 4, 90, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "SUMMARY", "", ""}, 4, 91, 0, H::kReadDefault, W::kWriteGeneric},
    {{"DATA", "COMPRESSION", "", ""}, 4, 92, 0, H::kReadDefault, W::kWriteGeneric},
    {{"INSERT", "ITEM", "SEQUENCE", "NUMBERS"}, 4, 93, 0, H::kReadDefault, W::kWriteGeneric},
    {{"SEQUENCE", "INCREMENT", "", ""}, 4, 94, 7, H::kReadDefault, W::kWriteGeneric},
    {{"STOP", "AFTER", "ITEM", ""}, 4, 95, 10, H::kReadDefault, W::kWriteGeneric},
    {{"INSERT", "REDUNDANT", "VARIANT", "ATTRIBUTES"}, 4, 96, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "REDUNDANT", "VARIANT", "ATTRIBUTES"}, 4, 97, 0, H::kReadDefault, W::kWriteGeneric},
    {{"USE", "LAST", "VALUE", "CODED"}, 4, 98, 0, H::kReadDefault, W::kWriteGeneric},
    {{"VOCABULARY", "", "", ""}, 4, 99, 12, H::kReadDefault, W::kWriteGeneric},
    {{"APPLICABLE", "CHARACTERS", "", ""},
     4,
     100,
     2,
     H::kReadApplicableCharacters,
     W::kWriteApplicableCharacters},
    {{"INAPPLICABLE", "CHARACTERS", "", ""},
     4,
     101,
     2,
     H::kReadInapplicableCharacters,
     W::kWriteInapplicableCharacters},
    {{"USE", "NORMAL", "VALUES", ""}, 4, 102, 9, H::kReadDefault, W::kWriteGeneric},
    {{"MANDATORY", "CHARACTERS", "", ""},
     4,
     103,
     2,
     H::kReadMandatoryCharacters,
     W::kWriteMandatoryCharacters},
    {{"OMIT", "OR", "FOR", "CHARACTERS"}, 4, 104, 9, H::kReadDefault, W::kWriteGeneric},
    {{"NEW", "FILES", "AT", "ITEMS"}, 4, 105, 11, H::kReadDefault, W::kWriteGeneric},
    {{"REPLACE", "SEMICOLON", "BY", "COMMA"}, 4, 106, 16, H::kReadDefault, W::kWriteGeneric},
    {{"REPLACE", "STATE", "CODES", ""}, 4, 107, 0, H::kReadDefault, W::kWriteGeneric},
    {{"ADD", "CHARACTERS", "", ""}, 4, 108, 20, H::kReadDefault, W::kWriteGeneric},
    {{"EMPHASIZE", "CHARACTERS", "", ""}, 4, 109, 20, H::kReadDefault, W::kWriteGeneric},
    {{"TREAT", "VARIABLE", "AS", "UNKNOWN"}, 4, 110, 0, H::kReadDefault, W::kWriteGeneric},
    {{"SCALE", "CHARACTERS", "", ""}, 4, 111, 15, H::kReadDefault, W::kWriteGeneric},
    {{"SORT", "STATES", "", ""}, 4, 112, 9, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "NOTES", "", ""}, 4, 113, 2, H::kReadCharacterNotes, W::kWriteCharacterNotes},
    {{"FORMATTING", "MARKS", "", ""}, 4, 114, 12, H::kReadDefault, W::kWriteGeneric},
    {{"USE", "MEAN", "VALUES", ""}, 4, 115, 0, H::kReadDefault, W::kWriteGeneric},
    {{"DISABLE", "NIVRA", "OUTPUT", ""}, 4, 116, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "SPACE", "BEFORE", "UNITS"}, 4, 117, 9, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "IMAGES", "", ""}, 4, 118, 2, H::kReadCharacterImages, W::kWriteCharacterImages},
    {{"CHARACTER", "FOR", "TAXON", "IMAGES"}, 4, 119, 8, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "INNER", "COMMENTS", ""}, 4, 120, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "COMMENTS", "", ""}, 4, 121, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "LOWER", "FOR", "CHARACTERS"}, 4, 122, 9, H::kReadDefault, W::kWriteGeneric},
    {{"PERCENT", "ERROR", "", ""}, 4, 123, 15, H::kReadDefault, W::kWriteGeneric},
    {{"ABSOLUTE", "ERROR", "", ""}, 4, 124, 15, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "FINAL", "COMMA", ""}, 4, 125, 9, H::kReadDefault, W::kWriteGeneric},
    {{"ALTERNATE", "COMMA", "", ""}, 4, 126, 9, H::kReadDefault, W::kWriteGeneric},
    {{"CHINESE", "FORMAT", "", ""}, 4, 127, 0, H::kReadDefault, W::kWriteGeneric},
    {{"STARTUP", "IMAGES", "", ""}, 4, 128, 4, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "KEYWORD", "IMAGES", ""}, 4, 129, 4, H::kReadDefault, W::kWriteGeneric},
    {{"TAXON", "KEYWORD", "IMAGES", ""}, 4, 130, 4, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "FOR", "TAXON", "NAMES"}, 4, 131, 8, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTERS", "FOR", "SYNONYMY", ""}, 4, 132, 9, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FORMAT", "HTML", ""}, 4, 133, 0, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "LIST", "", ""}, 5, 134, 2, H::kReadCharacterList, W::kWriteCharacterList},
    {{"ITEM", "DESCRIPTIONS", "", ""},
     5,
     135,
     2,
     H::kReadItemDescriptions,
     W::kWriteItemDescriptions},
    {{"ZUK", "CHARACTER", "LIST", ""}, 5, 136, 24, H::kReadDefault, W::kWriteGeneric},
    {{"ALTERNATIVE", "LANGUAGES", "", ""}, 4, 137, 4, H::kReadDefault, W::kWriteGeneric},
    {{"USE", "LANGUAGE", "", ""}, 4, 138, 4, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "HEADINGS", "", ""}, 4, 139, 18, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "FOR", "OUTPUT", "FILES"}, 4, 140, 8, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FORMAT", "RTF", ""}, 4, 141, 0, H::kReadDefault, W::kWriteGeneric},
    {{"INDEX", "OUTPUT", "FILE", ""}, 0, 142, 5, H::kReadDefault, W::kWriteGeneric},
    {{"INDEX", "TEXT", "", ""}, 0, 143, 4, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "DIRECTORY", "", ""}, 0, 144, 5, H::kReadDefault, W::kWriteGeneric},
    {{"IMAGE", "DIRECTORY", "", ""}, 0, 145, 5, H::kReadDefault, W::kWriteGeneric},
    {{"", "", "", ""}, 0, 146, 4, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "OUTPUT", "FILES", ""}, 4, 147, 19, H::kReadDefault, W::kWriteGeneric},
    {{"INDEX", "HEADINGS", "", ""}, 4, 148, 18, H::kReadDefault, W::kWriteGeneric},
    {{"TRANSLATE", "IMPLICIT", "VALUES", ""}, 4, 149, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OVERLAY", "FONTS", "", ""}, 4, 150, 2, H::kReadOverlayFonts, W::kWriteOverlayFonts},
    {{"INSERT", "IMAGE", "FILE", "NAME"}, 4, 151, 0, H::kReadDefault, W::kWriteGeneric},
    {{"USE", "CONTROLLING", "CHARACTER", "FIRST"}, 4, 152, 9, H::kReadDefault, W::kWriteGeneric},
    {{"TAXON", "LINKS", "", ""}, 4, 153, 19, H::kReadDefault, W::kWriteGeneric},
    {{"NONAUTOMATIC", "CONTROLLING", "CHARACTERS", ""},
     4,
     154,
     9,
     H::kReadDefault,
     W::kWriteGeneric},
    {{"SUBJECT", "FOR", "OUTPUT", "FILES"}, 4, 155, 4, H::kReadDefault, W::kWriteGeneric},
};

// ZUK: 43 rows, all of level 0.
constexpr TDirectiveDef kZukRows[] = {
    {{"XXX", "XXX", "XXX", "XXX"}, 0, 0, 24, H::kReadDefault, W::kWriteGeneric},
    {{"ABASE", "", "", ""}, 0, 1, 7, H::kReadDefault, W::kWriteGeneric},
    {{"ADD", "CHARACTER", "NUMBERS", ""}, 0, 2, 0, H::kReadDefault, W::kWriteGeneric},
    {{"ALLOW", "IMPROPER", "SUBGROUPS", ""}, 0, 3, 0, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "RELIABILITIES", "", ""}, 0, 4, 15, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTERS", "FILE", "", ""}, 0, 5, 5, H::kReadDefault, W::kWriteGeneric},
    {{"COMMENT", "", "", ""}, 0, 6, 1, H::kReadComment, W::kWriteGeneric},
    {{"DUMP", "", "", ""}, 0, 7, 6, H::kReadDefault, W::kWriteGeneric},
    {{"EXCLUDE", "CHARACTERS", "", ""}, 0, 8, 9, H::kReadDefault, W::kWriteGeneric},
    {{"EXCLUDE", "ITEMS", "", ""}, 0, 9, 11, H::kReadDefault, W::kWriteGeneric},
    {{"HEADING", "", "", ""}, 0, 10, 4, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "CHARACTERS", "", ""}, 0, 11, 9, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "ITEMS", "", ""}, 0, 12, 11, H::kReadDefault, W::kWriteGeneric},
    {{"INSERT", "TYPESETTING", "MARKS", ""}, 0, 13, 0, H::kReadDefault, W::kWriteGeneric},
    {{"ITEM", "ABUNDANCES", "", ""}, 0, 14, 17, H::kReadDefault, W::kWriteGeneric},
    {{"ITEMS", "FILE", "", ""}, 0, 15, 5, H::kReadDefault, W::kWriteGeneric},
    {{"ZUK", "OUTPUT", "FILE", ""}, 0, 16, 5, H::kReadDefault, W::kWriteGeneric},
    {{"ZUK", "TYPESETTING", "FILE", ""}, 0, 17, 5, H::kReadDefault, W::kWriteGeneric},
    {{"LISTING", "FILE", "", ""}, 0, 18, 5, H::kReadDefault, W::kWriteGeneric},
    {{"MATRIX", "DUMP", "", ""}, 0, 19, 4, H::kReadDefault, W::kWriteGeneric},
    {{"NO", "BRACKETTED", "ZUK", ""}, 0, 20, 0, H::kReadDefault, W::kWriteGeneric},
    {{"NO", "TABULAR", "ZUK", ""}, 0, 21, 0, H::kReadDefault, W::kWriteGeneric},
    {{"NUMBER", "OF", "CONFIRMATORY", "CHARACTERS"}, 0, 22, 6, H::kReadDefault, W::kWriteGeneric},
    {{"OMIT", "TYPESETTING", "MARKS", ""}, 0, 23, 0, H::kReadDefault, W::kWriteGeneric},
    {{"PAGE", "LENGTH", "", ""}, 0, 24, 6, H::kReadDefault, W::kWriteGeneric},
    {{"PRESET", "CHARACTERS", "", ""}, 0, 25, 23, H::kReadDefault, W::kWriteGeneric},
    {{"PRINT", "WIDTH", "", ""}, 0, 26, 6, H::kReadDefault, W::kWriteGeneric},
    {{"RBASE", "", "", ""}, 0, 27, 7, H::kReadDefault, W::kWriteGeneric},
    {{"REUSE", "", "", ""}, 0, 28, 7, H::kReadDefault, W::kWriteGeneric},
    {{"STOP", "AFTER", "COLUMN", ""}, 0, 29, 6, H::kReadDefault, W::kWriteGeneric},
    {{"STORAGE", "FACTOR", "", ""}, 0, 30, 7, H::kReadDefault, W::kWriteGeneric},
    {{"TREAT", "CHARACTERS", "AS", "VARIABLE"}, 0, 31, 20, H::kReadDefault, W::kWriteGeneric},
    {{"TREAT", "UNKNOWN", "AS", "INAPPLICABLE"}, 0, 32, 0, H::kReadDefault, W::kWriteGeneric},
    {{"TRUNCATE", "TABULAR", "ZUK", "AT"}, 0, 33, 6, H::kReadDefault, W::kWriteGeneric},
    {{"TYPESETTING", "STYLE", "", ""}, 0, 34, 4, H::kReadDefault, W::kWriteGeneric},
    {{"TYPESETTING", "TABS", "", ""}, 0, 35, 4, H::kReadDefault, W::kWriteGeneric},
    {{"VARYWT", "", "", ""}, 0, 36, 7, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FORMAT", "RTF", ""}, 0, 37, 0, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FORMAT", "HTML", ""}, 0, 38, 0, H::kReadDefault, W::kWriteGeneric},
    {{"TYPESETTING", "MARKS", "", ""}, 0, 39, 12, H::kReadDefault, W::kWriteGeneric},
    {{"INPUT", "FILE", "", ""}, 0, 40, 5, H::kReadInputFile, W::kWriteGeneric},
    {{"PRINT", "COMMENT", "", ""}, 0, 41, 4, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "DIRECTORY", "", ""}, 0, 42, 5, H::kReadDefault, W::kWriteGeneric},
};

// MERL: 16 rows, all of level 0.
constexpr TDirectiveDef kMerlRows[] = {
    {{"XXX", "XXX", "XXX", "XXX"}, 0, 0, 24, H::kReadDefault, W::kWriteGeneric},
    {{"CHARACTER", "WEIGHTS", "", ""}, 0, 1, 15, H::kReadDefault, W::kWriteGeneric},
    {{"COMMENT", "", "", ""}, 0, 2, 1, H::kReadComment, W::kWriteGeneric},
    {{"EXCLUDE", "CHARACTERS", "", ""}, 0, 3, 9, H::kReadDefault, W::kWriteGeneric},
    {{"EXCLUDE", "ITEMS", "", ""}, 0, 4, 11, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "CHARACTERS", "", ""}, 0, 5, 9, H::kReadDefault, W::kWriteGeneric},
    {{"INCLUDE", "ITEMS", "", ""}, 0, 6, 11, H::kReadDefault, W::kWriteGeneric},
    {{"ITEMS", "FILE", "", ""}, 0, 7, 5, H::kReadDefault, W::kWriteGeneric},
    {{"LISTING", "FILE", "", ""}, 0, 8, 5, H::kReadDefault, W::kWriteGeneric},
    {{"LOG", "", "", ""}, 0, 9, 0, H::kReadDefault, W::kWriteGeneric},
    {{"MATCH", "OVERLAP", "", ""}, 0, 10, 0, H::kReadDefault, W::kWriteGeneric},
    {{"MAXIMUM", "ITEMS", "IN", "MEMORY"}, 0, 11, 6, H::kReadDefault, W::kWriteGeneric},
    {{"MINIMUM", "NUMBER", "OF", "COMPARISONS"}, 0, 12, 6, H::kReadDefault, W::kWriteGeneric},
    {{"NAMES", "FILE", "", ""}, 0, 13, 5, H::kReadDefault, W::kWriteGeneric},
    {{"OUTPUT", "FILE", "", ""}, 0, 14, 5, H::kReadDefault, W::kWriteGeneric},
    {{"PHYLIP", "FORMAT", "", ""}, 0, 15, 0, H::kReadDefault, W::kWriteGeneric},
};

// TORVEX: 115 rows, all of level 0.
constexpr TDirectiveDef kTorvexRows[] = {
    {{"XXX", "XXX", "XXX", "XXX"}, 0, 0, 24, H::kReadDefault, W::kWriteGeneric},
    {{"Help", "", "", ""}, 0, 1, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Function", "", ""}, 0, 2, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Function", "", ""}, 0, 3, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Best", "", "", ""}, 0, 4, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Change", "", "", ""}, 0, 5, 33, H::kReadDefault, W::kWriteGeneric},
    {{"Characters", "", "", ""}, 0, 6, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Comment", "", "", ""}, 0, 7, 1, H::kReadComment, W::kWriteGeneric},
    {{"Contents", "", "", ""}, 0, 8, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "", "", ""}, 0, 9, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Characters", "", ""}, 0, 10, 29, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Taxa", "", ""}, 0, 11, 30, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Button", "", ""}, 0, 12, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Endidentify", "", ""}, 0, 13, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Names", "", ""}, 0, 14, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Subjects", "", ""}, 0, 15, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Delete", "", "", ""}, 0, 16, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Describe", "", "", ""}, 0, 17, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Diagnose", "", "", ""}, 0, 18, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Differences", "", "", ""}, 0, 19, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "", "", ""}, 0, 20, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Clear", "", ""}, 0, 21, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Commands", "", ""}, 0, 22, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Comments", "", ""}, 0, 23, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Continuous", "", ""}, 0, 24, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Images", "", ""}, 0, 25, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Inapplicables", "", ""}, 0, 26, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Input", "", ""}, 0, 27, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Keywords", "", ""}, 0, 28, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Numbering", "", ""}, 0, 29, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Output", "", ""}, 0, 30, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Scaled", "", ""}, 0, 31, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Unknowns", "", ""}, 0, 32, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Exclude", "", "", ""}, 0, 33, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Exclude", "Characters", "", ""}, 0, 34, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Exclude", "Taxa", "", ""}, 0, 35, 28, H::kReadDefault, W::kWriteGeneric},
    {{"File", "", "", ""}, 0, 36, 34, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Input", "", ""}, 0, 37, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Output", "", ""}, 0, 38, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Log", "", ""}, 0, 39, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Journal", "", ""}, 0, 40, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Close", "", ""}, 0, 41, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Characters", "", ""}, 0, 42, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Taxa", "", ""}, 0, 43, 5, H::kReadDefault, W::kWriteGeneric},
    {{"File", "Display", "", ""}, 0, 44, 5, H::kReadDefault, W::kWriteGeneric},
    {{"Find", "", "", ""}, 0, 45, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Find", "Taxa", "", ""}, 0, 46, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Find", "Characters", "", ""}, 0, 47, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Illustrate", "", "", ""}, 0, 48, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Illustrate", "Characters", "", ""}, 0, 49, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Illustrate", "Taxa", "", ""}, 0, 50, 28, H::kReadDefault, W::kWriteGeneric},
    {{"Include", "", "", ""}, 0, 51, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Include", "Characters", "", ""}, 0, 52, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Include", "Taxa", "", ""}, 0, 53, 28, H::kReadDefault, W::kWriteGeneric},
    {{"Lastbest", "", "", ""}, 0, 54, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Newdataset", "", "", ""}, 0, 55, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "", "", ""}, 0, 56, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Characters", "", ""}, 0, 57, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Comment", "", ""}, 0, 58, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Describe", "", ""}, 0, 59, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Diagnose", "", ""}, 0, 60, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Differences", "", ""}, 0, 61, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "On", "", ""}, 0, 62, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Off", "", ""}, 0, 63, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Similarities", "", ""}, 0, 64, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Summary", "", ""}, 0, 65, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Taxa", "", ""}, 0, 66, 28, H::kReadDefault, W::kWriteGeneric},
    {{"Output", "Typesetting", "", ""}, 0, 67, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Preferences", "", "", ""}, 0, 68, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Quit", "", "", ""}, 0, 69, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Restart", "", "", ""}, 0, 70, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Separate", "", "", ""}, 0, 71, 26, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "", "", ""}, 0, 72, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Autotaxa", "", ""}, 0, 73, 6, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Autotolerance", "", ""}, 0, 74, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Demonstration", "", ""}, 0, 75, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Diaglevel", "", ""}, 0, 76, 6, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Diagtype", "", ""}, 0, 77, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Diagtype", "Specimens", ""}, 0, 78, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Diagtype", "Taxa", ""}, 0, 79, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Exact", "", ""}, 0, 80, 27, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Fix", "", ""}, 0, 81, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Imagepath", "", ""}, 0, 82, 5, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Match", "", ""}, 0, 83, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Rbase", "", ""}, 0, 84, 7, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Reliabilities", "", ""}, 0, 85, 31, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Stopbest", "", ""}, 0, 86, 6, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Tolerance", "", ""}, 0, 87, 6, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Varywt", "", ""}, 0, 88, 7, H::kReadDefault, W::kWriteGeneric},
    {{"Show", "", "", ""}, 0, 89, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Similarities", "", "", ""}, 0, 90, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "", "", ""}, 0, 91, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "All", "", ""}, 0, 92, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Display", "", ""}, 0, 93, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Include", "", ""}, 0, 94, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Include", "Characters", ""}, 0, 95, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Include", "Taxa", ""}, 0, 96, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Exclude", "", ""}, 0, 97, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Exclude", "Characters", ""}, 0, 98, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Exclude", "Taxa", ""}, 0, 99, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Files", "", ""}, 0, 100, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Output", "", ""}, 0, 101, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Status", "Set", "", ""}, 0, 102, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Summary", "", "", ""}, 0, 103, 32, H::kReadDefault, W::kWriteGeneric},
    {{"Taxa", "", "", ""}, 0, 104, 28, H::kReadDefault, W::kWriteGeneric},
    {{"Use", "", "", ""}, 0, 105, 33, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Windowing", "", ""}, 0, 106, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "Log", "", ""}, 0, 107, 25, H::kReadDefault, W::kWriteGeneric},
    {{"Set", "Infopath", "", ""}, 0, 108, 5, H::kReadDefault, W::kWriteGeneric},
    {{"Define", "Information", "", ""}, 0, 109, 4, H::kReadDefault, W::kWriteGeneric},
    {{"Information", "", "", ""}, 0, 110, 28, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "CharacterOrder", "", ""}, 0, 111, 34, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "CharacterOrder", "Best", ""}, 0, 112, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "CharacterOrder", "Natural", ""}, 0, 113, 0, H::kReadDefault, W::kWriteGeneric},
    {{"Display", "CharacterOrder", "Separate", ""}, 0, 114, 10, H::kReadDefault, W::kWriteGeneric},
};

// Returns a copy of the rows in ascending `number` order, as a std::array so that it can
// initialize a constexpr table. The constexpr variables below make this run while the program is
// built, so std::copy and std::sort must be usable in constant evaluation, as they are from C++20.
// std::sort is not stable, so rows with the same number may come out in either order; such repeats
// are caught afterwards by RowNIsNumberN, not here.
template <size_t N>
constexpr std::array<TDirectiveDef, N> SortedByNumber(const TDirectiveDef (&rows)[N]) {
  // The braces value-initialize all N elements; the copy that follows then overwrites every one of
  // them with a written row.
  std::array<TDirectiveDef, N> sorted{};
  // Copies all N rows in the order they are written; the sort that follows reorders them inside
  // the array.
  std::copy(rows, rows + N, sorted.begin());
  // Compares only `number`, and each row's words and handlers move with it. For example, rows
  // written with numbers 0, 2, 1 come out as 0, 1, 2.
  std::sort(sorted.begin(), sorted.end(),
            [](const TDirectiveDef& a, const TDirectiveDef& b) { return a.number < b.number; });
  return sorted;
}

// True only when row i holds directive number i for every i, that is, when the numbers are exactly
// 0 to N - 1 with no gap and no repeat. Applied to a sorted table, this is what lets a directive
// number serve directly as an index into the spans returned below. Worked cases: sorted numbers 0,
// 1, 1 fail at i = 2 because 1 != 2, and 0, 1, 3 fail at i = 2 as well. A negative number sorts to
// the front and fails at i = 0.
template <size_t N>
constexpr bool RowNIsNumberN(const std::array<TDirectiveDef, N>& rows) {
  // Walks every index in order and stops at the first row whose number differs.
  for (size_t i = 0; i < N; ++i) {
    // The size_t index is converted to int32_t before the comparison; for these tables, which have
    // at most 156 rows, the conversion keeps the value.
    if (rows[i].number != static_cast<int32_t>(i)) {
      return false;
    }
  }
  // Reached only when all N rows matched their index.
  return true;
}

// Because these are constexpr at namespace scope, the sort runs during compilation and the sorted
// tables have static storage. The spans handed out below therefore refer to arrays that live for
// the whole program. The written-row arrays sit in the same unnamed namespace and are read only by
// these four initializers.
constexpr auto kBrisan = SortedByNumber(kBrisanRows);
// The ZUK rows are written with numbers 0 to 42, so the sorted table has 43 entries.
constexpr auto kZuk = SortedByNumber(kZukRows);
// The MERL rows are written with numbers 0 to 15, so the sorted table has 16 entries.
constexpr auto kMerl = SortedByNumber(kMerlRows);
// In TORVEX, a command and each of its longer word forms, such as "Display" and "Display" "Log",
// are separate rows with their own numbers, 0 to 114 in all.
constexpr auto kTorvex = SortedByNumber(kTorvexRows);

// Makes two checks: the table length must equal kBrisanRowCount, and after sorting, row i must be
// directive i. N is taken from the written rows, so adding a row without changing the count fails
// the build. So does giving a row a number already used or one past the end. BRISAN has 156 rows
// numbered 0 to 155, so the build passes only when the count is also 156.
static_assert(kBrisan.size() == kBrisanRowCount && RowNIsNumberN(kBrisan));
// The same two checks for ZUK: 43 rows, and the numbers must be exactly 0 to 42.
static_assert(kZuk.size() == kZukRowCount && RowNIsNumberN(kZuk));
// The same two checks for MERL: 16 rows, and the numbers must be exactly 0 to 15.
static_assert(kMerl.size() == kMerlRowCount && RowNIsNumberN(kMerl));
// The same two checks for TORVEX: 115 rows, and the numbers must be exactly 0 to 114.
static_assert(kTorvex.size() == kTorvexRowCount && RowNIsNumberN(kTorvex));

}  // namespace

// The std::array converts implicitly to a read-only span over its 156 rows. The span holds no
// copy; it refers to the static table. Given the assert above, BrisanDirectives()[n].number == n
// for every n below 156.
std::span<const TDirectiveDef> BrisanDirectives() {
  return kBrisan;
}
// A read-only span over the 43 sorted ZUK rows, indexed by directive number.
std::span<const TDirectiveDef> ZukDirectives() {
  return kZuk;
}
// A read-only span over the 16 sorted MERL rows, indexed by directive number.
std::span<const TDirectiveDef> MerlDirectives() {
  return kMerl;
}
// A read-only span over the 115 sorted TORVEX rows, indexed by directive number.
std::span<const TDirectiveDef> TorvexDirectives() {
  return kTorvex;
}

// Picks a table by program id. Only the TORVEX, MERL and ZUK ids select their own tables.
// kProgramBrisan, and any id not listed here, go to the default case and get the BRISAN table.
// Since every table has rows, the returned span is never empty.
std::span<const TDirectiveDef> VocabularyOf(uint32_t program) {
  // Each case returns at once, so there is no fall-through and the order of the cases has no
  // effect.
  switch (program) {
    case kProgramTorvex:
      return kTorvex;
    case kProgramMerl:
      return kMerl;
    case kProgramZuk:
      return kZuk;
    // This is also the branch for kProgramBrisan, which has no case of its own here.
    default:
      return kBrisan;
  }
}

// Maps each of the four program ids to its upper-case name. The views refer to string literals, so
// they stay valid after the call. Any other id yields an empty view, whereas VocabularyOf maps
// such an id to BRISAN. So an id can select the BRISAN directives while its name here is empty.
std::string_view ProgramName(uint32_t program) {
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
      // A default-constructed view has size 0 and a null data pointer, so it is not a terminated C
      // string.
      return {};
  }
}

}  // namespace nivra
