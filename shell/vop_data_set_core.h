// The data-set core over the store's document (TVopDoc): what the editor's
// window document forwards open, save, revert and close to.
#pragma once

#include <memory>

#include "shell/data_set_core.h"
#include "store/vop_doc.h"

namespace nivra {

class TVopDataSetCore : public TDataSetCore {
 public:
  // `ui` (not owned, may be null) shows the wait cursor, status texts and
  // storage failures.
  explicit TVopDataSetCore(TVopDocUi* ui);

  bool New() override;
  bool Open(const std::string& path, bool readOnly) override;
  // Saves into `path`; on failure the document keeps its old path.
  bool Commit(const std::string& path) override;
  bool Revert() override;
  void Close() override;
  bool IsDirty() override;
  bool IsReadOnly() const override;
  int ItemCount() override;
  int CharacterCount() override;

  TVopDoc& Doc() { return *doc_; }

 private:
  TVopDocUi* ui_;
  std::unique_ptr<TVopDoc> doc_;
  std::string openPath_;
  bool readOnly_ = false;
};

}  // namespace nivra
