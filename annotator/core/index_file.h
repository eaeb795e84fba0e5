// The index of data sets (torvex.ind): a text file with one data set or
// heading per line, which the data-set chooser lists and the index editor
// rewrites.
//
// A line is "description path", "description \"path\"" or, for a heading,
// "description ."; the path is the text after the last blank, or between
// the last two double quotes when the line ends with one. Lines end with
// CR LF, CR or LF; empty lines are ignored. The bytes of descriptions and
// paths are kept as they stand (they need not be UTF-8), so an index is
// written back byte for byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace nivra {
class TReplaceFile;
}

namespace kelvarn {

// The path of a heading line.
inline constexpr char kHeadingPath[] = ".";

// Captions and texts of the index's boxes.
inline constexpr char kIndexErrorCaption[] = "Index file error";
inline constexpr char kIndexWriteError[] = "Error opening or writing index file!";
inline constexpr char kDuplicateQuestion[] =
    "You are attempting add a file name which is already on the list.Do you really wish to "
    "create a duplicate entry?";

// One line of the index: a data set (its description and the path of its
// initialisation file) or a heading (its text, path ".").
struct TIndexEntry {
  std::string description;
  std::string path;
  bool heading = false;

  static TIndexEntry DataSet(std::string description, std::string path) {
    return {std::move(description), std::move(path), false};
  }
  static TIndexEntry Heading(std::string text) { return {std::move(text), kHeadingPath, true}; }
  bool operator==(const TIndexEntry&) const = default;
};

enum class TIndexLineKind { kEmpty, kEntry, kMalformed };

// What one line of the index holds.
struct TIndexLine {
  TIndexLineKind kind = TIndexLineKind::kEmpty;
  int lineNumber = 0;
  // kEntry: the data set or heading.
  TIndexEntry entry;
  // kMalformed: the line as the error box shows it (a line of more than 30
  // bytes is cut to 27 and "..." is added).
  std::string shownLine;
};

// Parses one line (without its line end); `lineNumber` counts from 1. A line
// of blanks gives kEmpty; a line without a separator, or with an empty path,
// gives kMalformed.
TIndexLine ParseIndexLine(std::string_view line, int lineNumber);

// The text of the "Index file error" box for a malformed line (UTF-8: bytes
// that are not are read as Windows-1252).
std::string IndexLineErrorText(const TIndexLine& line, const std::string& indexPath);

// The lines of an index read as a whole.
struct TIndexContents {
  std::vector<TIndexEntry> entries;
  std::vector<TIndexLine> malformed;  // in line order

  bool HasDataSet() const;
};

// Splits `text` at CR LF, CR and LF (no limit on the length of a line) and
// parses every line.
TIndexContents ParseIndexText(std::string_view text);

// Reads the index at `path`. nullopt when it cannot be opened or read
// (missing, unreadable, a folder).
std::optional<TIndexContents> ReadIndexFile(const std::string& path);

// Shows one "Index file error" box (OK button) per malformed line, in order,
// through the current prompt.
void ReportMalformedLines(const TIndexContents& contents, const std::string& indexPath,
                          void* owner = nullptr);

// ---- Writing

// True when `path` can be written in a line that reads back the same: not
// empty, no double quote, no line end, no blank or tab at its end.
bool IsWritablePath(std::string_view path);

// A description as it can be written: line ends and tabs become blanks and
// blanks at the end are dropped.
std::string SingleLineDescription(std::string_view text);

// The line of one entry with its CR LF: `description "path"`, or
// `text .` for a heading. REQUIRES: IsWritablePath(path) for a data set.
std::string IndexLineOf(const TIndexEntry& entry);

// The whole index text of `entries`.
std::string IndexTextOf(const std::vector<TIndexEntry>& entries);

// The backup of the index: its folder and name with the extension ".bak"
// ("torvex.ind" keeps "torvex.bak"; a name without an extension gets one).
std::string IndexBackupName(const std::string& indexPath);

// Makes the index at `indexPath` hold `entries`, keeping the previous index
// as IndexBackupName. The new index is written to a temporary file in the
// index's folder and renamed over the index in one step; on any failure the
// index and its backup stay as they were and no temporary file is left.
// An empty list removes the index and leaves its backup (the index renamed
// to the backup name). Returns false on failure. Files are made, written and
// renamed through `fs`.
bool WriteIndexFile(const std::string& indexPath, const std::vector<TIndexEntry>& entries,
                    nivra::FileSystem& fs = nivra::FileSystem::Default());

// The index that a drive scan builds: every data set found and accepted is
// written to a temporary file in the index's folder, and the index is
// replaced only when at least one was added, keeping the previous file as
// IndexBackupName. A scan that adds nothing changes nothing on disk.
class TScanIndexWriter {
 public:
  enum class TResult { kWritten, kNothing, kFailed };

