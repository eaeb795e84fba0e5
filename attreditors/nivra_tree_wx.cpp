/*
 * A wxTreeCtrl with a hidden root that fills its nodes in idle-time slices through FillNode, one
 * index after another. A left or right press arms a node, and moving past the system drag
 * threshold starts a drag. The drag captures the mouse, shows a TDragImageWindow and a
 * TDropMarkWindow, and auto-scrolls at the edges; CanDrop and ShiftDropProbe choose the drop gap.
 * Several fields name nodes for a press or drag (armed_, source_, target_, markNode_), and
 * OnDeleteItem clears any of them whose node is deleted. Keys move the selection among siblings or
 * feed a move-key counter, and menu commands expand, collapse or change the font.
 */
#include "attreditors/nivra_tree_wx.h"

#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "shell/command_ids.h"
#include "shell/pending_invalid_wx.h"
#include "shell/popup_menu_wx.h"

namespace nivra {

namespace {

// How long one idle step of the fill may add nodes.
constexpr std::chrono::milliseconds kFillSlice{8};

// A hit counts as landing on a node only with one of these flags; a hit with none of them gives no
// drop target.
constexpr int kNodeFlags = wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                           wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMBUTTON |
                           wxTREE_HITTEST_ONITEMRIGHT | wxTREE_HITTEST_ONITEMSTATEICON;

}  // namespace

// The drop mark: an arrow at the left edge of the tree with a short line,
// pointing at the gap between two rows. A window of its own, so that it is
// moved and hidden without drawing over the tree's rows.
class TDropMarkWindow : public wxWindow {
 public:
  static constexpr int kWidth = 18;
  static constexpr int kHeight = 11;
  // The point of the picture that marks the gap.
  static constexpr int kHotY = 5;

  explicit TDropMarkWindow(wxWindow* tree)
      : wxWindow(tree, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight), wxBORDER_NONE) {
    // OnPaint clears the whole window itself, so the toolkit's own background erase is turned off.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Hide();
    Bind(wxEVT_PAINT, &TDropMarkWindow::OnPaint, this);
  }

  // Shows the mark at the gap `y` pixels below the top of the tree.
  void Place(int y) {
    // For example, a gap at y 40 puts the window's top at 35, so the drawn line lies at 40.
    const wxPoint at(0, y - kHotY);
    if (GetPosition() != at)
      Move(at);
    if (!IsShown())
      Show();
  }

 private:
  // Clears with the tree's background colour, then draws a 2-pixel line from x 4 to the right edge
  // and a filled triangle whose tip (7, kHotY) sits on that line.
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetPen(wxPen(ink, 2));
    dc.DrawLine(4, kHotY, kWidth, kHotY);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ink));
    const wxPoint arrow[] = {{0, 0}, {7, kHotY}, {0, kHeight - 1}};
    dc.DrawPolygon(3, arrow);
  }
};

// wxWANTS_CHARS lets Enter reach OnKeyDown.
TNivraTree::TNivraTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size,
                 wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                     wxBORDER_THEME | wxWANTS_CHARS),
      autoScroll_([this](int direction) { OnAutoScroll(direction); }),
      moveKeys_(this, [this](int steps) { OnMoveKeysPressed(steps); }) {
  // The hidden root is the parent of every top-level node; the methods below treat it as no node.
  AddRoot(wxString());
  SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Arial")));
  Bind(wxEVT_LEFT_DOWN, &TNivraTree::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &TNivraTree::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &TNivraTree::OnLeftDClick, this);
  Bind(wxEVT_RIGHT_DOWN, &TNivraTree::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &TNivraTree::OnRightUp, this);
  // A quick second right click arrives as a double click, so it is routed to OnRightDown and still
  // arms the menu.
  Bind(wxEVT_RIGHT_DCLICK, &TNivraTree::OnRightDown, this);
  Bind(wxEVT_MOTION, &TNivraTree::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TNivraTree::OnCaptureLost, this);
  Bind(wxEVT_CONTEXT_MENU, &TNivraTree::OnContextMenu, this);
  Bind(wxEVT_KEY_DOWN, &TNivraTree::OnKeyDown, this);
  Bind(wxEVT_CHAR, &TNivraTree::OnChar, this);
  Bind(wxEVT_TREE_DELETE_ITEM, &TNivraTree::OnDeleteItem, this);
  Bind(wxEVT_MENU, &TNivraTree::OnExpandAll, this, cmd::kExpandAll);
  Bind(wxEVT_MENU, &TNivraTree::OnCollapseAll, this, cmd::kCollapseAll);
  Bind(wxEVT_MENU, &TNivraTree::OnChooseFont, this, cmd::kChooseFont);
}

