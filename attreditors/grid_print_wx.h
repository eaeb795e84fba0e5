// The printout of the attribute grid: the bounding block of the selection
// when it holds more than one cell, else the whole grid, with the headings
// on every page, inside the page set-up's margins. Column widths and row
// heights keep their screen sizes at 3.79 pixels per millimetre across and
// 3.78 down. Pages run down the rows first, then across the columns; the
// page count is known as soon as the printout is made, so the print dialog
// can offer it.
#pragma once

#include <wx/print.h>

#include <vector>

#include "attreditors/attr_grid_rules.h"

namespace nivra {

class TAttrGrid;
class TNivraPrinter;

class TGridPrintout : public wxPrintout {
 public:
  TGridPrintout(TNivraPrinter& printer, TAttrGrid& grid, const wxString& title);

  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

  const TCellBlock& Block() const { return block_; }
  int PageCount() const { return layout_.PageCount(); }

 private:
  TAttrGrid& grid_;
  TPageGeometry page_;
  TCellBlock block_;
  std::vector<int> widths_;   // of the block's columns
  std::vector<int> heights_;  // of the block's rows
  TPrintLayout layout_;
};

}  // namespace nivra
