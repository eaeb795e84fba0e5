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

namespace nivra {

// The application's printer: its print data and page set-up, made on the
// first print command.
class TNivraPrinter {
 public:
  TNivraPrinter();
  wxPrintDialogData& PrintData() { return printData_; }
  wxPageSetupDialogData& PageSetup() { return pageSetup_; }

 private:
  wxPrintDialogData printData_;
  wxPageSetupDialogData pageSetup_;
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

// The preview window of a rich-text printout.
class TRichEd20PreviewFrame : public wxPreviewFrame {
 public:
  TRichEd20PreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title)
      : wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(800, 700)) {}
  wxPrintPreviewBase* Preview() const { return m_printPreview; }
};

// The title of a print job for a text view's file: the file name, or
// "Untitled"; at most 259 characters.
wxString PrintTitleFor(const std::string& fileName);

}  // namespace nivra
