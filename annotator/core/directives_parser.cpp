/*
 * Reads a directives file word by word and fills a FileInfoBlock with the image lists, overlays
 * and fonts it names. TParse keeps a stack of open files (levels_): an input-file directive pushes
 * the included file, and reaching its end pops back to the includer. NextWord reads from the top
 * file, and PushBack lets one word be read again, which is how each reader hands the '*' word of
 * the next directive back to NextDirective. ReadDirectivesFile loops over NextDirective and
 * dispatches to the readers. Each reader begins with BeginLocation and ends in FinishDirective,
 * which records where the directive's text lies, or discards what it read when an error was
 * reported. Once errorState_ reaches 2, every loop stops and the whole reading ends.
 */
#include "annotator/core/directives_parser.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "annotator/core/formatted_text.h"
#include "annotator/core/local_path.h"
#include "util/ascii.h"
#include "util/file_util.h"

namespace kelvarn {

namespace {

using nivra::IsAsciiSpace;

// kMaxTaxonName caps the length of a taxon name joined from several words. kNearTextLength is the
// number of characters of nearText_ quoted in an error message.
constexpr size_t kMaxTaxonName = 511;
constexpr size_t kNearTextLength = 50;
// These two bits share the `bits` mask of ReadOverlayGroup with the kGiven bits: a known keyword
// has been read, and the single value of a state, value or keyword overlay has been taken.
constexpr unsigned kBitKeyword = 1u << 0;
constexpr unsigned kBitValueTaken = 1u << 6;

// Unused slots of `words` are null, and NextDirective treats a null slot as the end of the row.
struct DirectiveRow {
  int code;
  const char* words[4];
};

// Rows 1 to 7 hold the first three letters of each word, rows 8 to 14 the
// full words of the initialisation file's directives.
constexpr DirectiveRow kDirectiveRows[] = {
    {kDirInputFile, {"INP", "FIL"}},
    {kDirCharacterImages, {"CHA", "IMA"}},
    {kDirTaxonImages, {"TAX", "IMA"}},
    {kDirStartupImages, {"STA", "IMA"}},
    {kDirCharacterKeywordImages, {"CHA", "KEY", "IMA"}},
    {kDirTaxonKeywordImages, {"TAX", "KEY", "IMA"}},
    {kDirOverlayFonts, {"OVE", "FON"}},
    {kDirFileInput, {"FILE", "INPUT"}},
    {kDirFileCharacters, {"FILE", "CHARACTERS"}},
    {kDirFileTaxa, {"FILE", "TAXA"}},
    {kDirSetImagePath, {"SET", "IMAGEPATH"}},
    {kDirDefineCharacters, {"DEFINE", "CHARACTERS"}},
    {kDirDefineTaxa, {"DEFINE", "TAXA"}},
    {kDirDefineNames, {"DEFINE", "NAMES"}},
};

// In kModeDirectives only the first three letters count, without regard to case: "CHARACTER" and
// "chax" both match "CHA", while "CH" does not. In the other mode, the word must be a non-empty
// case-blind prefix of the table word: "DEF" matches "DEFINE" but "DEFINES" does not.
bool WordMatches(const std::string& word, const char* table, int mode) {
  size_t tableLength = std::strlen(table);
  if (mode == kModeDirectives) {
    return word.size() >= 3 && strncasecmp(word.c_str(), table, 3) == 0;
  }
  return !word.empty() && word.size() <= tableLength &&
         strncasecmp(word.c_str(), table, word.size()) == 0;
}

// A decimal number (with an optional sign) that fills the whole text.
bool ParseDecimal(const std::string& s, int32_t& value) {
  if (s.empty())
    return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno != 0 || v < INT32_MIN || v > INT32_MAX)
    return false;
  if (!std::isdigit(static_cast<unsigned char>(s.back())))
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The first character must be a hex digit, so a leading blank or sign is refused. Only the low 32
// bits are kept: "1FFFFFFFF" gives 0xFFFFFFFF.
bool ParseHex(const std::string& s, uint32_t& value) {
  if (s.empty() || !std::isxdigit(static_cast<unsigned char>(s[0])))
    return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 16);
  if (end != s.c_str() + s.size() || errno != 0)
    return false;
  value = static_cast<uint32_t>(v & 0xFFFFFFFFu);
  return true;
}

// The number of '>' at the end of `word` that close a comment: each one not
// preceded by '|'.
size_t TrailingClosings(const std::string& word) {
  size_t count = 0;
  size_t j = word.size();
  while (j > 0 && word[j - 1] == '>' && !(j >= 2 && word[j - 2] == '|')) {
    ++count;
    --j;
  }
  return count;
}

// "x/" ends a figure group; "x|/" does not.
bool EndsWithUnescapedSlash(const std::string& w) {
  return !w.empty() && w.back() == '/' && !(w.size() >= 2 && w[w.size() - 2] == '|');
}

// An unset target takes the word as it stands; a set one gets a single blank before the word
// unless it is empty. For example, unset then "a" then "b" gives "a b".
void AppendWord(std::optional<std::string>& target, const std::string& word) {
  if (!target) {
    target = word;
  } else {
    if (!target->empty())
      *target += ' ';
    *target += word;
  }
}

// Only the first "%s" is replaced, and the argument is inserted verbatim, so a '%' inside it stays
// as it is.
std::string Format(const char* format, const std::string& arg) {
  std::string s(format);
  size_t p = s.find("%s");
  if (p != std::string::npos)
    s.replace(p, 2, arg);
  return s;
}

// Each figure group starts with one blank figure, and the readers drop the last figure when it is
// still empty by this test.
bool IsEmptyFigure(const TFigureInfo& f) {
  return !f.fileName && !f.comment && f.overlays.empty();
}

}  // namespace

// reporter_ is never null: both the constructor and SetReporter fall back to the silent reporter.
TParse::TParse() : reporter_(&SilentReporter()) {}

void TParse::SetReporter(TErrorReporter* reporter) {
  reporter_ = reporter ? reporter : &SilentReporter();
}

// finalPositions_ is not cleared, so files pushed later get new serial numbers and never reuse an
// entry that an earlier location points to.
void TParse::CloseAll() {
  levels_.clear();
  pushed_ = false;
  atEnd_ = false;
}

