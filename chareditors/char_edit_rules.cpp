/*
 * Implements the editor's decision rules as plain functions: each takes facts (type codes, counts,
 * the document's reason codes, typed text) and returns a verdict, a message text or a row number.
 * None of them touches a window or the document, so the windows call them and act on the answer,
 * and the tests can check them directly. Type and reason codes come from the document and store
 * headers.
 */
#include "chareditors/char_edit_rules.h"

#include <limits>

#include "document/nivra_document.h"
#include "store/char_base_desc.h"

namespace nivra {

namespace {

// Integer and real are grouped as numeric: their first tab holds units rather than states, and
// both the labels and the refresh rule below use this grouping.
bool IsNumeric(int type) {
  return type == kCharInteger || type == kCharReal;
}

}  // namespace

// The checks run in a fixed order and the first that applies wins: untyped before states, and
// states before the feature. For example, an ordered type with 0 states and an empty feature gives
// kStatesMissing, not kAskFeature.
TCharCheck DecideCharacterCheck(const TCharCheckFacts& f) {
  // An untyped character is deleted only when its feature is empty and deletion is allowed. Any
  // feature text gives kTypeUnknown instead, even while closing.
  if (f.type == kCharUndefined) {
    if (f.featureEmpty && f.deleteEmpty)
      return TCharCheck::kDeleteEmpty;
    return TCharCheck::kTypeUnknown;
  }
  // Only multistate types need states; a numeric type with 0 states passes this check.
  if (IsMultistateType(f.type) && f.stateCount == 0)
    return TCharCheck::kStatesMissing;
  // The feature question is skipped while closing and while the selector has the focus, so an
  // empty feature then still lets the character be left.
  if (!f.closing && f.featureEmpty && !f.listHasFocus)
    return TCharCheck::kAskFeature;
  return TCharCheck::kLeave;
}

// An allowed change either proceeds, asks with a reason-specific text, or is ignored for reasons
// not listed. A refused change always carries the fixed heading, plus a reason line when the
// reason is known.
TTypeChangeDecision DecideTypeChange(bool allowed, int reason) {
  TTypeChangeDecision d;
  if (allowed) {
    switch (reason) {
      case kTypeChangeOk:
      // Controlling attributes only matter for a refused change; when the document allows the
      // change, it proceeds without a question.
      case kTypeChangeControlling:
        d.kind = TTypeChangeDecision::kProceed;
        break;
      case kTypeChangeItemsCoded:
        d.kind = TTypeChangeDecision::kAsk;
        d.text =
            "Items have been encoded for this character. Do you really wish to make this "
            "change?";
        break;
      case kTypeChangeRanges:
        d.kind = TTypeChangeDecision::kAsk;
        d.text =
            "Ranges have been encoded for this multistate character. This change will "
            "affect the interpretation of those ranges. Are you sure you wish to make "
            "this change?";
        break;
      case kTypeChangeDecimals:
        d.kind = TTypeChangeDecision::kAsk;
        d.text =
            "Values have been coded for this character which contain decimal values. "
            "Converting this character to integer numeric will truncate those values. "
            "Are you sure you wish to make this change?";
        break;
      // Any other reason, such as kTypeChangeMultipleStates, keeps text empty and makes the caller
      // do nothing.
      default:
        d.kind = TTypeChangeDecision::kIgnore;
        break;
    }
    return d;
  }
  d.kind = TTypeChangeDecision::kRefuse;
  // The blank line separates the heading from the reason. A reason with no case below, such as
  // kTypeChangeDecimals, leaves the heading alone.
  d.text = "Unable to change the character type.\r\n\r\n";
  switch (reason) {
    case kTypeChangeItemsCoded:
      d.text += "Items are currently encoded for this character.";
      break;
    case kTypeChangeControlling:
      d.text += "Controlling attributes are currently defined on the basis of this character.";
      break;
    case kTypeChangeUnsupported:
      d.text += "The newly specified type is not supported";
      break;
    default:
      break;
  }
  return d;
}

// Only the multiple-states and unsupported reasons add a second line; any other reason returns
// just the heading and its blank line.
std::string ExclusiveRefusalText(int reason) {
  std::string text = "Unable to make this character exclusive.\r\n\r\n";
  if (reason == kTypeChangeMultipleStates)
    text += "Items are currently encoded for this character as having multiple states.";
  else if (reason == kTypeChangeUnsupported)
    text += "The character type is inappropriate for this change";
  return text;
}

std::string MandatoryRefusalText(bool mandatoryNow) {
  return std::string("Unable to make character ") + (mandatoryNow ? "not " : "") + "mandatory.";
}

// Only the leading digits are read: scanning stops at the first non-digit, so "7b" reads 7 and "x"
// reads 0.
TNumberTarget ReadCharacterNumber(std::string_view text, uint32_t current, uint32_t count) {
  TNumberTarget t;
  if (text.empty())
    return t;
  constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      break;
    const uint32_t digit = static_cast<uint32_t>(c - '0');
    // The value saturates instead of wrapping. Once value * 10 + digit would exceed the uint32_t
    // maximum, value sticks at kMax, so "4294967296" still lands past count rather than wrapping
    // to 0.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  // The comparison with current comes before 0 is raised to 1, so "0" with current 1 still reports
  // a move, to 1.
  if (value == current)
    return t;
  if (value == 0)
    value = 1;
  t.move = true;
  // Any number past count, kMax included, is clamped to count + 1 and marked as creating. With
  // count 8, "250" gives number 9 with creating true.
  if (value > count) {
    t.creating = true;
    value = count + 1;
  }
  t.number = value;
  return t;
}

// Rows below count are existing characters, row count is the extra [new] row, and later rows are
// blank. When newCharacter is set, the last existing row already is the new character, so the
// extra row stays blank.
TSelectorRowText SelectorRowText(uint32_t row, uint32_t count, uint32_t current,
                                 bool currentUntyped, bool newCharacter) {
  TSelectorRowText r;
  const std::string number = std::to_string(row + 1);
  if (row >= count) {
    if (row > count || newCharacter)
      return r;  // blank
    r.text = number + ". [new]";
    r.isNew = true;
    return r;
  }
  // current is 1-based while row is 0-based, hence row + 1. An untyped current character is drawn
  // as [new] in its own place.
  if (currentUntyped && row + 1 == current) {
    r.text = number + ". [new]";
    r.isNew = true;
    return r;
  }
  r.text = number + ". ";
  r.feature = true;
  return r;
}

const char* StatesTabLabel(int type) {
  return IsNumeric(type) ? "Units" : "States";
}

const char* StatesPageLabel(int type) {
  return IsNumeric(type) ? "&Units:" : "Defi&ned states:";
}

// Refresh when the first tab's group (multistate, numeric or text) changes, when previous is the
// initial 8 that the header names, or whenever the new type is undefined. Integer to real stays
// numeric and gives false.
bool TabRefreshNeeded(int previous, int current) {
  if (previous == 8 || current == kCharUndefined)
    return true;
  if (IsMultistateType(current))
    return !IsMultistateType(previous);
  if (IsNumeric(current))
    return !IsNumeric(previous);
  if (current == kCharText)
    return previous != kCharText;
  return false;
}

// Forward steps go down to the extra row at index stateCount, which then stays put; backward steps
// go up to row 0. Row -1 (none) never moves.
int StateEnterRow(int row, uint32_t stateCount, bool backwards) {
  if (!backwards) {
    if (row >= 0 && static_cast<uint32_t>(row) < stateCount)
      return row + 1;
  } else if (row > 0) {
    return row - 1;
  }
  return row;
}

std::string StateDeleteQuestion(uint32_t number, std::string_view text) {
  return "Please confirm that you really wish to delete this state\r\n\r\n" +
         std::to_string(number) + ". " + std::string(text);
}

}  // namespace nivra
