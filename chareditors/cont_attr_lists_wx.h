// The controlling attributes in the character editor: the "Controlled by"
// page's two lists (the attributes that can make the current character
// inapplicable, and every attribute of the data set) and the controls
// page's combo of the attributes defined on the current character. Rows
// hold nothing of their own: labels are built from the data set each time
// a row is drawn.
#pragma once

#include <wx/odcombo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chareditors/char_lists_wx.h"

namespace nivra {

class TCharEditDialog;
class TNivraDocument;

class TNivraContAttrList : public TDragList, public TActiveFlag {
 public:
  // With `ownList` the attributes of `ids` (not owned); otherwise every
  // attribute of the data set in its order, those in `ids` and those of
  // `own` (the attributes defined on the current character, not owned)
  // grey. Dragging a row to the partner list of `pair` adds or removes a
  // dependency; dragging within the list of every attribute, or Alt+Up and
  // Alt+Down there, reorders the data set's attributes.
  TNivraContAttrList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc,
                     const std::vector<int32_t>* ids, const std::vector<int32_t>* own, bool ownList,
                     TDependencyPair* pair);

  // The text of `row` as it is drawn (UTF-8): the label with its prefix
  // "[character,state/state] "; empty when the row's attribute is missing.
  std::string RowText(int row) const;
  // The attribute of `row`; 0 for none.
  int32_t IdAt(int row) const;
  bool IsGreyRow(int row) const;
  // The dragged row while a drag runs, else the selected row (-1: none).
  int GetSelIndex() const;
  // Own list: the row count follows the vector. Repaints.
  void Reload();

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  bool OnDragOver(wxWindow* over, const wxPoint& screen) override;
  bool ShowsDragImageOver(const wxWindow* over) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  uint32_t Count() const;

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  const std::vector<int32_t>* ids_;
  const std::vector<int32_t>* own_;
  bool ownList_;
  TDependencyPair* pair_;
  int rowHeight_;
};

// A read-only drop-down list: one row per attribute of `ids` (not owned)
// with its label, then "[new]".
class TNivraContAttrCombo : public wxOwnerDrawnComboBox {
 public:
  TNivraContAttrCombo(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc,
                      const std::vector<int32_t>* ids);

  // The rows become one per entry of the vector and the "[new]" row; no
  // row is selected.
  void Refill();
  // The text of `row` (UTF-8).
  std::string RowText(int row) const;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
  wxCoord OnMeasureItemWidth(size_t item) const override;

 private:
  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  const std::vector<int32_t>* ids_;
  int rowHeight_;
};

}  // namespace nivra
