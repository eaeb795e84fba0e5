// The text views of a data set: "Rich Edit View" shows logs (import and
// export logs, reader messages) that can be saved as RTF or plain text, and
// "DirFileEdit View" edits an action set as plain text on a working copy.
#pragma once

#include <wx/docview.h>

#include <functional>
#include <optional>
#include <string>

#include "document/view_notify.h"
#include "platform/rtf/rtf_model.h"
#include "shell/mdi_child_wx.h"
#include "shell/rich_edit_wx.h"

namespace nivra {

class TNivraDocument;

class TRichEditView : public wxView,
                      public TCaptionedView,
                      public TRevertAware,
                      public TTextOwnerView {
 public:
  TRichEditView();
  ~TRichEditView() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  // The close check: a changed text asks whether to save it; the only view of
  // a data set then asks the data set.
  bool OnClose(bool deleteWindow) override;
  void OnChangeFilename() override { UpdateTitle(); }

  // The control (the view's window part).
  TRichEdit20* Control() const { return control_; }

  // Appends `text`: RTF (a fragment in the log's font, or a complete
  // document) or plain text. With `restoreSelection` the selection is put
  // back, else the caret ends after the new text.
  void AppendText(const std::string& text, bool isRtf, bool restoreSelection);
  // Appends text read from a file: it is escaped for RTF first, so that its
  // braces and backslashes show as themselves.
  void AppendFileText(const std::string& text);

  // The log's RTF header, rebuilt from the control's font.
  std::string RtfHeader() const;

  // The file the text was last saved to ("" for none).
  const std::string& FileName() const { return fileName_; }
  void SetDescription(const std::string& d) { description_ = d; }

  // Writes the text to `path` as RTF (asRtf) or UTF-8 plain text; false when
  // the file cannot be written (the old file stays).
  bool WriteText(const std::string& path, bool asRtf);
  // Save (to the file name; Save As when there is none) and Save As with the
  // file dialog (RTF for the first filter, else plain text).
  bool SaveText();
  bool SaveTextAs();

  // The save question for a changed text; true when the view may go.
  bool CanClear() override;

  std::optional<std::string> FileLabel() const override;
  void OnDocumentReverted() override;
  void UpdateTitle();

  // The whole text as RTF (what WriteText writes for asRtf), and as a model.
  std::string TextAsRtf() const;
  TRtfDocument Model() const;

 protected:
  virtual bool PlainTextOnly() const { return false; }
  // "Sa&ve text..." and "Save &text as..." (10002, 10003) and their
  // enablers; a directives-file view stores its action set instead.
  virtual bool CmSaveText() { return SaveText(); }
  virtual bool CmSaveTextAs() { return SaveTextAs(); }
  virtual bool SaveTextEnabled(int commandId) const;

  TRichEdit20* control_ = nullptr;
  std::string fileName_;
  std::string description_;

 private:
  void OnCommand(wxCommandEvent& e);
  void OnUpdateCommand(wxUpdateUIEvent& e);

  wxDECLARE_DYNAMIC_CLASS(TRichEditView);
};

// The directives-file edit view: plain text on a working copy of an action
// set. Saving writes the working copy and hands it to `storeActionSet`,
// which the opener supplies (the data set reads the directives back and
// writes the target file); it returns an error text and position on failure.
// Bound to a data set, the view watches it: when its action set is deleted
// the view closes (or, holding changed text, lets go of the record), and a
// save under the title of another action set asks first.
class TDirFileEditView : public TRichEditView, public TNivraView {
 public:
  struct StoreResult {
    bool ok = false;
    std::string error;
    long errorPosition = -1;
    int32_t recordId = 0;  // the record that holds the action set now (0: unchanged)
  };
  using StoreFn =
      std::function<StoreResult(const std::string& workingFile, const std::string& targetPath)>;

  TDirFileEditView() = default;
  ~TDirFileEditView() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  bool OnClose(bool deleteWindow) override;

  void SetSourceName(const std::string& name);
  const std::string& SourceName() const { return sourceName_; }
  // The working copy the view edits. The view removes it when it goes, and
  // with it the private folder it stands in when `inPrivateFolder`; the
  // file the user saves to is never the working copy.
  void SetWorkingFile(const std::string& path, bool inPrivateFolder = false);
  const std::string& WorkingFile() const { return workingFile_; }
  void SetStoreFunction(StoreFn f) { store_ = std::move(f); }

  // Binds the view to action set `recordId` (0: a new one) of `dataSet`,
  // whose notifications it then receives. Null unbinds.
  void BindDataSet(TNivraDocument* dataSet, int32_t recordId);
  int32_t RecordId() const { return recordId_; }
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  void OnDocumentReverted() override;

  // Writes the text to the working file as plain text.
  bool Write(const std::string& fileName);
  bool Save();
  bool SaveAs();
  // Writes the working file and hands it to the store function.
  bool StoreActionSet(const std::string& targetPath);

  bool CanClear() override;
  std::optional<std::string> FileLabel() const override;

 protected:
  bool PlainTextOnly() const override { return true; }
  bool CmSaveText() override { return Save(); }
  bool CmSaveTextAs() override { return SaveAs(); }
  bool SaveTextEnabled(int commandId) const override;

 private:
  void ActionSetDeleted();

  std::string sourceName_;
  std::string workingFile_;
  bool workingInPrivateFolder_ = false;
  StoreFn store_;
  TNivraDocument* dataSet_ = nullptr;
  int32_t recordId_ = 0;
};

// Registers both text view kinds with the templates.
void RegisterTextViewKinds();

}  // namespace nivra