// The file is read whole and cut at the first kEndOfFileByte. Its size and modification time are
// kept for locations, and its serial indexes finalPositions_, which stays -1 until NextWord
// reaches the file's end. When the read fails, nothing is pushed.
bool TParse::PushFile(const std::string& path) {
  Level level;
  struct stat st;
  if (!nivra::ReadRegularFile(path, level.data, nullptr, &st))
    return false;
  size_t eof = level.data.find(kEndOfFileByte);
  if (eof != std::string::npos)
    level.data.resize(eof);
  level.path = path;
  level.size = static_cast<int64_t>(st.st_size);
  // Nanoseconds since the epoch: tv_sec 10 with tv_nsec 5 gives 10000000005.
  level.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  level.serial = static_cast<int>(finalPositions_.size());
  finalPositions_.push_back(-1);
  levels_.push_back(std::move(level));
  return true;
}

// Returns 1 or 0. Every included name is later resolved against the folder of this main file
// (baseFolder_), and the count of includes restarts here.
int TParse::Open(const std::string& fileName) {
  CloseAll();
  std::string path = AbsolutePath(ToSlashes(fileName));
  if (!PushFile(path)) {
    reporter_->ShowError("Error opening directives file!");
    return 0;
  }
  baseFolder_ = FolderOf(path);
  includesOpened_ = 0;
  return 1;
}

// Only one word can be held: a second PushBack before the next NextWord replaces the first. The
// word's start and file serial are saved so that directiveStart_ and EndLocation still see where
// it stood.
void TParse::PushBack(const std::string& word) {
  pushed_ = true;
  pushedWord_ = word;
  pushedStart_ = lastWordStart_;
  pushedSerial_ = lastWordSerial_;
}

// Returns the word's length, 0 for an empty quoted word, or -1 when no file is open or the top
// file has just ended. Ending an included file pops it and returns -1 with atEnd_ set, rather than
// moving on into the includer; the following call continues in the includer. A pushed-back word is
// returned without touching atEnd_.
int TParse::NextWord(bool allowQuoted, std::string& word) {
  word.clear();
  if (pushed_) {
    pushed_ = false;
    word = pushedWord_;
    lastWordStart_ = pushedStart_;
    lastWordSerial_ = pushedSerial_;
    return static_cast<int>(word.size());
  }
  atEnd_ = false;
  if (levels_.empty())
    return -1;
  Level& l = levels_.back();
  const std::string& d = l.data;
  // Leading blanks are skipped, and each newline among them advances the line count used in error
  // messages.
  while (l.pos < d.size() && IsAsciiSpace(d[l.pos])) {
    if (d[l.pos] == '\n')
      ++l.line;
    ++l.pos;
  }
  // Reaching the end records the file's final position for EndLocation and keeps its path and
  // line, so that ReportError can still name them after the pop.
  if (l.pos >= d.size()) {
    finalPositions_[static_cast<size_t>(l.serial)] = static_cast<int64_t>(d.size());
    endedPath_ = l.path;
    endedLine_ = l.line;
    levels_.pop_back();
    atEnd_ = true;
    return -1;
  }
  lastWordStart_ = static_cast<int64_t>(l.pos);
  lastWordSerial_ = l.serial;
  // A quoted word runs to the next '"' or to the end of the file, with no escape for the quote.
  // Newlines become one blank each and are counted, and carriage returns are dropped: a quoted "a
  // b\r\nc" gives "a b c".
  if (allowQuoted && d[l.pos] == '"') {
    ++l.pos;
    while (l.pos < d.size() && d[l.pos] != '"') {
      char c = d[l.pos++];
      if (c == '\n') {
        ++l.line;
        word += ' ';
      } else if (c != '\r') {
        word += c;
      }
    }
    if (l.pos < d.size())
      ++l.pos;  // the closing quote
    return static_cast<int>(word.size());
  }
  // An unquoted word is a run of non-blanks. The one blank after it is consumed here, and counted
  // when it is a newline.
  size_t start = l.pos;
  while (l.pos < d.size() && !IsAsciiSpace(d[l.pos]))
    ++l.pos;
  word.assign(d, start, l.pos - start);
  if (l.pos < d.size()) {
    if (d[l.pos] == '\n')
      ++l.line;
    ++l.pos;
  }
  return static_cast<int>(word.size());
}

// Returns a directive code; 0 for no match, a missing directive, or the end of a file open at the
// call; -1 when no file was open at the call; -2 when a '*' word arrives before the row's words
// are complete. Because an ended file gives 0, ReadDirectivesFile calls again and only stops once
// the stack is empty and the result is -1.
int TParse::NextDirective(int mode) {
  const bool noFileAtCall = levels_.empty();
  const int endResult = noFileAtCall ? -1 : 0;
  const bool quoted = mode == kModeInitialisation;
  std::string word;
  for (;;) {
    // Words that do not begin with '*' between directives are skipped.
    if (NextWord(quoted, word) <= 0) {
      if (atEnd_ || levels_.empty())
        return endResult;
      continue;  // an empty quoted word
    }
    if (word[0] == '*')
      break;
  }
  // The location's start is the offset just after the '*' in its file.
  directiveStart_ = static_cast<int32_t>(lastWordStart_ + 1);
  word.erase(0, 1);
  // A lone "*" is allowed: the directive's first word is then the next word, as in "* CHARACTER
  // IMAGES".
  if (word.empty()) {
    if (NextWord(quoted, word) <= 0) {
      reporter_->ShowError("Missing directive!");
      return endResult;
    }
  }
  constexpr size_t kRows = std::size(kDirectiveRows);
  std::array<bool, kRows> alive;
  alive.fill(true);
  // Rows are narrowed word by word, and a row wins as soon as its last word has matched. Rows are
  // tried in table order, so the first row to finish wins. For "*CHARACTER IMAGES", position 0
  // keeps the rows starting with CHA, and at position 1 "IMAGES" completes the character-images
  // row while the keyword row fails on KEY.
  for (int position = 0; position < 4; ++position) {
    bool any = false;
    for (size_t r = 0; r < kRows; ++r) {
      if (!alive[r])
        continue;
      const char* tableWord = kDirectiveRows[r].words[position];
      if (tableWord == nullptr || !WordMatches(word, tableWord, mode)) {
        alive[r] = false;
        continue;
      }
      if (position == 3 || kDirectiveRows[r].words[position + 1] == nullptr) {
        return kDirectiveRows[r].code;
      }
      any = true;
    }
    // The word that matched no row has been consumed, and the directive counts as unknown.
    if (!any)
      return 0;
    if (NextWord(quoted, word) <= 0)
      return endResult;
    // The '*' word is pushed back so that the next call starts from it.
    if (word[0] == '*') {
      PushBack(word);
      return -2;
    }
  }
  return 0;
}

