/*
 * Implements the model's lookups and text helpers: font and colour table lookups, run merging on
 * append, flattening to plain text, character counting and a UTF-8 decoder. NextCodePoint is the
 * single decoding step. CountCodePoints, Utf8Prefix and, through CountCodePoints, CharacterCountOf
 * all step through text with it, so a malformed byte is counted and cut the same way everywhere.
 * DescribeRtf renders the model as one line per table entry and paragraph, with control bytes
 * escaped, and operator<< streams that dump.
 */
#include "platform/rtf/rtf_model.h"

#include <ostream>

namespace nivra {

// Only the font differs from a default-constructed format, so \plain resets size, colour, styles
// and vertical position to those defaults and selects the document's default font.
TRtfCharFormat PlainFormat(int deff) {
  TRtfCharFormat f;
  f.font = deff;
  return f;
}

// Searches linearly in table order, so with duplicate numbers the first entry wins; the pointer
// stays valid only while fonts is not resized.
const TRtfFont* TRtfDocument::FindFont(int number) const {
  for (const TRtfFont& f : fonts) {
    if (f.number == number)
      return &f;
  }
  return nullptr;
}

// Index 0 and negative indexes give null without consulting the table, since 0 is the automatic
// colour. An entry flagged automatic also gives null. With three entries, index 3 is out of range
// and gives null.
const TRtfColour* TRtfDocument::FindColour(int index) const {
  if (index <= 0 || static_cast<size_t>(index) >= colours.size())
    return nullptr;
  const TRtfColour& c = colours[static_cast<size_t>(index)];
  return c.automatic ? nullptr : &c;
}

// Merging keeps adjacent runs of equal format as one run, so equal content compares equal however
// it was split: appending "ab" and then "c" in one format yields the single run "abc".
void AppendText(TRtfParagraph& paragraph, std::string_view text, const TRtfCharFormat& format) {
  if (text.empty())
    return;
  if (!paragraph.runs.empty() && paragraph.runs.back().format == format) {
    paragraph.runs.back().text.append(text);
    return;
  }
  paragraph.runs.push_back(TRtfRun{std::string(text), format});
}

// Paragraphs are joined, not terminated: paragraphs "a" and "b" give "a\nb", and the single empty
// paragraph of a new document gives an empty string.
std::string PlainTextOf(const TRtfDocument& doc) {
  std::string out;
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i > 0)
      out += '\n';
    for (const TRtfRun& r : doc.paragraphs[i].runs)
      out += r.text;
  }
  return out;
}

// Each NextCodePoint call advances by at least one byte, so the loop ends and each malformed byte
// counts as one code point.
size_t CountCodePoints(std::string_view utf8) {
  size_t n = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    NextCodePoint(utf8, pos);
    ++n;
  }
  return n;
}

size_t CharacterCountOf(const TRtfDocument& doc) {
  // Starts with one count per paragraph break, matching PlainTextOf's '\n' separators: three
  // paragraphs add 2 before any text is counted.
  size_t n = doc.paragraphs.empty() ? 0 : doc.paragraphs.size() - 1;
  for (const TRtfParagraph& p : doc.paragraphs) {
    for (const TRtfRun& r : p.runs)
      n += CountCodePoints(r.text);
  }
  return n;
}

namespace {

// Length of the sequence that lead byte `b` starts, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char b) {
  // Continuation bytes 0x80–0xBF, 0xC0, 0xC1 and bytes above 0xF4 all give 0, since they cannot
  // begin a valid sequence.
  if (b < 0x80)
    return 1;
  if (b >= 0xC2 && b <= 0xDF)
    return 2;
  if (b >= 0xE0 && b <= 0xEF)
    return 3;
  if (b >= 0xF0 && b <= 0xF4)
    return 4;
  return 0;
}

}  // namespace

char32_t NextCodePoint(std::string_view s, size_t& pos) {
  // The caller must keep pos below s.size(), because s[pos] is read unchecked.
  const unsigned char b = static_cast<unsigned char>(s[pos]);
  const size_t len = SequenceLength(b);
  if (len == 1) {
    ++pos;
    return b;
  }
  if (len == 0 || pos + len > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // Keeps only the payload bits of the lead byte: 0xFF >> 3 = 0x1F for len 2, 0x0F for len 3 and
  // 0x07 for len 4.
  char32_t c = b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[pos + k]);
    if ((t & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  // Rejects overlong forms by the smallest value each length may encode. For example, E0 80 80
  // decodes to 0, which is below 0x800, so it gives U+FFFD and advances one byte.
  const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return c;
}

// Returns the whole input when it fits. Otherwise it steps whole code points and stops before the
// first one that ends past maxBytes. For "aé" (3 bytes) with maxBytes 2, é ends at byte 3, so the
// result is "a".
std::string_view Utf8Prefix(std::string_view utf8, size_t maxBytes) {
  if (maxBytes >= utf8.size())
    return utf8;
  size_t end = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t next = pos;
    NextCodePoint(utf8, next);
    if (next > maxBytes)
      break;
    pos = next;
    end = pos;
  }
  return utf8.substr(0, end);
}

namespace {

// Control characters shown as \xNN, so that a difference is visible.
std::string Visible(const std::string& s) {
  // Escapes only bytes below 0x20 and 0x7F, so bytes of multi-byte UTF-8 pass through and
  // non-ASCII text stays readable; a tab becomes \x09 and '\v' becomes \x0b.
  std::string out;
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Writes deff, then the fonts, colours and paragraphs, in that order. Each run lists font, size
// and colour plus only the flags that are set. An empty paragraph still prints "para", so
// paragraph counts can be read off the dump.
std::string DescribeRtf(const TRtfDocument& doc) {
  std::string out = "deff " + std::to_string(doc.deff) + "\n";
  for (const TRtfFont& f : doc.fonts) {
    out += "font " + std::to_string(f.number) + " [" + f.family + "] " + std::to_string(f.charset) +
           " '" + Visible(f.name) + "'\n";
  }
  for (const TRtfColour& c : doc.colours) {
    out += c.automatic ? std::string("colour auto\n")
                       : "colour " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                             std::to_string(c.blue) + "\n";
  }
  for (const TRtfParagraph& p : doc.paragraphs) {
    out += "para";
    for (const TRtfRun& r : p.runs) {
      const TRtfCharFormat& f = r.format;
      out += " [f" + std::to_string(f.font) + " fs" + std::to_string(f.size) + " cf" +
             std::to_string(f.colour) + (f.bold ? " b" : "") + (f.italic ? " i" : "") +
             (f.underline ? " ul" : "") + (f.strike ? " strike" : "") +
             (f.vertical == TRtfVertical::kSuper ? " super"
              : f.vertical == TRtfVertical::kSub ? " sub"
                                                 : "") +
             "] '" + Visible(r.text) + "'";
    }
    out += "\n";
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const TRtfDocument& doc) {
  return os << DescribeRtf(doc);
}

}  // namespace nivra
