/*
 * Collects directive text in a buffer and writes it as CR LF lines, which are held in out_ and
 * passed to the sink in 64 KiB chunks and at Close. FlushLine copies a short piece directly and
 * hands anything else to FlushPieces. FlushPieces cuts the buffer at line feeds, blanks, comment
 * boundaries or, failing those, the next white space; FlushVerbatim cuts only at line feeds. Both
 * report each piece to EndOfPiece, which keeps the shared line and column. Character and item ids
 * become positions taken from SetOrder, which must come before their use.
 */
#include "directives/line_builder.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "util/fixed_decimal.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Output bytes collected before one write to the sink.
constexpr size_t kOutChunk = 64 * 1024;

// The C library's white space: blank, tab, LF, VT, FF, CR.
bool IsWhite(char c) {
  // Tab through CR are the contiguous codes 9 to 13, so one range test covers all five.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

TLineBuilder::TLineBuilder() {
  buf_.reserve(128);
}

void TLineBuilder::Open(TLineSink* sink) {
  sink_ = sink;
  out_.clear();
  buf_.clear();
  line_ = 1;
  column_ = 0;
}

void TLineBuilder::FlushOut() {
  if (out_.empty())
    return;
  if (sink_ == nullptr || !sink_->Write(out_)) {
    // The held bytes are dropped before the throw, so a later flush or Close does not write them
    // again.
    out_.clear();
    throw TDirInOutEx(kDirWriteFailed);
  }
  out_.clear();
}

void TLineBuilder::Close() {
  FlushOut();
  sink_ = nullptr;
}

void TLineBuilder::SetOrder(const std::vector<int32_t>& characters,
                            const std::vector<int32_t>& items) {
  charPos_.clear();
  itemPos_.clear();
  charPos_.reserve(characters.size());
  itemPos_.reserve(items.size());
  // Positions are 1-based so that 0 can mean absent; emplace keeps the first position of an id
  // listed twice.
  for (size_t i = 0; i < characters.size(); ++i)
    charPos_.emplace(characters[i], static_cast<uint32_t>(i + 1));
  for (size_t i = 0; i < items.size(); ++i)
    itemPos_.emplace(items[i], static_cast<uint32_t>(i + 1));
}

void TLineBuilder::AppendNumber(int64_t n) {
  char tmp[24];
  // 24 bytes fit any int64_t, so to_chars cannot fail here.
  auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
  buf_.append(tmp, static_cast<size_t>(r.ptr - tmp));
}

void TLineBuilder::AppendUnsigned(uint32_t n) {
  // The numbers of characters and states, many per item: digits written
  // backwards into a small buffer.
  char tmp[10];
  char* const end = tmp + sizeof tmp;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  buf_.append(p, static_cast<size_t>(end - p));
}

void TLineBuilder::AppendReal(double value, int decimals) {
  AppendFixedDecimal(buf_, value, decimals);
}

void TLineBuilder::Emit(std::string_view text) {
  size_t from = 0;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
    out_.append(text.substr(from, lf - from));
    out_ += "\r\n";
    from = lf + 1;
  }
  out_.append(text.substr(from));
}

void TLineBuilder::EmitBlanks(int32_t n) {
  if (n > 0)
    out_.append(static_cast<size_t>(n), ' ');
}

void TLineBuilder::EndOfPiece(bool lineEnded, int32_t pieceLength, size_t bufferLength) {
  if (lineEnded) {
    ++line_;
    ++totalLines_;
    column_ = 0;
    // Output is passed to the sink once 64 KiB has gathered, checked only when a line ends.
    if (out_.size() >= kOutChunk)
      FlushOut();
    if (bufferLength > kLongBuffer && line_ % kStatusEvery == 0 && onStatus)
      onStatus();
  } else {
    // An open piece advances the column by its length; for an ended line pieceLength is ignored
    // because the column restarts at 0.
    column_ += pieceLength;
  }
}

void TLineBuilder::FlushLine(int32_t firstIndent, int32_t contIndent, bool lineEnd,
                             bool commentAware) {
  // The usual piece, a text without line breaks that fits on the open line,
  // is written as it is (what the general way does with it).
  const int32_t firstBlanks = std::max(firstIndent, 0);
  const size_t n = buf_.size();
  // Example: at column 20 with indent 2, 50 characters reach 72, within 80, so they are copied as
  // they are and, without lineEnd, the column becomes 72. An empty buffer always takes the general
  // way.
  if (n != 0 && firstBlanks + static_cast<int64_t>(n) + column_ <= kWrapWidth &&
      std::memchr(buf_.data(), '\n', n) == nullptr &&
      std::memchr(buf_.data(), '\r', n) == nullptr) {
    EmitBlanks(firstBlanks);
    out_.append(buf_);
    if (lineEnd)
      out_.append("\r\n", 2);
    const size_t length = firstBlanks + n;
    EndOfPiece(lineEnd, static_cast<int32_t>(length + (lineEnd ? 1 : 0)), length);
    buf_.clear();
    return;
  }
  FlushPieces(firstIndent, contIndent, lineEnd, commentAware);
}

