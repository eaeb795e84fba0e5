/*
 * Prints and previews rich text: a printer holds the page set-up data, a printout lays the
 * document out in screen pixels mapped to the paper and splits its lines into pages, and a preview
 * frame adds a two-page view. OnPreparePrinting must run before the page queries, since it builds
 * the page starts that GetPageInfo, HasPage and OnPrintPage read. The preview frame installs its
 * own canvas and control bar; both keep a pointer to the frame and ask it for the page pair and
 * the two-page flag, and the canvas caches rendered pages as bitmaps.
 */
#include "shell/printing_wx.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <map>

#include "shell/print_layout.h"

namespace nivra {

namespace {

class TToolkitPrinterProbe : public TPrinterProbe {
 public:
  std::string Error() const override { return {}; }
};

}  // namespace

std::unique_ptr<TPrinterProbe> ToolkitPrinterProbe() {
  return std::make_unique<TToolkitPrinterProbe>();
}

// The probe's error is taken once, at construction.
TNivraPrinter::TNivraPrinter(const TPrinterProbe& probe) : error_(probe.Error()) {
  // Margins of 25 mm on all sides in the page set-up dialog.
  pageSetup_.SetMarginTopLeft(wxPoint(25, 25));
  pageSetup_.SetMarginBottomRight(wxPoint(25, 25));
  pageSetup_.SetDefaultMinMargins(false);
  // Seeds the set-up dialog's data from the printer's print data, so both start from the same
  // settings.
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
  // The paper rectangle is passed as both page and fallback area, so the fallback never applies
  // here. Example at 96 ppi: an 816 by 1056 pixel paper gives 12240 by 15840 twips.
  TwipRect page = PageRectTwips(paper.width, paper.height, paper.width, paper.height, ppiX, ppiY);
  TwipRect r = RenderRect(page);
  // Converts back to pixels: for that page the render rectangle of 1224,1056 to 11016,14784 twips
  // becomes x 82, y 70, width 653 and height 915, offset by the paper origin.
  wxRect render(paper.x + MulDiv(r.left, ppiX, 1440), paper.y + MulDiv(r.top, ppiY, 1440),
                MulDiv(r.right - r.left, ppiX, 1440), MulDiv(r.bottom - r.top, ppiY, 1440));
  // The layout is rebuilt against the current DC at the render width, replacing any earlier one.
  layout_ = std::make_unique<TRtfLayout>(*dc, doc_, render.width, defaults_);
  return render;
}

void TRichEd20Printout::OnPreparePrinting() {
  pageStarts_.clear();
  if (PlainTextOf(doc_).empty() || GetDC() == nullptr)
    return;  // an empty text prints no page
  wxRect render = Prepare();
  const auto& lines = layout_->Lines();
  // Each page takes lines while the next line's bottom stays within render.height of the page's
  // first line top; a single line taller than the page gets a page of its own through Paginate's
  // minimum step.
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

// With no pages, whether nothing was prepared or the text is empty, every bound is 0.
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
  // A page ends where the next one starts; the last page runs to the end of the lines.
  size_t end = static_cast<size_t>(page) < pageStarts_.size()
                   ? static_cast<size_t>(pageStarts_[static_cast<size_t>(page)])
                   : lines.size();
  if (first >= lines.size())
    return true;
  // Lines are placed relative to the page's first line, so every page starts at render.y.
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
      // DrawText takes the top of the text, so the baseline is moved up by the ascent, height
      // minus descent.
      dc.DrawText(p.text, render.x + p.x, y + p.baseline - (h - descent));
    }
  }
  return true;
}

