/*
 * Shows a character's states as virtual rows that are read from the document through the shared
 * state row rules each time they are painted. The list keeps only the character, item and selected
 * state ids: SetCharacter resets the row count and restores the selection by state id, SetItem
 * only repaints, and Forget drops everything. Presses, Space, drops and Alt-arrow moves change the
 * document through ToggleAttributeState and MoveState; presses, Space and key moves first have the
 * enclosing editor settle its pending text.
 */
#include "attreditors/state_list_wx.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/state_list_rules.h"
#include "directives/directives_app_wx.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "shell/doc_manager_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/state_icons.h"
#include "shell/state_icons_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// The icon sits 2 pixels in and the text starts 4 pixels after it. kTextLeft is also the x below
// which a press counts as a click on the box rather than on the text, and it is the indent of the
// drag image.
constexpr int kIconLeft = 2;
constexpr int kTextLeft = kIconLeft + kStateIconWidth + 4;

}  // namespace

TNivraStateList::TNivraStateList(wxWindow* parent, wxWindowID id, TNivraDocument* doc)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxWANTS_CHARS),
      doc_(doc) {
  // Takes the nearest TAttributeEditFrame up the parent chain; without one, frame_ stays null, and
  // each use checks for that.
  for (wxWindow* w = parent; w != nullptr && frame_ == nullptr; w = w->GetParent())
    frame_ = dynamic_cast<TAttributeEditFrame*>(w);
  SetItemCount(0);
  StateIcons(this);  // made now, not while painting
  Bind(wxEVT_CHAR, &TNivraStateList::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &TNivraStateList::OnKeyDown, this);
  Bind(wxEVT_LISTBOX, &TNivraStateList::OnSelected, this);
  Bind(wxEVT_LEFT_DCLICK, &TNivraStateList::OnDoubleClick, this);
  Bind(wxEVT_SET_FOCUS, &TNivraStateList::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &TNivraStateList::OnFocus, this);
}

TVOCharBaseDesc* TNivraStateList::Char() const {
  return doc_ != nullptr && charId_ != 0 ? doc_->Character(charId_) : nullptr;
}

TVOItemDesc* TNivraStateList::ItemRecord() const {
  return doc_ != nullptr && itemId_ != 0 ? doc_->Item(itemId_) : nullptr;
}

bool TNivraStateList::IsMultistate() const {
  TVOCharBaseDesc* ch = Char();
  return ch != nullptr && IsMultistateType(ch->hdr.type);
}

void TNivraStateList::SetCharacter(TVOCharBaseDesc* ch, bool force) {
  const int32_t id = ch != nullptr ? ch->UniqueId() : 0;
  if (id == charId_ && !force)
    return;
  bool keepInView = false;
  // A forced rebuild of the same character notes whether the selected row is on screen, so it can
  // stay there; a new character forgets the selected state.
  if (id != 0 && id == charId_) {
    const int sel = GetSelIndex();
    keepInView = sel >= 0 && IsRowVisible(static_cast<size_t>(sel));
  } else {
    selectedStateId_ = -1;
  }
  charId_ = id;
  RearmDrawReport();
  if (ch == nullptr) {
    SetItemCount(0);
    selectedStateId_ = -1;
    Refresh();
    return;
  }
  SetItemCount(static_cast<size_t>(StateRowCount(*ch)));
  int row = -1;
  // The remembered state is found by id, so a state that was moved stays selected at its new
  // place: a state now numbered 3 selects row 2. A number of 0 gives no row.
  if (selectedStateId_ != -1) {
    const uint32_t n = ch->StateNumber(selectedStateId_);
    row = n > 0 ? static_cast<int>(n) - 1 : -1;
  }
  if (row >= 0) {
    SetSelection(row);
    if (keepInView && !IsRowVisible(static_cast<size_t>(row)))
      ScrollToRow(static_cast<size_t>(row));
  } else {
    // With nothing to restore, the list goes back to the top, and the first row is selected only
    // for a multistate character.
    ScrollToRow(0);
    SetSelection(IsMultistateType(ch->hdr.type) ? 0 : wxNOT_FOUND);
  }
  NoteSelection();
  Refresh();
}

void TNivraStateList::SetItem(TVOItemDesc* item, bool force) {
  const int32_t id = item != nullptr ? item->UniqueId() : 0;
  if (id == itemId_ && !force)
    return;
  itemId_ = id;
  // The row count does not depend on the item, so a repaint is enough, and only while a character
  // is shown.
  if (charId_ != 0)
    Refresh();
}

