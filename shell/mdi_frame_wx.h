// The editor's main window: an MDI parent frame (tabs on GTK) with menu 100,
// its hints in the status bar, the recent-files entries above "E&xit", the
// print commands for the active text view (or a view that is a print
// source, shell/print_source_wx.h), and the window commands.
#pragma once

#include <wx/docmdi.h>

#include <memory>

namespace nivra {

class TNivraDocManager;
class TPrinterProbe;
class TNivraMDIChild;

class TNivraMDIFrame : public wxDocMDIParentFrame {
 public:
  TNivraMDIFrame(TNivraDocManager* manager, const wxString& title);

  // The active MDI child, or null.
  TNivraMDIChild* ActiveChild() const;
  // Rebuilds the recent-files entries of the File menu.
  void UpdateRecentFilesMenu();
  // Brings the main caption up to date with the current data set.
  void UpdateCaption();

  // Runs the print preview of the active view; returns the preview frame
  // (shown, not modal) so that a test can look at it and close it, or null
  // when the active view cannot be printed.
  class TRichEd20PreviewFrame* PrintPreviewActiveView(bool modal);

  // "C&lose All": closes the data sets one by one, asking for each changed
  // one; a data set kept by Cancel stays open while the others close. True
  // when at least one data set closed.
  bool CloseChildren();
  // Makes `font` the shared window font and gives it to every open view.
  void ApplySharedFont(const wxFont& font);

 private:
  void BuildMenuBar();
  void OnClose(wxCloseEvent& e);
  void OnIdle(wxIdleEvent& e);
  void OnDropFiles(wxDropFilesEvent& e);
  void CmExit(wxCommandEvent&);
  void CmAbout(wxCommandEvent&);
  void CmPrint(wxCommandEvent&);
  void CmPrintSetup(wxCommandEvent&);
  void CmPrintPreview(wxCommandEvent&);
  void CePrint(wxUpdateUIEvent& e);
  void CmTile(wxCommandEvent&);
  void CmCloseAll(wxCommandEvent&);
  void CmCloseView(wxCommandEvent&);
  void CmSetFont(wxCommandEvent&);
  void CeDisabled(wxUpdateUIEvent& e);
  void CmEdit(wxCommandEvent& e);
  void CeEdit(wxUpdateUIEvent& e);

  TNivraDocManager* manager_;
  wxMenu* fileMenu_ = nullptr;
  // A quit taken during an import or export waits for its end.
  bool exitWaiting_ = false;
  size_t recentItems_ = 0;

  wxDECLARE_EVENT_TABLE();
};

// Replaces what the printer is asked when it is made (null: the toolkit's
// printing); the printer is made again on its next use. Tests give a probe
// that reports no printer.
void SetPrinterProbe(std::unique_ptr<TPrinterProbe> probe);

// The shared window font of the program (the Set Font command changes it).
const wxFont& SharedWindowFont();
void SetSharedWindowFont(const wxFont& font);

}  // namespace nivra
