/*
 * Connects the directives commands and the action-sets window to the wx document manager.
 * TDirFileView puts a TActionSetsPanel in an MDI child of the main frame once its data set is open
 * and has a master record. The panel's hooks call back into RunExportCommand and EditActionSet,
 * which open directives-file and rich-edit views through templates found by view name on the
 * TNivraDocManager. The menu commands reach the data set through DataSetOf, and export logs go to
 * a rich-edit view that TViewLog creates only when text first arrives.
 */
#include "directives/directives_app_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/sizer.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "directives/action_sets_window_wx.h"
#include "directives/default_files_importer.h"
#include "directives/dirfile_select_dialog_wx.h"
#include "directives/export_directives.h"
#include "directives/status_dialog_wx.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "shell/app_settings.h"
#include "shell/command_ids.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_data_set_core.h"
#include "shell/nivra_document_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/template_table.h"
#include "shell/vop_doc_ui_wx.h"
#include "store/master_desc.h"
#include "util/file_util.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// Null when no app object exists, so the dialogs and prompts below may get a null parent.
wxWindow* MainWindow() {
  return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// A log appended to a "Rich Edit View" of the data set, made when the first
// text arrives.
class TViewLog : public TImportLogSink, public TExportLogSink {
 public:
  TViewLog(wxDocument* doc, std::string description)
      : doc_(doc), description_(std::move(description)) {}
  // While view_ is null, each call tries Open again; if it fails, that text is dropped.
  void AppendRtf(const std::string& rtf) override {
    if (view_ == nullptr && !Open())
      return;
    view_->AppendText(rtf, true, false);
  }
  // False when there is no document, the manager is not a TNivraDocManager, no template has the
  // rich-edit view name, or the created view is not a TRichEditView.
  bool Open() {
    auto* manager =
        doc_ != nullptr ? dynamic_cast<TNivraDocManager*>(doc_->GetDocumentManager()) : nullptr;
    wxDocTemplate* tpl =
        manager != nullptr ? manager->FindTemplateByViewName(std::string(kViewRichEdit)) : nullptr;
    if (tpl == nullptr)
      return false;
    view_ = dynamic_cast<TRichEditView*>(tpl->CreateView(doc_, 0));
    if (view_ != nullptr)
      view_->SetDescription(description_);
    return view_ != nullptr;
  }

 private:
  wxDocument* doc_;
  std::string description_;
  // Null until Open succeeds.
  TRichEditView* view_ = nullptr;
};

// Starts from an empty string, so the result holds only what ReadRegularFile put into it.
std::string ReadWholeFile(const std::string& path) {
  std::string text;
  ReadRegularFile(path, text);
  return text;
}

// "E&dit": the questions for the role files of BRISAN, the text of the
// action set in a private file, and the directives-file text view on it.
void EditActionSet(wxDocument* wxDoc, TNivraDocument& doc, const TDirFileInfo* row,
                   uint32_t program) {
  bool readOnly = false;
  std::string path;
  std::string title;
  TVODirFileDesc* record = nullptr;
  // An existing action set is exported to `path`, which starts empty; the view below loads text
  // only if `path` is non-empty afterwards.
  if (row != nullptr) {
    record = doc.DirFile(row->id, false);
    if (record == nullptr)
      return;
    title = doc.DirectivesFilePath(record->FileName());
    const uint32_t roles = RolesOfKind(row->kind);
    // Only Yes goes on, and then only to read the file.
    if (program == kProgramBrisan && (roles & kRoleSpecifications)) {
      if (AskUser("The BRISAN 'specs' file may not be modified in the text editor!\n Would you "
                  "like to view it in Read-Only mode?",
                  "CAN'T EDIT", PromptButtons::kYesNo, PromptIcon::kQuestion) != PromptAnswer::kYes)
        return;
      readOnly = true;
    } else if (program == kProgramBrisan && (roles & (kRoleCharacters | kRoleItems))) {
      const bool chars = (roles & kRoleCharacters) != 0;
      const PromptAnswer a = AskUser(
          chars ? "Modifying the BRISAN 'chars' file in the text editor can be hazardous. You "
                  "should not insert, delete or reorder any characters or states.\n\nWould you "
                  "prefer to view this file in Read-Only mode?"
                : "Modifying the BRISAN 'items' file in the text editor can be hazardous. Any "
                  "changes to an item name will cause that item to be regarded as a \"new\" "
                  "item, rather than a modification to the existing item.\n\nWould you prefer to "
                  "view this file in Read-Only mode?",
          chars ? "SHOULDN'T EDIT 'CHARS' FILE" : "SHOULDN'T EDIT 'ITEMS' FILE",
          PromptButtons::kYesNoCancel, PromptIcon::kQuestion);
      // Cancel stops, Yes opens read-only, No opens for editing.
      if (a == PromptAnswer::kCancel)
        return;
      readOnly = a == PromptAnswer::kYes;
    }
    TWxExportUi ui(MainWindow());
    // Errors of this one-file export are reported without pausing for an answer.
    ui.SetPauseOnErrors(false);
    ExportDirFileTo(doc, record, path, &ui);
  } else {
    std::string folder;
    doc.GetDataDirectory(folder, true);
    // mkstemp replaces the six trailing X's in place, so it needs a writable, NUL-terminated copy
    // of the template.
    std::string templ = folder + "/NVRXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    // Only the name is kept; if mkstemp fails, `path` stays empty and the view opens with no text.
    if (fd >= 0) {
      ::close(fd);
      path = buf.data();
    }
  }
  auto* manager =
      dynamic_cast<TNivraDocManager*>(wxDoc != nullptr ? wxDoc->GetDocumentManager() : nullptr);
  wxDocTemplate* tpl =
      manager != nullptr ? manager->FindTemplateByViewName(std::string(kViewDirFileEdit)) : nullptr;
  auto* view =
      tpl != nullptr ? dynamic_cast<TDirFileEditView*>(tpl->CreateView(wxDoc, 0)) : nullptr;
  if (view == nullptr)
    return;
  if (!path.empty()) {
    view->AppendFileText(ReadWholeFile(path));
    // The loaded text is not counted as an unsaved change.
    view->Control()->DiscardEdits();
    // The text opens at its start, where a search begins.
    view->Control()->SetInsertionPoint(0);
    view->Control()->ShowPosition(0);
    // An action set's text was written into a private folder of its own.
    view->SetWorkingFile(path, record != nullptr);
  }
  // A new action set is bound with record id 0 and a kind built from the program with 0 as its
  // second part.
  BindActionSetStore(view, doc, record != nullptr ? record->UniqueId() : 0,
                     row != nullptr ? row->kind : MakeKindWord(program, 0));
  view->SetSourceName(title);
  if (readOnly)
    view->Control()->SetEditable(false);
}

}  // namespace