// Returns 1 once the named file is pushed, so its words come next and reading resumes in the
// includer after its end. A '*' word in place of the name is pushed back and nothing is included.
int TParse::Include(bool allowQuoted) {
  std::string word;
  if (NextWord(allowQuoted, word) <= 0)
    return 0;
  if (word[0] == '*') {
    PushBack(word);
    return 0;
  }
  // Files that include each other several times would otherwise be read an
  // exponential number of times.
  if (levels_.size() >= static_cast<size_t>(kMaxDepth) || includesOpened_ >= kMaxIncludes) {
    reporter_->ShowError("Include files nested too deeply.");
    return 0;
  }
  // Names resolve against the main file's folder, not the folder of the file holding this
  // directive.
  auto found = ResolveExisting(baseFolder_, word);
  if (!found || !PushFile(*found)) {
    reporter_->ShowError(Format("Unable to open file %s\n", word));
    return 0;
  }
  ++includesOpened_;
  return 1;
}

// After a file has ended, this gives the line where that file ended.
int32_t TParse::CurrentLine() const {
  if (atEnd_ || levels_.empty())
    return endedLine_;
  return levels_.back().line;
}

// The location is the current file, or the file that has just ended. nearText_ holds whatever a
// reader stored last and is not reset here, and only its first kNearTextLength characters are
// quoted.
void TParse::ReportError(const std::string& message) {
  std::string path;
  int32_t line;
  if (atEnd_ || levels_.empty()) {
    path = endedPath_;
    line = endedLine_;
  } else {
    path = levels_.back().path;
    line = levels_.back().line;
  }
  std::string text =
      "Error in file " + path + ", on or before line " + std::to_string(line) + "\r\n\r\n";
  if (!nearText_.empty()) {
    text += "Text near the error reads: " + nearText_.substr(0, kNearTextLength);
  }
  text += "\r\n\r\nError type: " + message + "\r\n\r\n" +
          "Please use a text editor to fix this error in your directives file.  You may "
          "continue reading the directives to check for additional errors.  Choose \"OK\" to "
          "continue, or \"Cancel\" to abort reading of directives.";
  // errorState_ is OR-ed with the answer, so within a directive it only grows. Each reader resets
  // it to 0 at its start, and a value of 2 or more ends all reading loops.
  errorState_ |= reporter_->AskContinue(text);
}

void TParse::ClearLocations() {
  for (auto& l : locations_) {
    l.fileName.reset();
    l.start = 0;
    l.end = 0;
    l.errorState = 0;
    l.fileSize = -1;
    l.fileMtimeNs = 0;
  }
}

// Records the file holding the directive, its nesting level, the start just after the '*', and the
// file's size and modification time. The serial tells EndLocation which file's end applies. With
// no open file, the location is cleared and the serial set to -1, so that EndLocation does
// nothing.
void TParse::BeginLocation(int kind) {
  TDirectiveLoc& loc = locations_[static_cast<size_t>(kind)];
  if (levels_.empty()) {
    loc = TDirectiveLoc{};
    locationSerial_[static_cast<size_t>(kind)] = -1;
    return;
  }
  const Level& l = levels_.back();
  loc.fileName = l.path;
  loc.level = static_cast<int32_t>(levels_.size()) - 1;
  loc.start = directiveStart_;
  loc.end = 0;
  loc.fileSize = l.size;
  loc.fileMtimeNs = l.mtimeNs;
  locationSerial_[static_cast<size_t>(kind)] = l.serial;
}

// When the directive's own file has already ended, the end is that file's final size. Otherwise it
// is the start of the last word read, which is the pushed-back '*' word of the next directive.
void TParse::EndLocation(int kind) {
  TDirectiveLoc& loc = locations_[static_cast<size_t>(kind)];
  const int serial = locationSerial_[static_cast<size_t>(kind)];
  if (serial < 0)
    return;
  // Ended by the next directive's word, or by the end of its own file.
  const int64_t final = finalPositions_[static_cast<size_t>(serial)];
  loc.end = static_cast<int32_t>(final >= 0 ? final : lastWordStart_);
}

// Consumes words until a '*' word, which is pushed back, or the end of the current file.
void TParse::SkipBody() {
  std::string word;
  for (;;) {
    int n = NextWord(false, word);
    if (n < 0)
      return;
    if (n > 0 && word[0] == '*') {
      PushBack(word);
      return;
    }
  }
}

// A skipped directive still gets a location, so that its span in the file is known. Kinds out of
// range are ignored.
void TParse::SkipDirective(int kind) {
  if (kind < 0 || kind >= kDirectiveKindCount)
    return;
  BeginLocation(kind);
  SkipBody();
  EndLocation(kind);
}

// Without an error, only the end of the location is recorded. With one, everything of this kind is
// dropped: every per-character or per-item list, or the kind's figure list. Font entries already
// stored are kept. The location is cleared as well. Returns 1 on success and 0 otherwise.
int TParse::FinishDirective(int kind, FileInfoBlock& ds) {
  TDirectiveLoc& loc = locations_[static_cast<size_t>(kind)];
  if (errorState_ == 0) {
    EndLocation(kind);
  } else {
    switch (kind) {
      case kKindCharacterImages:
        for (auto& l : ds.charFigures)
          l.clear();
        break;
      case kKindTaxonImages:
        for (auto& l : ds.itemFigures)
          l.clear();
        break;
      case kKindOverlayFonts:
        break;
      default:
        ds.FigureListOfKind(kind)->clear();
        break;
    }
    loc.fileName.reset();
    loc.start = 0;
    loc.end = 0;
    loc.fileSize = -1;
    // Nothing of this directive is kept, so nothing may be saved over it.
    ds.changed[static_cast<size_t>(kind)] = false;
  }
  loc.errorState = errorState_;
  return errorState_ == 0 ? 1 : 0;
}

