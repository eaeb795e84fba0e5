// Reading and rewriting the RTF fragments that hold a data set's texts.
#include "util/text_util.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "util/ascii.h"
#include "util/cp1252.h"

namespace nivra {

namespace {

// Only ASCII letters count, so a control word ends at the first byte outside A-Z and a-z,
// including any byte above 127.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
// Space and the five controls tab, LF, VT, FF and CR (0x09 to 0x0D); TidyRtf and CollapseBlanks
// treat this same set as blank.
bool IsWhite(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
// Visible ASCII plus space; NextChar passes over the C0 controls and DEL, while bytes above 127
// are tested separately.
bool IsPrintable(unsigned char c) {
  return c >= 0x20 && c <= 0x7E;
}

// Callers treat a negative result as not a hex digit.
int HexValue(unsigned char c) {
  return HexDigitValue(c);
}

// A byte of stored text as a character: its Windows-1252 code point with the
// byte itself as single-byte half.
RtfChar ByteChar(unsigned char b) {
  return MakeRtfChar(Cp1252ToUnicode(b), b);
}

// Destinations whose whole group is not text.
constexpr std::string_view kSkippedDestinations[] = {"author", "colortbl", "fonttbl", "subject",
                                                     "title"};

// One control word that stands for a character: its code point and the byte a single-byte reader
// gets; the en and em spaces fall back to a plain space (0x20).
struct NamedSymbol {
  std::string_view word;
  uint16_t unicode;
  uint8_t singleByte;
};

constexpr NamedSymbol kNamedSymbols[] = {
    {"par", 13, 13},           {"line", 11, 11},          {"tab", 9, 9},
    {"page", 12, 12},          {"lquote", 8216, 0x91},    {"rquote", 8217, 0x92},
    {"ldblquote", 8220, 0x93}, {"rdblquote", 8221, 0x94}, {"bullet", 8226, 0x95},
    {"endash", 8211, 0x96},    {"emdash", 8212, 0x97},    {"enspace", 8194, 0x20},
    {"emspace", 8195, 0x20},
};

// Linear search of kNamedSymbols by code point; AddUnicodeEscapes uses it to leave a named symbol
// in place when it already gives the wide character.
bool IsNamedSymbolCode(uint32_t unicode) {
  for (const NamedSymbol& s : kNamedSymbols) {
    if (s.unicode == unicode)
      return true;
  }
  return false;
}

// Writes the low eight bits of `value` as two lowercase hex digits, high nibble first: 0x97 gives
// "97" and 233 gives "e9".
void AppendHexByte(std::string& out, unsigned value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

// "\uN\'hh" for code unit `unicode` with fallback byte `fallback`.
std::string UnicodeEscape(uint32_t unicode, unsigned fallback) {
  std::string s = "\\u" + std::to_string(unicode) + "\\'";
  AppendHexByte(s, fallback);
  return s;
}

}  // namespace

namespace {

// `readFallback` is false while reading the fallback of a "\uN": a "\uN"
// there gives its code point alone, so a long chain of them cannot recurse.
RtfChar NextChar(std::string_view text, size_t& pos, size_t& next, bool readFallback) {
  // `i` scans forward from `pos`; `skipDepth` counts braces open inside a skipped destination and
  // is 0 while reading text.
  const size_t n = text.size();
  size_t i = pos;
  int skipDepth = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Braces never yield a character; outside a skipped destination they are passed over without
    // tracking nesting.
    if (c == '{' || c == '}') {
      // Depth starts at 1 for the group the destination word sits in, so "{\fonttbl{\f0 Arial;}}x"
      // climbs to 2, returns to 0 only at the final "}", and "x" is the next character.
      if (skipDepth > 0)
        skipDepth += (c == '{') ? 1 : -1;
      ++i;
      continue;
    }
    if (skipDepth > 0) {
      // An escaped brace inside a skipped group must not end the group.
      i += (c == '\\' && i + 1 < n) ? 2 : 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= n) {  // a backslash at the very end is itself
        pos = i;
        next = n;
        return MakeRtfChar('\\', '\\');
      }
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // A control word is a run of ASCII letters, an optional signed decimal parameter, then at
      // most one space that belongs to the word.
      if (IsLetter(d)) {
        size_t j = i + 1;
        while (j < n && IsLetter(static_cast<unsigned char>(text[j])))
          ++j;
        const std::string_view word = text.substr(i + 1, j - i - 1);
        size_t k = j;
        bool hasParam = false;
        bool negative = false;
        uint32_t param = 0;
        if (k < n && (text[k] == '-' || IsDigit(static_cast<unsigned char>(text[k])))) {
          hasParam = true;
          if (text[k] == '-') {
            negative = true;
            ++k;
          }
          while (k < n && IsDigit(static_cast<unsigned char>(text[k]))) {
            // Only the low 16 bits matter; keep the sum from overflowing.
            param = (param * 10 + static_cast<uint32_t>(text[k] - '0')) & 0xFFFFF;
            ++k;
          }
        }
        // The single delimiting space is part of the word's markup and not a character; a second
        // space would be read as one.
        if (k < n && text[k] == ' ')
          ++k;
        bool skipped = false;
        for (std::string_view dest : kSkippedDestinations) {
          if (word == dest)
            skipped = true;
        }
        // The opening brace was already passed, so depth 1 means inside the destination's group;
        // the skip lasts until its matching "}".
        if (skipped) {
          skipDepth = 1;
          i = k;
          continue;
        }
        if (word == "u" && hasParam) {
          // Writers give code points above 32767 as negative numbers.
          const uint32_t unicode = (negative ? 0x10000 - (param & 0xFFFF) : param) & 0xFFFF;
          // Inside a fallback the escape gives its code point with no byte, which ends the
          // recursion after one level.
          if (!readFallback) {
            pos = i;
            next = k;
            return MakeRtfChar(unicode, 0);
          }
          // The fallback is whatever character comes next, read without looking at its own
          // fallback.
          size_t fbPos = k;
          size_t fbNext = k;
          const RtfChar fallback = NextChar(text, fbPos, fbNext, false);
          pos = i;
          next = fallback != 0 ? fbNext : fbPos;
          return MakeRtfChar(unicode, RtfCharByte(fallback));
        }
        // Named symbols match only without a parameter: "\par5x" yields nothing for "\par5" and
        // returns the "x".
        if (!hasParam) {
          for (const NamedSymbol& s : kNamedSymbols) {
            if (word == s.word) {
              pos = i;
              next = k;
              return MakeRtfChar(s.unicode, s.singleByte);
            }
          }
        }
        i = k;  // any other control word gives no character
        continue;
      }
      // Control symbols.
      if (d == '\'') {
        // Needs at least two characters after "\'" (n - i also counts the backslash and quote) and
        // a hex first digit; the second hex digit is optional, so "\'9x" gives byte 9 and stops
        // after the "9".
        if (n - i >= 4 && HexValue(static_cast<unsigned char>(text[i + 2])) >= 0) {
          unsigned value = static_cast<unsigned>(HexValue(static_cast<unsigned char>(text[i + 2])));
          size_t end = i + 3;
          const int low = HexValue(static_cast<unsigned char>(text[i + 3]));
          if (low >= 0) {
            value = value * 16 + static_cast<unsigned>(low);
            end = i + 4;
          }
          if (value == 0) {  // no character: passed over like markup
            i = end;
            continue;
          }
          pos = i;
          next = end;
          return ByteChar(static_cast<unsigned char>(value));
        }
        // Otherwise the quote is a literal character and only the backslash and quote are
        // consumed, so in "\'zz" the letters "zz" follow as text.
        pos = i;
        next = i + 2;
        return MakeRtfChar('\'', '\'');
      }
      // Any other control symbol is two bytes wide: "\-" is the soft hyphen 173, "\~" the no-break
      // space 160, and the rest, such as "\\", "\{" and "\}", stand for the escaped byte itself.
      pos = i;
      next = i + 2;
      if (d == '-')
        return MakeRtfChar(173, 173);
      if (d == '~')
        return MakeRtfChar(160, 160);
      return ByteChar(d);
    }
    // Raw printable ASCII and bytes above 127 are characters, mapped through Windows-1252 by
    // ByteChar.
    if (IsPrintable(c) || c > 127) {
      pos = i;
      next = i + 1;
      return ByteChar(c);
    }
    ++i;  // control characters are not text
  }
  // End of text, reached also when everything left was markup or a skipped group.
  pos = n;
  next = n;
  return 0;
}

}  // namespace

RtfChar RtfNextChar(std::string_view text, size_t& pos, size_t& next) {
  return NextChar(text, pos, next, true);
}

namespace {

// Shared walk of RtfToPlainText and RtfToUtf8.
template <typename Append>
bool WalkRtf(std::string_view text, Append append) {
  // Set once any call passed over markup before its character or before the end: "a{}" returns
  // true although "{}" holds no text, while "plain" returns false.
  bool skipped = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    size_t next = pos;
    const RtfChar c = RtfNextChar(text, pos, next);
    if (pos > start)
      skipped = true;
    // Characters are returned only at offsets before the end, so `pos` at the end means the text
    // is exhausted.
    if (pos >= text.size())
      break;
    if (c != 0)
      append(c);  // "\u0" gives nothing but is not the end
    pos = next;
  }
  return skipped;
}

}  // namespace

