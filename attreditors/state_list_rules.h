// The state list's rules, kept apart from its window: how many rows a
// character has, what a row says, which picture shows how the current item
// is coded for a row's state, and when a state may be toggled.
#pragma once

#include <cstdint>
#include <string>

namespace nivra {

class TNivraDocument;
class TVOCharBaseDesc;
class TVOItemDesc;

// What decides the picture of a row.
struct TStateRowFacts {
  int charType = 0;
  bool exclusive = false;
  bool itemCurrent = false;
  int applicability = 0;         // kApplicable, kInapplicable or kUndecided
  bool hasAttribute = false;     // the item stores an attribute for the character
  bool simpleForm = false;       // ... in the form a click can change
  bool coded = false;            // the row's state is coded (ordered ranges count)
  bool implicitCounted = false;  // ... only as the character's implicit state
  bool isImplicitState = false;  // the row's state is the character's implicit state
};

// A picture of shell/state_icons.h, with or without the red slash.
struct TRowIcon {
  int index = 0;
  bool slashed = false;

  bool operator==(const TRowIcon&) const = default;
};

// The picture of a row: for a multistate character while an item is
// current, a check box (a radio button for an exclusive character) in one
// of six coding states; otherwise the character type's letter. The slash
// marks an attribute that is inapplicable or undecided for the item.
TRowIcon StateRowIcon(const TStateRowFacts& facts);

// The facts of the row for state number `number` (1-based) of `ch`, for
// `item` (null: none current), read from the data set.
TStateRowFacts StateRowFactsOf(TNivraDocument& doc, TVOItemDesc* item, TVOCharBaseDesc* ch,
                               uint32_t number);

// The list's rows: one per state, at least one.
int StateRowCount(const TVOCharBaseDesc& ch);

// The text of row `row` (0-based), UTF-8: for a multistate character the
// state's number, ". " and its text; for other characters the text of their
// single state (the units of a numeric character) or nothing. Empty beyond
// the character's states.
std::string StateRowText(TNivraDocument& doc, TVOCharBaseDesc& ch, int row);
// The row's label in a drag image: the state's text alone.
std::string StateRowLabel(TNivraDocument& doc, TVOCharBaseDesc& ch, int row);

// Whether a click or Space may toggle a state of `ch` for `item`: a
// multistate character, an item, an applicable attribute that is absent or
// in simple form.
bool CanToggleStates(TNivraDocument& doc, TVOItemDesc* item, TVOCharBaseDesc* ch);

}  // namespace nivra
