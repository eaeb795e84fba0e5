// TDirectivesInOut, reader side: the engine of one import run. It reads the
// suite's directives text files into directives-file records of a data set:
// a tokenizer over the file's bytes, recognition of each directive in the
// vocabulary of the file's program, the argument parser by argument type,
// and the import handlers that build characters, states, items, attributes
// and images through the document.
//
// Files are read as bytes: CR LF reads as LF, a 0x1A byte ends the file,
// character classes are the C locale's on unsigned bytes (bytes of 0x80 and
// above are Windows-1252 text), and numbers are read in the C locale
// whatever the process locale is. Offsets in `location` are raw byte offsets
// of the file. Relative names are resolved against the folder of the file
// being read, never against a process-wide current directory.
//
// Every failure is a TDirInOutEx (or another exception of the family, from
// the attribute parser or the image annotation); the reader reports it into
// the import log and the progress display and ends that file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "directives/directives_ui.h"
#include "platform/file.h"
#include "store/dir_file_desc.h"
#include "util/byte_buffer.h"
#include "vocabulary/dir_inout_ex.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

class ExceptionBase;
class TNivraDocument;
class TVOCharBaseDesc;
class TVOCharTextDesc;
class TVOControllingDesc;
class TAttribute;
class IExportUi;
class TDirectivesWriter;

// ReadToken flags.
inline constexpr int kTokDirective = 0x01;  // a token beginning with '*' is returned
inline constexpr int kTokSameLine = 0x02;   // -2 when the last token ended its line
inline constexpr int kTokLineFeeds = 0x04;  // line feeds are reported
inline constexpr int kTokKeepDelim = 0x08;  // leading white space is kept
inline constexpr int kTokNoRtf = 0x10;      // backslash and braces are ordinary
inline constexpr int kTokQuoted = 0x20;     // double-quoted tokens

// Results of ReadToken besides a length.
inline constexpr int kTokNone = 0;  // next directive (pushed back) or empty quoted token
inline constexpr int kTokEndOfFile = -1;
inline constexpr int kTokEndOfLine = -2;

// The smallest positive normalised double: the line sequence number is not
// yet known.
inline constexpr double kSequenceUnknown = 2.2250738585072014e-308;

// Fixed ceilings on counts a directive may ask for, checked before anything
// is made, so that an absurd count fails with its error code at once.
inline constexpr int64_t kMaxCharacters = 10000;
inline constexpr int64_t kMaxStates = 1000;
inline constexpr int64_t kMaxItems = 10000000;

class TDirectivesInOut {
 public:
  // Bytes of the last text read kept for the import log.
  static constexpr size_t kLastTextKept = 301;

  // Where the directive in hand was read.
  struct TDirectiveLoc {
    std::string fileName;
    uint32_t start = 0;
    uint32_t end = 0;
    int32_t depth = -1;
  };
  // One level of the open-file stack. A file is read a window at a time:
  // `data` holds its bytes from offset `dataStart` on; bytes given whole
  // (OpenBytes) have no `file` and are all in `data`.
  struct TFileInfo {
    bool open = false;
    std::string name;
    TByteBuffer data;
    uint32_t dataStart = 0;
    uint32_t size = 0;  // the file's length
    std::unique_ptr<FileHandle> file;
    uint32_t position = 0;
    uint32_t crDropped = 0;
    int32_t line = 1;
  };
  // A range read from a token.
  struct TRange {
    uint32_t lo = 0;
    uint32_t hi = 0;
  };

  // `ui` (not owned) may be null: nothing is shown or asked (questions take
  // their first answer, a characters file over existing characters is
  // skipped).
  TDirectivesInOut(TNivraDocument& doc, IDirectivesUi* ui);
  TDirectivesInOut(const TDirectivesInOut&) = delete;
  TDirectivesInOut& operator=(const TDirectivesInOut&) = delete;
  ~TDirectivesInOut();