void TNivraStateList::Forget() {
  if (IsDragging())
    CancelDrag();
  doc_ = nullptr;
  charId_ = 0;
  itemId_ = 0;
  selectedStateId_ = -1;
  SetItemCount(0);
  Refresh();
}

int TNivraStateList::GetSelIndex() const {
  return GetSelection();
}

int TNivraStateList::SetSelIndex(int row) {
  // A row past the end or below -1 clears the selection and returns -1; -1 itself also clears it
  // but returns 0.
  if (row >= static_cast<int>(GetItemCount()) || row < -1) {
    SetSelection(wxNOT_FOUND);
    NoteSelection();
    return -1;
  }
  SetSelection(row);
  NoteSelection();
  return 0;
}

void TNivraStateList::NoteSelection() {
  const int sel = GetSelection();
  TVOCharBaseDesc* ch = Char();
  selectedStateId_ = sel >= 0 && ch != nullptr ? ch->StateId(static_cast<uint32_t>(sel + 1)) : -1;
}

int TNivraStateList::RowIcon(int row) const {
  TVOCharBaseDesc* ch = Char();
  if (ch == nullptr)
    return -1;
  const TRowIcon icon =
      StateRowIcon(StateRowFactsOf(*doc_, ItemRecord(), ch, static_cast<uint32_t>(row + 1)));
  // Packs the slashed flag into the index for the image list: an inapplicable grey row draws
  // kIconGrey + kIconSlashed.
  return icon.index + (icon.slashed ? kIconSlashed : 0);
}

std::string TNivraStateList::RowText(int row) const {
  TVOCharBaseDesc* ch = Char();
  return ch != nullptr ? StateRowText(*doc_, *ch, row) : std::string();
}

wxCoord TNivraStateList::OnMeasureItem(size_t) const {
  return std::max(kStateIconHeight, GetCharHeight()) + 4;
}

void TNivraStateList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  // Rows are read from the data set as they are painted; a record that
  // cannot be found leaves the row empty and is reported after the paint.
  int icon = -1;
  std::string text;
  try {
    icon = RowIcon(static_cast<int>(n));
    text = RowText(static_cast<int>(n));
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  if (icon >= 0) {
    StateIcons(const_cast<TNivraStateList*>(this))
        .Draw(icon, dc, rect.x + kIconLeft, rect.y + (rect.height - kStateIconHeight) / 2,
              wxIMAGELIST_DRAW_TRANSPARENT);
  }
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                 : wxSYS_COLOUR_WINDOWTEXT));
  const wxString label = wxString::FromUTF8(text);
  const wxCoord h = dc.GetCharHeight();
  dc.DrawText(label, rect.x + kTextLeft, rect.y + (rect.height - h) / 2);
}

bool TNivraStateList::OnRowPress(int row, const wxMouseEvent& event) {
  SetFocus();
  // A rejected text waits to be reported: the click counts for nothing.
  if (IsInvalidPending() || (frame_ != nullptr && !frame_->SettleText()))
    return false;
  // Returning false starts no drag: a press off any row, or on a character that is not multistate,
  // does nothing more.
  if (row < 0 || !IsMultistate())
    return false;
  // The top row is taken before the pressed row is scrolled into view, to tell whether the press
  // scrolled the list.
  const size_t top = GetVisibleRowsBegin();
  if (!IsRowVisible(static_cast<size_t>(row)))
    ScrollToRow(static_cast<size_t>(row));
  const bool scrolled = GetVisibleRowsBegin() != top;
  SetSelIndex(row);
  // A press on the box, left of the text, toggles that state when an item is shown, and starts no
  // drag.
  if (event.GetX() < kTextLeft && itemId_ != 0) {
    Toggle(row);
    return false;
  }
  // A row that scrolled under the pointer is not dragged.
  return !scrolled;
}

void TNivraStateList::Toggle(int row) {
  TVOCharBaseDesc* ch = Char();
  TVOItemDesc* item = ItemRecord();
  // Nothing is toggled without a document or its master record, or when the rules refuse, as with
  // no item or a coding not in the simple form.
  if (doc_ == nullptr || doc_->Master() == nullptr || !CanToggleStates(*doc_, item, ch))
    return;
  const int32_t stateId = ch->StateId(static_cast<uint32_t>(row + 1));
  if (stateId != -1)
    doc_->ToggleAttributeState(item, ch, stateId);
}