// Stops the idle fill and the auto-scroll ticks and releases the capture before the drag image is
// deleted.
TNivraTree::~TNivraTree() {
  StopFill();
  autoScroll_.Stop();
  if (HasCapture())
    ReleaseMouse();
  delete image_;
  image_ = nullptr;
  // The control deletes its nodes after this object is gone: nothing of
  // ours may hear of it.
  Unbind(wxEVT_TREE_DELETE_ITEM, &TNivraTree::OnDeleteItem, this);
}

// ---- Nodes on view -------------------------------------------------------------

wxTreeItemId TNivraTree::SelectedNode() const {
  const wxTreeItemId sel = GetSelection();
  // The hidden root is reported as no selection.
  return sel.IsOk() && sel != GetRootItem() ? sel : wxTreeItemId();
}

bool TNivraTree::SelectNode(const wxTreeItemId& node) {
  if (!node.IsOk())
    return false;
  if (GetSelection() != node)
    SelectItem(node);
  // True only if the node really is selected afterwards, because a selection-changing handler may
  // veto the change.
  return GetSelection() == node;
}

bool TNivraTree::IsDisplayed(const wxTreeItemId& node) const {
  if (!node.IsOk() || node == GetRootItem())
    return false;
  // A node is on view only if every ancestor below the hidden root is expanded.
  for (wxTreeItemId p = GetItemParent(node); p.IsOk() && p != GetRootItem(); p = GetItemParent(p)) {
    if (!IsExpanded(p))
      return false;
  }
  return true;
}

// Gives the next visible row in top-to-bottom order: the first child of an expanded node, else the
// next sibling of the node or of its nearest ancestor that has one, else none.
wxTreeItemId TNivraTree::NextDisplayed(const wxTreeItemId& node) const {
  if (!node.IsOk())
    return wxTreeItemId();
  if (IsExpanded(node) && GetChildrenCount(node, false) > 0) {
    wxTreeItemIdValue cookie;
    return GetFirstChild(node, cookie);
  }
  for (wxTreeItemId n = node; n.IsOk() && n != GetRootItem(); n = GetItemParent(n)) {
    const wxTreeItemId next = GetNextSibling(n);
    if (next.IsOk())
      return next;
  }
  return wxTreeItemId();
}

wxTreeItemId TNivraTree::PrevDisplayed(const wxTreeItemId& node) const {
  if (!node.IsOk())
    return wxTreeItemId();
  // Going up, the row above is the deepest last visible descendant of the previous sibling;
  // without a previous sibling it is the parent, or none when the parent is the hidden root.
  wxTreeItemId prev = GetPrevSibling(node);
  if (!prev.IsOk()) {
    const wxTreeItemId parent = GetItemParent(node);
    return parent.IsOk() && parent != GetRootItem() ? parent : wxTreeItemId();
  }
  while (IsExpanded(prev) && GetChildrenCount(prev, false) > 0)
    prev = GetLastChild(prev);
  return prev;
}

wxTreeItemId TNivraTree::LastDisplayed() const {
  // Invalid when the tree has no nodes.
  wxTreeItemId n = GetLastChild(GetRootItem());
  while (n.IsOk() && IsExpanded(n) && GetChildrenCount(n, false) > 0)
    n = GetLastChild(n);
  return n;
}

size_t TNivraTree::TopLevelCount() const {
  return GetChildrenCount(GetRootItem(), false);
}

void TNivraTree::UpdatePositions() {
  // Lays out pending changes now, so heights and rectangles read afterwards match the current
  // nodes.
  if (m_dirty)
    DoDirtyProcessing();
}

int TNivraTree::RowHeight() const {
  const_cast<TNivraTree*>(this)->UpdatePositions();  // a new font sets the height there
  // At least 1, so callers that step by rows never get zero.
  return std::max(1, m_lineHeight);
}