  // Per-run state back to its start (the defaults-applied flag stays).
  void Reset();
  // Progress texts to the status bar on or off.
  void SetStatusBarMessages(bool on);
  // The folder relative names are resolved against when no file is being
  // read (the data set's folder); empty: the process's working folder at
  // the time of the call.
  void SetBaseFolder(std::string folder) { baseFolder_ = std::move(folder); }

  // Reads the file at `path` (empty: the record's own path) into `record`:
  // the directives read replace its stored ones when the file reads without
  // a failure. Errors are reported, never thrown (except exceptions outside
  // the family). Returns true when the file neither failed nor was skipped.
  // `path` is set to the path read.
  bool ImportDirFile(TVODirFileDesc* record, std::string& path, bool quiet);
  // Logs a file as not imported. Reason 0: unchanged since last read; 1:
  // core data present; 2: asks first whether to skip a characters file
  // (false, nothing done, when the answer is No). Returns whether skipped.
  bool SkipFile(const std::string& path, int reason, TVODirFileDesc* record);
  // The log footer and the end of the progress display.
  void FinishImport();

  // Results of the run.
  const std::string& Message() const { return message; }
  int32_t ErrorsTotal() const { return errorsTotal; }
  int32_t FailedFiles() const { return failedFiles; }
  int32_t ErrorsInFile() const { return errorsInFile; }
  bool Skipped() const { return skipped; }
  bool Failed() const { return failed; }
  // A character position in the file at the last error (CR LF counted as
  // one character), for an editor's caret.
  int32_t ErrorPosition() const { return errorPosition; }
  const TDirectiveLoc& Location() const { return location; }
  const std::vector<TDir>& Directives() const { return directives; }

  // ---- Tokenizer and open-file stack (public for the tests) -------------

  // Opens a file and pushes it on the stack (errors 11, 3).
  void OpenFile(const std::string& name);
  // Reads a whole buffer as the file `name` (tests and fuzzing).
  void OpenBuffer(const std::string& name, std::string_view data);
  // Pushes the bytes `data` as the file `name`.
  void OpenBytes(const std::string& name, TByteBuffer data);
  void CloseFile();
  int32_t IncludeDepth() const { return includeDepth; }
  int ReadToken(std::string& token, int flags, char delimiter = 0);
  int ReadSequencedToken(std::string& token, double& sequence);
  // Makes `token` (the one just read) the next token read again.
  void PushBack(const std::string& token) {
    buf_ = token;
    pushedBack = true;
  }
  int32_t Line() const { return line; }
  int32_t TotalLines() const { return totalLines; }
  bool TokenAtLineStart() const { return tokenAtLineStart; }
  // Chooses the vocabulary by a kind word (unknown programs keep the
  // current one).
  void SelectKeywordTable(uint32_t kind);
  // Reads the next directive start: its row index, or -1 at the end.
  int ReadDirective(TDirectiveDef& row);
  // Level check, character defaults, and the row's handler.
  void DispatchDirective(const TDirectiveDef& row);
  // The main loop over an open file.
  void ReadLoop();
  // The record being filled (may be null in tests of single handlers).
  void SetCurrentRecord(TVODirFileDesc* record) { currentRecord = record; }

  // ---- Small readers (token-front parsers and token readers) ------------