  explicit TScanIndexWriter(nivra::FileSystem& fs = nivra::FileSystem::Default());
  TScanIndexWriter(const TScanIndexWriter&) = delete;
  TScanIndexWriter& operator=(const TScanIndexWriter&) = delete;
  // Removes the temporary file unless Finish replaced the index with it.
  ~TScanIndexWriter();

  // Makes the temporary file next to `indexPath`. False when it cannot be
  // made (the folder is missing or read only).
  bool Open(const std::string& indexPath);
  // Writes one entry. False when the writer is not open, the path cannot be
  // written into the index, or the write fails.
  bool Add(const TIndexEntry& entry);
  int Added() const { return added_; }
  // Replaces the index when something was added (kWritten, or kFailed with
  // the index as it was), else removes the temporary file (kNothing).
  TResult Finish();

 private:
  nivra::FileSystem& fs_;
  std::unique_ptr<nivra::TReplaceFile> out_;
  int added_ = 0;
};

// ---- How headings are shown

// The chooser's row for a heading: n dashes, the text, then dashes up to
// the list's width, where n = (listWidth - textWidth) / (2 * dashWidth), at
// least 5, so that the text stands roughly centred; at least 5 dashes follow
// the text. Widths are in pixels, measured by the caller.
std::string ChooserHeadingRow(std::string_view text, int listWidth, int textWidth, int dashWidth);

// The index editor's form of a heading in the description column: a row of
// 256 dashes with the text (at most 251 bytes of it) from the sixth byte.
std::string EditorHeadingRow(std::string_view text);

// The index editor's form of a heading in the path column: 259 dashes.
std::string HeadingMarker();

// The text of an EditorHeadingRow: trailing dashes cut (keeping at least 5
// bytes), then 5 leading dashes removed.
std::string PlainHeading(std::string_view row);

// ---- Selection and insertion

// The first entry that is not a heading, or -1.
int FirstSelectable(const std::vector<bool>& headings);

// The entry that a selection moving to `index` ends on: `index` itself when
// it is no heading; else the next entry below that is not a heading, unless
// there is none or it is `previous`, in which case the nearest one above;
// when there is none either, `previous`.
int StepOffHeading(const std::vector<bool>& headings, int index, int previous);

// Where the index editor inserts a new entry; one value for the whole
// program, kept between uses of the editor.
enum class TInsertPosition { kAbove = 0, kBelow = 1, kAtEnd = 2 };

// The list position of a new entry in a list of `count` entries with entry
// `selected` selected (-1: none, taken as the first): at the selection,
// below it, or at the end (always at the end of an empty list).
int InsertIndex(TInsertPosition position, int selected, int count);

// True when `a` and `b` name the same file: the same absolute path as
// written (letter case counts), or the same file on disk when both exist.
bool SameIndexPath(const std::string& a, const std::string& b);

// The first data set among `entries` (other than entry `skip`) whose path
// names the same file as `path`, or -1.
int FindDuplicate(const std::vector<TIndexEntry>& entries, const std::string& path, int skip = -1);

}  // namespace kelvarn
