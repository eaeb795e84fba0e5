#include "attreditors/char_tree_wx.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "attreditors/state_list_rules.h"
#include "directives/directives_app_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "shell/command_ids.h"
#include "shell/deletion_prompts.h"
#include "shell/doc_manager_wx.h"
#include "shell/state_icons.h"
#include "shell/state_icons_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

bool IsMultistate(const TVOCharBaseDesc& ch) {
  return IsMultistateType(ch.hdr.type);
}

}  // namespace

TCharTree::TCharTree(wxWindow* parent, wxWindowID id, TNivraDocument* doc)
    : TNivraTree(parent, id), doc_(doc), definitionIcon_(kIconDefinitionLow) {
  SetImageList(&StateIcons(this));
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
  if (HasData())
    StartFill();
}

TCharTree::~TCharTree() {
  // The picture set outlives the tree; the tree must not use it after.
  SetImageList(nullptr);
}

bool TCharTree::HasData() const {
  return doc_ != nullptr && doc_->IsOpen() && doc_->Master() != nullptr;
}

TVOItemDesc* TCharTree::Item() const {
  return itemId_ == 0 || !HasData() ? nullptr : doc_->Item(itemId_, false);
}

// ---- Nodes --------------------------------------------------------------------------

std::optional<TCharStateId> TCharTree::KeyOf(const wxTreeItemId& node) const {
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
  nodeKey_[node.GetID()] = key;
  keyNode_[key] = node;
}

void TCharTree::ForgetNode(const wxTreeItemId& node) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(node, cookie); c.IsOk(); c = GetNextChild(node, cookie))
    ForgetNode(c);
  const auto it = nodeKey_.find(node.GetID());
  if (it == nodeKey_.end())
    return;
  keyNode_.erase(it->second);
  nodeKey_.erase(it);
}

void TCharTree::Relabel(const wxTreeItemId& node, const TCharStateId& key) {
  SetItemText(node, wxString::FromUTF8(CharNodeLabel(*doc_, key)));
}

void TCharTree::SetImage(const wxTreeItemId& node, const TCharStateId& key) {
  const TRowIcon icon = CharNodeIcon(*doc_, Item(), key, definitionIcon_);
  SetItemImage(node, icon.index + (icon.slashed ? kIconSlashed : 0));
}

wxTreeItemId TCharTree::AddCharacterNode(int32_t charId) {
  if (!HasData() || IsBeingDeleted() || charId == 0 || NodeOf({charId, -1}).IsOk())
    return wxTreeItemId();
  if (doc_->Character(charId, false) == nullptr)
    return wxTreeItemId();
  const uint32_t number = doc_->CharacterNumber(charId);
  const size_t count = TopLevelCount();
  const size_t before = number == 0 ? count : std::min<size_t>(number - 1, count);
  const TCharStateId key{charId, -1};
  const wxString label = wxString::FromUTF8(CharNodeLabel(*doc_, key));
  const wxTreeItemId node =
      before >= count ? AppendItem(Root(), label) : InsertItem(Root(), before, label);
  if (!node.IsOk())
    return node;
  Enter(node, key);
  SetImage(node, key);
  AddChildNodes(node, charId);
  if (doc_->Master()->chars().size() == 1)
    SelectNode(node);
  return node;
}

void TCharTree::AddChildNodes(const wxTreeItemId& node, int32_t charId) {
  TVOCharBaseDesc* ch = doc_->Character(charId);
  const int32_t states = std::max(0, ch->hdr.stateCount);
  for (int32_t k = 1; k <= states; ++k) {
    const TCharStateId key{charId, ch->StateId(static_cast<uint32_t>(k))};
    const wxTreeItemId child = AppendItem(node, wxString::FromUTF8(CharNodeLabel(*doc_, key)));
    if (!child.IsOk())
      continue;
    Enter(child, key);
    SetImage(child, key);
  }
}

bool TCharTree::RemoveNode(const TCharStateId& key) {
  const wxTreeItemId node = NodeOf(key);
  if (!node.IsOk())
    return false;
  ForgetNode(node);
  DeleteNode(node);
  return true;
}

void TCharTree::RebuildChildren(int32_t charId) {
  const wxTreeItemId node = NodeOf({charId, -1});
  if (!node.IsOk())
    return;
  const auto selected = KeyOf(SelectedNode());
  const bool expanded = IsExpanded(node);
  Freeze();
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
}

void TCharTree::RelabelCharacters(uint32_t from, uint32_t to) {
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
  if (itemId == itemId_)
    return;
  itemId_ = itemId;
  RefreshImages(0, -2);
}

void TCharTree::FollowDocument(int32_t code) {
  if (!HasData())
    return;
  const int32_t charId = doc_->GetProperty(kPropCharId).value_or(0);
  const auto number =
      static_cast<uint32_t>(std::max(0, doc_->GetProperty(kPropCharNumber).value_or(0)));
  switch (code) {
    case vnCharInserted: {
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
      RebuildChildren(charId);
      RefreshImages(0, -2);
      break;
    case vnFeatureChanged:
    case vnStateTextChanged:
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
  StopFill();
  CancelDrag();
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
  doc_->SetProperty(kPropCharId, charId);
  doc_->SetProperty(kPropStateId, stateId);
  OpenViewByName(WindowDocumentOf(doc_), kViewCharEdit);
}

void TCharTree::InsertNewCharacter(uint32_t position) {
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
  if (!key || key->IsCharacter() || !HasData() || !CanDeleteCharNode(*doc_, *key))
    return;
  if (!ConfirmDeletion(CharNodeDeletionQuestion(*doc_, *key), this))
    return;
  if (!doc_->DeleteState(doc_->Character(key->charId), key->stateId))
    ReportDeletionFailure(this);
}

// ---- Mouse and keys -----------------------------------------------------------------

bool TCharTree::OnNodePress(const wxTreeItemId& node, int flags) {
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
    RunCommand(KeyOf(SelectedNode())->IsCharacter() ? cmd::kDeleteCharacter : cmd::kDeleteState);
    return;
  }
  event.Skip();
}

void TCharTree::OnTreeChar(wxKeyEvent&) {
  // Every character is swallowed: Space codes states, and no search by
  // typing moves the selection away from them.
}

void TCharTree::OnMoveKeys(const wxTreeItemId& node, int steps) {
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
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const int icon = DefinitionStateIcon(dc.GetCharHeight());
  if (icon != definitionIcon_) {
    definitionIcon_ = icon;
    RefreshImages(0, -2);
  }
}

}  // namespace nivra
