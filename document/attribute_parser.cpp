// The attribute text language.
//
// In attribute text (mode 0) an attribute is one or more elements separated
// by "/", optionally after leading comments and one ",". Comments ("<" ...
// ">", nested, RTF markup allowed) may stand between any two symbols; blanks
// may not stand outside comments. An element is a marker ("U", "V" or "-";
// "U" only as the last element) or parts joined by "&". A part is an optional
// lower extreme "(n-)", values joined by "-" (at most 3 ascending numbers for
// a numeric character, state numbers for a multistate one), and an optional
// upper extreme "(-n)". A text character takes comments and the markers "U"
// and "-" only. A directive value (mode 1) takes neither comments, "&",
// extremes nor markers, and does not check exclusivity.
//
// Error positions are indices in the text less the markup characters counted
// inside comments before them, so that they point at what the user sees.
#include <cstdint>
#include <limits>

#include "document/attribute.h"

namespace nivra {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using Ex = TAttributeParseEx;

class AttributeParser {
 public:
  AttributeParser(TAttribute& attribute, std::string_view text, const TAttrCharacter& character,
                  int mode)
      : attr_(attribute),
        text_(text),
        ch_(character),
        type_(character.CharType()),
        numeric_(TAttrCharacter::IsNumericType(type_)),
        real_(type_ == TAttrCharacter::kRealNumeric),
        mode0_(mode == TAttribute::kModeAttributeText),
        markersAllowed_(mode0_) {}

  void Run() {
    for (i_ = 0; i_ < text_.size(); ++i_) {
      if (depth_ > 0) {
        InComment();
      } else {
        Outside();
      }
    }
    // End of text.
    if (depth_ > 0)
      Fail(Ex::kUnclosedOpeningBracket, text_.size());
    if (onlyComments_ || stored_)
      return;
    FinishElement(true);
  }

 private:
  enum Element { kStart, kValue, kVariable, kUnknown, kInapplicable };

  [[noreturn]] void Fail(int32_t type, size_t index) const {
    // "\'" counts as markup for the two hex digits it expects; when they do
    // not follow, the count can pass the index. A position is never negative.
    const int64_t position = static_cast<int64_t>(index) - markup_;
    throw TAttributeParseEx(type, static_cast<int32_t>(position < 0 ? 0 : position));
  }

  void Append(const TAttrChunk& chunk) { attr_.AppendChunk(chunk); }

  void StartWord() {
    inWord_ = true;
    wordLength_ = 0;
    wordParam_ = false;
  }

  void InComment() {
    const char c = text_[i_];
    if (c == '<') {
      ++depth_;  // nested comments are part of the comment's text
      return;
    }
    if (c == '>') {
      --depth_;
      if (depth_ == 0 && i_ > commentStart_ + 1) {
        if (braceDepth_ != 0)
          Fail(Ex::kMarkupUnmatchedBrackets, i_);
        size_t from = commentStart_ + 1;
        size_t to = i_;
        while (from < to && text_[from] == ' ')
          ++from;
        while (to > from && text_[to - 1] == ' ')
          --to;
        // The blank that ends a control word stays, so that the comment
        // written back between brackets reads the same.
        if (to < i_ && wordEndBlank_ == to)
          ++to;
        if (to > from)
          Append(TAttrChunk::Text(std::string(text_.substr(from, to - from))));
        return;
      }
      // A ">" that closes nothing, or an empty comment, is an ordinary character.
    }
    if (inWord_) {
      ++markup_;
      if (IsDigit(c) || (c == '-' && !wordParam_)) {
        wordParam_ = true;
        ++wordLength_;
        return;
      }
      if (IsLetter(c) && !wordParam_) {
        ++wordLength_;
        return;
      }
      inWord_ = false;
      if (c == ' ')
        wordEndBlank_ = i_;
      const bool afterBackslash = wordLength_ == 0;
      if (afterBackslash) {
        if (c == '\'') {
          ++markup_;  // "\'hh" shows as one character
        } else if (c != ' ') {
          --markup_;  // "\\", "\{", "\}" and other control symbols show
        }
        return;
      }
      if (c == '\\') {
        StartWord();
      } else if (c == '{' || c == '}') {
        // A group right after a control word ("\b{}bold", the tidy form of
        // stored text) is markup like any other brace.
        braceDepth_ += c == '{' ? 1 : -1;
      } else if (c != ' ') {
        --markup_;  // visible text; a single space ending the word is markup
      }
      return;
    }
    if (c == '{') {
      ++braceDepth_;
      ++markup_;
    } else if (c == '}') {
      --braceDepth_;
      ++markup_;
    } else if (c == '\\') {
      ++markup_;
      StartWord();
    }
  }

