// A single-pass RTF reader with an explicit group stack (no recursion, so a
// deeply nested input cannot exhaust the call stack).
#include "platform/rtf/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "util/ascii.h"
#include "util/cp1252.h"

namespace nivra {

namespace {

// Says where the current group's content goes: kText into paragraphs, kSkip nowhere, and the table
// kinds into font or colour entries.
enum class Dest : uint8_t { kText, kSkip, kFontTable, kColourTable };

struct Group {
  TRtfCharFormat format;
  Dest dest = Dest::kText;
  int uc = 1;  // fallback characters after \uN
};

// Parameters beyond this are clamped; RTF numbers are 16-bit in practice.
constexpr long kParamLimit = 1000000000;
// Upper bound for \fs; a larger value is clamped to this instead of being taken.
constexpr int kMaxFontSize = 3276;  // half-points
constexpr int kMaxUc = 16;

bool IsLetter(char c) {
  return IsAsciiLetter(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
  return IsAsciiDigit(static_cast<unsigned char>(c));
}

int HexValue(char c) {
  return HexDigitValue(static_cast<unsigned char>(c));
}

struct NamedSymbol {
  const char* word;
  char32_t code;
};

constexpr NamedSymbol kNamedSymbols[] = {
    {"lquote", 0x2018},    {"rquote", 0x2019},  {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"bullet", 0x2022},  {"endash", 0x2013},
    {"emdash", 0x2014},    {"enspace", 0x2002}, {"emspace", 0x2003},
};

// Destinations whose whole group is passed over.
constexpr const char* kSkippedDestinations[] = {
    "author",
    "buptim",
    "colorschememapping",
    "comment",
    "creatim",
    "datastore",
    "doccomm",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "listoverridetable",
    "listtable",
    "object",
    "operator",
    "pict",
    "printim",
    "revtbl",
    "revtim",
    "rsidtbl",
    "stylesheet",
    "subject",
    "themedata",
    "title",
    "xmlnstbl",
    "fldinst",
    "generator",
    "pgdsctbl",
};

// Holds the whole parse state for one input: a position into the borrowed input, the group stack
// (whose bottom entry is never popped), the pending fallback count and surrogate, and the font and
// colour entries being built.
class Reader {
 public:
  // The bottom group's format is what \plain gives for a complete document, and the caller's base
  // for a fragment.
  Reader(std::string_view in, const TRtfCharFormat& base) : in_(in) {
    document_ = IsRtfDocument(in);
    Group g;
    g.format = document_ ? PlainFormat(0) : base;
    stack_.push_back(g);
  }

  TRtfDocument Run() {
    // Each step consumes at least one byte (a brace, a control sequence or a raw character), so
    // the loop ends on any input.
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        skipping_ = 0;
        FlushFontName();
        stack_.push_back(stack_.back());
        // Only the token directly after '{' may be \* that marks the group as a skipped
        // destination.
        groupStart_ = true;
        continue;
      }
      // Read and cleared before every token, so only the first token after '{' sees true.
      const bool atGroupStart = groupStart_;
      groupStart_ = false;
      if (c == '}') {
        ++pos_;
        skipping_ = 0;
        // Attaches name text gathered in a font table group to its font before the group's state
        // is dropped.
        if (Top().dest == Dest::kFontTable)
          FlushFontName();
        // An unmatched '}' never pops the bottom group, so extra closing braces are ignored.
        if (stack_.size() > 1)
          stack_.pop_back();
        continue;
      }
      if (c == '\\') {
        ReadControl(atGroupStart);
        continue;
      }
      ++pos_;
      // Raw line ends are only formatting; a paragraph breaks only on \par, \page, \sect or a
      // backslash before a line end.
      if (c == '\r' || c == '\n')
        continue;
      const unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F)
        continue;
      if (Top().dest == Dest::kFontTable && c == ';') {
        if (Skipped())
          continue;
        EndFontEntry();
        continue;
      }
      if (Top().dest == Dest::kColourTable && c == ';') {
        if (Skipped())
          continue;
        EndColour();
        continue;
      }
      // Raw bytes are read as Windows-1252.
      Character(Cp1252ToUnicode(b));
    }
    FlushFontName();
    // A high surrogate still waiting for its partner at end of input becomes U+FFFD. After that, a
    // complete document drops a trailing empty paragraph: "{\rtf1 a\par}" gives one paragraph "a",
    // while the fragment "a\par" keeps two paragraphs.
    if (pendingHigh_ != 0) {
      pendingHigh_ = 0;
      Emit(0xFFFD);
    }
    // A complete document ends with the mark of its last paragraph.
    if (document_ && endedWithPar_ && doc_.paragraphs.size() > 1 &&
        doc_.paragraphs.back().runs.empty())
      doc_.paragraphs.pop_back();
    return std::move(doc_);
  }

