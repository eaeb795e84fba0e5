/*
 * Prints the attribute grid through wxWidgets. The constructor takes the page set-up's paper size
 * and margins and picks the block of cells to print from the grid's selection. It records the
 * block's column widths and a single default row height, and lays the block out on pages.
 * OnPrintPage maps a page number to a span of columns and rows and draws that span's headings and
 * cells, each read from the grid's data source.
 */
#include "attreditors/grid_print_wx.h"

#include <wx/dc.h>

#include <algorithm>

#include "attreditors/attr_grid_wx.h"
#include "attreditors/nivra_data_source_wx.h"
#include "shell/printing_wx.h"

namespace nivra {

TGridPrintout::TGridPrintout(TNivraPrinter& printer, TAttrGrid& grid, const wxString& title)
    : wxPrintout(title), grid_(grid) {
  const wxPageSetupDialogData& setup = printer.PageSetup();
  const wxSize paper = setup.GetPaperSize();  // millimetres
  // A paper size of zero in either direction keeps the page geometry's own defaults.
  if (paper.x > 0 && paper.y > 0) {
    page_.pageWidthMm = paper.x;
    page_.pageHeightMm = paper.y;
  }
  page_.leftMm = setup.GetMarginTopLeft().x;
  page_.topMm = setup.GetMarginTopLeft().y;
  page_.rightMm = setup.GetMarginBottomRight().x;
  page_.bottomMm = setup.GetMarginBottomRight().y;

  std::vector<TCellBlock> selection;
  for (const wxGridBlockCoords& b : grid.GetSelectedBlocks())
    selection.push_back({b.GetLeftCol(), b.GetTopRow(), b.GetRightCol(), b.GetBottomRow()});
  block_ = PrintBlock(selection, grid.GetNumberCols(), grid.GetNumberRows());
  for (int c = block_.left; c <= block_.right; ++c)
    widths_.push_back(grid.GetColSize(c));
  // Every printed row takes the grid's default row height; a block with no rows gets none.
  heights_.assign(static_cast<size_t>(std::max(block_.Rows(), 0)), grid.GetDefaultRowSize());
  layout_ = LayOutPrint(widths_, heights_, grid.GetRowLabelSize(), grid.GetColLabelSize(), page_);
}

void TGridPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = 1;
  *maxPage = PageCount();
  *pageFrom = 1;
  *pageTo = PageCount();
}

bool TGridPrintout::HasPage(int page) {
  return page >= 1 && page <= PageCount();
}

bool TGridPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (dc == nullptr || !HasPage(page))
    return false;
  // Logical units are screen pixels at 3.79 (3.78) per millimetre of paper.
  MapScreenSizeToPaper();
  int ppiX = 0, ppiY = 0;
  GetPPIScreen(&ppiX, &ppiY);
  double sx = 1, sy = 1;
  dc->GetUserScale(&sx, &sy);
  // The device scale is multiplied by screen pixels per millimetre divided by the print constant,
  // so one logical unit has the printout's pixel size on paper; a screen PPI of 0 falls back to
  // 96.
  dc->SetUserScale(sx * (ppiX > 0 ? ppiX : 96) / 25.4 / kPrintPixelsPerMmX,
                   sy * (ppiY > 0 ? ppiY : 96) / 25.4 / kPrintPixelsPerMmY);
  const wxRect paper = GetLogicalPaperRect();
  const int originX = paper.x + static_cast<int>(page_.leftMm * kPrintPixelsPerMmX);
  const int originY = paper.y + static_cast<int>(page_.topMm * kPrintPixelsPerMmY);

  const auto& cs = layout_.columnStarts;
  const auto& rs = layout_.rowStarts;
  // The layout's column span and row span for this page; the last span of each runs to the end of
  // the block.
  const size_t across = static_cast<size_t>(layout_.Across(page));
  const size_t down = static_cast<size_t>(layout_.Down(page));
  const int c0 = cs[across];
  const int c1 = across + 1 < cs.size() ? cs[across + 1] : static_cast<int>(widths_.size());
  const int r0 = rs[down];
  const int r1 = down + 1 < rs.size() ? rs[down + 1] : static_cast<int>(heights_.size());
  const TGridSizes& sizes = grid_.Sizes();
  const int headW = grid_.GetRowLabelSize();
  const int headH = grid_.GetColLabelSize();
  TNivraDataSource& source = *grid_.Source();
  dc->SetFont(grid_.GridFont());
  const TCellColours plain{*wxBLACK, *wxWHITE};
  const TCellColours heading{*wxBLACK, wxColour(0xF0, 0xF0, 0xF0)};
  // Each cell is filled from the data source and then framed by a black rectangle one pixel
  // larger, so neighbouring frames share their lines.
  auto draw = [&](const wxRect& r, int32_t column, int32_t row, const TCellColours& colours) {
    TGridCell cell;
    source.Cell(column, row, cell);
    DrawGridCell(*dc, r, r, cell, CellColours(cell, false, colours, colours));
    dc->SetPen(*wxBLACK_PEN);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->DrawRectangle(r.x, r.y, r.width + 1, r.height + 1);
  };
  // Headings: the corner, the column headings, the row headings.
  draw(wxRect(originX, originY, headW, headH), -1, -1, heading);
  int x = originX + headW;
  for (int c = c0; c < c1; ++c) {
    const int col = block_.left + c;
    const int w = widths_[static_cast<size_t>(c)];
    // A column heading has two parts: a strip numberStrip high, read as row -2, and the rest of
    // the heading height, read as row -1. Row headings split the same way, with column -2
    // numberColumn wide.
    draw(wxRect(x, originY, w, sizes.numberStrip), col, -2, heading);
    draw(wxRect(x, originY + sizes.numberStrip, w, headH - sizes.numberStrip), col, -1, heading);
    x += w;
  }
  int y = originY + headH;
  for (int r = r0; r < r1; ++r) {
    const int row = block_.top + r;
    const int h = heights_[static_cast<size_t>(r)];
    draw(wxRect(originX, y, sizes.numberColumn, h), -2, row, heading);
    draw(wxRect(originX + sizes.numberColumn, y, headW - sizes.numberColumn, h), -1, row, heading);
    x = originX + headW;
    for (int c = c0; c < c1; ++c) {
      const int w = widths_[static_cast<size_t>(c)];
      draw(wxRect(x, y, w, h), block_.left + c, row, plain);
      x += w;
    }
    y += h;
  }
  return true;
}

}  // namespace nivra