// Colon-separated items, each a number or a range "a-b", 1-based and stored 0-based: "1:3-5" with
// charCount 10 gives 0, 2, 3, 4. An empty item, as in "1::2" or with a trailing ':', a leading
// '-', 0, a number above charCount, or stray text fails with a report.
bool TParse::ParseCharacterList(const std::string& list, int32_t charCount,
                                std::vector<int32_t>& out) {
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t colon = list.find(':', pos);
    if (colon == std::string::npos)
      colon = list.size();
    std::string item = list.substr(pos, colon - pos);
    pos = colon + 1;
    if (item.empty()) {
      ReportError("Bad character list");
      return false;
    }
    if (item[0] == '-') {
      ReportError("Bad character number range");
      return false;
    }
    size_t i = 0;
    auto number = [&](int64_t& v) {
      size_t start = i;
      v = 0;
      while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i]))) {
        // Once v passes INT32_MAX, no more digits are added, so the int64 cannot overflow and the
        // value still exceeds any charCount.
        if (v <= INT32_MAX)
          v = v * 10 + (item[i] - '0');
        ++i;
      }
      return i > start;
    };
    int64_t a = 0;
    if (!number(a) || a == 0 || a > charCount) {
      ReportError("Bad character number!");
      return false;
    }
    int64_t b = a;
    if (i < item.size()) {
      if (item[i] != '-') {
        ReportError(std::string("Invalid text in character range: ") + item[i] + "\n");
        return false;
      }
      ++i;
      if (i >= item.size()) {
        ReportError("Bad character list");
        return false;
      }
      if (!number(b) || b == 0 || b > charCount) {
        ReportError("Bad character number!");
        return false;
      }
      if (i < item.size()) {
        ReportError(std::string("Invalid text in character range: ") + item[i] + "\n");
        return false;
      }
    }
    // A reversed range such as "5-3" is reported but adds nothing, and parsing goes on, so the
    // list can still succeed.
    if (b < a) {
      ReportError("Character numbers out of order.");
    } else {
      for (int64_t c = a; c <= b; ++c)
        out.push_back(static_cast<int32_t>(c - 1));
    }
    if (colon == list.size())
      break;
  }
  return true;
}

// The four characters {\\} become one backslash. For names IsUrlName does not accept, '/' becomes
// '\': "img/a.png" gives "img\a.png". Any backslash in the word marks the kind as changed.
std::string TParse::StoreFileName(const std::string& word, int kind, FileInfoBlock& ds) {
  std::string name;
  bool backslash = false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word.compare(i, 4, "{\\\\}") == 0) {
      name += '\\';
      i += 3;
      backslash = true;
    } else {
      if (word[i] == '\\')
        backslash = true;
      name += word[i];
    }
  }
  if (!IsUrlName(name)) {
    std::replace(name.begin(), name.end(), '/', '\\');
  }
  // Saved again with forward slashes.
  if (backslash)
    ds.changed[static_cast<size_t>(kind)] = true;
  return name;
}

// Reads figures until a '*' or '#' word (pushed back), the end of the file, or a word ending in an
// unescaped '/'. Each plain word is a file name, and a second file name starts a new figure. Text
// in angle brackets becomes the figure's comment before its file name, and overlay text after it;
// that text goes to ReadOverlayGroup when the next figure starts or the group ends. Returns 0
// after an unbalanced bracket or a cancel.
int TParse::ReadFigureGroup(TFigureList& list, int kind, FileInfoBlock& ds) {
  int depth = 0;
  bool firstOfComment = false;
  std::optional<std::string> overlayText;
  auto flushOverlays = [&]() {
    if (overlayText)
      ReadOverlayGroup(list.back(), *overlayText);
    overlayText.reset();
  };
  std::string w;
  for (;;) {
    if (errorState_ >= 2)
      return 0;
    // Quoted words are allowed only outside comments.
    int n = NextWord(depth == 0, w);
    if (n <= 0)
      break;
    if (w[0] == '*' || w[0] == '#') {
      PushBack(w);
      break;
    }
    const bool wasInComment = depth > 0;
    bool opened = false;
    size_t leading = 0;
    while (leading < w.size() && w[leading] == '<')
      ++leading;
    if (leading > 0) {
      // Only the first '<' is removed and the others count toward depth. For "<note <x>>": "<note"
      // opens depth 1 as "note", "<x>>" raises it to 2, and its two closings bring it to 0, so one
      // '>' is dropped and "<x>" is kept.
      if (depth == 0) {
        nearText_ = w;
        w.erase(0, 1);
        depth = static_cast<int>(leading);
        opened = true;
        firstOfComment = true;
      } else {
        depth += static_cast<int>(leading);
      }
      // After a lone "<", the comment's first word is the next word; its own leading '<' raise the
      // depth further.
      if (w.empty()) {
        if (NextWord(false, w) <= 0) {
          ReportError("Unexpected end-of-stream in comment!");
          return 0;
        }
        if (w[0] == '*' || w[0] == '#') {
          PushBack(w);
          break;
        }
        size_t more = 0;
        while (more < w.size() && w[more] == '<')
          ++more;
        depth += static_cast<int>(more);
      }
    }
    size_t closings = TrailingClosings(w);
    // A '>' not escaped by '|' beyond the open depth abandons the group; outside a comment, any
    // such closing does.
    if (static_cast<int>(closings) > depth) {
      ReportError("Unmatched closing bracket found.");
      return 0;
    }
    depth -= static_cast<int>(closings);
    if (closings > 0 && depth == 0)
      w.pop_back();

    if (wasInComment || opened) {
      if (w.empty())
        continue;
      if (!list.back().fileName) {
        AppendWord(list.back().comment, w);
      } else {
        if (list.back().overlays.empty())
          list.back().overlays.emplace_back();
        // A comment after a file name that does not start with '@' is given a "@comment" keyword,
        // so ReadOverlayGroup stores bare text as a comment overlay.
        if (firstOfComment && w[0] != '@')
          AppendWord(overlayText, "@comment");
        AppendWord(overlayText, w);
      }
      firstOfComment = false;
      continue;
    }
    // A trailing unescaped slash ends the group after this name.
    bool last = EndsWithUnescapedSlash(w);
    if (last)
      w.pop_back();
    if (list.back().fileName) {
      flushOverlays();
      list.emplace_back();
    }
    list.back().fileName = StoreFileName(w, kind, ds);
    if (last)
      break;
  }
  if (depth > 0) {
    ReportError("Matching closing bracket not seen.");
    return 0;
  }
  flushOverlays();
  return errorState_ < 2 ? 1 : 0;
}

