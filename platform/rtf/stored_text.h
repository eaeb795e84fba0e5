// Conversions between stored texts and the RTF of the rich-text fields.
//
// A stored text is the body of an RTF document without header, font table or
// colour table (for example "\b Hello\b0 "). A field loads it by wrapping it
// into a complete document made from the field's font, and gives it back by
// writing its content as a document and removing again what the writer puts
// around every text: the header lines, the boilerplate control words at both
// ends and the paragraph line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtf/rtf_model.h"
#include "util/exception.h"

namespace nivra {

// The font of a field as the RTF header names it.
struct TFieldFont {
  std::string face = "Arial";
  int family = 2;   // pitch-and-family >> 4: 0 nil, 1 roman, 2 swiss, 3 modern, 4 script, 5 decor
  int charset = 0;  // ANSI
  int size = 20;    // half-points
};

// The RTF family word of a family number; numbers without a word give "nil".
const char* FontFamilyWord(int family);

// The font table of a document in `font`, font number 0:
// "{\fonttbl{\f0\f<family>\fcharset<n> <face>;}}". The face is escaped as
// text ("\", "{" and "}" escaped, characters above 127 as escapes).
std::string RtfFontTable(const TFieldFont& font);

// The complete document that loads `storedText` into a field with `font`:
// "{\rtf1\ansi\deff0{\fonttbl{\f0\f<family>\fcharset<n> <face>;}}" followed
// by the colour table "{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}",
// the two ignored words "\r\n", "\pard\plain\f0\fs<size> ", the text and
// "\par}".
std::string BuildFieldRtf(std::string_view storedText, const TFieldFont& font);

// The complete document that draws `text` in `font` and colour `rgb`
// (0xRRGGBB): the font table as above, a one-colour table and "\cf1".
std::string BuildDrawRtf(std::string_view text, const TFieldFont& font, uint32_t rgb);

// The format that a field's own text starts in: font 0 at the field's size.
TRtfCharFormat FieldBaseFormat(const TFieldFont& font);

// Derives the control words that the writer puts around every text from the
// document `emptyFieldRtf` written for an empty field: the tail of the
// document and the header lines are dropped, then the words of what is left
// are collected up to the first blank. The list always starts with "fs" and
// "ltrpar"; "b" is never taken.
std::vector<std::string> DeriveAllowedControlWords(std::string_view emptyFieldRtf);

// Turns the document `rtf` written for a field into a stored text: drops the
// document tail, removes the header lines, removes leading and trailing
// control words of `allowed` (a trailing "\ulnone" always stays) and writes
// each paragraph mark as "\par ".
std::string StoredTextFromRtf(std::string rtf, const std::vector<std::string>& allowed);

// Normalises a field's document: every run takes the field's font number
// (sizes and effects stay) and the document is written again. When the text
// read has a different number of characters than `sourceLength` (the field's
// own count), "Internal RTF text conversion error" is reported to `diag`
// (when not null) with the title "DEBUG": the conversion went wrong, but the
// user's text is still written. Returns false when the lengths differ.
bool NormaliseRtf(std::string& rtf, const TRtfCharFormat& base, size_t sourceLength,
                  DiagOutput* diag);

// The severity of the conversion report: a warning, for the diagnostic log.
inline constexpr int kRtfConversionSeverity = 2;
inline constexpr const char* kRtfConversionErrorText = "Internal RTF text conversion error";

// Pasted text takes the target's look: every run gets the font, size and
// colour of `target`; bold, italic, underline, strike-out, superscript and
// subscript of the pasted runs stay.
TRtfDocument ReduceToPasteFormat(TRtfDocument pasted, const TRtfCharFormat& target);

}  // namespace nivra
