/*
 * Gives the store's document its wx side (busy cursor, the main frame's status bar, DiagOutWin for
 * errors) and installs the core factory that hands one shared UI to every core.
 */
#include "shell/vop_doc_ui_wx.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "shell/data_set_core.h"
#include "shell/diag_out_win.h"
#include "shell/nivra_data_set_core.h"

namespace nivra {

void TWxVopDocUi::BeginWait() {
  wxBeginBusyCursor();
}

void TWxVopDocUi::EndWait() {
  wxEndBusyCursor();
}

void SetMainStatusText(const std::string& text) {
  auto* frame = wxTheApp != nullptr ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (frame == nullptr || frame->GetStatusBar() == nullptr)
    return;
  frame->SetStatusText(wxString::FromUTF8(text.c_str()), 0);
  // Update repaints at once, so the text shows even during a long operation that blocks events.
  frame->GetStatusBar()->Update();
}

void TWxVopDocUi::SetStatusText(const std::string& text) {
  SetMainStatusText(text);
}

void TWxVopDocUi::ReportError(const ExceptionBase& ex) {
  DiagOutWin out;
  ex.Report(out, nullptr);
}

void InstallDataSetCore(DefaultFilesImporterMaker makeImporter) {
  // One UI serves all cores and lives to the program's end, since each core is given only its
  // address.
  static TWxVopDocUi ui;
  SetDataSetCoreFactory([makeImporter = std::move(makeImporter)] {
    return std::make_unique<TNivraDataSetCore>(&ui, makeImporter ? makeImporter() : nullptr);
  });
}

}  // namespace nivra
