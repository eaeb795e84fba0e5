/*
 * Draws the controlling-attribute lists and combo of the character editor from the data set each
 * time a row is painted, and turns drags and Alt+arrow keys into document calls. The two lists of
 * a pair share the page's id vectors by pointer: the own list shows `ids_`, while the other shows
 * every attribute in the data set's order and greys those in `ids_` or `own_`. A drag onto the
 * partner list goes to TDependencyPair, while a drag or key move inside the list of every
 * attribute calls MoveControllingAttribute with 1-based positions. The combo's item strings only
 * set its row count; OnDrawItem draws each row's label, and the row after the last attribute reads
 * "[new]".
 */
#include "chareditors/cont_attr_lists_wx.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/cont_attr_rules.h"
#include "document/nivra_document.h"
#include "shell/drag_list_rules.h"
#include "shell/pending_invalid_wx.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// The label of attribute `id`, empty when the record is missing (nothing
// is drawn and no text record is made for it).
std::string LabelOf(TNivraDocument& doc, int32_t id, bool prefix) {
  if (id == 0 || doc.Controlling(id, false) == nullptr)
    return {};
  std::string label;
  // `prefix` selects the "[character,state/state] " form used for list rows; drag labels pass
  // false.
  doc.GetControllingLabel(id, label, kTextUtf8, prefix);
  return label;
}

}  // namespace

// ---- TNivraContAttrList -----------------------------------------------------------

TNivraContAttrList::TNivraContAttrList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                                       TNivraDocument* doc, const std::vector<int32_t>* ids,
                                       const std::vector<int32_t>* own, bool ownList,
                                       TDependencyPair* pair)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxHSCROLL),
      TActiveFlag(this, !ownList),
      dialog_(dialog),
      doc_(doc),
      ids_(ids),
      own_(own),
      ownList_(ownList),
      pair_(pair),
      rowHeight_(MeasureListRow(this)) {}

wxCoord TNivraContAttrList::OnMeasureItem(size_t) const {
  return rowHeight_;
}

uint32_t TNivraContAttrList::Count() const {
  // The list of every attribute has one row per attribute in the data set, and none while there is
  // no document or master record.
  TVONivraMasterDesc* m = doc_ != nullptr ? doc_->Master() : nullptr;
  return m != nullptr ? static_cast<uint32_t>(m->controlling().size()) : 0;
}

int32_t TNivraContAttrList::IdAt(int row) const {
  if (row < 0 || doc_ == nullptr || doc_->Master() == nullptr)
    return 0;
  const auto r = static_cast<size_t>(row);
  // The own list indexes the page's vector and the other list the data set's order; a row past
  // either end gives 0.
  if (ownList_)
    return r < ids_->size() ? (*ids_)[r] : 0;
  const std::vector<int32_t>& all = doc_->Master()->controlling();
  return r < all.size() ? all[r] : 0;
}

bool TNivraContAttrList::IsGreyRow(int row) const {
  if (ownList_)
    return false;
  const int32_t id = IdAt(row);
  // A row is grey when its attribute is already in `ids` or is defined on the current character,
  // as CanApplyAttribute decides; such an attribute cannot be added.
  return id != 0 && !CanApplyAttribute(id, *ids_, *own_);
}

int TNivraContAttrList::GetSelIndex() const {
  return IsDragging() ? DraggedRow() : GetSelection();
}

void TNivraContAttrList::Reload() {
  // Only the own list's row count is reset here, from its vector's size.
  if (ownList_)
    SetItemCount(ids_->size());
  RefreshAll();
}

std::string TNivraContAttrList::RowText(int row) const {
  // Nothing is looked up while the dialog closes, so rows painted then stay blank.
  if (dialog_ == nullptr || dialog_->IsClosing())
    return {};
  return LabelOf(*doc_, IdAt(row), true);
}

void TNivraContAttrList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  DrawPairRowBackground(*this, dc, rect,
                        IsSelected(n) && active_ && !IsGreyRow(static_cast<int>(n)));
}

