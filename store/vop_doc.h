// TVopDoc: the document of one open data set as far as the store goes. It
// owns the data-set store and maps open, save, revert, close and the dirty
// test onto it, with the wait cursor, the status-line texts and the boxes of
// these operations. The data-set document derives from it; the window layer
// supplies the user-facing parts through TVopDocUi and the current prompt.
#pragma once

#include <cstdint>
#include <string>

#include "store/active_editor.h"
#include "store/nivra_vop.h"

namespace nivra {

class ExceptionBase;

// Open modes of a document (the low two bits).
inline constexpr int kDocOpenRead = 1;
inline constexpr int kDocOpenWrite = 2;
inline constexpr int kDocOpenReadWrite = 3;

// The window layer's side of a store document.
class TVopDocUi {
 public:
  virtual ~TVopDocUi() = default;
  // Shows / restores the wait cursor; calls nest in pairs.
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
  // Sets the status line's text at once; "" clears it.
  virtual void SetStatusText(const std::string& text) = 0;
  // Reports a storage failure with no title: the caption is the failing
  // file's path and the severity's word.
  virtual void ReportError(const ExceptionBase& ex) = 0;
  // Shows the document's title in the main window.
  virtual void ShowTitle(const std::string& title) = 0;
};

// A document UI that shows nothing: failures go to StoreMessages().
class TQuietVopDocUi : public TVopDocUi {
 public:
  void BeginWait() override {}
  void EndWait() override {}
  void SetStatusText(const std::string&) override {}
  void ReportError(const ExceptionBase& ex) override;
  void ShowTitle(const std::string&) override {}
};

class TVopDoc {
 public:
  // An empty store with a scratch file, so a new data set can be filled at
  // once. `ui` (not owned) may be null: then nothing is shown.
  explicit TVopDoc(TVopDocUi* ui = nullptr, FileSystem& fs = FileSystem::Default());
  TVopDoc(const TVopDoc&) = delete;
  TVopDoc& operator=(const TVopDoc&) = delete;
  virtual ~TVopDoc();

  // Opens the data set at path. A file we may not write opens read only
  // (mode kDocOpenRead) and says so in the "READ ONLY" box. A storage
  // failure is reported through the UI and answers false; other failures
  // (a damaged record) propagate. Returns whether the store was opened.
  virtual bool Open(int mode, const std::string& path);
  // Saves when dirty or forced. Saves in place when the document's path
  // names the data-set file (compared by device and inode, so any spelling
  // of the path does), else into a new file at the path, or into a new
  // temporary file when the document has no path. Returns false, keeping
  // the changes and the dirty state, when nothing was written: a storage
  // failure (reported), the user declined to save without a backup, or the
  // store holds no data set (after a revert).
  virtual bool Commit(bool force);
  // Drops every change since the last save; the store holds nothing until
  // the document is opened again.
  virtual bool Revert(bool clear);
  virtual bool Close();
  // The document's own dirty flag or the store's.
  virtual bool IsDirty();
  // True while the store has a scratch file.
  virtual bool IsOpen() const;
  virtual void SetTitle(const std::string& title);

  const std::string& GetTitle() const { return title_; }
  const std::string& GetDocPath() const { return docPath_; }
  void SetDocPath(const std::string& path) { docPath_ = path; }
  void SetDirty(bool dirty) { dirty_ = dirty; }
  // The mode asked of the last Open, and the mode the document has.
  int RequestedOpenMode() const { return openMode_; }
  int OpenMode() const { return docOpenMode_; }
  // True when the open data set may only be saved under another name.
  bool IsReadOnly() const { return (docOpenMode_ & kDocOpenReadWrite) == kDocOpenRead; }

  TNivraVop& Store() { return store_; }
  const TNivraVop& Store() const { return store_; }
  TActiveEditorRef& ActiveEditor() { return activeEditor_; }
  const TActiveEditorRef& ActiveEditor() const { return activeEditor_; }

 protected:
  // The window layer's document: commit, revert or close its views first;
  // false stops the operation.
  virtual bool CommitViews(bool /*force*/) { return true; }
  virtual bool RevertViews(bool /*clear*/) { return true; }
  virtual bool CloseViews() { return true; }

  TVopDocUi& Ui() { return *ui_; }

 private:
  TQuietVopDocUi quietUi_;
  TVopDocUi* ui_;
  FileSystem* fs_;
  TNivraVop store_;
  TActiveEditorRef activeEditor_;
  std::string docPath_;
  std::string title_;
  int openMode_ = 0;
  int docOpenMode_ = 0;
  bool dirty_ = false;
  bool reverted_ = false;
};

}  // namespace nivra
