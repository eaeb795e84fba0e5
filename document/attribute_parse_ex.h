#pragma once

#include <cstdint>

#include "util/exception.h"

namespace nivra {

// An error in attribute text: the error type and the position of the
// offending character as the user sees it (RTF markup inside comments not
// counted), -1 when none. Severity 4.
class TAttributeParseEx : public ExceptionBase {
 public:
  // Error types; the numbers are shown and stored by callers: never renumber.
  enum Type : int32_t {
    kNone = 0,
    kInvalidStateNumber = 1,
    kUnmatchedClosingBracket = 2,
    kUnclosedOpeningBracket = 3,
    kBadSymbol = 4,
    kDataOnInapplicable = 5,
    kTypeUndefined = 6,
    kExclusiveMultipleStates = 7,
    kValuesNotAscending = 8,
    kMarkupOutsideComment = 9,
    kMarkupUnmatchedBrackets = 10,
    kSlashBeforeBlank = 11,
  };

  TAttributeParseEx() = default;
  TAttributeParseEx(int32_t type, int32_t position) : type(type), position(position) {}

  // The message of the type; "" for a type outside 1-11.
  const char* GetMessageText() const override;
  int GetSeverity() const override { return 4; }

  int32_t type = kNone;
  int32_t position = -1;
};

}  // namespace nivra