bool RtfToPlainText(std::string& text) {
  std::string out;
  out.reserve(text.size());
  const bool skipped = WalkRtf(text, [&](RtfChar c) {
    const uint32_t b = RtfCharByte(c);
    if (b != 0)
      out += static_cast<char>(b & 0xFF);
  });
  text = std::move(out);
  return skipped;
}

// Collects code units as UTF-16 and encodes them once at the end; units of 0 are left out, so
// WideToUtf8 does not stop early.
bool RtfToUtf8(std::string& text) {
  std::u16string wide;
  wide.reserve(text.size());
  const bool skipped = WalkRtf(text, [&](RtfChar c) {
    const uint32_t u = RtfCharUnicode(c);
    if (u != 0)
      wide += static_cast<char16_t>(u);
  });
  WideToUtf8(wide, text);
  return skipped;
}

// Pure ASCII is the same in UTF-8, so the text is converted only when a byte above 127 is found,
// and then as a whole.
void AnsiToUtf8(std::string& text) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) > 127) {
      text = Cp1252ToUtf8(text);
      return;
    }
  }
}

void EscapeRtf(std::string& text) {
  std::string out;
  // Eight extra bytes are a guess for the added backslashes; the string grows as needed beyond
  // that.
  out.reserve(text.size() + 8);
  for (char ch : text) {
    if (ch == '\\' || ch == '{' || ch == '}')
      out += '\\';
    out += ch;
  }
  text = std::move(out);
}

