// The owner-drawn lists of the character editor: the character selector
// (one row per character and one extra row for a new one), the controls
// page's two character lists (the characters the current controlling
// attribute makes inapplicable, and every character) and the state lists
// (the states page's: one row per state, and an extra row for a new state of
// a multistate character; the controls page's, in which states are selected
// and never dragged). Rows hold nothing of their own: they are drawn from
// the data set each time. Dragging a row, or Alt+Up and Alt+Down, reorders
// the characters or the states through the data-set document; dragging a
// row between the two lists of a page adds or removes a dependency.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/drag_list_wx.h"

namespace nivra {

class TCharEditDialog;
class TNivraDocument;

// A page holding two lists between which a row is dragged to add or remove
// a dependency: the controls page's character lists, the "Controlled by"
// page's attribute lists.
class TDependencyPair {
 public:
  virtual ~TDependencyPair() = default;
  // The list of the pair that is not `from` (null when `from` is none of
  // them).
  virtual const wxWindow* PartnerOf(const wxWindow* from) const = 0;
  // Whether `over` is the partner of `from`.
  bool IsPartner(const wxWindow* from, const wxWindow* over) const {
    return over != nullptr && over == PartnerOf(from);
  }
  // Whether dropping row `row` of `from` onto its partner would add or
  // remove a dependency.
  virtual bool CanDropAcross(const wxWindow* from, int row) = 0;
  // The drop: adds or removes the dependency; a cycle is reported.
  virtual void DropAcross(const wxWindow* from, int row) = 0;
};

// The active flag of a list of a pair: its selected rows are highlighted
// only while it is set (the list of the pair that last got the focus).
class TActiveFlag {
 public:
  TActiveFlag(wxVListBox* list, bool active) : list_(list), active_(active) {}
  bool IsActive() const { return active_; }
  // Sets the flag; the old value. The list is repainted when it changed.
  bool SetActive(bool active) {
    const bool old = active_;
    active_ = active;
    if (old != active)
      list_->RefreshAll();
    return old;
  }

 protected:
  wxVListBox* list_;
  bool active_;
};

class TNivraCharList : public TDragList, public TActiveFlag {
 public:
  // The selector: every character and an extra row for a new one.
  TNivraCharList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc);
  // A list of the controls page's pair: with `ownList` the characters of
  // `ids` (not owned), else every character (those in `ids` and the
  // current character grey).
  TNivraCharList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc,
                 const std::vector<int32_t>* ids, bool ownList, TDependencyPair* pair);

  // The text of `row` as it is drawn (UTF-8) and whether it is a "[new]" row.
  std::string RowText(int row, bool* isNew = nullptr) const;
  // The character of `row`; 0 for none.
  int32_t IdAt(int row) const;
  // Whether `row` is drawn grey (it cannot be added).
  bool IsGreyRow(int row) const;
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
  bool IsSelector() const { return ids_ == nullptr; }

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  const std::vector<int32_t>* ids_ = nullptr;
  bool own_ = false;
  TDependencyPair* pair_ = nullptr;
  int rowHeight_;
};

class TNivraStateDragList : public TDragList {
 public:
  TNivraStateDragList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                      TNivraDocument* doc);
  // The controls page's list: states are selected (several at once: each
  // click toggles its row) and never dragged; selected rows are bold, the others light, and the
  // states that another controlling attribute of the character uses are grey, the attribute
  // `excluded()` gives left out.
  TNivraStateDragList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog, TNivraDocument* doc,
                      std::function<int32_t()> excluded);

  bool InSelectionMode() const { return static_cast<bool>(excluded_); }

  // The text of `row` as it is drawn (UTF-8); empty for the extra row.
  std::string RowText(int row) const;
  // Repaints the row of state number `number` (1-based; 0: nothing).
  void RefreshStateRow(uint32_t number);

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnRowPress(int row, const wxMouseEvent& event) override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  // Selection mode: a click on `row` selects it or takes it out of the
  // selection, as a change of the selection.
  void ToggleRow(int row);

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  std::function<int32_t()> excluded_;
  int rowHeight_;
};

// Draws `text` in a row of an owner-drawn list of the character editor.
void DrawListRowText(wxDC& dc, const wxRect& rect, const wxString& text, const wxColour& colour);
// The height of a row of the character editor's lists in `list`'s font
// (which it sets to the default GUI font).
int MeasureListRow(wxWindow* list);
// The background of a row of a list of a dependency pair: highlighted only
// when selected, not grey and the list active.
void DrawPairRowBackground(const wxVListBox& list, wxDC& dc, const wxRect& rect, bool highlight);

}  // namespace nivra
