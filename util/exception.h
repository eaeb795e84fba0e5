// The exception family of the suite and the diagnostic output they report to.
//
// Every failure of the storage layer (and of the attribute, image-annotation
// and directives layers) is an object derived from ExceptionBase. Each class
// carries a numeric type code and owns a fixed table that turns the code into
// a message text and a severity. Exceptions are thrown by value and caught by
// reference.
//
// Severity scale: 0 fatal, 1 error, 2 warning; other layers use higher numbers
// (4 attribute-text errors, 5 image-annotation errors, 1-7 directives errors).
#pragma once

#include <cstdint>
#include <string>

namespace nivra {

// Abstract sink for reported exceptions. The window layer shows a message box;
// tools and tests collect or print the text.
class DiagOutput {
 public:
  virtual ~DiagOutput() = default;
  // `text` and `title` may be null.
  virtual void Output(const char* text, const char* title, int severity) = 0;
};

// The caption and body that a diagnostic output shows for one report.
struct DiagMessage {
  std::string caption;
  std::string body;
};

// Builds the caption and body of a report: the caption is the title (empty
// when null), followed by " - " when there is a title and the severity is 2 or
// less, then the severity word ("FATAL ERROR", "Error", "Warning"); the body
// is the text, followed for a warning by "\nProgram will Continue.".
//
// A failure never ends the program here: the failing operation fails, the
// message is reported and the open data set keeps its changes. So severities
// 0 and 1 get their caption word but no promise of termination in the body.
DiagMessage FormatDiagMessage(const char* text, const char* title, int severity);

// A diagnostic output that writes "caption: body" lines to a stream-like
// string, for tools and tests.
class DiagOutText : public DiagOutput {
 public:
  void Output(const char* text, const char* title, int severity) override;
  const std::string& Text() const { return text_; }
  int LastSeverity() const { return lastSeverity_; }
  int Count() const { return count_; }
  void Clear() {
    text_.clear();
    count_ = 0;
    lastSeverity_ = -1;
  }

 private:
  std::string text_;
  int lastSeverity_ = -1;
  int count_ = 0;
};

class ExceptionBase {
 public:
  ExceptionBase() = default;
  ExceptionBase(const ExceptionBase&) = default;
  ExceptionBase& operator=(const ExceptionBase&) = default;
  virtual ~ExceptionBase() = default;

  // The fixed message text of this exception's code.
  virtual const char* GetMessageText() const { return "(no message text available)"; }
  virtual int GetSeverity() const { return 2; }
  // Calls out.Output(GetMessageText(), title, GetSeverity()); `title` may be null.
  virtual void Report(DiagOutput& out, const char* title) const;
};

// Raw file access failures. `fileName` is the path of the file on which the
// operation failed.
class TBinFileEx : public ExceptionBase {
 public:
  enum Code : int32_t {
    kEndOfFile = 0,
    kMemory = 1,
    kInvalidMode = 2,
    kCantOpen = 3,
    kSeekFailed = 4,
    kCantRemove = 5,
    kCantRename = 6,
    kUnused7 = 7,
    kReadFailed = 8,
    kWriteFailed = 9,
    kCopyToItself = 10,
    kFullPath = 11,
    kNotPermitted = 12,
    kAccessCode = 13,
    kTooManyOpen = 14,
    kNotExist = 15,
  };

  TBinFileEx(int32_t code, std::string fileName) : type(code), fileName(std::move(fileName)) {}

  const char* GetMessageText() const override;
  int GetSeverity() const override;
  // Uses the file name as the title when `title` is null.
  void Report(DiagOutput& out, const char* title) const override;

  // The table entry of `code` (fallback for codes outside the table).
  static const char* TextOf(int32_t code);
  static int SeverityOf(int32_t code);

  int32_t type;
  std::string fileName;
};

// Slot-file failures: codes 0-7 of its own; 8 and above read as TBinFileEx.
class TSlotFileEx : public TBinFileEx {
 public:
  enum SlotCode : int32_t {
    kInvalidFileType = 0,
    kInvalidVersion = 1,
    kCantWriteFileHeader = 2,
    kCantReadFileHeader = 3,
    kCantReadSlotHeader = 4,
    kCantWriteSlotHeader = 5,
    kDestinationTooSmall = 6,
    kNegativeSize = 7,
    // Codes 8 to 15 are those of TBinFileEx. A data-set file that a save
    // writing into it was stopped half way through (older versions did so).
    kIncompleteSave = 16,
  };

  TSlotFileEx(int32_t code, std::string fileName) : TBinFileEx(code, std::move(fileName)) {}

  const char* GetMessageText() const override;
  int GetSeverity() const override;
};

// Record-object failures.
class TVOEx : public ExceptionBase {
 public:
  enum Code : int32_t {
    kReadBeforeStore = 0,
    kWriteBeforeStore = 1,
    kNoJumpEntry = 2,
    kReadBeyond = 3,
    kWriteBeyond = 4,
  };

  explicit TVOEx(int32_t code) : type(code) {}

  const char* GetMessageText() const override;
  int GetSeverity() const override;
  // Uses "Virtual object" as the title when `title` is null.
  void Report(DiagOutput& out, const char* title) const override;

  int32_t type;
};

// Errors in an image's annotation text; `position` is the offset of the
// offending character from the start of the text.
class TImageParseEx : public ExceptionBase {
 public:
  TImageParseEx(int32_t code, int32_t pos) : type(code), position(pos) {}

  const char* GetMessageText() const override;
  int GetSeverity() const override { return 5; }

  int32_t type;
  int32_t position;
};

}  // namespace nivra