  void Outside() {
    const char c = text_[i_];
    if (inWord_)
      Fail(Ex::kMarkupOutsideComment, i_);
    if (c == '>')
      Fail(Ex::kUnmatchedClosingBracket, i_);
    if (c == '<') {
      if (!mode0_)
        Fail(Ex::kBadSymbol, i_);
      depth_ = 1;
      commentStart_ = i_;
      braceDepth_ = 0;
      if (element_ != kStart && !stored_) {
        FinishElement(false);
        stored_ = true;
      }
      return;  // comments keep the only-comments mark
    }
    HandleSymbol(c);
    onlyComments_ = false;
  }

  void HandleSymbol(char c) {
    if (c == '-' && element_ == kStart) {
      const char after = i_ + 1 < text_.size() ? text_[i_ + 1] : '\0';
      if (numeric_ && (after == '.' || IsDigit(after))) {
        StartNumber();  // a negative number
        return;
      }
      if (!markersAllowed_)
        Fail(Ex::kBadSymbol, i_);
      element_ = kInapplicable;
      markerSeen_ = true;
      return;
    }
    if (c == 'U') {
      if (!markersAllowed_ || element_ != kStart)
        Fail(Ex::kBadSymbol, i_);
      element_ = kUnknown;
      markerSeen_ = true;
      return;
    }
    if (type_ == TAttrCharacter::kText)
      Fail(Ex::kBadSymbol, i_);
    if (c == ',') {
      if (!onlyComments_)
        Fail(Ex::kBadSymbol, i_);
      return;
    }
    if (c == 'V') {
      if (!markersAllowed_ || element_ != kStart)
        Fail(Ex::kBadSymbol, i_);
      element_ = kVariable;
      markerSeen_ = true;
      return;
    }
    if (c == '-' || c == '&') {
      if (element_ != kValue)
        Fail(Ex::kBadSymbol, i_);
      if (!stored_)
        StoreValue(i_ + 1);
      if (c == '&') {
        if (!mode0_)
          Fail(Ex::kBadSymbol, i_);
        Append(TAttrChunk::Symbol(kChunkAnd));
        numberCount_ = 0;
        lastValue_ = kLowestValue;
        lowerGiven_ = false;
        upperGiven_ = false;
      } else {
        Append(TAttrChunk::Symbol(kChunkRange));
      }
      element_ = kStart;
      stored_ = false;
      markersAllowed_ = false;
      return;
    }
    if (c == '/') {
      if (element_ == kUnknown)
        Fail(Ex::kBadSymbol, i_);
      if (!stored_) {
        if (element_ == kVariable) {
          Append(TAttrChunk::Symbol(kChunkVariable));
        } else if (element_ == kInapplicable) {
          Append(TAttrChunk::Symbol(kChunkInapplicable));
        } else if (element_ == kValue) {
          StoreValue(i_ + 1);
        } else {
          Fail(Ex::kBadSymbol, i_);
        }
      }
      Append(TAttrChunk::Symbol(kChunkOr));
      element_ = kStart;
      stored_ = false;
      markersAllowed_ = mode0_;
      markerSeen_ = false;
      numberCount_ = 0;
      lowerGiven_ = false;
      upperGiven_ = false;
      lastValue_ = kLowestValue;
      return;
    }
    if (c == '.') {
      if (!real_)
        Fail(Ex::kBadSymbol, i_);
      // A new number at element start has no point yet.
      if (element_ == kValue && pointSeen_)
        Fail(Ex::kBadSymbol, i_);
    }
    if (c == '(') {
      if (!mode0_)
        Fail(Ex::kBadSymbol, i_);
      Extreme();
      return;
    }
    if (c == '\\')
      Fail(mode0_ ? Ex::kMarkupOutsideComment : Ex::kBadSymbol, i_);
    if (!IsDigit(c) && c != '.')
      Fail(Ex::kBadSymbol, i_);
    // A digit or a point.
    if (markerSeen_ || upperGiven_)
      Fail(Ex::kBadSymbol, i_);
    if (element_ == kStart) {
      StartNumber();
    } else if (stored_) {
      Fail(Ex::kBadSymbol, i_);  // continues a value already written
    }
    if (c == '.')
      pointSeen_ = true;
  }

