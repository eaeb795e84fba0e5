// The engine's export members: they hand the work to one TDirectivesWriter
// kept for the run, shown through the engine's own progress display unless
// an export UI was given.
#include "directives/dir_writer.h"
#include "directives/directives_inout.h"

namespace nivra {

namespace {

// The import UI's progress display seen as the writer's.
class ImportUiAsExportUi : public IExportUi {
 public:
  // Stores a reference to the import UI, which must outlive this adapter.
  explicit ImportUiAsExportUi(IDirectivesUi& ui) : ui_(ui) {}
  // Opens the import UI's display and also shows the folder in its directory field.
  void OpenStatus(const std::string& folder) override {
    ui_.OpenStatus(folder);
    ui_.SetField(kStatusDirectory, folder);
  }
  bool HasStatus() const override { return ui_.HasStatus(); }
  void SetCurrentFile(const std::string& name) override { ui_.SetField(kStatusFile, name); }
  void SetCurrentDirective(const std::string& keywords) override {
    ui_.SetField(kStatusDirective, keywords);
  }
  void SetCurrentItem(const std::string& label, const std::string& text) override {
    ui_.SetField(kStatusItemLabel, label);
    ui_.SetField(kStatusItem, text);
  }
  // The four counters are shown as decimal text in four separate status fields.
  void SetCounters(int32_t linesInFile, int32_t linesTotal, int32_t errorsInFile,
                   int32_t errorsTotal) override {
    ui_.SetField(kStatusLinesFile, std::to_string(linesInFile));
    ui_.SetField(kStatusLinesTotal, std::to_string(linesTotal));
    ui_.SetField(kStatusErrorsFile, std::to_string(errorsInFile));
    ui_.SetField(kStatusErrorsTotal, std::to_string(errorsTotal));
  }
  bool Aborted() const override { return ui_.Aborted(); }
  bool PumpMessage() override { return ui_.PumpMessage(); }
  void ShowError(const std::string& message) override { ui_.ShowError(message); }
  void Finished() override { ui_.Finished(); }
  void StatusBarText(const std::string& text) override { ui_.StatusBarText(text); }
  // Long-line warnings and error boxes are passed to the import UI's general warning and error
  // calls.
  void LongLineWarning(const std::string& text) override { ui_.ShowWarning(text); }
  void ErrorBox(const std::string& text) override { ui_.ShowError(text); }

 private:
  IDirectivesUi& ui_;
};

}  // namespace

// Dropping the writer makes the next Writer() call build a new one that uses this UI. The old
// writer's counts and log go with it.
void TDirectivesInOut::SetExportUi(IExportUi* exportUi) {
  exportUi_ = exportUi;
  writer_.reset();
}

// The writer is built on first use and then reused, so its counts, status display and log span
// every file of the run. With no export UI, the import UI is wrapped in an adapter kept in
// exportUiAdapter_, which lives as long as the writer. With neither UI, the writer gets null.
TDirectivesWriter& TDirectivesInOut::Writer() {
  if (writer_ == nullptr) {
    IExportUi* shown = exportUi_;
    if (shown == nullptr && ui != nullptr) {
      exportUiAdapter_ = std::make_shared<ImportUiAsExportUi>(*ui);
      shown = exportUiAdapter_.get();
    }
    writer_ = std::make_shared<TDirectivesWriter>(document, shown);
  }
  return *writer_;
}

bool TDirectivesInOut::ExportFile(TVODirFileDesc* record, std::string& target, bool quiet) {
  return Writer().ExportFile(record, target, quiet);
}

// Calling this before any export builds a writer first, which then finishes an empty run.
void TDirectivesInOut::FinishExportLog() {
  Writer().FinishExportLog();
}

}  // namespace nivra
