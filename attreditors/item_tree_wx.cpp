/*
 * Shows a data set's items as top-level nodes of a tree, kept in list order and labelled with
 * their number and name. The base tree's fill makes the nodes one at a time through FillNode, and
 * two maps link tree node ids and item ids both ways. Document notifications arrive through
 * FollowDocument, which adds, removes, resorts and relabels nodes while keeping the made nodes the
 * first items of the list. Drags, menus and keys become document calls such as MoveItem, CopyItem,
 * InsertItem and DeleteItem, whose notifications then update the tree.
 */
#include "attreditors/item_tree_wx.h"

#include <algorithm>
#include <utility>

#include "attreditors/item_tree_rules.h"
#include "directives/directives_app_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "shell/command_ids.h"
#include "shell/deletion_prompts.h"
#include "shell/doc_manager_wx.h"
#include "shell/template_table.h"
#include "store/master_desc.h"

namespace nivra {

TItemTree::TItemTree(wxWindow* parent, wxWindowID id, TNivraDocument* doc)
    : TNivraTree(parent, id), doc_(doc) {
  EnableMoveKeys();
  Bind(wxEVT_MENU, &TItemTree::OnAppend, this, cmd::kAppendItem);
  Bind(wxEVT_MENU, &TItemTree::OnInsert, this, cmd::kInsertItem);
  Bind(wxEVT_MENU, &TItemTree::OnDelete, this, cmd::kDeleteItem);
  Bind(wxEVT_MENU, &TItemTree::OnEdit, this, cmd::kEditItem);
  Bind(wxEVT_MENU, &TItemTree::OnMoveHere, this, cmd::kMoveItemHere);
  Bind(wxEVT_MENU, &TItemTree::OnCopyHere, this, cmd::kCopyItemHere);
  Bind(wxEVT_MENU, &TItemTree::OnCancelDrop, this, cmd::kCancelItemMenu);
  // The fill starts only when the data set is open and has a master record.
  if (HasData())
    StartFill();
}

TItemTree::~TItemTree() = default;

bool TItemTree::HasData() const {
  return doc_ != nullptr && doc_->IsOpen() && doc_->Master() != nullptr;
}

// ---- Nodes --------------------------------------------------------------------------

wxTreeItemId TItemTree::InsertItemNode(int32_t itemId) {
  // Nothing is made for id 0, for an item that already has a node, or while the tree is being
  // deleted; an empty id is returned then.
  if (!HasData() || IsBeingDeleted() || itemId == 0 || NodeOf(itemId).IsOk())
    return wxTreeItemId();
  const uint32_t number = doc_->ItemNumber(itemId);
  // Nodes stand in item order; a node whose number lies beyond the nodes
  // made so far (the fill has not come that far) goes last.
  const size_t count = TopLevelCount();
  // Item number 3 with 5 nodes made goes in at index 2; number 0 (not listed), or number 9 with 5
  // nodes made, goes last.
  const size_t before = number == 0 ? count : std::min<size_t>(number - 1, count);
  const wxString label = wxString::FromUTF8(ItemNodeLabelAt(*doc_, itemId, number));
  const wxTreeItemId node =
      before >= count ? AppendItem(Root(), label) : InsertItem(Root(), before, label);
  if (!node.IsOk())
    return node;
  nodeToItem_[node.GetID()] = itemId;
  itemToNode_[itemId] = node;
  // The only item of the list is selected as soon as its node exists.
  if (doc_->Master()->items().size() == 1)
    SelectNode(node);
  return node;
}

bool TItemTree::RemoveItemNode(int32_t itemId) {
  const wxTreeItemId node = NodeOf(itemId);
  if (!node.IsOk())
    return false;
  // Both maps lose the entry before the node is deleted, so no lookup finds a deleted node.
  ForgetNode(node);
  DeleteNode(node);
  return true;
}

void TItemTree::ForgetNode(const wxTreeItemId& node) {
  const auto it = nodeToItem_.find(node.GetID());
  if (it == nodeToItem_.end())
    return;
  itemToNode_.erase(it->second);
  nodeToItem_.erase(it);
}

int32_t TItemTree::ItemOf(const wxTreeItemId& node) const {
  if (!node.IsOk())
    return 0;
  const auto it = nodeToItem_.find(node.GetID());
  return it == nodeToItem_.end() ? 0 : it->second;
}

wxTreeItemId TItemTree::NodeOf(int32_t itemId) const {
  const auto it = itemToNode_.find(itemId);
  return it == itemToNode_.end() ? wxTreeItemId() : it->second;
}

int32_t TItemTree::SelectedItem() const {
  return ItemOf(SelectedNode());
}

uint32_t TItemTree::NumberOf(const wxTreeItemId& node) const {
  const int32_t id = ItemOf(node);
  return id == 0 || !HasData() ? 0 : doc_->ItemNumber(id);
}

// Each call makes at most one node and returns false when the list is used up or there is no data,
// which ends the fill.
bool TItemTree::FillNode(size_t) {
  if (!HasData())
    return false;
  // The nodes made so far are always the first items of the list (the
  // notifications keep them so): the next one to make follows them.
  const auto& items = doc_->Master()->items();
  const size_t next = TopLevelCount();
  if (next >= items.size())
    return false;
  return InsertItemNode(items[next]).IsOk();
}

std::string TItemTree::DragText(const wxTreeItemId& node) const {
  const int32_t id = ItemOf(node);
  return id == 0 || !HasData() ? std::string() : ItemDragText(*doc_, id);
}

// Item numbers are read once into sortNumbers_, so the comparisons do not query the document; the
// snapshot is cleared after sorting.
void TItemTree::SortItems() {
  if (!HasData())
    return;
  sortNumbers_.clear();
  for (const auto& [node, id] : nodeToItem_)
    sortNumbers_[id] = doc_->ItemNumber(id);
  SortChildren(Root());
  sortNumbers_.clear();
}

int TItemTree::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) {
  const auto number = [this](const wxTreeItemId& n) -> uint32_t {
    const auto it = sortNumbers_.find(ItemOf(n));
    // A node without a number sorts after all the others.
    return it == sortNumbers_.end() ? UINT32_MAX : it->second;
  };
  const uint32_t na = number(a), nb = number(b);
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

// to 0 means up to the last item, to is capped at the list's length and from 0 counts as 1: with 6
// items, RelabelItems(4) relabels 4, 5 and 6. Nodes not made yet are passed over, and Freeze keeps
// the tree from repainting for each label.
void TItemTree::RelabelItems(uint32_t from, uint32_t to) {
  if (!HasData())
    return;
  const auto& items = doc_->Master()->items();
  const uint32_t last = to == 0 ? static_cast<uint32_t>(items.size())
                                : std::min<uint32_t>(to, static_cast<uint32_t>(items.size()));
  if (from == 0)
    from = 1;
  if (from > last)
    return;
  Freeze();
  for (uint32_t n = from; n <= last; ++n) {
    const int32_t id = items[n - 1];
    const wxTreeItemId node = NodeOf(id);
    if (node.IsOk())
      SetItemText(node, wxString::FromUTF8(ItemNodeLabelAt(*doc_, id, n)));
  }
  Thaw();
}

void TItemTree::FollowDocument(int32_t code) {
  if (!HasData())
    return;
  const int32_t id = doc_->GetProperty(kPropItemId).value_or(0);
  const auto number =
      static_cast<uint32_t>(std::max(0, doc_->GetProperty(kPropItemNumber).value_or(0)));
  switch (code) {
    case vnItemInserted: {
      // While the fill runs, an item beyond the nodes made comes with it.
      const uint32_t at = doc_->ItemNumber(id);
      // An item inserted further down than one past the made nodes is left for the fill to make in
      // order.
      if (at == 0 || at > TopLevelCount() + 1)
        break;
      InsertItemNode(id);
      // Each later item's number went up by one, so their labels are rewritten.
      RelabelItems(at + 1);
      break;
    }
    case vnItemDeleted:
      // The number property holds the deleted item's old number, and labels from there on shift
      // down.
      if (RemoveItemNode(id))
        RelabelItems(number);
      break;
    case vnItemMoved: {
      const uint32_t to = doc_->ItemNumber(id);
      const wxTreeItemId node = NodeOf(id);
      // Keep the nodes the first items of the list while the fill runs.
      if (node.IsOk() && to > TopLevelCount())
        RemoveItemNode(id);
      else if (!node.IsOk() && to != 0 && to <= TopLevelCount() + 1)
        InsertItemNode(id);
      // The selected node stays selected across the sort, and only labels between the old and new
      // position change: a move from 2 to 5 relabels 2 to 5.
      const wxTreeItemId selected = SelectedNode();
      SortItems();
      if (selected.IsOk())
        SelectNode(selected);
      RelabelItems(std::min(number, to), std::max(number, to));
      break;
    }
    case vnAttributeChanged:
      // The name or the variant flag of an item.
      if (doc_->GetProperty(kPropCharId).value_or(0) == kPropItemName && NodeOf(id).IsOk())
        RelabelItems(doc_->ItemNumber(id), doc_->ItemNumber(id));
      break;
    default:
      break;
  }
}

// Stops the fill and any drag before the maps are cleared and the nodes removed, and clears the
// right-drop state so a later drop command finds no source.
void TItemTree::Forget() {
  StopFill();
  CancelDrag();
  nodeToItem_.clear();
  itemToNode_.clear();
  dropSourceItem_ = rightDropItem_ = 0;
  rightDropBelow_ = false;
  doc_ = nullptr;
  DeleteChildren(Root());
}

// ---- Dragging -----------------------------------------------------------------------

bool TItemTree::CanDrop(TDropNode& target) {
  // A right drag may end on its own source, where the menu offers copying; a left drag needs
  // another node. A drop below the last node aims at the last node.
  bool allowed = IsRightDrag();
  if (target.belowLast) {
    // Below the last node stands for the last node (the end of the list).
    target.node = GetLastChild(Root());
  }
  if (target.node.IsOk() && target.node != DragSource())
    allowed = true;
  return allowed && target.node.IsOk();
}

void TItemTree::OnLeftDrop(const wxPoint& client) {
  const wxTreeItemId source = DragSource();
  const TDropNode target = EndDragAt(client);
  // Numbers are looked up at drop time; if either end has no number, the source node is scrolled
  // back into view instead.
  const uint32_t from = NumberOf(source);
  const uint32_t to = NumberOf(target.node);
  if (from != 0 && to != 0)
    doc_->MoveItem(from, to);  // the document refuses a move onto itself
  else
    ScrollToNode(source, false);
}

void TItemTree::OnRightDrop(const wxPoint& client) {
  // The drop is kept as item ids: the menu runs events, and a node that
  // goes meanwhile is never used.
  const wxTreeItemId source = DragSource();
  dropSourceItem_ = ItemOf(source);
  rightDropItem_ = 0;
  rightDropBelow_ = false;
  int flags = 0;
  wxTreeItemId hit = HitNode(client, flags);
  if (hit.IsOk()) {
    const TDropProbe probe = ShiftDropProbe(client.y, NodeRow(source).y, RowHeight(), false);
    hit = HitNode(wxPoint(client.x, probe.y), flags);
  }
  if (flags & wxTREE_HITTEST_NOWHERE)
    rightDropBelow_ = true;
  else if (hit.IsOk())
    rightDropItem_ = ItemOf(hit);
  EndDrag();
  // A drop that hit neither a node nor the space below the nodes is cancelled without a menu.
  if (rightDropItem_ == 0 && !rightDropBelow_) {
    RunCommand(cmd::kCancelItemMenu);
    return;
  }
  // Each drop command handler resets dropSourceItem_ to 0, which the check after the menu relies
  // on.
  RunPopupMenu(ItemDropMenu(rightDropItem_ == dropSourceItem_), client);
  // A menu closed without a choice is a cancel.
  if (dropSourceItem_ != 0)
    RunCommand(cmd::kCancelItemMenu);
}

void TItemTree::OnMoveHere(wxCommandEvent&) {
  // std::exchange clears the pending source at once, so the command acts at most once per drop.
  const int32_t source = std::exchange(dropSourceItem_, 0);
  if (!HasData() || source == 0 || source == rightDropItem_)
    return;
  const uint32_t from = doc_->ItemNumber(source);
  const uint32_t target = rightDropBelow_ ? 0 : doc_->ItemNumber(rightDropItem_);
  // A drop below the last node moves the item to the end: with 6 items the position is 6.
  if (from != 0 && (rightDropBelow_ || target != 0))
    doc_->MoveItem(from,
                   ItemMovePosition(target, static_cast<uint32_t>(doc_->Master()->items().size())));
}

void TItemTree::OnCopyHere(wxCommandEvent&) {
  const int32_t source = std::exchange(dropSourceItem_, 0);
  if (!HasData() || source == 0)
    return;
  const uint32_t from = doc_->ItemNumber(source);
  const uint32_t target = rightDropBelow_ ? 0 : doc_->ItemNumber(rightDropItem_);
  if (from == 0 || (!rightDropBelow_ && target == 0))
    return;
  // The copy's node may not exist yet if the fill has not reached its position; the selection is
  // skipped then.
  const int32_t copy = doc_->CopyItem(from, ItemCopyPosition(from, target));
  const wxTreeItemId node = NodeOf(copy);
  if (node.IsOk()) {
    ScrollToNode(node, false);
    SelectNode(node);
  }
}

void TItemTree::OnCancelDrop(wxCommandEvent&) {
  const int32_t source = std::exchange(dropSourceItem_, 0);
  if (source != 0)
    ScrollToNode(NodeOf(source), false);
}

// ---- Commands ----------------------------------------------------------------------

void TItemTree::OpenItemEdit(int32_t itemId) {
  doc_->SetProperty(kPropItemId, itemId);
  OpenViewByName(WindowDocumentOf(doc_), kViewItemEdit);
}

// Position 0 appends; the new item gets an empty name and its edit view opens at once.
void TItemTree::InsertNewItem(uint32_t position) {
  if (!HasData())
    return;
  const int32_t id = doc_->InsertItem(std::string(), position);
  if (id != 0)
    OpenItemEdit(id);
}

void TItemTree::OnAppend(wxCommandEvent&) {
  InsertNewItem(0);
}

void TItemTree::OnInsert(wxCommandEvent&) {
  InsertNewItem(NumberOf(SelectedNode()));
}

void TItemTree::OnEdit(wxCommandEvent&) {
  const int32_t id = SelectedItem();
  if (id != 0 && HasData())
    OpenItemEdit(id);
}

void TItemTree::OnDelete(wxCommandEvent&) {
  const int32_t id = SelectedItem();
  if (id == 0 || !HasData())
    return;
  std::string name;
  doc_->GetItemName(name, id, 0, kTextUtf8);
  // The user confirms first; a deletion the document refuses is reported.
  if (!ConfirmDeletion(ItemDeletionQuestion(doc_->ItemNumber(id), name), this))
    return;
  if (!doc_->DeleteItem(id, false))
    ReportDeletionFailure(this);
}

// ---- Mouse and keys -----------------------------------------------------------------

bool TItemTree::OnDoubleClick(const wxTreeItemId& node, int flags) {
  return RunDoubleClickCommand(node, flags, cmd::kAppendItem, cmd::kEditItem);
}

void TItemTree::ShowContextMenu(const wxPoint& client) {
  int flags = 0;
  const wxTreeItemId node = HitNode(client, flags);
  if (!node.IsOk() && (flags & wxTREE_HITTEST_NOWHERE) == 0)
    return;
  if (node.IsOk()) {
    ScrollToNode(node, false);
    SelectNode(node);
  }
  // The menu over the empty space offers appending only, so nothing of it
  // outlasts the menu: Ins always inserts at the selected item.
  RunPopupMenu(ItemTreeMenu(node.IsOk()), client);
}

void TItemTree::OnTreeKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Delete runs the command and still lets the tree see the key; Alt+Ins appends, Ins alone
  // inserts at the selection, and other keys pass on.
  if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && !event.HasAnyModifiers()) {
    RunCommand(cmd::kDeleteItem);
    event.Skip();
    return;
  }
  if (key == WXK_INSERT || key == WXK_NUMPAD_INSERT) {
    if (event.GetModifiers() == wxMOD_ALT) {
      RunCommand(cmd::kAppendItem);
      return;
    }
    if (!event.HasAnyModifiers()) {
      RunCommand(cmd::kInsertItem);
      return;
    }
  }
  event.Skip();
}

void TItemTree::OnMoveKeys(const wxTreeItemId& node, int steps) {
  const uint32_t from = NumberOf(node);
  if (from == 0)
    return;
  const auto count = static_cast<int64_t>(doc_->Master()->items().size());
  // The target is clamped to the list: in a list of 6, item 2 with steps of -5 goes to number 1,
  // and with +5 to number 6.
  const auto to = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{from} + steps, 1, count));
  doc_->MoveItem(from, to);
}

}  // namespace nivra
