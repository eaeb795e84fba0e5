// The character editor's rules, kept apart from its windows: when a
// character may be left, what a type or flag change asks or answers, how
// the number field is read, what the character selector draws and where
// Enter goes in the states page. The windows act on these answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

// ---- Texts ------------------------------------------------------------------

inline constexpr const char* kNoMasterCaption = "NO MASTER RECORD";
inline constexpr const char* kNoMasterText =
    "The NIVRA database appears to be corrupt! Hence this dialog cannot be opened.";

inline constexpr const char* kTypeUnknownCaption = "CHARACTER TYPE UNKNOWN";
inline constexpr const char* kTypeUnknownText =
    "The character type has not been set. Please set the character type before continuing";
inline constexpr const char* kStatesMissingCaption = "STATES NOT DEFINED";
inline constexpr const char* kStatesMissingText =
    "Multi-state characters should have at least one state defined. Please define the states "
    "for this character before continuing";
inline constexpr const char* kNoFeatureCaption = "NO FEATURE DESCRIPTION";
inline constexpr const char* kNoFeatureText =
    "Characters should generally have a feature description, even if it is only a "
    "comment.\r\n\r\nWould you like to enter a feature description now?";

inline constexpr const char* kConfirmChangeCaption = "CONFIRM CHANGE";
inline constexpr const char* kTypeChangeFailedCaption = "TYPE CHANGE FAILED";
inline constexpr const char* kExclusiveFailedCaption = "EXCLUSIVITY CHANGE FAILED";
inline constexpr const char* kMandatoryWarningCaption = "WARNING";
inline constexpr const char* kMandatoryWarningText =
    "Not all items have been encoded for this \"mandatory\" character!";
inline constexpr const char* kMandatoryFailedCaption = "ERROR";

inline constexpr const char* kConfirmCaption = "CONFIRM";
inline constexpr const char* kDeletionFailedCaption = "INTERNAL ERROR";
inline constexpr const char* kDeletionFailedText = "Deletion failed!";

// ---- Completeness check -----------------------------------------------------

// What the editor knows when it is about to leave the current character.
struct TCharCheckFacts {
  int type = 0;               // the character's type code
  uint32_t stateCount = 0;    // its number of states
  bool featureEmpty = true;   // the feature, as plain text with blanks collapsed, is empty
  bool deleteEmpty = false;   // an empty untyped character may be deleted
  bool closing = false;       // the editor is closing
  bool listHasFocus = false;  // the character selector has the focus
};

enum class TCharCheck {
  kLeave,          // the character may be left
  kDeleteEmpty,    // delete the empty untyped character, then see the editor's rules
  kTypeUnknown,    // "CHARACTER TYPE UNKNOWN", focus on the type box
  kStatesMissing,  // "STATES NOT DEFINED", focus on the first row's state text
  kAskFeature,     // "NO FEATURE DESCRIPTION": Yes stays in the feature, No leaves
};

// The decision of the completeness check. When the deletion of kDeleteEmpty
// fails, the editor goes on as for kTypeUnknown.
TCharCheck DecideCharacterCheck(const TCharCheckFacts& facts);

// ---- Type change ------------------------------------------------------------

struct TTypeChangeDecision {
  enum Kind {
    kProceed,  // change without a question
    kAsk,      // ask `text` under "CONFIRM CHANGE", change on Yes
    kRefuse,   // tell `text` under "TYPE CHANGE FAILED", change nothing
    kIgnore,   // change nothing and say nothing
  };
  Kind kind = kIgnore;
  std::string text;
};

// From the document's answer to CanChangeCharacterType.
TTypeChangeDecision DecideTypeChange(bool allowed, int reason);

// The text of the "EXCLUSIVITY CHANGE FAILED" box for the document's reason.
std::string ExclusiveRefusalText(int reason);
// The text of the "ERROR" box after a refused mandatory change; `mandatoryNow`
// is the flag as stored.
std::string MandatoryRefusalText(bool mandatoryNow);

// ---- Number field -----------------------------------------------------------

struct TNumberTarget {
  bool move = false;      // false: the typed number changes nothing
  uint32_t number = 0;    // the character number to go to
  bool creating = false;  // past the last character: a new character is appended
};

// Reads the number field: the leading decimal digits (0 when there are none;
// a number too large saturates), 0 standing for 1 and anything past `count`
// for a new character at count + 1. Nothing happens for an empty field or
// the current number.
TNumberTarget ReadCharacterNumber(std::string_view text, uint32_t current, uint32_t count);

// ---- Character selector ---------------------------------------------------

struct TSelectorRowText {
  std::string text;      // without the feature for feature rows
  bool isNew = false;    // "[new]", drawn grey
  bool feature = false;  // the caller appends the character's feature
};

// The text of row `row` (0-based) of the character selector of a data set
// of `count` characters, the editor's current character being number
// `current` (untyped when `currentUntyped`), the new-character state being
// `newCharacter`.
TSelectorRowText SelectorRowText(uint32_t row, uint32_t count, uint32_t current,
                                 bool currentUntyped, bool newCharacter);

// ---- Type-dependent labels ---------------------------------------------------

// The label of the first tab: "Units" for a numeric type, else "States".
const char* StatesTabLabel(int type);
// The label over the states page's list and editor.
const char* StatesPageLabel(int type);
// Whether showing a character of `current` type after one of `previous`
// type (8 before the first) relabels the first tab and shows the selected
// page again.
bool TabRefreshNeeded(int previous, int current);

// ---- States page --------------------------------------------------------------

// The row Enter (or Shift+Enter, `backwards`) selects in a list of
// `stateCount` states and one extra row, from `row` (-1: none).
int StateEnterRow(int row, uint32_t stateCount, bool backwards);

// The confirmation asked before state `number` with text `text` is deleted.
std::string StateDeleteQuestion(uint32_t number, std::string_view text);

}  // namespace nivra
