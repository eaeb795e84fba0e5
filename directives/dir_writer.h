// TDirectivesWriter, the writing side of the directives engine: it turns a
// directives-file record of a data set back into a text file for BRISAN,
// TORVEX, MERL or ZUK. Each stored directive is written as '*' and its
// keywords; its arguments come from the stored argument groups (the generic
// writer by argument type) or, for the directives that describe the data
// set itself (characters, states, dependencies, item descriptions, images,
// overlay fonts), from the data set as it is now.
//
// The file is replaced safely (platform/replace_file.h): a failure at any
// point leaves the target as it was. Characters and items are named by
// their numbers at the time of export. Lines are at most 80 columns where
// the text allows and end in CR LF.
//
// Failures are exceptions of the family (TDirInOutEx above all); ExportFile
// catches them, reports them into the export log and ends that file.
// Warnings (a controlling attribute that controls nothing or has a label, a
// mandatory character not coded, a line over 120 columns) are logged and
// counted apart; they do not make a file fail.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "directives/line_builder.h"
#include "platform/file.h"
#include "store/dir_file_desc.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

class ExceptionBase;
class TNivraDocument;
class TVOCharBaseDesc;
class TVOItemDesc;
class TImageOverlay;
class TReplaceFile;

// Where the export log goes: rich text appended at the end of a view.
class TExportLogSink {
 public:
  virtual ~TExportLogSink() = default;
  // Appends an RTF fragment (no header); data-set texts in it are escaped.
  virtual void AppendRtf(const std::string& rtf) = 0;
};

// What the writer shows and asks while it exports. Every operation has a
// harmless default; tools and tests override what they need.
class IExportUi {
 public:
  virtual ~IExportUi() = default;
  // Makes the progress display appear (once per run) with the export
  // folder. Whether a progress display exists afterwards.
  virtual void OpenStatus(const std::string& /*folder*/) {}
  virtual bool HasStatus() const { return false; }
  // Fields of the progress display.
  virtual void SetCurrentFile(const std::string& /*name*/) {}
  virtual void SetCurrentDirective(const std::string& /*keywords*/) {}
  virtual void SetCurrentItem(const std::string& /*label*/, const std::string& /*text*/) {}
  virtual void SetCounters(int32_t /*linesInFile*/, int32_t /*linesTotal*/,
                           int32_t /*errorsInFile*/, int32_t /*errorsTotal*/) {}
  // Set once the user pressed Cancel.
  virtual bool Aborted() const { return false; }
  // Handles one pending event; false when none was pending.
  virtual bool PumpMessage() { return false; }
  // The last error (may wait for Continue).
  virtual void ShowError(const std::string& /*message*/) {}
  // The run is over: shows "Done" or "Aborted" and waits for the user.
  virtual void Finished() {}
  // A progress text for the main window's status bar.
  virtual void StatusBarText(const std::string& /*text*/) {}
  // The "WARNING" box for a line longer than 120 columns.
  virtual void LongLineWarning(const std::string& /*text*/) {}
  // The "Export error" box of a quiet export (plain text).
  virtual void ErrorBox(const std::string& /*text*/) {}
  // Opens the export log (once per run); null when there is none. The sink
  // is not owned and lives as long as this object.
  virtual TExportLogSink* OpenExportLog() { return nullptr; }
};

class TDirectivesWriter {
 public:
  // Texts of the writer, shown to users.
  static constexpr const char* kLongLineText =
      "Unable to wrap output line within 120 character limit. This may affect the ability of "
      "other programs to read this file.";

  // `ui` (not owned) may be null: nothing is shown. Files are written
  // through `fs`.
  TDirectivesWriter(TNivraDocument& doc, IExportUi* ui, FileSystem& fs = FileSystem::Default());
  TDirectivesWriter(const TDirectivesWriter&) = delete;
  TDirectivesWriter& operator=(const TDirectivesWriter&) = delete;
  ~TDirectivesWriter();

  // Writes the record's directives to the file `target` (a relative name
  // is taken from the working folder), keeping the old file under its
  // backup name. True when the file was written without an error and
  // without a cancel; false (and nothing done) for a null record.
  //
  // Quiet mode is for viewing or editing a record as text: no log, and the
  // file goes under the record's file name into a new private folder
  // (mode 0700) of the temporary-files folder, whose path `target`
  // receives (empty on failure). Remove it with RemovePrivateTempFile
  // when its viewer closes.
  bool ExportFile(TVODirFileDesc* record, std::string& target, bool quiet);
  // The log footer and the end of the progress display.
  void FinishExportLog();