  static bool ParseNumber(std::string& token, uint32_t& n);
  // ParseNumber that leaves the token as it is: the count of bytes read (0:
  // no number).
  static size_t ParseNumberPrefix(const std::string& token, uint32_t& n);
  static bool ParseRange(std::string& token, uint32_t& lo, uint32_t& hi);
  static bool ParseReal(std::string& token, double& x);
  static bool ParseRealValue(std::string& token, TDirValue& value, bool integerOnly);
  // Appends at most `limit` numbers; a range reaching beyond `limit` fails
  // before it is expanded.
  static bool ParseRangeList(std::string& token, std::vector<uint32_t>& numbers, char stop,
                             uint32_t limit);
  static bool ParseNumberList(std::string& token, std::vector<uint32_t>& numbers, char stop);
  // Appends a token of running text (read with rich text on) to `text`,
  // after one blank when the text is not empty. A "{}" in front of a '*' or
  // '#' that starts the token only kept it from being read as a directive or
  // an entry: it is dropped.
  static void AppendTextWord(std::string& text, std::string_view token);
  int32_t ReadInteger();
  TDirValue ReadReal(bool integerOnly);
  bool ReadBracketedText(std::string& text);
  bool ReadWordList(std::vector<std::string>& words, bool& bracketed);
  bool ReadNameOrRange(std::string& name, uint32_t& lo, uint32_t& hi, bool keywordOnly);
  bool ReadNameOrRangeValue(std::string& name, std::string& value, uint32_t& lo, uint32_t& hi);

  TVOCharBaseDesc* CharDescByNumber(uint32_t number);
  // Kind 1 character, 2 item; raises 24 or 42 for 0 or beyond the count.
  int32_t IdByNumber(uint32_t number, int kind);
  void ReadArguments(const TDirectiveDef& row, bool commentedOut);
  void ReadDefault();

  // Writes an error into the log and the progress display and counts it.
  void ReportImportError(const ExceptionBase& ex);

  // ---- Export (the writer's side, directives/engine_export.cpp) ---------
  //
  // The writing is done by one TDirectivesWriter (dir_writer.h) kept for the
  // run; see TDirectivesWriter::ExportFile for what these do.
  bool ExportFile(TVODirFileDesc* record, std::string& target, bool quiet);
  void FinishExportLog();
  // The progress display and export log of the writer; null (the default):
  // the engine's import UI shows the progress, and there is no export log.
  void SetExportUi(IExportUi* exportUi);
  TDirectivesWriter& Writer();

 private:
  friend class TDirectivesInOutTest;

  // Reading.
  int GetChar();
  // The raw offset just past the bytes in hand.
  uint32_t WindowEnd() const {
    return file_->dataStart + static_cast<uint32_t>(file_->data.size());
  }
  // Moves the window of the current file to start at pos_ and reads on;
  // a file that cannot be read further ends there (ReadFile reports it).
  void FillWindow();
  // Pushes `info` (its bytes or its open file) on the stack as `name`.
  void PushFile(const std::string& name, TFileInfo info);
  std::string FullPath(const std::string& name) const;
  void ReadFile(const std::string& path);
  void UpdateStatus(bool force);
  void ShowProgress(const std::string& text, bool force);
  void SetField(int field, const std::string& text);
  void OpenImportLog();
  void AppendLog(const std::string& rtf);
  int MatchKeyword(std::string& text);
  int MatchCommand(std::string& text);
  uint32_t CharacterCount();
  uint32_t ItemCount();

  // Handlers.
  void CallHandler(DirImportHandler handler);
  void ReadComment();
  void ReadShow();
  void ReadEnd();
  void ReadPreviousInputFile();
  void ReadMaximumNumberOfItems();
  void ReadMaximumNumberOfStates();
  void ReadNumberOfCharacters();
  void ReadStateCodes();
  void ReadCharacterTypes();
  void ReadNumbersOfStates();
  void ReadImplicitValues();
  // "c,s1:s2..." of the dependency directives: the multistate character
  // number `c` (at most `count`), its record and its states; `tok` keeps
  // A quoted or bracketed argument that blanks split into several tokens:
  // `text` (after its opening character) takes the following tokens until it
  // ends with `close`, which is dropped (a missing one runs to the end).
  void ReadUntilClosing(std::string& text, char close);
  // what follows the list.
  TVOCharBaseDesc* ReadControllingStates(std::string& tok, uint32_t count, uint32_t& c,
                                         std::vector<uint32_t>& states);
  void ReadApplicableCharacters();
  void ReadInapplicableCharacters();
  void ReadMandatoryCharacters();
  void ApplyCharacterDefaults();
  TVOControllingDesc* FindOrCreateControllingAttribute(int32_t charId,
                                                       std::vector<int32_t> stateIds);
  void ReadCharacterNotes();
  void ReadCharacterList();
  void ReadItemDescriptions();
  void ReadTaxonImages();
  void ReadCharacterImages();
  void ReadOverlayFonts();
  bool ReadImageEntries(std::vector<int32_t>& ids, int ownerKind, int32_t ownerId);
  void ReadImagesFor(bool taxa);
  void SetRoleBit(uint32_t bit);

