#include "shell/printing_wx.h"

#include "shell/print_layout.h"

namespace nivra {

TNivraPrinter::TNivraPrinter() {
  // Margins of 25 mm on all sides in the page set-up dialog.
  pageSetup_.SetMarginTopLeft(wxPoint(25, 25));
  pageSetup_.SetMarginBottomRight(wxPoint(25, 25));
  pageSetup_.SetDefaultMinMargins(false);
  pageSetup_.GetPrintData() = printData_.GetPrintData();
}

TRichEd20Printout::TRichEd20Printout(TRtfDocument doc, const wxString& title,
                                     TRtfRenderDefaults defaults)
    : wxPrintout(title), doc_(std::move(doc)), defaults_(std::move(defaults)) {}

wxRect TRichEd20Printout::Prepare() {
  wxDC* dc = GetDC();
  // Logical units are screen pixels at their physical size, on the printer
  // and in the preview alike; the physical page is the frame.
  MapScreenSizeToPaper();
  wxRect paper = GetLogicalPaperRect();
  int ppiX = 0, ppiY = 0;
  GetPPIScreen(&ppiX, &ppiY);
  if (ppiX <= 0)
    ppiX = 96;
  if (ppiY <= 0)
    ppiY = 96;
  TwipRect page = PageRectTwips(paper.width, paper.height, paper.width, paper.height, ppiX, ppiY);
  TwipRect r = RenderRect(page);
  wxRect render(paper.x + MulDiv(r.left, ppiX, 1440), paper.y + MulDiv(r.top, ppiY, 1440),
                MulDiv(r.right - r.left, ppiX, 1440), MulDiv(r.bottom - r.top, ppiY, 1440));
  layout_ = std::make_unique<TRtfLayout>(*dc, doc_, render.width, defaults_);
  return render;
}

void TRichEd20Printout::OnPreparePrinting() {
  pageStarts_.clear();
  if (PlainTextOf(doc_).empty() || GetDC() == nullptr)
    return;  // an empty text prints no page
  wxRect render = Prepare();
  const auto& lines = layout_->Lines();
  pageStarts_ = Paginate(static_cast<int64_t>(lines.size()), [&](int64_t start) {
    int top = lines[static_cast<size_t>(start)].top;
    int64_t i = start;
    while (i < static_cast<int64_t>(lines.size())) {
      const auto& l = lines[static_cast<size_t>(i)];
      if (l.top + l.height - top > render.height)
        break;
      ++i;
    }
    return i;
  });
}

bool TRichEd20Printout::HasPage(int page) {
  return page >= 1 && page <= static_cast<int>(pageStarts_.size());
}

void TRichEd20Printout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  int n = static_cast<int>(pageStarts_.size());
  *minPage = n > 0 ? 1 : 0;
  *maxPage = n;
  *pageFrom = n > 0 ? 1 : 0;
  *pageTo = n;
}

bool TRichEd20Printout::OnPrintPage(int page) {
  if (!HasPage(page) || GetDC() == nullptr)
    return false;
  wxDC& dc = *GetDC();
  wxRect render = Prepare();  // the DC of each page needs its mapping again
  const auto& lines = layout_->Lines();
  size_t first = static_cast<size_t>(pageStarts_[static_cast<size_t>(page - 1)]);
  size_t end = static_cast<size_t>(page) < pageStarts_.size()
                   ? static_cast<size_t>(pageStarts_[static_cast<size_t>(page)])
                   : lines.size();
  if (first >= lines.size())
    return true;
  int top = lines[first].top;
  for (size_t i = first; i < end && i < lines.size(); ++i) {
    const TRtfLayout::Line& line = lines[i];
    int y = render.y + line.top - top;
    for (const TRtfLayout::Piece& p : line.pieces) {
      if (!p.drawn)
        continue;
      dc.SetFont(p.font);
      dc.SetTextForeground(p.colour);
      wxCoord w = 0, h = 0, descent = 0;
      dc.GetTextExtent(p.text, &w, &h, &descent);
      dc.DrawText(p.text, render.x + p.x, y + p.baseline - (h - descent));
    }
  }
  return true;
}

wxString PrintTitleFor(const std::string& fileName) {
  wxString t = fileName.empty() ? wxString("Untitled") : wxString::FromUTF8(fileName.c_str());
  if (t.length() > 259)
    t.Truncate(259);
  return t;
}

}  // namespace nivra
