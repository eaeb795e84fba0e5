// Writes the model of rtf_model.h as RTF, in the exact form that the
// stored-text conversions expect: control words in a fixed order, one space
// after a group of control words that text follows, characters of
// Windows-1252 as \'hh (lower-case hex), other characters as \uN\'3f, and
// a format that differs from the base at the end of the text set back
// (bold "Hello" is "\b Hello\b0 ").
#pragma once

#include <string>
#include <string_view>

#include "platform/rtf/rtf_model.h"

namespace nivra {

// The last characters of every document that WriteRtfDocument writes: the
// mark of the last paragraph and the closing brace.
inline constexpr std::string_view kRtfDocumentTail = "\\par\r\n}\r\n";

// Writes a complete document: a header line "{\rtf1\ansi\deffN" with the
// font table and (when not empty) the colour table, ended by CR LF; then
// "\pard\plain", the font and size of `base`, the paragraphs each ended by
// "\par" and CR LF, and "}" with CR LF.
std::string WriteRtfDocument(const TRtfDocument& doc, const TRtfCharFormat& base);

// Writes the paragraphs only, as a stored text: runs start from `base`,
// paragraphs are separated by "\par " (no mark after the last one), and a
// format left different from `base` at the end is set back.
std::string WriteRtfFragment(const TRtfDocument& doc, const TRtfCharFormat& base);

// Appends `text` (UTF-8) escaped for RTF: "\", "{" and "}" escaped, tab as
// "\tab ", line break as "\line ", characters of Windows-1252 above 127 as
// \'hh, other characters as \uN\'3f (UTF-16 units, N unsigned), other
// control characters dropped.
void AppendRtfEscaped(std::string& out, std::string_view text);

}  // namespace nivra