void TNivraStateList::OnChar(wxKeyEvent&) {
  // No search by typing; Space is taken as it goes down (OnKeyDown).
}

void TNivraStateList::ToggleSelected() {
  const int sel = GetSelIndex();
  // The cheap checks come first, so Space with no selection or on a character that is not
  // multistate does not make the editor settle its text.
  if (sel < 0 || doc_ == nullptr || doc_->Master() == nullptr || !IsMultistate())
    return;
  if (IsInvalidPending() || (frame_ != nullptr && !frame_->SettleText()))
    return;
  Toggle(sel);
}

void TNivraStateList::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Enter without Ctrl leaves the list through the editor, backwards with Shift, and is not passed
  // on; Ctrl+Enter goes to the default handling.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown()) {
    if (frame_ != nullptr)
      frame_->MoveFromList(event.ShiftDown());
    return;
  }
  // Space toggles the selected state (the list box would select with it).
  if (key == WXK_SPACE && event.GetModifiers() == wxMOD_NONE) {
    ToggleSelected();
    return;
  }
  event.Skip();
}

void TNivraStateList::OnSelected(wxCommandEvent& event) {
  // Keeps the remembered state in step with selections made by mouse or keyboard; the event is
  // skipped so that others see it too.
  NoteSelection();
  event.Skip();
}

void TNivraStateList::OnDoubleClick(wxMouseEvent& event) {
  const int row = VirtualHitTest(event.GetY());
  // Only a double click on the text of the already selected row of a multistate character opens
  // the editor; a click on the box has already toggled.
  if (row < 0 || row != GetSelIndex() || event.GetX() < kTextLeft || !IsMultistate())
    return;
  TVOCharBaseDesc* ch = Char();
  const int32_t stateId = ch->StateId(static_cast<uint32_t>(row + 1));
  doc_->SetProperty(kPropCharId, charId_);
  doc_->SetProperty(kPropStateId, stateId);
  OpenViewByName(WindowDocumentOf(doc_), kViewCharEdit);
}

void TNivraStateList::OnFocus(wxFocusEvent& event) {
  if (frame_ != nullptr)
    frame_->OnControlFocus(event.GetEventType() == wxEVT_SET_FOCUS, this);
  event.Skip();
}

bool TNivraStateList::OnBeginDrag(int row, const wxPoint&) {
  TVOCharBaseDesc* ch = Char();
  return ch != nullptr && IsMultistateType(ch->hdr.type) && row < ch->hdr.stateCount;
}

wxString TNivraStateList::DragLabel(int row) const {
  TVOCharBaseDesc* ch = Char();
  return ch != nullptr ? wxString::FromUTF8(StateRowLabel(*doc_, *ch, row)) : wxString();
}

int TNivraStateList::DragImageIndent() const {
  return kTextLeft;
}

void TNivraStateList::OnDrop(int dragged, const TDropTarget& target, wxWindow*, const wxPoint&) {
  TVOCharBaseDesc* ch = Char();
  if (ch == nullptr)
    return;
  // Makes no move onto no row or onto the dragged row itself. Numbers are 1-based, so dragging row
  // 0 onto row 2 calls MoveState(ch, 1, 3).
  if (target.row >= 0 && target.row != dragged)
    doc_->MoveState(ch, static_cast<uint32_t>(dragged + 1), static_cast<uint32_t>(target.row + 1));
  // Afterwards the target row, or the dragged one when there was no target, is selected and
  // scrolled into view, if the list still has that row.
  const int row = target.row >= 0 ? target.row : dragged;
  if (row < static_cast<int>(GetItemCount())) {
    if (!IsRowVisible(static_cast<size_t>(row)))
      ScrollToRow(static_cast<size_t>(row));
    SetSelIndex(row);
  }
}

void TNivraStateList::OnMoveKeys(int row, int steps) {
  TVOCharBaseDesc* ch = Char();
  if (doc_ == nullptr || doc_->Master() == nullptr || ch == nullptr ||
      !IsMultistateType(ch->hdr.type))
    return;
  if (IsInvalidPending() || (frame_ != nullptr && !frame_->SettleText()))
    return;
  const int from = row + 1;
  // KeyMoveTarget gets the 1-based start, the steps and the state count; a target equal to the
  // start, or not above 0, means no move.
  const int to = KeyMoveTarget(from, steps, ch->hdr.stateCount);
  if (to != from && to > 0)
    doc_->MoveState(ch, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

}  // namespace nivra
