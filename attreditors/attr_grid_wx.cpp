/*
 * Shows a document's items as grid rows and its characters as grid columns, drawing every cell and
 * heading through a data source table that the grid owns. Moves of the current cell, whether from
 * keys, clicks or the toolkit, pass through GoTo or OnSelectCell, which first ask the host frame
 * to show the attribute and refuse while a rejected text is pending. Typing, pasting and the Enter
 * key are passed to the host's attribute editor rather than edited in the grid. Presses and drags
 * on the heading windows build up drag_, which on release either moves an item or character or
 * opens a heading menu whose choice runs through RunCommand. Font changes go through ApplyFont,
 * which derives sizes_ and keeps column widths the user set in proportion.
 */
#include "attreditors/attr_grid_wx.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/grid_frame_wx.h"
#include "attreditors/nivra_data_source_wx.h"
#include "directives/directives_app_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "shell/command_ids.h"
#include "shell/deletion_prompts.h"
#include "shell/diag_out_win.h"
#include "shell/doc_manager_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/popup_menu_wx.h"
#include "shell/template_table.h"
#include "store/master_desc.h"
#include "util/exception.h"

namespace nivra {

namespace {

// Pixels from a heading's edge within which a press resizes the column.
constexpr int kEdgeSlack = 3;
// The mid-grey of the focus frame while the editor has the focus.
const wxColour kGreyFrame(128, 128, 128);

// Both the main Enter key and the keypad Enter count.
bool IsEnter(int key) {
  return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

}  // namespace

TAttrGrid::TAttrGrid(wxWindow* parent, TNivraDocument* doc, TGridFrame* host)
    : wxGrid(parent, kAttrGridId, wxDefaultPosition, wxDefaultSize,
             wxWANTS_CHARS | wxBORDER_SUNKEN | wxCLIP_CHILDREN, kAttrGridTitle),
      host_(host) {
  // Failures raised inside the data source are routed to ReportFailure, which shows them later
  // rather than at once.
  source_ = new TNivraDataSource(doc);
  source_->SetFailureHandler([this](const ExceptionBase& e) { ReportFailure(e); });
  cellType_ = new TNivraAttrCell;
  auto* attr = new wxGridCellAttr;
  // SetRenderer takes over one reference, so an extra one is taken here for the cellType_ member;
  // the destructor releases it.
  cellType_->IncRef();
  attr->SetRenderer(cellType_);
  attr->SetReadOnly();
  source_->SetCellAttr(attr);
  // Releases the reference that new created, leaving the attribute to whatever reference the data
  // source keeps.
  attr->DecRef();
  // Passing true gives the grid ownership of source_, so it is never deleted in this class.
  SetTable(source_, true, wxGridSelectCells);
  // Cells are never edited in place; typed text goes to the host's editor.
  EnableEditing(false);
  EnableDragColMove(false);
  EnableDragRowMove(false);
  EnableDragRowSize(false);  // every row has the same height
  EnableDragGridSize(false);
  DisableCellEditControl();
  // The toolkit's own highlight pens are set to zero width; the frame comes from DrawCellHighlight
  // instead.
  SetCellHighlightPenWidth(0);
  SetCellHighlightROPenWidth(0);

  defaults_ = {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
               wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)};
  highlight_ = {wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT),
                wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)};

  // Passing false skips the refresh during construction; this first call also sets sized_, so
  // later calls scale from these sizes.
  ApplyFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"),
            false);

  Bind(wxEVT_GRID_SELECT_CELL, &TAttrGrid::OnSelectCell, this);
  Bind(wxEVT_KEY_DOWN, &TAttrGrid::OnKeyDown, this);
  Bind(wxEVT_CHAR, &TAttrGrid::OnChar, this);
  // Every scroll event type goes to OnScroll, so scrolling can be refused while a rejected text is
  // pending.
  for (const wxEventTypeTag<wxScrollWinEvent>& t :
       {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
        wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
        wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(t, &TAttrGrid::OnScroll, this);
  // Wheel and focus events arrive at the inner grid window, not at the grid itself.
  GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, &TAttrGrid::OnWheel, this);
  GetGridWindow()->Bind(wxEVT_SET_FOCUS, &TAttrGrid::OnGridFocus, this);
  GetGridWindow()->Bind(wxEVT_KILL_FOCUS, &TAttrGrid::OnGridFocus, this);
  Bind(wxEVT_IDLE, &TAttrGrid::OnIdle, this);
  // Both heading windows share one mouse handler; the captured flag tells it which orientation the
  // event came from.
  for (bool columns : {true, false}) {
    wxWindow* label = columns ? GetGridColLabelWindow() : GetGridRowLabelWindow();
    for (const wxEventTypeTag<wxMouseEvent>& t :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION,
          wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK})
      label->Bind(t, [this, columns](wxMouseEvent& e) { OnLabelMouse(e, columns); });
    label->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TAttrGrid::OnLabelCaptureLost, this);
  }
  // The corner starts no drag and selects nothing.
  for (const wxEventTypeTag<wxMouseEvent>& t :
       {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK})
    GetGridCornerLabelWindow()->Bind(t, [](wxMouseEvent&) {});
  // Menu events reach RunCommand; ids it does not know are skipped on to other handlers.
  Bind(wxEVT_MENU, &TAttrGrid::OnCommand, this);
}

TAttrGrid::~TAttrGrid() {
  if (cellType_ != nullptr)
    cellType_->DecRef();
}

TNivraDocument* TAttrGrid::Document() const {
  return source_->Document();
}

