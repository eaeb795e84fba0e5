// How a cell of the attribute grid is drawn: its background, its text
// wrapped at word boundaries from the top (an ellipsis where it does not
// fit, centred or right-aligned as the cell says), and the red mark of an
// inapplicable attribute. The headings and the printout draw their cells
// the same way.
#pragma once

#include <wx/grid.h>

#include <string>
#include <unordered_map>
#include <vector>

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

// The texts of the grid's cells as they were measured in one font on one
// kind of DC: the width and height of a one-line text, and the lines (with
// their widths) that a longer text is wrapped into for a cell size. The
// same few texts fill most of a data set's cells and headings, so that
// scrolling, which draws every visible cell again, measures almost nothing.
// Only what was measured is kept, never the data set's content: a text is
// looked up by itself. The owner empties it when the font changes; it
// empties itself when it grows beyond a few thousand texts.
class TCellTextCache {
 public:
  struct TMeasured {
    wxString text;
    int width = 0;   // of the whole text on one line (-1: several lines)
    int height = 0;  // of the text on one line
    // The wrapped lines for the cell size below (width < 0: none yet).
    int wrapWidth = -1;
    int wrapHeight = -1;
    wxArrayString lines;
    std::vector<int> lineWidths;
  };

  // The entry of `utf8` (measured with `dc`'s font when it is new); valid
  // until the next call.
  TMeasured& Get(wxDC& dc, const std::string& utf8);
  // The line height and the average character width of `dc`'s font.
  int LineHeight(wxDC& dc);
  int CharWidth(wxDC& dc);
  void Clear();
  size_t Size() const { return texts_.size(); }

 private:
  std::unordered_map<std::string, TMeasured> texts_;
  int lineHeight_ = -1;
  int charWidth_ = -1;
};

// Fills `rect` with the background, draws the text inside `rect` and the
// red mark through the middle of `outer` (the cell's whole rectangle) when
// the cell carries kCellInapplicable. The DC's font is used; `cache` (may
// be null) holds what was measured before in that font on that kind of DC.
void DrawGridCell(wxDC& dc, const wxRect& rect, const wxRect& outer, const TGridCell& cell,
                  const TCellColours& colours, TCellTextCache* cache = nullptr);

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