namespace {

// The preview's tool bar with a "Two pages" check box; its "Next page"
// follows the frame's stepping.
class TPreviewControlBar : public wxPreviewControlBar {
 public:
  // Next page is bound to the frame's stepping and enabled only while the frame can step, so in
  // two-page mode it stops once the last page shows.
  TPreviewControlBar(wxPrintPreviewBase* preview, long buttons, TRichEd20PreviewFrame* frame)
      : wxPreviewControlBar(preview, buttons, frame), frame_(frame) {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { frame_->NextPage(); }, wxID_PREVIEW_NEXT);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(frame_->CanStepNext()); },
        wxID_PREVIEW_NEXT);
  }

  // The check box is added after the toolkit's buttons and the bar is refitted; without a sizer it
  // is created but not placed.
  void CreateButtons() override {
    wxPreviewControlBar::CreateButtons();
    auto* two = new wxCheckBox(this, wxID_ANY, "Two pages");
    two->SetValue(frame_->TwoPages());
    two->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { frame_->SetTwoPages(e.IsChecked()); });
    if (wxSizer* sizer = GetSizer()) {
      sizer->Add(two, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
      sizer->Fit(this);
    }
    twoPages_ = two;
  }

  // Keeps the check box in step when two-page mode changes elsewhere; does nothing before
  // CreateButtons has run.
  void ShowTwoPages(bool two) {
    if (twoPages_ != nullptr)
      twoPages_->SetValue(two);
  }

 private:
  TRichEd20PreviewFrame* frame_;
  wxCheckBox* twoPages_ = nullptr;
};

// The preview's canvas: the toolkit paints one page; two pages are drawn
// here, side by side, each rendered from the preview's printout at the
// preview's zoom.
class TPreviewCanvas : public wxPreviewCanvas {
 public:
  TPreviewCanvas(wxPrintPreviewBase* preview, TRichEd20PreviewFrame* frame)
      : wxPreviewCanvas(preview, frame), frame_(frame) {
    Bind(wxEVT_PAINT, &TPreviewCanvas::OnPaintPages, this);
    // Ctrl+Page Down steps the pair only in two-page mode; every other key goes on to the
    // toolkit's handling.
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      if (frame_->TwoPages() && e.ControlDown() && e.GetKeyCode() == WXK_PAGEDOWN)
        frame_->NextPage();
      else
        e.Skip();
    });
  }

  // Drops the cached bitmaps; needed whenever the pages drawn change.
  void ForgetPages() { pages_.clear(); }

 private:
  static constexpr int kGap = 20;

  // The size of a page on the screen at the preview's zoom.
  wxSize PageSize() const {
    wxPrintPreviewBase* preview = frame_->Preview();
    wxPrintout* printout = preview->GetPrintout();
    int pageW = 0, pageH = 0, screenX = 0, screenY = 0, printerX = 0, printerY = 0;
    printout->GetPageSizePixels(&pageW, &pageH);
    printout->GetPPIScreen(&screenX, &screenY);
    printout->GetPPIPrinter(&printerX, &printerY);
    // A size of 0 makes OnPaintPages paint only the background.
    if (printerX <= 0 || printerY <= 0 || pageW <= 0 || pageH <= 0)
      return wxSize(0, 0);
    // Example: a 4800-pixel-wide page at 600 printer ppi, 96 screen ppi and 50% zoom is
    // 4800*96/600*0.5 = 384 pixels.
    double zoom = preview->GetZoom() / 100.0;
    return wxSize(std::max(1, static_cast<int>(double(pageW) * screenX / printerX * zoom)),
                  std::max(1, static_cast<int>(double(pageH) * screenY / printerY * zoom)));
  }

  const wxBitmap& Page(int page, wxSize size) {
    // The cache is keyed by page number and holds for one page size only, so a zoom change empties
    // it.
    if (size != pagesSize_) {
      pages_.clear();
      pagesSize_ = size;
    }
    auto it = pages_.find(page);
    if (it != pages_.end())
      return it->second;
    wxBitmap bmp(size);
    {
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      wxPrintout* printout = frame_->Preview()->GetPrintout();
      // The printout's DC is swapped for the bitmap's for one page and then put back; OnPrintPage
      // rebuilds its layout on the memory DC.
      wxDC* old = printout->GetDC();
      printout->SetDC(&dc);
      printout->OnPrintPage(page);
      printout->SetDC(old);
    }
    // The memory DC's block has ended by now, so the bitmap is released from it before it is
    // stored.
    return pages_.emplace(page, bmp).first->second;
  }

  void OnPaintPages(wxPaintEvent& e) {
    if (!frame_->TwoPages()) {
      e.Skip();  // the toolkit's own single page
      return;
    }
    wxSize page = PageSize();
    // Room for two pages with a gap before, between and after them and a gap above and below; the
    // virtual size only ever grows.
    wxSize needed(2 * page.x + 3 * kGap, page.y + 2 * kGap);
    wxSize virt = GetVirtualSize();
    if (virt.x < needed.x || virt.y < needed.y)
      SetVirtualSize(std::max(virt.x, needed.x), std::max(virt.y, needed.y));
    wxPaintDC dc(this);
    PrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (page.x <= 0)
      return;
    wxSize client = GetClientSize();
    // Centres the pair horizontally and the page vertically, never nearer than kGap to the edge.
    int x = std::max(kGap, (std::max(client.x, GetVirtualSize().x) - (2 * page.x + kGap)) / 2);
    int y = std::max(kGap, (std::max(client.y, GetVirtualSize().y) - page.y) / 2);
    PreviewPages pages = frame_->Pages();
    // A to page past maxPage is skipped, so an odd last page shows alone; x advances either way.
    for (int n : {pages.from, pages.to}) {
      if (n >= 1 && n <= pages.maxPage) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(x + 4, y + 4, page.x, page.y);  // shadow
        dc.DrawBitmap(Page(n, page), x, y);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(x - 1, y - 1, page.x + 2, page.y + 2);
      }
      x += page.x + kGap;
    }
  }

  TRichEd20PreviewFrame* frame_;
  std::map<int, wxBitmap> pages_;
  wxSize pagesSize_;
};

}  // namespace

