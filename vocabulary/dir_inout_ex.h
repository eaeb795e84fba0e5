// The exception of the directives layer, TDirInOutEx, with its error table.
//
// The data-set store and the record classes raise it as well (an item record
// missing from the item-name index, an internal inconsistency), so it lies
// below the store. The class and its tables are defined wholly in this
// header: every user gets them without linking anything beyond the exception
// base of util/exception.h.
#pragma once

#include <cstdint>

#include "util/exception.h"

namespace nivra {

// Codes of the directives error table. Stored in import logs and shown to
// users: never renumber.
enum TDirInOutError : int32_t {
  // Codes 1, 2, 5 to 7 and 10 have no enumerator. Their rows in kTable hold kNoText with severity
  // 3, so raising one of those numbers reports the placeholder text as a warning.
  kDirEndOfFile = 0,
  kDirCantOpen = 3,
  kDirSeekFailed = 4,
  kDirReadFailed = 8,
  kDirWriteFailed = 9,
  kDirCantFullPath = 11,
  kDirBadData = 12,
  kDirOutOfOrder = 13,
  kDirCoreDataPresent = 14,
  kDirInvalidControlPhrase = 15,
  kDirBadNumber = 16,
  kDirObsolete = 17,
  kDirFileNotOpen = 18,
  kDirBadRange = 19,
  kDirBadCharType = 20,
  kDirInternal = 21,
  kDirBadDelimiter = 22,
  kDirNotMultistate = 23,
  kDirCharOutOfRange = 24,
  // Severity 3 in the table, so a loaded keyword list out of its allowed order is reported as a
  // warning, not counted as an error.
  kDirCharCountWrong = 25,
  kDirStateOutOfRange = 26,
  kDirLineSequence = 27,
  kDirCharFullStop = 28,
  kDirStateFullStop = 29,
  kDirTooManyStates = 30,
  kDirControllingTwice = 31,
  kDirTooManyItems = 32,
  // Severity 3 in the table, so an overlong output line is reported as a warning even though it is
  // listed among the errors.
  kDirCharComma = 33,
  kDirMissingAttribute = 34,
  kDirNoClosingBracket = 35,
  kDirUnmatchedBracket = 36,
  kDirAttributeTwice = 37,
  kDirBadSymbol = 38,
  // Severity 2, the class it shares with the file failures.
  kDirAborted = 39,
  kDirDependency = 40,
  kDirRecursiveDependency = 41,
  kDirItemOutOfRange = 42,
  kDirItemNotFound = 43,
  kDirAllowedValues = 44,
  kDirMixedTypes = 45,
  kDirTypeInappropriate = 46,
  kDirLineTooLong = 47,
  kDirItemNameInUse = 48,
  kDirMandatoryNotCoded = 49,
  kDirValueOrder = 50,
  kDirKeywordNotAlpha = 51,
  // This code and the next one have severity 3 in the table, as do 55 and 56.
  kDirTaxonPresent = 52,
  kDirTaxonHasImages = 53,
  kDirCommentPosition = 54,
  kDirControlsNothing = 55,
  kDirLabelNotExported = 56,
  kDirValueOutOfRange = 57,
  // This is the highest code and the table's last row. A new code needs a row appended at the same
  // index; otherwise TextOf and SeverityOf fall back to the placeholder and warning for it.
  kDirNoClosingQuote = 58,
};

// Severity classes of the directives layer's reports.
enum TDirSeverity : int {
  // kTable stores severities as plain integers, so every row must use these numbers. Changing a
  // value here does not update the table.
  kDirSevInternal = 1,       // internal error
  kDirSevDataAccess = 2,     // files, cancel
  // Besides the rows marked 3, this is the severity returned for any code outside the table.
  kDirSevWarning = 3,        // warnings; not counted as errors
  kDirSevAttributeText = 4,  // the class of attribute-text errors
  kDirSevStructure = 5,      // directive structure
  kDirSevArguments = 6,      // a directive's arguments
  kDirSevAttributeData = 7,  // attribute data
};

namespace dir_inout_detail {

// Shared by the unused rows and by the out-of-range fallback of TextOf. The tests compare its
// content, not its address.
inline constexpr const char* kNoText = "(Error text not available)";

// One row per code. severity holds a TDirSeverity value as a plain int.
struct Entry {
  const char* text;
  int severity;
};

// Row n is code n.
inline constexpr Entry kTable[] = {
    {"End of file reached", 2},                                                              // 0
    {kNoText, 3},                                                                            // 1
    {kNoText, 3},                                                                            // 2
    {"Can't open file", 2},                                                                  // 3
    {"File seek failed", 2},                                                                 // 4
    {kNoText, 3},                                                                            // 5
    {kNoText, 3},                                                                            // 6
    {kNoText, 3},                                                                            // 7
    {"File read failed", 2},                                                                 // 8
    {"File write failed", 2},                                                                // 9
    {kNoText, 3},                                                                            // 10
    {"Can't construct fullpath", 2},                                                         // 11
    {"Bad or missing data", 6},                                                              // 12
    {"Directive out of order", 5},                                                           // 13
    {"\"Core\" data already present", 5},                                                    // 14
    {"Invalid control phrase", 5},                                                           // 15
    {"Unable to read numeric value", 6},                                                     // 16
    {"Obsolete directive encountered", 5},                                                   // 17
    {"Internal error - NIVRA binary file is not open!", 1},                                  // 18
    {"Range of values is bad or missing", 6},                                                // 19
    {"Unknown or badly specified character type", 6},                                        // 20
    {"Internal NIVRA error!!!", 1},                                                          // 21
    {"Bad or missing delimiter", 6},                                                         // 22
    {"Character must be multistate", 6},                                                     // 23
    {"Character number out-of-range", 6},                                                    // 24
    {"Number of characters not as specified", 6},                                            // 25
    {"State number out-of-range", 6},                                                        // 26
    {"Line sequence number missing or out-of-range", 6},                                     // 27
    {"Character number terminated by full stop expected", 6},                                // 28
    {"State number terminated by full stop expected", 6},                                    // 29
    {"Number of states exceeded specified maximum", 6},                                      // 30
    {"Controlling character and state may appear only once", 6},                             // 31
    {"Number of items exceeded specified maximum", 6},                                       // 32
    {"Character number followed by comma expected", 7},                                      // 33
    {"Missing attribute data", 7},                                                           // 34
    {"Closing bracket not found", 7},                                                        // 35
    {"Unmatched closing bracket found", 7},                                                  // 36
    {"Attribute has already been defined", 7},                                               // 37
    {"Bad symbol in attribute", 7},                                                          // 38
    {"Import of directives aborted", 2},                                                     // 39
    {"Dependency error", 7},                                                                 // 40
    {"Recursive dependency found", 7},                                                       // 41
    {"Item number out-of-range", 6},                                                         // 42
    {"Item not found", 6},                                                                   // 43
    {"Error in allowed values", 6},                                                          // 44
    {"Invalid mixture of character types", 6},                                               // 45
    {"Character type is inappropriate", 6},                                                  // 46
    {"Output line too long for internal buffer", 3},                                         // 47
    {"Item name already in use", 7},                                                         // 48
    {"Mandatory character not coded", 7},                                                    // 49
    {"Values not in allowed order", 6},                                                      // 50
    {"Keyword must begin with an alphabetic character", 6},                                  // 51
    {"A taxon with this name is already present in the data base", 3},                       // 52
    {"There are already images associated with this taxon", 3},                              // 53
    {"Comment in invalid position", 6},                                                      // 54
    {"A controlling attribute has been defined which currently controls no characters", 3},  // 55
    {"A controlling attribute has been assigned a label; this information cannot be "
     "exported",
     3},                                // 56
    {"Value out of allowed range", 6},  // 57
    {"Closing quote not found", 6},     // 58
};

// Computed from the array itself. With 59 rows it is 59, so InTable accepts exactly 0 to 58.
inline constexpr int32_t kTableSize = static_cast<int32_t>(sizeof(kTable) / sizeof(kTable[0]));

}  // namespace dir_inout_detail

// A failure of the directives layer, or an internal inconsistency found by
// the data-set layer. `id` is the record id of the character concerned, 0
// when none.
class TDirInOutEx : public ExceptionBase {
 public:
  // The code is stored as given, without any check. Any int32 value is accepted, and out-of-range
  // codes are only handled at lookup time.
  explicit TDirInOutEx(int32_t code, int32_t id = 0) : type(code), id(id) {}