void TNivraContAttrList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  std::string text;
  bool grey = false;
  // Reading a missing record throws; the failure is reported and the row is left undrawn, so the
  // exception does not leave the drawing code.
  try {
    text = RowText(static_cast<int>(n));
    grey = IsGreyRow(static_cast<int>(n));
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  dc.SetFont(GetFont());
  wxColour colour = wxSystemSettings::GetColour(
      IsSelected(n) && active_ ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
  // Grey text overrides the highlight colour, both for rows that cannot be added and for a
  // disabled list.
  if (grey || !IsEnabled())
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  DrawListRowText(dc, rect, wxString::FromUTF8(text), colour);
}

bool TNivraContAttrList::OnBeginDrag(int row, const wxPoint&) {
  // A drag starts only in a visible list with a dialog, on a row that has an attribute.
  return IsShown() && dialog_ != nullptr && IdAt(row) != 0;
}

wxString TNivraContAttrList::DragLabel(int row) const {
  // The drag image shows the label without its prefix.
  return wxString::FromUTF8(LabelOf(*doc_, IdAt(row), false));
}

bool TNivraContAttrList::OnDragOver(wxWindow* over, const wxPoint& screen) {
  // A drag over the partner list is judged by the pair. Otherwise the own list refuses every
  // target, since it is not reordered, and the list of every attribute lets TDragList judge the
  // reorder.
  if (pair_ != nullptr && pair_->IsPartner(this, over))
    return pair_->CanDropAcross(this, DraggedRow());
  if (ownList_)
    return false;
  return TDragList::OnDragOver(over, screen);
}

bool TNivraContAttrList::ShowsDragImageOver(const wxWindow* over) const {
  return over == this || (pair_ != nullptr && pair_->IsPartner(this, over));
}

void TNivraContAttrList::OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
                                const wxPoint&) {
  if (pair_ != nullptr && pair_->IsPartner(this, over)) {
    // CanDropAcross is checked again at the drop, so DropAcross runs only for a row the pair
    // accepts.
    if (pair_->CanDropAcross(this, dragged))
      pair_->DropAcross(this, dragged);
    return;
  }
  // Within a list, only the list of every attribute reorders, and only onto another existing row.
  if (ownList_ || dialog_ == nullptr || target.row < 0 || target.row == dragged ||
      static_cast<uint32_t>(target.row) >= Count())
    return;
  // Rows are 0-based and the document's positions 1-based: dragging row 0 onto row 2 moves
  // attribute 1 to position 3.
  doc_->MoveControllingAttribute(static_cast<uint32_t>(dragged + 1),
                                 static_cast<uint32_t>(target.row + 1));
}

void TNivraContAttrList::OnMoveKeys(int row, int steps) {
  // Key moves are refused in the own list, without a dialog, or while IsInvalidPending() is true;
  // the row then becomes a 1-based position checked against the attribute count.
  if (ownList_ || dialog_ == nullptr || IsInvalidPending())
    return;
  const int from = row + 1;
  const int count = static_cast<int>(Count());
  if (from < 1 || from > count)
    return;
  // KeyMoveTarget turns the steps into a target position; the move happens only when that position
  // differs from the start and is positive.
  const int to = KeyMoveTarget(from, steps, count);
  if (to != from && to > 0)
    doc_->MoveControllingAttribute(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

// ---- TNivraContAttrCombo ------------------------------------------------------------

TNivraContAttrCombo::TNivraContAttrCombo(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                                         TNivraDocument* doc, const std::vector<int32_t>* ids)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY),
      dialog_(dialog),
      doc_(doc),
      ids_(ids),
      rowHeight_(MeasureListRow(this)) {}

void TNivraContAttrCombo::Refill() {
  // The strings only set the row count, since OnDrawItem draws each row from RowText. There is one
  // more row than attributes, for "[new]": with 2 attributes the rows are "1", "2" and "3".
  wxArrayString rows;
  for (size_t i = 0; i <= ids_->size(); ++i)
    rows.Add(std::to_string(i + 1));
  Set(rows);
  Refresh();
}

std::string TNivraContAttrCombo::RowText(int row) const {
  if (row < 0 || dialog_ == nullptr || dialog_->IsClosing())
    return {};
  const auto r = static_cast<size_t>(row);
  if (r == ids_->size())
    return "[new]";
  return r < ids_->size() ? LabelOf(*doc_, (*ids_)[r], false) : std::string();
}

void TNivraContAttrCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  if (item == wxNOT_FOUND)
    return;
  std::string text;
  try {
    text = RowText(item);
  } catch (const ExceptionBase&) {
    return;  // a missing record draws nothing
  }
  // wxODCB_PAINTING_SELECTED picks the highlight text colour for the selected row.
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  dc.SetFont(GetFont());
  DrawListRowText(
      dc, rect, wxString::FromUTF8(text),
      wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
}

wxCoord TNivraContAttrCombo::OnMeasureItem(size_t) const {
  return rowHeight_;
}

wxCoord TNivraContAttrCombo::OnMeasureItemWidth(size_t) const {
  return -1;  // the width of the control
}

}  // namespace nivra
