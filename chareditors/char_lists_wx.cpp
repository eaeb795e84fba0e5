/*
 * Draws and drives the editor's two virtual list boxes. TNivraCharList is either the selector over
 * all characters of the data set or a list over a character id vector (own_), optionally paired
 * with a partner list; TNivraStateDragList shows the current character's states, either for
 * reordering or as a multi-select of states. Rows are measured once, and row text is fetched from
 * the document on each paint, so the lists hold no copies of the texts. Dragging and the move keys
 * reorder characters or states through the document's MoveCharacter and MoveState. Drawing errors
 * are reported, and the row is then left undrawn.
 */
#include "chareditors/char_lists_wx.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <set>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/char_edit_rules.h"
#include "chareditors/cont_attr_rules.h"
#include "document/nivra_document.h"
#include "shell/drag_list_rules.h"
#include "shell/pending_invalid_wx.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// Left margin of the row text, in pixels.
constexpr int kTextLeft = 3;

// Fetches the character's text as UTF-8, passing -1 where the state list passes a state id.
std::string FeatureOf(TNivraDocument& doc, int32_t charId) {
  std::string feature;
  doc.GetCharacterText(feature, charId, -1, 0, kTextUtf8);
  return feature;
}

}  // namespace

void DrawListRowText(wxDC& dc, const wxRect& rect, const wxString& text, const wxColour& colour) {
  dc.SetTextForeground(colour);
  // Centres one line of text vertically in the row.
  dc.DrawText(text, rect.x + kTextLeft, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

// Rows are measured once, when the list is made: asking the toolkit for the
// list's default font while it hands the focus around can block.
int MeasureListRow(wxWindow* list) {
  list->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // Adds 4 pixels of padding to the font's character height; both list classes return this value
  // for every row.
  return list->GetCharHeight() + 4;
}

// A transparent pen keeps the rectangle from drawing an outline over the fill.
void DrawPairRowBackground(const wxVListBox& list, wxDC& dc, const wxRect& rect, bool highlight) {
  const wxColour back =
      highlight ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : list.GetBackgroundColour();
  dc.SetBrush(wxBrush(back));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
}

wxCoord TNivraCharList::OnMeasureItem(size_t) const {
  return rowHeight_;
}

wxCoord TNivraStateDragList::OnMeasureItem(size_t) const {
  return rowHeight_;
}

// ---- TNivraCharList -----------------------------------------------------------

TNivraCharList::TNivraCharList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                               TNivraDocument* doc)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
      TActiveFlag(this, true),
      dialog_(dialog),
      doc_(doc),
      rowHeight_(MeasureListRow(this)) {}

TNivraCharList::TNivraCharList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                               TNivraDocument* doc, const std::vector<int32_t>* ids, bool ownList,
                               TDependencyPair* pair)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxHSCROLL),
      TActiveFlag(this, !ownList),
      dialog_(dialog),
      doc_(doc),
      ids_(ids),
      own_(ownList),
      pair_(pair),
      rowHeight_(MeasureListRow(this)) {}

// The number of characters in the master record, or 0 when there is no document or no master
// record.
uint32_t TNivraCharList::Count() const {
  TVONivraMasterDesc* m = doc_ != nullptr ? doc_->Master() : nullptr;
  return m != nullptr ? static_cast<uint32_t>(m->chars().size()) : 0;
}

// An owned list maps rows to its id vector; the other lists ask the document for the character at
// the 1-based number row + 1. A negative or out-of-range row gives 0.
int32_t TNivraCharList::IdAt(int row) const {
  if (row < 0 || doc_ == nullptr)
    return 0;
  if (own_)
    return static_cast<size_t>(row) < ids_->size() ? (*ids_)[static_cast<size_t>(row)] : 0;
  return doc_->CharacterIdAt(static_cast<uint32_t>(row + 1));
}

// Only a list that is neither the selector nor owned greys rows: those whose character
// CanAddControlledChar refuses for the dialog's current character, given ids_.
bool TNivraCharList::IsGreyRow(int row) const {
  if (IsSelector() || own_ || dialog_ == nullptr)
    return false;
  const int32_t id = IdAt(row);
  return id != 0 && !CanAddControlledChar(id, dialog_->CharacterId(), *ids_);
}

