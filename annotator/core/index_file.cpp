/*
 * Reads, checks and writes the index of data sets, one line per entry: a description, then a path,
 * which is quoted when written. ParseIndexText splits the bytes into lines and ParseIndexLine
 * classifies each one; ReadIndexFile and ReportMalformedLines build on them. Writing goes through
 * IndexLineOf, either the whole list at once through WriteIndexFile or line by line through
 * TScanIndexWriter, whose Open, Add and Finish are meant to be called in that order. The remaining
 * functions lay out heading rows and move selection and insertion points in the chooser and editor
 * lists.
 */
#include "annotator/core/index_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "annotator/core/target_file.h"
#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "util/cp1252.h"

namespace kelvarn {

namespace {

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsSpaceOrTab(s.back()))
    s.remove_suffix(1);
  return s;
}

// A line longer than this is cut for the error box.
constexpr size_t kShownLineMax = 30;
constexpr size_t kShownLineCut = 27;

// A malformed line as its error box shows it: cut to 27 characters and
// "..." when it is longer than 30 (characters of UTF-8 text, else bytes).
std::string ShownLine(std::string_view text) {
  // In valid UTF-8 only lead bytes are counted, and cutAt marks where the 28th character starts.
  // For example, 31 ASCII characters give the first 27 plus "...", while exactly 30 are returned
  // whole.
  const bool utf8 = nivra::IsValidUtf8(text);
  size_t count = 0;
  size_t cutAt = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    if (utf8 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      continue;  // a continuation byte
    if (count == kShownLineCut)
      cutAt = i;
    ++count;
  }
  if (count <= kShownLineMax)
    return std::string(text);
  return std::string(text.substr(0, cutAt)) + "...";
}

// The editor's heading forms.
constexpr size_t kEditorRowLength = 256;
constexpr size_t kEditorLeadingDashes = 5;
// 5 leading dashes plus 251 characters fill the 256-character editor row exactly.
constexpr size_t kEditorHeadingMax = 251;
constexpr size_t kHeadingMarkerLength = 259;
constexpr int kMinDashes = 5;

// The prefix of the temporary files that become the index.
constexpr char kTempPrefix[] = "IND";

}  // namespace

// An empty or blank line keeps its default kind. With a closing quote the path lies between the
// last two quotes, so `Plants "/d/a b.ini"` gives "Plants" and "/d/a b.ini". Without one the path
// follows the last blank or tab.
TIndexLine ParseIndexLine(std::string_view line, int lineNumber) {
  TIndexLine out;
  out.lineNumber = lineNumber;
  std::string_view text = TrimEnd(line);
  if (text.empty())
    return out;
  size_t separator = std::string_view::npos;
  std::string_view rest = text;
  if (text.back() == '"') {
    rest = text.substr(0, text.size() - 1);
    separator = rest.rfind('"');
  } else {
    for (size_t i = text.size(); i-- > 0;) {
      if (IsSpaceOrTab(text[i])) {
        separator = i;
        break;
      }
    }
  }
  std::string_view path;
  if (separator != std::string_view::npos)
    path = TrimEnd(rest.substr(separator + 1));
  // A lone closing quote, an empty quoted path or an unquoted line without a blank makes the line
  // malformed.
  if (separator == std::string_view::npos || path.empty()) {
    out.kind = TIndexLineKind::kMalformed;
    out.shownLine = ShownLine(text);
    return out;
  }
  out.kind = TIndexLineKind::kEntry;
  out.entry.description = std::string(TrimEnd(rest.substr(0, separator)));
  out.entry.path = std::string(path);
  out.entry.heading = out.entry.path == kHeadingPath;
  return out;
}

std::string IndexLineErrorText(const TIndexLine& line, const std::string& indexPath) {
  return "Line " + std::to_string(line.lineNumber) + " in file " + nivra::ShownUtf8(indexPath) +
         " is incorrectly formatted. \r\n\r\n" + nivra::ShownUtf8(line.shownLine);
}

bool TIndexContents::HasDataSet() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const TIndexEntry& e) { return !e.heading; });
}

