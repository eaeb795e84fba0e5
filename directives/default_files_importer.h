// The directives reader as the set-up of a new data set uses it: every
// default directives file "_?_*" of the program folder is read, without a
// log or questions, into the action-set record the document made for it.
#pragma once

#include <memory>
#include <string>

#include "directives/directives_inout.h"
#include "document/nivra_document.h"

namespace nivra {

class TDirectivesDefaultFilesImporter : public TDefaultFilesImporter {
 public:
  void Begin(TNivraDocument& doc) override;
  void End() override;
  // Reads `path` into `record`; false when the file failed or was skipped.
  bool ImportFile(TNivraDocument& doc, TVODirFileDesc& record, const std::string& path) override;

 private:
  std::unique_ptr<TDirectivesInOut> reader_;
};

}  // namespace nivra
