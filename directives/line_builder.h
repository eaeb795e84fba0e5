// The output line builder of the directives writer: text is collected in a
// buffer and written in lines of at most 80 columns, broken at blanks and
// with indented continuation lines; lines end in CR LF. Character and item
// ids are turned into the numbers users see, and number lists are written
// with runs folded into ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nivra {

// Where the built lines go.
class TLineSink {
 public:
  virtual ~TLineSink() = default;
  // Appends bytes to the output; false when they could not be written.
  virtual bool Write(std::string_view bytes) = 0;
};

// Kinds of OrdinalOf and WriteNumberList.
inline constexpr int32_t kOrdinalPlain = 0;
inline constexpr int32_t kOrdinalCharacter = 1;
inline constexpr int32_t kOrdinalItem = 2;

class TLineBuilder {
 public:
  // Wrapping width and the hard limit that draws a warning.
  static constexpr int32_t kWrapWidth = 80;
  static constexpr int32_t kHardLimit = 120;
  // Buffers longer than this refresh the status on every 10th line.
  static constexpr size_t kLongBuffer = 1000;
  static constexpr int32_t kStatusEvery = 10;

  TLineBuilder();

  // The output of the next lines (not owned; null: nothing can be
  // written). Resets the current line number to 1 and the column to 0.
  void Open(TLineSink* sink);
  // Writes what is held back and drops the sink; raises TDirInOutEx 9 when
  // that fails.
  void Close();

  // Called for every line longer than the hard limit; the host shows its
  // warning. May be empty.
  std::function<void()> onLongLine;
  // Called while long buffers are written (on every 10th line); may raise
  // (a cancel). May be empty.
  std::function<void()> onStatus;

  // The character order and item order (record ids by position) used to
  // number ids. The lists must stay unchanged until the next call.
  void SetOrder(const std::vector<int32_t>& characters, const std::vector<int32_t>& items);

  // The output line buffer.
  std::string& Buffer() { return buf_; }
  void Append(std::string_view text) { buf_.append(text); }
  void Append(char c) { buf_.push_back(c); }
  // Appends a number in decimal; unsigned as the writers want it.
  void AppendNumber(int64_t n);
  void AppendUnsigned(uint32_t n);
  // Appends "%.*f" of value with `decimals` digits, the same in every
  // locale.
  void AppendReal(double value, int decimals);

  // Writes the whole buffer and empties it. The first piece is preceded by
  // `firstIndent` blanks, every further one by `contIndent`. With `lineEnd`
  // the text ends with a line end; without, the last piece stays open.
  // `commentAware` breaks long item descriptions only inside comments.
  // Raises TDirInOutEx 9 when the output cannot be written.
  void FlushLine(int32_t firstIndent, int32_t contIndent, bool lineEnd, bool commentAware);

  // Writes the whole buffer as it stands and empties it: each of its line
  // feeds ends a line, nothing is broken or indented (texts that are read
  // back with their own spacing and line breaks). With `lineEnd` the text
  // ends with a line end. Lines over the hard limit draw the warning.
  // Raises TDirInOutEx 9 when the output cannot be written.
  void FlushVerbatim(bool lineEnd);

  // 0: the value; 1: the 1-based position of a character id (TDirInOutEx 24
  // when absent); 2: the same for an item id (42); others: 0.
  int32_t OrdinalOf(int32_t value, int32_t kind) const;
  // The position of an id in the order, 0 when absent (never raises).
  uint32_t PositionOf(int32_t id, int32_t kind) const;
  // Appends the numbers of `values` (OrdinalOf with kind), consecutive runs
  // as "a-b", separated by `separator`. With `sort`, values are first sorted
  // by number (ids absent from the order first).
  void WriteNumberList(std::vector<int32_t>& values, int32_t kind, char separator, bool sort);
  // Appends a text argument: nothing for an empty text; a blank first when
  // `blankBefore`; between double quotes when `alwaysQuote` or the text holds
  // a blank.
  void WriteText(std::string_view text, bool alwaysQuote, bool blankBefore);

  int32_t CurrentLine() const { return line_; }
  int32_t TotalLines() const { return totalLines_; }
  int32_t Column() const { return column_; }
  void ResetTotals() { totalLines_ = 1; }
  // Lines longer than the hard limit so far.
  int32_t LongLines() const { return longLines_; }

 private:
  // Appends text to the output with each LF as CR LF; ends a line at each
  // LF.
  void Emit(std::string_view text);
  void EmitBlanks(int32_t n);
  // FlushLine for a text that needs breaking, indenting or line ends.
  void FlushPieces(int32_t firstIndent, int32_t contIndent, bool lineEnd, bool commentAware);
  void EndOfPiece(bool lineEnded, int32_t pieceLength, size_t bufferLength);
  void FlushOut();

  TLineSink* sink_ = nullptr;
  std::string buf_;
  std::string out_;  // written bytes held back for one larger write
  int32_t line_ = 1;
  int32_t totalLines_ = 1;
  int32_t column_ = 0;
  int32_t longLines_ = 0;
  std::unordered_map<int32_t, uint32_t> charPos_;
  std::unordered_map<int32_t, uint32_t> itemPos_;
};

}  // namespace nivra
