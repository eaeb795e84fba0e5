// The data-set core of the editor's window documents over the data-set
// document (TNivraDocument), so that the windows reach the editing interface
// of the data set they show. The program gives it the reader of the default
// directives files of a new data set; without one a new data set gets none.
#pragma once

#include <memory>
#include <string>

#include "document/nivra_document.h"
#include "shell/data_set_core.h"

namespace nivra {

class TNivraDataSetCore : public TDataSetCore {
 public:
  // `ui` (not owned, may be null) shows the wait cursor, status texts and
  // storage failures; `importer` (may be null) reads the default files.
  explicit TNivraDataSetCore(TVopDocUi* ui,
                             std::unique_ptr<TDefaultFilesImporter> importer = nullptr);

  // A new data set: master record, the default files "_?_*" of the program
  // folder read through the importer, standard action sets.
  bool New() override;
  // Opens the file; a store without master record is set up.
  bool Open(const std::string& path, bool readOnly) override;
  // Saves into `path`; on failure the document keeps its old path.
  bool Commit(const std::string& path) override;
  bool Revert() override;
  void Close() override;
  bool IsDirty() override;
  bool IsReadOnly() const override;
  int ItemCount() override;
  int CharacterCount() override;

  TNivraDocument& Doc() { return *doc_; }

 private:
  TVopDocUi* ui_;
  std::unique_ptr<TDefaultFilesImporter> importer_;
  std::unique_ptr<TNivraDocument> doc_;
  std::string openPath_;
  bool readOnly_ = false;
};

// The data-set document behind a window document's core; null when the
// core is of another kind.
TNivraDocument* NivraDocumentOf(TDataSetCore* core);

}  // namespace nivra
