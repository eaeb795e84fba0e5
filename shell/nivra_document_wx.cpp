/*
 * Connects the wx document/view frame to the data set core. New, open, save and revert are passed
 * to the core, and only on success does the document update its file name, title, saved flag and
 * modified state. savedOnce_ decides whether the wx file name counts as the data set's path, so a
 * new document reports no path until an open or a commit succeeds. The modified state is wx's own
 * flag or the core's dirty flag, so closing asks to save when either is set.
 */
#include "shell/nivra_document_wx.h"

#include <unistd.h>

#include "platform/prompt.h"
#include "shell/app_texts.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_rules.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_child_wx.h"

namespace nivra {

TNivraWxDocument::TNivraWxDocument() : core_(MakeDataSetCore()) {}

// The document manager forgets the document before its core is closed; the core's Close runs here
// whether or not OnCloseDocument closed it first.
TNivraWxDocument::~TNivraWxDocument() {
  if (auto* m = dynamic_cast<TNivraDocManager*>(GetDocumentManager()))
    m->ForgetDocument(this);
  if (core_)
    core_->Close();
}

std::string TNivraWxDocument::Path() const {
  // wx can hold a file name for a document that was never opened or saved, so the name counts only
  // after a successful open or commit.
  return savedOnce_ ? std::string(GetFilename().utf8_str()) : std::string();
}

void TNivraWxDocument::SetTitleFromPath() {
  // An empty path gives "Untitled"; "/x/set.nvr" gives the title "set.nvr".
  std::string name = FileNamePart(Path());
  SetTitle(wxString::FromUTF8(name.empty() ? "Untitled" : name.c_str()));
  // The views' captions carry the name ("Untitled [2]" becomes "set.nvr [2]").
  UpdateViewTitles(this);
}

bool TNivraWxDocument::OnCreate(const wxString&, long flags) {
  auto* tpl = dynamic_cast<TNivraDocTemplate*>(GetDocumentTemplate());
  // Without a Nivra template, or when the view kind is not built, creation still succeeds and the
  // document has no window.
  if (tpl == nullptr || !tpl->ViewKindExists())
    return true;
  return tpl->CreateView(this, flags) != nullptr;
}

bool TNivraWxDocument::OnNewDocument() {
  if (!core_ || !core_->New())
    return false;
  savedOnce_ = false;
  SetDocumentSaved(false);
  SetFilename(wxString(), false);
  SetTitle("Untitled");
  Modify(false);
  UpdateAllViews();
  return true;
}

bool TNivraWxDocument::DoOpenDocument(const wxString& file) {
  if (!core_)
    return false;
  std::string path(file.utf8_str());
  // The file is opened read-only when the process cannot write to it at open time, because access
  // returns nonzero.
  bool readOnly = access(path.c_str(), W_OK) != 0;
  if (!core_->Open(path, readOnly))
    return false;
  savedOnce_ = true;
  SetFilename(file, false);
  SetTitleFromPath();
  return true;
}

bool TNivraWxDocument::DoSaveDocument(const wxString& file) {
  // wx's save path and CommitTo share one route, so both update the name, title and modified state
  // in the same way.
  return CommitTo(std::string(file.utf8_str()));
}

bool TNivraWxDocument::CommitTo(const std::string& path) {
  if (!core_ || path.empty())
    return false;
  if (!core_->Commit(path))
    return false;  // the core reported why; old path kept
  savedOnce_ = true;
  SetDocumentSaved(true);
  SetFilename(wxString::FromUTF8(path.c_str()), true);
  SetTitleFromPath();
  wxDocument::Modify(false);
  return true;
}

bool TNivraWxDocument::RevertDataSet() {
  if (!core_ || !core_->Revert())
    return false;
  wxDocument::Modify(false);
  // Views with content of their own (logs) drop it with the data set's changes.
  wxList views = GetViews();
  for (auto node = views.GetFirst(); node != nullptr; node = node->GetNext()) {
    if (auto* v = dynamic_cast<TRevertAware*>(static_cast<wxView*>(node->GetData())))
      v->OnDocumentReverted();
  }
  UpdateAllViews();
  return true;
}

bool TNivraWxDocument::OnCloseDocument() {
  wxDocument::OnCloseDocument();
  if (core_)
    core_->Close();
  return true;
}

bool TNivraWxDocument::IsModified() const {
  // The core's dirty flag counts even when wx's flag is clear, for example after the core inserts
  // records directly.
  return wxDocument::IsModified() || (core_ && core_->IsDirty());
}

void TNivraWxDocument::Modify(bool mod) {
  wxDocument::Modify(mod);
}

bool TNivraWxDocument::OnSaveModified() {
  if (!IsModified())
    return true;
  std::string title(GetUserReadableName().utf8_str());
  PromptAnswer a = AskUser("Do you want to save changes to " + title + "?", kAppName,
                           PromptButtons::kYesNoCancel, PromptIcon::kQuestion, GetDocumentWindow());
  // The three answers: No closes without saving, Cancel (or any other answer) keeps the document
  // open, and Yes saves through the manager.
  if (a == PromptAnswer::kNo)
    return true;
  if (a != PromptAnswer::kYes)
    return false;
  auto* m = dynamic_cast<TNivraDocManager*>(GetDocumentManager());
  // A failed or cancelled save keeps the document open with its changes.
  return m != nullptr ? m->SaveDocument(this) : false;
}

}  // namespace nivra
