/*
 * Decides the item editor's name check, its list rows' texts and which list rows may be dragged,
 * all without a window.
 */
#include "chareditors/item_edit_rules.h"

namespace nivra {

TItemCheck DecideItemCheck(const TItemCheckFacts& facts) {
  // sameNamed counts the current item too, so a count of 0 or 1 passes and 2 is a duplicate.
  if (!facts.nameEmpty)
    return facts.sameNamed <= 1 ? TItemCheck::kPass : TItemCheck::kDuplicate;
  if (facts.itemBlank && facts.deleteEmpty)
    return TItemCheck::kDeleteBlank;
  return TItemCheck::kEmpty;
}

TSelectorRowText ItemListRowText(uint32_t row, uint32_t count, uint32_t current,
                                 bool currentBlankUnnamed, bool newItem) {
  return SelectorRowText(row, count, current, currentBlankUnnamed, newItem);
}

bool CanDragItemRow(int row, uint32_t count, bool newItem) {
  if (row < 0 || static_cast<uint32_t>(row) >= count)
    return false;
  // A new item always sits last: with a count of 3 and a new item current, row 2 is refused.
  return !(newItem && static_cast<uint32_t>(row) + 1 == count);
}

}  // namespace nivra
