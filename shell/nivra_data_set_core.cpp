/*
 * Wraps one TNivraDocument as a data-set core. New replaces the document object, while Open,
 * Commit and Revert act on the current one. The core remembers the path last opened or saved and
 * its read-only state, and Revert reopens with them. The counts read the master record and are
 * zero without one.
 */
#include "shell/nivra_data_set_core.h"

#include <filesystem>

#include "platform/user_dirs.h"
#include "store/master_desc.h"
#include "util/file_util.h"

namespace nivra {

namespace {

// The data set's file as an absolute path, so that its folder stays known
// whatever the working folder becomes.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  // If the path cannot be made absolute, it is returned as given; otherwise "a/../b" becomes
  // "<cwd>/b".
  return ec ? path : full.lexically_normal().string();
}

std::unique_ptr<TNivraDocument> MakeDocument(TVopDocUi* ui, TDefaultFilesImporter* importer) {
  auto doc = std::make_unique<TNivraDocument>(ui);
  doc->SetProgramFolder(ProgramFolder());
  doc->SetDefaultFilesImporter(importer);
  return doc;
}

}  // namespace

TNivraDataSetCore::TNivraDataSetCore(TVopDocUi* ui, std::unique_ptr<TDefaultFilesImporter> importer)
    : ui_(ui), importer_(std::move(importer)), doc_(MakeDocument(ui, importer_.get())) {}

bool TNivraDataSetCore::New() {
  // The remembered path is cleared, so a later Revert sets up a new data set instead of reopening
  // a file.
  doc_ = MakeDocument(ui_, importer_.get());
  openPath_.clear();
  readOnly_ = false;
  return doc_->IsOpen() && doc_->SetUpDataset();
}

bool TNivraDataSetCore::Open(const std::string& path, bool readOnly) {
  if (!doc_->Open(readOnly ? kDocOpenRead : kDocOpenReadWrite, path))
    return false;
  doc_->SetDocPath(AbsolutePath(path));
  openPath_ = path;
  // The read-only state comes from the document, not from the requested mode.
  readOnly_ = doc_->IsReadOnly();
  return true;
}

bool TNivraDataSetCore::Commit(const std::string& path) {
  const std::string old = doc_->GetDocPath();
  // The directives files keep naming the same files from the new folder.
  doc_->MoveDocPath(AbsolutePath(path));
  if (!doc_->Commit(true)) {
    // The old path goes back, so a failed save leaves the document naming its previous file.
    doc_->MoveDocPath(old);
    return false;
  }
  // Saving under another file lifts read-only; saving over the same file keeps it.
  if (!IsSameFile(openPath_, path))
    readOnly_ = false;
  openPath_ = path;
  return true;
}

bool TNivraDataSetCore::Revert() {
  if (!doc_->Revert(true))
    return false;
  // The same document object stays: the open views hold it.
  if (openPath_.empty())
    return doc_->SetUpDataset();
  // A reverted data set is opened again with its remembered path and mode.
  return Open(openPath_, readOnly_);
}

void TNivraDataSetCore::Close() {
  doc_->Close();
}

bool TNivraDataSetCore::IsDirty() {
  return doc_->IsDirty();
}

bool TNivraDataSetCore::IsReadOnly() const {
  return readOnly_;
}

int TNivraDataSetCore::ItemCount() {
  TVONivraMasterDesc* m = doc_->Master();
  return m != nullptr ? static_cast<int>(m->items().size()) : 0;
}

int TNivraDataSetCore::CharacterCount() {
  TVONivraMasterDesc* m = doc_->Master();
  return m != nullptr ? static_cast<int>(m->chars().size()) : 0;
}

TNivraDocument* NivraDocumentOf(TDataSetCore* core) {
  auto* c = dynamic_cast<TNivraDataSetCore*>(core);
  return c != nullptr ? &c->Doc() : nullptr;
}

}  // namespace nivra
