/*
 * Decides the state list's rows and pictures. StateRowFactsOf reads from the data set what the
 * current item stores for one state, and StateRowIcon turns those facts alone into a picture. The
 * row count, the row texts and the permission to toggle come from the character's header and the
 * document.
 */
#include "attreditors/state_list_rules.h"

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "shell/state_icons.h"
#include "store/char_base_desc.h"

namespace nivra {

TRowIcon StateRowIcon(const TStateRowFacts& f) {
  // The slash needs a current item whose attribute is not applicable.
  const bool notApplicable = f.itemCurrent && f.applicability != kApplicable;
  if (!IsMultistateType(f.charType) || !f.itemCurrent) {
    // A type outside the pictures' range falls back to the first type's picture.
    const bool known = f.charType >= kIconTypeFirst && f.charType <= kIconTypeLast;
    return TRowIcon{known ? f.charType : kIconTypeFirst, notApplicable};
  }
  int index;
  // With no item or an inapplicable attribute gone, the chain runs from absent attribute to
  // uncoded to coded. For example, a coded state in simple form of an exclusive character gives
  // kIconCoded plus the radio offset.
  if (notApplicable)
    index = kIconGrey;
  else if (!f.hasAttribute)
    index = f.isImplicitState ? kIconImplicit : kIconUncoded;
  else if (!f.coded)
    index = f.simpleForm ? kIconUncoded : kIconGrey;
  else if (f.simpleForm)
    index = kIconCoded;
  else
    index = f.implicitCounted ? kIconImplicitComplex : kIconCodedComplex;
  if (f.exclusive)
    index += kIconRadioOffset;
  return TRowIcon{index, notApplicable};
}

TStateRowFacts StateRowFactsOf(TNivraDocument& doc, TVOItemDesc* item, TVOCharBaseDesc* ch,
                               uint32_t number) {
  TStateRowFacts f;
  if (ch == nullptr)
    return f;
  f.charType = ch->hdr.type;
  f.exclusive = (ch->hdr.flags & kCharExclusive) != 0;
  f.itemCurrent = item != nullptr;
  if (item == nullptr)
    return f;
  int32_t responsible = 0;
  f.applicability = doc.IsInapplicable(item, ch, responsible);
  // For a non-multistate or non-applicable character the facts stop here; with an item current and
  // the attribute not applicable, StateRowIcon picks the grey picture with the slash.
  if (!IsMultistateType(ch->hdr.type) || f.applicability != kApplicable)
    return f;
  const int32_t stateId = ch->StateId(number);
  // A state id of -1 never counts as the implicit state, nor as coded.
  f.isImplicitState = stateId != -1 && stateId == ch->hdr.implicitState;
  TAttribute attr;
  f.hasAttribute = item->GetAttribute(attr, ch->UniqueId());
  if (f.hasAttribute) {
    const TAttrCharRecord info(*ch);
    f.simpleForm = attr.IsSimpleForm(info);
    f.coded = stateId != -1 && attr.HasState(info, stateId, true, &f.implicitCounted);
  }
  return f;
}

int StateRowCount(const TVOCharBaseDesc& ch) {
  // A character with no states still gets one row, for which StateRowText answers empty.
  return ch.hdr.stateCount > 0 ? ch.hdr.stateCount : 1;
}

std::string StateRowLabel(TNivraDocument& doc, TVOCharBaseDesc& ch, int row) {
  std::string text;
  if (row < 0 || row >= ch.hdr.stateCount)
    return text;
  // Rows are 0-based and state numbers 1-based: row 0 asks for state 1.
  doc.GetStateTextByNumber(text, ch.UniqueId(), static_cast<uint32_t>(row + 1), 0, kTextUtf8);
  return text;
}

std::string StateRowText(TNivraDocument& doc, TVOCharBaseDesc& ch, int row) {
  if (row < 0 || row >= ch.hdr.stateCount)
    return std::string();
  const std::string label = StateRowLabel(doc, ch, row);
  if (!IsMultistateType(ch.hdr.type))
    return label;
  // For example, row 2 reads "3. " followed by its label.
  return std::to_string(row + 1) + ". " + label;
}

bool CanToggleStates(TNivraDocument& doc, TVOItemDesc* item, TVOCharBaseDesc* ch) {
  if (item == nullptr || ch == nullptr || !IsMultistateType(ch->hdr.type))
    return false;
  int32_t responsible = 0;
  if (doc.IsInapplicable(item, ch, responsible) != kApplicable)
    return false;
  TAttribute attr;
  // An item with no attribute for the character may be toggled; one that has an attribute may be
  // toggled only in the simple form.
  if (!item->GetAttribute(attr, ch->UniqueId()))
    return true;
  return attr.IsSimpleForm(TAttrCharRecord(*ch));
}

}  // namespace nivra
