// The base of the attribute editors' two trees (the item tree and the
// character tree): a tree with a hidden root, buttons and lines at the root,
// one selected node at a time, its own font ("Arial", 10 points, which the
// user may replace), and what both trees share:
//  - filling: a subclass adds one node per record of the data set; the
//    base adds the first at once (and selects it), then the others a few
//    milliseconds' worth at a time whenever the program is idle, with the
//    busy arrow meanwhile, so that the tree can be used while it fills. A
//    tree that is destroyed or changed in between is never touched.
//  - dragging nodes within the tree with either button: a picture of the
//    dragged node follows the pointer over the tree; an arrow (a small
//    window of the tree, the drop mark) shows the gap a drop would use, by
//    the half-row rule of nivra_tree_rules.h; a subclass says where a drop
//    may go (CanDrop) and what it does. Held above or below the tree, the
//    pointer scrolls it one row per tick of a timer. Keys and menus are
//    ignored while a drag runs; losing the mouse, or the deletion of the
//    dragged node, ends the drag without a drop.
//  - a button press on a node selects it first (unless the host refuses
//    the change); while the tree lies in a splitter and a rejected text is
//    waiting to be reported anywhere in the program, presses are ignored.
//    A right click without a move opens the subclass's popup menu at the
//    pointer (ShowContextMenu); a context-menu request from the keyboard
//    opens none.
//  - Enter and Shift+Enter step to the next or previous node of the top
//    level (MoveSelection); the commands expand all, collapse all and
//    choose font.
//
// The tree never changes the data set: a subclass turns drops and commands
// into calls on the document, and the tree changes only when its host
// passes it the document's notifications.
//
// A host learns of the tree's focus and of its destruction from the
// window's own events (wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS, wxEVT_DESTROY)
// and vetoes selection changes with wxEVT_TREE_SEL_CHANGING; keys the tree
// does not take reach it as wxEVT_TREE_KEY_DOWN.
#pragma once

#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>

#include "attreditors/nivra_tree_rules.h"
#include "shell/drag_support_wx.h"
#include "shell/popup_menu.h"

namespace nivra {

class TDropMarkWindow;

class TNivraTree : public wxTreeCtrl {
 public:
  // Where a drop would go: a node, or the space below the last node
  // (`belowLast`), or nowhere (neither).
  struct TDropNode {
    wxTreeItemId node;
    bool belowLast = false;

    bool IsNone() const { return !node.IsOk() && !belowLast; }
  };