// After the source forgets the document it reports no rows or columns, and SyncCounts shrinks the
// grid to match.
void TAttrGrid::ForgetDocument() {
  source_->ForgetDocument();
  SyncCounts();
  ForceRefresh();
}

// Null when there is no host or the host is closing, so every caller checks before using the
// editor.
TAttributeEditFrame* TAttrGrid::Editor() const {
  return host_ != nullptr && !host_->IsClosing() ? host_->Editor() : nullptr;
}

int TAttrGrid::ItemCount() const {
  TNivraDocument* doc = Document();
  TVONivraMasterDesc* m = doc != nullptr ? doc->Master() : nullptr;
  return m != nullptr ? static_cast<int>(m->items().size()) : 0;
}

int TAttrGrid::CharacterCount() const {
  TNivraDocument* doc = Document();
  TVONivraMasterDesc* m = doc != nullptr ? doc->Master() : nullptr;
  return m != nullptr ? static_cast<int>(m->chars().size()) : 0;
}

// Grid rows are 0-based while document positions are 1-based, so row 0 asks for item 1. A negative
// row or a missing document gives id 0, which callers take as no item, for example the single
// empty row of an empty data set.
int32_t TAttrGrid::ItemIdOfRow(int row) const {
  TNivraDocument* doc = Document();
  return doc != nullptr && row >= 0 ? doc->ItemIdAt(static_cast<uint32_t>(row) + 1) : 0;
}

int32_t TAttrGrid::CharIdOfColumn(int col) const {
  TNivraDocument* doc = Document();
  return doc != nullptr && col >= 0 ? doc->CharacterIdAt(static_cast<uint32_t>(col) + 1) : 0;
}

// ---- Font and sizes -------------------------------------------------------------

void TAttrGrid::ApplyFont(const wxFont& font, bool redraw) {
  // An invalid font falls back to the system GUI font.
  font_ = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  wxClientDC dc(GetGridWindow());
  dc.SetFont(font_);
  wxCoord w = 0, h = 0, descent = 0, leading = 0;
  // The text extent is measured only to obtain the leading; the line height is the character
  // height plus leading plus one.
  dc.GetTextExtent("Xg", &w, &h, &descent, &leading);
  const int line = dc.GetCharHeight() + leading + 1;
  // Clamped to 1 so a font reporting zero width cannot give zero-width columns.
  const int avg = std::max(dc.GetCharWidth(), 1);
  const TGridSizes old = sizes_;
  // The previous sizes are passed only once sized_ is set, so GridSizesFor can scale values the
  // user changed; for example, a feature strip of 48 at line height 16 becomes 72 at line height
  // 24.
  const TGridSizes next = GridSizesFor(line, avg, sized_ ? &old : nullptr);

  BeginBatch();
  // Cached text depends on the font, so it is dropped before anything is redrawn with the new one.
  textCache_.Clear();
  SetDefaultCellFont(font_);
  SetLabelFont(font_);
  // The true argument also resizes existing rows; nothing is touched when the line height stays
  // the same.
  if (!sized_ || next.rowHeight != old.rowHeight)
    SetDefaultRowSize(next.rowHeight, true);
  // A column whose width differs from the old default counts as set by the user and is rescaled by
  // ScaledWidth; for example, 140 at default 70 becomes 280 at default 140. These widths are
  // collected before SetDefaultColSize resets every column and are reapplied afterwards.
  if (!sized_ || next.columnWidth != old.columnWidth) {
    // The widths the user gave keep their proportion to the default.
    std::vector<std::pair<int, int>> own;
    if (sized_) {
      for (int c = 0; c < GetNumberCols(); ++c) {
        const int width = GetColSize(c);
        if (width != old.columnWidth)
          own.emplace_back(c, ScaledWidth(width, old.columnWidth, next.columnWidth));
      }
    }
    SetDefaultColSize(next.columnWidth, true);
    for (const auto& [c, width] : own)
      SetColSize(c, width);
  }
  // The column heading stacks the number strip above the feature strip, and the row heading places
  // the number column beside the name column; the label-drawing methods split them along these
  // same sizes.
  SetColLabelSize(next.numberStrip + next.featureStrip);
  SetRowLabelSize(next.numberColumn + next.nameColumn);
  sizes_ = next;
  sized_ = true;
  EndBatch();
  if (redraw)
    ForceRefresh();
}

// ---- Current cell -----------------------------------------------------------------

void TAttrGrid::PlaceCursor(int row, int col) {
  // Clamps the position into the grid and moves the cursor without asking the host; placing_ makes
  // OnSelectCell let the move through.
  if (GetNumberRows() <= 0 || GetNumberCols() <= 0)
    return;
  row = std::clamp(row, 0, GetNumberRows() - 1);
  col = std::clamp(col, 0, GetNumberCols() - 1);
  RefreshCurrentCell();  // the old frame reaches beyond its cell
  placing_ = true;
  SetGridCursor(row, col);
  placing_ = false;
}

// Succeeds at once if the cell is already current. Otherwise it fails on an empty grid, while a
// rejected text is pending, or when the host refuses to show the attribute; only after the host
// agrees are the cursor and the view moved.
bool TAttrGrid::GoTo(int row, int col) {
  if (GetNumberRows() <= 0 || GetNumberCols() <= 0)
    return false;
  if (row == GetGridCursorRow() && col == GetGridCursorCol())
    return true;
  if (HasHost() && IsInvalidPending())
    return false;
  if (HasHost() && !host_->ShowCurrentAttribute(col, row))
    return false;
  PlaceCursor(row, col);
  MakeCellVisible(row, col);
  return true;
}