void TLineBuilder::FlushPieces(int32_t firstIndent, int32_t contIndent, bool lineEnd,
                               bool commentAware) {
  if (buf_.find('\r') != std::string::npos)
    buf_.erase(std::remove(buf_.begin(), buf_.end(), '\r'), buf_.end());
  // An empty buffer still ends the line, even without lineEnd, so FlushLine on nothing writes one
  // CR LF.
  if (buf_.empty()) {
    Emit("\n");
    EndOfPiece(true, 1, 0);
    return;
  }

  // The buffer is consumed from `s` on; the indentation of a piece is not
  // inserted into it but written in front, so that a long buffer is never
  // moved. Index i of the piece being built is a blank for i < ind and
  // buf_[s + i - ind] otherwise.
  size_t s = 0;
  int32_t indent = firstIndent;
  bool lfSearch = true;
  size_t lf = std::string::npos;  // first LF at or after s, while valid
  bool lfValid = false;
  while (s < buf_.size()) {
    const int32_t ind = std::max(indent, 0);
    const size_t n = buf_.size();
    const int64_t L = ind + static_cast<int64_t>(n - s);
    const int64_t col = column_;
    auto realAt = [&](int64_t i) { return s + static_cast<size_t>(i - ind); };

    // The piece: `blanks` blanks, buf_[s, end), then `extra`.
    int32_t blanks = ind;
    size_t end = 0;
    std::string_view extra;
    bool found = false;

    if (lfSearch) {
      // The LF found last time is reused until the pieces pass it; once none is left, the search
      // stops for the rest of the call.
      if (!lfValid || lf < s) {
        lf = buf_.find('\n', s);
        lfValid = true;
      }
      if (lf == std::string::npos)
        lfSearch = false;
    }
    // A text line ending in its own LF that fits is written up to and including that LF; the LF
    // itself takes no column.
    if (lfSearch && ind + static_cast<int64_t>(lf - s) + col <= kWrapWidth) {
      end = lf + 1;
      found = true;
    } else if (L + col <= kWrapWidth) {
      end = n;
      if (lineEnd)
        extra = "\n";
      found = true;
    } else {
      // j is the furthest piece index allowed: 80 minus the open column, or the piece's last
      // index. The scan takes the rightmost white space at or before j but after the first text
      // character and turns it into the line end, so that blank is not written. Example: 100
      // characters with blanks at 75 and 85 from column 0 give j = 80 and a break at 75.
      const int64_t j = std::min<int64_t>(kWrapWidth - col, L - 1);
      for (int64_t k = j; k > ind; --k) {
        const size_t r = realAt(k);
        if (IsWhite(buf_[r])) {
          buf_[r] = '\n';
          end = r + 1;
          found = true;
          break;
        }
      }
      if (!found && col > 0) {
        // The text goes whole onto the next line: end the open one first.
        blanks = 0;
        // Skipping one leading white space keeps it from opening the next line; this piece itself
        // is only the line end.
        if (IsWhite(buf_[s]))
          ++s;
        end = s;
        extra = "\n";
        found = true;
      }
      if (!found && commentAware) {
        // Scanning from the right, '>' raises depth and '<' lowers it, so depth 0 means outside
        // every comment. A line end goes just before a closing '>', just after an opening '<', or,
        // for a '/' outside comments, inside a new empty comment "<\n>"; the first fit from the
        // right wins.
        int depth = 0;
        for (size_t r = n; r-- > s;) {
          const int64_t idx = ind + static_cast<int64_t>(r - s);
          const char c = buf_[r];
          // A break point at the very start of the text would end an empty
          // line and leave the text as it was, again and again: only break
          // points after the first character count.
          if (c == '>') {
            if (depth == 0 && idx + col <= kWrapWidth && r > s) {
              buf_.insert(r, 1, '\n');
              end = r + 1;
              found = true;
              break;
            }
            ++depth;
          } else if (c == '<') {
            --depth;
            if (depth == 0 && idx + col < kWrapWidth) {
              buf_.insert(r + 1, 1, '\n');
              end = r + 2;
              found = true;
              break;
            }
          } else if (c == '/') {
            const bool afterClose = idx > 0 && r > s && buf_[r - 1] == '>';
            if (depth == 0 && idx + col < kWrapWidth && !afterClose && r > s) {
              buf_.insert(r, "<\n>");
              end = r + 2;
              found = true;
              break;
            }
          }
        }
        // The insertion shifted the buffer, so the cached LF position must be searched again.
        if (found)
          lfValid = false;
      }
      if (!found) {
        // No break point: the indentation goes and the line runs on to the
        // next white space.
        blanks = 0;
        // From the wrap column on, the first white space ends the piece; without any, the rest
        // goes out whole. Example: a 130-character word indented 5 is written unindented on one
        // line.
        const size_t from = s + static_cast<size_t>(std::max<int64_t>(j - ind, 0));
        for (size_t r = from; r < n; ++r) {
          if (IsWhite(buf_[r])) {
            buf_[r] = '\n';
            end = r + 1;
            found = true;
            break;
          }
        }
        if (!found) {
          end = n;
          if (lineEnd)
            extra = "\n";
        }
      }
    }

    const int64_t pieceLength = blanks + static_cast<int64_t>(end - s + extra.size());
    const int64_t e = pieceLength - 1;
    bool endsLine = !extra.empty() ? extra.back() == '\n' : (end > s && buf_[end - 1] == '\n');
    // A piece that still runs past column 80 always ends its line, so the next one starts at
    // column 0; past 120 it is also counted and reported.
    if (e + col > kWrapWidth) {
      if (e + col > kHardLimit) {
        ++longLines_;
        if (onLongLine)
          onLongLine();
      }
      if (!endsLine) {
        extra = "\n";
        endsLine = true;
      }
    }
    EmitBlanks(blanks);
    Emit(std::string_view(buf_).substr(s, end - s));
    if (!extra.empty())
      Emit(extra);
    indent = contIndent;
    const size_t remaining = static_cast<size_t>(L);
    s = end;
    EndOfPiece(endsLine, static_cast<int32_t>(pieceLength), remaining);
  }
  buf_.clear();
}

