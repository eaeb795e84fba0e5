// Export of one directives file: the output file and its safe replacement,
// the directive loop, the export log, the progress display and cancelling.
#include <ctime>
#include <filesystem>
#include <typeinfo>

#include "directives/dir_writer.h"
#include "document/nivra_document.h"
#include "platform/replace_file.h"
#include "store/master_desc.h"
#include "util/file_util.h"
#include "util/local_time.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// RTF fragment that starts a new paragraph two tabs in; it separates the fields of one log entry.
const char* const kLogSeparator = "\\par \\tab \\tab ";

std::string Now() {
  return LocalDateTimeText(::time(nullptr), true);
}

// The line builder's output into the replacement file.
class ReplaceSink : public TLineSink {
 public:
  explicit ReplaceSink(TReplaceFile& file) : file_(file) {}
  // Turns TReplaceFile's zero-on-success result into the sink's true-on-success.
  bool Write(std::string_view bytes) override { return file_.Write(bytes) == 0; }

 private:
  TReplaceFile& file_;
};

}  // namespace

TDirectivesWriter::TDirectivesWriter(TNivraDocument& doc, IExportUi* ui, FileSystem& fs)
    : doc_(doc), ui_(ui), fs_(fs) {
  // A line that is too long counts as a warning and, with a UI, also shows the long-line text. The
  // status callback can throw kDirAborted from inside line output.
  lines_.onLongLine = [this] {
    Warn(kDirLineTooLong, 0);
    if (ui_ != nullptr)
      ui_->LongLineWarning(kLongLineText);
  };
  lines_.onStatus = [this] { UpdateStatus(false); };
}

TDirectivesWriter::~TDirectivesWriter() = default;

// Characters and Items return the master's id lists, or a static empty list when there is no
// master, so a reference can be returned in both cases.
const std::vector<int32_t>& TDirectivesWriter::Characters() const {
  static const std::vector<int32_t> kNone;
  TVONivraMasterDesc* m = doc_.Master();
  return m != nullptr ? m->chars() : kNone;
}

const std::vector<int32_t>& TDirectivesWriter::Items() const {
  static const std::vector<int32_t> kNone;
  TVONivraMasterDesc* m = doc_.Master();
  return m != nullptr ? m->items() : kNone;
}

TVOCharBaseDesc* TDirectivesWriter::CharDescByNumber(uint32_t number) {
  const auto& chars = Characters();
  // Characters are numbered from 1 in master order: with 3 characters, number 3 gives chars[2],
  // while 0 or 4 throw kDirInternal.
  if (number == 0 || number > chars.size())
    throw TDirInOutEx(kDirInternal);
  return doc_.Character(chars[number - 1]);
}

void TDirectivesWriter::UpdateStatus(bool includeFile) {
  (void)includeFile;
  // Without a shown status display nothing happens, not even the cancel check. Otherwise the
  // counters are pushed, a cancel throws kDirAborted, and pending messages are pumped until
  // PumpMessage returns false.
  if (ui_ == nullptr || !ui_->HasStatus())
    return;
  ui_->SetCounters(lines_.CurrentLine(), lines_.TotalLines(), errorsInFile_, errorsTotal_);
  if (ui_->Aborted())
    throw TDirInOutEx(kDirAborted);
  while (ui_->PumpMessage()) {
  }
}

void TDirectivesWriter::ShowProgress(const std::string& text) {
  if (ui_ != nullptr)
    ui_->StatusBarText(text);
}

// Text is dropped when no log is open: on quiet exports, or when the UI returned no log.
void TDirectivesWriter::AppendLog(const std::string& rtf) {
  if (log_ != nullptr)
    log_->AppendRtf(rtf);
}