// The rectangle is in client coordinates, so y is negative for a row scrolled above the view; a
// hidden node, or one whose bounds cannot be read, gives an empty rectangle.
wxRect TNivraTree::NodeRow(const wxTreeItemId& node) const {
  wxRect r;
  if (!IsDisplayed(node))
    return r;
  const_cast<TNivraTree*>(this)->UpdatePositions();
  if (!GetBoundingRect(node, r, false))
    return wxRect();
  return r;
}

wxTreeItemId TNivraTree::HitNode(const wxPoint& client, int& flags) const {
  const wxSize size = GetClientSize();
  flags = 0;
  if (client.x < 0)
    flags |= wxTREE_HITTEST_TOLEFT;
  if (client.x >= size.x)
    flags |= wxTREE_HITTEST_TORIGHT;
  if (client.y < 0)
    flags |= wxTREE_HITTEST_ABOVE;
  if (client.y >= size.y)
    flags |= wxTREE_HITTEST_BELOW;
  // A point outside the client area gets only the outside flags and no node, without asking the
  // control.
  if (flags != 0)
    return wxTreeItemId();
  const_cast<TNivraTree*>(this)->UpdatePositions();
  wxTreeItemId node = HitTest(client, flags);
  if (!node.IsOk()) {
    // The control misses the first pixel of each row: look one lower.
    int lower = 0;
    const wxTreeItemId below = HitTest(client + wxPoint(0, 1), lower);
    if (below.IsOk()) {
      flags = lower;
      return below;
    }
    // Inside the window but on no row, typically below the last row; drag code treats this as a
    // drop after the last node.
    flags = wxTREE_HITTEST_NOWHERE;
  }
  return node;
}

wxTreeItemId TNivraTree::TopNode() const {
  int flags = 0;
  // The node at the top of the view; if that pixel hits nothing, the first top-level node is used.
  const wxTreeItemId node = HitNode(wxPoint(1, 1), flags);
  if (node.IsOk())
    return node;
  wxTreeItemIdValue cookie;
  return GetFirstChild(GetRootItem(), cookie);
}

bool TNivraTree::ScrollToNode(const wxTreeItemId& node, bool centre) {
  const wxRect r = NodeRow(node);
  if (r.IsEmpty())
    return false;
  const int height = GetClientSize().y;
  // Without centring, nothing scrolls when the row is wholly in view, or when it starts at the top
  // even if it is taller than the window.
  if (!centre && r.y >= 0 && (r.GetBottom() < height || r.y == 0))
    return true;
  int unitX = 0, unitY = 0;
  GetScrollPixelsPerUnit(&unitX, &unitY);
  if (unitY <= 0)
    return true;  // nothing scrolls
  int startX = 0, startY = 0;
  GetViewStart(&startX, &startY);
  const int top = startY * unitY;
  int units;
  if (centre) {
    // Example: unit 20, view top 100, row y 300, row height 20, window height 200: wanted = 100 +
    // 300 - 90 = 310, rounded to (310 + 10) / 20 = 16 units.
    const int wanted = std::max(0, top + r.y - (height - r.height) / 2);
    units = (wanted + unitY / 2) / unitY;
  } else if (r.y < 0) {
    // A row above the view is brought to the top, rounded down so its first pixel shows.
    units = std::max(0, top + r.y) / unitY;
  } else {
    // A row below the view is brought to the bottom, rounded up. Example: top 100, row bottom 219,
    // height 200: 100 + 220 - 200 = 120, so 6 units and the row ends at 199.
    units = (std::max(0, top + r.GetBottom() + 1 - height) + unitY - 1) / unitY;
  }
  // -1 keeps the horizontal position.
  Scroll(-1, units);
  return true;
}

bool TNivraTree::MoveSelection(bool forward) {
  wxTreeItemId start = SelectedNode();
  if (!start.IsOk())
    return false;
  const wxTreeItemId parent = GetItemParent(start);
  // From a nested node the step is taken from its parent, so the selection lands on the parent's
  // neighbour; at either end nothing changes and false is returned.
  if (parent.IsOk() && parent != GetRootItem())
    start = parent;
  const wxTreeItemId next = forward ? GetNextSibling(start) : GetPrevSibling(start);
  if (!next.IsOk())
    return false;
  ScrollToNode(next, true);
  return SelectNode(next);
}