  // Results of the run.
  int32_t FailedFiles() const { return failedFiles_; }
  int32_t ErrorsTotal() const { return errorsTotal_; }
  int32_t WarningsTotal() const { return warningsTotal_; }
  int32_t ErrorsInFile() const { return errorsInFile_; }
  int32_t WarningsInFile() const { return warningsInFile_; }
  int32_t TotalLines() const { return lines_.TotalLines(); }
  // The message of the last error or warning.
  const std::string& Message() const { return message_; }

  // Writes the record's directives to `sink` (no log, no status, errors
  // pass to the caller). For tests and for callers with their own output.
  void WriteTo(TVODirFileDesc& record, TLineSink& sink);

  // A stored text (a feature, state text, note, item name, overlay text)
  // as written where the reader joins its blank-separated words again:
  // control words end in "{}", a '*' or '#' that starts a word gets "{}" in
  // front, and runs of blanks are kept (see the reader's AppendTextWord).
  static std::string RunningText(std::string text);

  // The line builder (public for the tests of single writers).
  TLineBuilder& Lines() { return lines_; }

 private:
  // The directive loop.
  void WriteDirectives(TVODirFileDesc& record);
  void CallHandler(DirExportHandler handler);
  void UpdateStatus(bool includeFile);
  void ShowProgress(const std::string& text);
  void OpenExportLog(const std::string& folder);
  void AppendLog(const std::string& rtf);
  // Reports an exception into the log; `warning`: the file goes on.
  void ReportExportError(const ExceptionBase& ex, bool warning);
  void Warn(int32_t code, int32_t charId);

  // Generic writer by argument type.
  void WriteGeneric();
  void WriteEntries(int32_t type);
  void WriteValueRuns(int32_t kind);
  void WriteItemCharacterLists();
  void WriteCharacterStates();
  void WriteKeywordsAndNumbers(int32_t type);
  void WriteReliabilities();
  void WriteOperandGroups();
  void WriteCharacterValues();

  // Writers of the data-set definition directives.
  void WriteDataBufferSize();
  void WriteMaximumNumberOfItems();
  void WriteMaximumNumberOfStates();
  void WriteNumberOfCharacters();
  void WriteCharacterTypes();
  void WriteNumbersOfStates();
  void WriteImplicitValues();
  void WriteDependentCharacters();
  void WriteApplicableCharacters();
  void WriteMandatoryCharacters();
  void WriteCharacterNotes();
  void WriteCharacterList();
  void WriteItemDescriptions();
  // Writes runs of equal values over characters 1..n: values[i] for
  // character i + 1; empty texts are not written and break runs.
  void WriteRuns(const std::vector<std::string>& values);

  // Image directives.
  void WriteTaxonImages();
  void WriteCharacterImages();
  void WriteOverlayFonts();
  void WriteImageEntries(const std::vector<TImageOverlay>& overlays, int32_t indent,
                         int32_t ownerId);
  void AppendFileName(const std::string& name);

  // Data-set lookups.
  const std::vector<int32_t>& Characters() const;
  const std::vector<int32_t>& Items() const;
  TVOCharBaseDesc* CharDescByNumber(uint32_t number);
  // The item's name in stored form, made safe for a directives file.
  std::string ItemName(TVOItemDesc* item);

  TNivraDocument& doc_;
  IExportUi* ui_;
  FileSystem& fs_;
  TLineBuilder lines_;
  TExportLogSink* log_ = nullptr;
  bool logOpened_ = false;
  bool statusOpened_ = false;

  // The file being written.
  bool quiet_ = false;
  bool failed_ = false;
  uint32_t program_ = kProgramBrisan;
  std::span<const TDirectiveDef> table_;
  const TDir* dir_ = nullptr;  // the directive being written
  TDirectiveDef row_{};        // its row
  int32_t closingIndent_ = 2;
  std::string taxonName_;  // for error reports of ITEM DESCRIPTIONS

  std::string message_;
  int32_t errorsInFile_ = 0;
  int32_t warningsInFile_ = 0;
  int32_t errorsTotal_ = 0;
  int32_t warningsTotal_ = 0;
  int32_t failedFiles_ = 0;
};

}  // namespace nivra
