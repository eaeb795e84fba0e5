// The window document of one open data set: a thin wx document over the
// data set's core (TDataSetCore), which does the storing. It adds what the
// document/view frame needs: the file name and title, the views, and the
// save question when the data set is closed with changes.
#pragma once

#include <wx/docview.h>

#include <memory>
#include <string>

#include "shell/data_set_core.h"

namespace nivra {

class TNivraWxDocument : public wxDocument {
 public:
  TNivraWxDocument();
  ~TNivraWxDocument() override;

  // The data set's core; null only when no factory was installed.
  TDataSetCore* Core() const { return core_.get(); }

  // The file of the data set (UTF-8), empty for a new data set never saved.
  std::string Path() const;
  bool HasPath() const { return !Path().empty(); }
  bool IsReadOnly() const { return core_ && core_->IsReadOnly(); }

  // Writes the data set to `path` and, on success, makes it the document's
  // file. On failure the document keeps its old file and its changes.
  bool CommitTo(const std::string& path);

  // Drops the changes and reads the data set's file again.
  bool RevertDataSet();

  // Creates the template's view when its kind exists; a data set whose
  // default view kind is not built opens without a window.
  bool OnCreate(const wxString& path, long flags) override;
  bool OnNewDocument() override;
  bool OnCloseDocument() override;
  // Asks through the prompt: Yes saves (Save As for a data set without a
  // file), No drops the changes, Cancel keeps the document open.
  bool OnSaveModified() override;
  bool IsModified() const override;
  void Modify(bool mod) override;

 protected:
  bool DoOpenDocument(const wxString& file) override;
  bool DoSaveDocument(const wxString& file) override;

 private:
  void SetTitleFromPath();

  std::unique_ptr<TDataSetCore> core_;
  bool savedOnce_ = false;
};

}  // namespace nivra
