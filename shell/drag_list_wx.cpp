/*
 * A wxVListBox whose rows can be reordered by dragging and by Alt+arrow keys, with the actual move
 * left to hooks. A left press arms a row if OnRowPress agrees, and motion past the system drag
 * distance asks OnBeginDrag. StartDrag then captures the mouse and opens a drag-image window.
 * While dragging, each motion and each auto-scroll tick goes through TrackPointer, which
 * recomputes the target, insertion mark, cursor and image position. Release hands the result to
 * OnDrop, a lost capture ends in OnCancelDrag, and counted move keys reach OnMoveKeys for the
 * single selected row.
 */
#include "shell/drag_list_wx.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

#include "shell/diag_out_win.h"

namespace nivra {

TDragList::TDragList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxVListBox(parent, id, pos, size, style),
      autoScroll_([this](int direction) { OnAutoScroll(direction); }),
      moveKeys_(this, [this](int steps) { OnMoveKeysPressed(steps); }) {
  Bind(wxEVT_LEFT_DOWN, &TDragList::OnLeftDown, this);
  Bind(wxEVT_MOTION, &TDragList::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TDragList::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TDragList::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &TDragList::OnKeyDown, this);
}

TDragList::~TDragList() {
  autoScroll_.Stop();
  if (HasCapture())
    ReleaseMouse();
  delete image_;  // a child of the list: before the list's own windows go
}

int TDragList::RowHeight() const {
  // Row 0's height stands for every row, at least 1 pixel, so DropTargetAt never sees a zero
  // height.
  return std::max(1, static_cast<int>(const_cast<TDragList*>(this)->OnGetRowHeight(0)));
}

wxWindow* TDragList::DragImageWindow() const {
  return image_;
}

void TDragList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  DrawRow(dc, rect, n);
  if (mark_ < 0)
    return;
  // The mark sits on a boundary between two rows; each draws its half.
  if (mark_ == static_cast<int>(n))
    DrawInsertMark(dc, rect.y);
  else if (mark_ == static_cast<int>(n) + 1)
    DrawInsertMark(dc, rect.y + rect.height);
}

void TDragList::DrawInsertMark(wxDC& dc, int y) const {
  const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  // A 2-pixel line across the client width, then a filled triangle 6 pixels wide and 10 high at
  // the left edge, pointing right.
  dc.SetPen(wxPen(ink, 2));
  dc.DrawLine(0, y, GetClientSize().x, y);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ink));
  const wxPoint arrow[] = {{0, y - 5}, {6, y}, {0, y + 5}};
  dc.DrawPolygon(3, arrow);
}

void TDragList::SetInsertMark(int boundary) {
  if (boundary == mark_)
    return;
  const int rows = static_cast<int>(GetItemCount());
  // A boundary b touches rows b-1 and b, and both the old and new boundaries are redrawn: boundary
  // 3 refreshes rows 2 and 3, while boundary rowCount refreshes only the last row.
  auto refreshAround = [&](int b) {
    if (b < 0)
      return;
    if (b - 1 >= 0 && b - 1 < rows)
      RefreshRow(b - 1);
    if (b < rows)
      RefreshRow(b);
  };
  refreshAround(mark_);
  mark_ = boundary;
  refreshAround(mark_);
}

TDropTarget TDragList::DropTargetAtPoint(const wxPoint& client) const {
  const wxSize size = GetClientSize();
  if (dragged_ < 0 || client.x < 0 || client.x >= size.x || client.y < 0)
    return {};
  const int h = RowHeight();
  // Content y is the first visible row's offset plus the client y. The client y is clamped to the
  // last pixel, so a point below the window counts as its bottom edge.
  const int contentY = static_cast<int>(GetVisibleRowsBegin()) * h + std::min(client.y, size.y - 1);
  return DropTargetAt(contentY, h, static_cast<int>(GetItemCount()), dragged_);
}

wxString TDragList::DragImageText(int row, int width) const {
  wxClientDC dc(const_cast<TDragList*>(this));
  dc.SetFont(GetFont());
  const int dash = std::max(1, dc.GetTextExtent("-").x);
  wxString text;
  if (DragImageIndent() > 0)
    text.Append('-', static_cast<size_t>(DragImageIndent() / dash + 1));
  text += "---" + DragLabel(row);
  const int w = dc.GetTextExtent(text).x;
  // Padding rounds up so the text reaches past the width: 60 of 100 pixels with 5-pixel dashes
  // adds 9 dashes, giving 105 pixels.
  if (w < width)
    text.Append('-', static_cast<size_t>((width - w) / dash + 1));
  return text;
}

bool TDragList::OnDragOver(wxWindow* over, const wxPoint&) {
  return over == this && target_.row >= 0 && target_.row != dragged_;
}

void TDragList::ReportDrawFailure(const ExceptionBase& failure) const {
  // Only the first failure is reported. Its text and severity are copied and shown later through
  // CallAfter, outside the drawing code.
  if (drawReported_)
    return;
  drawReported_ = true;
  const std::string text = failure.GetMessageText();
  const int severity = failure.GetSeverity();
  const_cast<TDragList*>(this)->CallAfter([text, severity] {
    DiagOutWin out;
    out.Output(text.c_str(), nullptr, severity);
  });
}

void TDragList::OnLeftDown(wxMouseEvent& event) {
  armedRow_ = -1;
  if (IsDragging())
    return;
  const int row = VirtualHitTest(event.GetY());
  if (!OnRowPress(row, event))
    return;
  armedRow_ = row;
  armPoint_ = event.GetPosition();
  // The event is skipped so the list's own press handling, such as selecting, still runs.
  event.Skip();
}