void TDirectivesWriter::OpenExportLog(const std::string& folder) {
  // The log is opened once per writer, so one header with the escaped data-set title and folder
  // covers every file of the run.
  if (logOpened_)
    return;
  logOpened_ = true;
  log_ = ui_ != nullptr ? ui_->OpenExportLog() : nullptr;
  AppendLog("\\pard\\qc NIVRA - EXPORT LOG\\par Dataset: " + RtfEscaped(doc_.GetTitle()) +
            "\\par Export directory: \\b " + RtfEscaped(folder) + "\\b0\\par Export begun " +
            Now() + "\\par\\pard ");
}

void TDirectivesWriter::FinishExportLog() {
  if (log_ != nullptr) {
    std::string text = "\\par\\qc Export finished " + Now();
    if (failedFiles_ != 0) {
      // The plural is chosen by count: 1 gives "1 file failed", 2 gives "2 files failed".
      text += "\\par\\b " + std::to_string(failedFiles_) + " file" + (failedFiles_ > 1 ? "s" : "") +
              " failed to export correctly!\\b0 ";
    }
    if (warningsTotal_ != 0) {
      text += "\\par " + std::to_string(warningsTotal_) + " warning" +
              (warningsTotal_ > 1 ? "s" : "") + " issued";
    }
    text += "\\par\\pard";
    AppendLog(text);
  }
  // The status display is finished even when there was no log.
  if (ui_ != nullptr && ui_->HasStatus())
    ui_->Finished();
}

// Severity picks the log entry's parts. 1 or less heads the entry as an internal error, and 2 or 3
// as a warning. 4 or 7 add the taxon name and, when the exception holds a character id, that
// character's position. 3 and above add the current line. For example, severity 4 gives taxon,
// character number, line number and error type, while severity 2 gives only the warning heading
// and error type.
void TDirectivesWriter::ReportExportError(const ExceptionBase& ex, bool warning) {
  const auto* dirEx = dynamic_cast<const TDirInOutEx*>(&ex);
  const int s = ex.GetSeverity();
  message_ = ex.GetMessageText();
  // A cancel is counted below but never written to the log or shown as an error box.
  const bool cancel = dirEx != nullptr && dirEx->type == kDirAborted;
  if (!cancel) {
    std::string entry = "\\tab ";
    if (s <= 1)
      entry += "\\b AN INTERNAL ERROR HAS OCCURRED IN THE PROGRAM\\b0 ";
    else if (s == 2 || s == 3)
      entry += "\\b Warning - some information could not be written\\b0 ";
    if (s == 4 || s == 7) {
      entry += "Error while writing attribute data for taxon \"" + taxonName_ + "\"";
      if (dirEx != nullptr && dirEx->id != 0) {
        entry += kLogSeparator;
        entry += "Character number: " + std::to_string(lines_.PositionOf(dirEx->id, 1));
      }
    }
    if (s >= 3) {
      entry += kLogSeparator;
      entry += "Line number: " + std::to_string(lines_.CurrentLine());
    }
    entry += kLogSeparator;
    entry += "Error type: " + RtfEscaped(message_);
    entry += "\\par ";
    if (log_ != nullptr) {
      log_->AppendRtf(entry);
    } else if (quiet_ && ui_ != nullptr) {
      RtfToPlainText(entry);
      ui_->ErrorBox(entry);
    }
  }
  if (warning) {
    ++warningsInFile_;
    ++warningsTotal_;
  } else {
    ++errorsInFile_;
    ++errorsTotal_;
  }
  // Only an ASCII lower-case first letter is capitalised for the status display.
  if (!message_.empty() && message_[0] >= 'a' && message_[0] <= 'z')
    message_[0] = static_cast<char>(message_[0] - 'a' + 'A');
  if (ui_ != nullptr && ui_->HasStatus())
    ui_->ShowError(message_);
}

void TDirectivesWriter::Warn(int32_t code, int32_t charId) {
  // Goes through ReportExportError as a warning, so it raises the warning counters and not the
  // error counters.
  ReportExportError(TDirInOutEx(code, charId), true);
}

