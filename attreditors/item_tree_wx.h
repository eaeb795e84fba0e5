// The item tree: one node per item (taxon) of the data set, in item order,
// labelled "n. name" ("(+) " before a variant's name). The user picks the
// current item; appends (Alt+Ins, a double click below the nodes), inserts
// (Ins) and deletes (Del, after a confirmation) items; opens "Item edit"
// on the selected item (a double click on its label); moves items by
// dragging them with the left button or with Alt+Up and Alt+Down (several
// presses together count as one move); and moves or copies them by
// dragging with the right button, whose drop asks "&Move here", "&Copy
// here" or "Cancel".
//
// Every change goes through the data-set document; the tree changes only
// when its host passes it the document's notifications (FollowDocument). A
// refused move changes nothing on screen. Node labels are written when a
// node is made and rewritten by the notifications that change them.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "attreditors/nivra_tree_wx.h"

namespace nivra {

class TNivraDocument;

class TItemTree : public TNivraTree {
 public:
  // `doc` (not owned) may be null: then the tree stays empty and does
  // nothing. The tree fills itself once it is up.
  TItemTree(wxWindow* parent, wxWindowID id, TNivraDocument* doc);
  ~TItemTree() override;

  // Adds the node of item `itemId` at the end of the tree, labelled from
  // the data set; invalid when there is no document, no master record or
  // the tree is going. The node is selected when it is the only item.
  wxTreeItemId InsertItemNode(int32_t itemId);
  // Deletes the node of `itemId` (both maps first); false when it has
  // none.
  bool RemoveItemNode(int32_t itemId);
  // Puts the top-level nodes into item order.
  void SortItems();
  // Rewrites the labels of the items numbered `from` to `to` (0: the last)
  // from the data set.
  void RelabelItems(uint32_t from, uint32_t to = 0);

  // Follows the document's notification `code` as far as this tree shows
  // it (item inserted, deleted or moved; an item's name or variant flag
  // changed), reading the document's "most recently used" properties.
  void FollowDocument(int32_t code);
  // Forgets the data set at once (its records are about to go): the fill
  // and any drag stop, the tree is emptied and does nothing more.
  void Forget();

  // The item of `node` (0: none); the node of `itemId` (invalid: none).
  int32_t ItemOf(const wxTreeItemId& node) const;
  wxTreeItemId NodeOf(int32_t itemId) const;
  // The selected item; 0 when none.
  int32_t SelectedItem() const;

 protected:
  bool FillNode(size_t index) override;
  std::string DragText(const wxTreeItemId& node) const override;
  bool CanDrop(TDropNode& target) override;
  bool AllowsRightDrag() const override { return true; }
  void OnLeftDrop(const wxPoint& client) override;
  void OnRightDrop(const wxPoint& client) override;
  bool OnDoubleClick(const wxTreeItemId& node, int flags) override;
  void ShowContextMenu(const wxPoint& client) override;
  void OnTreeKey(wxKeyEvent& event) override;
  void OnMoveKeys(const wxTreeItemId& node, int steps) override;
  int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

 private:
  bool HasData() const;
  void OnAppend(wxCommandEvent& event);
  void OnInsert(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);
  void OnMoveHere(wxCommandEvent& event);
  void OnCopyHere(wxCommandEvent& event);
  void OnCancelDrop(wxCommandEvent& event);
  // Inserts a new, unnamed item at `position` (0: at the end) and opens
  // "Item edit" on it.
  void InsertNewItem(uint32_t position);
  void OpenItemEdit(int32_t itemId);
  uint32_t NumberOf(const wxTreeItemId& node) const;
  void ForgetNode(const wxTreeItemId& node);

  TNivraDocument* doc_;
  std::unordered_map<void*, int32_t> nodeToItem_;
  std::unordered_map<int32_t, wxTreeItemId> itemToNode_;
  // The item a right-button drop went to (0 with `rightDropBelow_`: below
  // the last node) and the item dropped, until the drop's menu command has
  // run.
  int32_t rightDropItem_ = 0;
  bool rightDropBelow_ = false;
  int32_t dropSourceItem_ = 0;
  // Item positions while the tree sorts (id -> number).
  std::unordered_map<int32_t, uint32_t> sortNumbers_;
};

}  // namespace nivra
