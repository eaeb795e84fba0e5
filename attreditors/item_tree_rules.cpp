/*
 * Pure rules for the item tree: node labels built from the document's item names and numbers, drop
 * positions for copies and moves, and the entries of the two popup menus.
 */
#include "attreditors/item_tree_rules.h"

#include "attreditors/nivra_tree_rules.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "shell/command_ids.h"
#include "store/active_editor.h"

namespace nivra {

std::string ItemShownName(TNivraDocument& doc, int32_t itemId) {
  std::string name;
  doc.GetItemName(name, itemId, 0, kTextUtf8);
  // The variant mark comes from a header flag of the item record, which is read directly, so the
  // item must exist.
  if ((doc.Item(itemId)->hdr.flags & kItemVariant) != 0)
    name = "(+) " + name;
  return name;
}

std::string ItemNodeLabelAt(TNivraDocument& doc, int32_t itemId, uint32_t number) {
  return std::to_string(number) + ". " + ItemShownName(doc, itemId);
}

std::string ItemNodeLabel(TNivraDocument& doc, int32_t itemId) {
  return ItemNodeLabelAt(doc, itemId, doc.ItemNumber(itemId));
}

std::string ItemDragText(TNivraDocument& doc, int32_t itemId) {
  return DragTextOf(ItemShownName(doc, itemId));
}

// Copying item 2 onto item 4 gives 5, after the target; copying item 5 onto 4 gives 4, before it;
// a target of 0 stays 0, which appends.
uint32_t ItemCopyPosition(uint32_t from, uint32_t target) {
  if (target == 0)
    return 0;
  return from < target ? target + 1 : target;
}

uint32_t ItemMovePosition(uint32_t target, uint32_t count) {
  return target == 0 ? count : target;
}

TMenuEntries ItemTreeMenu(bool onNode) {
  TMenuEntries menu;
  if (onNode)
    menu.push_back({cmd::kEditItem, "&Edit selected item"});
  menu.push_back({cmd::kAppendItem, "&Append new item to end of list\tAlt+Ins"});
  if (onNode) {
    menu.push_back({cmd::kInsertItem, "&Insert new item at this position\tIns"});
    menu.push_back({cmd::kDeleteItem, "&Delete this item\tDel"});
  }
  menu.push_back(MenuSeparator());
  menu.push_back({cmd::kChooseFont, "Choose &font"});
  menu.push_back(MenuSeparator());
  menu.push_back({cmd::kCancelItemMenu, "Cancel"});
  return menu;
}

TMenuEntries ItemDropMenu(bool onSource) {
  // The third field disables moving when the drop landed on its own source.
  return TMenuEntries{{cmd::kMoveItemHere, "&Move here", !onSource},
                      {cmd::kCopyItemHere, "&Copy here"},
                      MenuSeparator(),
                      {cmd::kCancelItemMenu, "Cancel"}};
}

}  // namespace nivra