// Parses one figure's overlay text. Each '@keyword' starts an overlay; the first reuses the
// figure's last overlay. `bits` records what the current overlay has been given, and `box` indexes
// its boxes: 0 is the main box, and later entries are hotspots. Validate checks the finished
// overlay at each keyword and at the end. Unknown keywords and text keywords gather the following
// words as text until the next '@' token.
int TParse::ReadOverlayGroup(TFigureInfo& figure, const std::string& text) {
  if (figure.overlays.empty())
    figure.overlays.emplace_back();
  size_t current = figure.overlays.size() - 1;
  auto ov = [&]() -> TOverlay& { return figure.overlays[current]; };
  size_t box = 0;
  unsigned bits = 0;
  bool textMode = false;
  bool keywordSeen = false;
  int depth = 0;
  std::string pendingComment;
  auto report = [this](const std::string& m) { ReportError(m); };
  auto validate = [&]() { Validate(ov(), bits, report); };

  size_t p = 0;
  const size_t n = text.size();
  size_t tokenStart = 0;
  // The next token: whitespace-separated; outside text mode and comments a
  // double-quoted string (ended by a '"' not preceded by '|') is one token.
  auto nextToken = [&](std::string& token) -> bool {
    while (p < n && IsAsciiSpace(text[p]))
      ++p;
    if (p >= n)
      return false;
    tokenStart = p;
    if (!textMode && depth == 0 && text[p] == '"') {
      size_t q = p + 1;
      // A '"' preceded by '|' does not end the string, and an unterminated string runs to the end
      // of the text.
      while (q < n && !(text[q] == '"' && text[q - 1] != '|'))
        ++q;
      token.assign(text, p + 1, q - p - 1);
      p = q < n ? q + 1 : n;
      return true;
    }
    size_t q = p;
    while (q < n && !IsAsciiSpace(text[q]))
      ++q;
    token.assign(text, p, q - p);
    p = q;
    return true;
  };

  std::string tok;
  while (nextToken(tok)) {
    if (errorState_ >= 2)
      return 0;
    // An empty token comes only from an empty quoted string.
    if (tok.empty()) {
      // An empty quoted string: an empty value, else nothing.
      const int32_t t = ov().type;
      if ((bits & kBitKeyword) && !(bits & kBitValueTaken) &&
          (t == kOverlayValue || t == kOverlayKeyword)) {
        ov().valueText = "";
        bits |= kBitValueTaken;
      }
      continue;
    }
    // Bracketed comments are collected whole, brackets included, and appended unescaped to the
    // overlay's comment once the depth is back to 0. Extra closings are clamped at 0 here rather
    // than reported.
    if (tok[0] == '<' || depth > 0) {
      size_t leading = 0;
      while (leading < tok.size() && tok[leading] == '<')
        ++leading;
      if (leading > 0 && depth == 0)
        nearText_ = text.substr(tokenStart, kNearTextLength);
      depth += static_cast<int>(leading);
      if (!pendingComment.empty())
        pendingComment += ' ';
      pendingComment += tok;
      depth -= std::min<int>(depth, static_cast<int>(TrailingClosings(tok)));
      if (depth == 0) {
        AppendWord(ov().comment, Unescape(pendingComment));
        pendingComment.clear();
      }
      continue;
    }
    // Commas separate values: a lone "," is skipped and a trailing one dropped, so "X=5," reads as
    // "X=5".
    if (!textMode) {
      if (tok == ",")
        continue;
      if (tok.back() == ',')
        tok.pop_back();
    }
    // A keyword ends text mode (unescaping the text once) and validates the previous overlay. It
    // opens a new overlay unless it is the first keyword, which fills the overlay already present.
    if (tok[0] == '@') {
      if (textMode) {
        ov().text = Unescape(ov().text.value_or(""));
        textMode = false;
      }
      validate();
      bits = 0;
      if (keywordSeen) {
        figure.overlays.emplace_back();
        current = figure.overlays.size() - 1;
      }
      keywordSeen = true;
      box = 0;
      std::string keyword = tok.substr(1);
      int32_t type = OverlayTypeOf(keyword);
      if (type >= 0) {
        ov().type = type;
        bits |= kBitKeyword;
      } else {
        reporter_->ShowError(Format("Unknown keyword: @%s\n", keyword));
        ov().text = keyword;
        textMode = true;
      }
      if (type == kOverlaySubject || type == kOverlaySound || type == kOverlayComment) {
        textMode = true;
        bits |= kGivenAll;
      }
      // These types start with width and height unset and marked given, so only X and Y are read;
      // a later W or H reports "specified twice".
      if (type >= kOverlayOk && type <= kOverlayImageNotes) {
        ov().box().w = kUnset;
        ov().box().h = kUnset;
        bits |= kGivenW | kGivenH;
      }
      continue;
    }
    if (textMode) {
      AppendWord(ov().text, tok);
      continue;
    }
    // Words before any known keyword are ignored.
    if (!(bits & kBitKeyword))
      continue;
    const int32_t type = ov().type;
    // A state overlay takes its first word as the state number. A bad number is reported, and the
    // slot still counts as taken.
    if (type == kOverlayState && !(bits & kBitValueTaken)) {
      int32_t v = 0;
      if (ParseDecimal(tok, v)) {
        ov().stateNumber = v;
      } else {
        ReportError("Numeric value expected");
      }
      bits |= kBitValueTaken;
      continue;
    }
    if ((type == kOverlayValue || type == kOverlayKeyword) && !(bits & kBitValueTaken)) {
      ov().valueText = Unescape(tok);
      bits |= kBitValueTaken;
      continue;
    }
    // An option is one of these letters standing alone or followed by '=': "X=10" and "w" are
    // options, "Xray" is not. A non-option word is reported only while some box value is still
    // missing.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(tok[0])));
    const bool option =
        std::strchr("XYWHTNCMPFE", letter) != nullptr && (tok.size() == 1 || tok[1] == '=');
    if (!option) {
      if ((bits & kGivenAll) != kGivenAll)
        ReportError("Bad syntax in specification of overlay");
      continue;
    }
    switch (letter) {
      case 'N':
        ov().flags |= kOptNoDataText;
        continue;
      case 'C':
        ov().flags |= kOptKeepComments;
        continue;
      case 'M':
        ov().flags |= kOptCentred;
        continue;
      case 'P':
      case 'E':
        // Pop-up and ellipse apply only to the current box, and only when it is a hotspot, never
        // the main box 0.
        if (box > 0 && (ov().boxes[box].flags & kBoxHotspot)) {
          if (letter == 'P') {
            ov().boxes[box].flags |= kBoxPopup;
          } else {
            ov().boxes[box].shape = kShapeEllipse;
          }
        } else {
          ReportError(letter == 'P' ? "\"Pop-up\" flag may only be applied to \"hotspots\""
                                    : "\"Ellipse\" flag may only be applied to \"hotspots\"");
        }
        continue;
      default:
        break;
    }
    // X, Y, W, H, F and T take a value: the rest of the token after the
    // letter and an '=', or else the next token (itself without a leading '=').
    std::string value = tok.substr(1);
    size_t valueStart = tokenStart + 1;
    // "X=10" gives "10" at once. "X = 10" reads "=" and then "10" as the next tokens, and "X =10"
    // strips the '=' from "=10".
    if (!value.empty() && value[0] == '=') {
      value.erase(0, 1);
      ++valueStart;
    }
    if (value.empty()) {
      if (!nextToken(value))
        return errorState_ < 2 ? 1 : 0;  // the text ends here
      valueStart = tokenStart;
      if (!value.empty() && value[0] == '=') {
        value.erase(0, 1);
        ++valueStart;
        if (value.empty()) {
          if (!nextToken(value))
            return errorState_ < 2 ? 1 : 0;
          valueStart = tokenStart;
        }
      }
    }
    // For "T=Hi there @Value 3", the text is "Hi there". An '@' inside a word, with no blank
    // before it, does not stop it, and p jumps to the stop so that the '@' token is read next.
    if (letter == 'T') {
      // The text runs to the last non-blank before the next token that
      // starts with '@', or to the end.
      size_t stop = n;
      for (size_t q = valueStart; q < n; ++q) {
        if (text[q] == '@' && (q == 0 || IsAsciiSpace(text[q - 1]))) {
          stop = q;
          break;
        }
      }
      size_t end = stop;
      while (end > valueStart && IsAsciiSpace(text[end - 1]))
        --end;
      ov().text = Unescape(text.substr(valueStart, end - valueStart));
      p = stop;
      continue;
    }
    // The colour is masked into the current box's flags and marked as the box's own colour.
    if (letter == 'F') {
      uint32_t colour = 0;
      if (!ParseHex(value, colour)) {
        ReportError("Color value expected");
        continue;
      }
      TBox& b = ov().boxes[box];
      b.flags = (b.flags & ~kBoxColourMask) | kBoxOwnColour | (colour & kBoxColourMask);
      continue;
    }
    // T and F were handled above, so the letter here is X, Y, W or H, mapped to 0 to 3.
    const int index = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'W' ? 2 : 3;
    const unsigned bit = kGivenX << index;
    // For state, value and keyword overlays, once all four values of the current box are given,
    // the next coordinate opens a new rectangular hotspot. "@State 2 X=1 Y=2 W=3 H=4 X=5" puts X=5
    // into boxes[1].
    if ((type == kOverlayState || type == kOverlayValue || type == kOverlayKeyword) &&
        (bits & kGivenAll) == kGivenAll) {
      TBox hotspot;
      hotspot.shape = kShapeRectangle;
      hotspot.flags = kBoxHotspot;
      ov().boxes.push_back(hotspot);
      box = ov().boxes.size() - 1;
      bits &= ~kGivenAll;
    }
    if (bits & bit) {
      ReportError("Coordinate or dimension of image annotation specified twice");
      continue;
    }
    int32_t v = 0;
    // For a units overlay, '~' as X or Y leaves that coordinate unset.
    if (type == kOverlayUnits && index < 2 && !value.empty() && value[0] == '~') {
      v = kUnset;
    } else if (!ParseDecimal(value, v)) {
      ReportError("Numeric value expected");
      continue;
    }
    TBox& b = ov().boxes[box];
    switch (index) {
      case 0:
        b.x = v;
        break;
      case 1:
        b.y = v;
        break;
      case 2:
        b.w = v;
        break;
      default:
        // A height of 0 becomes -1. A negative height sets kOptHeightInLines on the overlay.
        if (v == 0)
          v = -1;
        if (v < 0)
          ov().flags |= kOptHeightInLines;
        b.h = v;
        break;
    }
    bits |= bit;
  }
  // A comment left open at the end of the text is still kept.
  if (!pendingComment.empty())
    AppendWord(ov().comment, Unescape(pendingComment));
  if (textMode)
    ov().text = Unescape(ov().text.value_or(""));
  validate();
  return errorState_ < 2 ? 1 : 0;
}

