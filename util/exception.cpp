/*
 * Turns each exception's numeric code into a message text and a severity by indexing fixed tables,
 * and formats what gets reported. A code is used as an index only after InTable finds it in [0,
 * N), so negative or too-large codes fall back to the generic text. Report hands text, title and
 * severity to DiagOutput::Output, and FormatDiagMessage builds the caption and body that
 * DiagOutText joins into one line per report.
 */
#include "util/exception.h"

namespace nivra {

namespace {

constexpr const char* kNoText = "(no message text available)";

struct Entry {
  const char* text;
  int severity;
};

// Indexed by TBinFileEx::Code, so the order must match the enum; entry 7 has no text of its own.
constexpr Entry kBinFileTable[] = {
    {"end of file reached", 2},
    {"file memory allocation failure", 1},
    {"invalid file mode", 1},
    {"can't open file", 2},
    {"file seek failed", 1},
    {"can't remove file", 1},
    {"can't rename file", 1},
    {kNoText, 2},
    {"file read failed", 1},
    {"file write failed", 1},
    {"can't copy file to itself", 1},
    {"can't construct fullpath", 1},
    {"file operation not permitted", 2},
    {"invalid file access code", 2},
    {"too many open files", 2},
    {"file does not exist", 2},
};

constexpr Entry kSlotFileTable[] = {
    {"invalid filetype", 2},
    {"invalid file version", 2},
    {"can't write file header", 1},
    {"can't read file header", 1},
    {"can't read slot header", 1},
    {"can't write slot header", 1},
    {"destination slot too small", 1},
    {"negative slot-data size", 1},
};

constexpr const char* kVOTable[] = {
    "can't read virtual data before storing",
    "can't write virtual data before storing",
    "can't find matching jumptable entry",
    "can't read beyond data",
    "can't write beyond data",
};

// Indexed by code minus one, since TImageParseEx codes run from 1 to 11.
constexpr const char* kImageParseTable[] = {
    "An invalid state number was detected",
    "An unmatched closing bracket was found",
    "An opening bracket did not have a matching closing bracket",
    "RTF markup appears to contain unmatched brackets",
    "Position of image overlay has been incompletely specified",
    "A dimension of an image overlay has been given more than once",
    "Mandatory information missing from image annotation",
    "An unsuitable image overlay type has been specified",
    "Unable to determine the \"owner\" of this image",
    "\"Hotspot\" modifier applied at an inappropriate location",
    "Unexpected character found",
};

// N is deduced from the table itself, so the bound follows the table when entries are added.
template <typename T, size_t N>
bool InTable(int32_t code, const T (&)[N]) {
  return code >= 0 && static_cast<size_t>(code) < N;
}

}  // namespace

DiagMessage FormatDiagMessage(const char* text, const char* title, int severity) {
  DiagMessage m;
  if (title != nullptr) {
    m.caption = title;
    // The separator comes only with severities up to 2, so a severity-5 report titled "Image" gets
    // the caption "Image" with no word after it.
    if (severity <= 2) m.caption += " - ";
  }
  if (text != nullptr) m.body = text;
  switch (severity) {
    case 0:
      m.caption += "FATAL ERROR";
      break;
    case 1:
      m.caption += "Error";
      break;
    case 2:
      m.caption += "Warning";
      m.body += "\nProgram will Continue.";
      break;
    default:
      break;
  }
  return m;
}

void DiagOutText::Output(const char* text, const char* title, int severity) {
  DiagMessage m = FormatDiagMessage(text, title, severity);
  text_ += m.caption;
  text_ += ": ";
  text_ += m.body;
  text_ += '\n';
  lastSeverity_ = severity;
  ++count_;
}

void ExceptionBase::Report(DiagOutput& out, const char* title) const {
  out.Output(GetMessageText(), title, GetSeverity());
}

const char* TBinFileEx::TextOf(int32_t code) {
  return InTable(code, kBinFileTable) ? kBinFileTable[code].text : kNoText;
}

int TBinFileEx::SeverityOf(int32_t code) {
  return InTable(code, kBinFileTable) ? kBinFileTable[code].severity : 2;
}

const char* TBinFileEx::GetMessageText() const { return TextOf(type); }
int TBinFileEx::GetSeverity() const { return SeverityOf(type); }

void TBinFileEx::Report(DiagOutput& out, const char* title) const {
  // A null title falls back to the failing file's name, e.g. "/data/a.nvr - Warning" for code 3.
  out.Output(GetMessageText(), title != nullptr ? title : fileName.c_str(), GetSeverity());
}

const char* TSlotFileEx::GetMessageText() const {
  // Code 16 lies outside both tables, so it is checked first.
  if (type == kIncompleteSave)
    return "data file left incomplete by an interrupted save (its backup holds the state before)";
  // Codes 0-7 come from the slot table; anything else goes through the TBinFileEx table, so 8-15
  // read as file errors and other codes get the generic text.
  return InTable(type, kSlotFileTable) ? kSlotFileTable[type].text : TextOf(type);
}

int TSlotFileEx::GetSeverity() const {
  if (type == kIncompleteSave)
    return 1;
  return InTable(type, kSlotFileTable) ? kSlotFileTable[type].severity : SeverityOf(type);
}

const char* TVOEx::GetMessageText() const { return InTable(type, kVOTable) ? kVOTable[type] : kNoText; }
// Any known record-object code is an error; an unknown one is reported as a warning.
int TVOEx::GetSeverity() const { return InTable(type, kVOTable) ? 1 : 2; }

void TVOEx::Report(DiagOutput& out, const char* title) const {
  out.Output(GetMessageText(), title != nullptr ? title : "Virtual object", GetSeverity());
}

const char* TImageParseEx::GetMessageText() const {
  // Out-of-range codes give an empty text rather than the generic one.
  return (type >= 1 && type <= 11) ? kImageParseTable[type - 1] : "";
}

}  // namespace nivra
