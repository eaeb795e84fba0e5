#include "chareditors/char_edit_view_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/sizer.h>

#include <memory>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/char_edit_rules.h"
#include "directives/directives_app_wx.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/close_after_event_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_document_wx.h"

namespace nivra {

namespace {

constexpr const char* kCaption = "Character Edit";

}  // namespace

TCharEditView::~TCharEditView() {
  Drop();
}

bool TCharEditView::OnCreate(wxDocument* doc, long) {
  data_ = DataSetOf(doc);
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (data_ == nullptr || parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  child->SetFixedTitle(kCaption);
  SetFrame(child);
  child->Show();
  Activate(true);
  Build();
  return true;
}

void TCharEditView::OnChangeFilename() {
  if (auto* child = dynamic_cast<wxTopLevelWindow*>(GetFrame()))
    child->SetTitle(kCaption);
}

void TCharEditView::OnUpdate(wxView*, wxObject*) {
  Build();
}

void TCharEditView::Build() {
  auto* child = dynamic_cast<wxWindow*>(GetFrame());
  if (dialog_.get() != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen())
    return;
  if (data_->Master() == nullptr) {
    // A new data set is set up, and a file read, after its views are made.
    if (auto* wxDoc = dynamic_cast<TNivraWxDocument*>(GetDocument());
        wxDoc == nullptr || (!wxDoc->HasPath() && !wxDoc->GetDocumentSaved()))
      return;
    if (!reportedCorrupt_) {
      reportedCorrupt_ = true;
      AskUser(kNoMasterText, kNoMasterCaption, PromptButtons::kOk, PromptIcon::kError, child);
      reverted_ = true;  // nothing to check when it closes
      child->CallAfter([child] { child->Close(true); });
    }
    return;
  }
  auto* dialog = new TCharEditDialog(child, data_);
  dialog_ = dialog;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(dialog, 1, wxEXPAND);
  child->SetSizer(sizer);
  data_->AddView(this);
  dialog->Start();
  child->Layout();
}

void TCharEditView::Drop() {
  if (data_ != nullptr)
    data_->RemoveView(this);
  if (TCharEditDialog* dialog = dialog_.get()) {
    if (!reverted_)
      dialog->PrepareClose();
    dialog->Forget();
    dialog->Destroy();
    dialog_ = nullptr;
  }
}

void TCharEditView::NoteApproval() {
  approved_ = true;
  wxTheApp->CallAfter([alive = std::weak_ptr<bool>(alive_), this] {
    if (!alive.expired())
      approved_ = false;
  });
}

bool TCharEditView::CanClose() {
  TCharEditDialog* dialog = dialog_.get();
  if (reverted_ || approved_ || dialog == nullptr)
    return true;
  if (!dialog->CanClose())
    return false;
  NoteApproval();
  return true;
}

bool TCharEditView::OnClose(bool) {
  // When the data set closes, it has asked the editor already.
  if (data_ != nullptr && data_->IsOpen() && !CanClose())
    return false;
  wxDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  Drop();
  return true;
}

void TCharEditView::VnNotify(int32_t code, const TViewNotifyArg& arg) {
  if (TCharEditDialog* dialog = dialog_.get(); dialog != nullptr && !reverted_)
    dialog->OnNotify(code, arg);
}

bool TCharEditView::VnCommit(bool) {
  TCharEditDialog* dialog = dialog_.get();
  return dialog == nullptr || reverted_ || dialog->CommitFocused();
}

bool TCharEditView::VnRevert(bool) {
  TCharEditDialog* dialog = dialog_.get();
  if (dialog == nullptr || reverted_)
    return true;
  // The editor closes without its check and stores nothing more.
  reverted_ = true;
  dialog->Forget();
  CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
  return true;
}

bool TCharEditView::VnIsDirty() {
  TCharEditDialog* dialog = dialog_.get();
  return dialog != nullptr && !reverted_ && dialog->HoldsUnstoredText();
}

}  // namespace nivra