// Entries have the form "#list." followed by a figure group, and the group's figures are appended
// to every listed character. The whole body is skipped when there are no characters or the
// per-character table is too short.
int TParse::ReadCharacterImages(FileInfoBlock& ds) {
  errorState_ = 0;
  BeginLocation(kKindCharacterImages);
  if (ds.charCount <= 0 || ds.charFigures.size() < static_cast<size_t>(ds.charCount)) {
    SkipBody();
    return FinishDirective(kKindCharacterImages, ds);
  }
  std::string w;
  bool stop = false;
  while (errorState_ < 2 && !stop) {
    if (NextWord(false, w) <= 0)
      break;
    if (w[0] == '*') {
      PushBack(w);
      break;
    }
    if (w[0] != '#')
      continue;
    nearText_ = w;
    // "#3" without the full stop is reported and ends the directive.
    if (w.back() != '.') {
      ReportError("Full stop missing!");
      break;
    }
    // "#1:4-6." leaves "1:4-6".
    std::string list = w.substr(1, w.size() - 2);
    if (list.empty()) {
      ReportError("Character number absent!");
      break;
    }
    std::vector<int32_t> chars;
    bool ok = ParseCharacterList(list, ds.charCount, chars);
    TFigureList figures(1);
    ReadFigureGroup(figures, kKindCharacterImages, ds);
    // atEnd_ is read right after the group, because the next NextWord resets it.
    const bool fileEnded = atEnd_;
    if (!figures.empty() && IsEmptyFigure(figures.back()))
      figures.pop_back();
    if (fileEnded)
      stop = true;
    // With a bad list, no characters or no figures, the group has been read and is dropped.
    if (!ok || chars.empty() || figures.empty())
      continue;
    for (int32_t c : chars) {
      TFigureList& target = ds.charFigures[static_cast<size_t>(c)];
      // A character that already has figures is reported, but the new figures are still appended.
      if (!target.empty()) {
        ReportError("Character number " + std::to_string(c + 1) + " already used");
      }
      target.insert(target.end(), figures.begin(), figures.end());
    }
  }
  return FinishDirective(kKindCharacterImages, ds);
}