void TNivraTree::DeleteNode(const wxTreeItemId& node) {
  if (!node.IsOk() || node == GetRootItem())
    return;
  const wxTreeItemId sel = SelectedNode();
  bool inside = false;
  // Checks whether the selection is the node or lies anywhere inside it.
  for (wxTreeItemId n = sel; n.IsOk(); n = GetItemParent(n)) {
    if (n == node) {
      inside = true;
      break;
    }
  }
  if (inside) {
    // A new selection is chosen before the delete: the next sibling, else the previous one, else a
    // parent that is not the hidden root.
    wxTreeItemId next = GetNextSibling(node);
    if (!next.IsOk())
      next = GetPrevSibling(node);
    if (!next.IsOk() && GetItemParent(node) != GetRootItem())
      next = GetItemParent(node);
    if (next.IsOk())
      SelectNode(next);
  }
  Delete(node);
}

bool TNivraTree::PressesBlocked() const {
  // Presses are ignored only while an invalidation is pending and the tree has a wxSplitterWindow
  // among its ancestors.
  if (!IsInvalidPending())
    return false;
  for (wxWindow* w = GetParent(); w != nullptr; w = w->GetParent()) {
    if (dynamic_cast<wxSplitterWindow*>(w) != nullptr)
      return true;
  }
  return false;
}

// ---- Filling --------------------------------------------------------------------

void TNivraTree::StartFill() {
  // Calling it again during a fill does nothing; a new fill starts at index 0.
  if (filling_)
    return;
  filling_ = true;
  fillIndex_ = 0;
  Bind(wxEVT_IDLE, &TNivraTree::OnIdleFill, this);
}

void TNivraTree::StopFill() {
  if (!filling_)
    return;
  filling_ = false;
  Unbind(wxEVT_IDLE, &TNivraTree::OnIdleFill, this);
  // Drops the wait cursor set during the fill.
  SetCursor(wxNullCursor);
}

void TNivraTree::OnIdleFill(wxIdleEvent& event) {
  // Skipped so other idle handlers still run.
  event.Skip();
  if (!filling_ || IsBeingDeleted())
    return;
  const auto start = std::chrono::steady_clock::now();
  // Adds nodes by index until the 8 ms slice is used or FillNode reports no more nodes, which ends
  // the fill.
  do {
    if (!FillNode(fillIndex_)) {
      StopFill();
      return;
    }
    // The post-increment makes this true only for index 0; the break ends that slice at once, so
    // the first node appears and is selected before more are added.
    if (fillIndex_++ == 0) {
      // The first node shows at once, selected.
      wxTreeItemIdValue cookie;
      const wxTreeItemId first = GetFirstChild(GetRootItem(), cookie);
      if (first.IsOk() && !SelectedNode().IsOk())
        SelectNode(first);
      break;
    }
  } while (std::chrono::steady_clock::now() - start < kFillSlice && filling_);
  // The fill may have been stopped during the slice; then no wait cursor is set and no further
  // idle event is requested.
  if (!filling_)
    return;
  SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
  // Asks for another idle event even without input, so the fill goes on.
  event.RequestMore();
}

// ---- Mouse ------------------------------------------------------------------------

bool TNivraTree::PressNode(const wxTreeItemId& node) {
  // Selects the node, scrolls it into view and repaints. The press counts only if the row stayed
  // where it was, so a node that scrolled away from the pointer is not armed.
  const int before = NodeRow(node).y;
  if (!SelectNode(node))
    return false;
  ScrollToNode(node, false);
  Update();
  return NodeRow(node).y == before;
}

bool TNivraTree::StartPress(const wxMouseEvent& event, wxTreeItemId& node, int& flags) {
  // Each press first clears the last press's armed node and menu.
  armed_ = wxTreeItemId();
  menuArmed_ = false;
  if (IsDragging())
    return false;
  // Focus is taken even when presses are blocked.
  SetFocus();
  if (PressesBlocked())
    return false;
  node = HitNode(event.GetPosition(), flags);
  return true;
}

