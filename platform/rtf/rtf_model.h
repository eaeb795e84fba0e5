// The rich-text model that stands in for the rich-edit control's content:
// paragraphs of styled runs, with the font and colour tables the runs refer
// to. The RTF reader fills it, the RTF writer writes it, the renderer draws it
// and the bridge to the window toolkit's rich-text control loads and saves it.
//
// Texts are UTF-8. A tab is '\t' and a line break inside a paragraph '\v'
// (U+000B); paragraph breaks are structural and never appear in a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

enum class TRtfVertical : uint8_t { kNone = 0, kSuper = 1, kSub = 2 };

// The character format of one run. Fonts and colours are referred to by
// their RTF numbers (\fN, \cfN), so that a stored fragment that names the
// field's own tables keeps its numbers.
struct TRtfCharFormat {
  int font = 0;    // \fN: number of a font of the font table
  int size = 24;   // \fsN: size in half-points
  int colour = 0;  // \cfN: index into the colour table; 0 is the automatic colour
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  TRtfVertical vertical = TRtfVertical::kNone;

  bool operator==(const TRtfCharFormat&) const = default;
};

// The format that \plain gives in a document whose default font is `deff`.
TRtfCharFormat PlainFormat(int deff);

struct TRtfRun {
  std::string text;  // never empty in a model built by the reader or AppendText
  TRtfCharFormat format;

  bool operator==(const TRtfRun&) const = default;
};

struct TRtfParagraph {
  std::vector<TRtfRun> runs;

  bool operator==(const TRtfParagraph&) const = default;
};

// One entry of the font table.
struct TRtfFont {
  int number = 0;
  std::string family;  // "nil", "roman", "swiss", "modern", "script", "decor", "tech", "bidi" or ""
  int charset = -1;    // \fcharsetN, -1 when not given
  std::string name;    // face name, UTF-8

  bool operator==(const TRtfFont&) const = default;
};

// One entry of the colour table; the automatic colour has no components.
struct TRtfColour {
  bool automatic = true;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const TRtfColour&) const = default;
};

struct TRtfDocument {
  int deff = 0;
  std::vector<TRtfFont> fonts;
  std::vector<TRtfColour> colours;
  std::vector<TRtfParagraph> paragraphs{TRtfParagraph{}};  // never empty

  bool operator==(const TRtfDocument&) const = default;

  // The font with RTF number `number`, or null when the table has none.
  const TRtfFont* FindFont(int number) const;
  // The colour of index `index`, or null for the automatic colour and for an
  // index outside the table.
  const TRtfColour* FindColour(int index) const;
};

// Appends `text` (UTF-8, no paragraph breaks) in `format` to the paragraph,
// merging it into the last run when that has the same format. Empty text
// adds nothing.
void AppendText(TRtfParagraph& paragraph, std::string_view text, const TRtfCharFormat& format);

// The document's text: paragraphs joined by '\n', line breaks as '\v'.
std::string PlainTextOf(const TRtfDocument& doc);

// The number of characters (code points) of the document's text, counting
// one for each paragraph break between paragraphs. Positions of the editing
// control count the same way.
size_t CharacterCountOf(const TRtfDocument& doc);

// Number of code points in UTF-8 text (a malformed byte counts as one).
size_t CountCodePoints(std::string_view utf8);

// The longest prefix of `utf8` that has at most `maxBytes` bytes and does not
// end in the middle of a character.
std::string_view Utf8Prefix(std::string_view utf8, size_t maxBytes);

// Decodes one code point of UTF-8 at `pos` and advances `pos`. A malformed or
// truncated sequence, an overlong form or a surrogate gives U+FFFD and
// advances by one byte, so that no input is ever lost or overrun.
char32_t NextCodePoint(std::string_view utf8, size_t& pos);

// A readable dump of the model, for test failures and fuzzing reports.
std::string DescribeRtf(const TRtfDocument& doc);
std::ostream& operator<<(std::ostream& os, const TRtfDocument& doc);

}  // namespace nivra
