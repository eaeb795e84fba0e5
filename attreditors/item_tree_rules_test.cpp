#include "attreditors/item_tree_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "attreditors/nivra_tree_rules.h"
#include "document/document_test_support.h"
#include "shell/command_ids.h"

namespace nivra::testing {
namespace {

class ItemTreeRules : public DocumentTest {};

TEST_F(ItemTreeRules, LabelsAndDragTexts) {
  MakeItem("Aster");
  MakeItem("Bellis");
  TVOItemDesc* acacia = MakeItem("Acacia");
  EXPECT_EQ(ItemNodeLabel(doc, acacia->UniqueId()), "3. Acacia");
  acacia->hdr.flags |= kItemVariant;
  EXPECT_EQ(ItemNodeLabel(doc, acacia->UniqueId()), "3. (+) Acacia");
  const std::string drag = ItemDragText(doc, acacia->UniqueId());
  EXPECT_EQ(drag, "---(+) Acacia" + std::string(kDragTextLength - 13, '-'));
  // An item that is not in the list has the number 0.
  auto& items = doc.Master()->items();
  items.erase(std::find(items.begin(), items.end(), acacia->UniqueId()));
  EXPECT_EQ(ItemNodeLabel(doc, acacia->UniqueId()), "0. (+) Acacia");
  // Names are stored in Windows-1252 and shown as UTF-8.
  TVOItemDesc* accented = MakeItem("Bemb\xED\x64ion");
  EXPECT_EQ(ItemNodeLabel(doc, accented->UniqueId()), "3. Bemb\xC3\xAD\x64ion");
}

TEST_F(ItemTreeRules, WhereADroppedItemGoes) {
  struct Case {
    uint32_t from, target, copy;
  };
  const Case copies[] = {
      {2, 4, 5},  // onto a node further down: after it
      {2, 1, 1},  // further up: before it
      {2, 0, 0},  // below the last node: appended
      {2, 2, 2},  // onto itself: before it
      {5, 4, 4},
  };
  for (const Case& c : copies) {
    SCOPED_TRACE(::testing::Message() << c.from << " onto " << c.target);
    EXPECT_EQ(ItemCopyPosition(c.from, c.target), c.copy);
  }
  EXPECT_EQ(ItemMovePosition(4, 6), 4u);
  EXPECT_EQ(ItemMovePosition(0, 6), 6u);  // below the last node: to the end
}

TEST(ItemTreeMenus, EntriesOnANodeAndBelowTheNodes) {
  using namespace cmd;
  EXPECT_EQ(MenuIds(ItemTreeMenu(true)),
            (std::vector<int>{kEditItem, kAppendItem, kInsertItem, kDeleteItem, 0, kChooseFont, 0,
                              kCancelItemMenu}));
  // An empty data set, or below the last node: append, font, cancel.
  EXPECT_EQ(MenuIds(ItemTreeMenu(false)),
            (std::vector<int>{kAppendItem, 0, kChooseFont, 0, kCancelItemMenu}));
  EXPECT_EQ(ItemTreeMenu(false)[0].text, "&Append new item to end of list\tAlt+Ins");
  const TMenuEntries onSource = ItemDropMenu(true);
  EXPECT_EQ(MenuIds(onSource), (std::vector<int>{kMoveItemHere, kCopyItemHere, 0, kCancelItemMenu}));
  EXPECT_FALSE(onSource[0].enabled);
  EXPECT_TRUE(onSource[1].enabled);
  EXPECT_TRUE(ItemDropMenu(false)[0].enabled);
}

}  // namespace
}  // namespace nivra::testing