// A line ends at CR LF, a lone CR or a lone LF, and blank lines are numbered too, so reported
// numbers match the file. A final line break adds no extra line.
TIndexContents ParseIndexText(std::string_view text) {
  TIndexContents out;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    size_t next;
    if (end == std::string_view::npos) {
      end = text.size();
      next = end;
    } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      next = end + 2;
    } else {
      next = end + 1;
    }
    TIndexLine line = ParseIndexLine(text.substr(start, end - start), ++lineNumber);
    if (line.kind == TIndexLineKind::kEntry)
      out.entries.push_back(std::move(line.entry));
    else if (line.kind == TIndexLineKind::kMalformed)
      out.malformed.push_back(std::move(line));
    start = next;
  }
  return out;
}

// A missing path or a non-regular file gives nothing. A readable file without entries gives empty
// contents instead.
std::optional<TIndexContents> ReadIndexFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes)
    return std::nullopt;
  return ParseIndexText(*bytes);
}

void ReportMalformedLines(const TIndexContents& contents, const std::string& indexPath,
                          void* owner) {
  for (const TIndexLine& line : contents.malformed) {
    nivra::AskUser(IndexLineErrorText(line, indexPath), kIndexErrorCaption,
                   nivra::PromptButtons::kOk, nivra::PromptIcon::kError, owner);
  }
}

// Rejects paths that would not read back intact: ParseIndexLine trims a trailing blank, a quote
// would end the quoted path early, and CR or LF would split the line.
bool IsWritablePath(std::string_view path) {
  if (path.empty() || IsSpaceOrTab(path.back()))
    return false;
  return path.find_first_of("\"\r\n") == std::string_view::npos;
}

// Line breaks and tabs become blanks one for one, so "a\r\nb" gives "a  b". Trailing blanks go
// because the reader trims them anyway.
std::string SingleLineDescription(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\t')
      c = ' ';
  }
  out.resize(TrimEnd(out).size());
  return out;
}

std::string IndexLineOf(const TIndexEntry& entry) {
  if (entry.heading)
    return entry.description + " .\r\n";
  // The path is always quoted, so paths containing blanks read back.
  return entry.description + " \"" + entry.path + "\"\r\n";
}

std::string IndexTextOf(const std::vector<TIndexEntry>& entries) {
  std::string text;
  for (const TIndexEntry& e : entries)
    text += IndexLineOf(e);
  return text;
}

std::string IndexBackupName(const std::string& indexPath) {
  return BackupName(indexPath, ".bak");
}

bool WriteIndexFile(const std::string& indexPath, const std::vector<TIndexEntry>& entries,
                    nivra::FileSystem& fs) {
  const std::string backup = IndexBackupName(indexPath);
  // An empty list writes no file: an existing index is renamed to the backup, and a missing one
  // counts as success. lstat renames a link itself rather than its target.
  if (entries.empty()) {
    struct stat st;
    if (::lstat(indexPath.c_str(), &st) != 0)
      return errno == ENOENT;
    return fs.Rename(indexPath, backup) == 0;
  }
  return nivra::ReplaceFileContents(indexPath, IndexTextOf(entries), backup, kTempPrefix, fs) == 0;
}

// Lead dashes take half the free width, and trail dashes take what remains, each at least 5. For
// example, a list width of 200, text width of 60 and dash width of 7 give 140/14 = 10 lead and
// (200-60-70)/7 = 10 trail. A dash width of zero or less is treated as 1.
std::string ChooserHeadingRow(std::string_view text, int listWidth, int textWidth, int dashWidth) {
  dashWidth = std::max(dashWidth, 1);
  int lead = std::max(kMinDashes, (listWidth - textWidth) / (2 * dashWidth));
  int trail = std::max(kMinDashes, (listWidth - textWidth - lead * dashWidth) / dashWidth);
  std::string row(static_cast<size_t>(lead), '-');
  row += text;
  row.append(static_cast<size_t>(trail), '-');
  return row;
}

std::string EditorHeadingRow(std::string_view text) {
  std::string row(kEditorRowLength, '-');
  // The text overwrites dashes from position 5 and is cut to 251 characters, so the row stays 256
  // long: "Trees" gives "-----Trees" plus 246 dashes.
  std::string_view shown = text.substr(0, std::min(text.size(), kEditorHeadingMax));
  row.replace(kEditorLeadingDashes, shown.size(), shown);
  return row;
}

std::string HeadingMarker() {
  return std::string(kHeadingMarkerLength, '-');
}

