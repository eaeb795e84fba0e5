// Reads the RTF that stored texts, logs and the rich-text fields use into the
// model of rtf_model.h.
//
// Understood: \rtf1 \ansi \deff, the font and colour tables, \pard \plain
// \f \fs \cf \b \i \ul \ulnone \strike \super \sub \nosupersub \par \line
// \tab, the named typographic symbols, \'hh (Windows-1252) and \uN with its
// fallback (\ucN), groups, and destinations that are skipped whole ({\* ...}
// and the document-information, style and picture destinations, \binN data
// included). Every other
// control word is passed over; raw bytes above 127 are Windows-1252.
//
// The reader never fails: damaged RTF (unbalanced braces, a truncated escape,
// absurd numbers) is read as far as it makes sense.
#pragma once

#include <string_view>

#include "platform/rtf/rtf_model.h"

namespace nivra {

// Reads `rtf`. A text that begins with "{\rtf" (after blanks) is a complete
// document: its font starts as \plain gives it, and a paragraph mark at its
// very end closes the last paragraph rather than opening an empty one. Any
// other text is a fragment (a stored text): its runs start in `base`, and
// each \par opens a new paragraph.
TRtfDocument ReadRtf(std::string_view rtf, const TRtfCharFormat& base = TRtfCharFormat{});

// True when `rtf` is a complete document in the sense of ReadRtf.
bool IsRtfDocument(std::string_view rtf);

}  // namespace nivra