void TLineBuilder::FlushVerbatim(bool lineEnd) {
  // CRs are removed as in FlushPieces; with lineEnd one LF is added, so an empty buffer then
  // writes a single line end, and without lineEnd it writes nothing.
  if (buf_.find('\r') != std::string::npos)
    buf_.erase(std::remove(buf_.begin(), buf_.end(), '\r'), buf_.end());
  if (lineEnd)
    buf_.push_back('\n');
  const size_t total = buf_.size();
  size_t from = 0;
  while (from < buf_.size()) {
    const size_t lf = buf_.find('\n', from);
    const size_t end = lf == std::string::npos ? buf_.size() : lf + 1;
    // The width excludes the LF and includes the open column: after "*HEADING" at column 8, a
    // 96-character line measures 104 and draws no warning.
    const int64_t length =
        column_ + static_cast<int64_t>(end - from) - (lf == std::string::npos ? 0 : 1);
    if (length > kHardLimit) {
      ++longLines_;
      if (onLongLine)
        onLongLine();
    }
    Emit(std::string_view(buf_).substr(from, end - from));
    EndOfPiece(lf != std::string::npos, static_cast<int32_t>(end - from), total);
    from = end;
  }
  buf_.clear();
}

uint32_t TLineBuilder::PositionOf(int32_t id, int32_t kind) const {
  // Any kind other than characters looks in the item map; positions are never 0, so 0 reports
  // absence.
  const auto& map = kind == kOrdinalCharacter ? charPos_ : itemPos_;
  auto it = map.find(id);
  return it == map.end() ? 0 : it->second;
}

int32_t TLineBuilder::OrdinalOf(int32_t value, int32_t kind) const {
  switch (kind) {
    case kOrdinalPlain:
      return value;
    case kOrdinalCharacter:
    case kOrdinalItem: {
      const uint32_t n = PositionOf(value, kind);
      if (n == 0)
        throw TDirInOutEx(kind == kOrdinalCharacter ? kDirCharOutOfRange : kDirItemOutOfRange,
                          kind == kOrdinalCharacter ? value : 0);
      return static_cast<int32_t>(n);
    }
    default:
      return 0;
  }
}

void TLineBuilder::WriteNumberList(std::vector<int32_t>& values, int32_t kind, char separator,
                                   bool sort) {
  // values is sorted in place; ids absent from the order get position 0 and sort first, though
  // OrdinalOf then raises on them.
  if (sort) {
    if (kind == kOrdinalPlain) {
      std::stable_sort(values.begin(), values.end());
    } else {
      std::stable_sort(values.begin(), values.end(), [&](int32_t a, int32_t b) {
        return PositionOf(a, kind) < PositionOf(b, kind);
      });
    }
  }
  bool first = true;
  bool inRange = false;
  uint32_t prev = 0;
  uint32_t n = 0;
  for (int32_t v : values) {
    n = static_cast<uint32_t>(OrdinalOf(v, kind));
    // A run goes on while each number is one more than the last; 0 never starts a run, and equal
    // numbers stay separate. Example: 1, 2, 3, 5 writes "1", then "-" at 2, skips 3, and at 5
    // writes "3 5", giving "1-3 5".
    if (!first && prev + 1 == n && prev != 0) {
      if (!inRange) {
        buf_ += '-';
        inRange = true;
      }
    } else {
      if (inRange) {
        AppendUnsigned(prev);
        inRange = false;
      }
      if (!first)
        buf_ += separator;
      AppendUnsigned(n);
    }
    first = false;
    prev = n;
  }
  if (inRange)
    AppendUnsigned(n);
}

void TLineBuilder::WriteText(std::string_view text, bool alwaysQuote, bool blankBefore) {
  if (text.empty())
    return;
  if (blankBefore)
    buf_ += ' ';
  // Only the blank character forces quotes; a tab or other white space does not.
  if (!alwaysQuote && text.find(' ') == std::string_view::npos) {
    buf_.append(text);
  } else {
    buf_ += '"';
    buf_.append(text);
    buf_ += '"';
  }
}

}  // namespace nivra