// Drops trailing dashes, never into the first 5 characters, then drops those 5.
// EditorHeadingRow("Trees") thus gives back "Trees", but text ending in dashes loses them.
std::string PlainHeading(std::string_view row) {
  size_t end = row.size();
  while (end > kEditorLeadingDashes && row[end - 1] == '-')
    --end;
  std::string_view kept = row.substr(0, end);
  size_t lead = std::min(kEditorLeadingDashes, kept.size());
  return std::string(kept.substr(lead));
}

int FirstSelectable(const std::vector<bool>& headings) {
  for (size_t i = 0; i < headings.size(); ++i) {
    if (!headings[i])
      return static_cast<int>(i);
  }
  // -1 means the list is empty or holds only headings.
  return -1;
}

// Prefers the nearest selectable row below, unless that is the previous row, so moving up onto a
// heading keeps going up. With headings [no, yes, no], previous 2 and index 1, the result is 0;
// with previous 0, it is 2.
int StepOffHeading(const std::vector<bool>& headings, int index, int previous) {
  const int count = static_cast<int>(headings.size());
  if (index < 0 || index >= count)
    return previous;
  if (!headings[static_cast<size_t>(index)])
    return index;
  int below = -1;
  for (int i = index + 1; i < count; ++i) {
    if (!headings[static_cast<size_t>(i)]) {
      below = i;
      break;
    }
  }
  if (below >= 0 && below != previous)
    return below;
  for (int i = index - 1; i >= 0; --i) {
    if (!headings[static_cast<size_t>(i)])
      return i;
  }
  return previous;
}

// The selection is clamped into the list first: with count 4, selected 9 and kBelow, 3 becomes 4.
// Other positions insert at the clamped row itself.
int InsertIndex(TInsertPosition position, int selected, int count) {
  if (position == TInsertPosition::kAtEnd || count <= 0)
    return std::max(count, 0);
  int at = std::clamp(selected, 0, count - 1);
  if (position == TInsertPosition::kBelow)
    ++at;
  return at;
}

bool SameIndexPath(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Compares normalised absolute paths first, so "a/./b" matches "a/b" even when neither exists.
  // Otherwise both must exist and share a device and inode, which catches links.
  fs::path pa = fs::absolute(fs::path(a), ec).lexically_normal();
  fs::path pb = fs::absolute(fs::path(b), ec).lexically_normal();
  if (pa == pb)
    return true;
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Headings and the row at |skip| are passed over; a skip of -1 checks every row.
int FindDuplicate(const std::vector<TIndexEntry>& entries, const std::string& path, int skip) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == skip || entries[i].heading)
      continue;
    if (SameIndexPath(entries[i].path, path))
      return static_cast<int>(i);
  }
  return -1;
}

// Only a reference to |fs| is kept, so it must outlive the writer.
TScanIndexWriter::TScanIndexWriter(nivra::FileSystem& fs) : fs_(fs) {}

TScanIndexWriter::~TScanIndexWriter() = default;

// Every Open makes a new writer and resets the count. If opening fails, no writer is left, so Add
// fails and Finish returns kNothing.
bool TScanIndexWriter::Open(const std::string& indexPath) {
  out_ = std::make_unique<nivra::TReplaceFile>(fs_);
  added_ = 0;
  if (out_->Open(indexPath, kTempPrefix) != 0) {
    out_.reset();
    return false;
  }
  return true;
}

// An entry whose path fails IsWritablePath is refused and not counted; a failed write is not
// counted either.
bool TScanIndexWriter::Add(const TIndexEntry& entry) {
  if (out_ == nullptr || !IsWritablePath(entry.path))
    return false;
  if (out_->Write(IndexLineOf(entry)) != 0)
    return false;
  ++added_;
  return true;
}

TScanIndexWriter::TResult TScanIndexWriter::Finish() {
  if (out_ == nullptr)
    return TResult::kNothing;
  // Taking the writer out means a second Finish returns kNothing. A scan that added nothing
  // discards the temporary file and leaves the existing index as it was.
  std::unique_ptr<nivra::TReplaceFile> out = std::move(out_);
  if (added_ == 0) {
    out->Discard();
    return TResult::kNothing;
  }
  return out->CommitWithBackup(IndexBackupName(out->Target())) == 0 ? TResult::kWritten
                                                                    : TResult::kFailed;
}

}  // namespace kelvarn
