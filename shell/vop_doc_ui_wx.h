// The window side of the store's document: wait cursor, status-line texts
// on the main window, storage failures in the diagnostic box.
#pragma once

#include "store/vop_doc.h"

namespace nivra {

class TWxVopDocUi : public TVopDocUi {
 public:
  void BeginWait() override;
  void EndWait() override;
  void SetStatusText(const std::string& text) override;
  void ReportError(const ExceptionBase& ex) override;
  void ShowTitle(const std::string&) override {}  // the frame follows the document itself
};

// Installs the data-set core over the store's document, with this UI, as the
// factory of the window documents.
void InstallStoreDataSetCore();

}  // namespace nivra
