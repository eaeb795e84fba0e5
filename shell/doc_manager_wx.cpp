/*
 * Runs the File and View menus over data-set documents: commands look up the current data set,
 * templates are found by file filter or view name, and opening, saving and closing go through the
 * window document's own calls. The handlers share a remembered last data set, the recent-files
 * list kept in settings, and two installable hooks for the import and export commands. The
 * update-UI handlers apply the same tests as the commands, so a menu entry is enabled when its
 * command would act.
 */
#include "shell/doc_manager_wx.h"

#include <wx/app.h>
#include <wx/choicdlg.h>

#include <filesystem>

#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/app_settings.h"
#include "shell/app_texts.h"
#include "shell/command_ids.h"
#include "shell/doc_rules.h"
#include "shell/doc_template_wx.h"
#include "shell/file_dialogs_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_data_set_core.h"
#include "shell/nivra_document_wx.h"
#include "shell/template_table.h"
#include "store/vop_doc.h"

namespace nivra {

namespace {

struct ViewCommand {
  int id;
  std::string_view viewName;
};
// Maps each view command to its template's view name; the action-sets command opens the dir-file
// view. CmView and CeView both search this table.
constexpr ViewCommand kViewCommands[] = {
    {cmd::kViewAttrTrees, kViewAttrTrees}, {cmd::kViewAttrGrid, kViewAttrGrid},
    {cmd::kViewCharEdit, kViewCharEdit},   {cmd::kViewItemEdit, kViewItemEdit},
    {cmd::kViewActionSets, kViewDirFile},  {cmd::kViewImageSettings, kViewImageSettings},
};

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(TNivraDocManager, wxDocManager)
  EVT_MENU(cmd::kFileNew, TNivraDocManager::CmFileNew)
  EVT_MENU(cmd::kFileOpen, TNivraDocManager::CmFileOpen)
  EVT_MENU(cmd::kFileClose, TNivraDocManager::CmFileClose)
  EVT_MENU(cmd::kFileSave, TNivraDocManager::CmFileSave)
  EVT_MENU(cmd::kFileSaveAs, TNivraDocManager::CmFileSaveAs)
  EVT_MENU_RANGE(cmd::kViewAttrTrees, cmd::kViewImageSettings, TNivraDocManager::CmView)
  EVT_MENU(cmd::kFileNewView, TNivraDocManager::CmFileNewView)
  EVT_MENU_RANGE(cmd::kImportDirectives, cmd::kExportDirectives, TNivraDocManager::CmImportExport)
  EVT_MENU_RANGE(cmd::kRecentFileFirst, cmd::kRecentFileFirst + kRecentFilesMax - 1,
                 TNivraDocManager::CmRecentFile)
  EVT_UPDATE_UI(cmd::kFileClose, TNivraDocManager::CeNeedsDataSet)
  EVT_UPDATE_UI(cmd::kFileSaveAs, TNivraDocManager::CeNeedsDataSet)
  EVT_UPDATE_UI(cmd::kFileNewView, TNivraDocManager::CeNeedsDataSet)
  EVT_UPDATE_UI(cmd::kFileSave, TNivraDocManager::CeFileSave)
  EVT_UPDATE_UI_RANGE(cmd::kViewAttrTrees, cmd::kViewImageSettings, TNivraDocManager::CeView)
  EVT_UPDATE_UI_RANGE(cmd::kImportDirectives, cmd::kExportDirectives,
                      TNivraDocManager::CeImportExport)
wxEND_EVENT_TABLE()
    // clang-format on

