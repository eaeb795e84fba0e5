// The owner-drawn lists of the character editor: the character selector
// (one row per character and one extra row for a new one) and the states
// page's list (one row per state, and an extra row for a new state of a
// multistate character). Rows hold nothing of their own: they are drawn from
// the data set each time. Dragging a row, or Alt+Up and Alt+Down, reorders
// the characters or the states through the data-set document.
#pragma once

#include <cstdint>
#include <string>

#include "shell/drag_list_wx.h"

namespace nivra {

class TCharEditDialog;
class TNivraDocument;

class TNivraCharList : public TDragList {
 public:
  TNivraCharList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc);

  // The text of `row` as it is drawn (UTF-8) and whether it is a "[new]" row.
  std::string RowText(int row, bool* isNew = nullptr) const;

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  uint32_t Count() const;

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  int rowHeight_;
};

class TNivraStateDragList : public TDragList {
 public:
  TNivraStateDragList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                      TNivraDocument* doc);

  // The text of `row` as it is drawn (UTF-8); empty for the extra row.
  std::string RowText(int row) const;
  // Repaints the row of state number `number` (1-based; 0: nothing).
  void RefreshStateRow(uint32_t number);

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnRowPress(int row, const wxMouseEvent& event) override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  int rowHeight_;
};

}  // namespace nivra