  void StartNumber() {
    if (numeric_ && ++numberCount_ > 3)
      Fail(Ex::kBadSymbol, i_);
    element_ = kValue;
    valueStart_ = i_;
    pointSeen_ = false;
  }

  // Writes the current value, read from its start up to `end` (exclusive).
  void StoreValue(size_t end) {
    const std::string_view number = text_.substr(valueStart_, end - valueStart_);
    if (numeric_) {
      const TParsedNumber n = ParseNumber(number);
      if (n.value < lastValue_)
        Fail(Ex::kValuesNotAscending, valueStart_);
      Append(TAttrChunk::Number(kChunkValue, n.value, n.decimals));
      lastValue_ = n.value;
      return;
    }
    // A 1-based state number; one too large for 32 bits is no state.
    uint64_t value = 0;
    for (char d : number) {
      if (!IsDigit(d))
        break;
      value = value * 10 + static_cast<uint64_t>(d - '0');
      if (value > std::numeric_limits<uint32_t>::max())
        Fail(Ex::kInvalidStateNumber, valueStart_);
    }
    const int32_t id = ch_.StateId(static_cast<uint32_t>(value));
    if (id == -1)
      Fail(Ex::kInvalidStateNumber, valueStart_);
    if (mode0_ && ch_.IsExclusive() && stateWritten_) {
      Fail(Ex::kExclusiveMultipleStates, valueStart_);
    }
    Append(TAttrChunk::State(id));
    stateWritten_ = true;
  }

  void FinishElement(bool atEnd) {
    switch (element_) {
      case kVariable:
        Append(TAttrChunk::Symbol(kChunkVariable));
        break;
      case kUnknown:
        Append(TAttrChunk::Symbol(kChunkUnknown));
        break;
      case kInapplicable:
        Append(TAttrChunk::Symbol(kChunkInapplicable));
        break;
      case kValue:
        StoreValue(atEnd ? text_.size() : i_ + 1);
        break;
      case kStart:
        if (atEnd)
          Fail(Ex::kBadSymbol, text_.size());
        break;
    }
  }

  // Reads the number of an extreme in [from, to); its first character is
  // at `from`. Needs at least one digit.
  TParsedNumber ExtremeNumber(size_t from, size_t to) const {
    const std::string_view number = text_.substr(from, to - from);
    bool digit = false;
    for (char d : number)
      digit = digit || IsDigit(d);
    if (!digit)
      Fail(Ex::kBadSymbol, from);
    return ParseNumber(number);
  }

