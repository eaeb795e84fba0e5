// The base of the editors' owner-drawn lists whose rows can be reordered by
// dragging them, and by Alt+Up and Alt+Down.
//
// Rows hold nothing of their own: a subclass draws row n from the data set
// each time it is painted (DrawRow). The base runs the drag:
//  - a left press on a row may arm a drag (OnRowPress); moving the pointer
//    a few pixels with the button held asks OnBeginDrag;
//  - while the drag runs the list has the mouse, a drag image (a small
//    undecorated window showing "---", the row's label and "-" to the row's
//    width, in pure blue on the list's background) follows the pointer and is
//    hidden outside the list, the drop target follows the half-row rule of
//    drag_list_rules.h, an insertion mark is painted at the target's row
//    boundary, and a pointer held above or below the list scrolls it one row
//    per tick of a timer (faster the further away);
//  - releasing the button drops (OnDrop); losing the mouse to another window
//    ends the drag without a drop (OnCancelDrag).
// Alt+Up and Alt+Down on the selected row call OnMoveKeys with the number of
// presses that arrived together (the key's repeat count).
//
// All rows are of one height. Nothing is drawn outside the paint handler and
// no event loop is run inside a handler.
#pragma once

#include <wx/vlbox.h>

#include <string>

#include "shell/drag_list_rules.h"
#include "shell/drag_support_wx.h"
#include "util/exception.h"

namespace nivra {

class TDragList : public wxVListBox {
 public:
  TDragList(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);
  ~TDragList() override;
  TDragList(const TDragList&) = delete;
  TDragList& operator=(const TDragList&) = delete;

  bool IsDragging() const { return dragged_ >= 0; }
  // The row being dragged; -1 when no drag runs.
  int DraggedRow() const { return dragged_; }
  // Where the dragged row would land now.
  const TDropTarget& CurrentDropTarget() const { return target_; }
  // The row boundary that shows the insertion mark (before row n is n);
  // -1 when no mark is shown.
  int InsertMark() const { return mark_; }
  // Shows the insertion mark at `boundary` (-1 removes it); the rows beside
  // the old and the new place are repainted.
  void SetInsertMark(int boundary);
  // The drop target for a point in client coordinates: no target outside
  // the list's width or above its top, the last row below the rows.
  TDropTarget DropTargetAtPoint(const wxPoint& client) const;
  // Ends a running drag without a drop (OnCancelDrag is called).
  void CancelDrag();
  // The drag image while a drag runs (null otherwise).
  wxWindow* DragImageWindow() const;
  // The text the drag image of `row` shows, for a list `width` pixels wide.
  wxString DragImageText(int row, int width) const;
  // True while the list scrolls by itself during a drag.
  bool IsAutoScrolling() const { return autoScroll_.Direction() != 0; }

  // The height of every row.
  int RowHeight() const;

 protected:
  // ---- What a subclass supplies --------------------------------------------

  // Draws row n inside `rect` (the selection background is drawn already).
  virtual void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const = 0;
  // A left press on `row` (-1: no row). True lets the list select the row
  // and arm a drag; false when the subclass has dealt with the press.
  virtual bool OnRowPress(int /*row*/, const wxMouseEvent& /*event*/) { return true; }
  // Asked when the pointer moves with the button held on an armed row;
  // false refuses the drag.
  virtual bool OnBeginDrag(int /*row*/, const wxPoint& /*client*/) { return false; }
  // The label of a row as its drag image shows it (no row number).
  virtual wxString DragLabel(int /*row*/) const { return wxString(); }
  // Pixels at the start of the row that the drag image fills with "-"
  // before "---" (an icon column).
  virtual int DragImageIndent() const { return 0; }
  // During a drag: whether a drop over `over` (null: no window of the
  // program) at `screen` would do something; this chooses the arrow or the
  // no-entry cursor. The default: over the list, a target other than the
  // dragged row.
  virtual bool OnDragOver(wxWindow* over, const wxPoint& screen);
  // The drop: `target` is the target within the list (none when the
  // pointer is not over it); `over` the window under the pointer.
  virtual void OnDrop(int /*dragged*/, const TDropTarget& /*target*/, wxWindow* /*over*/,
                      const wxPoint& /*screen*/) {}
  // The drag ended without a drop.
  virtual void OnCancelDrag(int /*dragged*/) {}
  // Whether the drag image shows while the pointer is over `over`.
  virtual bool ShowsDragImageOver(const wxWindow* over) const { return over == this; }
  // Alt+Up (steps < 0) or Alt+Down pressed |steps| times on the selected row.
  virtual void OnMoveKeys(int /*row*/, int /*steps*/) {}

  // A record lookup failed while a row was drawn: the row stays empty and
  // the first such failure since RearmDrawReport is shown after the paint,
  // never from inside it.
  void ReportDrawFailure(const ExceptionBase& failure) const;
  void RearmDrawReport() { drawReported_ = false; }

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const final;
  void DrawInsertMark(wxDC& dc, int y) const;
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnAutoScroll(int direction);
  void OnMoveKeysPressed(int steps);
  void StartDrag(int row, const wxPoint& client);
  // Follows the pointer at `client`: target, mark, cursor, image, scrolling.
  void TrackPointer(const wxPoint& client);
  // Releases what a drag holds; the hooks are called by the callers.
  void StopDrag();
  wxWindow* WindowAtScreen(const wxPoint& screen) const;

  int armedRow_ = -1;
  wxPoint armPoint_;
  int dragged_ = -1;
  TDropTarget target_;
  int mark_ = -1;
  wxPoint hotSpot_;
  wxPoint lastPoint_;
  TDragImageWindow* image_ = nullptr;  // owned while a drag runs
  TDragAutoScroll autoScroll_;
  TMoveKeyCounter moveKeys_;
  mutable bool drawReported_ = false;
};

}  // namespace nivra