// Only an owned list takes its item count from ids_ here; every list repaints.
void TNivraCharList::Reload() {
  if (own_)
    SetItemCount(ids_->size());
  RefreshAll();
}

void TNivraCharList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  if (IsSelector()) {
    TDragList::OnDrawBackground(dc, rect, n);
    return;
  }
  // The highlight is drawn only for a selected row in an active list, and never for a greyed row.
  DrawPairRowBackground(*this, dc, rect,
                        IsSelected(n) && active_ && !IsGreyRow(static_cast<int>(n)));
}

std::string TNivraCharList::RowText(int row, bool* isNew) const {
  if (isNew != nullptr)
    *isNew = false;
  // No text is fetched while the dialog closes.
  if (row < 0 || dialog_ == nullptr || dialog_->IsClosing())
    return {};
  if (!IsSelector()) {
    // A row whose character is missing draws nothing and makes no text
    // record.
    const int32_t id = IdAt(row);
    // A CharacterNumber of 0 is taken to mean the character is missing.
    const uint32_t number = id != 0 ? doc_->CharacterNumber(id) : 0;
    if (number == 0)
      return {};
    return std::to_string(number) + ". " + FeatureOf(*doc_, id);
  }
  const TSelectorRowText r =
      SelectorRowText(static_cast<uint32_t>(row), Count(), dialog_->CurrentNumber(),
                      dialog_->CurrentType() == kCharUndefined, dialog_->IsNewCharacter());
  if (isNew != nullptr)
    *isNew = r.isNew;
  if (!r.feature)
    return r.text;
  // A feature row whose character cannot be found draws empty text rather than a bare number.
  const int32_t id = doc_->CharacterIdAt(static_cast<uint32_t>(row + 1));
  return id != 0 ? r.text + FeatureOf(*doc_, id) : std::string();
}

void TNivraCharList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  std::string text;
  bool isNew = false;
  // A document error raised while fetching the text is reported, and the row is left undrawn
  // instead of letting the error leave the paint handler.
  try {
    text = RowText(static_cast<int>(n), &isNew);
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  dc.SetFont(GetFont());
  const bool selected = IsSelected(n) && active_;
  wxColour colour =
      wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
  // Grey overrides even the selection colour for [new] rows, a disabled list and greyed rows.
  if (isNew || !IsEnabled() || IsGreyRow(static_cast<int>(n)))
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  DrawListRowText(dc, rect, wxString::FromUTF8(text), colour);
}

// Lists other than the selector drag any row that has a character. The selector refuses the extra
// row and, while a new character exists, the last row that holds it: with count 9 and a new
// character, only rows 0 to 7 can be dragged.
bool TNivraCharList::OnBeginDrag(int row, const wxPoint&) {
  if (!IsShown() || dialog_ == nullptr || row < 0)
    return false;
  if (!IsSelector())
    return IdAt(row) != 0;
  const uint32_t count = Count();
  // The extra row, and a new character, stay where they are.
  if (static_cast<uint32_t>(row) >= count)
    return false;
  if (dialog_->IsNewCharacter() && static_cast<uint32_t>(row) + 1 == count)
    return false;
  return true;
}

wxString TNivraCharList::DragLabel(int row) const {
  const int32_t id = IdAt(row);
  return id != 0 ? wxString::FromUTF8(FeatureOf(*doc_, id)) : wxString();
}

// Over the partner list the pair decides; an owned list refuses drops on itself; the other lists
// use the base class's check.
bool TNivraCharList::OnDragOver(wxWindow* over, const wxPoint& screen) {
  if (pair_ != nullptr && pair_->IsPartner(this, over))
    return pair_->CanDropAcross(this, DraggedRow());
  if (own_)
    return false;  // the list of a dependency is not reordered
  return TDragList::OnDragOver(over, screen);
}

bool TNivraCharList::ShowsDragImageOver(const wxWindow* over) const {
  return over == this || (pair_ != nullptr && pair_->IsPartner(this, over));
}

