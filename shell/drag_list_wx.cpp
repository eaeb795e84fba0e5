#include "shell/drag_list_wx.h"

#include <wx/dcclient.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

#include "shell/diag_out_win.h"

namespace nivra {

// The picture of a dragged row that follows the pointer.
class TDragImageWindow : public wxPopupWindow {
 public:
  TDragImageWindow(wxWindow* list, const wxString& text, const wxSize& size)
      : wxPopupWindow(list, wxBORDER_NONE), text_(text) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(list->GetFont());
    background_ = list->GetBackgroundColour();
    SetSize(size);
    Bind(wxEVT_PAINT, &TDragImageWindow::OnPaint, this);
  }
  const wxString& Text() const { return text_; }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(background_));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxColour(0, 0, 255));
    const wxSize extent = dc.GetTextExtent(text_);
    dc.DrawText(text_, 0, (GetClientSize().y - extent.y) / 2);
  }

  wxString text_;
  wxColour background_;
};

TDragList::TDragList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxVListBox(parent, id, pos, size, style), scrollTimer_(this) {
  Bind(wxEVT_LEFT_DOWN, &TDragList::OnLeftDown, this);
  Bind(wxEVT_MOTION, &TDragList::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &TDragList::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TDragList::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &TDragList::OnKeyDown, this);
  Bind(wxEVT_TIMER, &TDragList::OnScrollTimer, this, scrollTimer_.GetId());
}

TDragList::~TDragList() {
  scrollTimer_.Stop();
  if (HasCapture())
    ReleaseMouse();
  delete image_;  // a child of the list: before the list's own windows go
}

int TDragList::RowHeight() const {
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
  if (w < width)
    text.Append('-', static_cast<size_t>((width - w) / dash + 1));
  return text;
}

bool TDragList::OnDragOver(wxWindow* over, const wxPoint&) {
  return over == this && target_.row >= 0 && target_.row != dragged_;
}

void TDragList::ReportDrawFailure(const ExceptionBase& failure) const {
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
    const int sx = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_X, this));
    const int sy = std::max(2, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this));
    if (dx >= sx || dy >= sy) {
      const int row = armedRow_;
      armedRow_ = -1;
      if (row < static_cast<int>(GetItemCount()) && OnBeginDrag(row, armPoint_)) {
        StartDrag(row, armPoint_);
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
  TrackPointer(event.GetPosition());
  const int dragged = dragged_;
  const TDropTarget target = target_;
  const wxPoint screen = ClientToScreen(event.GetPosition());
  wxWindow* over = WindowAtScreen(screen);
  StopDrag();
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
  target_ = TDropTarget{row, false};
  const int h = RowHeight();
  hotSpot_ = wxPoint(client.x, h / 2 - 1);
  const int width = GetClientSize().x;
  image_ = new TDragImageWindow(this, DragImageText(row, width), wxSize(width, h));
  CaptureMouse();
}

void TDragList::StopDrag() {
  scrollTimer_.Stop();
  scrollStep_ = 0;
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
  int step = 0;
  int distance = 0;
  if (client.y < 0) {
    step = -1;
    distance = -client.y;
  } else if (client.y >= size.y) {
    step = 1;
    distance = client.y - size.y + 1;
  }
  scrollStep_ = step;
  if (step == 0) {
    scrollTimer_.Stop();
  } else if (!scrollTimer_.IsRunning()) {
    scrollTimer_.StartOnce(std::max(1, AutoScrollDelay(distance)));
  }

  const TDropTarget target = step != 0 ? TDropTarget{} : DropTargetAtPoint(client);
  if (!(target == target_)) {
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

  if (image_ != nullptr) {
    if (ShowsDragImageOver(over)) {
      image_->Move(screen - hotSpot_);
      if (!image_->IsShown())
        image_->Show();
    } else if (image_->IsShown()) {
      image_->Hide();
    }
  }
}

void TDragList::OnScrollTimer(wxTimerEvent&) {
  if (!IsDragging() || scrollStep_ == 0)
    return;
  ScrollRows(scrollStep_);
  TrackPointer(lastPoint_);
}

void TDragList::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool up = key == WXK_UP || key == WXK_NUMPAD_UP;
  const bool down = key == WXK_DOWN || key == WXK_NUMPAD_DOWN;
  if (!event.AltDown() || event.ControlDown() || !(up || down)) {
    event.Skip();
    return;
  }
  // Presses that arrive before the move is made count as one move by the
  // key's repeat count; a press the other way makes the pending move first.
  const int step = up ? -1 : 1;
  if (pendingSteps_ != 0 && (pendingSteps_ < 0) != (step < 0))
    FlushMoveKeys();
  pendingSteps_ += step;
  if (!movePosted_) {
    movePosted_ = true;
    CallAfter(&TDragList::FlushMoveKeys);
  }
}

void TDragList::FlushMoveKeys() {
  movePosted_ = false;
  const int steps = pendingSteps_;
  pendingSteps_ = 0;
  const int row = GetSelection();
  if (steps != 0 && row != wxNOT_FOUND)
    OnMoveKeys(row, steps);
}

wxWindow* TDragList::WindowAtScreen(const wxPoint& screen) const {
  // The drag image lies under the pointer: it is never the answer.
  struct Finder {
    const wxWindow* skip;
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
  for (wxWindow* top : wxTopLevelWindows) {
    if (wxWindow* found = finder.Deepest(top, screen))
      return found;
  }
  return nullptr;
}

}  // namespace nivra
