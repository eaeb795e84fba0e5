/*
 * A wxWidgets tree that lists a document's characters, with their states or units as child nodes,
 * and keeps two maps between tree nodes and (character, state) keys that every node passes
 * through. Nodes are filled in character order, one per fill step, and kept in step with the
 * document through view notifications. With an item set, state pictures show that item's coding,
 * clicks and Space toggle states, and each numeric or text character gets a value box. A box's
 * window exists only while its row is in view. Edits go to the document, which notifies the views
 * back.
 */
#include "attreditors/char_tree_wx.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>

#include <algorithm>

#include "attreditors/state_list_rules.h"
#include "attreditors/tree_edit_rules.h"
#include "directives/directives_app_wx.h"
#include "document/attribute_parse_ex.h"
#include "document/char_record_attr.h"
#include "document/doc_properties.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "shell/command_ids.h"
#include "shell/deletion_prompts.h"
#include "shell/diag_out_win.h"
#include "shell/doc_manager_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/state_icons.h"
#include "shell/state_icons_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// Only multistate characters have states that a click or Space can code.
bool IsMultistate(const TVOCharBaseDesc& ch) {
  return IsMultistateType(ch.hdr.type);
}

}  // namespace

TCharTree::TCharTree(wxWindow* parent, wxWindowID id, TNivraDocument* doc)
    : TNivraTree(parent, id), doc_(doc), definitionIcon_(kIconDefinitionLow) {
  SetImageList(&StateIcons(this));
  // Reads the font before any node exists, so the definition picture and the numeric box width are
  // set when the first pictures are drawn.
  OnFontApplied();
  EnableMoveKeys();
  Bind(wxEVT_MENU, &TCharTree::OnAppend, this, cmd::kAppendCharacter);
  Bind(wxEVT_MENU, &TCharTree::OnInsert, this, cmd::kInsertCharacter);
  Bind(wxEVT_MENU, &TCharTree::OnDeleteCharacter, this, cmd::kDeleteCharacter);
  Bind(wxEVT_MENU, &TCharTree::OnDeleteState, this, cmd::kDeleteState);
  Bind(wxEVT_MENU, &TCharTree::OnEdit, this, cmd::kEditCharacter);
  // "Cancel" only closes the menu.
  Bind(
      wxEVT_MENU, [](wxCommandEvent&) {}, cmd::kCancelItemMenu);
  Bind(wxEVT_TREE_SEL_CHANGED, &TCharTree::OnSelChanged, this);
  // Skip keeps the control's own handling; the boxes then follow rows that moved as nodes opened
  // or closed.
  Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) {
    e.Skip();
    PositionEditors();
  });
  Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) {
    e.Skip();
    PositionEditors();
  });
  Bind(wxEVT_SIZE, &TCharTree::OnSizeChanged, this);
  // Scrolling by any means (bars, wheel, keys, the tree's own scrolling to
  // a node) moves the boxes' windows with the nodes; which nodes came into
  // view or left it is looked at once the scroll is done.
  Bind(wxEVT_IDLE, &TCharTree::OnIdleBoxes, this);
  // Filling starts only with an open document that has a master record; otherwise the tree stays
  // empty.
  if (HasData())
    StartFill();
}

TCharTree::~TCharTree() {
  // No reader may reach a box once it is gone, and no box this tree.
  for (TBox& box : boxes_) {
    ForgetEditorRecord(box.window.get());
    if (TOnTreeEdit* w = box.window.get())
      w->ForgetHost();
  }
  // The picture set outlives the tree; the tree must not use it after.
  SetImageList(nullptr);
}

// Most methods return early when this is false, including after Forget has cleared doc_.
bool TCharTree::HasData() const {
  return doc_ != nullptr && doc_->IsOpen() && doc_->Master() != nullptr;
}

TVOItemDesc* TCharTree::Item() const {
  // The item is looked up anew on each call, so a deleted item yields null rather than a stale
  // pointer; with itemId_ 0 the tree is in definition mode.
  return itemId_ == 0 || !HasData() ? nullptr : doc_->Item(itemId_, false);
}

// ---- Nodes --------------------------------------------------------------------------

std::optional<TCharStateId> TCharTree::KeyOf(const wxTreeItemId& node) const {
  // The root and any node never passed to Enter have no key.
  if (!node.IsOk())
    return std::nullopt;
  const auto it = nodeKey_.find(node.GetID());
  if (it == nodeKey_.end())
    return std::nullopt;
  return it->second;
}

wxTreeItemId TCharTree::NodeOf(const TCharStateId& key) const {
  const auto it = keyNode_.find(key);
  return it == keyNode_.end() ? wxTreeItemId() : it->second;
}

void TCharTree::Enter(const wxTreeItemId& node, const TCharStateId& key) {
  // Both maps must change together; everything that finds nodes by key or keys by node relies on
  // this.
  nodeKey_[node.GetID()] = key;
  keyNode_[key] = node;
}

void TCharTree::ForgetNode(const wxTreeItemId& node) {
  // Children are forgotten first, depth first. A forgotten character node also loses its box. The
  // tree node itself stays, so the caller must delete it afterwards.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie))
    ForgetNode(c);
  if (node == focusNode_)
    focusNode_ = wxTreeItemId();
  const auto it = nodeKey_.find(node.GetID());
  if (it == nodeKey_.end())
    return;
  if (it->second.IsCharacter())
    DropBox(it->second.charId);
  keyNode_.erase(it->second);
  nodeKey_.erase(it);
}

bool TCharTree::HasValueNode(int32_t type) {
  // Integer, real and text characters hold a typed value instead of coded states; their states, if
  // any, are units.
  return type == kCharInteger || type == kCharReal || type == kCharText;
}

