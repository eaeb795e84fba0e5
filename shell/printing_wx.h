// Printing and print preview of the text views. The printer keeps the
// program's page set-up (25 mm margins); the printout lays the text out with
// the RTF renderer inside the rendering rectangle of print_layout.h (a tenth
// of the page's width off each side, a fifteenth of its height off the top
// and bottom) and breaks it into pages between lines.
#pragma once

#include <wx/cmndata.h>
#include <wx/print.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtf/rtf_model.h"
#include "platform/rtf/rtf_render_wx.h"
#include "shell/print_layout.h"

namespace nivra {

// What the system's printing says of its printer when the printer is made.
class TPrinterProbe {
 public:
  virtual ~TPrinterProbe() = default;
  // Empty when a printer can be used; otherwise why nothing can be printed.
  virtual std::string Error() const = 0;
};

// The toolkit's printing. Its print dialog always offers printing to a file
// (PDF or PostScript) besides the installed printers, so it reports no error.
std::unique_ptr<TPrinterProbe> ToolkitPrinterProbe();

// The application's printer: its print data and page set-up, made on the
// first print command (or its enabler), and what the probe reported then.
class TNivraPrinter {
 public:
  explicit TNivraPrinter(const TPrinterProbe& probe);
  wxPrintDialogData& PrintData() { return printData_; }
  wxPageSetupDialogData& PageSetup() { return pageSetup_; }
  // Empty when a printer can be used; while it is not, the print, print
  // set-up and print preview commands stay disabled.
  const std::string& Error() const { return error_; }

 private:
  wxPrintDialogData printData_;
  wxPageSetupDialogData pageSetup_;
  std::string error_;
};

// The printout of a rich text (the model of a text view's control).
class TRichEd20Printout : public wxPrintout {
 public:
  TRichEd20Printout(TRtfDocument doc, const wxString& title,
                    TRtfRenderDefaults defaults = TRtfRenderDefaults{});

  void OnPreparePrinting() override;
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

  // The first line of each page, after OnPreparePrinting.
  const std::vector<int64_t>& PageStarts() const { return pageStarts_; }

 private:
  // Maps the DC and lays the text out; returns the rendering rectangle in
  // logical units.
  wxRect Prepare();

  TRtfDocument doc_;
  TRtfRenderDefaults defaults_;
  std::unique_ptr<TRtfLayout> layout_;
  std::vector<int64_t> pageStarts_;
};

// The preview window of a printout. It shows one page, or two side by side
// when "Two pages" in its tool bar is ticked. "Next page" steps both pages
// and stops when the last page shows (in two-page view: as the second page).
class TRichEd20PreviewFrame : public wxPreviewFrame {
 public:
  TRichEd20PreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title);
  wxPrintPreviewBase* Preview() const { return m_printPreview; }

  bool TwoPages() const { return twoPages_; }
  // Shows one or two pages (as the tool bar's check box does).
  void SetTwoPages(bool two);
  // The pages shown and the last page.
  PreviewPages Pages() const;
  bool CanStepNext() const { return PreviewCanStepNext(Pages()); }
  // "Next page": false when the last page already shows.
  bool NextPage();

 protected:
  void CreateCanvas() override;
  void CreateControlBar() override;

 private:
  bool twoPages_ = false;
};

// The title of a print job for a text view's file: the file name, or
// "Untitled"; at most 259 characters.
wxString PrintTitleFor(const std::string& fileName);

}  // namespace nivra
