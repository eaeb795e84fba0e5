/*
 * Builds the RTF documents that load a field's stored text or draw a text, and turns a written
 * field document back into a stored text. StoredTextFromRtf takes the writer's output apart in a
 * fixed order: the document tail, the header lines, the allowed control words at the front and
 * back, then the paragraph line ends. DeriveAllowedControlWords gets the allowed list by running
 * the first two of these steps over the document written for an empty field. NormaliseRtf reads
 * and rewrites a document with every run in the base font, and ReduceToPasteFormat rebuilds pasted
 * runs in a target format, keeping only their effects.
 */
#include "platform/rtf/stored_text.h"

#include <algorithm>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "util/ascii.h"

namespace nivra {

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Removes the tail that the document writer ends with, when it is there.
void DropDocumentTail(std::string& rtf) {
  // The size check comes first so that substr never starts before the beginning of a text shorter
  // than the tail.
  if (rtf.size() >= kRtfDocumentTail.size() &&
      std::string_view(rtf).substr(rtf.size() - kRtfDocumentTail.size()) == kRtfDocumentTail)
    rtf.resize(rtf.size() - kRtfDocumentTail.size());
}

// Removes the header lines: while the text begins with "{", everything up to
// and including the first CR LF.
void DropHeaderLines(std::string& rtf) {
  // Each pass removes one line. A text that starts with "{" but has no CR LF is left whole, and
  // the loop stops at the first line that does not open a group.
  while (!rtf.empty() && rtf[0] == '{') {
    const size_t crlf = rtf.find("\r\n");
    if (crlf == std::string::npos)
      return;
    rtf.erase(0, crlf + 2);
  }
}

// Scans a chain of control words at the start of `s`, each a backslash, letters and an optional
// number. An allowed word is erased and the scan goes on at the same place; any other word is kept
// and skipped. The scan ends after a word that is not followed directly by another backslash.
void DropLeadingWords(std::string& s, const std::vector<std::string>& allowed) {
  if (s.empty() || s[0] != '\\')
    return;
  size_t pos = 0;
  while (pos < s.size() && s[pos] == '\\') {
    const size_t start = pos;
    size_t p = pos + 1;
    if (p >= s.size() || !IsAsciiLetter(s[p]))
      return;  // an escape such as \' or \\ ends the words
    while (p < s.size() && IsAsciiLetter(s[p]))
      ++p;
    const std::string_view name = std::string_view(s).substr(start + 1, p - start - 1);
    if (p < s.size() && (s[p] == '-' || (s[p] >= '0' && s[p] <= '9'))) {
      ++p;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9')
        ++p;
    }
    const char delimiter = p < s.size() ? s[p] : '\0';
    if (Contains(allowed, name)) {
      size_t end = p;
      // Only a word at the very start takes its delimiting blank along, so "\fs20 Hello" gives
      // "Hello". After a kept word the blank must stay to end that word: "\b\f0\fs20 x" gives "\b
      // x".
      if (start == 0 && delimiter == ' ')
        ++end;
      s.erase(start, end - start);
      pos = start;
    } else {
      pos = p;
    }
    // A blank, text or the end of the string after the word ends the leading chain.
    if (delimiter != '\\')
      return;
  }
}

// Each pass looks at the text after the last backslash with its trailing non-letters cut off, and
// removes it when it is an allowed word. With "x\fs28 y\fs20 ", the word "fs" goes first; the next
// candidate is "fs28 y", which is not a word of the list, so "x\fs28 y" is kept.
void DropTrailingWords(std::string& s, const std::vector<std::string>& allowed) {
  for (;;) {
    const size_t bs = s.rfind('\\');
    if (bs == std::string::npos)
      return;
    // A backslash right after another is an escaped backslash, as in "x\\", and ends the trimming.
    if (bs > 0 && s[bs - 1] == '\\')
      return;
    std::string word = s.substr(bs + 1);
    while (!word.empty() && !IsAsciiLetter(word.back()))
      word.pop_back();
    if (!Contains(allowed, word) || word == "ulnone")
      return;
    s.resize(bs);
  }
}

// Replaces the CR LF after each "\par" with one blank, so "a\par\r\nb" becomes "a\par b". The
// search resumes just past that blank.
void ParagraphMarksToBlanks(std::string& s) {
  size_t pos = 0;
  while ((pos = s.find("\\par\r\n", pos)) != std::string::npos) {
    s.replace(pos + 4, 2, " ");
    pos += 5;
  }
}

}  // namespace

const char* FontFamilyWord(int family) {
  static constexpr const char* kWords[] = {"nil", "roman", "swiss", "modern", "script", "decor"};
  if (family < 0 || family > 5)
    return "nil";
  return kWords[family];
}