// Entries have the form "#name words/" followed by a figure group. The name may span words until
// one ends in an unescaped '/', and it is matched against the normalised item names. The whole
// body is skipped when there are no items or the per-item table is too short.
int TParse::ReadTaxonImages(FileInfoBlock& ds) {
  errorState_ = 0;
  BeginLocation(kKindTaxonImages);
  if (ds.itemCount <= 0 || ds.itemFigures.size() < static_cast<size_t>(ds.itemCount)) {
    SkipBody();
    return FinishDirective(kKindTaxonImages, ds);
  }
  // The item names, normalised and sorted once for this directive.
  std::vector<std::pair<std::string, int32_t>> names;
  for (int32_t i = 0; i < ds.itemCount; ++i) {
    auto raw = ds.GetItemName(i, 0, false);
    names.emplace_back(NormaliseName(raw.value_or("")), i);
  }
  ds.CloseItemsFile();
  // stable_sort keeps item order among equal names, and lower_bound finds the first of them, so a
  // name shared by two items goes to the lower-numbered item.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
  });

  std::string w;
  bool stop = false;
  while (errorState_ < 2 && !stop) {
    if (NextWord(false, w) <= 0)
      break;
    if (w[0] == '*') {
      PushBack(w);
      break;
    }
    if (w[0] != '#')
      continue;
    nearText_ = w;
    std::string name = w.substr(1);
    if (name.empty()) {
      // A blank after '#' is allowed: the name is then the next word.
      if (NextWord(false, w) <= 0 || w[0] == '*') {
        if (!atEnd_)
          PushBack(w);
        ReportError("Missing taxon name.");
        break;
      }
      name = w;
    }
    std::string lastWord = name;
    // Words are joined with single blanks. A '#' met here is reported as a missing slash, and the
    // name restarts from that entry.
    while (!EndsWithUnescapedSlash(lastWord)) {
      if (NextWord(false, w) <= 0 || w[0] == '*') {
        if (w.size() > 0 && w[0] == '*' && !atEnd_)
          PushBack(w);
        ReportError("Slash missing after taxon name.");
        stop = true;
        break;
      }
      if (w[0] == '#') {
        ReportError("Slash missing after taxon name.");
        name = w.substr(1);
        lastWord = name;
        if (name.empty()) {
          if (NextWord(false, w) <= 0 || w[0] == '*') {
            stop = true;
            break;
          }
          name = w;
          lastWord = w;
        }
        continue;
      }
      name += ' ';
      name += w;
      lastWord = w;
      if (name.size() > kMaxTaxonName) {
        ReportError("Taxon name too long.");
        stop = true;
        break;
      }
    }
    if (stop || errorState_ >= 2)
      break;
    // The word ending the loop ends in the slash. The rest is unescaped and normalised before the
    // search.
    name.pop_back();  // the slash
    std::string key = NormaliseName(Unescape(name));
    auto it = std::lower_bound(names.begin(), names.end(), key, [](const auto& e, const auto& k) {
      return std::strcmp(e.first.c_str(), k.c_str()) < 0;
    });
    TFigureList figures(1);
    // An unmatched entry's group is still read, so that its words are not taken for new entries,
    // and then discarded.
    if (it == names.end() || it->first != key) {
      ReportError(Format("Unmatched item name: %s", name));
      ReadFigureGroup(figures, kKindTaxonImages, ds);
      stop = atEnd_;
      continue;
    }
    ReadFigureGroup(figures, kKindTaxonImages, ds);
    stop = atEnd_;
    if (!figures.empty() && IsEmptyFigure(figures.back()))
      figures.pop_back();
    TFigureList& target = ds.itemFigures[static_cast<size_t>(it->second)];
    target.insert(target.end(), figures.begin(), figures.end());
  }
  return FinishDirective(kKindTaxonImages, ds);
}

// No '#' entries are allowed here: figure groups follow one another and are appended to the kind's
// list. The word read first is pushed back, so that ReadFigureGroup takes it as its first file
// name.
int TParse::ReadListImages(FileInfoBlock& ds, int kind) {
  errorState_ = 0;
  BeginLocation(kind);
  TFigureList& list = *ds.FigureListOfKind(kind);
  std::string w;
  while (errorState_ < 2) {
    if (NextWord(true, w) <= 0)
      break;
    if (w[0] == '*') {
      PushBack(w);
      break;
    }
    if (w[0] == '#') {
      nearText_ = w;
      ReportError("Syntax error!");
      break;
    }
    PushBack(w);
    TFigureList figures(1);
    ReadFigureGroup(figures, kind, ds);
    const bool fileEnded = atEnd_;
    if (!figures.empty() && IsEmptyFigure(figures.back()))
      figures.pop_back();
    list.insert(list.end(), figures.begin(), figures.end());
    if (fileEnded)
      break;
  }
  return FinishDirective(kind, ds);
}