// Per-file state is reset while the run totals are kept. The target becomes an absolute,
// normalised path, and the status display is opened once per writer with the first file's folder.
// Any ExceptionBase raised while writing is caught below, so one bad file does not stop the run.
bool TDirectivesWriter::ExportFile(TVODirFileDesc* record, std::string& target, bool quiet) {
  if (record == nullptr)
    return false;
  program_ = ProgramOfKind(record->Kind());
  failed_ = false;
  quiet_ = quiet;
  errorsInFile_ = 0;
  warningsInFile_ = 0;
  taxonName_.clear();

  TReplaceFile out(fs_);
  std::string quietPath;
  try {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(target, ec);
    // An empty target or a failed resolve stops here; a path ending in a separator stops at the
    // empty-name check.
    if (ec || target.empty())
      throw TDirInOutEx(kDirCantFullPath);
    const std::string fullPath = full.lexically_normal().string();
    const std::string folder = FolderOf(fullPath);
    const std::string name = NameAfterLastSlash(fullPath);
    if (name.empty())
      throw TDirInOutEx(kDirCantFullPath);
    if (ui_ != nullptr && !statusOpened_) {
      statusOpened_ = true;
      ui_->OpenStatus(folder);
    }
    if (!quiet) {
      OpenExportLog(folder);
      AppendLog("\\par Directives file: " + RtfEscaped(name) + "\\par\\tab File type " +
                std::string(ProgramName(program_)) + "\\par ");
    }
    if (ui_ != nullptr)
      ui_->SetCurrentFile(name);

    // A quiet export never writes where a stored path points: it goes into
    // a folder of its own that only this user can read.
    std::string path = fullPath;
    if (quiet) {
      const std::string privateFolder = MakePrivateTempFolder("nivra-view-");
      if (privateFolder.empty())
        throw TDirInOutEx(kDirWriteFailed);
      path = quietPath = privateFolder + "/" + name;
    }
    if (out.Open(path) != 0)
      throw TDirInOutEx(kDirWriteFailed);
    ReplaceSink sink(out);
    lines_.Open(&sink);
    WriteDirectives(*record);
    lines_.Close();
    if (out.Commit(!quiet) != 0)
      throw TDirInOutEx(kDirWriteFailed);
    // Only a quiet export hands back the path it actually wrote.
    if (quiet)
      target = path;
  } catch (const ExceptionBase& ex) {
    // The sink lived inside the try block and is gone by now, so the line builder must stop
    // pointing at it before anything else.
    lines_.Open(nullptr);
    out.Discard();
    if (!quietPath.empty())
      RemovePrivateTempFile(quietPath);
    if (quiet)
      target.clear();
    ReportExportError(ex, false);
    failed_ = true;
  }

  // A cancel seen on the display fails the file and counts one error. Otherwise a last status
  // update refreshes the counters, and may itself detect a cancel by throwing.
  const bool aborted = ui_ != nullptr && ui_->HasStatus() && ui_->Aborted();
  if (aborted) {
    failed_ = true;
    ++errorsInFile_;
  } else {
    try {
      UpdateStatus(true);
    } catch (const TDirInOutEx&) {
      failed_ = true;
    }
  }
  // Any error in this file, the cancel count included, makes it count among the failed files in
  // the log summary.
  if (errorsInFile_ != 0)
    ++failedFiles_;
  if (!quiet) {
    const char* outcome = !failed_ ? "succeeded" : aborted ? "\\b aborted\\b0 " : "\\b failed\\b0 ";
    AppendLog(std::string("\\tab Export ") + outcome + ".\\par ");
  }
  return !failed_;
}

// Writes one record into the caller's sink with no file, log or status handling; on any exception
// the sink is detached before rethrowing.
void TDirectivesWriter::WriteTo(TVODirFileDesc& record, TLineSink& sink) {
  program_ = ProgramOfKind(record.Kind());
  lines_.Open(&sink);
  try {
    WriteDirectives(record);
    lines_.Close();
  } catch (...) {
    lines_.Open(nullptr);
    throw;
  }
}

