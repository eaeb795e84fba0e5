// The character tree: one node per character of the data set, in character
// order ("n. feature", with the type's letter), and under it its states
// ("k. state text") or its units. Without a chosen item (definition mode)
// the state nodes show a short line; once the host chooses an item
// (SetItem), they show check boxes (radio buttons for an exclusive
// character) that tell how the item is coded, and a click on a box or
// Space codes the state, where the attribute may be changed here.
// Characters that do not apply to the item carry the red slash.
//
// The user appends (Alt+Ins, a double click below the nodes), inserts
// (Ins) and deletes (Del, after a confirmation) characters, deletes states
// of characters with three states or more and the units of numeric
// characters, opens "Character edit" (a double click on the selected
// label), and moves characters and states by dragging them or with Alt+Up
// and Alt+Down. A character dropped on a state of another character goes
// to that character's place (below the dragged one) or to the place after
// it (above); a state goes only among the states of its own character.
//
// Every change goes through the data-set document; the tree changes only
// when its host passes it the document's notifications (FollowDocument).
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "attreditors/char_tree_rules.h"
#include "attreditors/nivra_tree_wx.h"

namespace nivra {

class TNivraDocument;
class TVOItemDesc;

class TCharTree : public TNivraTree {
 public:
  // `doc` (not owned) may be null: then the tree stays empty and does
  // nothing. The tree fills itself once it is up.
  TCharTree(wxWindow* parent, wxWindowID id, TNivraDocument* doc);
  ~TCharTree() override;

  // Chooses the item whose coding the state nodes show (0: none, the
  // definition mode).
  void SetItem(int32_t itemId);
  int32_t ItemId() const { return itemId_; }

  // Adds the node of character `charId` with its child nodes at its place;
  // invalid when there is no document, no master record, the tree is going
  // or the character has a node already.
  wxTreeItemId AddCharacterNode(int32_t charId);
  // Deletes the node of `key` with its children (the maps first); false
  // when it has none.
  bool RemoveNode(const TCharStateId& key);
  // Draws again the pictures of the node `key`, of the character and all
  // its children (state id -2), or of every node (character id 0).
  void RefreshImages(int32_t charId, int32_t stateId);

  // Follows the document's notification `code` as far as this tree shows
  // it, reading the document's "most recently used" properties.
  void FollowDocument(int32_t code);
  // Forgets the data set at once (its records are about to go).
  void Forget();

  // The key of `node` (none: not a node of the maps); the node of `key`.
  std::optional<TCharStateId> KeyOf(const wxTreeItemId& node) const;
  wxTreeItemId NodeOf(const TCharStateId& key) const;
  // Whether Del would delete the selected node.
  bool CanDeleteCurrent() const;

  // In item mode, Enter goes to the next character that applies to the
  // item; otherwise to the next node of the top level.
  bool MoveSelection(bool forward) override;

 protected:
  bool FillNode(size_t index) override;
  std::string DragText(const wxTreeItemId& node) const override;
  bool CanDrop(TDropNode& target) override;
  void OnLeftDrop(const wxPoint& client) override;
  bool OnNodePress(const wxTreeItemId& node, int flags) override;
  bool OnDoubleClick(const wxTreeItemId& node, int flags) override;
  void ShowContextMenu(const wxPoint& client) override;
  void OnTreeKey(wxKeyEvent& event) override;
  void OnTreeChar(wxKeyEvent& event) override;
  void OnMoveKeys(const wxTreeItemId& node, int steps) override;
  void OnFontApplied() override;
  int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;

 private:
  bool HasData() const;
  TVOItemDesc* Item() const;
  void AddChildNodes(const wxTreeItemId& node, int32_t charId);
  void Enter(const wxTreeItemId& node, const TCharStateId& key);
  void ForgetNode(const wxTreeItemId& node);
  void SetImage(const wxTreeItemId& node, const TCharStateId& key);
  void Relabel(const wxTreeItemId& node, const TCharStateId& key);
  // Rewrites the labels of the characters numbered `from` to `to` (0: the
  // last) and of their children.
  void RelabelCharacters(uint32_t from, uint32_t to = 0);
  // Makes the children of `charId` again (its states changed).
  void RebuildChildren(int32_t charId);
  void SortCharacters();
  // Codes or uncodes the state of `node` for the item, where allowed.
  void ToggleState(const wxTreeItemId& node);
  void OpenCharacterEdit(int32_t charId, int32_t stateId);
  void InsertNewCharacter(uint32_t position);
  void OnAppend(wxCommandEvent& event);
  void OnInsert(wxCommandEvent& event);
  void OnDeleteCharacter(wxCommandEvent& event);
  void OnDeleteState(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);

  TNivraDocument* doc_;
  int32_t itemId_ = 0;
  int definitionIcon_;
  std::unordered_map<void*, TCharStateId> nodeKey_;
  std::map<TCharStateId, wxTreeItemId> keyNode_;
  // Character positions while the tree sorts (id -> number).
  std::unordered_map<int32_t, uint32_t> sortNumbers_;
};

}  // namespace nivra
