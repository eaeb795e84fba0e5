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
// Texts measured before the cache starts again.
constexpr size_t kMostCachedTexts = 20000;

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

// The one-line size of `m.text` (width -1 for a text of several lines).
void MeasureOneLine(wxDC& dc, TCellTextCache::TMeasured& m) {
  m.width = -1;
  m.height = 0;
  if (m.text.Find('\n') != wxNOT_FOUND)
    return;
  wxCoord w = 0, h = 0;
  dc.GetTextExtent(m.text, &w, &h);
  m.width = w;
  m.height = h;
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

TCellTextCache::TMeasured& TCellTextCache::Get(wxDC& dc, const std::string& utf8) {
  auto it = texts_.find(utf8);
  if (it != texts_.end())
    return it->second;
  if (texts_.size() >= kMostCachedTexts)
    texts_.clear();
  TMeasured& m = texts_[utf8];
  m.text = wxString::FromUTF8(utf8.data(), utf8.size());
  MeasureOneLine(dc, m);
  return m;
}

int TCellTextCache::LineHeight(wxDC& dc) {
  if (lineHeight_ < 0)
    lineHeight_ = dc.GetCharHeight();
  return lineHeight_;
}

int TCellTextCache::CharWidth(wxDC& dc) {
  if (charWidth_ < 0)
    charWidth_ = dc.GetCharWidth();
  return charWidth_;
}

void TCellTextCache::Clear() {
  texts_.clear();
  lineHeight_ = -1;
  charWidth_ = -1;
}

void DrawGridCell(wxDC& dc, const wxRect& rect, const wxRect& outer, const TGridCell& cell,
                  const TCellColours& colours, TCellTextCache* cache) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxTheBrushList->FindOrCreateBrush(colours.background));
  dc.DrawRectangle(rect);
  if (!cell.text.empty()) {
    const wxRect inner = rect.Deflate(kTextInset, 1);
    TCellTextCache::TMeasured local;
    TCellTextCache::TMeasured* m = &local;
    if (cache != nullptr) {
      m = &cache->Get(dc, cell.text);
    } else {
      local.text = wxString::FromUTF8(cell.text.data(), cell.text.size());
      MeasureOneLine(dc, local);
    }
    dc.SetTextForeground(colours.text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const bool aligned = (cell.alignment & (kAlignCentre | kAlignRight)) != 0;
    const auto left = [&](int width) {
      if ((cell.alignment & kAlignCentre) != 0)
        return inner.x + (inner.width - width) / 2;
      if ((cell.alignment & kAlignRight) != 0)
        return inner.GetRight() + 1 - width;
      return inner.x;
    };
    if (m->width >= 0 && m->width <= inner.width && m->height <= inner.height) {
      // Most cells hold one short line: drawn without a clip.
      dc.DrawText(m->text, left(m->width), inner.y);
    } else {
      if (m->wrapWidth != inner.width || m->wrapHeight != inner.height) {
        m->lines = WrapCellText(dc, m->text, inner.width, inner.height);
        m->lineWidths.clear();
        m->wrapWidth = inner.width;
        m->wrapHeight = inner.height;
      }
      if (aligned && m->lineWidths.size() != m->lines.size()) {
        m->lineWidths.clear();
        for (const wxString& line : m->lines)
          m->lineWidths.push_back(dc.GetTextExtent(line).x);
      }
      wxDCClipper clip(dc, rect);
      const int lineHeight = cache != nullptr ? cache->LineHeight(dc) : dc.GetCharHeight();
      int y = inner.y;
      for (size_t i = 0; i < m->lines.size(); ++i) {
        dc.DrawText(m->lines[i], aligned ? left(m->lineWidths[i]) : inner.x, y);
        y += lineHeight;
      }
    }
  }
  if ((cell.flags & kCellInapplicable) != 0) {
    // A short red line through the middle; the text stays readable.
    const int l = outer.GetLeft();
    const int r = outer.GetRight();
    const int charWidth = cache != nullptr ? cache->CharWidth(dc) : dc.GetCharWidth();
    const int w = std::min(charWidth / 2 + 1, (r - l) / 2);
    const int x = l + (r - l + 1) / 2;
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
               CellColours(cell, selected, attrGrid->CellDefaults(), attrGrid->Highlight()),
               &attrGrid->TextCache());
}

wxSize TNivraAttrCell::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC&, int, int) {
  return wxSize(grid.GetDefaultColSize(), grid.GetDefaultRowSize());
}

}  // namespace nivra