  TNivraTree(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
  ~TNivraTree() override;
  TNivraTree(const TNivraTree&) = delete;
  TNivraTree& operator=(const TNivraTree&) = delete;

  // Enter (forward) and Shift+Enter: selects the next or previous node of
  // the selected node's top-level node, centred; false when there is none.
  virtual bool MoveSelection(bool forward);
  // Scrolls `node` into view, to the middle with `centre`; false when it
  // is not displayed (a collapsed node above it).
  bool ScrollToNode(const wxTreeItemId& node, bool centre);

  // The selected node; invalid when none is selected (the hidden root
  // never counts).
  wxTreeItemId SelectedNode() const;
  // Selects `node` and answers whether it is now the selected node (the
  // host may refuse the change).
  bool SelectNode(const wxTreeItemId& node);

  // The host's look at each character typed while no drag runs, before
  // the tree's own handling (Enter excepted); true when the host took it.
  using TTypingHook = std::function<bool(const wxKeyEvent&)>;
  void SetTypingHook(TTypingHook hook) { typingHook_ = std::move(hook); }

  // Takes `font` as the tree's font (the choose-font command ends here).
  void ApplyFont(const wxFont& font);

  // ---- Displayed nodes (the nodes that are not inside a collapsed node)
  bool IsDisplayed(const wxTreeItemId& node) const;
  wxTreeItemId NextDisplayed(const wxTreeItemId& node) const;
  wxTreeItemId PrevDisplayed(const wxTreeItemId& node) const;
  wxTreeItemId LastDisplayed() const;
  // The node in the top row of the window; invalid for an empty tree.
  wxTreeItemId TopNode() const;
  // The height of a row.
  int RowHeight() const;
  // The number of top-level nodes.
  size_t TopLevelCount() const;
  // The row that shows `node`, in window coordinates; empty when it is not
  // displayed.
  wxRect NodeRow(const wxTreeItemId& node) const;

  // ---- Filling
  // True until every record has its node.
  bool IsFilling() const { return filling_; }

  // ---- Dragging
  bool IsDragging() const { return image_ != nullptr; }
  bool IsRightDrag() const { return rightDrag_; }
  wxTreeItemId DragSource() const { return source_; }
  const TDropNode& DropTarget() const { return target_; }
  // The drop mark window while a mark is shown (null otherwise), the node
  // it was asked for and the side.
  wxWindow* DropMarkWindow() const;
  wxTreeItemId DropMarkNode() const { return markNode_; }
  bool DropMarkBelow() const { return markBelow_; }
  // The picture that follows the pointer (null while no drag runs).
  wxWindow* DragImageWindow() const;
  // -1 or 1 while the pointer is held above or below the tree in a drag.
  int AutoScrollDirection() const { return autoScroll_.Direction(); }
  // Ends a running drag without a drop.
  void CancelDrag();

 protected:
  // ---- What a subclass supplies ---------------------------------------------

  // Adds the node of record `index` (0-based) of the data set; false when
  // there is no such record (the fill ends) or the node could not be made.
  virtual bool FillNode(size_t index) = 0;
  // The text of `node`'s drag image (UTF-8).
  virtual std::string DragText(const wxTreeItemId& node) const = 0;
  // Whether a drop on `target` may go ahead; it may change the target (the
  // space below the last node becomes a node). The base allows any.
  virtual bool CanDrop(TDropNode& /*target*/) { return true; }
  // Whether a press of the right button on a node may start a drag.
  virtual bool AllowsRightDrag() const { return false; }
  // The left button was released during a left drag at `client`. The base
  // ends the drag (EndDragAt) and brings the dragged node into view.
  virtual void OnLeftDrop(const wxPoint& client);
  // The right button was released during a right drag at `client`. The
  // base ends the drag.
  virtual void OnRightDrop(const wxPoint& client);
  // A left press on `node` at `flags` (wx hit flags), after it was selected
  // and scrolled into view; false ends the press there (no drag, nothing
  // else happens).
  virtual bool OnNodePress(const wxTreeItemId& /*node*/, int /*flags*/) { return true; }
  // A double click at `client` on `node` (invalid: none) with `flags`;
  // true when it was taken.
  virtual bool OnDoubleClick(const wxTreeItemId& /*node*/, int /*flags*/) { return false; }
  // The popup menu for a right click at `client` (the tree has the focus).
  virtual void ShowContextMenu(const wxPoint& /*client*/) {}
  // A key went down while no drag runs; Enter has been taken already. The
  // base passes it on to the tree's own handling (event.Skip()).
  virtual void OnTreeKey(wxKeyEvent& event) { event.Skip(); }
  // A character was typed while no drag runs (Enter is swallowed already).
  // The base passes it on to the tree's own handling (search by typing).
  virtual void OnTreeChar(wxKeyEvent& event) { event.Skip(); }
  // Alt+Up (steps < 0) or Alt+Down pressed |steps| times on the selected
  // node. Only reached after EnableMoveKeys.
  virtual void OnMoveKeys(const wxTreeItemId& /*node*/, int /*steps*/) {}
  // The font has changed (after ApplyFont).
  virtual void OnFontApplied() {}
  // ---- Helpers for subclasses -----------------------------------------------

  // The hidden root, parent of the top-level nodes.
  wxTreeItemId Root() const { return GetRootItem(); }

  // Starts the fill once the window is up (subclasses call it at the end of
  // their construction).
  void StartFill();
  // Stops a fill under way (the records are about to go).
  void StopFill();
  // Alt+Up and Alt+Down reach OnMoveKeys, their presses counted together.
  void EnableMoveKeys() { moveKeysEnabled_ = true; }
  // Runs command `id` as if it were chosen from a menu of the tree.
  void RunCommand(int id);
  // The double click of both trees: below the nodes it runs `appendId`; on
  // the label (or right of it) of the selected node `editId`. True when a
  // command ran.
  bool RunDoubleClickCommand(const wxTreeItemId& node, int flags, int appendId, int editId);
  // Shows `entries` at `client` and runs the command chosen.
  void RunPopupMenu(const TMenuEntries& entries, const wxPoint& client);
  // Deletes `node` (with its children). When it is selected, its next
  // sibling, else its previous one, else its parent is selected first.
  void DeleteNode(const wxTreeItemId& node);
  // The hit-test of a point of the window: outside the window's area the
  // flags say where (above, below, left, right); inside, the node and the
  // part of it, or nowhere (below the last node).
  wxTreeItemId HitNode(const wxPoint& client, int& flags) const;
  // Ends the drag at `client` and answers where the drop goes (none when
  // CanDrop refuses or no node was hit; below-last for the space below).
  TDropNode EndDragAt(const wxPoint& client);
  // Ends the drag: the picture, the mark and the mouse go; the dragged
  // node is selected again.
  void EndDrag();
  // Makes sure the nodes' positions are up to date (after insertions).
  void UpdatePositions();
  // While the tree lies in a splitter, a rejected text waiting to be
  // reported anywhere in the program makes presses count for nothing.
  bool PressesBlocked() const;

 private:
  void OnIdleFill(wxIdleEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnDeleteItem(wxTreeEvent& event);
  void OnExpandAll(wxCommandEvent& event);
  void OnCollapseAll(wxCommandEvent& event);
  void OnChooseFont(wxCommandEvent& event);
  // A press of either button on a node: select and scroll; false when the
  // press ends there (refused, or the row moved under the pointer).
  bool PressNode(const wxTreeItemId& node);
  // The start of a press of either button: forgets an earlier press, takes
  // the focus and hit-tests the point; false when the press counts for
  // nothing (a drag runs, or presses are blocked).
  bool StartPress(const wxMouseEvent& event, wxTreeItemId& node, int& flags);
  void StartDrag(const wxTreeItemId& node, const wxPoint& client, bool right);
  void TrackPointer(const wxPoint& client);
  void OnAutoScroll(int direction);
  void SetDropMark(const wxTreeItemId& node, bool below);
  void OnMoveKeysPressed(int steps);

  // Fill.
  bool filling_ = false;
  size_t fillIndex_ = 0;
  // Presses that may become drags.
  wxTreeItemId armed_;
  wxPoint armPoint_;
  bool armedRight_ = false;
  bool menuArmed_ = false;  // a right press that opens the menu when released
  // Drag.
  wxTreeItemId source_;
  TDropNode target_;
  bool rightDrag_ = false;
  wxPoint hotSpot_;
  wxPoint lastPoint_;
  TDragImageWindow* image_ = nullptr;  // a child of the tree, while a drag runs
  TDropMarkWindow* mark_ = nullptr;    // a child of the tree, made once
  wxTreeItemId markNode_;
  bool markBelow_ = false;
  TDragAutoScroll autoScroll_;
  TMoveKeyCounter moveKeys_;
  bool moveKeysEnabled_ = false;
  TTypingHook typingHook_;
};

}  // namespace nivra