// Handles moves the toolkit starts, such as arrow keys and clicks; moves made by PlaceCursor, or
// with no host, pass straight through.
void TAttrGrid::OnSelectCell(wxGridEvent& e) {
  if (placing_ || !HasHost()) {
    e.Skip();
    return;
  }
  RefreshCurrentCell();  // the old frame reaches beyond its cell
  // While a rejected text waits to be reported the current cell stays;
  // the editor may refuse to leave a text that is not valid.
  if (IsInvalidPending() || !host_->ShowCurrentAttribute(e.GetCol(), e.GetRow())) {
    e.Veto();
    return;
  }
  e.Skip();
}

// Mode 1 moves up or down a row; any other mode moves across, skipping characters that are
// inapplicable to the current row's item. Nothing wraps at an edge. For example, with columns 1, 2
// and 4 of 6 inapplicable, forward from 0 reaches 3, and forward from 5 returns false.
bool TAttrGrid::MoveToNextCell(int mode, bool forward) {
  const int row = GetGridCursorRow();
  const int col = GetGridCursorCol();
  if (row < 0 || col < 0)
    return false;
  ClearSelection();
  if (mode == 1) {
    const int next = row + (forward ? 1 : -1);
    return next >= 0 && next < GetNumberRows() && GoTo(next, col);
  }
  TNivraDocument* doc = Document();
  const int32_t itemId = ItemIdOfRow(row);
  int next = -1;
  if (doc != nullptr && itemId != 0) {
    TVOItemDesc* item = doc->Item(itemId);
    next = NextApplicableColumn(col, forward, CharacterCount(), [&](int c) {
      // The responsible character is an out value that is not used here.
      int32_t responsible = 0;
      return doc->IsInapplicable(item, doc->Character(CharIdOfColumn(c)), responsible) !=
             kApplicable;
    });
  } else {
    // Without an item, as on the empty row, the neighbour is taken plainly; going back from column
    // 0 gives -1, which fails the check below.
    next = col + (forward ? 1 : -1);
    if (next >= GetNumberCols())
      next = -1;
  }
  return next >= 0 && GoTo(row, next);
}

// ---- Keys -------------------------------------------------------------------------

void TAttrGrid::OnKeyDown(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  // Enter without Ctrl or Alt moves to the next cell, and Shift reverses the direction. The event
  // is not skipped, so the toolkit's own Enter move does not happen as well.
  if (IsEnter(key) && !e.ControlDown() && !e.AltDown()) {
    TAttributeEditFrame* editor = Editor();
    MoveToNextCell(editor != nullptr && editor->IsTaxaMode() ? 1 : 0, !e.ShiftDown());
    return;
  }
  if (key == WXK_SPACE && e.GetModifiers() == wxMOD_NONE) {
    // A space only gives the editor the focus (the toolkit's grid would
    // move right).
    if (TAttributeEditFrame* editor = Editor())
      editor->StartTyping(0);
    return;
  }
  // Ctrl+V pastes into the editor's text, not into the grid; Ctrl+C copies the selected cells.
  if (e.GetModifiers() == wxMOD_CONTROL && (key == 'V' || key == 'v')) {
    if (TAttributeEditFrame* editor = Editor())
      editor->PasteIntoText();
    return;
  }
  if (e.GetModifiers() == wxMOD_CONTROL && (key == 'C' || key == 'c')) {
    CmEditCopy();
    return;
  }
  // A move the editor refuses is vetoed in OnSelectCell; scrolling is
  // refused in OnScroll.
  e.Skip();
}

void TAttrGrid::OnChar(wxKeyEvent& e) {
  const int code = e.GetUnicodeKey();
  // Only printable ASCII without Ctrl or Alt starts typing in the editor, and only when a cell is
  // current; a space is passed as 0, the same as the space key in OnKeyDown.
  if (code >= 32 && code <= 126 && !e.ControlDown() && !e.AltDown()) {
    TAttributeEditFrame* editor = Editor();
    if (editor != nullptr && GetGridCursorRow() >= 0 && GetGridCursorCol() >= 0)
      editor->StartTyping(code == ' ' ? 0 : code);
    return;
  }
  e.Skip();
}

void TAttrGrid::OnScroll(wxScrollWinEvent& e) {
  // Returning without Skip swallows the event, so the view does not scroll.
  if (HasHost() && IsInvalidPending())
    return;
  e.Skip();
}

void TAttrGrid::OnWheel(wxMouseEvent& e) {
  if (HasHost() && IsInvalidPending())
    return;
  e.Skip();
}

void TAttrGrid::OnGridFocus(wxFocusEvent& e) {
  // The frame's style depends on where the focus is, so it is repainted when the grid window gains
  // or loses the focus.
  RefreshCurrentCell();
  e.Skip();
}

void TAttrGrid::OnIdle(wxIdleEvent& e) {
  e.Skip();
  // The focus may have moved between two other windows of the program, or
  // to another program and back: the frame shows where it is now.
  const FocusStyle style = CurrentFocusStyle();
  // Repaints only when the style changes, not on every idle event.
  if (style != shownStyle_) {
    shownStyle_ = style;
    RefreshCurrentCell();
  }
}

// ---- Redrawing --------------------------------------------------------------------