std::string RtfEscaped(std::string text) {
  EscapeRtf(text);
  return text;
}

// Walks characters with RtfNextChar and rewrites the markup span [pos, next) of each selected
// character; other markup and text are left as they are.
bool EscapeRtfSpecialChars(std::string& text, bool allHigh) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    const RtfChar ch = RtfNextChar(text, pos, next);
    if (pos >= text.size())
      break;
    uint32_t c = RtfCharUnicode(ch);
    uint32_t d = RtfCharByte(ch);
    bool keep = true;
    // Soft hyphen and no-break space keep their code point as the byte, giving "\'ad" and "\'a0".
    if (c == 160 || c == 173) {
      d = c;
    } else if (c == 8194 || c == 8195) {
      d = 32;
    } else if (c == 8211) {
      d = 150;
    } else if (c == 8212) {
      d = 151;
    } else if (allHigh && d >= 0x80 && d <= 0x9F) {
      c = Cp1252ToUnicode(static_cast<unsigned char>(d));
    } else if (allHigh && c == d && c >= 128 && c <= 255) {
      // kept as it is
    } else {
      // Every other character keeps its markup, and `pos = next` moves past it.
      keep = false;
    }
    if (!keep) {
      pos = next;
      continue;
    }
    std::string repl;
    if (c < 256 && c == d) {
      repl = "\\'";
      AppendHexByte(repl, d);
    } else {
      repl = UnicodeEscape(c, d);
    }
    text.replace(pos, next - pos, repl);
    // Continues after the inserted escape so it is not read and rewritten again.
    pos += repl.size();
  }
  return true;
}