std::string RtfFontTable(const TFieldFont& font) {
  std::string out = "{\\fonttbl{\\f0\\f";
  out += FontFamilyWord(font.family);
  out += "\\fcharset" + std::to_string(font.charset) + " ";
  AppendRtfEscaped(out, font.face);
  out += ";}}";
  return out;
}

std::string BuildFieldRtf(std::string_view storedText, const TFieldFont& font) {
  std::string out = "{\\rtf1\\ansi\\deff0";
  out += RtfFontTable(font);
  out += "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\r\\n";
  out += "\\pard\\plain\\f0\\fs" + std::to_string(font.size) + " ";
  out += storedText;
  out += "\\par}";
  return out;
}

std::string BuildDrawRtf(std::string_view text, const TFieldFont& font, uint32_t rgb) {
  std::string out = "{\\rtf1\\ansi\\deff0";
  out += RtfFontTable(font);
  // The 24-bit colour is split into bytes: 0x102030 gives red 16, green 32 and blue 48.
  out += "{\\colortbl;\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" +
         std::to_string((rgb >> 8) & 0xFF) + "\\blue" + std::to_string(rgb & 0xFF) + ";\\r\\n}";
  out += "\\pard\\plain\\f0\\cf1\\fs" + std::to_string(font.size) + " ";
  out += text;
  out += "}";
  return out;
}

TRtfCharFormat FieldBaseFormat(const TFieldFont& font) {
  TRtfCharFormat f = PlainFormat(0);
  f.size = font.size;
  return f;
}

std::vector<std::string> DeriveAllowedControlWords(std::string_view emptyFieldRtf) {
  std::vector<std::string> list = {"fs", "ltrpar"};
  std::string text(emptyFieldRtf);
  DropDocumentTail(text);
  DropHeaderLines(text);
  // When nothing remains, or a group opens what remains, only the two fixed words are returned.
  if (text.empty() || text[0] == '{')
    return list;
  // The added backslash flushes the last word collected before the end.
  text += '\\';
  std::string word;
  // A backslash closes the word collected so far, letters extend it and digits are skipped, so
  // "\fs20" yields "fs". A blank ends the scan. Duplicates are kept: a line ending in
  // "\f0\fs20\par" adds "f" and "fs" again.
  for (char c : text) {
    if (c == '\\') {
      // \b is never collected, so bold at the edges of a text is not trimmed away.
      if (!word.empty() && word != "b")
        list.push_back(word);
      word.clear();
    } else if (IsAsciiLetter(c)) {
      word += c;
    } else if (c == ' ') {
      break;
    }
  }
  return list;
}

std::string StoredTextFromRtf(std::string rtf, const std::vector<std::string>& allowed) {
  // Header lines are only recognised at the very start of the text, so they must go before the
  // leading words are trimmed.
  DropDocumentTail(rtf);
  DropHeaderLines(rtf);
  DropLeadingWords(rtf, allowed);
  DropTrailingWords(rtf, allowed);
  ParagraphMarksToBlanks(rtf);
  return rtf;
}

bool NormaliseRtf(std::string& rtf, const TRtfCharFormat& base, size_t sourceLength,
                  DiagOutput* diag) {
  TRtfDocument doc = ReadRtf(rtf, base);
  // Each run is appended again through AppendText into a fresh paragraph, now carrying the base
  // font number.
  for (TRtfParagraph& p : doc.paragraphs) {
    TRtfParagraph merged;
    for (TRtfRun& r : p.runs) {
      r.format.font = base.font;
      AppendText(merged, r.text, r.format);
    }
    p = std::move(merged);
  }
  // A count mismatch is reported, but the rewrite below still happens, so `rtf` is replaced in
  // both cases.
  const bool same = CharacterCountOf(doc) == sourceLength;
  if (!same && diag != nullptr)
    diag->Output(kRtfConversionErrorText, "DEBUG", kRtfConversionSeverity);
  rtf = WriteRtfDocument(doc, base);
  return same;
}

TRtfDocument ReduceToPasteFormat(TRtfDocument pasted, const TRtfCharFormat& target) {
  for (TRtfParagraph& p : pasted.paragraphs) {
    TRtfParagraph merged;
    for (const TRtfRun& r : p.runs) {
      // Each run starts from the whole target format, and only the five effect fields are copied
      // over from the pasted run.
      TRtfCharFormat f = target;
      f.bold = r.format.bold;
      f.italic = r.format.italic;
      f.underline = r.format.underline;
      f.strike = r.format.strike;
      f.vertical = r.format.vertical;
      AppendText(merged, r.text, f);
    }
    p = std::move(merged);
  }
  return pasted;
}

}  // namespace nivra
