// "Import directives...": the selection dialog, then the import with its
// progress dialog, item questions and log.
#include <wx/app.h>

#include "directives/directives_app_wx.h"
#include "directives/dirfile_select_dialog_wx.h"
#include "directives/import_directives.h"
#include "directives/status_dialog_wx.h"
#include "document/nivra_document.h"
#include "shell/doc_manager_wx.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/template_table.h"
#include "store/dir_file_desc.h"

namespace nivra {

namespace {

// The import log in a "Rich Edit View" of the data set, made with its first
// text.
class TImportViewLog : public TImportLogSink {
 public:
  explicit TImportViewLog(wxDocument* doc) : doc_(doc) {}
  void AppendRtf(const std::string& rtf) override {
    if (view_ == nullptr) {
      auto* manager =
          doc_ != nullptr ? dynamic_cast<TNivraDocManager*>(doc_->GetDocumentManager()) : nullptr;
      wxDocTemplate* tpl = manager != nullptr
                               ? manager->FindTemplateByViewName(std::string(kViewRichEdit))
                               : nullptr;
      view_ = tpl != nullptr ? dynamic_cast<TRichEditView*>(tpl->CreateView(doc_, 0)) : nullptr;
      if (view_ == nullptr)
        return;
      view_->SetDescription("Import Log");
    }
    view_->AppendText(rtf, true, false);
  }

 private:
  wxDocument* doc_;
  TRichEditView* view_ = nullptr;
};

}  // namespace

void RunImportCommand(wxWindow* parent, wxDocument* wxDoc, TNivraDocument& doc) {
  TNivraDocument::TBusyScope busy(doc);
  std::string folder;
  std::vector<TDirFileInfo> rows;
  {
    TImportDialog dlg(parent, doc, folder, rows);
    if (dlg.Run() != wxID_OK)
      return;
  }
  if (rows.size() <= kRoleRowCount && rows[0].name.empty() && rows[1].name.empty() &&
      rows[2].name.empty())
    return;
  std::vector<TImportRow> picked;
  for (const TDirFileInfo& r : rows)
    picked.push_back({r.name, r.kind});
  TImportViewLog log(wxDoc);
  TWxDirectivesUi ui(parent, TStatusDialog::Kind::kImport, [&log] { return &log; });
  ImportDirectives(doc, &ui, folder, picked);
}

void BindActionSetStore(TDirFileEditView* view, TNivraDocument& doc, int32_t recordId,
                        uint32_t kind) {
  view->BindDataSet(&doc, recordId);
  // The record is the view's: it changes when a save makes a new action set
  // and is dropped when the action set is deleted.
  view->SetStoreFunction(
      [view, &doc, kind](const std::string& workingFile, const std::string& targetPath) {
        TDirFileEditView::StoreResult result;
        const int32_t recordId = view->RecordId();
        TVODirFileDesc* record = recordId != 0 ? doc.DirFile(recordId, false) : nullptr;
        TWxDirectivesUi ui(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr,
                           TStatusDialog::Kind::kImport);
        ui.SetPauseOnErrors(false);
        int32_t position = -1;
        result.ok = SaveEditedDirectivesFile(doc, &ui, record, kind, workingFile, targetPath,
                                             position, result.error);
        result.errorPosition = position;
        if (result.ok && record != nullptr)
          result.recordId = record->UniqueId();
        return result;
      });
}

}  // namespace nivra
