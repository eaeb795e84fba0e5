// The directives reader: tokenizer, open-file stack, directive recognition,
// the main loop, the import of one file into a record, and the error
// reports of the import log.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "directives/c_locale.h"
#include "directives/directives_inout.h"
#include "document/attribute_parse_ex.h"
#include "document/nivra_document.h"
#include "platform/file.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"
#include "util/file_util.h"
#include "util/local_time.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// GetChar and ReadToken return this at the end of the data, at the 0x1A mark, or when no file is
// open. Bytes are returned as unsigned char, so it never collides with a real byte.
constexpr int kEof = -1;
// Compared with currentDef.number in ReportImportError, only while the active table is
// BrisanDirectives, to add the note about the taxon to argument and attribute errors.
constexpr int32_t kItemDescriptionsNumber = 135;
// The keyword-table row that MatchCommand returns for a command whose first word begins with a
// digit, when the table has that many rows.
constexpr int32_t kUseNumber = 105;
// A directives file larger than this is refused.
constexpr int64_t kMaxFileSize = int64_t{1} << 31;
// Files are read a window of this many bytes at a time (a block that is kept
// for reuse when the file is closed).
constexpr size_t kReadWindow = size_t{1} << 20;
// The log quotes at most this much of a text read from a file.
constexpr size_t kLogQuote = 300;
// The log keeps one byte past the quote, to know whether to mark a cut.
static_assert(kLogQuote + 1 == TDirectivesInOut::kLastTextKept);
// A token this long is read into room for the rest of its file.
constexpr size_t kLongToken = 64 * 1024;
// No directive word of any vocabulary is nearly this long.
constexpr size_t kLongestDirectiveToken = 256;

// A text read from a file, for the log (in quotes when `quote`): at most
// kLogQuote bytes of it, and when it is longer a mark of the cut with its
// whole length. `size` is the whole text's length when `text` holds only
// its start.
std::string ExcerptOf(std::string_view text, size_t size, bool quote = true) {
  const std::string q = quote ? "\"" : "";
  // A short text that is held whole is quoted as it is. Any other case is cut to kLogQuote bytes.
  // For example, a 500-byte text gives its first 300 bytes, then "...", then " (cut, 500 bytes in
  // all)". A 301-byte start of a 350-byte text is cut the same way.
  if (size <= kLogQuote && text.size() == size)
    return q + RtfEscaped(std::string(text)) + q;
  return q + RtfEscaped(std::string(text.substr(0, kLogQuote))) + "..." + q + " (cut, " +
         std::to_string(size) + " bytes in all)";
}

// Here the whole text is in hand, so its own size is the full length.
std::string Excerpt(const std::string& text, bool quote = true) {
  return ExcerptOf(text, text.size(), quote);
}

// Keeps the trailing slash so that the result can serve as readFolder_: "/a/b/f.dir" gives
// "/a/b/". A name with no slash gives an empty string.
std::string FolderPart(const std::string& full) {
  auto p = full.find_last_of('/');
  return p == std::string::npos ? std::string() : full.substr(0, p + 1);
}

std::string NowText() {
  // Used in the log's header and footer.
  return LocalDateTimeText(std::time(nullptr), true);
}

// Bytes that end a run of plain token bytes: bit 0 always (blanks, CR
// included, and the end mark), bit 1 with rich text (a control word's start
// and a closing brace).
constexpr std::array<uint8_t, 256> kRunStops = [] {
  // A value of 3 sets both bits, so a blank or the end mark stops a run whether or not rich text
  // is read. A value of 2 stops a run only when ReadToken uses mask 2 (rich text). IsSpace
  // includes CR, so a CR always goes through GetChar, where a CR LF pair is handled.
  std::array<uint8_t, 256> stops{};
  for (int b = 0; b < 256; ++b) {
    if (cloc::IsSpace(b) || b == 0x1A)
      stops[b] = 3;
    else if (b == '\\' || b == '}')
      stops[b] = 2;
  }
  return stops;
}();

// C strncmp(a, b, 3) == 0 on texts that end at their first 0 byte.
bool SameFirstThree(std::string_view a, std::string_view b) {
  // Works like strncmp. For example, "ab" against "abc" fails at the third byte (0 against 'c'),
  // "ab" against "ab" succeeds at the shared 0, and "abcdef" against "abcxyz" succeeds after three
  // bytes.
  for (size_t i = 0; i < 3; ++i) {
    const int ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const int cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    if (ca != cb)
      return false;
    if (ca == 0)
      return true;
  }
  return true;
}

// Whether `word` is a case-insensitive prefix of the non-empty `rowWord`.
bool IsPrefixNoCase(std::string_view word, std::string_view rowWord) {
  // A row with no word at this place never matches, so rows with fewer words drop out of
  // MatchCommand's candidates. A word longer than the row's word also fails, so "LISTS" is not a
  // prefix of "LIST".
  if (rowWord.empty() || word.size() > rowWord.size())
    return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (cloc::ToLower(static_cast<unsigned char>(word[i])) !=
        cloc::ToLower(static_cast<unsigned char>(rowWord[i])))
      return false;
  }
  return true;
}

}  // namespace

// keywordTable starts as the BrisanDirectives vocabulary until SelectKeywordTable switches it.
// Reset then clears the reading state.
TDirectivesInOut::TDirectivesInOut(TNivraDocument& doc, IDirectivesUi* ui)
    : document(doc), ui(ui), keywordTable(BrisanDirectives()) {
  buf_.reserve(128);
  Reset();
}

TDirectivesInOut::~TDirectivesInOut() = default;

// Clears the per-run counters as well (totalLines, failedFiles, errorsTotal). A caller that resets
// before every file therefore restarts them for each file.
void TDirectivesInOut::Reset() {
  pushedBack = false;
  atLineStart = true;
  includeDepth = 0;
  currentRecord = nullptr;
  totalLines = 1;
  failed = false;
  failedFiles = 0;
  errorsTotal = 0;
  file_ = nullptr;
}

void TDirectivesInOut::SetStatusBarMessages(bool on) {
  // Clears the status bar text with force before the flag changes, so old text does not stay
  // behind when messages are turned off.
  ShowProgress("", true);
  statusBarMessages = on;
}