  void Extreme() {
    const size_t open = i_;
    if (markerSeen_ || upperGiven_)
      Fail(Ex::kBadSymbol, open);
    if (!numeric_)
      Fail(Ex::kBadSymbol, open);
    pointSeen_ = false;
    const size_t n = text_.size();
    if (numberCount_ > 0 && open + 1 < n && text_[open + 1] == '-') {
      // Upper extreme "(-n)" after the values of the part.
      if (element_ != kValue)
        Fail(Ex::kBadSymbol, open);
      if (!stored_) {
        StoreValue(open + 1);
        stored_ = true;
      }
      markersAllowed_ = false;
      const size_t start = open + 2;
      size_t j = start;
      bool point = false;
      for (; j < n && text_[j] != ')'; ++j) {
        const char d = text_[j];
        if (IsDigit(d) || (d == '-' && j == start))
          continue;
        if (d == '.' && real_ && !point) {
          point = true;
          continue;
        }
        Fail(Ex::kBadSymbol, j);
      }
      if (j >= n)
        Fail(Ex::kBadSymbol, start);
      const TParsedNumber v = ExtremeNumber(start, j);
      if (v.value < lastValue_)
        Fail(Ex::kValuesNotAscending, start);
      Append(TAttrChunk::Number(kChunkUpperExtreme, v.value, v.decimals));
      lastValue_ = v.value;
      upperGiven_ = true;
      i_ = j;  // reading goes on after the ")"
      return;
    }
    // Lower extreme "(n-)" before the values of the part.
    if (element_ != kStart || numberCount_ > 0 || lowerGiven_)
      Fail(Ex::kBadSymbol, open);
    const size_t start = open + 1;
    size_t j = start;
    bool point = false;
    bool ended = false;
    for (; j + 1 < n; ++j) {  // the last character of the text never ends it
      const char d = text_[j];
      if (IsDigit(d))
        continue;
      if (d == '-') {
        if (j == start)
          continue;  // a minus sign
        ended = true;
        break;
      }
      if (d == '.' && real_ && !point) {
        point = true;
        continue;
      }
      Fail(Ex::kBadSymbol, j);
    }
    if (!ended || text_[j + 1] != ')')
      Fail(Ex::kBadSymbol, start);
    const TParsedNumber v = ExtremeNumber(start, j);
    Append(TAttrChunk::Number(kChunkLowerExtreme, v.value, v.decimals));
    lastValue_ = v.value;
    lowerGiven_ = true;
    element_ = kStart;
    stored_ = false;
    i_ = j + 1;  // reading goes on after the ")"
  }

  TAttribute& attr_;
  const std::string_view text_;
  const TAttrCharacter& ch_;
  const int type_;
  const bool numeric_;
  const bool real_;
  const bool mode0_;

  size_t i_ = 0;
  Element element_ = kStart;
  size_t valueStart_ = 0;
  bool stored_ = false;
  bool markerSeen_ = false;
  bool markersAllowed_;
  bool lowerGiven_ = false;
  bool upperGiven_ = false;
  bool stateWritten_ = false;
  bool onlyComments_ = true;
  int numberCount_ = 0;
  float lastValue_ = kLowestValue;
  bool pointSeen_ = false;

  int depth_ = 0;
  size_t commentStart_ = 0;
  int braceDepth_ = 0;
  bool inWord_ = false;
  size_t wordLength_ = 0;  // characters after the backslash
  bool wordParam_ = false;
  int64_t markup_ = 0;
  size_t wordEndBlank_ = SIZE_MAX;  // index of the blank that ended the last control word
};

}  // namespace

void TAttribute::Parse(std::string_view text, const TAttrCharacter* character, int mode) {
  if (character == nullptr) {
    if (!text.empty())
      AppendChunk(TAttrChunk::Text(std::string(text)));
    return;
  }
  const int type = character->CharType();
  if (type == TAttrCharacter::kUndefined || type > TAttrCharacter::kCyclic || type < 0) {
    if (!text.empty())
      throw TAttributeParseEx(TAttributeParseEx::kTypeUndefined, 0);
    return;
  }
  AttributeParser(*this, text, *character, mode).Run();
}

}  // namespace nivra