std::string TCharTree::NodeLabel(const TCharStateId& key) const {
  // In item mode a value row's label is pushed right by blanks so its text starts past the box
  // laid over the row's start. With a box 121 wide, an icon strip of 20 and a blank 4 wide, (121 -
  // 20) / 4 + 1 gives 26 blanks.
  TVOCharBaseDesc* ch = doc_->Character(key.charId);
  if (key.IsCharacter() || !HasValueNode(ch->hdr.type))
    return CharNodeLabel(*doc_, key);
  // The extra value node of a character without units says nothing.
  std::string text = ch->hdr.stateCount > 0 ? CharNodeLabel(*doc_, key) : std::string();
  if (itemId_ == 0 || text.empty())
    return text;
  // The text starts right of the box that lies over the start of the row.
  wxClientDC dc(const_cast<TCharTree*>(this));
  dc.SetFont(GetFont());
  const int space = std::max(1, dc.GetTextExtent(" ").x);
  const int width = ch->hdr.type == kCharText ? textWidth_ : numericWidth_;
  const int blanks = std::max(0, (width - IconStrip()) / space + 1);
  return std::string(static_cast<size_t>(blanks), ' ') + text;
}

void TCharTree::Relabel(const wxTreeItemId& node, const TCharStateId& key) {
  SetItemText(node, wxString::FromUTF8(NodeLabel(key)));
}

void TCharTree::SetImage(const wxTreeItemId& node, const TCharStateId& key) {
  // Slashed pictures sit kIconSlashed further on in the picture set than their plain forms.
  const TRowIcon icon = CharNodeIcon(*doc_, Item(), key, definitionIcon_);
  SetItemImage(node, icon.index + (icon.slashed ? kIconSlashed : 0));
}

wxTreeItemId TCharTree::AddCharacterNode(int32_t charId) {
  // Refuses a second node for the same character and ids the document does not know.
  if (!HasData() || IsBeingDeleted() || charId == 0 || NodeOf({charId, -1}).IsOk())
    return wxTreeItemId();
  if (doc_->Character(charId, false) == nullptr)
    return wxTreeItemId();
  const uint32_t number = doc_->CharacterNumber(charId);
  const size_t count = TopLevelCount();
  // The node goes at its character number's place among the nodes made so far. Number 3 with 5
  // nodes gives index 2; number 0, or number 7 with 4 nodes, gives min(6, 4) = 4, which is not
  // below the count, so the node is appended.
  const size_t before = number == 0 ? count : std::min<size_t>(number - 1, count);
  const TCharStateId key{charId, -1};
  const wxString label = wxString::FromUTF8(NodeLabel(key));
  const wxTreeItemId node =
      before >= count ? AppendItem(Root(), label) : InsertItem(Root(), before, label);
  if (!node.IsOk())
    return node;
  Enter(node, key);
  SetImage(node, key);
  AddChildNodes(node, charId);
  // When the data set holds only this character, its new node is selected.
  if (doc_->Master()->chars().size() == 1)
    SelectNode(node);
  return node;
}

void TCharTree::AddChildNodes(const wxTreeItemId& node, int32_t charId) {
  // One child per state, in state order; for a numeric character these are its units. In item mode
  // the first child of a value-holding character is its value row, which is either the units node
  // or the extra node with state id 0.
  TVOCharBaseDesc* ch = doc_->Character(charId);
  const int32_t states = std::max(0, ch->hdr.stateCount);
  for (int32_t k = 1; k <= states; ++k) {
    const TCharStateId key{charId, ch->StateId(static_cast<uint32_t>(k))};
    const wxTreeItemId child = AppendItem(node, wxString::FromUTF8(NodeLabel(key)));
    if (!child.IsOk())
      continue;
    Enter(child, key);
    SetImage(child, key);
  }
  if (itemId_ == 0 || !HasValueNode(ch->hdr.type))
    return;
  // In item mode a character without units gets a value node of its own.
  if (states == 0) {
    const TCharStateId key{charId, 0};
    const wxTreeItemId child = AppendItem(node, wxString());
    if (child.IsOk()) {
      Enter(child, key);
      SetImage(child, key);
    }
  }
  // Only the record is made here; PositionEditors creates the window once the row is on screen.
  AddBox(charId);
}

bool TCharTree::RemoveNode(const TCharStateId& key) {
  // The result tells FollowDocument whether a node was there, and so whether numbers need
  // relabeling.
  const wxTreeItemId node = NodeOf(key);
  if (!node.IsOk())
    return false;
  ForgetNode(node);
  DeleteNode(node);
  return true;
}

void TCharTree::RebuildChildren(int32_t charId) {
  // Keeps the selection and expansion across a rebuild. A selection on a child is moved to the
  // character node before the children go, so it never rests on a deleted node; afterwards it goes
  // back to the same key if that state still exists.
  const wxTreeItemId node = NodeOf({charId, -1});
  if (!node.IsOk())
    return;
  const auto selected = KeyOf(SelectedNode());
  const bool expanded = IsExpanded(node);
  Freeze();
  DropBox(charId);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie))
    ForgetNode(c);
  if (selected && selected->charId == charId && !selected->IsCharacter())
    SelectNode(node);
  DeleteChildren(node);
  AddChildNodes(node, charId);
  SetImage(node, {charId, -1});
  if (expanded && ItemHasChildren(node))
    Expand(node);
  if (selected && selected->charId == charId && NodeOf(*selected).IsOk())
    SelectNode(NodeOf(*selected));
  Thaw();
  // Positions are only valid after Thaw, and the boxes are refilled because the value row may be a
  // different node now.
  PositionEditors();
  FillEditors(charId, nullptr);
}

