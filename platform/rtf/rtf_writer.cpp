/*
 * Writes the RTF model as text: escaping helpers turn UTF-8 into RTF's ASCII form. BodyWriter
 * tracks the current format and queues the control words for each change. A queued group is
 * written at once, followed by one space only when text comes next. WriteRtfDocument adds the
 * header with font and colour tables before the body; WriteRtfFragment writes the body alone,
 * starting from the base format.
 */
#include "platform/rtf/rtf_writer.h"

#include <cstdio>

#include "util/cp1252.h"

namespace nivra {

namespace {

// Two lower-case hex digits after "\'": 0xE9 gives "\'e9".
void AppendHexByte(std::string& out, int b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[(b >> 4) & 0xF];
  out += kHex[b & 0xF];
}

// N is the unsigned decimal value, followed by "\'3f" as the one-byte fallback.
void AppendUnicodeEscape(std::string& out, char32_t c) {
  out += "\\u";
  out += std::to_string(static_cast<unsigned>(c));
  out += "\\'3f";
}

// One code point; `inName` escapes ";" (it ends a font-table entry) and
// drops tabs and line breaks, which a face name cannot hold.
void AppendCodePoint(std::string& out, char32_t c, bool inName) {
  // Backslash and braces are escaped first, since anywhere else they would start a control word or
  // a group.
  if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += static_cast<char>(c);
    return;
  }
  if (inName && c == ';') {
    AppendHexByte(out, ';');
    return;
  }
  if (c == '\t' && !inName) {
    out += "\\tab ";
    return;
  }
  if (c == '\v' && !inName) {
    out += "\\line ";
    return;
  }
  // Tabs and '\v' inside a name fall through to here and are dropped along with other control
  // characters.
  if (c < 0x20 || c == 0x7F)
    return;
  if (c < 0x7F) {
    out += static_cast<char>(c);
    return;
  }
  const int b = UnicodeToCp1252(c);
  if (b >= 0x80) {
    AppendHexByte(out, b);
    return;
  }
  // Beyond the BMP a character is written as a UTF-16 pair. U+1F600 gives v = 0xF600, so 0xD83D
  // (55357) and 0xDE00 (56832); a name gets a single U+FFFD instead.
  if (c > 0xFFFF) {
    if (inName) {
      AppendUnicodeEscape(out, 0xFFFD);
      return;
    }
    const char32_t v = c - 0x10000;
    AppendUnicodeEscape(out, 0xD800 + (v >> 10));
    AppendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
    return;
  }
  AppendUnicodeEscape(out, c);
}

void AppendEscaped(std::string& out, std::string_view text, bool inName) {
  size_t pos = 0;
  // NextCodePoint advances `pos` past each decoded character.
  while (pos < text.size())
    AppendCodePoint(out, NextCodePoint(text, pos), inName);
}

// Writes the body: the control words that change the format are gathered in
// `pending_` and written, with one space, in front of the next text.
class BodyWriter {
 public:
  // cur_ starts at `start`, so only differences from it are ever written.
  BodyWriter(std::string& out, const TRtfCharFormat& start) : out_(out), cur_(start) {}

  void Words(const std::string& words) { pending_ += words; }

  // Words go in a fixed order (font, size, colour, bold, italic, underline, strike, vertical) and
  // only for fields that differ from cur_.
  void SwitchTo(const TRtfCharFormat& f) {
    if (f.font != cur_.font)
      pending_ += "\\f" + std::to_string(f.font);
    if (f.size != cur_.size)
      pending_ += "\\fs" + std::to_string(f.size);
    if (f.colour != cur_.colour)
      pending_ += "\\cf" + std::to_string(f.colour);
    if (f.bold != cur_.bold)
      pending_ += f.bold ? "\\b" : "\\b0";
    if (f.italic != cur_.italic)
      pending_ += f.italic ? "\\i" : "\\i0";
    if (f.underline != cur_.underline)
      pending_ += f.underline ? "\\ul" : "\\ulnone";
    if (f.strike != cur_.strike)
      pending_ += f.strike ? "\\strike" : "\\strike0";
    if (f.vertical != cur_.vertical) {
      pending_ += f.vertical == TRtfVertical::kSuper ? "\\super"
                  : f.vertical == TRtfVertical::kSub ? "\\sub"
                                                     : "\\nosupersub";
    }
    cur_ = f;
  }