// For each directive, the keyword line is built as "*", then "COMMENT " when commented out, then
// its non-empty words upper-cased and joined by blanks. For example, words {"show","","",""} give
// "*SHOW". The handler then runs with row_ and dir_ set, and a newline separates directives.
void TDirectivesWriter::WriteDirectives(TVODirFileDesc& record) {
  std::vector<TDir> dirs;
  record.ReadDirectives(dirs);
  table_ = record.KeywordTable();
  lines_.SetOrder(Characters(), Items());
  std::string& b = lines_.Buffer();
  b.clear();
  for (size_t i = 0; i < dirs.size(); ++i) {
    const TDir& dir = dirs[i];
    // Reset for each directive because a handler may change the closing indent.
    closingIndent_ = 2;
    if (i > 0)
      b += '\n';
    std::string keywords = "*";
    if (dir.IsCommentedOut())
      keywords += "COMMENT ";
    const uint32_t number = dir.Number();
    // Number 0 or any number past the keyword table is refused before the table is read.
    if (number == 0 || number >= table_.size())
      throw TDirInOutEx(kDirInternal);
    const TDirectiveDef& row = table_[number];
    for (int w = 0; w < 4; ++w) {
      if (row.words[w].empty())
        continue;
      if (w > 0)
        keywords += ' ';
      for (char c : row.words[w])
        keywords += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    b += keywords;
    lines_.FlushLine(0, 0, false, false);
    const int32_t lineBefore = lines_.CurrentLine();
    UpdateStatus(false);
    ShowProgress("Writing directive: " + keywords);
    if (ui_ != nullptr)
      ui_->SetCurrentDirective(keywords);
    row_ = row;
    dir_ = &dir;
    CallHandler(row.exportHandler);
    dir_ = nullptr;
    // When the handler added no line, or left text in the buffer, a closing flush with
    // closingIndent_ ends the directive.
    if (lines_.CurrentLine() == lineBefore || !b.empty())
      lines_.FlushLine(0, closingIndent_, true, false);
  }
}

// Maps the table's handler code to a member; dependent and inapplicable characters share one
// writer, and a code not listed writes nothing.
void TDirectivesWriter::CallHandler(DirExportHandler handler) {
  switch (handler) {
    case DirExportHandler::kWriteGeneric:
      return WriteGeneric();
    case DirExportHandler::kWriteDataBufferSize:
      return WriteDataBufferSize();
    case DirExportHandler::kWriteMaximumNumberOfItems:
      return WriteMaximumNumberOfItems();
    case DirExportHandler::kWriteMaximumNumberOfStates:
      return WriteMaximumNumberOfStates();
    case DirExportHandler::kWriteNumberOfCharacters:
      return WriteNumberOfCharacters();
    case DirExportHandler::kWriteCharacterTypes:
      return WriteCharacterTypes();
    case DirExportHandler::kWriteNumbersOfStates:
      return WriteNumbersOfStates();
    case DirExportHandler::kWriteTaxonImages:
      return WriteTaxonImages();
    case DirExportHandler::kWriteImplicitValues:
      return WriteImplicitValues();
    case DirExportHandler::kWriteDependentCharacters:
    case DirExportHandler::kWriteInapplicableCharacters:
      return WriteDependentCharacters();
    case DirExportHandler::kWriteApplicableCharacters:
      return WriteApplicableCharacters();
    case DirExportHandler::kWriteMandatoryCharacters:
      return WriteMandatoryCharacters();
    case DirExportHandler::kWriteCharacterNotes:
      return WriteCharacterNotes();
    case DirExportHandler::kWriteCharacterImages:
      return WriteCharacterImages();
    case DirExportHandler::kWriteCharacterList:
      return WriteCharacterList();
    case DirExportHandler::kWriteItemDescriptions:
      return WriteItemDescriptions();
    case DirExportHandler::kWriteOverlayFonts:
      return WriteOverlayFonts();
  }
}

}  // namespace nivra