void TCharTree::RelabelCharacters(uint32_t from, uint32_t to) {
  // Relabels characters numbered from..to (1-based, with to 0 meaning up to the last) after
  // numbers shift; characters without nodes are skipped.
  if (!HasData())
    return;
  const auto& chars = doc_->Master()->chars();
  const uint32_t last = to == 0 ? static_cast<uint32_t>(chars.size())
                                : std::min<uint32_t>(to, static_cast<uint32_t>(chars.size()));
  Freeze();
  for (uint32_t n = std::max<uint32_t>(from, 1); n <= last; ++n) {
    const TCharStateId key{chars[n - 1], -1};
    const wxTreeItemId node = NodeOf(key);
    if (node.IsOk())
      Relabel(node, key);
  }
  Thaw();
}

void TCharTree::RefreshImages(int32_t charId, int32_t stateId) {
  // charId 0 redraws every node. Otherwise stateId -2 redraws all of that character's nodes, and
  // any other value redraws only the node with that key.
  if (!HasData())
    return;
  Freeze();
  for (const auto& [key, node] : keyNode_) {
    if (charId != 0 && key.charId != charId)
      continue;
    if (charId != 0 && stateId != -2 && key.stateId != stateId)
      continue;
    SetImage(node, key);
  }
  Thaw();
}

void TCharTree::SortCharacters() {
  // The numbers are read once into sortNumbers_ for OnCompareItems and cleared after the sort. Any
  // node missing from it compares as UINT32_MAX and goes last.
  sortNumbers_.clear();
  for (const auto& [key, node] : keyNode_) {
    if (key.IsCharacter())
      sortNumbers_[key.charId] = doc_->CharacterNumber(key.charId);
  }
  const wxTreeItemId selected = SelectedNode();
  SortChildren(Root());
  sortNumbers_.clear();
  if (selected.IsOk())
    SelectNode(selected);
  PositionEditors();
}

int TCharTree::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) {
  const auto number = [this](const wxTreeItemId& n) -> uint32_t {
    const auto key = KeyOf(n);
    const auto it = key ? sortNumbers_.find(key->charId) : sortNumbers_.end();
    return it == sortNumbers_.end() ? UINT32_MAX : it->second;
  };
  const uint32_t na = number(a), nb = number(b);
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

bool TCharTree::FillNode(size_t) {
  if (!HasData())
    return false;
  // The nodes made so far are always the first characters of the list.
  const auto& chars = doc_->Master()->chars();
  // The index of the next character is the number of top-level nodes; false ends the fill.
  const size_t next = TopLevelCount();
  if (next >= chars.size())
    return false;
  return AddCharacterNode(chars[next]).IsOk();
}

std::string TCharTree::DragText(const wxTreeItemId& node) const {
  const auto key = KeyOf(node);
  return key && HasData() ? CharDragText(*doc_, *key) : std::string();
}

void TCharTree::SetItem(int32_t itemId) {
  // Switching between two items only redraws pictures and reloads boxes, while entering or leaving
  // item mode adds or removes value rows and boxes.
  if (itemId == itemId_)
    return;
  // Typing left in a box belongs to the item it was typed for.
  if (itemId_ != 0)
    CommitBoxes();
  const bool entering = itemId_ == 0 && itemId != 0;
  const bool leaving = itemId_ != 0 && itemId == 0;
  if (leaving) {
    // Leaving item mode drops every box, then removes the state-id-0 value nodes, collected first
    // so keyNode_ is not changed while it is walked.
    while (!boxes_.empty())
      DropBox(boxes_.front().charId);
    // The extra value nodes go; a numeric character's units stay.
    std::vector<TCharStateId> extra;
    for (const auto& [key, node] : keyNode_) {
      TVOCharBaseDesc* ch = key.stateId == 0 ? doc_->Character(key.charId, false) : nullptr;
      if (ch != nullptr && HasValueNode(ch->hdr.type) && ch->hdr.stateCount <= 0)
        extra.push_back(key);
    }
    for (const TCharStateId& key : extra)
      RemoveNode(key);
  }
  itemId_ = itemId;
  if (HasData() && (entering || leaving)) {
    Freeze();
    // The loop runs over a copy, because Enter adds entries to keyNode_ while it runs.
    for (const auto& [key, node] : std::map<TCharStateId, wxTreeItemId>(keyNode_)) {
      if (!key.IsCharacter() || doc_->Character(key.charId, false) == nullptr)
        continue;
      TVOCharBaseDesc* ch = doc_->Character(key.charId);
      if (!HasValueNode(ch->hdr.type))
        continue;
      if (entering) {
        if (ch->hdr.stateCount <= 0 && !NodeOf({key.charId, 0}).IsOk()) {
          // The new value node gets its picture from the RefreshImages call further down.
          const wxTreeItemId child = AppendItem(node, wxString());
          if (child.IsOk())
            Enter(child, {key.charId, 0});
        }
        AddBox(key.charId);
      }
      wxTreeItemIdValue cookie;
      // Child labels are rebuilt because value rows gain or lose their padding blanks with item
      // mode.
      for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie)) {
        if (const auto k = KeyOf(c))
          Relabel(c, *k);
      }
    }
    Thaw();
  }
  // Every picture depends on the item, or on there being none.
  RefreshImages(0, -2);
  PositionEditors();
  FillEditors(0, nullptr);
}

