// The attribute text editor's rules, kept apart from its windows: how a
// typed text becomes the text that is stored, whether it may be stored, and
// what the user is told when it may not.
#pragma once

#include <string>
#include <string_view>

#include "document/attr_character.h"
#include "document/attribute_parse_ex.h"

namespace nivra {

// The caption of the error box.
inline constexpr const char* kAttrErrorCaption = "Attribute Data Error";

// The typed text as it is parsed and stored: trailing white space removed,
// and for a text character the text enclosed in "<" and ">" unless it is
// exactly "-" or "U" (the inapplicable and unknown marks), or empty (an
// empty text removes the attribute, as for every other character).
std::string PrepareAttributeText(std::string_view typed, int charType);

// Checks a prepared text for `character` whose applicability for the item
// is `applicability` (kApplicable, kInapplicable or kUndecided): the strict
// attribute-text parse, then, for an attribute that is not applicable, the
// rule that only comments and the inapplicable mark "-" may stand (and,
// while applicability is undecided, also "U" and "/"). The answer has type 0
// when the text may be stored; otherwise the parse error (its position
// counts characters of the prepared text, 0-based) or type 5 without
// position.
TAttributeParseEx CheckAttributeText(std::string_view prepared, const TAttrCharacter& character,
                                     int applicability);

// The text of the error box for `error`.
std::string AttributeErrorMessage(const TAttributeParseEx& error);

}  // namespace nivra