void TNivraTree::OnLeftDown(wxMouseEvent& event) {
  wxTreeItemId node;
  int flags = 0;
  if (!StartPress(event, node, flags))
    return;
  if (!node.IsOk()) {
    // A press on empty space goes to the control's own handling.
    event.Skip();
    return;
  }
  if (!PressNode(node) || !OnNodePress(node, flags))
    return;
  // A press on the expand button never arms a drag.
  if ((flags & wxTREE_HITTEST_ONITEMBUTTON) == 0) {
    armed_ = node;
    armPoint_ = event.GetPosition();
    armedRight_ = false;
  }
  event.Skip();
}

void TNivraTree::OnLeftUp(wxMouseEvent& event) {
  // A right-armed press survives a left release.
  if (!armedRight_)
    armed_ = wxTreeItemId();
  if (IsDragging()) {
    if (!rightDrag_)
      OnLeftDrop(event.GetPosition());
    return;
  }
  event.Skip();
}

// OnDoubleClick returns true when it handled the click; otherwise the control's own handling runs.
void TNivraTree::OnLeftDClick(wxMouseEvent& event) {
  if (IsDragging())
    return;
  if (PressesBlocked())
    return;
  int flags = 0;
  const wxTreeItemId node = HitNode(event.GetPosition(), flags);
  if (!OnDoubleClick(node, flags))
    event.Skip();
}

void TNivraTree::OnRightDown(wxMouseEvent& event) {
  wxTreeItemId node;
  int flags = 0;
  if (!StartPress(event, node, flags))
    return;
  // On empty space only the menu is armed, with no node to drag.
  if (node.IsOk()) {
    if (!PressNode(node))
      return;
    armed_ = node;
    armPoint_ = event.GetPosition();
    armedRight_ = true;
  }
  // The menu comes when the button is released without a drag (the event
  // is not passed on, so that no menu opens on the press itself).
  menuArmed_ = true;
}

void TNivraTree::OnRightUp(wxMouseEvent& event) {
  if (IsDragging()) {
    if (rightDrag_)
      OnRightDrop(event.GetPosition());
    return;
  }
  // The flag is read before both fields are cleared.
  const bool menu = menuArmed_;
  armed_ = wxTreeItemId();
  menuArmed_ = false;
  if (menu)
    ShowContextMenu(event.GetPosition());
}

void TNivraTree::OnMotion(wxMouseEvent& event) {
  if (IsDragging()) {
    TrackPointer(event.GetPosition());
    return;
  }
  // The armed press stays live only while its own button is held.
  const bool held = armedRight_ ? event.RightIsDown() : event.LeftIsDown();
  if (!armed_.IsOk() || !held) {
    armed_ = wxTreeItemId();
    event.Skip();
    return;
  }
  // Until the pointer has moved far enough, the press is still a click;
  // the control's own drag detection never sees these moves.
  const int dx = std::abs(event.GetX() - armPoint_.x);
  const int dy = std::abs(event.GetY() - armPoint_.y);
  // GetMetric can give -1 when the system has no value, so the threshold is at least 2 pixels.
  // Example: pressed at (10, 10) with threshold 4: (13, 12) is still a click, (14, 10) starts a
  // drag.
  const int sx = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
  const int sy = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
  if (dx < sx && dy < sy)
    return;
  if (armedRight_ && !AllowsRightDrag())
    return;  // the menu still opens when the button comes up
  const wxTreeItemId node = armed_;
  armed_ = wxTreeItemId();
  menuArmed_ = false;
  // The press point, not the current one, fixes where the image is held.
  StartDrag(node, armPoint_, armedRight_);
  TrackPointer(event.GetPosition());
}

void TNivraTree::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing the capture, for instance to another window, cancels the drag.
  CancelDrag();
}

void TNivraTree::OnContextMenu(wxContextMenuEvent&) {
  // A menu asked for from the keyboard has no node under a pointer: none
  // opens. Right clicks open theirs when the button comes up.
}

// ---- Dragging ---------------------------------------------------------------------

wxWindow* TNivraTree::DropMarkWindow() const {
  // Given only while the mark is shown.
  return mark_ != nullptr && mark_->IsShown() ? mark_ : nullptr;
}