void TCharTree::FollowDocument(int32_t code) {
  // The sender leaves the affected character's id, and for deletes and moves its number before the
  // change, in the document's properties.
  if (!HasData())
    return;
  const int32_t charId = doc_->GetProperty(kPropCharId).value_or(0);
  const auto number =
      static_cast<uint32_t>(std::max(0, doc_->GetProperty(kPropCharNumber).value_or(0)));
  switch (code) {
    case vnCharInserted: {
      // A character placed beyond the nodes filled so far is left for the fill to bring. Otherwise
      // the characters after it have shifted by one and are relabeled.
      const uint32_t at = doc_->CharacterNumber(charId);
      if (at == 0 || at > TopLevelCount() + 1)
        break;  // the fill brings it
      AddCharacterNode(charId);
      RelabelCharacters(at + 1);
      break;
    }
    case vnCharDeleted:
      if (RemoveNode({charId, -1}))
        RelabelCharacters(number);
      RefreshImages(0, -2);  // it may have controlled others
      break;
    case vnCharMoved: {
      // number is the place the character held before and to is its new one: leaving the filled
      // range drops the node, and entering it adds one. After sorting, all places between are
      // relabeled; a move from 2 to 5 relabels 2 to 5.
      const uint32_t to = doc_->CharacterNumber(charId);
      const bool has = NodeOf({charId, -1}).IsOk();
      if (has && to > TopLevelCount())
        RemoveNode({charId, -1});
      else if (!has && to != 0 && to <= TopLevelCount() + 1)
        AddCharacterNode(charId);
      SortCharacters();
      RelabelCharacters(std::min(number, to), std::max(number, to));
      break;
    }
    case vnCharTypeChanged:
    case vnStateAdded:
    case vnStateDeleted:
    case vnStateMoved:
      // The child rows and the box depend on the type and the states, so they are rebuilt.
      RebuildChildren(charId);
      RefreshImages(0, -2);
      break;
    case vnFeatureChanged:
    case vnStateTextChanged:
      // Only labels change, both the character's own and its children's.
      if (const wxTreeItemId node = NodeOf({charId, -1}); node.IsOk()) {
        Relabel(node, {charId, -1});
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk();
             c = GetNextChild(node, cookie)) {
          if (const auto key = KeyOf(c))
            Relabel(c, *key);
        }
      }
      break;
    case vnAttributeChanged:
      // A change of the item's coding may make other characters apply or
      // not: every picture is read again.
      if (itemId_ != 0 && doc_->GetProperty(kPropItemId).value_or(0) == itemId_)
        RefreshImages(0, -2);
      break;
    case vnItemDeleted:
      // The shown item is gone, so the tree returns to definition mode.
      if (doc_->GetProperty(kPropItemId).value_or(0) == itemId_)
        SetItem(0);
      break;
    case vnImplicitStateChanged:
    case vnDependencyAdded:
    case vnDependencyRemoved:
    case vnContAttrStatesChanged:
    case vnContAttrDeleted:
      RefreshImages(0, -2);
      break;
    default:
      break;
  }
}

void TCharTree::Forget() {
  // Detaches from the document; from here HasData is false and every node and box is gone.
  StopFill();
  CancelDrag();
  while (!boxes_.empty())
    DropBox(boxes_.front().charId);
  focusNode_ = wxTreeItemId();
  nodeKey_.clear();
  keyNode_.clear();
  doc_ = nullptr;
  itemId_ = 0;
  DeleteChildren(Root());
}

bool TCharTree::CanDeleteCurrent() const {
  const auto key = KeyOf(SelectedNode());
  return key && HasData() && CanDeleteCharNode(*doc_, *key);
}

// ---- Item coding --------------------------------------------------------------------

void TCharTree::ToggleState(const wxTreeItemId& node) {
  // Only states of multistate characters can be toggled, in item mode and where CanToggleStates
  // allows. The tree itself changes nothing here: the document stores the change and notifies the
  // views.
  const auto key = KeyOf(node);
  TVOItemDesc* item = Item();
  if (!key || key->IsCharacter() || item == nullptr)
    return;
  TVOCharBaseDesc* ch = doc_->Character(key->charId);
  if (!IsMultistate(*ch) || !CanToggleStates(*doc_, item, ch))
    return;
  doc_->ToggleAttributeState(item, ch, key->stateId);
}

bool TCharTree::MoveSelection(bool forward) {
  // In item mode Enter and its reverse jump between characters that apply and have nodes, and the
  // result is false when none is left. In definition mode the base class moves.
  const auto key = KeyOf(SelectedNode());
  TVOItemDesc* item = Item();
  if (item == nullptr || !key)
    return TNivraTree::MoveSelection(forward);
  const int32_t next = NextCodableCharacter(*doc_, item, doc_->CharacterNumber(key->charId),
                                            forward, [this](int32_t id) {
                                              return NodeOf({id, -1}).IsOk();
                                            });
  if (next == 0)
    return false;
  const wxTreeItemId node = NodeOf({next, -1});
  ScrollToNode(node, true);
  return SelectNode(node);
}

// ---- Dragging -----------------------------------------------------------------------

bool TCharTree::CanDrop(TDropNode& target) {
  // target.node is rewritten to the node the drop resolves to, so the marking shows where the node
  // will land; false refuses the drop.
  const auto source = KeyOf(DragSource());
  if (!source || !HasData())
    return false;
  std::optional<TCharStateId> hit;
  if (!target.belowLast) {
    hit = KeyOf(target.node);
    if (!hit)
      return false;
  }
  const auto last = KeyOf(LastDisplayed());
  if (!last)
    return false;
  const auto resolved = ResolveCharDrop(*doc_, *source, hit, *last, [this](int32_t id) {
    return NodeOf({id, -1}).IsOk();
  });
  if (!resolved)
    return false;
  target.node = NodeOf(*resolved);
  return target.node.IsOk();
}

void TCharTree::OnLeftDrop(const wxPoint& client) {
  // Characters move by number and states by id. The tree changes only when the document's move
  // notification comes back; a drop that resolves to nothing scrolls back to the dragged node.
  const wxTreeItemId sourceNode = DragSource();
  const auto source = KeyOf(sourceNode);
  const TDropNode drop = EndDragAt(client);
  const auto target = KeyOf(drop.node);
  if (!source || !target || !HasData()) {
    ScrollToNode(sourceNode, false);
    return;
  }
  if (source->IsCharacter()) {
    doc_->MoveCharacter(doc_->CharacterNumber(source->charId),
                        doc_->CharacterNumber(target->charId));
  } else {
    doc_->MoveStateById(source->charId, source->stateId, target->stateId);
  }
}

