#pragma once

#include <string>
#include <string_view>

namespace nivra {

// Stored texts of a data set are in the Windows-1252 character set. Bytes
// 0x80-0x9F are the curly quotes, dashes, the euro sign and friends there,
// not the C1 control characters of Latin-1; every other byte is the same
// code point as in Latin-1.

// Returns the Unicode code point of byte `b`. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// code point of the same number, so that no byte is ever lost.
char32_t Cp1252ToUnicode(unsigned char b);

// Returns the Windows-1252 byte for code point `c` (0-255), or -1 when the
// character set has no byte for it.
int UnicodeToCp1252(char32_t c);

// Appends the UTF-8 form of code point `c` to `out`. Code points above
// U+10FFFF and surrogates are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

// Returns the UTF-8 form of Windows-1252 text `text`.
std::string Cp1252ToUtf8(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Text of unknown encoding for showing: `text` itself when it is valid
// UTF-8, else its bytes read as Windows-1252.
std::string ShownUtf8(std::string_view text);

}  // namespace nivra
