// The character and item editors as views of a data set, each in a tab of
// the main window. The view follows the document's notifications through its
// editor panel, answers the document's questions (store before a save,
// forget on a revert, typing not stored yet) and closes only when the
// editor agrees.
#pragma once

#include <wx/weakref.h>

#include <memory>

#include "attreditors/data_set_tab_view_wx.h"
#include "document/view_notify.h"

namespace nivra {

class TNivraDocument;

// What the view asks of its editor panel.
class TEditorPanel {
 public:
  virtual ~TEditorPanel() = default;
  // Shows what the document's properties name and gives the first focus;
  // false without a master record.
  virtual bool Start() = 0;
  // Whether the editor may close (its check; a shown selector list hides).
  virtual bool CanClose() = 0;
  // The editor closes: the last check, its result ignored.
  virtual void PrepareClose() = 0;
  // The data set is reverted: nothing is stored, checked or deleted from
  // now on.
  virtual void Forget() = 0;
  virtual void OnNotify(int32_t code, const TViewNotifyArg& arg) = 0;
  // Stores the focused field's typing before a save; false when it is
  // invalid (the field reports it).
  virtual bool CommitFocused() = 0;
  // A field of the editor holds typing not stored yet.
  virtual bool HoldsUnstoredText() const = 0;
};

class TEditorView : public TDataSetTabView {
 public:
  ~TEditorView() override;

  bool OnClose(bool deleteWindow) override;

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool CanClose() override;
  bool VnCommit(bool force) override;
  bool VnRevert(bool clear) override;
  bool VnIsDirty() override;

 protected:
  explicit TEditorView(const char* caption) : TDataSetTabView(caption) {}
  // Makes the editor panel (a window that is a TEditorPanel) in `parent`.
  virtual wxWindow* MakePanel(wxWindow* parent, TNivraDocument* doc) = 0;
  // The panel's window while it exists.
  wxWindow* PanelWindow() const { return window_.get(); }

 private:
  TEditorPanel* Panel() const { return window_.get() != nullptr ? panel_ : nullptr; }
  void Build() override;
  void Drop();
  // The editor agreed to close during the current event: it is not asked
  // again by the document's own question that follows.
  void NoteApproval();

  wxWeakRef<wxWindow> window_;
  TEditorPanel* panel_ = nullptr;
  bool reverted_ = false;
  bool approved_ = false;
  bool reportedCorrupt_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nivra