    TNivraDocManager::TNivraDocManager()
    : wxDocManager(0, true) {
  // The recent-files list is read from settings once here and written back on every change by
  // NoteRecentFile.
  recent_ = TNivraSettings::LoadRecentFiles();
}

TNivraDocManager::~TNivraDocManager() = default;

// Prefers wx's current document when it is a data set, then the last one made or opened here if it
// is still in the manager's list, then the newest data set found from the list's end; null when
// none is open.
TNivraWxDocument* TNivraDocManager::CurrentDataSet() const {
  if (auto* d = dynamic_cast<TNivraWxDocument*>(GetCurrentDocument()))
    return d;
  const wxList& docs = const_cast<TNivraDocManager*>(this)->GetDocuments();
  if (lastDataSet_ != nullptr && docs.Member(lastDataSet_))
    return lastDataSet_;
  for (auto node = docs.GetLast(); node != nullptr; node = node->GetPrevious()) {
    if (auto* d = dynamic_cast<TNivraWxDocument*>(node->GetData()))
      return d;
  }
  return nullptr;
}

// Drops the remembered pointer when its document goes away; CurrentDataSet also checks list
// membership before it uses that pointer.
void TNivraDocManager::ForgetDocument(wxDocument* doc) {
  if (lastDataSet_ == doc)
    lastDataSet_ = nullptr;
}

// Returns the first visible Nivra template whose file filter accepts the path; hidden templates
// and plain wx templates never match, and null means none did.
wxDocTemplate* TNivraDocManager::MatchTemplate(const wxString& path) {
  for (auto node = GetTemplates().GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* t = dynamic_cast<TNivraDocTemplate*>(static_cast<wxDocTemplate*>(node->GetData()));
    if (t != nullptr && !t->IsHidden() && t->FileMatchesTemplate(path))
      return t;
  }
  return nullptr;
}

// Exact view-name match over every template, hidden ones included; the first match wins.
wxDocTemplate* TNivraDocManager::FindTemplateByViewName(const std::string& viewName) const {
  wxString name = WxFromUtf8(viewName);
  for (auto node = const_cast<TNivraDocManager*>(this)->GetTemplates().GetFirst(); node != nullptr;
       node = node->GetNext()) {
    auto* t = static_cast<wxDocTemplate*>(node->GetData());
    if (t->GetViewName() == name)
      return t;
  }
  return nullptr;
}

// New data sets use the attribute-trees template; a failed OnNewDocument removes the document's
// views and yields null, leaving the remembered data set unchanged.
TNivraWxDocument* TNivraDocManager::NewDataSet() {
  wxDocTemplate* tpl = FindTemplateByViewName(std::string(kViewAttrTrees));
  if (tpl == nullptr)
    return nullptr;
  auto* doc = dynamic_cast<TNivraWxDocument*>(tpl->CreateDocument(wxString(), wxDOC_NEW));
  if (doc == nullptr)
    return nullptr;
  if (!doc->OnNewDocument()) {
    doc->DeleteAllViews();
    return nullptr;
  }
  lastDataSet_ = doc;
  return doc;
}

TNivraWxDocument* TNivraDocManager::OpenDataSet(const std::string& name, wxDocTemplate* tpl) {
  // Kept as an absolute path: the data set's folder, its recent-files entry
  // and its caption must not depend on the working folder.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  // When the absolute path cannot be formed the name is used as given; otherwise it is normalised,
  // so "/d/./a/../b.nvr" becomes "/d/b.nvr".
  const std::string path = ec ? name : full.lexically_normal().string();
  if (tpl == nullptr)
    tpl = MatchTemplate(WxFromUtf8(path));
  // Template order: the caller's, then a filter match, then the first registered template.
  if (tpl == nullptr && GetTemplates().GetFirst() != nullptr) {
    tpl = static_cast<wxDocTemplate*>(GetTemplates().GetFirst()->GetData());
  }
  if (tpl == nullptr)
    return nullptr;
  // The document is created without a view first, so that a file that does
  // not open leaves no window behind.
  auto* doc = dynamic_cast<TNivraWxDocument*>(tpl->CreateDocument(WxFromUtf8(path), wxDOC_SILENT));
  if (doc == nullptr)
    return nullptr;
  if (!doc->OnOpenDocument(WxFromUtf8(path))) {
    doc->DeleteAllViews();
    return nullptr;
  }
  // Only a successful open becomes the remembered data set and a recent file, under the document's
  // own path.
  lastDataSet_ = doc;
  NoteRecentFile(doc->Path());
  return doc;
}

bool TNivraDocManager::CloseDataSet(TNivraWxDocument* doc) {
  if (doc == nullptr)
    return true;
  return CloseWithViews(doc);
}

bool TNivraDocManager::CloseWithViews(wxDocument* doc) {
  // The views' own texts are asked for first, so that a Cancel there leaves
  // the data set open and untouched.
  wxList views = doc->GetViews();
  for (auto node = views.GetFirst(); node != nullptr; node = node->GetNext()) {
    if (auto* v = dynamic_cast<TTextOwnerView*>(static_cast<wxView*>(node->GetData()))) {
      if (!v->CanClear())
        return false;
    }
  }
  // Not forced: the document's own close may still refuse, and then false comes back.
  return CloseDocument(doc, false);
}

bool TNivraDocManager::SaveDocument(TNivraWxDocument* doc) {
  if (doc == nullptr)
    return false;
  // Read-only and never-saved data sets go through the Save As dialog instead of being written in
  // place.
  if (doc->IsReadOnly() || !doc->HasPath())
    return RunSaveAsDialog(doc);
  return doc->CommitTo(doc->Path());
}

bool TNivraDocManager::SaveDocumentAs(TNivraWxDocument* doc, const std::string& chosen,
                                      bool firstFilter) {
  if (doc == nullptr || chosen.empty())
    return false;
  std::string target = SaveAsTargetName(chosen, firstFilter);
  // The same file under another spelling is a plain save, decided by the
  // file's identity and not by comparing path texts.
  if (doc->HasPath() && IsSameFile(doc->Path(), target)) {
    if (doc->IsReadOnly())
      return false;  // the caller's dialog asks again
    return doc->CommitTo(doc->Path());
  }
  // CommitTo keeps the old path when the commit fails.
  if (!doc->CommitTo(target))
    return false;
  // Recorded under the document's path, which the successful commit has moved to the target.
  NoteRecentFile(doc->Path());
  return true;
}

// Repeats the dialog until the user cancels or picks a target the data set may be written to;
// filter index 0 is passed on as firstFilter, and the result is that of SaveDocumentAs.
bool TNivraDocManager::RunSaveAsDialog(TNivraWxDocument* doc) {
  wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  // The starting folder comes from settings for the current path; a data set without a path starts
  // with an empty file name.
  const std::string dir = TNivraSettings::DialogFolder(doc->Path());
  const std::string name = doc->HasPath() ? FileNamePart(doc->Path()) : std::string();
  for (;;) {
    std::optional<TFileChoice> c = RunFileDialog(
        parent, {"Save Dataset As", dir, name, "NIVRA files (*.NVR)|*.NVR;*.nvr|All files(*.*)|*"});
    if (!c)
      return false;
    const std::string& chosen = c->path;
    bool first = c->filterIndex == 0;
    std::string target = SaveAsTargetName(chosen, first);
    // A read-only data set cannot be saved onto its own file: ask again.
    if (doc->IsReadOnly() && doc->HasPath() && IsSameFile(doc->Path(), target))
      continue;
    return SaveDocumentAs(doc, chosen, first);
  }
}

// Works only for documents owned by a TNivraDocManager and for Nivra templates whose view kind
// exists; anything else gives null instead of a view.
wxView* OpenViewByName(wxDocument* doc, std::string_view viewName) {
  auto* manager =
      doc != nullptr ? dynamic_cast<TNivraDocManager*>(doc->GetDocumentManager()) : nullptr;
  if (manager == nullptr)
    return nullptr;
  auto* tpl =
      dynamic_cast<TNivraDocTemplate*>(manager->FindTemplateByViewName(std::string(viewName)));
  if (tpl == nullptr || !tpl->ViewKindExists())
    return nullptr;
  return tpl->CreateView(doc, 0);
}

wxView* TNivraDocManager::OpenViewByName(const std::string& viewName) {
  return nivra::OpenViewByName(CurrentDataSet(), viewName);
}

std::vector<std::string> TNivraDocManager::NewViewChoices() {
  // A table index is offered when a Nivra template with that index offers its view kind; an index
  // that no template carries is not offered.
  return ViewTypeChoices([this](int index) {
    for (auto node = GetTemplates().GetFirst(); node != nullptr; node = node->GetNext()) {
      auto* tpl = dynamic_cast<TNivraDocTemplate*>(static_cast<wxDocTemplate*>(node->GetData()));
      if (tpl != nullptr && tpl->TableIndex() == index)
        return tpl->ViewKindOffered();
    }
    return false;
  });
}

wxView* TNivraDocManager::NewView() {
  TNivraWxDocument* doc = CurrentDataSet();
  if (doc == nullptr)
    return nullptr;
  const std::vector<std::string> choices = NewViewChoices();
  if (choices.empty())
    return nullptr;
  int picked = -1;
  // An installed pickViewType replaces the choice dialog; either way an index outside the choices,
  // such as the -1 a cancelled dialog leaves, opens nothing.
  if (pickViewType) {
    picked = pickViewType(choices);
  } else {
    wxArrayString names;
    for (const std::string& c : choices)
      names.Add(wxString::FromUTF8(c.c_str()));
    wxSingleChoiceDialog dlg(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, "",
                             "--View Type--", names);
    if (dlg.ShowModal() == wxID_OK)
      picked = dlg.GetSelection();
  }
  if (picked < 0 || picked >= static_cast<int>(choices.size()))
    return nullptr;
  const std::string& name = choices[static_cast<size_t>(picked)];
  // Before the view opens, the properties are reset so that a character editor starts at character
  // 0 with state -1 and an item editor at item 0; this is skipped when the core has no Nivra
  // document.
  if (TNivraDocument* data = NivraDocumentOf(doc->Core())) {
    if (name == kViewCharEdit) {
      data->SetProperty(kPropCharId, 0);
      data->SetProperty(kPropStateId, -1);
    } else if (name == kViewItemEdit) {
      data->SetProperty(kPropItemId, 0);
    }
  }
  return nivra::OpenViewByName(doc, name);
}

void TNivraDocManager::CmFileNewView(wxCommandEvent&) {
  NewView();
}

// anyClosed turns true when a document closes and allClosed false on a refusal; with stopAtRefusal
// the first refusal ends the loop.
TNivraDocManager::CloseResult TNivraDocManager::CloseAllDataSets(bool stopAtRefusal) {
  CloseResult r;
  wxList docs = GetDocuments();  // a copy: closing removes entries
  for (auto node = docs.GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* doc = static_cast<wxDocument*>(node->GetData());
    // A document that is no longer in the live list is skipped instead of being closed twice.
    if (!GetDocuments().Member(doc))
      continue;
    if (CloseWithViews(doc)) {
      r.anyClosed = true;
    } else {
      r.allClosed = false;
      if (stopAtRefusal)
        break;
    }
  }
  return r;
}

void TNivraDocManager::NoteRecentFile(const std::string& path) {
  if (path.empty())
    return;
  recent_.Add(path);
  // Each change is written to settings at once and then announced through onRecentFilesChanged,
  // when it is set.
  TNivraSettings::StoreRecentFiles(recent_);
  if (onRecentFilesChanged)
    onRecentFilesChanged();
}

void TNivraDocManager::CmFileNew(wxCommandEvent&) {
  NewDataSet();
}

void TNivraDocManager::CmFileOpen(wxCommandEvent&) {
  wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
  TNivraWxDocument* current = CurrentDataSet();
  // The dialog starts in the folder that settings give for the current data set's path, or for an
  // empty path when none is open.
  std::optional<TFileChoice> c = RunFileDialog(
      parent,
      {"Open Dataset", TNivraSettings::DialogFolder(current != nullptr ? current->Path() : ""), "",
       "NIVRA project (*.nvr)|*.nvr;*.NVR|All files(*.*)|*", false});
  if (c)
    OpenDataSet(c->path);
}

void TNivraDocManager::CmFileClose(wxCommandEvent&) {
  CloseDataSet(CurrentDataSet());
}

void TNivraDocManager::CmFileSave(wxCommandEvent&) {
  SaveDocument(CurrentDataSet());
}

void TNivraDocManager::CmFileSaveAs(wxCommandEvent&) {
  if (TNivraWxDocument* doc = CurrentDataSet())
    RunSaveAsDialog(doc);
}

void TNivraDocManager::CmView(wxCommandEvent& e) {
  // Every row is checked against the id; a view opens only when its template exists and offers the
  // view kind, the same test that CeView uses.
  for (const ViewCommand& v : kViewCommands) {
    if (v.id != e.GetId())
      continue;
    // A stand-in is not what the command names (also when a key sends it).
    auto* tpl = dynamic_cast<TNivraDocTemplate*>(FindTemplateByViewName(std::string(v.viewName)));
    if (tpl != nullptr && tpl->ViewKindOffered())
      OpenViewByName(std::string(v.viewName));
  }
}

namespace {

// Function-local statics: empty until SetDirectivesCommands installs them, then shared by every
// manager.
DirectivesCommandEnabler& CommandEnabler() {
  static DirectivesCommandEnabler f;
  return f;
}

DirectivesCommandRunner& CommandRunner() {
  static DirectivesCommandRunner f;
  return f;
}

}  // namespace

void SetDirectivesCommands(DirectivesCommandEnabler enabled, DirectivesCommandRunner run) {
  CommandEnabler() = std::move(enabled);
  CommandRunner() = std::move(run);
}

void TNivraDocManager::CmImportExport(wxCommandEvent& e) {
  // Without an installed runner the import and export commands do nothing.
  if (CommandRunner())
    CommandRunner()(e.GetId(), CurrentDataSet());
}

void TNivraDocManager::CmRecentFile(wxCommandEvent& e) {
  // The command's offset from the first recent-file id is the list index; ids beyond the list's
  // entries are ignored.
  size_t i = static_cast<size_t>(e.GetId() - cmd::kRecentFileFirst);
  if (i >= recent_.Entries().size())
    return;
  // Copied before opening, because a successful open adds to recent_ through NoteRecentFile and
  // may change the entry that was read.
  std::string path = recent_.Entries()[i];
  OpenDataSet(path);
}

void TNivraDocManager::CeNeedsDataSet(wxUpdateUIEvent& e) {
  e.Enable(CurrentDataSet() != nullptr);
}

void TNivraDocManager::CeFileSave(wxUpdateUIEvent& e) {
  TNivraWxDocument* doc = CurrentDataSet();
  // SaveEnabled gets whether a data set exists, whether it is read-only, true, and whether it is
  // modified.
  e.Enable(SaveEnabled(doc != nullptr, doc != nullptr && doc->IsReadOnly(), true,
                       doc != nullptr && doc->IsModified()));
}

void TNivraDocManager::CeView(wxUpdateUIEvent& e) {
  bool enable = false;
  if (CurrentDataSet() != nullptr) {
    for (const ViewCommand& v : kViewCommands) {
      if (v.id != e.GetId())
        continue;
      auto* tpl = dynamic_cast<TNivraDocTemplate*>(FindTemplateByViewName(std::string(v.viewName)));
      enable = tpl != nullptr && tpl->ViewKindOffered();
    }
  }
  e.Enable(enable);
}

void TNivraDocManager::CeImportExport(wxUpdateUIEvent& e) {
  // Disabled unless an enabler is installed and approves the command for the current data set,
  // which may be null.
  e.Enable(CommandEnabler() && CommandEnabler()(e.GetId(), CurrentDataSet()));
}

}  // namespace nivra