void TDragList::OnMotion(wxMouseEvent& event) {
  if (IsDragging()) {
    TrackPointer(event.GetPosition());
    return;
  }
  if (armedRow_ >= 0 && event.LeftIsDown()) {
    const int dx = std::abs(event.GetX() - armPoint_.x);
    const int dy = std::abs(event.GetY() - armPoint_.y);
    // A drag starts only once the pointer has moved the system drag distance from the press, and
    // never less than 2 pixels.
    const int sx = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int sy = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    if (dx >= sx || dy >= sy) {
      const int row = armedRow_;
      armedRow_ = -1;
      // The row count is checked again because the list may have changed since the press, and
      // OnBeginDrag may still refuse.
      if (row < static_cast<int>(GetItemCount()) && OnBeginDrag(row, armPoint_)) {
        StartDrag(row, armPoint_);
        // The pointer is tracked at once so the target and image follow the current point rather
        // than the press.
        TrackPointer(event.GetPosition());
      }
      return;
    }
  }
  event.Skip();
}

void TDragList::OnLeftUp(wxMouseEvent& event) {
  armedRow_ = -1;
  if (!IsDragging()) {
    event.Skip();
    return;
  }
  // The release point is tracked first. dragged_ and target_ are copied because StopDrag clears
  // them before OnDrop runs.
  TrackPointer(event.GetPosition());
  const int dragged = dragged_;
  const TDropTarget target = target_;
  const wxPoint screen = ClientToScreen(event.GetPosition());
  wxWindow* over = WindowAtScreen(screen);
  StopDrag();
  // A release over any other window passes no target but still gives that window and the screen
  // point.
  OnDrop(dragged, over == this ? target : TDropTarget{}, over, screen);
}

void TDragList::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (IsDragging())
    CancelDrag();
}

void TDragList::CancelDrag() {
  if (!IsDragging())
    return;
  const int dragged = dragged_;
  StopDrag();
  OnCancelDrag(dragged);
}

void TDragList::StartDrag(int row, const wxPoint& client) {
  dragged_ = row;
  // The target starts on the dragged row itself, which InsertMarkBoundary turns into no mark.
  target_ = TDropTarget{row, false};
  const int h = RowHeight();
  // The hot spot keeps the press's x and roughly mid-row y: 9 for 20-pixel rows.
  hotSpot_ = wxPoint(client.x, h / 2 - 1);
  const int width = GetClientSize().x;
  image_ = new TDragImageWindow(this, DragImageText(row, width), wxSize(width, h));
  CaptureMouse();
}

void TDragList::StopDrag() {
  autoScroll_.Stop();
  dragged_ = -1;
  target_ = TDropTarget{};
  SetInsertMark(-1);
  if (image_ != nullptr) {
    image_->Hide();
    delete image_;
    image_ = nullptr;
  }
  if (HasCapture())
    ReleaseMouse();
  SetCursor(wxNullCursor);
}

void TDragList::TrackPointer(const wxPoint& client) {
  lastPoint_ = client;
  const wxSize size = GetClientSize();
  const wxPoint screen = ClientToScreen(client);
  wxWindow* over = WindowAtScreen(screen);

  // Above or below the list: scroll it, one row per tick.
  const int step = autoScroll_.Follow(client.y, size.y);

  // While auto-scrolling there is no target and no mark.
  const TDropTarget target = step != 0 ? TDropTarget{} : DropTargetAtPoint(client);
  if (!(target == target_)) {
    // Leaving the dragged row clears the selection, so only the mark shows where the row would
    // land.
    if (target.row != dragged_ && GetSelectedCount() > 0) {
      if (HasMultipleSelection())
        DeselectAll();
      else
        SetSelection(wxNOT_FOUND);
    }
    target_ = target;
  }
  SetInsertMark(step != 0 ? -1 : InsertMarkBoundary(target_, dragged_));
  SetCursor(wxCursor(OnDragOver(over, screen) ? wxCURSOR_ARROW : wxCURSOR_NO_ENTRY));

  if (image_ != nullptr)
    image_->Follow(screen, hotSpot_, ShowsDragImageOver(over));
}

void TDragList::OnAutoScroll(int direction) {
  if (!IsDragging())
    return;
  ScrollRows(direction);
  // Rows have moved under a still pointer, so the target is recomputed from the last point.
  TrackPointer(lastPoint_);
}

void TDragList::OnKeyDown(wxKeyEvent& event) {
  const int step = TMoveKeyCounter::StepOf(event);
  if (step == 0) {
    event.Skip();
    return;
  }
  moveKeys_.Press(step);
}

void TDragList::OnMoveKeysPressed(int steps) {
  if (HasMultipleSelection())
    return;  // no one row to move
  const int row = GetSelection();
  if (row != wxNOT_FOUND)
    OnMoveKeys(row, steps);
}

wxWindow* TDragList::WindowAtScreen(const wxPoint& screen) const {
  // The drag image lies under the pointer: it is never the answer.
  struct Finder {
    const wxWindow* skip;
    // The search is depth first, and the deepest shown window containing the point wins. The drag
    // image and its children are skipped, and child top-level windows are left to the outer loop.
    wxWindow* Deepest(wxWindow* w, const wxPoint& p) const {
      if (w == skip || !w->IsShown() || !w->GetScreenRect().Contains(p))
        return nullptr;
      for (wxWindow* child : w->GetChildren()) {
        if (child->IsTopLevel())
          continue;
        if (wxWindow* found = Deepest(child, p))
          return found;
      }
      return w;
    }
  };
  const Finder finder{image_};
  // Top-level windows are tried in the order of wxTopLevelWindows, and the first that yields a
  // window decides.
  for (wxWindow* top : wxTopLevelWindows) {
    if (wxWindow* found = finder.Deepest(top, screen))
      return found;
  }
  return nullptr;
}

}  // namespace nivra
