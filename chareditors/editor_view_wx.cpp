/*
 * Hosts an editor panel in an MDI tab as a document view and passes the document's questions on to
 * it. Build makes the panel once the data set has a master record and registers the view; Drop
 * unregisters it, gives the panel its last check unless reverted, and destroys the window. A
 * revert sets reverted_, after which notifications, commits, dirtiness and the close check all
 * skip the panel. An approved close is remembered until the current event ends, so the document's
 * next question is answered without asking the panel again.
 */
#include "chareditors/editor_view_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/sizer.h>

#include "chareditors/char_edit_rules.h"
#include "directives/directives_app_wx.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/close_after_event_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_document_wx.h"

namespace nivra {

TEditorView::~TEditorView() {
  Drop();
}

void TEditorView::Build() {
  auto* child = dynamic_cast<wxWindow*>(GetFrame());
  // Builds at most once, and only into a frame that is a window of an open data set.
  if (window_.get() != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen())
    return;
  // Without a master record nothing is built; a set that has a path or was saved is reported once,
  // while a new unsaved set returns without a message.
  if (data_->Master() == nullptr) {
    // A new data set is set up, and a file read, after its views are made.
    if (auto* wxDoc = dynamic_cast<TNivraWxDocument*>(GetDocument());
        wxDoc == nullptr || (!wxDoc->HasPath() && !wxDoc->GetDocumentSaved()))
      return;
    if (!reportedCorrupt_) {
      reportedCorrupt_ = true;
      AskUser(kNoMasterText, kNoMasterCaption, PromptButtons::kOk, PromptIcon::kError, child);
      reverted_ = true;  // nothing to check when it closes
      // The close is queued with CallAfter rather than run inside Build.
      child->CallAfter([child] { child->Close(true); });
    }
    return;
  }
  wxWindow* window = MakePanel(child, data_);
  window_ = window;
  // panel_ stays null when the window made is not a TEditorPanel; Panel() then gives null and the
  // view answers every question without it.
  panel_ = dynamic_cast<TEditorPanel*>(window);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(window, 1, wxEXPAND);
  child->SetSizer(sizer);
  data_->AddView(this);
  if (panel_ != nullptr)
    panel_->Start();
  child->Layout();
}

void TEditorView::Drop() {
  if (data_ != nullptr)
    data_->RemoveView(this);
  if (TEditorPanel* panel = Panel()) {
    if (!reverted_)
      panel->PrepareClose();
    panel->Forget();
    // Forget runs before the window is destroyed, so the panel stores nothing while it goes away.
    window_.get()->Destroy();
  }
  window_ = nullptr;
  panel_ = nullptr;
}

void TEditorView::NoteApproval() {
  approved_ = true;
  // approved_ clears when the queued call runs after the current event; the weak pointer to alive_
  // keeps a call still queued after the view is destroyed from touching it.
  wxTheApp->CallAfter([alive = std::weak_ptr<bool>(alive_), this] {
    if (!alive.expired())
      approved_ = false;
  });
}

bool TEditorView::CanClose() {
  TEditorPanel* panel = Panel();
  if (reverted_ || approved_ || panel == nullptr)
    return true;
  if (!panel->CanClose())
    return false;
  NoteApproval();
  return true;
}

bool TEditorView::OnClose(bool) {
  // When the data set closes, it has asked the editor already.
  if (data_ != nullptr && data_->IsOpen() && !CanClose())
    return false;
  wxDocument* doc = GetDocument();
  // When this is the document's last view, the document closes too; if the document refuses, the
  // view stays open.
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  Drop();
  return true;
}

void TEditorView::VnNotify(int32_t code, const TViewNotifyArg& arg) {
  if (TEditorPanel* panel = Panel(); panel != nullptr && !reverted_)
    panel->OnNotify(code, arg);
}

bool TEditorView::VnCommit(bool) {
  TEditorPanel* panel = Panel();
  return panel == nullptr || reverted_ || panel->CommitFocused();
}

bool TEditorView::VnRevert(bool) {
  TEditorPanel* panel = Panel();
  if (panel == nullptr || reverted_)
    return true;
  // The editor closes without its check and stores nothing more.
  reverted_ = true;
  panel->Forget();
  CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
  return true;
}

bool TEditorView::VnIsDirty() {
  TEditorPanel* panel = Panel();
  return panel != nullptr && !reverted_ && panel->HoldsUnstoredText();
}

}  // namespace nivra
