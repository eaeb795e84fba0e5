// Helpers for the stored texts of a data set.
//
// Every descriptive text (feature and state texts, notes, item names,
// comments inside attributes) is stored as an RTF fragment in Windows-1252.
// These functions read such fragments one character at a time, turn them into
// plain single-byte text or UTF-8, escape text for RTF, normalise control
// words, strip comments and surplus blanks for display, and convert between
// UTF-8 and UTF-16 ("wide") text. None of them throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// One character read from RTF: the low 16 bits are its Unicode code point,
// the high 16 bits its Windows-1252 byte (0 when it has none). 0 means the
// end of the text.
using RtfChar = uint32_t;

inline constexpr RtfChar MakeRtfChar(uint32_t unicode, uint32_t singleByte) {
  return ((singleByte & 0xFFFF) << 16) | (unicode & 0xFFFF);
}
inline constexpr uint32_t RtfCharUnicode(RtfChar c) {
  return c & 0xFFFF;
}
inline constexpr uint32_t RtfCharByte(RtfChar c) {
  return c >> 16;
}

// Reads the next character of `text` at or after `pos`, skipping braces,
// control words that give no character, control characters and the groups of
// the destinations "author", "colortbl", "fonttbl", "subject" and "title".
// On return `pos` is the offset where the character's own markup starts
// (after everything skipped) and `next` the offset just past it. At the end
// of the text returns 0 with `pos` and `next` at the end.
//
// "\uN" gives code point N (a negative N means N + 65536) with the byte of
// the character that follows it (its fallback); "\'hh" and raw bytes
// 0x80-0x9F give the Windows-1252 character of that byte.
RtfChar RtfNextChar(std::string_view text, size_t& pos, size_t& next);

// Replaces `text` by the Windows-1252 bytes of its characters (characters
// without a byte are dropped). Returns true when any markup was skipped.
bool RtfToPlainText(std::string& text);

// Replaces `text` by the UTF-8 form of its characters. Returns true when any
// markup was skipped.
bool RtfToUtf8(std::string& text);

// Re-encodes Windows-1252 `text` as UTF-8 when it holds a byte above 127;
// otherwise leaves it unchanged.
void AnsiToUtf8(std::string& text);

// Escapes `text` for RTF: "\" becomes "\\", "{" becomes "\{", "}" becomes "\}".
void EscapeRtf(std::string& text);
// `text` escaped as EscapeRtf does.
std::string RtfEscaped(std::string text);

// The stored form of plain UTF-8 `text`: "\", "{" and "}" escaped as
// EscapeRtf does, characters of Windows-1252 as their byte, any other
// character as a "\uN\'3f" escape ("?" for readers of bytes only; outside
// the 16-bit range as two escapes of its UTF-16 halves). Bytes that are not
// UTF-8 are taken as Windows-1252 bytes.
std::string Utf8ToStoredRtf(std::string_view text);

// Rewrites the characters of RTF `text` that a single-byte reader would lose
// as "\'hh" or "\uN\'hh" escapes: soft hyphen, no-break space, en and em
// spaces and dashes always; with `allHigh` also every character whose byte is
// above 127. Always returns true.
bool EscapeRtfSpecialChars(std::string& text, bool allHigh);

// Puts back into single-byte RTF `rtf` the characters of `wide` above 255
// that the single-byte text lost, as "\uN\'hh" escapes. `wide` is the same
// text as UTF-16. Always returns true.
bool AddUnicodeEscapes(std::string& rtf, std::u16string_view wide);

// Normalises stored RTF so that no control word depends on a following
// blank: "\b bold" becomes "\b{}bold", a tab "\tab{}", a control word at the
// end gets "{}", and "\'hh" escapes above 127 become their raw byte. With
// `guardMarkers`, a "*" or "#" at the start or after white space gets "{}"
// in front so that it is not read as a directive marker.
void TidyRtf(std::string& text, bool guardMarkers);

// Modes of FilterComments (low byte of its flags).
inline constexpr unsigned kFilterRemoveAll = 1;      // every comment and the blanks before it
inline constexpr unsigned kFilterRemoveIfText = 2;   // comments, once there is other text
inline constexpr unsigned kFilterUnwrapLeading = 3;  // as 2, a leading comment stays as text

// Removes comments ("<" ... ">", nested) from stored text `text` for display
// according to the mode in the low byte of `flags`; nothing when `flags` is 0.
void FilterComments(std::string& text, unsigned flags);

// Drops leading and trailing white space, runs of white space after their
// first character, and white space just inside comment brackets.
void CollapseBlanks(std::string& text);

// Removes trailing white space (space, tab, LF, VT, FF, CR).
void TrimRight(std::string& text);

// The Windows character-set number for the Unicode block of `codePoint`.
int CharsetOfUnicode(uint32_t codePoint);

// True when some unit of `wide` before its first 0 unit is 256 or more.
bool HasWideCharAbove255(std::u16string_view wide);

// Converts UTF-8 `text` (up to its first 0 byte) to UTF-16. Accepts one- to
// three-byte forms only (no overlong forms, no four-byte forms). Returns the
// number of units, or -1 for invalid input. With a `buffer`, stores the units
// and a terminating 0; when `size` is too small the last slot gets 0 and the
// answer is -1. Without a buffer only counts.
int Utf8ToWide(std::string_view text, char16_t* buffer, size_t size);

// As above into `out`; returns false (and clears `out`) for invalid input.
bool Utf8ToWide(std::string_view text, std::u16string& out);

// Replaces `out` by the UTF-8 form of `wide` up to its first 0 unit;
// surrogates are encoded one by one as three-byte forms.
void WideToUtf8(std::u16string_view wide, std::string& out);

// The entries of a ';'-separated list (an image or search path), in order,
// without the empty ones. The views point into |list|.
std::vector<std::string_view> SplitPathList(std::string_view list);

}  // namespace nivra
