// How a cell of the attribute grid is drawn: its background, its text
// wrapped at word boundaries from the top (an ellipsis where it does not
// fit, centred or right-aligned as the cell says), and the red mark of an
// inapplicable attribute. The headings and the printout draw their cells
// the same way.
#pragma once

#include <wx/grid.h>

#include "attreditors/nivra_data_source.h"

namespace nivra {

class TNivraDataSource;

// The colours a cell is drawn in.
struct TCellColours {
  wxColour text;
  wxColour background;
};

// The colours of `cell`: a selected cell takes the highlight colours;
// otherwise its own colours, else `defaults`.
TCellColours CellColours(const TGridCell& cell, bool selected, const TCellColours& defaults,
                         const TCellColours& highlight);

// Fills `rect` with the background, draws the text inside `rect` and the
// red mark through the middle of `outer` (the cell's whole rectangle) when
// the cell carries kCellInapplicable. The DC's font is used.
void DrawGridCell(wxDC& dc, const wxRect& rect, const wxRect& outer, const TGridCell& cell,
                  const TCellColours& colours);

// The text of a cell as drawn: wrapped at word boundaries into lines of
// at most `width` pixels, as many as fit in `height` (the last one ending
// in an ellipsis when text is left over). Lines are measured with the DC's
// font.
wxArrayString WrapCellText(wxDC& dc, const wxString& text, int width, int height);

// The grid's cell type: draws every cell of the grid from the table's
// content; the current cell is never highlighted (it gets the focus frame).
class TNivraAttrCell : public wxGridCellRenderer {
 public:
  TNivraAttrCell() = default;
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override;
  wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
  wxGridCellRenderer* Clone() const override { return new TNivraAttrCell; }
};

}  // namespace nivra