// Null for any document that is not a TNivraWxDocument, including a null one.
TNivraDocument* DataSetOf(wxDocument* doc) {
  auto* d = dynamic_cast<TNivraWxDocument*>(doc);
  return d != nullptr ? NivraDocumentOf(d->Core()) : nullptr;
}

wxDocument* WindowDocumentOf(const TNivraDocument* data) {
  wxDocManager* manager = wxDocManager::GetDocumentManager();
  if (data == nullptr || manager == nullptr)
    return nullptr;
  // Linear scan of every document the manager holds; the first match is returned.
  for (auto node = manager->GetDocuments().GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* doc = static_cast<wxDocument*>(node->GetData());
    if (DataSetOf(doc) == data)
      return doc;
  }
  return nullptr;
}

void InstallDirectivesWindows() {
  InstallDataSetCore([] { return std::make_unique<TDirectivesDefaultFilesImporter>(); });
  RegisterViewKind(kViewDirFile, [] { return new TDirFileView(); });
  // Until the attribute-tree view exists a data set opens in its
  // action-sets window.
  if (!ViewKindRegistered(kViewAttrTrees))
    RegisterStandInViewKind(kViewAttrTrees, [] { return new TDirFileView(); });
}

bool DirectivesCommandEnabled(int commandId, wxDocument* doc) {
  TNivraDocument* d = DataSetOf(doc);
  if (d == nullptr)
    return false;
  // Import is enabled for any document with a data set; export only once it has characters or
  // items.
  if (commandId == cmd::kImportDirectives)
    return true;
  if (commandId == cmd::kExportDirectives)
    return HasCharactersOrItems(*d);
  return false;
}

void RunDirectivesCommand(int commandId, wxDocument* doc) {
  TNivraDocument* d = DataSetOf(doc);
  if (d == nullptr)
    return;
  if (commandId == cmd::kImportDirectives)
    RunImportCommand(MainWindow(), doc, *d);
  else if (commandId == cmd::kExportDirectives)
    RunExportCommand(MainWindow(), doc, *d, kAllPrograms);
}

