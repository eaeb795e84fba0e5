/*
 * Turns formatted data-set text into display text in one left-to-right pass, and finds
 * angle-bracket comments by the characters around each bracket. ConvertFormattedText passes plain
 * characters through CopyPlain. It resolves each backslash sequence by the character after the
 * backslash: letters form a control word looked up in kControlWords, and a few symbols become
 * fixed characters. StripComments and BracketComments share IsOpening and IsClosing, so a '<' or
 * '>' counts only at a word edge, and a '>' after '|' never closes.
 */
#include "annotator/core/formatted_text.h"

#include <cctype>

#include "util/ascii.h"

namespace kelvarn {

namespace {

struct ControlWord {
  const char* word;
  const char* replacement;
};

// Rows 0 and 1 are the line breaks, skipped when they are not kept.
constexpr ControlWord kControlWords[] = {
    {"par", "\r\n"},    {"line", "\r\n"},      {"tab", "\t"},         {"lquote", "\x91"},
    {"rquote", "\x92"}, {"ldblquote", "\x93"}, {"rdblquote", "\x94"}, {"bullet", "\x95"},
    {"endash", "\x96"}, {"emdash", "\x97"},
};

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  return nivra::HexDigitValue(static_cast<unsigned char>(c));
}

// Blanks collapse to one and are dropped at the start of the output, so "  a   b  " gives "a b ".
// A trailing blank stays.
void CopyPlain(std::string& out, char c) {
  if (c == '{' || c == '}')
    return;
  if (c == ' ') {
    if (!out.empty() && out.back() != ' ')
      out += ' ';
    return;
  }
  out += c;
}

bool IsOpening(const std::string& t, size_t i) {
  return t[i] == '<' && (i == 0 || t[i - 1] == ' ' || t[i - 1] == '<' || t[i - 1] == '>');
}

bool IsClosing(const std::string& t, size_t i) {
  if (t[i] != '>')
    return false;
  if (i > 0 && t[i - 1] == '|')
    return false;
  return i + 1 == t.size() || t[i + 1] == ' ' || t[i + 1] == '<' || t[i + 1] == '>';
}

}  // namespace

std::string ConvertFormattedText(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size() + 1);
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c != '\\') {
      CopyPlain(out, c);
      ++i;
      continue;
    }
    if (i + 1 >= n)
      break;  // a backslash at the end ends the text
    char d = text[i + 1];
    // Letters run up to the first non-letter, so "\fs-20 x" reads the word "fs", skips "-20" and
    // eats the blank after it.
    if (IsLetter(d)) {
      size_t start = i + 1;
      size_t j = start;
      while (j < n && IsLetter(text[j]))
        ++j;
      std::string_view word = text.substr(start, j - start);
      // The numeric parameter (an optional '-' and digits) is skipped.
      if (j < n && text[j] == '-')
        ++j;
      while (j < n && IsDigit(text[j]))
        ++j;
      if (j >= n)
        break;  // a word still open at the end is dropped
      // Starting at row 2 leaves \par and \line unmatched, so they fall through and are dropped
      // like unknown words.
      for (size_t row = keepLineBreaks ? 0 : 2; row < std::size(kControlWords); ++row) {
        if (word == kControlWords[row].word) {
          out += kControlWords[row].replacement;
          break;
        }
      }
      i = j;
      if (text[i] == ' ')
        ++i;  // the word consumes one blank
      continue;
    }
    switch (d) {
      case '{':
      case '}':
      case '\\':
        out += d;
        i += 2;
        break;
      case '~':
        out += '\xA0';
        i += 2;
        break;
      case '_':
        out += '-';
        i += 2;
        break;
      case '\'':
        // Two characters must follow the quote, and both are consumed. Reading stops at the first
        // one that is not a hex digit, so "\'e9" gives 14*16+9 = 233 and "\'zz" gives byte 0.
        if (n - (i + 2) >= 2) {
          int value = 0;
          for (size_t k = i + 2; k < i + 4; ++k) {
            int h = HexValue(text[k]);
            if (h < 0)
              break;
            value = value * 16 + h;
          }
          out += static_cast<char>(value);
          i += 4;
        } else {
          i += 2;  // the quote is dropped; the next character is read as usual
        }
        break;
      // Any other escaped character is dropped together with its backslash.
      default:
        i += 2;
        break;
    }
  }
  return out;
}

// Any mode other than 0 and 2 strips the same way as mode 1.
bool StripComments(std::string& text, int mode) {
  if (mode == 0)
    return false;
  bool found = false;
  if (mode == 2) {
    // This first pass only looks: if nothing but blanks lies outside the comments, the text is
    // returned untouched.
    int depth = 0;
    bool other = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsOpening(text, i)) {
        ++depth;
        found = true;
      } else if (depth > 0 && IsClosing(text, i)) {
        --depth;
      } else if (depth == 0 && text[i] != ' ') {
        other = true;
      }
    }
    if (!other)
      return found;
    found = false;
  }
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  bool skipBlanks = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsOpening(text, i)) {
      ++depth;
      found = true;
      continue;
    }
    // Inside a comment every character goes, so an unclosed comment removes the rest of the text.
    // Only the outermost close starts skipping blanks, so "a <b <c> d> e" gives "a e".
    if (depth > 0) {
      if (IsClosing(text, i) && --depth == 0)
        skipBlanks = true;
      continue;
    }
    if (skipBlanks && text[i] == ' ')
      continue;
    skipBlanks = false;
    out += text[i];
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  text = std::move(out);
  return found;
}

// Once one '<' has been converted, every later '<' is converted too, even inside a word. A '>' is
// converted wherever IsClosing holds.
void BracketComments(std::string& text) {
  bool converted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && (converted || IsOpening(text, i))) {
      text[i] = '(';
      converted = true;
    } else if (IsClosing(text, i)) {
      text[i] = ')';
    }
  }
}

}  // namespace kelvarn