// ---- Commands ----------------------------------------------------------------------

void TCharTree::OpenCharacterEdit(int32_t charId, int32_t stateId) {
  // The edit view finds the character and state through the document's properties, so these are
  // set before it opens.
  doc_->SetProperty(kPropCharId, charId);
  doc_->SetProperty(kPropStateId, stateId);
  OpenViewByName(WindowDocumentOf(doc_), kViewCharEdit);
}

void TCharTree::InsertNewCharacter(uint32_t position) {
  // Position 0 is used for appending and a character number for inserting at that place. An id of
  // 0 means nothing was made, so no editor opens.
  if (!HasData())
    return;
  const int32_t id = doc_->InsertCharacter(position);
  if (id != 0)
    OpenCharacterEdit(id, -1);
}

void TCharTree::OnAppend(wxCommandEvent&) {
  InsertNewCharacter(0);
}

void TCharTree::OnInsert(wxCommandEvent&) {
  const auto key = KeyOf(SelectedNode());
  InsertNewCharacter(key && HasData() ? doc_->CharacterNumber(key->charId) : 0);
}

void TCharTree::OnEdit(wxCommandEvent&) {
  const auto key = KeyOf(SelectedNode());
  if (key && HasData())
    OpenCharacterEdit(key->charId, key->stateId);
}

void TCharTree::OnDeleteCharacter(wxCommandEvent&) {
  // With a state selected, the command still asks about and deletes that state's character.
  const auto key = KeyOf(SelectedNode());
  if (!key || !HasData())
    return;
  if (!ConfirmDeletion(CharNodeDeletionQuestion(*doc_, {key->charId, -1}), this))
    return;
  if (!doc_->DeleteCharacter(key->charId, false))
    ReportDeletionFailure(this);
}

void TCharTree::OnDeleteState(wxCommandEvent&) {
  const auto key = KeyOf(SelectedNode());
  // The rule is checked again because the command can arrive from the menu as well as from Del.
  if (!key || key->IsCharacter() || !HasData() || !CanDeleteCharNode(*doc_, *key))
    return;
  if (!ConfirmDeletion(CharNodeDeletionQuestion(*doc_, *key), this))
    return;
  if (!doc_->DeleteState(doc_->Character(key->charId), key->stateId))
    ReportDeletionFailure(this);
}

// ---- Mouse and keys -----------------------------------------------------------------

bool TCharTree::OnNodePress(const wxTreeItemId& node, int flags) {
  // Returning true lets the tree handle the press as usual. In item mode a press on a state's
  // picture is taken by the tree and consumed.
  if (itemId_ == 0 || (flags & wxTREE_HITTEST_ONITEMICON) == 0)
    return true;
  const auto key = KeyOf(node);
  if (!key || key->IsCharacter() || !IsMultistate(*doc_->Character(key->charId)))
    return true;
  // A click on a state's box codes it where that is allowed, and ends the
  // click either way.
  ToggleState(node);
  return false;
}

bool TCharTree::OnDoubleClick(const wxTreeItemId& node, int flags) {
  return RunDoubleClickCommand(node, flags, cmd::kAppendCharacter, cmd::kEditCharacter);
}

void TCharTree::ShowContextMenu(const wxPoint& client) {
  // A press beside a node (not on it and not in empty space) opens no menu; in empty space hit
  // stays empty, and the menu then depends only on whether any node exists.
  if (!HasData())
    return;
  int flags = 0;
  const wxTreeItemId node = HitNode(client, flags);
  if (!node.IsOk() && (flags & wxTREE_HITTEST_NOWHERE) == 0)
    return;
  std::optional<TCharStateId> hit;
  if (node.IsOk()) {
    hit = KeyOf(node);
    if (!hit)
      return;
    ScrollToNode(node, false);
    SelectNode(node);
  }
  RunPopupMenu(CharTreeMenu(*doc_, hit, TopLevelCount() > 0), client);
}

void TCharTree::OnTreeKey(wxKeyEvent& event) {
  // Space in item mode codes the selected state, Insert inserts, Alt+Insert appends, and Del
  // deletes what the selection allows. Every other key goes on to the tree.
  const int key = event.GetKeyCode();
  const int mods = event.GetModifiers();
  if (key == WXK_SPACE && mods == 0 && itemId_ != 0) {
    const auto k = KeyOf(SelectedNode());
    if (k && !k->IsCharacter() && IsMultistate(*doc_->Character(k->charId))) {
      ToggleState(SelectedNode());
      return;
    }
  }
  if (key == WXK_INSERT || key == WXK_NUMPAD_INSERT) {
    if (mods == wxMOD_ALT) {
      RunCommand(cmd::kAppendCharacter);
      return;
    }
    if (mods == 0) {
      RunCommand(cmd::kInsertCharacter);
      return;
    }
  }
  if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && mods == 0 && CanDeleteCurrent()) {
    // CanDeleteCurrent has already found a key for the selection.
    RunCommand(KeyOf(SelectedNode())->IsCharacter() ? cmd::kDeleteCharacter : cmd::kDeleteState);
    return;
  }
  event.Skip();
}

void TCharTree::OnTreeChar(wxKeyEvent& event) {
  // Every character is swallowed: Space codes states, and no search by
  // typing moves the selection away from them. Keys that give no character
  // (the arrows, Home, End, the page keys) move through the tree.
  if (event.GetUnicodeKey() == WXK_NONE)
    event.Skip();
}