// A drop on the partner goes through the pair and never reorders this list. Rows are 0-based while
// MoveCharacter takes 1-based numbers, hence the +1. A target at or beyond the last movable place
// is ignored, so nothing lands below a new character.
void TNivraCharList::OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
                            const wxPoint&) {
  if (pair_ != nullptr && pair_->IsPartner(this, over)) {
    if (pair_->CanDropAcross(this, dragged))
      pair_->DropAcross(this, dragged);
    return;
  }
  if (own_ || dialog_ == nullptr || target.row < 0 || target.row == dragged)
    return;
  uint32_t count = Count();
  if (dialog_->IsNewCharacter() && count > 0)
    --count;  // the new character keeps the last place
  if (static_cast<uint32_t>(target.row) >= count)
    return;
  doc_->MoveCharacter(static_cast<uint32_t>(dragged + 1), static_cast<uint32_t>(target.row + 1));
}

// KeyMoveTarget gets the 1-based position, the steps and the movable count; a result equal to
// from, or not positive, moves nothing. Keys do nothing while a rejected text waits to be
// reported.
void TNivraCharList::OnMoveKeys(int row, int steps) {
  if (own_ || dialog_ == nullptr || IsInvalidPending())
    return;
  uint32_t count = Count();
  if (dialog_->IsNewCharacter() && count > 0)
    --count;
  const int from = row + 1;
  if (from < 1 || static_cast<uint32_t>(from) > count)
    return;
  const int to = KeyMoveTarget(from, steps, static_cast<int>(count));
  if (to != from && to > 0)
    doc_->MoveCharacter(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

// ---- TNivraStateDragList --------------------------------------------------------

TNivraStateDragList::TNivraStateDragList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                                         TNivraDocument* doc)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
      dialog_(dialog),
      doc_(doc),
      rowHeight_(MeasureListRow(this)) {}

// The selection-mode variant: wxLB_MULTIPLE, plus excluded_, whose result is passed to
// GetUsedControllingStates when a row is drawn.
TNivraStateDragList::TNivraStateDragList(wxWindow* parent, wxWindowID id, TCharEditDialog* dialog,
                                         TNivraDocument* doc, std::function<int32_t()> excluded)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxLB_MULTIPLE),
      dialog_(dialog),
      doc_(doc),
      excluded_(std::move(excluded)),
      rowHeight_(MeasureListRow(this)) {
  // Each click toggles its state, the second of a double click too (the
  // toolkit's own handling would make the row the only one selected).
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    if (!IsInvalidPending())
      ToggleRow(VirtualHitTest(e.GetY()));
  });
}

void TNivraStateDragList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  // Selected states are shown by their weight, not by a highlight.
  if (InSelectionMode())
    DrawPairRowBackground(*this, dc, rect, false);
  else
    TDragList::OnDrawBackground(dc, rect, n);
}

// Rows outside the states, including the extra row at index stateCount, give empty text; state
// numbers are row + 1.
std::string TNivraStateDragList::RowText(int row) const {
  TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr;
  if (ch == nullptr || row < 0 || row >= ch->hdr.stateCount)
    return {};
  const int32_t stateId = ch->StateId(static_cast<uint32_t>(row + 1));
  std::string text;
  doc_->GetCharacterText(text, ch->UniqueId(), stateId, 0, kTextUtf8);
  return std::to_string(row + 1) + ". " + text;
}

// number is 1-based; 0, or a number beyond the item count, does nothing.
void TNivraStateDragList::RefreshStateRow(uint32_t number) {
  if (number > 0 && number <= GetItemCount())
    RefreshRow(number - 1);
}

void TNivraStateDragList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  std::string text;
  bool implicit = false;
  bool used = false;
  try {
    text = RowText(static_cast<int>(n));
    if (TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr) {
      // The implicit state is matched by its number against row n + 1; a negative implicitState
      // means none, and such a row is drawn in italics.
      implicit = ch->hdr.implicitState >= 0 &&
                 ch->StateNumber(ch->hdr.implicitState) == static_cast<uint32_t>(n + 1);
      if (InSelectionMode() && n < static_cast<size_t>(ch->hdr.stateCount)) {
        std::set<int32_t> taken;
        // In selection mode, a state that GetUsedControllingStates reports as taken, given the id
        // from excluded_(), is drawn grey. The set is rebuilt for each row drawn.
        doc_->GetUsedControllingStates(ch, taken, excluded_());
        used = taken.count(ch->StateId(static_cast<uint32_t>(n + 1))) > 0;
      }
    }
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  wxFont font = GetFont();
  if (implicit)
    font.SetStyle(wxFONTSTYLE_ITALIC);
  wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  if (InSelectionMode()) {
    // In selection mode the selection is shown by weight, 700 when selected and 200 otherwise, not
    // by a highlight colour.
    font.SetNumericWeight(IsSelected(n) ? 700 : 200);
    if (used || !IsEnabled())
      colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  } else if (IsSelected(n)) {
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  }
  dc.SetFont(font);
  DrawListRowText(dc, rect, wxString::FromUTF8(text), colour);
}

