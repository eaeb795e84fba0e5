// The directives layer in the editor: the data-set core over the data-set
// document, the "DirFile View" (the action-sets window as a view of a data
// set), the import and export commands of the document manager with their
// enablers, and the logs in "Rich Edit View" windows.
#pragma once

#include <wx/docview.h>

#include <cstdint>

namespace nivra {

class TNivraDocument;
class TActionSetsPanel;

// Installs the data-set core over TNivraDocument as the window documents'
// core and registers the view kinds of this layer. Call before the
// templates are registered. Until the attribute-tree view exists, a data
// set opens in its action-sets window.
void InstallDirectivesWindows();

// The data-set document of a window document; null when it has none.
TNivraDocument* DataSetOf(wxDocument* doc);
// The open window document whose data-set document is `data`; null when
// none is (a data set made outside the document manager).
wxDocument* WindowDocumentOf(const TNivraDocument* data);

// "&Import directives..." (10000) and "&Export directives..." (10001).
bool DirectivesCommandEnabled(int commandId, wxDocument* doc);
void RunDirectivesCommand(int commandId, wxDocument* doc);

// The import of directives files: the selection dialog, then the import
// with its progress dialog and log. The data set is busy throughout.
void RunImportCommand(wxWindow* parent, wxDocument* wxDoc, TNivraDocument& doc);
// The export for `program` (-1: all programs); true when the selection was
// confirmed and written. The data set is busy throughout.
bool RunExportCommand(wxWindow* parent, wxDocument* wxDoc, TNivraDocument& doc, int32_t program);

// Binds the directives-file text view to action set `recordId` of `doc` (0:
// a new action set of `kind`). Saving reads the text into the data set and
// writes the target only when it reads without error; the view then edits
// the record that holds the action set.
void BindActionSetStore(class TDirFileEditView* view, TNivraDocument& doc, int32_t recordId,
                        uint32_t kind);

// The action-sets window as a view of a data set.
class TDirFileView : public wxView {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  // The window is filled once the data set is new or read (the view is
  // made before its document reads its file).
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  TActionSetsPanel* Panel() const { return panel_; }

 private:
  void BuildPanel();

  TActionSetsPanel* panel_ = nullptr;
  bool reportedCorrupt_ = false;
};

}  // namespace nivra
