// The rules of the item editor, without a window: the name check run
// before the editor leaves an item or closes, the texts of the item list's
// rows and which rows may be dragged. The number field reads as the
// character editor's (ReadCharacterNumber, char_edit_rules.h).
#pragma once

#include <cstdint>

#include "chareditors/char_edit_rules.h"

namespace nivra {

inline constexpr const char* kDuplicateItemText =
    "The item name you have entered is already in use. Please use a unique name.";
inline constexpr const char* kDuplicateItemCaption = "DUPLICATE ITEM NAME";
inline constexpr const char* kEmptyItemText =
    "The item name field is blank. Please enter a name for this item.";
inline constexpr const char* kEmptyItemCaption = "EMPTY ITEM NAME";

// What the name check knows of the current item.
struct TItemCheckFacts {
  bool nameEmpty = false;  // the name, plain and blank-collapsed, is empty
  int32_t sameNamed = 0;   // items stored under that name (the current one included)
  bool itemBlank = false;  // the item holds at most its name
  bool deleteEmpty = false;
};

enum class TItemCheck {
  kPass,         // the name may stay
  kDuplicate,    // "DUPLICATE ITEM NAME"; the name editor takes the focus
  kDeleteBlank,  // the blank unnamed item is deleted; the item that becomes
                 // current is checked in turn unless the editor closes
  kEmpty,        // "EMPTY ITEM NAME"; the name editor takes the focus
};
TItemCheck DecideItemCheck(const TItemCheckFacts& facts);

// The text of row `row` (0-based) of the item list of `count` items, the
// current item being number `current`; `currentBlankUnnamed` when that item
// is blank and its name editor holds no name (its row reads "[new]"),
// `newItem` while the current item is a new blank one (the extra row is then
// empty).
TSelectorRowText ItemListRowText(uint32_t row, uint32_t count, uint32_t current,
                                 bool currentBlankUnnamed, bool newItem);

// Whether row `row` of a list of `count` items may be dragged: item rows
// only, and not the last one while a new item is current.
bool CanDragItemRow(int row, uint32_t count, bool newItem);

}  // namespace nivra