std::string Utf8ToStoredRtf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Sequence length from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
    // continuation or other byte gives 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A cut-off or rejected sequence falls back to copying its first byte alone, and scanning
    // resumes at the next byte: in "a\xE9z" the 0xE9 is kept as it is.
    if (len == 0 || i + len > text.size() || !IsValidUtf8(text.substr(i, len))) {
      out += static_cast<char>(b);  // not UTF-8: a Windows-1252 byte
      ++i;
      continue;
    }
    // Payload bits of the lead byte: 0x7F >> len is 0x1F for two bytes, 0x0F for three and 0x07
    // for four; each continuation byte then adds six bits.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
      continue;
    }
    // ASCII maps to itself; other code points go through UnicodeToCp1252, whose negative result
    // means the code page has no byte.
    const int byte = c < 0x80 ? static_cast<int>(c) : UnicodeToCp1252(c);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else if (c < 0x10000) {
      out += UnicodeEscape(c, '?');
    } else {
      // Above 0xFFFF the code point is split into UTF-16 halves: U+1F41E minus 0x10000 is 0xF41E,
      // giving 0xD800 + 61 = 55357 and 0xDC00 + 30 = 56350.
      out += UnicodeEscape(0xD800 + ((c - 0x10000) >> 10), '?');
      out += UnicodeEscape(0xDC00 + ((c - 0x10000) & 0x3FF), '?');
    }
  }
  return out;
}

bool AddUnicodeEscapes(std::string& rtf, std::u16string_view wide) {
  // Only the units before the first 0 take part.
  const size_t zero = wide.find(u'\0');
  if (zero != std::u16string_view::npos)
    wide = wide.substr(0, zero);
  // Without a unit above 255 there is nothing to put back, so `rtf` is left as it is.
  if (rtf.empty() || !HasWideCharAbove255(wide))
    return true;
  size_t pos = 0;
  size_t wi = 0;
  // Steps through RTF characters and wide units together and stops when either runs out.
  while (wi < wide.size() && pos < rtf.size()) {
    size_t next = pos;
    const RtfChar ch = RtfNextChar(rtf, pos, next);
    if (pos >= rtf.size())
      break;
    const uint32_t u = RtfCharUnicode(ch);
    const uint32_t w = wide[wi];
    if (w < 256) {
      if (w == u)
        ++wi;  // else the RTF character has no wide counterpart
      pos = next;
      continue;
    }
    // A unit above 255 is paired with the current RTF character whether or not they agree.
    ++wi;
    // A named symbol such as "\emdash" that already gives this code point is left in place.
    if (w == u && IsNamedSymbolCode(w)) {
      pos = next;
      continue;
    }
    const std::string repl = UnicodeEscape(w, u > 255 ? 63 : u);
    rtf.replace(pos, next - pos, repl);
    pos += repl.size();
  }
  return true;
}