void TCharTree::OnMoveKeys(const wxTreeItemId& node, int steps) {
  // Moves the node's character or state by steps and clamps the result to the list; the 64-bit sum
  // keeps a negative target from wrapping. From 2 with -5 in a list of 4, clamp(-3, 1, 4) gives 1.
  const auto key = KeyOf(node);
  if (!key || !HasData())
    return;
  if (key->IsCharacter()) {
    const uint32_t from = doc_->CharacterNumber(key->charId);
    if (from == 0)
      return;
    const auto count = static_cast<int64_t>(doc_->Master()->chars().size());
    doc_->MoveCharacter(
        from, static_cast<uint32_t>(std::clamp<int64_t>(int64_t{from} + steps, 1, count)));
    return;
  }
  TVOCharBaseDesc* ch = doc_->Character(key->charId);
  const uint32_t from = ch->StateNumber(key->stateId);
  const int64_t count = ch->hdr.stateCount;
  if (from == 0 || count < 1)
    return;
  doc_->MoveState(ch, from,
                  static_cast<uint32_t>(std::clamp<int64_t>(int64_t{from} + steps, 1, count)));
}

void TCharTree::OnFontApplied() {
  // The definition picture follows the character height, and a numeric box is twelve digits plus
  // one pixel wide. Value rows are relabeled because their padding is measured in blanks of this
  // font.
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const int icon = DefinitionStateIcon(dc.GetCharHeight());
  if (icon != definitionIcon_) {
    definitionIcon_ = icon;
    RefreshImages(0, -2);
  }
  numericWidth_ = 12 * dc.GetTextExtent("0").x + 1;
  for (TBox& box : boxes_) {
    if (TOnTreeEdit* w = box.window.get())
      w->SetFont(GetFont());
  }
  if (itemId_ != 0 && HasData()) {
    for (const TBox& box : boxes_) {
      const wxTreeItemId node = ValueNode(box.charId);
      if (const auto key = KeyOf(node))
        Relabel(node, *key);
    }
  }
  PositionEditors();
}

// ---- Value boxes --------------------------------------------------------------------

wxTreeItemId TCharTree::CurrentNode() const {
  // While a box has the focus the tree has no selection (OnBoxFocus unselects), so the box's
  // marked node stands in. During a drag the selection is returned even when empty.
  const wxTreeItemId selected = SelectedNode();
  if (selected.IsOk() || IsDragging())
    return selected;
  return focusNode_;
}

wxTreeItemId TCharTree::ValueNode(int32_t charId) const {
  // The first child is the value row: the units node of a numeric character that has units, or
  // else the extra value node.
  if (itemId_ == 0 || !HasData())
    return wxTreeItemId();
  const wxTreeItemId node = NodeOf({charId, -1});
  TVOCharBaseDesc* ch = node.IsOk() ? doc_->Character(charId, false) : nullptr;
  if (ch == nullptr || !HasValueNode(ch->hdr.type))
    return wxTreeItemId();
  wxTreeItemIdValue cookie;
  return GetFirstChild(node, cookie);
}

TCharTree::TBox* TCharTree::BoxOf(int32_t charId) {
  // At most one box per character, since AddBox refuses a second.
  for (TBox& box : boxes_) {
    if (box.charId == charId)
      return &box;
  }
  return nullptr;
}

const TCharTree::TBox* TCharTree::BoxOf(int32_t charId) const {
  return const_cast<TCharTree*>(this)->BoxOf(charId);
}

TCharTree::TBox* TCharTree::BoxOfWindow(const TOnTreeEdit* window) {
  // A null window never matches, even though boxes without windows hold null.
  for (TBox& box : boxes_) {
    if (window != nullptr && box.window.get() == window)
      return &box;
  }
  return nullptr;
}

bool TCharTree::HasBox(int32_t charId) const {
  return BoxOf(charId) != nullptr;
}

TOnTreeEdit* TCharTree::BoxWindow(int32_t charId) const {
  const TBox* box = BoxOf(charId);
  return box != nullptr ? box->window.get() : nullptr;
}

void TCharTree::AddBox(int32_t charId) {
  // numeric picks the numeric editor and numericWidth_; text characters use textWidth_.
  if (BoxOf(charId) != nullptr || !HasData())
    return;
  TVOCharBaseDesc* ch = doc_->Character(charId, false);
  if (ch == nullptr || !HasValueNode(ch->hdr.type))
    return;
  TBox box;
  box.charId = charId;
  box.numeric = ch->hdr.type != kCharText;
  boxes_.push_back(box);
}

void TCharTree::ForgetEditorRecord(const TOnTreeEdit* window) {
  // The document's open-editor record is cleared only while it names this window as an item text
  // editor.
  if (window == nullptr || doc_ == nullptr)
    return;
  TActiveEditorRef& record = doc_->ActiveEditor();
  if (record.kind == kEditorItemText && record.editor == static_cast<const TActiveEditor*>(window))
    record.Set(kEditorNone, nullptr, 0, -1, 0);
}

void TCharTree::DropBoxWindow(TBox& box) {
  // The box loses its window before anything else, so nothing reached from here sees a window that
  // is on its way out.
  TOnTreeEdit* window = box.window.get();
  box.window = nullptr;
  if (window == nullptr)
    return;
  ForgetEditorRecord(window);
  ClearPendingInvalid(window);
  if (focusNode_.IsOk() && focusNode_ == window->Node()) {
    SetItemDropHighlight(focusNode_, false);
    focusNode_ = wxTreeItemId();
  }
  window->ForgetHost();
  window->Hide();
  // Not at once: the box may be the window whose event is being handled.
  wxWeakRef<TOnTreeEdit> gone(window);
  CallAfter([gone] {
    if (TOnTreeEdit* w = gone.get())
      w->Destroy();
  });
}

void TCharTree::DropBox(int32_t charId) {
  // Removes the box record and destroys its window later.
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
    if (it->charId == charId) {
      DropBoxWindow(*it);
      boxes_.erase(it);
      return;
    }
  }
}