void TAttrGrid::SyncCounts() {
  // Brings the grid's row and column counts to the data source's through table messages; rows and
  // columns are always appended or removed at the end.
  const int rows = source_->GetNumberRows();
  const int cols = source_->GetNumberCols();
  BeginBatch();
  if (rows > GetNumberRows()) {
    wxGridTableMessage m(source_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - GetNumberRows());
    ProcessTableMessage(m);
  } else if (rows < GetNumberRows()) {
    wxGridTableMessage m(source_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, GetNumberRows() - rows);
    ProcessTableMessage(m);
  }
  if (cols > GetNumberCols()) {
    wxGridTableMessage m(source_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - GetNumberCols());
    ProcessTableMessage(m);
  } else if (cols < GetNumberCols()) {
    wxGridTableMessage m(source_, wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, GetNumberCols() - cols);
    ProcessTableMessage(m);
  }
  EndBatch();
}

// Reorders the column widths the same way the column was moved; for example, widths a, b, c, d
// moved from 1 to 3 become a, c, d, b. Only the columns between the two positions change, and
// out-of-range or equal positions are ignored.
void TAttrGrid::MoveColumnWidth(int from, int to) {
  const int n = GetNumberCols();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to)
    return;
  std::vector<int> widths(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c)
    widths[static_cast<size_t>(c)] = GetColSize(c);
  const int moved = widths[static_cast<size_t>(from)];
  widths.erase(widths.begin() + from);
  widths.insert(widths.begin() + to, moved);
  BeginBatch();
  for (int c = std::min(from, to); c <= std::max(from, to); ++c)
    SetColSize(c, widths[static_cast<size_t>(c)]);
  EndBatch();
}

void TAttrGrid::RefreshCellAt(int row, int col) {
  if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols())
    return;
  // Passing false lets a partly visible cell count as visible.
  if (IsVisible(row, col, false))
    RefreshBlock(row, col, row, col);
}

void TAttrGrid::RefreshRowAt(int row) {
  if (row < 0 || row >= GetNumberRows())
    return;
  RefreshBlock(row, 0, row, GetNumberCols() - 1);
  RefreshRowName(row);
}

void TAttrGrid::RefreshColumnAt(int col) {
  if (col < 0 || col >= GetNumberCols())
    return;
  RefreshBlock(0, col, GetNumberRows() - 1, col);
  RefreshFeature(col);
}

void TAttrGrid::RefreshRowName(int row) {
  if (row < 0 || row >= GetNumberRows())
    return;
  int x = 0, y = 0;
  // Converts the row's logical top to window coordinates, since the row heading scrolls with the
  // grid.
  CalcScrolledPosition(0, GetRowTop(row), &x, &y);
  GetGridRowLabelWindow()->RefreshRect(wxRect(0, y, GetRowLabelSize(), GetRowHeight(row)));
}

void TAttrGrid::RefreshFeature(int col) {
  if (col < 0 || col >= GetNumberCols())
    return;
  int x = 0, y = 0;
  CalcScrolledPosition(GetColLeft(col), 0, &x, &y);
  GetGridColLabelWindow()->RefreshRect(wxRect(x, 0, GetColWidth(col), GetColLabelSize()));
}

void TAttrGrid::RefreshCurrentCell() {
  const int row = GetGridCursorRow();
  const int col = GetGridCursorCol();
  if (row < 0 || col < 0)
    return;
  // The frame and its handle reach four pixels beyond the cell.
  wxRect r = CellToRect(row, col);
  r.Inflate(5);
  int x = 0, y = 0;
  // CellToRect gives logical coordinates, but RefreshRect needs window coordinates.
  CalcScrolledPosition(r.x, r.y, &x, &y);
  GetGridWindow()->RefreshRect(wxRect(x, y, r.width, r.height));
}

void TAttrGrid::ReportFailure(const ExceptionBase& e) {
  // Never a box from inside a paint: once, after it.
  if (failureReported_)
    return;
  // The flag is never cleared here, so only the first failure is ever shown. The message and
  // severity are captured by value so they outlive the exception.
  failureReported_ = true;
  const std::string text = e.GetMessageText();
  const int severity = e.GetSeverity();
  CallAfter([text, severity] {
    DiagOutWin out;
    out.Output(text.c_str(), nullptr, severity);
  });
}

// ---- Drawing ----------------------------------------------------------------------

TAttrGrid::FocusStyle TAttrGrid::CurrentFocusStyle() const {
  // Black when the focus is in the grid or one of its children, grey when it is elsewhere within
  // the host, dotted when it is in some other window, and none when no window of the program has
  // the focus. The grid is checked before the host at each step, so a grid inside the host still
  // counts as black.
  const wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr)
    return FocusStyle::kNone;
  for (const wxWindow* w = focus; w != nullptr; w = w->GetParent()) {
    if (w == this)
      return FocusStyle::kBlack;
    if (host_ != nullptr && w == static_cast<const wxWindow*>(host_))
      return FocusStyle::kGrey;
  }
  return FocusStyle::kDotted;
}