TRichEd20PreviewFrame::TRichEd20PreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent,
                                             const wxString& title)
    : wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(800, 700)) {}

void TRichEd20PreviewFrame::CreateCanvas() {
  // Called by the toolkit in place of its default; m_previewCanvas then holds the type that
  // SetTwoPages looks for.
  m_previewCanvas = new TPreviewCanvas(m_printPreview, this);
}

void TRichEd20PreviewFrame::CreateControlBar() {
  long buttons = wxPREVIEW_DEFAULT;
  // A Print button only when the preview has a printout for printing.
  if (m_printPreview->GetPrintoutForPrinting() != nullptr)
    buttons |= wxPREVIEW_PRINT;
  auto* bar = new TPreviewControlBar(m_printPreview, buttons, this);
  m_controlBar = bar;
  bar->CreateButtons();
}

PreviewPages TRichEd20PreviewFrame::Pages() const {
  PreviewPages p;
  p.from = m_printPreview->GetCurrentPage();
  // In two-page mode the second page follows the toolkit's current page and may lie past maxPage.
  p.to = twoPages_ ? p.from + 1 : p.from;
  p.maxPage = m_printPreview->GetMaxPage();
  p.twoPages = twoPages_;
  return p;
}

void TRichEd20PreviewFrame::SetTwoPages(bool two) {
  if (two == twoPages_)
    return;
  twoPages_ = two;
  if (auto* bar = dynamic_cast<TPreviewControlBar*>(m_controlBar))
    bar->ShowTwoPages(two);
  if (auto* canvas = dynamic_cast<TPreviewCanvas*>(m_previewCanvas)) {
    // The cached bitmaps were drawn for the old mode and must go.
    canvas->ForgetPages();
    if (!two)
      m_printPreview->AdjustScrollbars(canvas);  // back to one page's width
    canvas->Refresh();
  }
}

bool TRichEd20PreviewFrame::NextPage() {
  PreviewPages p = Pages();
  if (!PreviewStepNext(p))
    return false;
  // The toolkit's step moves the first page by one and updates the page
  // number shown; the second page follows it.
  m_controlBar->OnNext();
  // Reports success only when the toolkit's current page reached the stepped from page.
  return m_printPreview->GetCurrentPage() == p.from;
}

wxString PrintTitleFor(const std::string& fileName) {
  // An empty name gives "Untitled"; longer titles are cut to 259 characters.
  wxString t = fileName.empty() ? wxString("Untitled") : wxString::FromUTF8(fileName.c_str());
  if (t.length() > 259)
    t.Truncate(259);
  return t;
}

}  // namespace nivra
