#include "attreditors/grid_cell_wx.h"

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

#include "attreditors/attr_grid_wx.h"
#include "attreditors/nivra_data_source_wx.h"

namespace nivra {

namespace {

// Room between a cell's edges and its text.
constexpr int kTextInset = 2;

wxColour ColourOf(uint32_t bbggrr) {
  return wxColour(static_cast<unsigned char>(bbggrr & 0xFF),
                  static_cast<unsigned char>((bbggrr >> 8) & 0xFF),
                  static_cast<unsigned char>((bbggrr >> 16) & 0xFF));
}

// The widths of text[0 .. i] for every i, measured once.
wxArrayInt Extents(wxDC& dc, const wxString& text) {
  wxArrayInt widths;
  dc.GetPartialTextExtents(text, widths);
  return widths;
}

// Splits one paragraph into lines of at most `width` pixels, breaking after
// blanks where it can and inside a word that is wider than a line.
void WrapParagraph(wxDC& dc, const wxString& para, int width, wxArrayString& lines) {
  if (para.empty()) {
    lines.Add(wxString());
    return;
  }
  const wxArrayInt widths = Extents(dc, para);
  const size_t n = para.length();
  if (widths.size() != n) {
    lines.Add(para);
    return;
  }
  size_t start = 0;
  while (start < n) {
    const int base = start > 0 ? widths[start - 1] : 0;
    size_t end = start;  // one past the last character that fits
    while (end < n && widths[end] - base <= width)
      ++end;
    if (end >= n) {
      lines.Add(para.Mid(start));
      break;
    }
    // Break after the last blank that fits, else inside the word.
    size_t cut = end;
    while (cut > start && para[cut] != ' ' && para[cut - 1] != ' ')
      --cut;
    if (cut == start)
      cut = std::max(end, start + 1);
    wxString line = para.Mid(start, cut - start);
    line.Trim(true);
    lines.Add(line);
    start = cut;
    while (start < n && para[start] == ' ')
      ++start;
  }
}

}  // namespace

TCellColours CellColours(const TGridCell& cell, bool selected, const TCellColours& defaults,
                         const TCellColours& highlight) {
  if (selected)
    return highlight;
  TCellColours c = defaults;
  if (cell.textColour)
    c.text = ColourOf(*cell.textColour);
  if (cell.background)
    c.background = ColourOf(*cell.background);
  return c;
}

wxArrayString WrapCellText(wxDC& dc, const wxString& text, int width, int height) {
  wxArrayString lines;
  if (text.empty() || width <= 0)
    return lines;
  const int lineHeight = std::max(dc.GetCharHeight(), 1);
  const size_t fit = static_cast<size_t>(std::max(height / lineHeight, 1));
  // Most cells hold one short line: measured once, not wrapped.
  if (text.Find('\n') == wxNOT_FOUND && dc.GetTextExtent(text).x <= width) {
    lines.Add(text);
    return lines;
  }
  // Only as much text is measured as the cell can show (no character is
  // narrower than a pixel), so that a long text costs no more than a short
  // one.
  const size_t most = fit * static_cast<size_t>(width) + 1;
  wxArrayString all;
  bool cutShort = false;
  size_t from = 0;
  while (all.size() <= fit) {
    const size_t nl = text.find('\n', from);
    wxString para = text.substr(from, nl == wxString::npos ? wxString::npos : nl - from);
    if (para.length() > most) {
      para.Truncate(most);
      cutShort = true;
    }
    WrapParagraph(dc, para, width, all);
    if (nl == wxString::npos || cutShort)
      break;
    from = nl + 1;
  }
  if (all.size() <= fit && !cutShort)
    return all;
  if (all.size() < fit) {
    // The cut text still fits: it ends in the ellipsis.
    const size_t last = all.size() - 1;
    all[last] = wxControl::Ellipsize(all[last] + wxString(wxT("\u2026")), dc, wxELLIPSIZE_END,
                                     width, wxELLIPSIZE_FLAGS_NONE);
    return all;
  }
  // Text is left over: the last line that fits ends in an ellipsis.
  for (size_t i = 0; i + 1 < fit; ++i)
    lines.Add(all[i]);
  wxString rest = all[fit - 1] + wxString(wxT("\u2026"));
  lines.Add(wxControl::Ellipsize(rest, dc, wxELLIPSIZE_END, width, wxELLIPSIZE_FLAGS_NONE));
  return lines;
}

void DrawGridCell(wxDC& dc, const wxRect& rect, const wxRect& outer, const TGridCell& cell,
                  const TCellColours& colours) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(colours.background));
  dc.DrawRectangle(rect);
  const wxRect inner = rect.Deflate(kTextInset, 1);
  const wxString text =
      cell.text.empty() ? wxString() : wxString::FromUTF8(cell.text.data(), cell.text.size());
  wxCoord oneLine = -1;
  if (!text.empty() && text.Find('\n') == wxNOT_FOUND) {
    // Most cells hold one short line: measured once, drawn without a clip.
    wxCoord h = 0;
    dc.GetTextExtent(text, &oneLine, &h);
    if (oneLine > inner.width || h > inner.height)
      oneLine = -1;
  }
  if (oneLine >= 0) {
    dc.SetTextForeground(colours.text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int x = inner.x;
    if ((cell.alignment & kAlignCentre) != 0)
      x = inner.x + (inner.width - oneLine) / 2;
    else if ((cell.alignment & kAlignRight) != 0)
      x = inner.GetRight() + 1 - oneLine;
    dc.DrawText(text, x, inner.y);
  } else if (!text.empty()) {
    const wxArrayString lines = WrapCellText(dc, text, inner.width, inner.height);
    wxDCClipper clip(dc, rect);
    dc.SetTextForeground(colours.text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int lineHeight = dc.GetCharHeight();
    int y = inner.y;
    for (const wxString& line : lines) {
      int x = inner.x;
      if ((cell.alignment & (kAlignCentre | kAlignRight)) != 0) {
        const int w = dc.GetTextExtent(line).x;
        x = (cell.alignment & kAlignCentre) != 0 ? inner.x + (inner.width - w) / 2
                                                 : inner.GetRight() + 1 - w;
      }
      dc.DrawText(line, x, y);
      y += lineHeight;
    }
  }
  if ((cell.flags & kCellInapplicable) != 0) {
    // A short red line through the middle; the text stays readable.
    const int left = outer.GetLeft();
    const int right = outer.GetRight();
    const int w = std::min(dc.GetCharWidth() / 2 + 1, (right - left) / 2);
    const int x = left + (right - left + 1) / 2;
    const int y = outer.GetTop() + (outer.GetBottom() - outer.GetTop()) / 2;
    dc.SetPen(*wxThePenList->FindOrCreatePen(wxColour(255, 0, 0), 2));
    dc.DrawLine(x - w, y, x + w, y);
  }
}

void TNivraAttrCell::Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row,
                          int col, bool isSelected) {
  auto* attrGrid = dynamic_cast<TAttrGrid*>(&grid);
  if (attrGrid == nullptr)
    return;
  TGridCell cell;
  attrGrid->Source()->Cell(col, row, cell);
  // The current cell only gets the focus frame, never the highlight.
  const bool selected =
      isSelected && !(row == grid.GetGridCursorRow() && col == grid.GetGridCursorCol());
  dc.SetFont(grid.GetDefaultCellFont());
  DrawGridCell(dc, rect, rect, cell,
               CellColours(cell, selected, attrGrid->CellDefaults(), attrGrid->Highlight()));
}

wxSize TNivraAttrCell::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
  return wxSize(grid.GetDefaultColSize(), grid.GetDefaultRowSize());
}

}  // namespace nivra