void TCharTree::ReleaseBoxWindow(TBox& box) {
  // Called when a row leaves the view.
  TOnTreeEdit* window = box.window.get();
  if (window == nullptr)
    return;
  // The typing goes into the data set before the window goes; a box that
  // still has the focus, or whose value was refused, keeps its window.
  if (wxWindow::FindFocus() == window || PendingInvalidControl() == window || !window->Commit()) {
    if (window->IsShown())
      window->Hide();
    return;
  }
  DropBoxWindow(box);
}

int TCharTree::IconStrip() const {
  // Image width plus 4, so 16-pixel pictures give 20; with no pictures, the indent is used.
  int w = 0, h = 0;
  if (GetImageList() != nullptr && GetImageList()->GetImageCount() > 0)
    GetImageList()->GetSize(0, w, h);
  return w > 0 ? w + 4 : static_cast<int>(GetIndent());
}

void TCharTree::PositionEditors() {
  // positioning_ keeps showing and sizing windows from re-entering this method. A frozen tree is
  // handled once more after thaw, and positionLater_ makes sure only one call is queued.
  if (positioning_ || itemId_ == 0 || !HasData() || IsBeingDeleted())
    return;
  if (IsFrozen()) {
    // The rows have no places yet: once the tree is thawed.
    if (!positionLater_) {
      positionLater_ = true;
      CallAfter([this] {
        positionLater_ = false;
        PositionEditors();
      });
    }
    return;
  }
  positioning_ = true;
  UpdatePositions();
  // OnIdleBoxes compares against this to notice scrolling.
  lastViewStart_ = GetViewStart();
  const int height = GetClientSize().y;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    TBox& box = boxes_[i];
    const wxTreeItemId node = ValueNode(box.charId);
    wxRect label;
    // A row counts as shown only while some part of it lies within the client height.
    const bool shown = node.IsOk() && IsDisplayed(node) && GetBoundingRect(node, label, true) &&
                       label.GetBottom() > 0 && label.y < height;
    if (!shown) {
      ReleaseBoxWindow(box);
      continue;
    }
    // The box starts an icon strip left of the label and so covers the row's picture and the
    // padding blanks.
    const wxRect rect(std::max(0, label.x - IconStrip()), label.y,
                      box.numeric ? numericWidth_ : textWidth_, label.height);
    TOnTreeEdit* window = box.window.get();
    if (window == nullptr) {
      if (box.numeric)
        window = new TOnTreeNumbEdit(this, node, rect);
      else
        window = new TOnTreeTextEdit(this, node, rect);
      window->SetFont(GetFont());
      window->SetSize(rect);  // the position given at creation may not hold
      box.window = window;
      FillBox(box, *window);
    } else if (window->GetRect() != rect) {
      window->SetSize(rect);
    }
    if (!window->IsShown())
      window->Show();
  }
  positioning_ = false;
}

void TCharTree::FillBox(const TBox& box, TOnTreeEdit& window) {
  // Gathers what IsValueBoxEditable decides from: whether the character applies, whether it is
  // coded, whether the coding has the simple form, and whether its text is empty. Numeric text is
  // read with all filters applied.
  TVOItemDesc* item = Item();
  TVOCharBaseDesc* ch = HasData() ? doc_->Character(box.charId, false) : nullptr;
  if (item == nullptr || ch == nullptr) {
    window.Load(std::string(), false);
    return;
  }
  TValueBoxState state;
  state.hasItem = true;
  int32_t responsible = 0;
  state.inapplicable = doc_->IsInapplicable(item, ch, responsible) != kApplicable;
  TAttribute attr;
  state.hasAttribute = item->GetAttribute(attr, box.charId);
  if (state.hasAttribute)
    state.simpleForm = attr.IsSimpleForm(TAttrCharRecord(*ch));
  std::string text;
  item->GetAttributeText(text, box.charId, kTextUtf8, doc_,
                         ch->hdr.type == kCharText ? 0 : kFilterRemoveAll);
  state.emptyText = text.empty();
  const bool editable = IsValueBoxEditable(state);
  if (window.IsModified()) {
    window.SetEditable(editable);  // the typing stays
    return;
  }
  window.Load(text, editable);
}

void TCharTree::FillEditors(int32_t charId, const void* sender) {
  // sender is the box whose typing caused the notification, so it keeps its own text. charId 0
  // refills every box. Any other box is refilled only when its character's applicability no longer
  // matches its editability.
  if (itemId_ == 0 || !HasData())
    return;
  for (const TBox& box : boxes_) {
    TOnTreeEdit* window = box.window.get();
    if (window == nullptr || static_cast<const void*>(window) == sender)
      continue;
    if (charId == 0 || box.charId == charId) {
      FillBox(box, *window);
    } else {
      // Another character's coding may make this one apply or not.
      TVOItemDesc* item = Item();
      TVOCharBaseDesc* ch = doc_->Character(box.charId, false);
      int32_t responsible = 0;
      if (item != nullptr && ch != nullptr &&
          (doc_->IsInapplicable(item, ch, responsible) != kApplicable) == window->IsEditable())
        FillBox(box, *window);
    }
  }
}

bool TCharTree::CommitBoxes() {
  // Every window commits, even after one fails, because Commit runs before the && with ok.
  bool ok = true;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (TOnTreeEdit* window = boxes_[i].window.get())
      ok = window->Commit() && ok;
  }
  return ok;
}

bool TCharTree::HoldsUnstoredBox() const {
  for (const TBox& box : boxes_) {
    if (const TOnTreeEdit* window = box.window.get(); window != nullptr && window->IsModified())
      return true;
  }
  return false;
}