void TDirectivesInOut::ShowProgress(const std::string& text, bool force) {
  // force shows the text even while status-bar messages are off. Without a ui nothing happens.
  if ((statusBarMessages || force) && ui)
    ui->StatusBarText(text);
}

void TDirectivesInOut::SetField(int field, const std::string& text) {
  if (ui && ui->HasStatus())
    ui->SetField(field, text);
}

void TDirectivesInOut::AppendLog(const std::string& rtf) {
  if (importLog)
    importLog->AppendRtf(rtf);
}

void TDirectivesInOut::SelectKeywordTable(uint32_t kind) {
  const uint32_t program = ProgramOfKind(kind);
  // An unknown program leaves both the table and torvexRules as they were.
  if (!IsKnownProgram(program))
    return;
  keywordTable = VocabularyOf(program);
  // torvexRules makes ReadDirective use MatchCommand instead of MatchKeyword, and in ReadToken it
  // limits directive starts to tokens that begin a line.
  torvexRules = program == kProgramTorvex;
}

// ---- Files -------------------------------------------------------------

std::string TDirectivesInOut::FullPath(const std::string& name) const {
  // An empty name, or one with a NUL inside, throws kDirCantFullPath.
  if (name.empty() || name.find('\0') != std::string::npos)
    throw TDirInOutEx(kDirCantFullPath);
  std::filesystem::path p(name);
  if (p.is_relative()) {
    // A relative name resolves against the folder of the file being read, so included files are
    // found next to it. Failing that, it resolves against baseFolder_, then the current directory.
    // For example, readFolder_ "/d/" with "x/../y" gives "/d/y".
    std::string base = !readFolder_.empty() ? readFolder_ : baseFolder_;
    if (base.empty()) {
      std::error_code ec;
      base = std::filesystem::current_path(ec).string();
      if (ec)
        throw TDirInOutEx(kDirCantFullPath);
    }
    p = std::filesystem::path(base) / p;
  }
  std::string full = p.lexically_normal().string();
  // A result that ends in '/' names a folder and is refused.
  if (full.empty() || full.back() == '/')
    throw TDirInOutEx(kDirCantFullPath);
  return full;
}

void TDirectivesInOut::OpenBuffer(const std::string& name, std::string_view data) {
  // The bytes are copied into a buffer that is held whole. The name is kept as given and is not
  // resolved.
  OpenBytes(name, TByteBuffer(data.begin(), data.end()));
}

void TDirectivesInOut::OpenBytes(const std::string& name, TByteBuffer data) {
  TFileInfo info;
  // A buffer source has no file handle, so FillWindow returns at once for it and the whole buffer
  // is the window.
  info.size = static_cast<uint32_t>(data.size());
  info.data = std::move(data);
  PushFile(name, std::move(info));
}

void TDirectivesInOut::PushFile(const std::string& name, TFileInfo info) {
  // Saves where the file that includes this one stopped, so that CloseFile can resume it at the
  // same byte and line.
  if (includeDepth > 0) {
    TFileInfo& top = includeStack[includeDepth - 1];
    top.position = pos_;
    top.crDropped = crDropped_;
    top.line = line;
  }
  info.open = true;
  info.name = name;
  ++includeDepth;
  // Entries above includeDepth are closed files whose slots are reused. push_back can move every
  // entry, which is why file_ is taken again right after.
  if (static_cast<int32_t>(includeStack.size()) < includeDepth)
    includeStack.push_back(std::move(info));
  else
    includeStack[includeDepth - 1] = std::move(info);
  file_ = &includeStack[includeDepth - 1];
  fileName = name;
  pos_ = 0;
  crDropped_ = 0;
  line = 1;
}

void TDirectivesInOut::OpenFile(const std::string& name) {
  const std::string full = FullPath(name);
  int err = 0;
  auto fh = FileSystem::Default().Open(full, FileOpenMode::kReadOnly, &err);
  if (!fh)
    throw TDirInOutEx(kDirCantOpen);
  const int64_t size = fh->Size();
  // The 2 GiB limit keeps the size within the uint32_t offsets used by TFileInfo and pos_.
  if (size < 0 || size > kMaxFileSize)
    throw TDirInOutEx(kDirReadFailed);
  // The bytes are read as the tokenizer reaches them, through one window:
  // a file of many megabytes is never held whole.
  TFileInfo info;
  info.size = static_cast<uint32_t>(size);
  info.file = std::move(fh);
  PushFile(full, std::move(info));
  // Loads the first window so that GetChar has bytes to read.
  FillWindow();
}

