/*
 * Turns a parse error type into the message shown to the user by looking it up in a fixed table.
 */
#include "document/attribute_parse_ex.h"

namespace nivra {

namespace {

// Entry n-1 holds the message of type n, so the order must follow the numbering of the Type enum.
constexpr const char* kMessages[] = {
    "An invalid state number was detected",
    "An unmatched closing bracket was found",
    "An opening bracket did not have a matching closing bracket",
    "A bad or invalid symbol was found",
    "This attribute has been made inapplicable, but an attempt to encode data was found",
    "The character type has not yet been defined, so no encoding should be made",
    "This \"exclusive\" multistate character has been encoded with more that one state",
    "Numeric values not in ascending order",
    "RTF markup appears to have been used outside a text character or comment",
    "RTF markup appears to contain unmatched brackets",
    "A slash followed by white space is not permitted in this context",
};

}  // namespace

const char* TAttributeParseEx::GetMessageText() const {
  // Zero, negative types and those past the 11 entries give an empty message instead of a read
  // outside the table.
  if (type < 1 || type > static_cast<int32_t>(sizeof kMessages / sizeof kMessages[0]))
    return "";
  return kMessages[type - 1];
}

}  // namespace nivra