void TAttrGrid::DrawCellHighlight(wxDC& dc, const wxGridCellAttr*) {
  const int row = GetGridCursorRow();
  const int col = GetGridCursorCol();
  if (row < 0 || col < 0)
    return;
  const FocusStyle style = CurrentFocusStyle();
  if (style == FocusStyle::kNone)
    return;
  wxRect r = CellToRect(row, col);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // Without the focus nearby, a thin dotted frame is drawn just inside the cell.
  if (style == FocusStyle::kDotted) {
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(r.Deflate(1));
    return;
  }
  const wxColour dark = style == FocusStyle::kBlack ? *wxBLACK : kGreyFrame;
  // A dark line just inside the edges, a white one inside it, and a dark
  // one two pixels outside with the handle at the lower right.
  dc.SetPen(wxPen(dark, 1));
  dc.DrawRectangle(r);
  dc.SetPen(wxPen(*wxWHITE, 1));
  dc.DrawRectangle(r.Deflate(1));
  dc.SetPen(wxPen(dark, 1));
  dc.DrawRectangle(r.Inflate(2));
  const wxPoint corner = r.GetBottomRight();
  // The handle is a filled 5-pixel square centred near the corner, ringed by a 7-pixel grey
  // square.
  dc.SetBrush(wxBrush(dark));
  dc.DrawRectangle(corner.x - 1, corner.y - 1, 5, 5);
  dc.SetPen(wxPen(wxColour(120, 120, 120), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(corner.x - 2, corner.y - 2, 7, 7);
}

// Negative indices select heading parts in the data source: -2 is the number part and -1 is the
// text part, for rows and columns alike, so (-2, -2) is the corner's number cell.
void TAttrGrid::DrawHeading(wxDC& dc, const wxRect& rect, int32_t column, int32_t row) {
  TGridCell cell;
  source_->Cell(column, row, cell);
  const TCellColours colours{GetLabelTextColour(), GetLabelBackgroundColour()};
  dc.SetFont(font_);
  DrawGridCell(dc, rect, rect, cell, colours, &textCache_);
  // A medium line at the right and at the bottom.
  dc.SetPen(*wxThePenList->FindOrCreatePen(wxColour(96, 96, 96), 1));
  // Both lines run one pixel further so that they meet at the lower right corner.
  dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom() + 1);
  dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
}

void TAttrGrid::DrawColLabel(wxDC& dc, int col) {
  const int w = GetColWidth(col);
  // Columns of zero width are not drawn.
  if (w <= 0)
    return;
  const int x = GetColLeft(col);
  DrawHeading(dc, wxRect(x, 0, w, sizes_.numberStrip), col, -2);
  DrawHeading(dc, wxRect(x, sizes_.numberStrip, w, GetColLabelSize() - sizes_.numberStrip), col,
              -1);
}

void TAttrGrid::DrawRowLabel(wxDC& dc, int row) {
  const int h = GetRowHeight(row);
  if (h <= 0)
    return;
  const int y = GetRowTop(row);
  DrawHeading(dc, wxRect(0, y, sizes_.numberColumn, h), -2, row);
  DrawHeading(dc, wxRect(sizes_.numberColumn, y, GetRowLabelSize() - sizes_.numberColumn, h), -1,
              row);
}

void TAttrGrid::DrawColLabels(wxDC& dc, const wxArrayInt& cols) {
  wxGrid::DrawColLabels(dc, cols);
  // The drop mark is drawn after the toolkit's headings so it lies on top, and only in the window
  // whose heading is being dragged.
  if (drag_.dragging && drag_.columns)
    DrawDropMark(dc, true);
}

void TAttrGrid::DrawRowLabels(wxDC& dc, const wxArrayInt& rows) {
  wxGrid::DrawRowLabels(dc, rows);
  if (drag_.dragging && !drag_.columns)
    DrawDropMark(dc, false);
}

void TAttrGrid::DrawCornerLabel(wxDC& dc) {
  const int w = GetRowLabelSize();
  const int h = GetColLabelSize();
  DrawHeading(dc, wxRect(0, 0, sizes_.numberColumn, sizes_.numberStrip), -2, -2);
  DrawHeading(dc, wxRect(sizes_.numberColumn, 0, w - sizes_.numberColumn, sizes_.numberStrip), -1,
              -2);
  DrawHeading(dc, wxRect(0, sizes_.numberStrip, sizes_.numberColumn, h - sizes_.numberStrip), -2,
              -1);
  DrawHeading(dc,
              wxRect(sizes_.numberColumn, sizes_.numberStrip, w - sizes_.numberColumn,
                     h - sizes_.numberStrip),
              -1, -1);
}

void TAttrGrid::DrawDropMark(wxDC& dc, bool columns) {
  const int count = columns ? GetNumberCols() : GetNumberRows();
  if (count <= 0)
    return;
  // The boundary the heading would be dropped at.
  const int to = drag_.drop.to;
  // The mark goes after the target when it lies beyond the dragged heading, or is the dragged
  // heading with the pointer past its middle; otherwise it goes before the target. For example,
  // from 1 to 3 gives boundary 4, and from 5 to 3 gives boundary 3.
  const int boundary = to > drag_.from || (to == drag_.from && drag_.drop.pastMiddle) ? to + 1 : to;
  const int b = std::clamp(boundary, 0, count);
  dc.SetPen(wxPen(*wxRED, 3));
  if (columns) {
    // A boundary equal to the count draws the line just after the last heading.
    const int x = b < count ? GetColLeft(b) : GetColRight(count - 1) + 1;
    dc.DrawLine(x, 0, x, GetColLabelSize());
  } else {
    const int y = b < count ? GetRowTop(b) : GetRowBottom(count - 1) + 1;
    dc.DrawLine(0, y, GetRowLabelSize(), y);
  }
}

// ---- Heading drags and menus ------------------------------------------------------

int TAttrGrid::HeadingAt(bool columns, const wxPoint& p, bool& beyondMiddle) const {
  // Returns -1 before the first heading and the count beyond the last, otherwise the index, with
  // beyondMiddle set once the point is past half its size.
  int x = 0, y = 0;
  CalcUnscrolledPosition(p.x, p.y, &x, &y);
  beyondMiddle = false;
  if (columns) {
    const int n = GetNumberCols();
    if (x < 0)
      return -1;
    const int col = XToCol(x, false);
    if (col == wxNOT_FOUND)
      return n;
    beyondMiddle = x - GetColLeft(col) > GetColWidth(col) / 2;
    return col;
  }
  const int n = GetNumberRows();
  if (y < 0)
    return -1;
  const int row = YToRow(y, false);
  if (row == wxNOT_FOUND)
    return n;
  beyondMiddle = y - GetRowTop(row) > GetRowHeight(row) / 2;
  return row;
}

bool TAttrGrid::NearHeadingEdge(bool columns, const wxPoint& p) const {
  if (!columns)
    return false;  // rows are never resized
  int x = 0, y = 0;
  CalcUnscrolledPosition(p.x, p.y, &x, &y);
  const int col = XToCol(x, false);
  if (col == wxNOT_FOUND)
    return false;
  // Within kEdgeSlack pixels of either edge of a column heading.
  return x - GetColLeft(col) <= kEdgeSlack || GetColRight(col) - x <= kEdgeSlack;
}

void TAttrGrid::OnLabelMouse(wxMouseEvent& e, bool columns) {
  wxWindow* label = columns ? GetGridColLabelWindow() : GetGridRowLabelWindow();
  const wxPoint p = e.GetPosition();
  const int count = columns ? CharacterCount() : ItemCount();
  bool beyond = false;
  const int under = HeadingAt(columns, p, beyond);

  // A double-click near a column edge goes to the toolkit; otherwise it opens the editor for the
  // item or character under the pointer, and does nothing on the corner or the empty row or
  // column.
  if (e.LeftDClick()) {
    if (columns && NearHeadingEdge(columns, p)) {
      e.Skip();
      return;
    }
    if (under >= 0 && under < count) {
      if (columns)
        OpenCharacterEditor(under);
      else
        OpenItemEditor(under);
    }
    return;
  }
  if (e.LeftDown() || e.RightDown()) {
    // A new press always ends any earlier drag first.
    CancelHeadingDrag();
    if (e.LeftDown() && NearHeadingEdge(columns, p)) {
      e.Skip();  // the toolkit resizes the column
      return;
    }
    // Only an item or a character can be dragged: not the corner, nor the
    // single empty row or column of a data set without any.
    if (under < 0 || under >= count)
      return;
    // The pressed heading's column (row) becomes current.
    const bool moved = columns ? GoTo(std::max(GetGridCursorRow(), 0), under)
                               : GoTo(under, std::max(GetGridCursorCol(), 0));
    // If the host refuses to leave the current cell, no drag starts.
    if (!moved)
      return;
    // The drag stays merely pressed until the pointer reaches another heading. The mouse is
    // captured so the release still arrives when it happens outside the window.
    drag_ = THeadingDrag{};
    drag_.pressed = true;
    drag_.columns = columns;
    drag_.right = e.RightDown();
    drag_.from = under;
    drag_.start = p;
    if (!label->HasCapture())
      label->CaptureMouse();
    return;
  }
  if (e.Dragging() && drag_.pressed && drag_.columns == columns) {
    // Once the pointer has left the pressed heading the drag stays active, even back over that
    // heading; for example, from 1 over 4 before its middle gives a drop at 3, past the middle.
    const bool beyondStart = under != drag_.from;
    if (beyondStart)
      drag_.dragging = true;
    if (drag_.dragging) {
      drag_.drop = HeadingDropAt(drag_.from, under, beyond, count);
      label->Refresh();
    }
    return;
  }
  if ((e.LeftUp() || e.RightUp()) && drag_.pressed && drag_.columns == columns) {
    // The release is handled only by the window that started the drag.
    EndHeadingDrag(p);
    return;
  }
  if (e.Moving() || e.Dragging()) {
    e.Skip();  // the toolkit's resize cursor
    return;
  }
  // A plain left release is passed on, so the toolkit can finish a column resize.
  if (e.LeftUp())
    e.Skip();
}

void TAttrGrid::EndHeadingDrag(const wxPoint& p) {
  // The drag is copied first because CancelHeadingDrag resets drag_. A right drag opens the menu,
  // with target -1 if it never moved; a left drag moves only if it actually dragged.
  const THeadingDrag drag = drag_;
  CancelHeadingDrag();
  if (drag.right) {
    ShowHeadingMenu(drag.columns, drag.from, drag.dragging ? drag.drop.to : -1, p);
    return;
  }
  if (drag.dragging) {
    if (drag.columns)
      OnColumnMoved(drag.from, drag.drop.to);
    else
      OnRowMoved(drag.from, drag.drop.to);
  }
}

// Releases the capture in both heading windows, and repaints only if a drop mark was shown.
void TAttrGrid::CancelHeadingDrag() {
  const bool repaint = drag_.dragging;
  const bool columns = drag_.columns;
  drag_ = THeadingDrag{};
  for (wxWindow* label : {GetGridColLabelWindow(), GetGridRowLabelWindow()})
    if (label->HasCapture())
      label->ReleaseMouse();
  if (repaint)
    (columns ? GetGridColLabelWindow() : GetGridRowLabelWindow())->Refresh();
}

void TAttrGrid::OnLabelCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is already gone, so the drag is reset without releasing it, and both heading
  // windows are repainted to clear any mark.
  drag_ = THeadingDrag{};
  GetGridColLabelWindow()->Refresh();
  GetGridRowLabelWindow()->Refresh();
}