bool RunExportCommand(wxWindow* parent, wxDocument* wxDoc, TNivraDocument& doc, int32_t program) {
  std::vector<TDirFileInfo> rows = ExportSelectionRows(doc, program);
  // Rows with id 0 are not counted, so a list of only such rows counts as empty; for program -1
  // the message names no program.
  if (std::none_of(rows.begin(), rows.end(), [](const TDirFileInfo& r) { return r.id != 0; })) {
    // Nothing of this program's to write: said, and not a failure.
    const std::string which =
        program >= 0 ? std::string(ProgramName(static_cast<uint32_t>(program))) + " " : "";
    AskUser("There are no " + which + "action sets in this data set to export.",
            "Export directives", PromptButtons::kOk, PromptIcon::kInformation, parent);
    return true;
  }
  // The data set stays busy through both the dialog and the export.
  TNivraDocument::TBusyScope busy(doc);
  std::string folder;
  {
    // The dialog is scoped so that it is destroyed before the export runs; closing it without OK
    // returns false.
    TExportDialog dlg(parent, doc, folder, rows);
    if (dlg.Run() != wxID_OK)
      return false;
  }
  TViewLog log(wxDoc, "Export Log");
  // The sink is handed out through a lambda, so the log view is made only if the export writes
  // text.
  TWxExportUi ui(parent, [&log]() -> TExportLogSink* { return &log; });
  ExportChosenFiles(doc, folder, rows, &ui);
  return true;
}

bool TDirFileView::OnCreate(wxDocument* doc, long) {
  auto* parent = dynamic_cast<wxMDIParentFrame*>(MainWindow());
  // Fails unless the document has a data set and the top window is an MDI parent frame.
  if (DataSetOf(doc) == nullptr || parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  child->SetTitle("Actions");
  SetFrame(child);
  BuildPanel();
  child->Show();
  Activate(true);
  return true;
}

void TDirFileView::OnUpdate(wxView*, wxObject*) {
  BuildPanel();
}

void TDirFileView::BuildPanel() {
  TNivraDocument* data = DataSetOf(GetDocument());
  auto* child = dynamic_cast<wxWindow*>(GetFrame());
  // The panel_ check makes the build happen once, though OnUpdate calls this on every update.
  if (panel_ != nullptr || data == nullptr || child == nullptr || !data->IsOpen())
    return;
  // A new, never-saved document without a path has no master yet; building waits for a later
  // update.
  if (data->Master() == nullptr) {
    // A new data set is set up, and a file read, after its views are made.
    if (auto* wxDoc = dynamic_cast<TNivraWxDocument*>(GetDocument());
        wxDoc == nullptr || (!wxDoc->HasPath() && !wxDoc->GetDocumentSaved()))
      return;
    // The corruption message is shown once; CallAfter closes the child after the current handler
    // returns.
    if (!reportedCorrupt_) {
      reportedCorrupt_ = true;
      AskUser("The NIVRA database appears to be corrupt! Hence this dialog cannot be opened.",
              "NO MASTER RECORD", PromptButtons::kOk, PromptIcon::kError, child);
      child->CallAfter([child] { child->Close(); });
    }
    return;
  }
  TActionSetsPanel::Hooks hooks;
  // The hooks capture `this` and `data`; they are valid while the panel lives, and OnClose deletes
  // it.
  hooks.exportProgram = [this, data](int32_t program) {
    return RunExportCommand(MainWindow(), GetDocument(), *data, program);
  };
  hooks.editActionSet = [this, data](const TDirFileInfo* row, uint32_t program) {
    EditActionSet(GetDocument(), *data, row, program);
  };
  hooks.configuredProgram = [](const std::string& name) {
    return TNivraSettings::ProgramPath(name);
  };
  hooks.done = [this] {
    if (GetFrame() != nullptr)
      GetFrame()->Close();
  };
  panel_ = new TActionSetsPanel(child, *data, hooks);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(panel_, 1, wxEXPAND);
  child->SetSizer(sizer);
  child->Layout();
}

bool TDirFileView::OnClose(bool) {
  wxDocument* doc = GetDocument();
  // When this is the document's last view, the document is closed first; if that is refused, the
  // view stays open.
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  // The panel leaves the data set's views before the data set can go.
  if (panel_ != nullptr) {
    delete panel_;
    panel_ = nullptr;
  }
  return true;
}

}  // namespace nivra