void TidyRtf(std::string& text, bool guardMarkers) {
  // Only backslashes, tabs and (guarded) markers are ever changed: a text
  // without them is tidy as it stands.
  const bool plain = std::none_of(text.begin(), text.end(), [guardMarkers](char c) {
    return c == '\\' || c == '\t' || (guardMarkers && (c == '*' || c == '#'));
  });
  if (plain)
    return;
  bool putBack = false;
  std::string_view in = text;
  // A text wrapped in "<" and ">" has its final ">" set aside and appended at the end, so a
  // control word just before it is closed with "{}": "<\i>" becomes "<\i{}>".
  if (in.size() >= 2 && in.front() == '<' && in.back() == '>') {
    putBack = true;
    in.remove_suffix(1);
  }
  std::string out;
  out.reserve(in.size() + 16);
  bool inWord = false;
  size_t letters = 0;         // letters of the open control word
  bool param = false;         // the open control word has a parameter
  bool unicodeWord = false;   // the open control word is "\uN"
  bool afterUnicode = false;  // the open word's backslash ended a "\uN" word
  // Single pass: inWord is set at a backslash and stays set until the control word or symbol after
  // it ends.
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (inWord) {
      // Letters extend the word's name until a parameter has started.
      if (IsLetter(c) && !param) {
        out += static_cast<char>(c);
        ++letters;
        continue;
      }
      if (letters > 0 && (IsDigit(c) || (c == '-' && !param))) {
        if (!param)
          unicodeWord = letters == 1 && out[out.size() - 1] == 'u';
        out += static_cast<char>(c);
        param = true;
        continue;
      }
      // The control word ends here.
      inWord = false;
      const bool symbol = letters == 0;  // right after the backslash
      const bool wasUnicode = unicodeWord && param;
      // White space that ends a word or symbol is its delimiter and is rewritten so that no
      // control word depends on it.
      if (IsWhite(c)) {
        if (symbol) {
          // A backslash before a line break becomes "\par{}" followed by that break.
          if (c == '\n' || c == '\r') {
            out += "par{}";
            out += static_cast<char>(c);
          } else if (c == ' ') {
            out.pop_back();  // the backslash
            out += "{}";
          } else {
            // Tab, VT or FF after a bare backslash is kept as a control symbol.
            out += static_cast<char>(c);
          }
        } else if (c == '\n') {
          out += '\n';
        } else {
          // Any other white character after a control word (space, tab, CR, VT, FF) gives way to
          // "{}": "\b bold" becomes "\b{}bold".
          out += "{}";
        }
        continue;
      }
      if (c == '\'' && symbol) {
        const int hi = i + 1 < in.size() ? HexValue(static_cast<unsigned char>(in[i + 1])) : -1;
        const int lo = i + 2 < in.size() ? HexValue(static_cast<unsigned char>(in[i + 2])) : -1;
        if (hi >= 0 && lo >= 0 && hi * 16 + lo > 127 && !afterUnicode) {
          out.pop_back();  // the backslash
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
          continue;
        }
        out += '\'';
        continue;
      }
      if (c == '\\' && !symbol) {
        // A new control word right after this one.
        out += '\\';
        inWord = true;
        letters = 0;
        param = false;
        unicodeWord = false;
        afterUnicode = wasUnicode;
        continue;
      }
      out += static_cast<char>(c);  // "\\", "\{", "\}" and other symbols; or text
      continue;
    }
    if (c == '\\') {
      out += '\\';
      inWord = true;
      letters = 0;
      param = false;
      unicodeWord = false;
      afterUnicode = false;
      continue;
    }
    // A raw tab becomes the control word "\tab{}".
    if (c == '\t') {
      out += "\\tab{}";
      continue;
    }
    // With guardMarkers, "*" or "#" at the start or after white space gets "{}" in front: "a #b"
    // becomes "a {}#b".
    if (guardMarkers && (c == '*' || c == '#') &&
        (i == 0 || IsWhite(static_cast<unsigned char>(in[i - 1])))) {
      out += "{}";
    }
    out += static_cast<char>(c);
  }
  // A control word still open at the end is closed with "{}", so "\par" at the end becomes
  // "\par{}"; a lone trailing backslash is not.
  if (inWord && letters > 0)
    out += "{}";
  if (putBack)
    out += '>';
  text = std::move(out);
}