bool TAttrGrid::OnColumnMoved(int from, int to) {
  TNivraDocument* doc = Document();
  // Positions become 1-based for the document; an equal, negative or document-less move is
  // ignored.
  if (from != to && from >= 0 && to >= 0 && doc != nullptr)
    doc->MoveCharacter(static_cast<uint32_t>(from) + 1, static_cast<uint32_t>(to) + 1);
  return false;
}

bool TAttrGrid::OnRowMoved(int from, int to) {
  TNivraDocument* doc = Document();
  if (from != to && from >= 0 && to >= 0 && doc != nullptr)
    doc->MoveItem(static_cast<uint32_t>(from) + 1, static_cast<uint32_t>(to) + 1);
  return false;
}

void TAttrGrid::ShowHeadingMenu(bool columns, int from, int to, const wxPoint& labelPoint) {
  bool beyond = false;
  const int under = HeadingAt(columns, labelPoint, beyond);
  // Recomputed from the release point: past the middle when the target lies before the heading
  // under the pointer, or is that heading with the pointer beyond its middle. The target and flag
  // are kept for the Move and Copy commands the menu may run.
  pastMiddle_ = to < under || (to == under && beyond);
  rightDragTarget_ = to;
  if (from < 0)
    return;
  // Checks that the pressed heading is a real item or character, not the empty row or column.
  const bool valid = from + 1 <= (columns ? CharacterCount() : ItemCount());
  wxWindow* label = columns ? GetGridColLabelWindow() : GetGridRowLabelWindow();
  const int chosen =
      ChooseFromPopupMenu(label, GridHeadingMenu(columns, valid, from, to), labelPoint);
  // Zero means the menu closed without a choice.
  if (chosen != 0)
    RunCommand(chosen);
}

