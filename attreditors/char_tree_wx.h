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
// While an item is chosen, the value node of every integer, real and text
// character (its units, or an extra node of its own) carries a value box
// (on_tree_edit_wx.h) holding the item's value. A box's window exists only
// while its node is displayed in the window; the tree places the windows
// again after every scroll, expansion, collapse, sort, size and font change.
// While a box has the focus its node is marked (drop-highlighted) and no
// node is selected; Up, Down and Enter walk from box to box through the
// tree. The tree stores a box's value when the box asks it to, and before
// the box's window goes (scrolled out, collapsed, item mode left).
//
// Every change goes through the data-set document; the tree changes only
// when its host passes it the document's notifications (FollowDocument).
#pragma once

#include <wx/weakref.h>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "attreditors/char_tree_rules.h"
#include "attreditors/nivra_tree_wx.h"
#include "attreditors/on_tree_edit_wx.h"

namespace nivra {

class TNivraDocument;
class TVOItemDesc;

class TCharTree : public TNivraTree, public TOnTreeEditHost {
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

  // ---- Value boxes (item mode)

  // The node the host's editor follows: the selected node, or while a box
  // has the focus (and nothing is selected) the box's node.
  wxTreeItemId CurrentNode() const;
  // The value node of character `charId` (invalid when it has none: not in
  // item mode, or not an integer, real or text character).
  wxTreeItemId ValueNode(int32_t charId) const;
  // Whether character `charId` has a box, and its window (null while its
  // node is out of view).
  bool HasBox(int32_t charId) const;
  TOnTreeEdit* BoxWindow(int32_t charId) const;
  // Makes the windows of the boxes whose nodes are displayed in the window
  // and puts them over their nodes; a box whose node is out of view loses
  // its window, after its pending change is stored (a box with the focus,
  // or whose change was refused, keeps it, hidden).
  void PositionEditors();
  // Loads the chosen item's value into the box of `charId` (every box for
  // 0), unless the box is `sender` or holds a change not stored yet; the
  // read-only state of every box follows the item's coding.
  void FillEditors(int32_t charId, const void* sender);
  // Stores the pending change of every box; false when one was refused
  // (reported).
  bool CommitBoxes();
  // Whether a box holds a change not stored yet.
  bool HoldsUnstoredBox() const;
  // Called when a box has taken the focus (the host's bookkeeping).
  void SetBoxFocusHook(std::function<void()> hook) { boxFocusHook_ = std::move(hook); }

  // ---- TOnTreeEditHost
  bool CommitEdit(TOnTreeEdit& box, bool final) override;
  void OnBoxFocus(TOnTreeEdit& box, bool gained, bool towardsHost) override;
  void HandKeyToHost(TOnTreeEdit& box, const wxKeyEvent& key) override;
  void ScrollBoxIntoView(TOnTreeEdit& box) override;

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
  struct TBox {
    int32_t charId = 0;
    bool numeric = false;
    wxWeakRef<TOnTreeEdit> window;
  };

  bool HasData() const;
  // Whether `type` is a type with a value node in item mode.
  static bool HasValueNode(int32_t type);
  std::string NodeLabel(const TCharStateId& key) const;
  TBox* BoxOf(int32_t charId);
  const TBox* BoxOf(int32_t charId) const;
  TBox* BoxOfWindow(const TOnTreeEdit* window);
  // Adds the box of a value-type character in item mode (once).
  void AddBox(int32_t charId);
  // The box goes with its window (the open-editor record first).
  void DropBox(int32_t charId);
  // The box's window goes (after the open-editor record); the box stays.
  void DropBoxWindow(TBox& box);
  // The box's node went out of view.
  void ReleaseBoxWindow(TBox& box);
  void FillBox(const TBox& box, TOnTreeEdit& window);
  // The pixels left of a label that a box covers (the node's picture).
  int IconStrip() const;
  void ForgetEditorRecord(const TOnTreeEdit* window);
  void OnSelChanged(wxTreeEvent& event);
  void OnSizeChanged(wxSizeEvent& event);
  void OnIdleBoxes(wxIdleEvent& event);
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
  // Value boxes, in the order they were made.
  std::vector<TBox> boxes_;
  wxTreeItemId focusNode_;  // marked while its box has the focus
  int numericWidth_ = 40;
  int textWidth_ = 200;
  bool positioning_ = false;
  bool positionLater_ = false;
  bool handingOver_ = false;  // a box's key is being handled by the tree
  wxPoint lastViewStart_;
  std::function<void()> boxFocusHook_;
};

}  // namespace nivra