void FilterComments(std::string& text, unsigned flags) {
  if (flags == 0)
    return;
  // The mode is the low byte of `flags`.
  const unsigned mode = flags & 0xFF;
  // Tidying first turns delimiter blanks after control words into "{}", so the blanks the scan
  // below meets are not control-word delimiters.
  TidyRtf(text, false);
  std::string& s = text;
  // `depth` is the bracket nesting; runStart and runEnd bound, inclusively, the current run of
  // top-level comments and are -1 while unset.
  long depth = 0;
  long runStart = -1;
  long runEnd = -1;
  // In the remove-all mode text counts as started at once; in the other modes only at the first
  // non-blank outside a comment, so a text that is nothing but a comment is kept.
  bool textStarted = mode == kFilterRemoveAll;
  bool prevBracket = false;
  // A "<" opens a comment only at the start, after a blank or bracket, or right after a deleted
  // run.
  bool afterRunEnd = true;
  // Erases the run and the blanks before it, and moves i to the character that followed the run.
  auto deleteRun = [&](long& i) {
    s.erase(static_cast<size_t>(runStart), static_cast<size_t>(runEnd - runStart + 1));
    long at = runStart;
    while (at > 0 && s[static_cast<size_t>(at - 1)] == ' ') {
      s.erase(static_cast<size_t>(at - 1), 1);
      --at;
    }
    i = at;
    runStart = -1;
    runEnd = -1;
  };
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    const char c = s[static_cast<size_t>(i)];
    const char prev = i > 0 ? s[static_cast<size_t>(i - 1)] : '\0';
    // In "ab<cd> ef" the "<" follows "b", so it is plain text.
    if (c == '<' && (prevBracket || afterRunEnd || prev == ' ' || prev == '<' || prev == '>')) {
      const bool startsRun = depth == 0 && runStart < 0;
      // Unwrap mode erases the top-level "<" itself and records the run from the character before
      // it, so the comment is deleted once text follows; at offset 0 no run is recorded, so a
      // leading comment stays unwrapped: "<cd> ef" becomes "cd ef".
      if (mode == kFilterUnwrapLeading && depth == 0) {
        s.erase(static_cast<size_t>(i), 1);
        if (startsRun && i > 0)
          runStart = i - 1;
        --i;
      } else if (startsRun) {
        runStart = i;
      }
      ++depth;
      prevBracket = true;
      afterRunEnd = false;
      continue;
    }
    // A ">" closes only inside a comment, not after "|", and only before the end, a blank or a
    // bracket.
    if (c == '>' && depth >= 1 && prev != '|') {
      const size_t after = static_cast<size_t>(i) + 1;
      if (after == s.size() || s[after] == ' ' || s[after] == '<' || s[after] == '>') {
        --depth;
        if (mode == kFilterUnwrapLeading && depth == 0) {
          s.erase(static_cast<size_t>(i), 1);
          --i;
        }
        // Closing at top level ends the run; a comment right after it extends the same run, since
        // a new run starts only while runStart is unset.
        if (depth == 0 && runStart >= 0)
          runEnd = i;
        prevBracket = true;
        afterRunEnd = false;
        continue;
      }
    }
    prevBracket = false;
    // Characters inside a comment are passed over here; the run is erased as a whole later.
    if (depth > 0) {
      afterRunEnd = false;
      continue;
    }
    if (!textStarted && c != ' ')
      textStarted = true;
    // Once text has started, the first top-level character after a closed run, blank or not,
    // deletes the run: "ab <cd> ef" becomes "ab ef".
    if (textStarted && runStart >= 0 && runEnd >= 0) {
      deleteRun(i);
      afterRunEnd = true;  // the character now at i came right after the run
      continue;
    }
    afterRunEnd = false;
  }
  // A run that reaches the end of the text is deleted here, as "<g>" and its leading blank in "ab
  // <c<d>e> f <g>".
  if (textStarted && runStart >= 0 && runEnd >= 0) {
    long i = 0;
    deleteRun(i);
  }
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
}

void CollapseBlanks(std::string& text) {
  const std::string_view in = text;
  const size_t n = in.size();
  // Characters that may stand next to a bracket for it to count as a comment bracket.
  auto isBracketNeighbour = [](char c) { return c == ' ' || c == '<' || c == '>'; };
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    // A white character is dropped when it is leading, follows kept white, is the last input
    // character, or sits just inside a comment bracket: "  a   b < c > d  " becomes "a b <c> d".
    if (IsWhite(c)) {
      if (out.empty())
        continue;
      if (IsWhite(static_cast<unsigned char>(out.back())))
        continue;
      if (i + 1 == n)
        continue;
      // Just inside the "<" that opens a comment.
      if (i >= 1 && in[i - 1] == '<' && (i == 1 || isBracketNeighbour(in[i - 2])))
        continue;
      // Just inside the ">" that closes a comment.
      if (in[i + 1] == '>' && (i + 2 == n || isBracketNeighbour(in[i + 2])))
        continue;
    }
    out += static_cast<char>(c);
  }
  // A kept white character can still end the output, as in "a  ", where the first blank is kept
  // and the last dropped; it is removed here.
  if (!out.empty() && IsWhite(static_cast<unsigned char>(out.back())))
    out.pop_back();
  text = std::move(out);
}

void TrimRight(std::string& text) {
  while (!text.empty() && IsWhite(static_cast<unsigned char>(text.back())))
    text.pop_back();
}

