// The editor's document manager: which template a file belongs to, the File
// commands with the editor's Save and Save As, the View menu and its
// enablers, and the recent-files list.
#pragma once

#include <wx/docview.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/recent_files.h"

namespace nivra {

class TNivraWxDocument;

// The import and export commands (10000, 10001) come from the directives
// layer, which the program installs at start: an enabler and a handler by
// command id for the current data set (null when none is open).
using DirectivesCommandEnabler = std::function<bool(int commandId, wxDocument* doc)>;
using DirectivesCommandRunner = std::function<void(int commandId, wxDocument* doc)>;
void SetDirectivesCommands(DirectivesCommandEnabler enabled, DirectivesCommandRunner run);

// Opens a view of `doc` by view name: the first template of that name whose
// view kind exists creates it. A view opened this way shows first what the
// data-set document's "most recently used" properties name (7 the item, 9
// the character, 11 the state): the caller sets them before. Null when
// there is no such view kind or the view could not be made.
wxView* OpenViewByName(wxDocument* doc, std::string_view viewName);

class TNivraDocManager : public wxDocManager {
 public:
  TNivraDocManager();
  ~TNivraDocManager() override;

  // The current data set: the document of the active view, else the data
  // set opened or activated last (data sets whose view kind is not built yet
  // have no view). Null when none is open.
  TNivraWxDocument* CurrentDataSet() const;
  void SetCurrentDataSet(TNivraWxDocument* doc) { lastDataSet_ = doc; }
  // Called by a document that goes away.
  void ForgetDocument(wxDocument* doc);

  // The first visible template whose filter matches `path` (our wildcard
  // rule); hidden templates never match.
  wxDocTemplate* MatchTemplate(const wxString& path) override;
  wxDocTemplate* FindTemplateByViewName(const std::string& viewName) const;

  // New data set through the visible template; null on failure.
  TNivraWxDocument* NewDataSet();
  // Opens `path` with `tpl` (null: the template matching the path, else
  // the first template). Null on failure (reported); nothing is left open.
  TNivraWxDocument* OpenDataSet(const std::string& path, wxDocTemplate* tpl = nullptr);
  // Closes the data set, asking to save changes. False when the user keeps it.
  bool CloseDataSet(TNivraWxDocument* doc);

  // Save: a read-only data set goes to Save As, a data set without a file too.
  bool SaveDocument(TNivraWxDocument* doc);
  // Save As to `chosen` with the first filter in force or not: appends the
  // extension, turns into a plain Save when `chosen` is the document's own
  // file, and keeps the old file when the save fails.
  bool SaveDocumentAs(TNivraWxDocument* doc, const std::string& chosen, bool firstFilter);
  // Runs the save dialog; false when cancelled or failed.
  bool RunSaveAsDialog(TNivraWxDocument* doc);

  // Creates a view of the current data set with the first template of that
  // view name; null when there is none.
  wxView* OpenViewByName(const std::string& viewName);

  // The kinds of view a new view of a data set may be: the view names of
  // the templates whose kind is built (no stand-in), in template order,
  // up to the text views.
  std::vector<std::string> NewViewChoices();
  // The new-view command: the user picks one of NewViewChoices from the
  // list "--View Type--" and it opens for the current data set (a new
  // character or taxon editor starts without a particular character or
  // taxon). Null when there is no data set or the pick is cancelled.
  wxView* NewView();
  // The pick list: the index of the name picked, or -1 when cancelled.
  // Tests replace it; by default it is a modal choice dialog.
  std::function<int(const std::vector<std::string>&)> pickViewType;

  // Closes the data sets in order, asking for each changed one. On the way
  // out (`stopAtRefusal`) the first Cancel stops and keeps the rest open;
  // the window command "C&lose All" goes on with the next data set. Returns
  // {all closed, at least one closed}.
  struct CloseResult {
    bool allClosed = true;
    bool anyClosed = false;
  };
  CloseResult CloseAllDataSets(bool stopAtRefusal);

  TRecentFiles& RecentFiles() { return recent_; }
  // Puts `path` first in the list and stores the list.
  void NoteRecentFile(const std::string& path);
  // Called when the recent-files list changed (the frame rebuilds its menu).
  std::function<void()> onRecentFilesChanged;

 private:
  bool CloseWithViews(wxDocument* doc);
  void CmFileNew(wxCommandEvent&);
  void CmFileOpen(wxCommandEvent&);
  void CmFileClose(wxCommandEvent&);
  void CmFileSave(wxCommandEvent&);
  void CmFileSaveAs(wxCommandEvent&);
  void CmView(wxCommandEvent& e);
  void CmFileNewView(wxCommandEvent&);
  void CmImportExport(wxCommandEvent&);
  void CmRecentFile(wxCommandEvent& e);
  void CeNeedsDataSet(wxUpdateUIEvent& e);
  void CeFileSave(wxUpdateUIEvent& e);
  void CeView(wxUpdateUIEvent& e);
  void CeImportExport(wxUpdateUIEvent& e);

  TNivraWxDocument* lastDataSet_ = nullptr;
  TRecentFiles recent_;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace nivra