void TAttrGrid::OnCommand(wxCommandEvent& e) {
  if (!RunCommand(e.GetId()))
    e.Skip();
}

// Returns true for every menu id it knows, including the two cancel entries, which do nothing.
bool TAttrGrid::RunCommand(int id) {
  switch (id) {
    case cmd::kEditItem:
      CmEditItem();
      break;
    case cmd::kAppendItem:
      CmAppendItem();
      break;
    case cmd::kInsertItem:
      CmInsertItem();
      break;
    case cmd::kDeleteItem:
      CmDeleteItem();
      break;
    case cmd::kMoveItemHere:
      CmMoveItemHere();
      break;
    case cmd::kCopyItemHere:
      CmCopyItemHere();
      break;
    case cmd::kEditCharacter:
      CmEditCharacter();
      break;
    case cmd::kAppendCharacter:
      CmAppendCharacter();
      break;
    case cmd::kInsertCharacter:
      CmInsertCharacter();
      break;
    case cmd::kDeleteCharacter:
      CmDeleteCharacter();
      break;
    case cmd::kMoveCharacterHere:
      CmMoveCharacterHere();
      break;
    case cmd::kCopyCharacterHere:
      CmCopyCharacterHere();
      break;
    case cmd::kChooseFont:
      CmChooseFont();
      break;
    case cmd::kCancelItemMenu:
    case cmd::kCancelCharacterMenu:
      break;
    default:
      return false;
  }
  return true;
}

// ---- Commands ---------------------------------------------------------------------

void TAttrGrid::OpenView(std::string_view name) {
  TNivraDocument* doc = Document();
  if (doc != nullptr)
    OpenViewByName(WindowDocumentOf(doc), name);
}

// The editor views read which item or character to show from document properties, so the property
// is set before the view is opened by name.
void TAttrGrid::OpenItemEditor(int row) {
  TNivraDocument* doc = Document();
  if (doc == nullptr)
    return;
  doc->SetProperty(kPropItemId, ItemIdOfRow(row));
  OpenView(kViewItemEdit);
}

void TAttrGrid::OpenCharacterEditor(int col) {
  TNivraDocument* doc = Document();
  if (doc == nullptr)
    return;
  doc->SetProperty(kPropCharId, CharIdOfColumn(col));
  // A state id of -1 is set along with the character.
  doc->SetProperty(kPropStateId, -1);
  OpenView(kViewCharEdit);
}

void TAttrGrid::CmEditItem() {
  if (ItemIdOfRow(GetGridCursorRow()) != 0)
    OpenItemEditor(GetGridCursorRow());
}

void TAttrGrid::CmEditCharacter() {
  if (CharIdOfColumn(GetGridCursorCol()) != 0)
    OpenCharacterEditor(GetGridCursorCol());
}

void TAttrGrid::InsertItem(bool append) {
  TNivraDocument* doc = Document();
  if (doc == nullptr || doc->Master() == nullptr)
    return;
  const int row = GetGridCursorRow();
  // Zero appends; otherwise the cursor's 1-based position is used, so row 2 gives position 3.
  // Insertion also appends when the cursor is not on an item.
  const uint32_t position = !append && ItemIdOfRow(row) != 0 ? static_cast<uint32_t>(row) + 1 : 0;
  const int32_t id = doc->InsertItem(std::string(), position);
  // An id of 0 means nothing was inserted, and no editor opens.
  if (id != 0) {
    doc->SetProperty(kPropItemId, id);
    OpenView(kViewItemEdit);
  }
}

void TAttrGrid::InsertCharacter(bool append) {
  TNivraDocument* doc = Document();
  if (doc == nullptr || doc->Master() == nullptr)
    return;
  const int col = GetGridCursorCol();
  const uint32_t position =
      !append && CharIdOfColumn(col) != 0 ? static_cast<uint32_t>(col) + 1 : 0;
  const int32_t id = doc->InsertCharacter(position);
  if (id != 0) {
    doc->SetProperty(kPropCharId, id);
    doc->SetProperty(kPropStateId, -1);
    OpenView(kViewCharEdit);
  }
}

