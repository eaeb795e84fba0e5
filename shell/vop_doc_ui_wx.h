// The window side of the store's document: wait cursor, status-line texts
// on the main window, storage failures in the diagnostic box.
#pragma once

#include <functional>
#include <memory>

#include "document/nivra_document.h"
#include "store/vop_doc.h"

namespace nivra {

// Puts `text` into the first field of the main window's status bar and
// repaints it at once; nothing without a main window or status bar.
void SetMainStatusText(const std::string& text);

class TWxVopDocUi : public TVopDocUi {
 public:
  void BeginWait() override;
  void EndWait() override;
  void SetStatusText(const std::string& text) override;
  void ReportError(const ExceptionBase& ex) override;
  void ShowTitle(const std::string&) override {}  // the frame follows the document itself
};

// Makes the reader of a new data set's default directives files.
using DefaultFilesImporterMaker = std::function<std::unique_ptr<TDefaultFilesImporter>()>;

// Installs the data-set core (TNivraDataSetCore), with this UI, as the
// factory of the window documents; each core gets an importer from
// `makeImporter` (none when it is empty).
void InstallDataSetCore(DefaultFilesImporterMaker makeImporter = {});

}  // namespace nivra