bool TNivraStateDragList::OnRowPress(int row, const wxMouseEvent&) {
  SetFocus();
  // A rejected text waits to be reported, or the typing cannot be stored:
  // the click counts for nothing.
  const bool settled = !IsInvalidPending() && (dialog_ == nullptr || dialog_->SettleFields());
  // Outside selection mode, the press answers whether the fields settled; in selection mode it
  // always answers false, and the toggle is done here instead.
  if (!InSelectionMode())
    return settled;
  if (settled)
    ToggleRow(row);
  return false;
}

// Toggles the row, makes it current and sends a wxEVT_LISTBOX event carrying the row, so handlers
// see the change as a list selection. Rows outside the item count are ignored.
void TNivraStateDragList::ToggleRow(int row) {
  if (row < 0 || static_cast<size_t>(row) >= GetItemCount())
    return;
  Toggle(static_cast<size_t>(row));
  DoSetCurrent(row);
  wxCommandEvent e(wxEVT_LISTBOX, GetId());
  e.SetEventObject(this);
  e.SetInt(row);
  GetEventHandler()->ProcessEvent(e);
}

// Only states of a multistate character can be dragged, never the extra row, and nothing can be
// dragged in selection mode.
bool TNivraStateDragList::OnBeginDrag(int row, const wxPoint&) {
  if (InSelectionMode())
    return false;
  TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr;
  return ch != nullptr && IsMultistateType(ch->hdr.type) && row >= 0 && row < ch->hdr.stateCount;
}

wxString TNivraStateDragList::DragLabel(int row) const {
  TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr;
  if (ch == nullptr)
    return {};
  std::string text;
  doc_->GetCharacterText(text, ch->UniqueId(), ch->StateId(static_cast<uint32_t>(row + 1)), 0,
                         kTextUtf8);
  return wxString::FromUTF8(text);
}

// When the drop is outside the state rows, the dragged row stays selected. Otherwise the state
// moves, using 1-based numbers, and the target row is selected. After the selection, the parent
// states page, if it is one, shows the selected state.
void TNivraStateDragList::OnDrop(int dragged, const TDropTarget& target, wxWindow*,
                                 const wxPoint&) {
  TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr;
  if (ch == nullptr)
    return;
  int row = dragged;
  if (target.row >= 0 && target.row < ch->hdr.stateCount) {
    if (target.row != dragged)
      doc_->MoveState(ch, static_cast<uint32_t>(dragged + 1),
                      static_cast<uint32_t>(target.row + 1));
    row = target.row;
  }
  if (row < static_cast<int>(GetItemCount())) {
    SetSelection(row);
    if (auto* page = dynamic_cast<TStatesPage*>(GetParent()))
      page->ShowSelectedState();
  }
}

// Like a press, a move needs the fields settled first. The multistate check means the states of
// other types are never moved by keys.
void TNivraStateDragList::OnMoveKeys(int row, int steps) {
  TVOCharBaseDesc* ch = dialog_ != nullptr ? dialog_->Character() : nullptr;
  if (InSelectionMode() || ch == nullptr || !IsMultistateType(ch->hdr.type) || IsInvalidPending() ||
      !dialog_->SettleFields())
    return;
  const int from = row + 1;
  if (from < 1 || from > ch->hdr.stateCount)
    return;
  const int to = KeyMoveTarget(from, steps, ch->hdr.stateCount);
  if (to != from && to > 0)
    doc_->MoveState(ch, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

}  // namespace nivra