wxWindow* TNivraTree::DragImageWindow() const {
  return image_;
}

void TNivraTree::StartDrag(const wxTreeItemId& node, const wxPoint& client, bool right) {
  source_ = node;
  rightDrag_ = right;
  target_ = TDropNode{};
  // Counts the node's ancestors below the hidden root.
  int depth = 0;
  for (wxTreeItemId p = GetItemParent(node); p.IsOk() && p != GetRootItem(); p = GetItemParent(p))
    ++depth;
  const int h = RowHeight();
  // The picture is opaque (this toolkit draws no masked drag pictures):
  // it goes half a row and a little below the pointer, so that the row
  // under the pointer and the drop mark at its nearest gap stay in view.
  hotSpot_ = wxPoint(client.x - static_cast<int>(GetIndent()) * depth, -(h / 2 + 3));
  image_ =
      new TDragImageWindow(this, wxString::FromUTF8(DragText(node)), wxSize(GetClientSize().x, h));
  // The capture delivers moves and the release even outside the tree.
  CaptureMouse();
}

void TNivraTree::TrackPointer(const wxPoint& client) {
  lastPoint_ = client;
  const wxSize size = GetClientSize();
  // A nonzero direction means auto-scroll is running and the pointer lies beyond an edge.
  const int direction = autoScroll_.Follow(client.y, size.y);
  bool inside = direction == 0;
  if (direction != 0) {
    // Above or below: the tree scrolls by ticks; no mark meanwhile.
    SetDropMark(wxTreeItemId(), false);
    SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
  } else {
    int flags = 0;
    wxTreeItemId hit = HitNode(client, flags);
    bool below = false;
    if (hit.IsOk()) {
      // The probe is moved half a row towards the dragged row, and the node hit at the moved point
      // is the one dropped beside.
      const TDropProbe probe = ShiftDropProbe(client.y, NodeRow(source_).y, RowHeight(), false);
      below = probe.below;
      hit = HitNode(wxPoint(client.x, probe.y), flags);
    }
    TDropNode target;
    bool allowed = false;
    // Empty space below the rows means a drop after the last node, with the mark below
    // LastDisplayed.
    if (flags & wxTREE_HITTEST_NOWHERE) {
      below = true;
      target.belowLast = true;
      allowed = CanDrop(target);
    } else if (hit.IsOk() && (flags & kNodeFlags) != 0) {
      target.node = hit;
      allowed = CanDrop(target);
    }
    // The image is told whether the pointer is inside the tree horizontally.
    inside = client.x >= 0 && client.x < size.x;
    SetCursor(wxCursor(allowed ? wxCURSOR_ARROW : wxCURSOR_NO_ENTRY));
    wxTreeItemId markAt = target.node;
    if (!markAt.IsOk() && target.belowLast)
      markAt = LastDisplayed();
    SetDropMark(allowed ? markAt : wxTreeItemId(), below);
    // Kept even when the drop is not allowed.
    target_ = target;
  }
  if (image_ != nullptr)
    image_->Follow(ClientToScreen(client), hotSpot_, inside);
}

void TNivraTree::OnAutoScroll(int direction) {
  if (!IsDragging())
    return;
  // One row further from the row at the edge the pointer is beyond.
  wxTreeItemId next;
  if (direction < 0) {
    // Scrolls one row past the row at the edge the pointer is beyond.
    next = PrevDisplayed(TopNode());
  } else {
    int flags = 0;
    // The bottom row is found one pixel above the client bottom; a tree shorter than the window
    // falls back to the last row.
    wxTreeItemId bottom = HitNode(wxPoint(1, GetClientSize().y - 1), flags);
    if (!bottom.IsOk())
      bottom = LastDisplayed();
    next = NextDisplayed(bottom);
  }
  if (!next.IsOk()) {
    // The first or last node is in view: the scrolling stops.
    target_ = TDropNode{};
    return;
  }
  ScrollToNode(next, false);
  // While the pointer stays beyond the edge, TrackPointer leaves this as the target: the row just
  // brought into view.
  target_ = TDropNode{next, false};
  TrackPointer(lastPoint_);
}

