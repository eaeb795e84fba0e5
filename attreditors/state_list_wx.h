// The state list: the right-hand pane of the attribute text editor. One row
// per state of the current character (its number, ". " and its text), with a
// picture that shows how the current item is coded for that state; a
// numeric or text character shows one row with its type's letter (and the
// units of a numeric character).
//
// A click on a state's box, or Space on the selected state, codes or uncodes
// it; dragging a row, or Alt+Up and Alt+Down, reorders the states; a double
// click on a state opens "Character edit" on it. Every change goes through
// the data-set document; the list repaints when its editor passes the item
// and character again after the document's notification. It holds record
// ids, never record pointers, and reads the data set whenever it paints.
#pragma once

#include <cstdint>

#include "shell/drag_list_wx.h"

namespace nivra {

class TAttributeEditFrame;
class TNivraDocument;
class TVOCharBaseDesc;
class TVOItemDesc;

class TNivraStateList : public TDragList {
 public:
  // `doc` (not owned) may be null: then the list shows nothing and changes
  // nothing. The editor around it is found up the parent windows.
  TNivraStateList(wxWindow* parent, wxWindowID id, TNivraDocument* doc);

  // Shows the states of `ch` (null: none). Nothing happens for the current
  // character unless `force`; a forced rebuild keeps the selected state
  // selected (and in view, when it was).
  void SetCharacter(TVOCharBaseDesc* ch, bool force);
  // The item whose coding the pictures show (null: none); a changed or
  // forced item repaints the list.
  void SetItem(TVOItemDesc* item, bool force);
  // Forgets the item, the character and the document at once (the data
  // set's records are about to go); the list is empty afterwards.
  void Forget();

  int32_t CharacterId() const { return charId_; }
  int32_t ItemId() const { return itemId_; }
  // The selected row, -1 when none.
  int GetSelIndex() const;
  // Selects `row` (-1: none) and notes its state; -1 when `row` is no row.
  int SetSelIndex(int row);
  // The state id of the selected row, -1 when none.
  int32_t SelectedStateId() const { return selectedStateId_; }

  // The picture index of `row` as it is drawn (a slashed picture is
  // index + kIconSlashed); -1 without a character.
  int RowIcon(int row) const;
  // The text of `row` as it is drawn (UTF-8).
  std::string RowText(int row) const;

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnRowPress(int row, const wxMouseEvent& event) override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  int DragImageIndent() const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  TVOCharBaseDesc* Char() const;
  TVOItemDesc* ItemRecord() const;
  bool IsMultistate() const;
  void Toggle(int row);
  void ToggleSelected();
  void NoteSelection();
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnSelected(wxCommandEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnFocus(wxFocusEvent& event);

  TNivraDocument* doc_;
  TAttributeEditFrame* frame_ = nullptr;  // the enclosing editor, not owned
  int32_t charId_ = 0;
  int32_t itemId_ = 0;
  int32_t selectedStateId_ = -1;
};

}  // namespace nivra
