/*
 * Keeps a TVopDoc together with the path it was opened from and its read-only state, so that
 * revert can reopen the same file in the same mode.
 */
#include "shell/vop_data_set_core.h"

#include "store/master_desc.h"

namespace nivra {

TVopDataSetCore::TVopDataSetCore(TVopDocUi* ui) : ui_(ui), doc_(std::make_unique<TVopDoc>(ui)) {}

bool TVopDataSetCore::New() {
  doc_ = std::make_unique<TVopDoc>(ui_);
  openPath_.clear();
  readOnly_ = false;
  return doc_->IsOpen();
}

bool TVopDataSetCore::Open(const std::string& path, bool readOnly) {
  if (!doc_->Open(readOnly ? kDocOpenRead : kDocOpenReadWrite, path))
    return false;
  doc_->SetDocPath(path);
  openPath_ = path;
  // The document decides here, so a request for update can still end read-only.
  readOnly_ = doc_->IsReadOnly();
  return true;
}

bool TVopDataSetCore::Commit(const std::string& path) {
  std::string old = doc_->GetDocPath();
  // The document saves into its own path, so the path is set before Commit and put back on
  // failure.
  doc_->SetDocPath(path);
  if (!doc_->Commit(true)) {
    doc_->SetDocPath(old);
    return false;
  }
  // A data set saved under a new name is that file's, opened for update.
  if (!IsSameFile(openPath_, path))
    readOnly_ = false;
  openPath_ = path;
  return true;
}

bool TVopDataSetCore::Revert() {
  if (!doc_->Revert(true))
    return false;
  // A data set never opened from a file reverts to a fresh, empty one.
  if (openPath_.empty())
    return New();
  return doc_->Open(readOnly_ ? kDocOpenRead : kDocOpenReadWrite, openPath_);
}

void TVopDataSetCore::Close() {
  doc_->Close();
}

bool TVopDataSetCore::IsDirty() {
  return doc_->IsDirty();
}

bool TVopDataSetCore::IsReadOnly() const {
  return readOnly_;
}

int TVopDataSetCore::ItemCount() {
  TVONivraMasterDesc* m = doc_->Store().master;
  return m != nullptr ? static_cast<int>(m->items().size()) : 0;
}

int TVopDataSetCore::CharacterCount() {
  TVONivraMasterDesc* m = doc_->Store().master;
  return m != nullptr ? static_cast<int>(m->chars().size()) : 0;
}

}  // namespace nivra