  // The code's fixed text; "(Error text not available)" outside 0-58.
  const char* GetMessageText() const override { return TextOf(type); }
  // The code's severity class (TDirSeverity); 3 outside 0-58.
  int GetSeverity() const override { return SeverityOf(type); }

  // Static, so a caller can get a code's text without an exception object. For example, 12 gives
  // "Bad or missing data", 5 gives kNoText from its own row, and 59 gives kNoText through the
  // range check.
  static const char* TextOf(int32_t code) {
    return InTable(code) ? dir_inout_detail::kTable[code].text : dir_inout_detail::kNoText;
  }
  // For example, 47 gives 3 from its row, 18 gives 1, and -1 gives kDirSevWarning through the
  // range check.
  static int SeverityOf(int32_t code) {
    return InTable(code) ? dir_inout_detail::kTable[code].severity : kDirSevWarning;
  }

  // Public, so a handler that catches ExceptionBase can recover the code after a dynamic_cast. It
  // holds the error code, not a severity.
  int32_t type;
  int32_t id;

 private:
  // The bounds check keeps both table lookups inside the array. A negative or too-large code would
  // otherwise index outside kTable.
  static bool InTable(int32_t code) { return code >= 0 && code < dir_inout_detail::kTableSize; }
};

}  // namespace nivra