// kBlocks holds ascending upper bounds, and the first bound above cp gives the result: 1024 falls
// in the block below 1328 and gives 204, and anything from 55424 up gives 0.
int CharsetOfUnicode(uint32_t cp) {
  struct Block {
    uint32_t below;
    int charset;
  };
  static constexpr Block kBlocks[] = {
      {880, 0},  {1024, 161}, {1328, 204}, {1536, 177},  {1792, 178},  {4352, 0},    {4608, 129},
      {7936, 0}, {8192, 161}, {11904, 0},  {12352, 134}, {12592, 128}, {40960, 134}, {55424, 129},
  };
  for (const Block& b : kBlocks) {
    if (cp < b.below)
      return b.charset;
  }
  return 0;
}

// Stops at the first 0 unit, so a unit above 255 after it does not count.
bool HasWideCharAbove255(std::u16string_view wide) {
  for (char16_t u : wide) {
    if (u == 0)
      return false;
    if (u > 255)
      return true;
  }
  return false;
}

int Utf8ToWide(std::string_view text, char16_t* buffer, size_t size) {
  size_t count = 0;
  // With a buffer one slot is kept for the terminator; when a unit would take it, the last slot is
  // set to 0 and conversion fails, so with size 1 even "A" fails.
  auto put = [&](char16_t unit) -> bool {
    if (buffer != nullptr) {
      if (count + 1 >= size) {  // no room for this unit and the terminator
        if (size > 0)
          buffer[size - 1] = 0;
        return false;
      }
      buffer[count] = unit;
    }
    ++count;
    return true;
  };
  // True when `at` lies inside the text and holds a continuation byte 10xxxxxx.
  auto cont = [&](size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char16_t unit;
    if (b < 0x80) {
      unit = b;
      i += 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      if (!cont(i + 1))
        return -1;
      unit = static_cast<char16_t>(((b & 0x1F) << 6) | (text[i + 1] & 0x3F));
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (!cont(i + 1) || !cont(i + 2))
        return -1;
      // After lead 0xE0, a second byte below 0xA0 would make an overlong form.
      if (b == 0xE0 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
        return -1;
      unit = static_cast<char16_t>(((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) |
                                   (text[i + 2] & 0x3F));
      i += 3;
    } else {
      // Continuation bytes in lead position and leads 0xF0 and up, the four-byte forms, end here.
      return -1;
    }
    if (!put(unit))
      return -1;
  }
  // After any stored unit count is below size, so this fails only when nothing bounded it, such as
  // an empty text with size 0.
  if (buffer != nullptr) {
    if (count >= size) {
      if (size > 0)
        buffer[size - 1] = 0;
      return -1;
    }
    buffer[count] = 0;
  }
  return static_cast<int>(count);
}

// Counts first, then converts into a buffer one unit larger to hold the terminator, then drops the
// terminator.
bool Utf8ToWide(std::string_view text, std::u16string& out) {
  out.clear();
  const int n = Utf8ToWide(text, nullptr, 0);
  if (n < 0)
    return false;
  out.resize(static_cast<size_t>(n) + 1);
  Utf8ToWide(text, out.data(), out.size());
  out.resize(static_cast<size_t>(n));
  return true;
}

// Units below 0x80 take one byte, below 0x800 two, the rest three: 0xE9 gives C3 A9 and 0x20AC
// gives E2 82 AC.
void WideToUtf8(std::u16string_view wide, std::string& out) {
  std::string s;
  s.reserve(wide.size());
  for (char16_t u : wide) {
    if (u == 0)
      break;
    if (u < 0x80) {
      s += static_cast<char>(u);
    } else if (u < 0x800) {
      s += static_cast<char>(0xC0 | (u >> 6));
      s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | (u >> 12));
      s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  out = std::move(s);
}

// `at <= size` gives one more pass after the final ";", so the last entry is kept; empty pieces
// are skipped, so ";a;;b" gives "a" and "b".
std::vector<std::string_view> SplitPathList(std::string_view list) {
  std::vector<std::string_view> entries;
  size_t at = 0;
  while (at <= list.size()) {
    size_t end = list.find(';', at);
    if (end == std::string_view::npos)
      end = list.size();
    if (end > at)
      entries.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return entries;
}

}  // namespace nivra
