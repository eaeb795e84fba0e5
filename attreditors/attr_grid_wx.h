// The attribute grid: items down, characters across, in each cell the
// item's attribute for the character (computed at paint by the table,
// attreditors/nivra_data_source_wx.h). The column headings show the
// character numbers above the feature texts, the row headings the item
// numbers beside the names.
//
// The grid never changes data itself and never reorders its own rows or
// columns: a heading dragged with the left button asks the document to
// move that character or item, a right-button drag or click opens the
// heading menu (move or copy here; edit, append, insert, delete, font),
// and the document's notifications (handled by the grid frame) bring every
// change back. Keys: Enter and Shift+Enter move as the editor's direction
// choice says, printable characters start typing in the attribute text
// editor below (a space only gives it the focus), Ctrl+V pastes there,
// Ctrl+C copies the selected cells as tab-separated text. While a rejected
// text waits to be reported anywhere in the program, the current cell does
// not move and the grid does not scroll.
#pragma once

#include <wx/grid.h>

#include <cstdint>
#include <functional>
#include <string>

#include "attreditors/attr_grid_rules.h"
#include "attreditors/grid_cell_wx.h"

namespace nivra {

class ExceptionBase;
class TAttributeEditFrame;
class TGridFrame;
class TNivraDataSource;
class TNivraDocument;

// The grid's window id and title.
inline constexpr int kAttrGridId = 503;
inline constexpr const char* kAttrGridTitle = "Attribute grid";

class TAttrGrid : public wxGrid {
 public:
  // `doc` (not owned) may be null; `host` (not owned) may be null: the
  // grid then stands alone (no editor to type into, moves never refused
  // for a pending rejection).
  TAttrGrid(wxWindow* parent, TNivraDocument* doc, TGridFrame* host);
  ~TAttrGrid() override;

  TNivraDataSource* Source() const { return source_; }
  TNivraDocument* Document() const;
  // The data set goes (a revert): the grid shows nothing from now on.
  void ForgetDocument();

  // ---- Font and sizes --------------------------------------------------------

  // Makes `font` the grid's font and sizes rows, columns and headings from
  // it (the first time from scratch, later in proportion, keeping what the
  // user sized); redraws when `redraw`.
  void ApplyFont(const wxFont& font, bool redraw);
  const TGridSizes& Sizes() const { return sizes_; }
  const wxFont& GridFont() const { return font_; }

  // ---- Current cell ------------------------------------------------------------

  // Enter: mode 1 one row down (forward) or up; mode 0 along the row to
  // the next character applicable to the item (any column when the row is
  // no item). True when the current cell moved.
  bool MoveToNextCell(int mode, bool forward);
  // Moves the current cell to (row, col) without asking the editor (the
  // same item and character stay current, or the caller shows them).
  void PlaceCursor(int row, int col);
  // Moves the current cell to (row, col) as a user's move would: the
  // editor shows the new cell, or refuses (false, nothing moves).
  bool GoTo(int row, int col);
  // The item (character) id of a row (column); 0 when it is none.
  int32_t ItemIdOfRow(int row) const;
  int32_t CharIdOfColumn(int col) const;

  // ---- Redrawing after notifications ------------------------------------------

  // Brings the row and column counts up to the data set's.
  void SyncCounts();
  // Redraws one cell, row or column (headings included) where visible.
  void RefreshCellAt(int row, int col);
  void RefreshRowAt(int row);
  void RefreshColumnAt(int col);
  void RefreshRowName(int row);
  void RefreshFeature(int col);
  void RefreshCurrentCell();
  // After a move or an insertion or deletion of columns: the widths the
  // user gave follow their characters (`from` to `to`).
  void MoveColumnWidth(int from, int to);

  // ---- Commands (heading menus; public for the tests) ---------------------------

  void CmEditItem();
  void CmAppendItem();
  void CmInsertItem();
  void CmDeleteItem();
  void CmMoveItemHere();
  void CmCopyItemHere();
  void CmEditCharacter();
  void CmAppendCharacter();
  void CmInsertCharacter();
  void CmDeleteCharacter();
  void CmMoveCharacterHere();
  void CmCopyCharacterHere();
  void CmChooseFont();
  // Copies the selected cells (else the current one) as tab-separated text.
  void CmEditCopy();
  // The selected cells as they are copied.
  wxString SelectedCellsText();