 private:
  Group& Top() { return stack_.back(); }

  // True when this character is a fallback of a preceding \uN and is dropped.
  bool Skipped() {
    // Each text character, hex escape, symbol or control word consumes one slot of skipping_.
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    return false;
  }

  // A character of content (text or table entry), before fallback handling.
  void Character(char32_t c) {
    if (Skipped())
      return;
    Deliver(c);
  }

  void Deliver(char32_t c) {
    switch (Top().dest) {
      case Dest::kSkip:
      case Dest::kColourTable:
        return;
      case Dest::kFontTable:
        // Font names keep only printable characters, and only while an entry is open between \fN
        // and its ';'.
        if (c >= 0x20 && c != 0x7F && inFontEntry_)
          AppendUtf8(fontName_, c);
        return;
      case Dest::kText:
        Emit(c);
        return;
    }
  }

  void Emit(char32_t c) {
    if (pendingHigh_ != 0) {
      const char32_t high = pendingHigh_;
      pendingHigh_ = 0;
      if (c >= 0xDC00 && c <= 0xDFFF) {
        c = 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00);
      } else {
        // An unpaired high surrogate becomes U+FFFD, and the current character is then handled on
        // its own.
        Emit(0xFFFD);
      }
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      pendingHigh_ = c;
      return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF)
      c = 0xFFFD;
    // Other control characters are dropped; only tab and line break reach runs, which keeps
    // paragraph breaks structural.
    if (c < 0x20 && c != '\t' && c != '\v')
      return;
    if (c == 0x7F)
      return;
    // Any emitted character means the input no longer ends with a paragraph mark.
    endedWithPar_ = false;
    std::string utf8;
    AppendUtf8(utf8, c);
    AppendText(doc_.paragraphs.back(), utf8, Top().format);
  }

  void Paragraph() {
    // Breaks outside text destinations are ignored, so a \par inside a table or a skipped group
    // adds no paragraph.
    if (Top().dest != Dest::kText)
      return;
    if (pendingHigh_ != 0) {
      pendingHigh_ = 0;
      Emit(0xFFFD);
    }
    doc_.paragraphs.emplace_back();
    endedWithPar_ = true;
  }

  // At most 32 letters of a word are kept, and one space after the word or number is consumed as
  // its delimiter. For "\fs24 x", the word is "fs", the parameter is 24 and x is text.
  void ReadControl(bool atGroupStart) {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) {
      // A lone backslash at end of input is kept as a literal character.
      Character('\\');
      return;
    }
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c, atGroupStart);
      return;
    }
    std::string word;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
      if (word.size() < 32)
        word += in_[pos_];
      ++pos_;
    }
    bool hasParam = false;
    long param = 0;
    bool negative = false;
    // '-' counts as a sign only when a digit follows; otherwise it is left for the next token.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParam = true;
      // Once param reaches kParamLimit, further digits are consumed but no longer added.
      if (param < kParamLimit)
        param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (param > kParamLimit)
      param = kParamLimit;
    if (negative)
      param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ')
      ++pos_;
    if (word == "bin") {
      // Binary data of a picture or object: passed over byte by byte, so
      // that a brace inside it does not end a group.
      if (param > 0)
        pos_ += std::min(static_cast<size_t>(param), in_.size() - pos_);
      return;
    }
    if (Skipped())
      return;
    ControlWord(word, hasParam, param);
  }

  void ControlSymbol(char c, bool atGroupStart) {
    switch (c) {
      case '*':
        // \* marks a destination only as the first token of a group; elsewhere it is ignored.
        if (atGroupStart)
          Top().dest = Dest::kSkip;
        return;
      case '\'': {
        // \'hh needs two hex digits; otherwise the quote itself becomes a character and the
        // following bytes are read normally.
        if (pos_ + 1 < in_.size() && HexValue(in_[pos_]) >= 0 && HexValue(in_[pos_ + 1]) >= 0) {
          const int b = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
          pos_ += 2;
          Character(Cp1252ToUnicode(static_cast<unsigned char>(b)));
          return;
        }
        Character('\'');
        return;
      }
      case '~':
        Character(0xA0);
        return;
      case '-':
        Character(0xAD);
        return;
      case '_':
        Character(0x2011);
        return;
      case '\r':
      case '\n':
        // A backslash before a raw line end is a paragraph break, unless it is a fallback
        // character.
        if (Skipped())
          return;
        Paragraph();
        return;
      default: {
        const unsigned char b = static_cast<unsigned char>(c);
        // Escaped control bytes produce nothing but still use up a fallback slot.
        if (b < 0x20 || b == 0x7F) {
          Skipped();
          return;
        }
        Character(Cp1252ToUnicode(b));
        return;
      }
    }
  }

  // \b and \b1 switch on; \b0 switches off.
  static bool OnOff(bool hasParam, long param) { return !hasParam || param != 0; }

  void ControlWord(const std::string& w, bool hasParam, long param) {
    Group& g = Top();
    if (g.dest == Dest::kSkip)
      return;
    // Destination words change only the current group; its closing brace restores the outer
    // destination.
    for (const char* d : kSkippedDestinations) {
      if (w == d) {
        g.dest = Dest::kSkip;
        return;
      }
    }
    if (w == "fonttbl") {
      g.dest = Dest::kFontTable;
      return;
    }
    if (w == "colortbl") {
      g.dest = Dest::kColourTable;
      // A new colour table starts with no component seen, so a leading ';' gives the automatic
      // entry.
      colourSet_ = false;
      return;
    }
    if (w == "u") {
      if (!hasParam)
        return;
      long n = param;
      if (n < 0)
        n += 65536;  // RTF writes code points above 32767 as negative 16-bit numbers
      if (n < 0 || n > 0xFFFF)
        n = 0xFFFD;
      Deliver(static_cast<char32_t>(n));
      skipping_ = g.uc;
      return;
    }
    if (w == "uc") {
      g.uc = param < 0 ? 0 : param > kMaxUc ? kMaxUc : static_cast<int>(param);
      return;
    }
    if (g.dest == Dest::kFontTable) {
      FontTableWord(w, hasParam, param);
      return;
    }
    if (g.dest == Dest::kColourTable) {
      ColourTableWord(w, param);
      return;
    }
    TRtfCharFormat& f = g.format;
    // \page and \sect are read as plain paragraph breaks.
    if (w == "par" || w == "page" || w == "sect") {
      Paragraph();
      return;
    }
    if (w == "line") {
      Deliver('\v');
      return;
    }
    if (w == "tab") {
      Deliver('\t');
      return;
    }
    if (!hasParam) {
      // Named symbols match only without a parameter, so \bullet1 is passed over.
      for (const NamedSymbol& s : kNamedSymbols) {
        if (w == s.word) {
          Deliver(s.code);
          return;
        }
      }
    }
    if (w == "deff") {
      // \deff changes no format already set; it is used only by later \plain words.
      doc_.deff = static_cast<int>(param < 0 ? 0 : param);
    } else if (w == "plain") {
      f = PlainFormat(doc_.deff);
    } else if (w == "f") {
      // \f without a parameter, or with a negative one, leaves the font unchanged.
      if (hasParam && param >= 0)
        f.font = static_cast<int>(param);
    } else if (w == "fs") {
      // \fs0 or a bare \fs gives the default 24; \fs99999 gives 3276.
      f.size = !hasParam || param <= 0 ? 24
               : param > kMaxFontSize  ? kMaxFontSize
                                       : static_cast<int>(param);
    } else if (w == "cf") {
      // A non-negative index is kept even when the table has no such entry; FindColour returns
      // null for it.
      f.colour = param < 0 ? 0 : static_cast<int>(param);
    } else if (w == "b") {
      f.bold = OnOff(hasParam, param);
    } else if (w == "i") {
      f.italic = OnOff(hasParam, param);
    } else if (w == "ul") {
      f.underline = OnOff(hasParam, param);
    } else if (w == "ulnone") {
      f.underline = false;
    } else if (w == "strike") {
      f.strike = OnOff(hasParam, param);
    } else if (w == "super") {
      f.vertical = TRtfVertical::kSuper;
    } else if (w == "sub") {
      f.vertical = TRtfVertical::kSub;
    } else if (w == "nosupersub") {
      f.vertical = TRtfVertical::kNone;
    }
  }

  // \fN opens a new entry; other font words change the last entry only while it is open.
  void FontTableWord(const std::string& w, bool hasParam, long param) {
    if (w == "f" && hasParam) {
      FlushFontName();
      TRtfFont font;
      font.number = static_cast<int>(param < 0 ? 0 : param);
      doc_.fonts.push_back(font);
      inFontEntry_ = true;
      fontName_.clear();
      return;
    }
    if (!inFontEntry_)
      return;
    TRtfFont& font = doc_.fonts.back();
    if (w == "fcharset") {
      font.charset = static_cast<int>(param < 0 ? 0 : param > 255 ? 255 : param);
      return;
    }
    static constexpr const char* kFamilies[] = {"fnil",    "froman", "fswiss", "fmodern",
                                                "fscript", "fdecor", "ftech",  "fbidi"};
    for (const char* fam : kFamilies) {
      if (w == fam) {
        // Stores the family without its leading 'f', so \froman gives "roman".
        font.family = fam + 1;
        return;
      }
    }
  }

  // Name text gathered in fontName_ is appended to the open entry on ';', on either brace or at
  // end of input, so a name split by a nested group is joined.
  void FlushFontName() {
    if (inFontEntry_ && !fontName_.empty())
      doc_.fonts.back().name += fontName_;
    fontName_.clear();
  }

  void EndFontEntry() {
    FlushFontName();
    inFontEntry_ = false;
  }

  void ColourTableWord(const std::string& w, long param) {
    // Components are clamped to 0..255, and a word without a parameter sets 0.
    const uint8_t v = static_cast<uint8_t>(param < 0 ? 0 : param > 255 ? 255 : param);
    if (w == "red") {
      colour_.red = v;
    } else if (w == "green") {
      colour_.green = v;
    } else if (w == "blue") {
      colour_.blue = v;
    } else {
      return;
    }
    colourSet_ = true;
  }

  // An entry with no component word is stored as the automatic colour with zeroed components.
  // Either way, the next entry starts from zero.
  void EndColour() {
    TRtfColour c = colour_;
    c.automatic = !colourSet_;
    if (c.automatic)
      c = TRtfColour{};
    doc_.colours.push_back(c);
    colour_ = TRtfColour{};
    colourSet_ = false;
  }

  // The input is borrowed and must outlive Run.
  std::string_view in_;
  size_t pos_ = 0;
  bool document_ = false;
  bool groupStart_ = false;
  bool endedWithPar_ = false;
  int skipping_ = 0;
  // High surrogate waiting for its low half, 0 when none.
  char32_t pendingHigh_ = 0;
  std::vector<Group> stack_;
  TRtfDocument doc_;
  bool inFontEntry_ = false;
  std::string fontName_;
  TRtfColour colour_;
  bool colourSet_ = false;
};

}  // namespace

// Leading spaces, tabs and line ends are allowed. The match is case-sensitive and needs only the
// five characters "{\rtf", with no version required.
bool IsRtfDocument(std::string_view rtf) {
  size_t i = 0;
  while (i < rtf.size() && (rtf[i] == ' ' || rtf[i] == '\t' || rtf[i] == '\r' || rtf[i] == '\n'))
    ++i;
  return rtf.substr(i, 5) == "{\\rtf";
}

// Each call builds a fresh reader, so no state carries over between calls.
TRtfDocument ReadRtf(std::string_view rtf, const TRtfCharFormat& base) {
  return Reader(rtf, base).Run();
}

}  // namespace nivra
