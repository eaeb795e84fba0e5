// The item tree's rules, kept apart from its window: what a node says, where
// a dragged item lands when it is moved or copied, and what the menus offer.
#pragma once

#include <cstdint>
#include <string>

#include "shell/popup_menu.h"

namespace nivra {

class TNivraDocument;

// The item's name as its node shows it (UTF-8), led by "(+) " for a
// variant item. REQUIRES: the item exists.
std::string ItemShownName(TNivraDocument& doc, int32_t itemId);
// The node's label: the item's number (its position in the data set's
// item list, 0 when it is not listed), ". " and its shown name.
std::string ItemNodeLabel(TNivraDocument& doc, int32_t itemId);
// The same when the item's number is known already.
std::string ItemNodeLabelAt(TNivraDocument& doc, int32_t itemId, uint32_t number);
// The text of the node's drag image: "---", the shown name and "-" fill.
std::string ItemDragText(TNivraDocument& doc, int32_t itemId);

// Where item number `from` goes when it is dropped as a copy on the item
// numbered `target` (0: the space below the last item): the copy is
// inserted at the answer, 0 meaning at the end. A drop below an item that
// lies further down puts the copy after it; a copy dropped on its own
// item lands before it.
uint32_t ItemCopyPosition(uint32_t from, uint32_t target);
// Where an item is moved to when it is dropped on the item numbered
// `target` (0: the space below the last item, which means the end of a
// list of `count` items).
uint32_t ItemMovePosition(uint32_t target, uint32_t count);

// The tree's popup menu, on a node (`onNode`) or on the space below the
// last node.
TMenuEntries ItemTreeMenu(bool onNode);
// The menu of a drop with the right button; moving is offered greyed when
// the item was dropped on itself.
TMenuEntries ItemDropMenu(bool onSource);

}  // namespace nivra