  // A left drop of a dragged heading: the document moves the character
  // (item) from index `from` to index `to`. Always false: the grid never
  // moves its own columns.
  bool OnColumnMoved(int from, int to);
  bool OnRowMoved(int from, int to);

  // Runs a command of the heading menus; false for another id.
  bool RunCommand(int id);
  // The right drag's target and whether the pointer lay past the middle,
  // as the release that opened the menu noted them.
  void SetRightDrag(int to, bool pastMiddle) {
    rightDragTarget_ = to;
    pastMiddle_ = pastMiddle;
  }
  // Asks for a font (the real dialog is modal); tests replace it. An
  // invalid font means cancelled.
  std::function<wxFont(const wxFont& current)> chooseFont;

  // ---- Drawing -----------------------------------------------------------------

  const TCellColours& CellDefaults() const { return defaults_; }
  // What the cells and headings measured in the grid's font.
  TCellTextCache& TextCache() { return textCache_; }
  const TCellColours& Highlight() const { return highlight_; }
  // How the current cell's frame is drawn now.
  enum class FocusStyle { kNone, kDotted, kGrey, kBlack };
  FocusStyle CurrentFocusStyle() const;

  // A heading drag in progress (for the drop mark and the tests).
  struct THeadingDrag {
    bool pressed = false;   // a button went down on a heading
    bool dragging = false;  // the pointer left the heading it was pressed on
    bool columns = false;
    bool right = false;
    int from = -1;
    THeadingDrop drop;
    wxPoint start;
  };
  const THeadingDrag& HeadingDrag() const { return drag_; }

 protected:
  void DrawColLabel(wxDC& dc, int col) override;
  void DrawRowLabel(wxDC& dc, int row) override;
  void DrawColLabels(wxDC& dc, const wxArrayInt& cols) override;
  void DrawRowLabels(wxDC& dc, const wxArrayInt& rows) override;
  void DrawCornerLabel(wxDC& dc) override;
  void DrawCellHighlight(wxDC& dc, const wxGridCellAttr* attr) override;

 private:
  bool HasHost() const { return host_ != nullptr; }
  TAttributeEditFrame* Editor() const;
  void OnSelectCell(wxGridEvent& e);
  void OnKeyDown(wxKeyEvent& e);
  void OnChar(wxKeyEvent& e);
  void OnScroll(wxScrollWinEvent& e);
  void OnWheel(wxMouseEvent& e);
  void OnGridFocus(wxFocusEvent& e);
  void OnIdle(wxIdleEvent& e);
  void OnLabelMouse(wxMouseEvent& e, bool columns);
  void OnLabelCaptureLost(wxMouseCaptureLostEvent& e);
  void OnCommand(wxCommandEvent& e);
  // The heading under a label window point, and whether it lies past the
  // heading's middle (`count` and beyond past the last heading).
  int HeadingAt(bool columns, const wxPoint& labelPoint, bool& beyondMiddle) const;
  bool NearHeadingEdge(bool columns, const wxPoint& labelPoint) const;
  void EndHeadingDrag(const wxPoint& labelPoint);
  void CancelHeadingDrag();
  void DrawHeading(wxDC& dc, const wxRect& rect, int32_t column, int32_t row);
  void DrawDropMark(wxDC& dc, bool columns);
  void OpenView(std::string_view name);
  void OpenItemEditor(int row);
  void OpenCharacterEditor(int col);
  void InsertItem(bool append);
  void InsertCharacter(bool append);
  void ReportFailure(const ExceptionBase& e);
  // Opens the heading menu (a right release).
  void ShowHeadingMenu(bool columns, int from, int to, const wxPoint& labelPoint);
  int ItemCount() const;
  int CharacterCount() const;

  TGridFrame* host_;
  TNivraDataSource* source_ = nullptr;  // owned by the grid (as its table)
  TNivraAttrCell* cellType_ = nullptr;  // a reference held
  wxFont font_;
  TGridSizes sizes_;
  bool sized_ = false;
  bool placing_ = false;  // PlaceCursor: the select event is not the user's
  int rightDragTarget_ = -1;
  bool pastMiddle_ = false;
  THeadingDrag drag_;
  TCellColours defaults_;
  TCellColours highlight_;
  TCellTextCache textCache_;
  FocusStyle shownStyle_ = FocusStyle::kNone;  // of the frame last asked for
  bool failureReported_ = false;
  std::string failureText_;  // reported after the paint
};

}  // namespace nivra