  void Text(std::string_view text) {
    // Text always follows a space after pending words: bold then "Hello" gives "\b Hello".
    FlushWithSpace();
    AppendEscaped(out_, text, false);
  }

  // Writes waiting words directly in front of another control word.
  void Flush() {
    // No space is needed before another control word, because its backslash ends the previous
    // word.
    out_ += pending_;
    pending_.clear();
  }

  void FlushWithSpace() {
    if (pending_.empty())
      return;
    out_ += pending_;
    out_ += ' ';
    pending_.clear();
  }

  void Paragraphs(const TRtfDocument& doc, const TRtfCharFormat& base, bool document) {
    // In document mode each paragraph ends with "\par" and CR LF; in fragment mode "\par " only
    // separates paragraphs.
    for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
      if (i > 0 && !document) {
        Flush();
        out_ += "\\par ";
      }
      for (const TRtfRun& r : doc.paragraphs[i].runs) {
        // Empty runs are skipped, so they never cause format words.
        if (r.text.empty())
          continue;
        SwitchTo(r.format);
        Text(r.text);
      }
      // After the last paragraph the format returns to `base`, which turns bold "Hello" into "\b
      // Hello\b0 ".
      if (i + 1 == doc.paragraphs.size())
        SwitchTo(base);
      if (document) {
        if (i + 1 == doc.paragraphs.size()) {
          // The reset words of the last paragraph are followed by a space before "\par", e.g. "\b0
          // \par"; earlier paragraphs have no pending words here.
          FlushWithSpace();
        } else {
          Flush();
        }
        out_ += "\\par\r\n";
      }
    }
    // In fragment mode this writes the reset words with a trailing space, as in "\i0 ".
    FlushWithSpace();
  }

 private:
  std::string& out_;
  TRtfCharFormat cur_;
  std::string pending_;
};

}  // namespace

void AppendRtfEscaped(std::string& out, std::string_view text) {
  AppendEscaped(out, text, false);
}

std::string WriteRtfDocument(const TRtfDocument& doc, const TRtfCharFormat& base) {
  std::string out = "{\\rtf1\\ansi\\deff" + std::to_string(doc.deff);
  out += "{\\fonttbl";
  for (const TRtfFont& f : doc.fonts) {
    out += "{\\f" + std::to_string(f.number);
    // The family is appended to "\f", so "swiss" becomes "\fswiss"; a negative charset omits
    // \fcharset.
    if (!f.family.empty())
      out += "\\f" + f.family;
    if (f.charset >= 0)
      out += "\\fcharset" + std::to_string(f.charset);
    out += ' ';
    AppendEscaped(out, f.name, true);
    out += ";}";
  }
  out += '}';
  if (!doc.colours.empty()) {
    out += "{\\colortbl ";
    for (const TRtfColour& c : doc.colours) {
      // An automatic entry writes nothing before its ';'.
      if (!c.automatic) {
        out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
               std::to_string(c.blue);
      }
      out += ';';
    }
    out += '}';
  }
  out += "\r\n";
  // \plain, then the base's font and size are always written: the editing
  // field derives its list of boilerplate words from them.
  TRtfCharFormat afterWords = PlainFormat(doc.deff);
  afterWords.font = base.font;
  afterWords.size = base.size;
  BodyWriter body(out, afterWords);
  body.Words("\\pard\\plain\\f" + std::to_string(base.font) + "\\fs" + std::to_string(base.size));
  body.Paragraphs(doc, base, true);
  out += '}';
  out += "\r\n";
  return out;
}

std::string WriteRtfFragment(const TRtfDocument& doc, const TRtfCharFormat& base) {
  std::string out;
  BodyWriter w(out, base);
  // A fragment's format starts at `base`, so text in the base format needs no words.
  w.Paragraphs(doc, base, false);
  return out;
}

}  // namespace nivra