void TAttrGrid::CmAppendItem() {
  InsertItem(true);
}
void TAttrGrid::CmInsertItem() {
  InsertItem(false);
}
void TAttrGrid::CmAppendCharacter() {
  InsertCharacter(true);
}
void TAttrGrid::CmInsertCharacter() {
  InsertCharacter(false);
}

void TAttrGrid::CmDeleteItem() {
  TNivraDocument* doc = Document();
  const int32_t id = ItemIdOfRow(GetGridCursorRow());
  if (doc == nullptr || id == 0)
    return;
  std::string name;
  doc->GetItemName(name, id, 0, kTextUtf8);
  // A failure is reported only if the user confirmed and the deletion was then refused.
  if (ConfirmDeletion(ItemDeletionQuestion(doc->ItemNumber(id), name)) &&
      !doc->DeleteItem(id, false))
    ReportDeletionFailure();
}

void TAttrGrid::CmDeleteCharacter() {
  TNivraDocument* doc = Document();
  const int32_t id = CharIdOfColumn(GetGridCursorCol());
  if (doc == nullptr || id == 0)
    return;
  std::string feature;
  doc->GetCharacterText(feature, id, -1, 0, kTextUtf8);
  if (ConfirmDeletion(CharacterDeletionQuestion(doc->CharacterNumber(id), feature)) &&
      !doc->DeleteCharacter(id, false))
    ReportDeletionFailure();
}

void TAttrGrid::CmMoveItemHere() {
  // The cursor row is the source, because pressing the heading made it current before the menu
  // opened.
  OnRowMoved(GetGridCursorRow(), rightDragTarget_);
}

void TAttrGrid::CmMoveCharacterHere() {
  OnColumnMoved(GetGridCursorCol(), rightDragTarget_);
}

void TAttrGrid::CmCopyItemHere() {
  TNivraDocument* doc = Document();
  const int a = GetGridCursorRow();
  if (doc == nullptr || ItemIdOfRow(a) == 0 || rightDragTarget_ < 0)
    return;
  // CopyTarget gives the copy's position; for example, from 1 to 3 past the middle copies to 4,
  // and from 5 to 3 not past the middle copies to 3. On success the copy becomes current.
  const int p = CopyTarget(a, rightDragTarget_, pastMiddle_);
  if (doc->CopyItem(static_cast<uint32_t>(a) + 1, static_cast<uint32_t>(p) + 1) != 0)
    GoTo(p, std::max(GetGridCursorCol(), 0));
}

void TAttrGrid::CmCopyCharacterHere() {
  TNivraDocument* doc = Document();
  const int a = GetGridCursorCol();
  if (doc == nullptr || CharIdOfColumn(a) == 0 || rightDragTarget_ < 0)
    return;
  const int p = CopyTarget(a, rightDragTarget_, pastMiddle_);
  if (doc->CopyCharacter(static_cast<uint32_t>(a) + 1, static_cast<uint32_t>(p) + 1) != 0)
    GoTo(std::max(GetGridCursorRow(), 0), p);
}

void TAttrGrid::CmChooseFont() {
  wxFont chosen;
  // When set, the chooseFont hook replaces the font dialog.
  if (chooseFont) {
    chosen = chooseFont(font_);
  } else {
    wxFontData data;
    data.SetInitialFont(font_);
    data.SetAllowSymbols(true);
    wxFontDialog dlg(this, data);
    if (dlg.ShowModal() != wxID_OK)
      return;
    chosen = dlg.GetFontData().GetChosenFont();
  }
  // An invalid result, such as a cancelled choice, leaves the font unchanged.
  if (!chosen.IsOk())
    return;
  wxBusyCursor wait;
  ApplyFont(chosen, true);
}

// With nothing selected, only the current cell is copied. Otherwise the bounding block of all
// selected blocks is taken, with its bottom and right clipped to the grid; cells inside it but
// outside the selection stay empty while their tabs keep the layout. Each row ends with CR LF, and
// with no current cell the text is empty.
wxString TAttrGrid::SelectedCellsText() {
  int top = GetGridCursorRow(), bottom = top, left = GetGridCursorCol(), right = left;
  std::vector<TCellBlock> blocks;
  for (const wxGridBlockCoords& b : GetSelectedBlocks())
    blocks.push_back({b.GetLeftCol(), b.GetTopRow(), b.GetRightCol(), b.GetBottomRow()});
  if (!blocks.empty()) {
    // The bounding block of the selection (a single cell is itself).
    top = left = INT32_MAX;
    bottom = right = -1;
    for (const TCellBlock& b : blocks) {
      top = std::min(top, b.top);
      left = std::min(left, b.left);
      bottom = std::min(std::max(bottom, b.bottom), GetNumberRows() - 1);
      right = std::min(std::max(right, b.right), GetNumberCols() - 1);
    }
  }
  wxString out;
  if (top < 0 || left < 0)
    return out;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (c > left)
        out += '\t';
      if (blocks.empty() || IsInSelection(r, c))
        out += source_->GetValue(r, c);
    }
    out += "\r\n";
  }
  return out;
}

void TAttrGrid::CmEditCopy() {
  const wxString text = SelectedCellsText();
  if (text.empty())
    return;
  wxClipboardLocker lock;
  // The double negation checks that the clipboard actually opened; the clipboard takes over the
  // new data object.
  if (!!lock)
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

}  // namespace nivra