void TDirectivesInOut::FillWindow() {
  TFileInfo& f = *file_;
  if (!f.file)
    return;
  // The bytes not read yet move to the front (a CR waiting for its LF).
  const size_t from = pos_ - f.dataStart;
  // pos_ is an offset into the whole file, and dataStart is the offset of data[0]. For example,
  // with dataStart 0, a 1 MiB window and pos_ 1048575 (one CR left), keep is 1. That byte moves to
  // the front and the new window starts at offset 1048575.
  const size_t keep = from < f.data.size() ? f.data.size() - from : 0;
  if (keep > 0)
    std::memmove(f.data.data(), f.data.data() + from, keep);
  f.dataStart = pos_;
  // want counts the kept bytes, so the reads continue after them, at dataStart + keep.
  const size_t want = std::min<size_t>(kReadWindow, f.size - f.dataStart);
  f.data.resize(want);
  size_t done = keep;
  while (done < want) {
    const int64_t n = f.file->ReadAt(f.dataStart + done, f.data.data() + done, want - done);
    // A return of 0 (the file became shorter) or an error shrinks f.size to what was read, so no
    // further fill is tried. Only an error sets readFailed_, which ReadFile turns into
    // kDirReadFailed once the loop ends.
    if (n <= 0) {
      // A file that became shorter ends where it ends; one that cannot be
      // read ends here and fails.
      readFailed_ = readFailed_ || n < 0;
      f.size = static_cast<uint32_t>(f.dataStart + done);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The window may hold fewer bytes than requested when the file ended early.
  f.data.resize(done);
}

void TDirectivesInOut::CloseFile() {
  // Does nothing when no file is open.
  if (includeDepth <= 0)
    return;
  TFileInfo& closed = includeStack[includeDepth - 1];
  // The closed entry keeps its position, line and CR count. At depth 0, entry 0 is what
  // ReportImportError and UpdateStatus read afterwards.
  closed.open = false;
  closed.position = pos_;
  closed.crDropped = crDropped_;
  closed.line = line;
  closed.data.clear();
  closed.data.shrink_to_fit();
  closed.file.reset();
  --includeDepth;
  // When the last file closes, entry 0 is read again, so fileName, line and pos_ keep the values
  // where the outermost file stopped.
  const TFileInfo& now = includeStack[includeDepth > 0 ? includeDepth - 1 : 0];
  fileName = now.name;
  line = now.line;
  pos_ = now.position;
  crDropped_ = now.crDropped;
  file_ = includeDepth > 0 ? &includeStack[includeDepth - 1] : nullptr;
  if (includeDepth == 0)
    SetField(kStatusFile, NameAfterLastSlash(fileName));
}

int TDirectivesInOut::GetChar() {
  if (file_ == nullptr)
    return kEof;
  // A CR needs the byte after it in hand.
  if (pos_ + 2 > WindowEnd() && WindowEnd() < file_->size)
    FillWindow();
  const uint32_t end = WindowEnd();
  if (pos_ >= end)
    return kEof;
  const char* bytes = file_->data.data();
  const uint32_t at = pos_ - file_->dataStart;
  const unsigned char c = static_cast<unsigned char>(bytes[at]);
  // pos_ is not advanced past the mark, so every later read returns kEof as well, even if bytes
  // follow the mark.
  if (c == 0x1A)
    return kEof;  // the end-of-file mark of text files
  // A CR LF pair gives one '\n'. crDropped_ counts these pairs, so pos_ - crDropped_ is an offset
  // as if each CR were gone, which is how ReportImportError reports errorPosition. A lone CR is
  // returned as it is.
  if (c == '\r' && pos_ + 1 < end && bytes[at + 1] == '\n') {
    pos_ += 2;
    ++crDropped_;
    return '\n';
  }
  ++pos_;
  return c;
}

// ---- Tokenizer ---------------------------------------------------------

int TDirectivesInOut::ReadToken(std::string& token, int flags, char delimiter) {
  // The token is built in the caller's string (which keeps its storage from
  // one read to the next); only a token pushed back lives in buf_.
  std::string& buf = token;
  buf.clear();
  // Leading blanks are skipped unless kTokKeepDelim is given without kTokQuoted. The return value
  // is the token's length (capped at INT32_MAX), or kTokEndOfLine, kTokEndOfFile or kTokNone.
  const bool skipWs = !(flags & kTokKeepDelim) || (flags & kTokQuoted);
  const bool rtf = !(flags & kTokNoRtf);
  // A pushed-back token is returned without reading. Its trailing line feed is dropped unless the
  // caller asked for line feeds.
  if (pushedBack) {
    pushedBack = false;
    buf.swap(buf_);
    buf_.clear();
    if (!(flags & kTokLineFeeds) && !buf.empty() && buf.back() == '\n')
      buf.pop_back();
  } else {
    bufDelimited_ = false;
    bufGuarded_ = false;
    int c;
    for (;;) {
      // Once a line feed has been consumed, kTokSameLine stops at once. atLineStart stays set, so
      // every such call returns kTokEndOfLine until a read without the flag. This keeps the words
      // of a directive phrase on one line.
      if (atLineStart && (flags & kTokSameLine))
        return kTokEndOfLine;
      // While blanks are kept, the character that ended the previous token (cur_) starts this one,
      // so the blank between words stays part of the text.
      c = (skipWs || atLineStart) ? GetChar() : cur_;
      cur_ = c;
      if (!skipWs) {
        if (c == '\n') {
          // A blank line read as the start of kept text still counts.
          ++line;
          ++totalLines;
        }
        break;
      }
      if (c == kEof || !cloc::IsSpace(c))
        break;
      atLineStart = c == '\n';
      if (c == '\n') {
        ++line;
        ++totalLines;
        if (flags & kTokLineFeeds) {
          buf = "\n";
          return 1;
        }
      }
    }
    // Read by ReadSequencedToken (line numbers), ReadComment (line breaks) and the Torvex rule
    // below.
    tokenAtLineStart = atLineStart;
    if (c == kEof) {
      CloseFile();
      return kTokEndOfFile;
    }
    // pos_ is already past the first byte, so this is that byte's offset in the file.
    // ReadDirective stores it as location.start.
    bufStart_ = file_ ? pos_ - 1 : 0;
    buf.push_back(static_cast<char>(c));
    // A token that begins with '"' under kTokQuoted, or with the delimiter, goes on across blanks
    // and lines until it is closed.
    const bool quoted = (flags & kTokQuoted) && c == '"';
    const bool delimited = delimiter != 0 && c == static_cast<unsigned char>(delimiter);
    bufDelimited_ = delimited;
    bool inCtrl = rtf && c == '\\';
    bool ctrlDigit = false;
    // Counts the kept blanks before the text, so that the "{}" check below can tell whether the
    // braces are at the front of the word.
    size_t wsPrefix = cloc::IsSpace(c) ? 1 : 0;  // white space before the text
    // Bytes that need no look at the token so far: no blank (CR included),
    // no end mark, no control-word start or closing brace, no delimiter.
    const uint8_t stopMask = rtf ? 2 : 1;
    const int delimiterByte = delimiter != 0 ? static_cast<unsigned char>(delimiter) : 256;
    // Bytes that pass this test go into the token in bulk, with no check of what was read before.
    auto plain = [&](unsigned char b) {
      return (kRunStops[b] & stopMask) == 0 && b != delimiterByte;
    };
    for (;;) {
      // A run of such bytes goes into the token at once.
      while (!inCtrl && file_ != nullptr) {
        const char* bytes = file_->data.data();
        const size_t from = pos_ - file_->dataStart;
        const size_t size = file_->data.size();
        size_t end = from;
        while (end < size && plain(static_cast<unsigned char>(bytes[end])))
          ++end;
        if (end > from) {
          buf.append(bytes + from, end - from);
          pos_ += static_cast<uint32_t>(end - from);
        }
        // A run that reaches the end of the window goes on in the next.
        if (end < size || WindowEnd() >= file_->size)
          break;
        FillWindow();
      }
      c = GetChar();
      cur_ = c;
      const bool ws = c != kEof && cloc::IsSpace(c);
      // A blank ends the token, except for one space right after a control word, which is that
      // word's delimiter and is kept. A control word cut off by the end of the token gets a space,
      // so "\b" becomes "\b " and cannot join the next text.
      if (c == kEof || (ws && !(inCtrl && c == ' '))) {
        if (inCtrl) {
          buf.push_back(' ');
          inCtrl = false;
        }
        atLineStart = c == '\n';
        if (c == '\n') {
          ++line;
          ++totalLines;
        }
        // A quoted or delimited token keeps the blank (line feeds included) and reads on.
        if (!quoted && !delimited)
          break;
        // A quoted token closes only at a '"' followed by a blank or the end, and loses its
        // quotes: "\"a b\"" gives "a b". The size test keeps a lone opening '"' from closing
        // itself.
        if (quoted && buf.size() > 1 && buf.back() == '"') {
          buf = buf.substr(1, buf.size() - 2);
          break;
        }
        // The end of the file inside a quoted or delimited token throws kDirNoClosingQuote.
        if (c == kEof) {
          buf.clear();
          throw TDirInOutEx(kDirNoClosingQuote);
        }
        buf.push_back(static_cast<char>(c));
        continue;
      }
      if (inCtrl) {
        // A control word is letters, then an optional '-' before digits, then digits. The first
        // other byte ends it and is kept. For example, in "\fs20x" the 'x' ends the word and stays
        // in the token.
        if (cloc::IsDigit(c)) {
          ctrlDigit = true;
        } else if (c == '-' && !ctrlDigit) {
        } else if (cloc::IsAlpha(c) && !ctrlDigit) {
        } else {
          inCtrl = false;
        }
        buf.push_back(static_cast<char>(c));
        continue;
      }
      if (rtf && c == '\\') {
        inCtrl = true;
        ctrlDigit = false;
        buf.push_back('\\');
        continue;
      }
      // An empty group "{}" that is not written as "\{": at the front of a word it stays as a
      // guard. Anywhere else it becomes one space, so "ab{}cd" gives "ab cd".
      if (rtf && c == '}' && !buf.empty() && buf.back() == '{' &&
          (buf.size() < 2 || buf[buf.size() - 2] != '\\')) {
        if (buf.size() - 1 == wsPrefix) {
          // "{}" at the front of a word stays: it guards a '*' or '#' that
          // must be text, and such a word is never a directive start.
          buf.push_back('}');
          bufGuarded_ = true;
        } else {
          buf.back() = ' ';
        }
        continue;
      }
      if (buf.size() == wsPrefix && ws)
        ++wsPrefix;
      // A long token takes room for the rest of the file at once, instead
      // of growing past it by doubling.
      if (buf.size() == buf.capacity() && buf.size() >= kLongToken && file_ != nullptr)
        buf.reserve(buf.size() + (file_->size - pos_) + 1);
      buf.push_back(static_cast<char>(c));
      // A delimited token ends at its closing delimiter, which stays in the token.
      if (delimited && c == static_cast<unsigned char>(delimiter))
        break;
    }
    if ((flags & kTokLineFeeds) && atLineStart && c == '\n')
      buf.push_back('\n');
  }
  // A directive start ends the arguments: keep it for the next read.
  if (!(flags & kTokDirective) && !bufDelimited_ && !bufGuarded_ &&
      !(torvexRules && !tokenAtLineStart)) {
    size_t i = 0;
    while (i < buf.size() && cloc::IsSpace(static_cast<unsigned char>(buf[i])))
      ++i;
    if (i < buf.size() && buf[i] == '*') {
      buf.erase(0, i);
      buf_.swap(buf);
      buf.clear();
      pushedBack = true;
      return kTokNone;
    }
  }
  // A pushed-back token is not noted, which is why ReportImportError leaves out "Last text read"
  // while pushedBack is set.
  NoteLastText(buf);
  return static_cast<int>(std::min<size_t>(token.size(), INT32_MAX));
}

void TDirectivesInOut::NoteLastText(std::string_view text) {
  // Every token passes here: a plain copy of its start, no string growth.
  lastTextLength_ = std::min(text.size(), lastText_.size());
  std::memcpy(lastText_.data(), text.data(), lastTextLength_);
  lastTextSize_ = text.size();
}

void TDirectivesInOut::AppendTextWord(std::string& text, std::string_view token) {
  // Removes the "{}" guard that ReadToken kept in front of '*' or '#', so "{}*x" is added as "*x".
  if (token.size() > 2 && token[0] == '{' && token[1] == '}' &&
      (token[2] == '*' || token[2] == '#'))
    token.remove_prefix(2);
  if (!text.empty())
    text.push_back(' ');
  text.append(token);
}

int TDirectivesInOut::ReadSequencedToken(std::string& token, double& sequence) {
  // kSequenceUnknown makes the first token decide whether lines are numbered. 0.0 means they are
  // not, and a positive value is the number of the last line.
  if (sequence == kSequenceUnknown)
    inNumberedLine_ = false;
  for (;;) {
    // kTokSameLine keeps a numbered line's reads on that line, so the next line's first token is
    // seen as its number.
    const int r = ReadToken(token, inNumberedLine_ ? kTokSameLine : 0);
    if (r == kTokNone || r == kTokEndOfFile)
      return r;
    if (sequence == 0.0) {
      // no sequence numbers
    } else if (sequence == kSequenceUnknown) {
      size_t used = 0;
      const double v = cloc::StrToD(token.c_str(), &used);
      // For example, "10 *SHOW" at the start of a line turns numbering on with sequence 10, and
      // the number is consumed.
      if (tokenAtLineStart && used == token.size() && v > 0) {
        sequence = v;
        inNumberedLine_ = true;
        token.clear();
      } else {
        sequence = 0.0;
        inNumberedLine_ = false;
      }
    } else if (r == kTokEndOfLine) {
      if (tokenAtLineStart)
        sequence = -1.0;
      inNumberedLine_ = false;
      token.clear();
    } else if (!inNumberedLine_) {
      inNumberedLine_ = true;
      if (tokenAtLineStart) {
        size_t used = 0;
        const double v = cloc::StrToD(token.c_str(), &used);
        // Each numbered line must begin with a whole positive number above the previous one: "20"
        // after 10 is accepted, "15" throws kDirLineSequence.
        if (used == 0 || used != token.size() || !(v > 0) || !(v > sequence))
          throw TDirInOutEx(kDirLineSequence);
        sequence = v;
        token.clear();
      } else {
        sequence = -1.0;
      }
    }
    // A consumed number leaves the token empty, and the loop reads again.
    if (!token.empty())
      return r;
  }
}

// ---- Recognition -------------------------------------------------------

int TDirectivesInOut::MatchKeyword(std::string& text) {
  // Row 0 is never matched. Up to four words are compared by their first three bytes, the words
  // after the first being read from the same line and added to `text`. The first row whose words
  // are all used up wins, so earlier rows come first. For example, "*NUMBER OF CHARACTERS 3"
  // matches after "CHARACTERS" when that row has no fourth word, and the "3" is left for the
  // arguments.
  const size_t count = keywordTable.size();
  std::vector<char> cand(count, 1);
  std::string word = text;
  for (int j = 0; j < 4; ++j) {
    std::string_view w = word;
    if (word.empty()) {
      // When the line ends before the phrase is complete, there is no match.
      if (ReadToken(word, kTokSameLine) <= 0)
        return 0;
      if (!text.empty() && text.back() != '\n')
        text.push_back(' ');
      // The word joins the text without a copy (it may be long text).
      const size_t at = text.size();
      // Swapping into an empty text avoids copying a word that may be long.
      if (text.empty())
        text.swap(word);
      else
        text += word;
      w = std::string_view(text).substr(at);
    }
    bool any = false;
    for (size_t r = 1; r < count; ++r) {
      if (!cand[r])
        continue;
      const TDirectiveDef& row = keywordTable[r];
      if (!SameFirstThree(w, row.words[j])) {
        cand[r] = 0;
        continue;
      }
      any = true;
      if (j == 3 || row.words[j + 1].empty())
        return static_cast<int>(r);
    }
    // No row still fits, so the caller throws kDirInvalidControlPhrase.
    if (!any)
      return 0;
    word.clear();
  }
  return 0;
}

int TDirectivesInOut::MatchCommand(std::string& text) {
  // Up to three words are compared, each as a case-insensitive prefix of the row's word, and the
  // candidates narrow until one is left. Row 0 is excluded from the start.
  const size_t count = keywordTable.size();
  std::vector<char> cand(count, 1);
  cand[0] = 0;
  size_t left = count - 1;
  std::string word = text;
  bool readFailed = false;
  int j = 0;
  for (; j < 3 && left > 1; ++j) {
    if (word.empty()) {
      if (ReadToken(word, kTokSameLine) <= 0) {
        readFailed = true;
        break;
      }
      if (!text.empty() && text.back() != '\n')
        text.push_back(' ');
      text += word;
    }
    if (j == 0 && cloc::IsDigit(static_cast<unsigned char>(word[0]))) {
      // A command that begins with a number is Use; the number is its
      // first operand.
      // The command's first word, read as a token, again.
      PushBack(word);
      // The '*' is dropped from the pushed-back text, so the number reads as an operand and not as
      // a directive start.
      if (!buf_.empty() && buf_[0] == '*')
        buf_.erase(0, 1);
      return kUseNumber < static_cast<int>(count) ? kUseNumber : 0;
    }
    left = 0;
    for (size_t r = 1; r < count; ++r) {
      if (!cand[r])
        continue;
      if (IsPrefixNoCase(word, keywordTable[r].words[j]))
        ++left;
      else
        cand[r] = 0;
    }
    word.clear();
  }
  // If the line ended with several candidates left, a single command-group row that has no word at
  // this place is chosen. Two or more such rows give no match.
  if (readFailed && left > 1) {
    int found = 0, match = 0;
    for (size_t r = 1; r < count; ++r) {
      if (cand[r] && keywordTable[r].argType == kArgCommandGroup &&
          keywordTable[r].words[j].empty()) {
        ++found;
        match = static_cast<int>(r);
      }
    }
    if (found == 1)
      return match;
  }
  if (left == 1) {
    for (size_t r = 1; r < count; ++r)
      if (cand[r])
        return static_cast<int>(r);
  }
  return 0;
}

int TDirectivesInOut::ReadDirective(TDirectiveDef& row) {
  std::string tok;
  // kTokDirective keeps the '*' token from being pushed back as the start of the next directive.
  const int r = ReadToken(tok, kTokDirective);
  if (r >= 0 && !tok.empty() && tok[0] != '*') {
    std::string dropped;
    // Text found where a directive should begin is skipped up to the next directive start, and
    // then reported as the last text read.
    while (ReadToken(dropped, 0) > 0) {
    }
    buf_.swap(tok);
    NoteLastText(buf_);
    throw TDirInOutEx(kDirInvalidControlPhrase);
  }
  // The end of a file gives -1, and ReadLoop goes on with the file that included it.
  if (r < 0)
    return -1;
  // A token longer than any directive's words names none.
  if (tok.size() > kLongestDirectiveToken)
    throw TDirInOutEx(kDirInvalidControlPhrase);
  // Taken before matching, since the matching can read more tokens and move bufStart_.
  const uint32_t start = bufStart_;
  std::string text = tok.substr(1);
  const int match = torvexRules ? MatchCommand(text) : MatchKeyword(text);
  // Records where the directive began: the file, the byte offset and the include depth. ReadEnd
  // adds the end offset.
  location.fileName = fileName;
  location.start = start;
  location.depth = includeDepth;
  ShowProgress("Reading directive: " + text, false);
  SetField(kStatusDirective, text);
  // Can throw kDirAborted when the user aborted in the status window.
  UpdateStatus(false);
  if (match <= 0)
    throw TDirInOutEx(kDirInvalidControlPhrase);
  row = keywordTable[match];
  return match;
}

void TDirectivesInOut::DispatchDirective(const TDirectiveDef& row) {
  if (document.Master() == nullptr)
    throw TDirInOutEx(kDirFileNotOpen);
  const int32_t level = row.level;
  // Only rows with level 1 or more are checked. For example, at current level 4 a row with level 2
  // throws kDirOutOfOrder.
  if (level >= 1 && level < currentDef.level)
    throw TDirInOutEx(kDirOutOfOrder);
  // The first directive above level 3 applies the character defaults, unless defaultsApplied is
  // already set.
  if (level > 3 && !defaultsApplied)
    ApplyCharacterDefaults();
  // Set before the handler runs, so the handler and any error report see this row.
  currentDef = row;
  CallHandler(row.importHandler);
}

void TDirectivesInOut::ReadLoop() {
  // The loop ends once every file is closed (END, or the end of the outermost file) or SkipFile
  // has set skipped.
  while (includeDepth > 0 && !skipped) {
    TDirectiveDef row{};
    if (ReadDirective(row) > 0)
      DispatchDirective(row);
  }
}

void TDirectivesInOut::CallHandler(DirImportHandler h) {
  using H = DirImportHandler;
  switch (h) {
    case H::kReadComment:
      return ReadComment();
    case H::kReadShow:
      return ReadShow();
    case H::kReadEnd:
      return ReadEnd();
    case H::kReadPreviousInputFile:
      return ReadPreviousInputFile();
    case H::kReadMaximumNumberOfItems:
      return ReadMaximumNumberOfItems();
    case H::kReadMaximumNumberOfStates:
      return ReadMaximumNumberOfStates();
    case H::kReadNumberOfCharacters:
      return ReadNumberOfCharacters();
    case H::kReadStateCodes:
      return ReadStateCodes();
    case H::kReadCharacterTypes:
      return ReadCharacterTypes();
    case H::kReadNumbersOfStates:
      return ReadNumbersOfStates();
    case H::kReadImplicitValues:
      return ReadImplicitValues();
    case H::kReadApplicableCharacters:
      return ReadApplicableCharacters();
    case H::kReadDependentCharacters:
    // Both directives are read by the same handler.
    case H::kReadInapplicableCharacters:
      return ReadInapplicableCharacters();
    case H::kReadMandatoryCharacters:
      return ReadMandatoryCharacters();
    case H::kReadCharacterNotes:
      return ReadCharacterNotes();
    case H::kReadCharacterList:
      return ReadCharacterList();
    case H::kReadItemDescriptions:
      return ReadItemDescriptions();
    case H::kReadTaxonImages:
      return ReadTaxonImages();
    case H::kReadCharacterImages:
      return ReadCharacterImages();
    case H::kReadOverlayFonts:
      return ReadOverlayFonts();
    case H::kReadInputFile:
    case H::kReadInputNivraFile:
    case H::kReadDefault:
      // INPUT FILE and INPUT NIVRA FILE keep the name; the file is not read.
      return ReadDefault();
  }
}

// ---- COMMENT, SHOW, END ------------------------------------------------

void TDirectivesInOut::ReadComment() {
  std::string text;
  // If the words after *COMMENT name a directive, that directive's arguments are read by its own
  // row, with the flag set to true, unlike ReadDefault.
  const int match = torvexRules ? MatchCommand(text) : MatchKeyword(text);
  if (match > 0) {
    const std::string shown = "*COMMENT " + text;
    ShowProgress("Reading directive: " + shown, false);
    SetField(kStatusDirective, shown);
    ReadArguments(keywordTable[match], true);
    return;
  }
  // The directive phrase ended its line, so the comment text starts on a new line.
  if (atLineStart)
    text.push_back('\n');
  std::string tok;
  for (;;) {
    // Blanks and line feeds are kept and rich text is not parsed, up to the next directive start
    // or the end of the file.
    const int r = ReadToken(tok, kTokLineFeeds | kTokKeepDelim | kTokNoRtf);
    if (r <= 0)
      break;
    if (text.empty() && tokenAtLineStart)
      text.push_back('\n');
    text += tok;
  }
  TrimRight(text);
  TDir dir;
  // The comment is stored under COMMENT's own number, as one text argument.
  dir.number = static_cast<uint32_t>(currentDef.number);
  dir.args.emplace_back();
  dir.args.back().text = std::move(text);
  directives.push_back(std::move(dir));
}

void TDirectivesInOut::ReadShow() {
  std::string text, tok;
  // Words are joined by single spaces, with their "{}" guards removed.
  while (ReadToken(tok, 0) > 0)
    AppendTextWord(text, tok);
  TDir dir;
  dir.number = static_cast<uint32_t>(currentDef.number);
  dir.args.emplace_back();
  dir.args.back().text = text;
  directives.push_back(std::move(dir));
  if (ui && ui->HasStatus())
    ui->ShowShowText(text);
  AppendLog("\\tab *SHOW " + RtfEscaped(text) + "\\par ");
}

void TDirectivesInOut::ReadEnd() {
  // The end offset is taken in the current file before every open file is closed, outer ones
  // included, which makes ReadLoop stop.
  location.end = pos_;
  while (includeDepth > 0)
    CloseFile();
  ReadDefault();
}

void TDirectivesInOut::ReadPreviousInputFile() {
  // Closes only the current file, so reading resumes in the file that included it.
  CloseFile();
  ReadDefault();
}

void TDirectivesInOut::ReadDefault() {
  ReadArguments(currentDef, false);
}

// ---- Status, lookups ---------------------------------------------------

void TDirectivesInOut::UpdateStatus(bool force) {
  if (ui == nullptr || !ui->HasStatus())
    return;
  int32_t fileLines = line;
  // After the last file has closed, the line comes from entry 0, the outermost file, rather than
  // from line.
  if (force && !includeStack.empty())
    fileLines = includeStack[std::min<size_t>(includeDepth, includeStack.size() - 1)].line;
  ui->SetField(kStatusLinesFile, std::to_string(fileLines));
  ui->SetField(kStatusLinesTotal, std::to_string(totalLines));
  ui->SetField(kStatusErrorsFile, std::to_string(errorsInFile));
  ui->SetField(kStatusErrorsTotal, std::to_string(errorsTotal));
  // Checks for an abort after the fields are shown, then handles every pending message.
  if (ui->Aborted())
    throw TDirInOutEx(kDirAborted);
  while (ui->PumpMessage()) {
  }
}

uint32_t TDirectivesInOut::CharacterCount() {
  TVONivraMasterDesc* m = document.Master();
  return m ? static_cast<uint32_t>(m->chars().size()) : 0;
}

uint32_t TDirectivesInOut::ItemCount() {
  TVONivraMasterDesc* m = document.Master();
  return m ? static_cast<uint32_t>(m->items().size()) : 0;
}

int32_t TDirectivesInOut::IdByNumber(uint32_t number, int kind) {
  // Kind 1 looks up characters and kind 2 looks up items. An id of 0 means the number is out of
  // range, and any other kind gives 0.
  if (kind == 1) {
    const int32_t id = document.CharacterIdAt(number);
    if (id == 0)
      throw TDirInOutEx(kDirCharOutOfRange);
    return id;
  }
  if (kind == 2) {
    const int32_t id = document.ItemIdAt(number);
    if (id == 0)
      throw TDirInOutEx(kDirItemOutOfRange);
    return id;
  }
  return 0;
}

TVOCharBaseDesc* TDirectivesInOut::CharDescByNumber(uint32_t number) {
  const int32_t id = document.CharacterIdAt(number);
  TVOCharBaseDesc* ch = id != 0 ? document.Character(id, false) : nullptr;
  // A number that was already accepted has no character record, which is reported as an internal
  // error.
  if (ch == nullptr)
    throw TDirInOutEx(kDirInternal);
  return ch;
}

// ---- One file ----------------------------------------------------------

void TDirectivesInOut::OpenImportLog() {
  // The log opens at most once for each reader. Callers set readFolder_ first, because the header
  // shows it.
  if (logOpened_ || ui == nullptr)
    return;
  logOpened_ = true;
  importLog = ui->OpenImportLog();
  if (importLog == nullptr)
    return;
  AppendLog("\\pard\\qc NIVRA - IMPORT LOG\\par Dataset: " + RtfEscaped(document.GetTitle()) +
            "\\par Import directory: \\b " + RtfEscaped(readFolder_) + "\\b0\\par Import begun " +
            NowText() + "\\par\\pard ");
}

void TDirectivesInOut::ReadFile(const std::string& path) {
  // Row 0 restarts the level order for the new file, and a fresh stack drops any earlier files.
  currentDef = keywordTable[0];
  includeStack.clear();
  includeDepth = 0;
  // Cleared first, so the top-level path resolves against baseFolder_ and not against the previous
  // file's folder.
  readFolder_.clear();
  const std::string full = FullPath(path);
  readFolder_ = FolderPart(full);
  readFailed_ = false;
  OpenFile(full);
  ReadLoop();
  // A read error found while filling a window surfaces only here, after the loop.
  if (readFailed_)
    throw TDirInOutEx(kDirReadFailed);
}

bool TDirectivesInOut::ImportDirFile(TVODirFileDesc* record, std::string& path, bool isQuiet) {
  torvexRules = false;
  quiet = isQuiet;
  skipped = false;
  directives.clear();
  if (record == nullptr)
    return false;
  currentRecord = record;
  // The role bits are cleared, and the program part of the kind chooses the vocabulary.
  record->SetKind(record->Kind() & ~kRoleMask);
  record->SetChanged(true);
  SelectKeywordTable(record->Kind());
  const std::string shownName = document.DirectivesFilePath(record->FileName());
  // An empty path is filled in with the document's path for the record's name. The caller's string
  // is changed too.
  if (path.empty())
    path = shownName;
  failed = false;
  errorsInFile = 0;
  std::string full;
  try {
    readFolder_.clear();
    // A path that cannot be resolved fails the file without a log entry.
    full = FullPath(shownName.empty() ? path : shownName);
  } catch (const TDirInOutEx&) {
    failed = true;
    message = TDirInOutEx::TextOf(kDirCantFullPath);
    currentRecord = nullptr;
    ++failedFiles;
    return false;
  }
  const std::string folder = FolderPart(full);
  const std::string namePart = NameAfterLastSlash(full);
  try {
    if (ui) {
      const bool created = ui->OpenStatus(folder);
      // Pausing on errors is set only when this call created the status window: on for interactive
      // imports, off for quiet ones.
      if (created)
        ui->SetPauseOnErrors(!quiet);
      SetField(kStatusDirectory, folder);
      SetField(kStatusFile, namePart);
    }
    if (!quiet) {
      readFolder_ = folder;
      OpenImportLog();
      AppendLog("\\par Directives file: \\b " + RtfEscaped(namePart) +
                "\\b0 \\par\\tab File type " +
                std::string(ProgramName(ProgramOfKind(record->Kind()))) + "\\par ");
    }
    someTaxaOmitted = false;
    ReadFile(path);
    // Directives are written only when the whole read succeeded and was not skipped. An exception
    // jumps past the write.
    if (!skipped) {
      record->SetKeywordTable(ProgramOfKind(record->Kind()));
      record->WriteDirectives(directives);
    }
  } catch (const ExceptionBase& ex) {
    ReportImportError(ex);
    // A warning is logged but does not fail the file.
    if (ex.GetSeverity() != kDirSevWarning)
      failed = true;
  }
  // Runs after success or error alike, so that the next file starts with no open files and no
  // pushed-back token.
  while (includeDepth > 0)
    CloseFile();
  pushedBack = false;
  readFolder_.clear();
  if (ui && ui->HasStatus()) {
    if (ui->Aborted()) {
      // An abort counts as an error of this file.
      failed = true;
      ++errorsInFile;
    } else {
      try {
        UpdateStatus(true);
      } catch (const TDirInOutEx&) {
        failed = true;
      }
    }
  }
  currentRecord = nullptr;
  // Files with errors count toward the footer of FinishImport, as do files whose path failed
  // above.
  if (errorsInFile > 0)
    ++failedFiles;
  if (!quiet && !skipped) {
    std::string end = "\\tab Import ";
    if (ui && ui->HasStatus() && ui->Aborted())
      end += "\\b aborted\\b0 ";
    else if (failed)
      end += "\\b failed\\b0 ";
    else {
      end += "succeeded";
      if (someTaxaOmitted)
        end += ", with \\b some taxa descriptions omitted or incomplete\\b0 ";
    }
    AppendLog(end + ".\\par ");
  }
  // True only when the file was read with no failing error and was not skipped.
  return !failed && !skipped;
}

bool TDirectivesInOut::SkipFile(const std::string& path, int reason, TVODirFileDesc* record) {
  std::string full;
  {
    // At depth 0 the path resolves against baseFolder_. Inside an include it resolves against the
    // including file's folder. readFolder_ is restored either way.
    const std::string saved = readFolder_;
    if (includeDepth == 0)
      readFolder_.clear();
    full = FullPath(path);
    readFolder_ = saved;
  }
  const std::string folder = FolderPart(full);
  const std::string namePart = NameAfterLastSlash(full);
  if (ui)
    ui->OpenStatus(folder);
  if (!quiet) {
    const std::string saved = readFolder_;
    readFolder_ = folder;
    OpenImportLog();
    readFolder_ = saved;
  }
  if (reason == 2) {
    // Reason 2 asks the user. Without a ui the file is skipped, and a refusal returns false with
    // nothing changed.
    const bool skip = ui == nullptr || ui->AskSkipCharactersFile();
    if (!skip)
      return false;
  }
  skipped = true;
  // A reason of 0 or less means the file is unchanged, 2 means character data is present, and any
  // other value means core data is present.
  if (reason <= 0)
    message = "File has not been modified since it was previously accessed";
  else if (reason == 2)
    message = "Character data already present";
  else
    message = "\"Core\" data already present";
  // The file header is written only for a top-level file. An included file gets just the skip
  // lines.
  if (includeDepth == 0) {
    const uint32_t kind = record ? record->Kind() : 0;
    AppendLog("\\par Directives file: \\b " + RtfEscaped(namePart) + "\\b0 \\par\\tab File type " +
              std::string(ProgramName(ProgramOfKind(kind))) + "\\par");
  }
  AppendLog("\\tab " + RtfEscaped(message) + "\\par\\tab Import skipped\\par");
  if (ui && ui->HasStatus()) {
    ui->SetField(kStatusFile, namePart);
    ui->ShowWarning(message);
  }
  return true;
}

void TDirectivesInOut::FinishImport() {
  if (importLog) {
    std::string foot = "\\par\\qc Import finished " + NowText();
    // For example, 1 gives "1 file failed..." and 3 gives "3 files failed...".
    if (failedFiles > 0) {
      foot += "\\par\\b " + std::to_string(failedFiles) + " file" + (failedFiles > 1 ? "s" : "") +
              " failed to import correctly!\\b0 ";
    }
    AppendLog(foot + "\\par\\pard");
  }
  if (ui && ui->HasStatus())
    ui->Finished();
}

// ---- Error reports -----------------------------------------------------

void TDirectivesInOut::ReportImportError(const ExceptionBase& ex) {
  const int s = ex.GetSeverity();
  const auto* dirEx = dynamic_cast<const TDirInOutEx*>(&ex);
  message = ex.GetMessageText();
  const std::string sep = "\\par \\tab \\tab ";
  std::string log = "\\tab ";
  bool cancel = false;
  // Severity chooses the log text: 1 or less is internal, 2 is data access (an abort logs
  // nothing), 3 is a warning, 5 is a directive error, 6 or a 4 with no taxon name is an argument
  // error, and the rest are attribute data of a taxon.
  if (s <= 1) {
    log += "\\b AN INTERNAL ERROR HAS OCCURRED IN THE PROGRAM\\b0 ";
  } else if (s == 2) {
    if (dirEx && dirEx->type == kDirAborted)
      cancel = true;
    else
      log += "A data access error has occurred";
  } else if (s == 3) {
    if (dirEx && dirEx->type == kDirTaxonPresent)
      log += "Taxon " + Excerpt(errorItemName) + " was not imported";
    else
      log += "A warning message has been issued";
  } else if (s == 5) {
    log += "An error occurred while reading directives";
  } else if (s == 6 || (s == 4 && errorItemName.empty())) {
    log += "An error has occurred while reading arguments for directive *";
    bool first = true;
    // Lists the current directive's non-empty words, for example "*NUMBER OF CHARACTERS".
    for (const auto& w : currentDef.words) {
      if (w.empty())
        continue;
      if (!first)
        log += " ";
      log += RtfEscaped(std::string(w));
      first = false;
    }
  } else {
    log += "Error while reading attribute data for taxon " + Excerpt(errorItemName);
  }
  if (!cancel) {
    if (s >= 3)
      log += sep + "Line number: " + std::to_string(line);
    log += sep + (s == 3 ? "Message: " : "Error type: ") + RtfEscaped(message);
    uint32_t n = 0;
    // The character comes from the exception's id. Failing that, for attribute errors it comes
    // from errorCharNumber.
    if (dirEx && dirEx->id != 0)
      n = document.CharacterNumber(dirEx->id);
    if (n == 0 && s == 4)
      n = errorCharNumber;
    if (n != 0)
      log += sep + "Character number: " + std::to_string(n);
    if (s == 4)
      log += sep + "Attribute text: " + Excerpt(errorAttributeText, false);
    else if (s >= 5 && !pushedBack)
      log += sep + "Last text read: " +
             ExcerptOf(std::string_view(lastText_.data(), lastTextLength_), lastTextSize_);
    // Applies only to the item-descriptions row of the BrisanDirectives table. someTaxaOmitted
    // changes the success line that ImportDirFile writes.
    if ((s == 4 || s >= 6) && keywordTable.data() == BrisanDirectives().data() &&
        currentDef.number == kItemDescriptionsNumber) {
      if (dirEx && dirEx->type == kDirMandatoryNotCoded)
        log += sep +
               "\\b The taxon was added, but its description contains an error which should be "
               "corrected!\\b0 ";
      else
        log += sep + "\\b Taxon name added, but description omitted\\b0 .";
      someTaxaOmitted = true;
    }
    log += "\\par ";
    AppendLog(log);
  }
  // Warnings are not counted as errors.
  if (s != kDirSevWarning) {
    ++errorsInFile;
    ++errorsTotal;
  }
  if (!message.empty())
    message[0] = static_cast<char>(cloc::ToUpper(static_cast<unsigned char>(message[0])));
  if (ui && ui->HasStatus() && s != kDirSevWarning)
    ui->ShowError(message);
  // The offset without the dropped CRs, in the current file, or where the outermost file stopped
  // once all files are closed. For example, pos_ 120 after 4 CR LF pairs gives 116.
  const uint32_t offset = includeDepth > 0 ? pos_ - crDropped_
                          : includeStack.empty()
                              ? 0
                              : includeStack[0].position - includeStack[0].crDropped;
  errorPosition = static_cast<int32_t>(offset);
}

}  // namespace nivra
