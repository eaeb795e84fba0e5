// "Character edit": the character editor as a view of a data set, in a tab
// of the main window. It follows the document's notifications through the
// editor, answers the document's questions (store before a save, forget on
// a revert, typing not stored yet) and closes only when the editor agrees.
#pragma once

#include <wx/docview.h>
#include <wx/weakref.h>

#include <memory>

#include "document/view_notify.h"

namespace nivra {

class TCharEditDialog;
class TNivraDocument;

class TCharEditView : public wxView, public TNivraView {
 public:
  ~TCharEditView() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  // A data set opened with this view is read after the view is made.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  // The tab keeps its caption when the data set gets a new name or is saved.
  void OnChangeFilename() override;

  TCharEditDialog* Dialog() const { return dialog_.get(); }

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool CanClose() override;
  bool VnCommit(bool force) override;
  bool VnRevert(bool clear) override;
  bool VnIsDirty() override;

 private:
  void Build();
  void Drop();
  // The editor agreed to close during the current event: it is not asked
  // again by the document's own question that follows.
  void NoteApproval();

  TNivraDocument* data_ = nullptr;
  wxWeakRef<TCharEditDialog> dialog_;
  bool reverted_ = false;
  bool approved_ = false;
  bool reportedCorrupt_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nivra
