#include "directives/default_files_importer.h"

namespace nivra {

void TDirectivesDefaultFilesImporter::Begin(TNivraDocument& doc) {
  // One reader for all default files, so that the defaults it applies once
  // per run are applied once.
  reader_ = std::make_unique<TDirectivesInOut>(doc, nullptr);
}

void TDirectivesDefaultFilesImporter::End() {
  reader_.reset();
}

bool TDirectivesDefaultFilesImporter::ImportFile(TNivraDocument& doc, TVODirFileDesc& record,
                                                 const std::string& path) {
  if (!reader_)
    Begin(doc);
  reader_->Reset();
  std::string read = path;
  return reader_->ImportDirFile(&record, read, true);
}

}  // namespace nivra
