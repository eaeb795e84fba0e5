/*
 * Turns a typed attribute text into the text that is stored, checks it with the strict
 * attribute-text parse and then the inapplicability rule, and builds the error-box text when the
 * check fails; the editor uses them in that order.
 */
#include "attreditors/attr_text_rules.h"

#include "document/attribute.h"
#include "document/nivra_document.h"
#include "util/text_util.h"

namespace nivra {

std::string PrepareAttributeText(std::string_view typed, int charType) {
  std::string text(typed);
  TrimRight(text);
  // Example: "sandy heath  " becomes "<sandy heath>", and "u" becomes "<u>" because only an
  // upper-case "U" is left bare.
  if (charType == TAttrCharacter::kText && !text.empty() && text != "-" && text != "U")
    text = "<" + text + ">";
  return text;
}

TAttributeParseEx CheckAttributeText(std::string_view prepared, const TAttrCharacter& character,
                                     int applicability) {
  TAttribute attr(character.CharId());
  try {
    attr.Parse(prepared, &character, TAttribute::kModeAttributeText);
  } catch (const TAttributeParseEx& e) {
    return TAttributeParseEx(e.type, e.position);
  }
  if (applicability == kApplicable)
    return {};
  // Walks every chunk of the parsed attribute: text, long text and inapplicable chunks pass,
  // unknown and or chunks pass only while applicability is undecided, and the first other chunk
  // makes the answer type 5.
  for (TAttrIterator it = attr.Begin(); !attr.AtEnd(it); attr.NextChunk(it)) {
    const uint32_t kind = TAttrChunk::Decode(it).kind;
    if (kind == kChunkText || kind == kChunkLongText || kind == kChunkInapplicable)
      continue;
    if ((kind == kChunkUnknown || kind == kChunkOr) && applicability == kUndecided)
      continue;
    return TAttributeParseEx(TAttributeParseEx::kDataOnInapplicable, -1);
  }
  return {};
}

std::string AttributeErrorMessage(const TAttributeParseEx& error) {
  std::string text = "The attribute you have been editing is not valid:\n";
  if (error.type != TAttributeParseEx::kNone) {
    text += error.GetMessageText();
    if (error.position != -1)
      text += " near character position " + std::to_string(error.position + 1);
    text += ".\n\n";
  }
  return text + "Please correct this error before continuing";
}

}  // namespace nivra