  // Argument types.
  void ReadTextArg(TDir& dir, bool fileName);
  void ReadNumberedTexts(TDir& dir, int type);
  void ReadItemNameTokens(std::string& name, std::string rest);
  uint32_t ItemNumberByName(const std::string& name);
  void ReadTorvexArgs(TDir& dir, int type);
  void ReadStateGroups(TDir& dir);
  void CheckRange(uint32_t lo, uint32_t hi, uint32_t count, int code = kDirBadRange);

 public:
  // Engine state (names as the design gives them).
  TDirectiveLoc location;
  std::string message;
  bool quiet = false;
  int32_t totalLines = 1;
  TNivraDocument& document;
  IDirectivesUi* ui;
  std::span<const TDirectiveDef> keywordTable;
  std::vector<TDir> directives;
  std::vector<TFileInfo> includeStack;
  int32_t includeDepth = 0;
  std::string fileName;
  int32_t line = 1;
  TDirectiveDef currentDef{};
  TVODirFileDesc* currentRecord = nullptr;
  bool pushedBack = false;
  bool atLineStart = true;
  bool tokenAtLineStart = false;
  bool defaultsApplied = false;
  bool torvexRules = false;
  bool statusBarMessages = true;
  bool skipped = false;
  bool failed = false;
  bool someTaxaOmitted = false;
  std::string errorItemName;
  std::string errorAttributeText;
  uint32_t errorCharNumber = 0;
  TImportLogSink* importLog = nullptr;
  int32_t errorsInFile = 0;
  int32_t errorsTotal = 0;
  int32_t failedFiles = 0;
  int32_t maxItems = 0;
  int32_t maxStates = 0;
  int32_t errorPosition = 0;
  // Answers of the item questions, cleared at each ITEM DESCRIPTIONS.
  bool overwrite = false;
  bool duplicatesForAll = false;
  bool keepAsVariant = false;
  bool variantsForAll = false;

 private:
  // The token being read, or the one pushed back. A token read is handed to
  // the caller without a copy (a token may be as long as its file).
  std::string buf_;
  uint32_t bufStart_ = 0;  // its raw offset
  // The start of the last text read and its whole length, for the log.
  std::array<char, kLastTextKept> lastText_{};
  size_t lastTextLength_ = 0;
  size_t lastTextSize_ = 0;
  void NoteLastText(std::string_view text);
  bool bufDelimited_ = false;  // it was a delimited token
  bool bufGuarded_ = false;    // it began with "{}": never a directive start
  int cur_ = -1;               // the character that ended the last token
  TFileInfo* file_ = nullptr;  // the file being read
  uint32_t pos_ = 0;           // raw offset of the next byte
  uint32_t crDropped_ = 0;     // CRs of CR LF pairs before pos_
  bool readFailed_ = false;    // a file could not be read to its end
  bool inNumberedLine_ = false;
  bool logOpened_ = false;
  std::string baseFolder_;
  std::string readFolder_;  // folder of the file being read
  // Export.
  std::shared_ptr<IExportUi> exportUiAdapter_;
  IExportUi* exportUi_ = nullptr;
  std::shared_ptr<TDirectivesWriter> writer_;
};

}  // namespace nivra