// An optional one-character first word sets a delimiter. Entries "#n." with n from 1 to 3 (each at
// most once) are each followed by font text, which is stored with TOverlayFont::Parse. Without a
// delimiter, the words are joined up to the next '#'. With delimiter ' the words 'Sans and 10'
// give "Sans 10", and any further word before the next entry is a syntax error.
int TParse::ReadOverlayFonts(FileInfoBlock& ds) {
  errorState_ = 0;
  BeginLocation(kKindOverlayFonts);
  for (auto& f : ds.fonts)
    f.reset();
  char delimiter = 0;
  int font = 0;  // 1..3 while an entry is open
  std::string text;
  bool inside = false;
  bool closed = false;
  bool first = true;
  bool failed = false;
  int depth = 0;
  auto finishEntry = [&]() {
    if (font > 0)
      ds.fonts[static_cast<size_t>(font - 1)] = TOverlayFont::Parse(text);
    font = 0;
    text.clear();
    inside = false;
    closed = false;
  };
  std::string w;
  while (errorState_ < 2 && !failed) {
    if (NextWord(false, w) <= 0)
      break;
    if (w[0] == '*') {
      PushBack(w);
      break;
    }
    if (first && w.size() == 1 && w[0] != '#' && w[0] != '<') {
      delimiter = w[0];
      first = false;
      continue;
    }
    first = false;
    // Comments in angle brackets are skipped.
    size_t leading = 0;
    while (leading < w.size() && w[leading] == '<')
      ++leading;
    // Bracketed comments are skipped; a closing beyond the open depth stops the directive.
    if (leading > 0 || depth > 0) {
      depth += static_cast<int>(leading);
      depth -= static_cast<int>(TrailingClosings(w));
      if (depth < 0) {
        nearText_ = w;
        ReportError("Unmatched closing bracket!");
        failed = true;
      }
      continue;
    }
    if (TrailingClosings(w) > 0) {
      nearText_ = w;
      ReportError("Unmatched closing bracket!");
      failed = true;
      continue;
    }
    // A '#' while delimited text is open ends the loop, and it is reported below as a missing
    // closing delimiter.
    if (w[0] == '#') {
      if (inside)
        break;  // reported below as a missing closing delimiter
      // Stores the previous entry before this one is checked.
      finishEntry();
      nearText_ = w;
      if (w.back() != '.') {
        ReportError("Full stop missing!");
        failed = true;
        continue;
      }
      std::string number = w.substr(1, w.size() - 2);
      int32_t n = 0;
      if (number.empty()) {
        ReportError("Font type number absent!");
        failed = true;
      } else if (!ParseDecimal(number, n) || n < 1 || n > 3 || number[0] == '+' ||
                 number[0] == '-') {
        ReportError("Bad font type number!");
        failed = true;
      } else if (ds.fonts[static_cast<size_t>(n - 1)]) {
        ReportError("Repeated font type number!");
        failed = true;
      } else {
        font = n;
      }
      continue;
    }
    // Words before the first entry are ignored.
    if (font == 0)
      continue;
    if (delimiter == 0) {
      if (!text.empty())
        text += ' ';
      text += w;
      continue;
    }
    if (closed) {
      nearText_ = w;
      ReportError("Syntax error!");
      failed = true;
      continue;
    }
    if (!inside) {
      if (w[0] != delimiter) {
        nearText_ = w;
        ReportError("Syntax error!");
        failed = true;
        continue;
      }
      w.erase(0, 1);
      inside = true;
    } else if (!text.empty()) {
      text += ' ';
    }
    if (!w.empty() && w.back() == delimiter) {
      w.pop_back();
      inside = false;
      closed = true;
    }
    text += w;
  }
  if (!failed && inside) {
    ReportError("Closing delimiter missing!");
    failed = true;
  }
  // The last entry is stored only when nothing failed.
  if (!failed && errorState_ < 2)
    finishEntry();
  return FinishDirective(kKindOverlayFonts, ds);
}

// Returns 0 only when the main file cannot be opened; otherwise 1, even after errors or a cancel.
// Figures are reset before reading and counted after. Codes 0 and -2 fall to the default case and
// the loop goes on.
int TParse::ReadDirectivesFile(const std::string& fileName, FileInfoBlock& ds) {
  if (!Open(fileName))
    return 0;
  ds.ResetFigures();
  ClearLocations();
  for (;;) {
    int code = NextDirective(kModeDirectives);
    if (code == -1)
      break;
    switch (code) {
      case kDirInputFile:
        Include(false);
        break;
      case kDirCharacterImages:
        ReadCharacterImages(ds);
        break;
      case kDirTaxonImages:
        ReadTaxonImages(ds);
        break;
      case kDirStartupImages:
        ReadStartupImages(ds);
        break;
      case kDirCharacterKeywordImages:
        ReadCharacterKeywordImages(ds);
        break;
      case kDirTaxonKeywordImages:
        ReadTaxonKeywordImages(ds);
        break;
      case kDirOverlayFonts:
        ReadOverlayFonts(ds);
        break;
      default:
        break;
    }
    // Cancel stops the whole reading.
    if (errorState_ >= 2) {
      CloseAll();
      break;
    }
  }
  ds.CountFigures();
  return 1;
}

// '|' makes the next character literal and is itself removed, and a '|' at the very end is
// dropped: "a|>b||" gives "a>b|".
std::string TParse::Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|') {
      if (++i >= text.size())
        break;
    }
    out += text[i];
  }
  return out;
}

// After ConvertFormattedText, runs of blanks shrink to one, blanks at both ends go, and a blank
// just inside an angle bracket standing at a word boundary is removed. For text the conversion
// leaves as it is, "Aus  < x >" gives "Aus <x>".
std::string TParse::NormaliseName(const std::string& text) {
  std::string s = ConvertFormattedText(text, false);
  std::string collapsed;
  for (char c : s) {
    if (IsAsciiSpace(c)) {
      if (!collapsed.empty() && collapsed.back() != ' ')
        collapsed += ' ';
    } else {
      collapsed += c;
    }
  }
  while (!collapsed.empty() && collapsed.back() == ' ')
    collapsed.pop_back();
  std::string out;
  for (size_t i = 0; i < collapsed.size(); ++i) {
    char c = collapsed[i];
    if (c == ' ') {
      // A blank just after an opening bracket or just before a closing one.
      if (!out.empty() && out.back() == '<' &&
          (out.size() == 1 || out[out.size() - 2] == ' ' || out[out.size() - 2] == '<' ||
           out[out.size() - 2] == '>')) {
        continue;
      }
      if (i + 1 < collapsed.size() && collapsed[i + 1] == '>' &&
          (i + 2 == collapsed.size() || collapsed[i + 2] == ' ' || collapsed[i + 2] == '<' ||
           collapsed[i + 2] == '>')) {
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace kelvarn