bool TCharTree::CommitEdit(TOnTreeEdit& box, bool final) {
  // Without a live item or character there is nothing to store, which counts as success. A
  // non-final call stores nothing: it publishes the item and character in the properties and tells
  // the views, with this box as sender. A final call is refused while this box holds a pending
  // invalid value or an invalid one, and a parse error leaves the text in the box and returns
  // false.
  const auto key = KeyOf(box.Node());
  TVOItemDesc* item = Item();
  if (!key || item == nullptr || !HasData())
    return true;
  TVOCharBaseDesc* ch = doc_->Character(key->charId, false);
  if (ch == nullptr)
    return true;
  if (!final) {
    // The other views read the typing through the open-editor record.
    doc_->SetProperty(kPropItemId, itemId_);
    doc_->SetProperty(kPropItemNumber, static_cast<int32_t>(doc_->ItemNumber(itemId_)));
    doc_->SetProperty(kPropCharId, key->charId);
    doc_->SetProperty(kPropCharNumber, static_cast<int32_t>(doc_->CharacterNumber(key->charId)));
    doc_->SetProperty(kPropStateId, -1);
    doc_->SetProperty(kPropStateNumber, 0);
    doc_->NotifyViews(vnAttributeChanged, TViewNotifyArg{-1, &box});
    return true;
  }
  if (PendingInvalidControl() == &box)
    return false;
  if (!box.IsValidValue()) {
    box.RejectAfterEvent();
    return false;
  }
  const std::string text = ValueBoxStoredText(box.Utf8Text(), ch->hdr.type);
  try {
    doc_->SetAttributeText(item, ch, text, TViewNotifyArg{-1, &box});
  } catch (const TAttributeParseEx& e) {
    // The box keeps its text, still to be stored.
    DiagOutWin out;
    e.Report(out, nullptr);
    return false;
  }
  return true;
}

void TCharTree::OnBoxFocus(TOnTreeEdit& box, bool gained, bool towardsHost) {
  if (IsBeingDeleted() || !HasData())
    return;
  const wxTreeItemId node = box.Node();
  const auto key = KeyOf(node);
  if (gained) {
    ScrollToNode(node, false);
    // The box is the attribute's open editor first, so that the host's
    // editor shows its text; the host follows the selection; then the node
    // is only marked.
    if (key)
      doc_->ActiveEditor().Set(kEditorItemText, &box, key->charId, -1, itemId_);
    SelectNode(node);
    Unselect();
    if (focusNode_.IsOk() && focusNode_ != node)
      SetItemDropHighlight(focusNode_, false);
    SetItemDropHighlight(node, true);
    focusNode_ = node;
    if (boxFocusHook_)
      boxFocusHook_();
    return;
  }
  // On losing the focus, the marking and the open-editor record go. If the focus did not move to
  // the tree, the node is selected again.
  if (focusNode_.IsOk()) {
    SetItemDropHighlight(focusNode_, false);
    focusNode_ = wxTreeItemId();
  }
  ForgetEditorRecord(&box);
  if (!towardsHost && key)
    SelectNode(node);
}

void TCharTree::HandKeyToHost(TOnTreeEdit& box, const wxKeyEvent& key) {
  // The typing is stored first, and the key is refused if that fails. The key then reaches the
  // tree as a key-down, and as a character if the tree did not take it. handingOver_ lets
  // OnSelChanged act meanwhile. A weak reference covers the box being destroyed during this, and
  // the box takes the focus back if the selection is still its row.
  const wxTreeItemId node = box.Node();
  wxWeakRef<TOnTreeEdit> window(&box);
  if (!box.Commit())
    return;
  if (focusNode_.IsOk()) {
    SetItemDropHighlight(focusNode_, false);
    focusNode_ = wxTreeItemId();
  }
  SelectNode(node);
  SetFocus();
  handingOver_ = true;
  wxKeyEvent down(key);
  down.SetEventType(wxEVT_KEY_DOWN);
  down.SetEventObject(this);
  if (!GetEventHandler()->ProcessEvent(down)) {
    // The tree moves on the character the key gives.
    wxKeyEvent typed(key);
    typed.SetEventType(wxEVT_CHAR);
    typed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(typed);
  }
  handingOver_ = false;
  if (TOnTreeEdit* w = window.get(); w != nullptr && SelectedNode() == node)
    w->SetFocus();
}

void TCharTree::ScrollBoxIntoView(TOnTreeEdit& box) {
  ScrollToNode(box.Node(), false);
}

void TCharTree::OnSelChanged(wxTreeEvent& event) {
  // Only selection changes made from the tree itself (with the focus on it, or during a handover)
  // move the focus into a box. Changes that a box's own focus caused are ignored this way.
  event.Skip();
  if (itemId_ == 0 || IsBeingDeleted() || !(handingOver_ || wxWindow::FindFocus() == this))
    return;
  const auto key = KeyOf(event.GetItem());
  if (!key || key->IsCharacter() || !HasBox(key->charId) ||
      ValueNode(key->charId) != event.GetItem())
    return;
  // Moving onto a value node goes into its box.
  PositionEditors();
  if (TOnTreeEdit* w = BoxWindow(key->charId)) {
    if (!w->IsShown())
      w->Show();
    w->SetFocus();
  }
}

void TCharTree::OnSizeChanged(wxSizeEvent& event) {
  event.Skip();
  // The text box runs to three indents short of the right edge, at least 40: a width of 300 with
  // an indent of 15 gives 255. Positioning waits until the resize has applied.
  textWidth_ = std::max(40, GetClientSize().x - 3 * static_cast<int>(GetIndent()));
  CallAfter([this] { PositionEditors(); });
}

void TCharTree::OnIdleBoxes(wxIdleEvent& event) {
  event.Skip();
  // Boxes are laid out again only when the view start has changed since the last layout.
  if (itemId_ != 0 && !boxes_.empty() && GetViewStart() != lastViewStart_)
    PositionEditors();
}

}  // namespace nivra