void TNivraTree::SetDropMark(const wxTreeItemId& node, bool below) {
  markNode_ = node;
  markBelow_ = below;
  if (!node.IsOk()) {
    if (mark_ != nullptr && mark_->IsShown())
      mark_->Hide();
    return;
  }
  // Below a node means above its next sibling (its children come first);
  // below a last child, the gap below the last node on view when no node
  // of the tree follows, else the gap below the node itself.
  wxTreeItemId at = node;
  bool drawBelow = below;
  // Example: below A whose next sibling is B puts the mark at B's top; a last child with no
  // following node anywhere puts it below the last row on view.
  if (below) {
    const wxTreeItemId next = GetNextSibling(node);
    bool followed = false;
    for (wxTreeItemId p = GetItemParent(node); p.IsOk() && p != GetRootItem();
         p = GetItemParent(p)) {
      if (GetNextSibling(p).IsOk()) {
        followed = true;
        break;
      }
    }
    if (next.IsOk()) {
      at = next;
      drawBelow = false;
    } else if (!followed) {
      at = LastDisplayed();
    }
  }
  const wxRect r = NodeRow(at);
  // A node not on view gives no mark.
  if (r.IsEmpty()) {
    if (mark_ != nullptr)
      mark_->Hide();
    return;
  }
  // The mark window is created on first use and kept afterwards.
  if (mark_ == nullptr)
    mark_ = new TDropMarkWindow(this);
  mark_->Place(drawBelow ? r.GetBottom() + 1 : r.y);
}

TNivraTree::TDropNode TNivraTree::EndDragAt(const wxPoint& client) {
  // Same choice as TrackPointer, but with the drop's rounding; a target CanDrop refuses becomes
  // none. The drag always ends here.
  if (!IsDragging())
    return TDropNode{};
  int flags = 0;
  wxTreeItemId hit = HitNode(client, flags);
  if (hit.IsOk()) {
    const TDropProbe probe = ShiftDropProbe(client.y, NodeRow(source_).y, RowHeight(), true);
    hit = HitNode(wxPoint(client.x, probe.y), flags);
  }
  TDropNode target;
  if (flags & wxTREE_HITTEST_NOWHERE)
    target.belowLast = true;
  else if (hit.IsOk() && (flags & kNodeFlags) != 0)
    target.node = hit;
  if (target.IsNone() || !CanDrop(target))
    target = TDropNode{};
  EndDrag();
  return target;
}

void TNivraTree::EndDrag() {
  if (!IsDragging())
    return;
  autoScroll_.Stop();
  // Auto-scroll stops first, so no tick follows the image being deleted.
  image_->Hide();
  delete image_;
  image_ = nullptr;
  rightDrag_ = false;
  if (HasCapture())
    ReleaseMouse();
  SetCursor(wxNullCursor);
  SetDropMark(wxTreeItemId(), false);
  target_ = TDropNode{};
  // source_ is kept here, so OnLeftDrop can still scroll to it; the dragged node is selected again
  // if the selection moved.
  if (source_.IsOk() && GetSelection() != source_)
    SelectNode(source_);
}

void TNivraTree::CancelDrag() {
  if (!IsDragging())
    return;
  EndDrag();
  source_ = wxTreeItemId();
}

void TNivraTree::OnLeftDrop(const wxPoint& client) {
  // The source is copied before the drop ends the drag.
  const wxTreeItemId source = source_;
  EndDragAt(client);
  ScrollToNode(source, false);
}

void TNivraTree::OnRightDrop(const wxPoint&) {
  EndDrag();
}

void TNivraTree::OnDeleteItem(wxTreeEvent& event) {
  const wxTreeItemId node = event.GetItem();
  // A drag never goes on with a node that is gone.
  if (node == source_) {
    CancelDrag();
    source_ = wxTreeItemId();
  }
  if (node == target_.node)
    target_ = TDropNode{};
  if (node == markNode_)
    SetDropMark(wxTreeItemId(), false);
  if (node == armed_) {
    armed_ = wxTreeItemId();
    menuArmed_ = false;
  }
  event.Skip();
}

// ---- Keys and commands ------------------------------------------------------------

