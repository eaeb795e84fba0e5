// Rules of the value boxes that the character tree lays over the value
// nodes of integer, real and text characters while an item is chosen, and
// of the attribute tree view around them, kept apart from their windows:
// which typed characters and texts a numeric box takes, the text stored from
// a box, whether a box may be edited, what a key typed in a tree does, and
// when a controlled character's data conflicts with its controller's coding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/attribute.h"

namespace nivra {

// The message and caption of a numeric box whose text is not valid.
inline constexpr const char* kNumericValueError =
    "The numeric data you have been editing is not valid. Please correct it before continuing";
inline constexpr const char* kNumericValueErrorCaption = "Data Error";

// Whether a numeric box takes the typed character `c` (a code point): the
// minus sign, the digits and the full stop.
bool IsNumericBoxChar(uint32_t c);

// Whether `text` is a valid numeric value: empty, or up to three numbers
// joined by "-", each with its own optional minus sign, none smaller than
// the one before. Numbers are read the same in every locale ("2.5").
bool IsValidNumericValue(std::string_view text);

// The stored form of the UTF-8 text typed into a box of a character of type
// `charType`: prepared as the attribute text editor prepares its text (a
// text character's value in "<" ">" unless it is "-" or "U"), then turned
// into the data set's stored text.
std::string ValueBoxStoredText(std::string_view typedUtf8, int charType);

// Whether a box may be edited: there is an item, the character is not
// inapplicable for it, and the item has no attribute for the character or
// one whose text is empty or in the simple form.
struct TValueBoxState {
  bool hasItem = false;
  bool inapplicable = false;
  bool hasAttribute = false;
  bool emptyText = false;
  bool simpleForm = false;
};
bool IsValueBoxEditable(const TValueBoxState& state);

// What a key typed in one of the view's trees does.
enum class TTreeKeyAction {
  kSwallow,      // nothing at all (Alt held, or no attribute editor)
  kStartTyping,  // editing starts in the attribute editor with the character
  kStartEmpty,   // a space: the attribute editor takes the focus, no character
  kTreeOwn,      // the tree handles it (navigation, search by typing)
};
// `c` is the character the key gives (0 when it gives none), `alt` whether
// Alt is held, `hasEditor` whether the view has its attribute editor. A
// letter, digit, punctuation character or blank of the C locale (below 128)
// starts typing, a space without a character; Tab stays the tree's.
TTreeKeyAction ClassifyTreeKey(uint32_t c, bool alt, bool hasEditor);

// The answer of the document on whether a coding makes characters
// inapplicable: certain (> 0), undecided (< 0) or none (0). Whether the
// item's attribute `attribute` of one such character holds data that the
// coding contradicts: texts and "-" never count; "U" and "/" only when the
// answer is certain; any other chunk does.
bool ConflictsWithControl(const TAttribute& attribute, int answer);

}  // namespace nivra