void TNivraTree::OnKeyDown(wxKeyEvent& event) {
  if (IsDragging())
    return;
  const int key = event.GetKeyCode();
  // Enter without Alt or Ctrl selects the next sibling, Shift+Enter the previous one; the key is
  // not passed on.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.AltDown() && !event.ControlDown()) {
    MoveSelection(!event.ShiftDown());
    return;
  }
  if (moveKeysEnabled_) {
    // A move key goes to moveKeys_, whose callback OnMoveKeysPressed gets the step count.
    const int step = TMoveKeyCounter::StepOf(event);
    if (step != 0) {
      moveKeys_.Press(step);
      return;
    }
  }
  OnTreeKey(event);
}

void TNivraTree::OnChar(wxKeyEvent& event) {
  if (IsDragging())
    return;
  const int key = event.GetKeyCode();
  // Enter was handled in OnKeyDown.
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    return;
  // The typing hook comes first and swallows the key when it returns true.
  if (typingHook_ && typingHook_(event))
    return;
  OnTreeChar(event);
}

void TNivraTree::OnMoveKeysPressed(int steps) {
  const wxTreeItemId node = SelectedNode();
  // Ignored with no selection or during a drag.
  if (node.IsOk() && !IsDragging())
    OnMoveKeys(node, steps);
}

void TNivraTree::RunCommand(int id) {
  wxCommandEvent command(wxEVT_MENU, id);
  command.SetEventObject(this);
  // Sent through this window's handlers, so the bindings above run it, and a command event
  // unhandled here goes on to the parents.
  ProcessWindowEvent(command);
}

bool TNivraTree::RunDoubleClickCommand(const wxTreeItemId& node, int flags, int appendId,
                                       int editId) {
  // A double click on empty space runs the append command, and one on the selected node's label or
  // the space right of it runs the edit command; anything else is left to the caller.
  if (!node.IsOk()) {
    if ((flags & wxTREE_HITTEST_NOWHERE) == 0)
      return false;
    RunCommand(appendId);
    return true;
  }
  if (node != SelectedNode() ||
      (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMRIGHT)) == 0)
    return false;
  RunCommand(editId);
  return true;
}

void TNivraTree::RunPopupMenu(const TMenuEntries& entries, const wxPoint& client) {
  const int id = ChooseFromPopupMenu(this, entries, client);
  // Zero means the menu was dismissed.
  if (id != 0)
    RunCommand(id);
}

void TNivraTree::OnExpandAll(wxCommandEvent&) {
  // Only top-level nodes are expanded; freezing avoids a redraw for each node.
  Freeze();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId n = GetFirstChild(GetRootItem(), cookie); n.IsOk();
       n = GetNextChild(GetRootItem(), cookie)) {
    if (GetChildrenCount(n, false) > 0)
      Expand(n);
  }
  Thaw();
  ScrollToNode(SelectedNode(), false);
}

void TNivraTree::OnCollapseAll(wxCommandEvent&) {
  // The selection's top-level ancestor stays visible after collapsing, so the view scrolls to it.
  wxTreeItemId keep = SelectedNode();
  while (keep.IsOk() && GetItemParent(keep) != GetRootItem())
    keep = GetItemParent(keep);
  Freeze();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId n = GetFirstChild(GetRootItem(), cookie); n.IsOk();
       n = GetNextChild(GetRootItem(), cookie)) {
    if (IsExpanded(n))
      Collapse(n);
  }
  Thaw();
  ScrollToNode(keep, false);
}

void TNivraTree::OnChooseFont(wxCommandEvent&) {
  wxFontData data;
  data.SetInitialFont(GetFont());
  // Effects are turned off in the dialog; only the face and size are chosen.
  data.EnableEffects(false);
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() != wxID_OK)
    return;
  wxBusyCursor busy;
  ApplyFont(dialog.GetFontData().GetChosenFont());
}

void TNivraTree::ApplyFont(const wxFont& font) {
  if (!font.IsOk())
    return;
  SetFont(font);
  // The control measures its rows again only when it lays them out, which
  // it would otherwise do whenever the toolkit gets round to restyling the
  // window: the new height and the rows' places are set here and now.
  CalculateLineHeight();
  m_dirty = true;
  UpdatePositions();
  // Called after the layout, so the new row height is already in place.
  OnFontApplied();
  Refresh();
}

}  // namespace nivra
