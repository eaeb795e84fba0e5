// The argument parser: the small readers of numbers, ranges, lists, texts
// and names, and ReadArguments by argument type (0 to 34).
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "directives/c_locale.h"
#include "directives/directives_inout.h"
#include "document/attribute.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// Kind selectors passed to IdByNumber to choose between character and item numbering.
constexpr int kCharKind = 1;
constexpr int kItemKind = 2;

// Saturates instead of wrapping when long is wider than 32 bits, for example 99999999999 becomes
// 4294967295.
uint32_t Clamp32(unsigned long v) {
  return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}

bool EndsWith(const std::string& s, char c) {
  return !s.empty() && s.back() == c;
}
bool StartsWithDigit(const std::string& s) {
  return !s.empty() && cloc::IsDigit(static_cast<unsigned char>(s[0]));
}

// An argument group carrying only an id; callers add a value or values afterwards.
TDirArgs GroupWithId(int32_t id) {
  TDirArgs a;
  a.id = id;
  return a;
}

// Decimals written after the point in the part of `text` that was read.
uint8_t DecimalsOf(const std::string& text, size_t used) {
  // Only a point inside the part that was read counts. For "2.50,x" with used 4, the point is at 1
  // and 2 decimals are recorded. For "3,1.5" with used 1, the point lies beyond the read part, so
  // the result is 0. The count is capped at 255 to fit uint8_t.
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot >= used)
    return 0;
  return static_cast<uint8_t>(std::min<size_t>(used - dot - 1, 255));
}

}  // namespace

// ---- Token-front parsers -------------------------------------------------

void TDirectivesInOut::ReadUntilClosing(std::string& text, char close) {
  // Appends the following tokens, with their delimiters kept and without RTF, until the text ends
  // with `close` or the input ends. The closing character is stripped only when it was found, so
  // an unterminated quote keeps everything read.
  std::string more;
  while (!EndsWith(text, close)) {
    if (ReadToken(more, kTokKeepDelim | kTokNoRtf) <= 0)
      break;
    text += more;
  }
  if (EndsWith(text, close))
    text.pop_back();
}

// `n` is left unchanged when no digits were read; the token itself is not consumed.
size_t TDirectivesInOut::ParseNumberPrefix(const std::string& token, uint32_t& n) {
  size_t used = 0;
  const unsigned long v = cloc::StrToUl(token.c_str(), &used);
  if (used != 0)
    n = Clamp32(v);
  return used;
}

// Consumes the digits it read, so callers can go on checking the separator that follows.
bool TDirectivesInOut::ParseNumber(std::string& token, uint32_t& n) {
  const size_t used = ParseNumberPrefix(token, n);
  token.erase(0, used);
  return used != 0;
}

// "3-7:" gives lo 3, hi 7 and leaves ":". "5" gives lo = hi = 5. For "5-x" the "5-" is consumed
// and false is returned with lo = hi = 5. Whether lo is at most hi is left to the caller.
bool TDirectivesInOut::ParseRange(std::string& token, uint32_t& lo, uint32_t& hi) {
  size_t used = 0;
  unsigned long v = cloc::StrToUl(token.c_str(), &used);
  if (used == 0)
    return false;
  lo = hi = Clamp32(v);
  size_t total = used;
  if (total < token.size() && token[total] == '-') {
    ++total;
    v = cloc::StrToUl(token.c_str() + total, &used);
    if (used == 0) {
      token.erase(0, total);
      return false;
    }
    hi = Clamp32(v);
    total += used;
  }
  token.erase(0, total);
  return true;
}

bool TDirectivesInOut::ParseReal(std::string& token, double& x) {
  size_t used = 0;
  x = cloc::StrToD(token.c_str(), &used);
  if (used == 0)
    return false;
  token.erase(0, used);
  return true;
}

// Stores the number as a float together with the count of decimals written. With integerOnly, any
// point in the read part throws kDirBadNumber, so "2.0" is refused even though its value is whole.
bool TDirectivesInOut::ParseRealValue(std::string& token, TDirValue& value, bool integerOnly) {
  size_t used = 0;
  const double x = cloc::StrToD(token.c_str(), &used);
  if (used == 0)
    return false;
  const uint8_t dec = DecimalsOf(token, used);
  if (integerOnly && token.substr(0, used).find('.') != std::string::npos)
    throw TDirInOutEx(kDirBadNumber);
  value = TDirValue::Float(static_cast<float>(x), dec);
  token.erase(0, used);
  return true;
}

// Reads colon-separated ranges up to `stop`. With stop '.', "1-3:7." yields 1, 2, 3, 7 and leaves
// ".". An empty token returns false. On failure the numbers read so far stay in `numbers`.
bool TDirectivesInOut::ParseRangeList(std::string& token, std::vector<uint32_t>& numbers, char stop,
                                      uint32_t limit) {
  bool ok = !token.empty();
  while (!token.empty()) {
    if (stop != 0 && token[0] == stop)
      break;
    uint32_t lo = 0, hi = 0;
    ok = ParseRange(token, lo, hi) && hi >= lo;
    // A range beyond every number the caller accepts is refused before it
    // is expanded.
    if (ok && hi != lo && (hi > limit || numbers.size() + (hi - lo) >= limit))
      ok = false;
    if (ok && numbers.size() >= limit + size_t{1})
      ok = false;
    if (!ok)
      break;
    // uint64_t keeps the loop from wrapping when hi is UINT32_MAX.
    for (uint64_t n = lo; n <= hi; ++n)
      numbers.push_back(static_cast<uint32_t>(n));
    if (!token.empty() && token[0] == ':')
      token.erase(0, 1);
  }
  return ok;
}

// Reads slash-separated numbers such as "4/9/12" up to `stop`.
bool TDirectivesInOut::ParseNumberList(std::string& token, std::vector<uint32_t>& numbers,
                                       char stop) {
  bool ok = token.size() > 1;
  while (!token.empty()) {
    if (stop != 0 && token[0] == stop)
      break;
    uint32_t n = 0;
    if (!ParseNumber(token, n)) {
      ok = false;
      break;
    }
    numbers.push_back(n);
    if (!token.empty() && token[0] == '/')
      token.erase(0, 1);
    else if (!token.empty() && token[0] != stop) {
      ok = false;
      break;
    }
  }
  return ok;
}

// ---- Token readers -----------------------------------------------------

int32_t TDirectivesInOut::ReadInteger() {
  std::string tok;
  if (ReadToken(tok, 0) <= 0)
    throw TDirInOutEx(kDirBadData);
  size_t used = 0;
  const long v = cloc::StrToL(tok.c_str(), &used);
  if (used == 0 || used != tok.size() || v > INT32_MAX || v < INT32_MIN)
    throw TDirInOutEx(kDirBadNumber);
  return static_cast<int32_t>(v);
}

TDirValue TDirectivesInOut::ReadReal(bool integerOnly) {
  std::string tok;
  if (ReadToken(tok, 0) <= 0)
    throw TDirInOutEx(kDirBadData);
  TDirValue v;
  std::string rest = tok;
  // Trailing text after the number, as in "2.5x", makes the token invalid.
  if (!ParseRealValue(rest, v, integerOnly) || !rest.empty())
    throw TDirInOutEx(kDirBadNumber);
  return v;
}

// Counts bracket depth across tokens. A '<' opens only at the start of a token or right after
// another bracket, and a '>' closes only at the end or right before another bracket, so brackets
// inside words do not count. "<see <note>>" read as the tokens "<see" and "<note>>" reaches depth
// 0 and yields "see <note>". Input that ends while a bracket is open throws kDirBadDelimiter.
bool TDirectivesInOut::ReadBracketedText(std::string& text) {
  text.clear();
  std::string tok;
  if (ReadToken(tok, kTokNoRtf) <= 0)
    throw TDirInOutEx(kDirBadData);
  if (!tok.starts_with('<'))
    throw TDirInOutEx(kDirBadDelimiter);
  int depth = 0;
  for (;;) {
    const size_t n = tok.size();
    for (size_t i = 0; i < n; ++i) {
      const char c = tok[i];
      if (c == '<' && (i == 0 || tok[i - 1] == '<' || tok[i - 1] == '>')) {
        ++depth;
      } else if (c == '>' && (i + 1 == n || tok[i + 1] == '<' || tok[i + 1] == '>')) {
        if (depth == 0)
          throw TDirInOutEx(kDirUnmatchedBracket);
        --depth;
      }
    }
    // Tokens are joined with single spaces, so the original spacing is not kept.
    if (!text.empty())
      text.push_back(' ');
    text += tok;
    if (depth <= 0)
      break;
    if (ReadToken(tok, kTokNoRtf) <= 0)
      throw TDirInOutEx(kDirBadDelimiter);
  }
  text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  return true;
}

// Three forms: a quoted text becomes one word; a parenthesised list is split on spaces, with
// quoted words kept whole, and sets `bracketed`; anything else is a single word. `("red fruit"
// 3-5)` gives "red fruit" and "3-5". Returns false at end of input or for an empty quote.
bool TDirectivesInOut::ReadWordList(std::vector<std::string>& words, bool& bracketed) {
  words.clear();
  bracketed = false;
  std::string tok;
  if (ReadToken(tok, 0) <= 0)
    return false;
  if (tok.starts_with('"')) {
    std::string text = tok.substr(1);
    ReadUntilClosing(text, '"');
    if (text.empty())
      return false;
    words.push_back(text);
    return true;
  }
  if (tok.starts_with('(')) {
    bracketed = true;
    std::string text = tok.substr(1);
    ReadUntilClosing(text, ')');
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && cloc::IsSpace(static_cast<unsigned char>(text[i])))
        ++i;
      if (i >= text.size())
        break;
      if (text[i] == '"') {
        size_t j = i + 1;
        size_t close = std::string::npos;
        for (size_t k = j; k < text.size(); ++k) {
          // Inside the list, a quote closes only when a space or the end follows it, so a quote
          // inside a word stays part of the word.
          if (text[k] == '"' &&
              (k + 1 == text.size() || cloc::IsSpace(static_cast<unsigned char>(text[k + 1])))) {
            close = k;
            break;
          }
        }
        const size_t end = close == std::string::npos ? text.size() : close;
        if (end > j)
          words.push_back(text.substr(j, end - j));
        i = close == std::string::npos ? text.size() : close + 1;
      } else {
        size_t j = i;
        while (j < text.size() && !cloc::IsSpace(static_cast<unsigned char>(text[j])))
          ++j;
        words.push_back(text.substr(i, j - i));
        i = j;
      }
    }
    return !words.empty();
  }
  words.push_back(tok);
  return true;
}

// Returns either a name or an ordered range, never both. A quoted "12" is still read as a range.
// With keywordOnly, any leading digit throws kDirKeywordNotAlpha. The range must fill the whole
// token, otherwise kDirBadRange is thrown.
bool TDirectivesInOut::ReadNameOrRange(std::string& name, uint32_t& lo, uint32_t& hi,
                                       bool keywordOnly) {
  name.clear();
  lo = hi = 0;
  std::string tok;
  if (ReadToken(tok, 0) <= 0)
    return false;
  std::string text = tok;
  if (text.starts_with('"')) {
    text.erase(0, 1);
    ReadUntilClosing(text, '"');
    if (text.empty())
      return false;
  }
  if (StartsWithDigit(text)) {
    if (keywordOnly)
      throw TDirInOutEx(kDirKeywordNotAlpha);
    std::string rest = text;
    if (!ParseRange(rest, lo, hi) || !rest.empty() || hi < lo)
      throw TDirInOutEx(kDirBadRange);
    return true;
  }
  name = text;
  return true;
}

// Splits "name,value" or "range,value". "3-5,2.5" gives lo 3, hi 5 and value "2.5". A quoted name
// may span tokens and ends at a closing quote that either ends the text or is followed by ','.
// Tokens starting with '/' are never split at a comma. Unlike ReadNameOrRange, text left after the
// range is not checked.
bool TDirectivesInOut::ReadNameOrRangeValue(std::string& name, std::string& value, uint32_t& lo,
                                            uint32_t& hi) {
  name.clear();
  value.clear();
  lo = hi = 0;
  std::string tok, more;
  if (ReadToken(tok, 0) <= 0)
    return false;
  std::string namePart;
  bool hasSep = false;
  std::string text = tok;
  if (text.starts_with('"')) {
    text.erase(0, 1);
    for (;;) {
      const size_t q = text.find('"');
      if (q != std::string::npos && q + 1 == text.size()) {
        namePart = text.substr(0, q);
        break;
      }
      // q + 1 is inside the text here, because a quote at the very end was handled just above.
      if (q != std::string::npos && text[q + 1] == ',') {
        namePart = text.substr(0, q);
        value = text.substr(q + 2);
        hasSep = true;
        break;
      }
      if (ReadToken(more, kTokKeepDelim | kTokNoRtf) <= 0) {
        namePart = text;
        break;
      }
      text += more;
    }
  } else if (!text.starts_with('/')) {
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
      namePart = text.substr(0, comma);
      value = text.substr(comma + 1);
      hasSep = true;
    } else {
      namePart = text;
    }
  } else {
    namePart = text;
  }
  // The value may itself be quoted and may then span tokens.
  if (hasSep && value.starts_with('"')) {
    value.erase(0, 1);
    ReadUntilClosing(value, '"');
  }
  if (namePart.empty())
    return false;
  if (StartsWithDigit(namePart)) {
    std::string rest = namePart;
    if (!ParseRange(rest, lo, hi) || hi < lo)
      throw TDirInOutEx(kDirBadRange);
    return true;
  }
  name = namePart;
  return true;
}

// ---- ReadArguments -------------------------------------------------------

void TDirectivesInOut::CheckRange(uint32_t lo, uint32_t hi, uint32_t count, int code) {
  // An upper bound above `count`, or a reversed range, throws the caller's error code.
  if (hi < lo || hi > count)
    throw TDirInOutEx(code);
}

// Takes the rest of the directive as one text argument. For file names, lone line feeds are
// dropped and a trailing line feed is cut from each token, so the name is rejoined without breaks.
// For text, a first token at the start of a line gets a leading '\n' so the break survives. One
// leading space and all trailing spaces and line feeds are trimmed.
void TDirectivesInOut::ReadTextArg(TDir& dir, bool fileName) {
  TDirArgs a;
  std::string text, tok;
  const int flags = fileName ? (kTokKeepDelim | kTokLineFeeds | kTokNoRtf | kTokQuoted)
                             : kTokKeepDelim | kTokLineFeeds;
  for (;;) {
    const int r = ReadToken(tok, flags);
    if (r <= 0)
      break;
    if (text.empty() && tokenAtLineStart && !fileName)
      text.push_back('\n');
    if (fileName && tok == "\n")
      continue;
    if (fileName) {
      if (EndsWith(tok, '\n'))
        tok.pop_back();
      text += tok;
    } else {
      text += tok;
    }
  }
  if (!text.empty() && text[0] == ' ')
    text.erase(0, 1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
    text.pop_back();
  a.text = std::move(text);
  dir.args.push_back(std::move(a));
}

// The name runs until a token ending in '/', which is removed, or until the input ends. Words are
// joined by AppendTextWord. An empty `rest` with no further token throws kDirBadRange.
void TDirectivesInOut::ReadItemNameTokens(std::string& name, std::string rest) {
  std::string tok;
  if (rest.empty()) {
    if (ReadToken(tok, 0) <= 0)
      throw TDirInOutEx(kDirBadRange);
    rest = tok;
  }
  name.clear();
  const bool ended = EndsWith(rest, '/');
  if (ended)
    rest.pop_back();
  AppendTextWord(name, rest);
  if (ended)
    return;
  while (ReadToken(tok, 0) > 0) {
    const bool last = EndsWith(tok, '/');
    if (last)
      tok.pop_back();
    AppendTextWord(name, tok);
    if (last)
      return;
  }
}

// Both an unknown name and an item number of 0 throw kDirItemNotFound.
uint32_t TDirectivesInOut::ItemNumberByName(const std::string& name) {
  TVOItemDesc* item = document.FindItemByName(name, false);
  if (item == nullptr)
    throw TDirInOutEx(kDirItemNotFound);
  const uint32_t n = document.ItemNumber(item->UniqueId());
  if (n == 0)
    throw TDirInOutEx(kDirItemNotFound);
  return n;
}

// Entries start with '#': "#n." for numbered texts, a character range list for character texts,
// and an item range list or "#name/" for item texts; the text then runs to the next '#'. A header
// group with kDirHeaderGroupId goes in before the first entry. It carries the optional
// one-character delimiter that may come before that entry.
void TDirectivesInOut::ReadNumberedTexts(TDir& dir, int type) {
  TDirArgs header;
  header.id = kDirHeaderGroupId;
  char delim = 0;
  bool headerAdded = false;
  std::string tok;
  const uint32_t chars = CharacterCount();
  const uint32_t items = ItemCount();
  int r = ReadToken(tok, 0);
  while (r > 0) {
    if (EndsWith(tok, '\n'))
      tok.pop_back();
    if (!tok.starts_with('#')) {
      // Only a single character other than '<' or '>', seen before the first entry, is taken as
      // the text delimiter.
      if (!headerAdded && tok.size() == 1 && tok[0] != '<' && tok[0] != '>') {
        delim = tok[0];
        header.text = tok;
        r = ReadToken(tok, 0);
        continue;
      }
      throw TDirInOutEx(kDirBadDelimiter);
    }
    if (!headerAdded) {
      dir.args.push_back(header);
      headerAdded = true;
    }
    std::string rest = tok.substr(1);
    std::vector<uint32_t> numbers;
    if (type == kArgNumberedTexts || type == kArgCharacterTexts) {
      if (rest.empty()) {
        if (ReadToken(rest, 0) <= 0)
          throw TDirInOutEx(kDirBadRange);
      }
      if (type == kArgNumberedTexts) {
        uint32_t n = 0;
        if (!ParseNumber(rest, n))
          throw TDirInOutEx(kDirBadDelimiter);
        numbers.push_back(n);
      } else if (!ParseRangeList(rest, numbers, '.', chars)) {
        throw TDirInOutEx(kDirBadRange);
      }
      // The numbers must be followed by exactly ".", so "#3." is accepted while "#3" or "#3.x"
      // throws kDirBadDelimiter.
      if (rest != ".")
        throw TDirInOutEx(kDirBadDelimiter);
    } else if (StartsWithDigit(rest) && EndsWith(tok, '.')) {
      if (!ParseRangeList(rest, numbers, '.', items))
        throw TDirInOutEx(kDirBadRange);
      if (rest != ".")
        throw TDirInOutEx(kDirBadDelimiter);
    } else {
      std::string name;
      ReadItemNameTokens(name, rest);
      numbers.push_back(ItemNumberByName(name));
    }
    // The entry's text.
    std::string text, comment;
    bool delimitedText = false;
    bool first = true;
    for (;;) {
      // The delimiter goes to ReadToken only for the entry's first token. A token wrapped in it
      // becomes the text verbatim, with no trimming.
      r = ReadToken(tok, kTokLineFeeds | kTokNoRtf, first ? delim : 0);
      if (r <= 0)
        break;
      if (first && delim != 0 && text.empty() && tok.size() >= 2 && tok[0] == delim &&
          tok.back() == delim) {
        text = tok.substr(1, tok.size() - 2);
        delimitedText = true;
        r = ReadToken(tok, 0);
        break;
      }
      first = false;
      if (tok.starts_with('#')) {
        break;
      }
      // A bracketed comment may only come first and only once; otherwise kDirCommentPosition is
      // thrown. For kArgItemTextsBrackets, '<' is ordinary text.
      if (type != kArgItemTextsBrackets && tok.starts_with('<')) {
        if (!text.empty() || !comment.empty())
          throw TDirInOutEx(kDirCommentPosition);
        PushBack(tok);
        ReadBracketedText(comment);
        continue;
      }
      // A lone line feed adds at most one '\n', so blank lines collapse into a single break.
      if (tok == "\n") {
        if (!text.empty() && text.back() != '\n')
          text.push_back('\n');
        continue;
      }
      bool lf = EndsWith(tok, '\n');
      if (lf)
        tok.pop_back();
      if (!text.empty() && text.back() != '\n')
        text.push_back(' ');
      text += tok;
      if (lf)
        text.push_back('\n');
    }
    if (!delimitedText) {
      while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    }
    // Reachable only after a delimited text. Anything there other than the next '#' entry is
    // refused.
    if (r > 0 && !tok.starts_with('#'))
      throw TDirInOutEx(kDirBadDelimiter);
    // Each number gets its own argument sharing the text and comment. "#1-3." in character texts
    // gives three arguments.
    for (uint32_t n : numbers) {
      TDirArgs a;
      a.text = text;
      a.comment = comment;
      if (type == kArgNumberedTexts)
        a.id = static_cast<int32_t>(n);
      else if (type == kArgCharacterTexts)
        a.id = IdByNumber(n, kCharKind);
      else
        a.id = IdByNumber(n, kItemKind);
      dir.args.push_back(std::move(a));
    }
  }
}

// Each token is "lo-hi,groups", with groups separated by '/' and numbered k from 1. Every
// character in the range must have the same type, otherwise kDirMixedTypes is thrown. For
// unordered characters 4 and 5, "4-5,1&3/2" gives each character one group with states 1 and 3
// (value 1) and one group with state 2 (value 2).
void TDirectivesInOut::ReadStateGroups(TDir& dir) {
  const uint32_t chars = CharacterCount();
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t lo = 0, hi = 0;
    if (!ParseRange(tok, lo, hi))
      throw TDirInOutEx(kDirBadRange);
    CheckRange(lo, hi, chars);
    if (!tok.starts_with(','))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    // A comma with nothing after it is an error.
    if (tok.empty())
      throw TDirInOutEx(kDirBadData);
    std::vector<TVOCharBaseDesc*> chs;
    int32_t type = -1;
    for (uint32_t n = lo; n <= hi; ++n) {
      TVOCharBaseDesc* ch = CharDescByNumber(n);
      if (type < 0)
        type = ch->hdr.type;
      else if (ch->hdr.type != type)
        throw TDirInOutEx(kDirMixedTypes, ch->UniqueId());
      chs.push_back(ch);
    }
    int k = 0;
    while (!tok.empty()) {
      ++k;
      uint32_t a = 0, b = 0;
      if (type == kCharUnordered) {
        std::vector<uint32_t> nums;
        if (!ParseNumber(tok, a))
          throw TDirInOutEx(kDirBadData);
        nums.push_back(a);
        while (tok.starts_with('&')) {
          tok.erase(0, 1);
          if (!ParseNumber(tok, a))
            throw TDirInOutEx(kDirBadData);
          nums.push_back(a);
        }
        for (TVOCharBaseDesc* ch : chs) {
          TDirArgs g = GroupWithId(ch->UniqueId());
          g.value = TDirValue::Float(static_cast<float>(k));
          for (uint32_t s : nums) {
            // State numbers are turned into state ids per character; a negative id means the state
            // is out of range.
            const int32_t sid = ch->StateId(s);
            if (sid < 0)
              throw TDirInOutEx(kDirStateOutOfRange, ch->UniqueId());
            g.values.push_back(TDirValue::Int(sid));
          }
          dir.args.push_back(std::move(g));
        }
      } else if (type == kCharOrdered || type == kCharList) {
        if (!ParseNumber(tok, a))
          throw TDirInOutEx(kDirBadData);
        b = a;
        if (!tok.empty() && tok[0] != '/' && tok[0] != '-')
          throw TDirInOutEx(kDirBadDelimiter);
        if (tok.starts_with('-')) {
          tok.erase(0, 1);
          if (!ParseNumber(tok, b))
            throw TDirInOutEx(kDirBadData);
        }
        for (TVOCharBaseDesc* ch : chs) {
          const int32_t sa = ch->StateId(a), sb = ch->StateId(b);
          if (sa < 0 || sb < 0)
            throw TDirInOutEx(kDirStateOutOfRange, ch->UniqueId());
          TDirArgs g = GroupWithId(ch->UniqueId());
          g.value = TDirValue::Float(static_cast<float>(k));
          g.values = {TDirValue::Int(sa), TDirValue::Int(sb)};
          dir.args.push_back(std::move(g));
        }
      } else if (type == kCharInteger || type == kCharReal) {
        TDirValue v1, v2;
        if (tok.starts_with('~')) {
          tok.erase(0, 1);
          // "~5" means any value up to 5.
          v1 = TDirValue::Float(-FLT_MAX);
          if (!ParseRealValue(tok, v2, false))
            throw TDirInOutEx(kDirBadData);
        } else {
          if (!ParseRealValue(tok, v1, false))
            throw TDirInOutEx(kDirBadData);
          v2 = v1;
          if (!tok.empty() && tok[0] != '/' && tok[0] != '~' && tok[0] != '-')
            throw TDirInOutEx(kDirBadDelimiter);
          if (tok.starts_with('-')) {
            tok.erase(0, 1);
            if (!ParseRealValue(tok, v2, false))
              throw TDirInOutEx(kDirBadData);
          } else if (tok.starts_with('~')) {
            tok.erase(0, 1);
            // "5~" means any value from 5 upwards.
            v2 = TDirValue::Float(FLT_MAX);
          }
        }
        if (v1.AsFloat() > v2.AsFloat())
          throw TDirInOutEx(kDirBadRange);
        for (TVOCharBaseDesc* ch : chs) {
          TDirArgs g = GroupWithId(ch->UniqueId());
          g.value = TDirValue::Float(static_cast<float>(k));
          g.values = {v1, v2};
          dir.args.push_back(std::move(g));
        }
      } else {
        // Only unordered, ordered, list, integer and real characters accept state groups.
        throw TDirInOutEx(kDirTypeInappropriate, chs.empty() ? 0 : chs[0]->UniqueId());
      }
      // Every group must be followed by '/' or by the end of the token.
      if (!tok.empty() && tok[0] != '/')
        throw TDirInOutEx(kDirBadDelimiter);
      if (!tok.empty())
        tok.erase(0, 1);
    }
  }
}

// Builds one TDir, with kDirCommentedOut OR'ed into the number when needed, and appends it to
// `directives` after the switch. An exception thrown by any reader leaves it out. Types with no
// case and outside the Torvex range give a directive with no arguments.
void TDirectivesInOut::ReadArguments(const TDirectiveDef& row, bool commentedOut) {
  TDir dir;
  dir.number = static_cast<uint32_t>(row.number) | (commentedOut ? kDirCommentedOut : 0u);
  const int type = row.argType;
  const uint32_t chars = CharacterCount();
  const uint32_t items = ItemCount();
  std::string tok;
  switch (type) {
    case kArgComment:
    case kArgOwnHandler:
    case kArgText:
    case kArgFreeText:
      ReadTextArg(dir, false);
      break;
    case kArgFileName:
      ReadTextArg(dir, true);
      break;
    case kArgInteger:
    case kArgReal: {
      TDirArgs a;
      a.value = ReadReal(type == kArgInteger);
      dir.args.push_back(a);
      break;
    }
    case kArgCharacter:
    case kArgItem: {
      const int32_t n = ReadInteger();
      // A negative number is passed on as UINT32_MAX rather than wrapped by the cast.
      const uint32_t un = n < 0 ? UINT32_MAX : static_cast<uint32_t>(n);
      dir.args.push_back(
          GroupWithId(IdByNumber(un, type == kArgCharacter ? kCharKind : kItemKind)));
      break;
    }
    case kArgCharacterList:
    case kArgItemList: {
      const bool isChar = type == kArgCharacterList;
      // Each token is one range, so "1-3 7" gives four single-id groups.
      while (ReadToken(tok, 0) > 0) {
        uint32_t lo = 0, hi = 0;
        if (!ParseRange(tok, lo, hi))
          throw TDirInOutEx(kDirBadRange);
        CheckRange(lo, hi, isChar ? chars : items);
        for (uint64_t n = lo; n <= hi; ++n)
          dir.args.push_back(
              GroupWithId(IdByNumber(static_cast<uint32_t>(n), isChar ? kCharKind : kItemKind)));
      }
      break;
    }
    case kArgNumberedTexts:
    case kArgCharacterTexts:
    case kArgItemTexts:
    case kArgItemTextsBrackets:
      ReadNumberedTexts(dir, type);
      break;
    // Tokens are "lo-hi,value": "2-4,1.5" gives characters 2, 3 and 4, each with value 1.5.
    // Integer characters refuse a decimal point.
    case kArgCharacterIntegers:
    case kArgCharacterReals:
    case kArgItemReals: {
      const bool isItem = type == kArgItemReals;
      while (ReadToken(tok, 0) > 0) {
        uint32_t lo = 0, hi = 0;
        if (!ParseRange(tok, lo, hi))
          throw TDirInOutEx(kDirBadRange);
        CheckRange(lo, hi, isItem ? items : chars);
        if (!tok.starts_with(','))
          throw TDirInOutEx(kDirBadDelimiter);
        tok.erase(0, 1);
        TDirValue v;
        if (!ParseRealValue(tok, v, type == kArgCharacterIntegers) || !tok.empty())
          throw TDirInOutEx(kDirBadData);
        for (uint64_t n = lo; n <= hi; ++n) {
          TDirArgs g =
              GroupWithId(IdByNumber(static_cast<uint32_t>(n), isItem ? kItemKind : kCharKind));
          g.value = v;
          dir.args.push_back(std::move(g));
        }
      }
      break;
    }
    // Each token is one group, so "1-3:7" gives a group holding the ids of characters 1, 2, 3 and
    // 7.
    case kArgCharacterGroups:
      while (ReadToken(tok, 0) > 0) {
        std::vector<uint32_t> nums;
        if (!ParseRangeList(tok, nums, 0, chars) || !tok.empty())
          throw TDirInOutEx(kDirBadRange);
        TDirArgs g;
        for (uint32_t n : nums)
          g.values.push_back(TDirValue::Int(IdByNumber(n, kCharKind)));
        dir.args.push_back(std::move(g));
      }
      break;
    // Entries are "#items." or "#name/", followed by character ranges up to the next '#'. Each
    // listed item gets a group holding all those character ids. Item names are accepted only with
    // the Brisan keyword table.
    case kArgItemCharacterLists: {
      int r = ReadToken(tok, 0);
      while (r > 0) {
        if (!tok.starts_with('#'))
          throw TDirInOutEx(kDirBadDelimiter);
        std::string rest = tok.substr(1);
        std::vector<uint32_t> nums;
        if (StartsWithDigit(rest) && EndsWith(tok, '.')) {
          if (!ParseRangeList(rest, nums, '.', items))
            throw TDirInOutEx(kDirBadRange);
          if (rest != ".")
            throw TDirInOutEx(kDirBadDelimiter);
        } else {
          if (keywordTable.data() != BrisanDirectives().data())
            throw TDirInOutEx(kDirBadRange);
          std::string name;
          ReadItemNameTokens(name, rest);
          nums.push_back(ItemNumberByName(name));
        }
        std::vector<TDirArgs> pending;
        for (uint32_t n : nums)
          pending.push_back(GroupWithId(IdByNumber(n, kItemKind)));
        for (;;) {
          r = ReadToken(tok, 0);
          if (r <= 0 || tok.starts_with('#'))
            break;
          uint32_t lo = 0, hi = 0;
          if (!ParseRange(tok, lo, hi))
            throw TDirInOutEx(kDirBadRange);
          CheckRange(lo, hi, chars);
          for (TDirArgs& g : pending)
            for (uint64_t n = lo; n <= hi; ++n)
              g.values.push_back(TDirValue::Int(IdByNumber(static_cast<uint32_t>(n), kCharKind)));
        }
        for (TDirArgs& g : pending)
          dir.args.push_back(std::move(g));
      }
      break;
    }
    case kArgCharacterStateGroups:
      ReadStateGroups(dir);
      break;
    // Tokens are "lo-hi,a:b:c" with exactly three values. When b is below a, kDirAllowedValues is
    // thrown.
    case kArgCharacterTriples:
      while (ReadToken(tok, 0) > 0) {
        uint32_t lo = 0, hi = 0;
        if (!ParseRange(tok, lo, hi))
          throw TDirInOutEx(kDirBadRange);
        CheckRange(lo, hi, chars);
        if (!tok.starts_with(','))
          throw TDirInOutEx(kDirBadDelimiter);
        tok.erase(0, 1);
        TDirValue v[3];
        for (int i = 0; i < 3; ++i) {
          if (!ParseRealValue(tok, v[i], false))
            throw TDirInOutEx(kDirBadData);
          if (i < 2) {
            if (tok.empty())
              throw TDirInOutEx(kDirBadData);
            if (tok[0] != ':')
              throw TDirInOutEx(kDirBadDelimiter);
            tok.erase(0, 1);
          }
        }
        if (!tok.empty())
          throw TDirInOutEx(kDirBadDelimiter);
        if (v[1].AsFloat() < v[0].AsFloat())
          throw TDirInOutEx(kDirAllowedValues);
        for (uint64_t n = lo; n <= hi; ++n) {
          TDirArgs g = GroupWithId(IdByNumber(static_cast<uint32_t>(n), kCharKind));
          g.values = {v[0], v[1], v[2]};
          dir.args.push_back(std::move(g));
        }
      }
      break;
    // Tokens are "char,column:group". Columns must not decrease, and within a column each group
    // must exceed the one recorded before it, so "1,1:1 2,1:2" passes while "1,1:2 2,1:1" throws
    // kDirValueOrder. A group of 0 is refused for the first entry, since group0 starts at 0.
    case kArgCharacterColumnGroup: {
      uint32_t prevColumn = 0, group0 = 0;
      while (ReadToken(tok, 0) > 0) {
        uint32_t n = 0;
        ParseNumber(tok, n);
        const int32_t id = IdByNumber(n, kCharKind);
        if (!tok.starts_with(','))
          throw TDirInOutEx(kDirBadDelimiter);
        tok.erase(0, 1);
        uint32_t column = 0, group = 0;
        if (!ParseNumber(tok, column))
          throw TDirInOutEx(kDirBadData);
        if (tok.empty())
          throw TDirInOutEx(kDirBadData);
        if (tok[0] != ':')
          throw TDirInOutEx(kDirBadDelimiter);
        tok.erase(0, 1);
        if (!ParseNumber(tok, group))
          throw TDirInOutEx(kDirBadData);
        if (!tok.empty())
          throw TDirInOutEx(kDirBadDelimiter);
        if (column < prevColumn || group <= group0)
          throw TDirInOutEx(kDirValueOrder, id);
        // When the column advances, the recorded group is cleared to 0 instead of being set to
        // this entry's group.
        group0 = column > prevColumn ? 0 : group;
        prevColumn = column;
        TDirArgs g = GroupWithId(id);
        g.values = {TDirValue::Int(static_cast<int32_t>(column)),
                    TDirValue::Int(static_cast<int32_t>(group))};
        dir.args.push_back(std::move(g));
      }
      break;
    }
    default:
      // Only the Torvex argument types lie in this range; any other unknown type leaves the
      // directive without arguments.
      if (type >= kArgOnOff && type <= kArgSubjectAttributes)
        ReadTorvexArgs(dir, type);
      break;
  }
  directives.push_back(std::move(dir));
}

// The argument types of the Torvex program. addRange uses the lo and hi left by the latest
// name-or-range read, checks them against `count` and adds one group per number.
void TDirectivesInOut::ReadTorvexArgs(TDir& dir, int type) {
  const uint32_t chars = CharacterCount();
  const uint32_t items = ItemCount();
  std::string tok, name, value;
  uint32_t lo = 0, hi = 0;
  auto addRange = [&](uint32_t count, int kind, TDirValue v, bool withValue) {
    CheckRange(lo, hi, count);
    for (uint64_t n = lo; n <= hi; ++n) {
      TDirArgs g = GroupWithId(IdByNumber(static_cast<uint32_t>(n), kind));
      if (withValue)
        g.value = v;
      dir.args.push_back(std::move(g));
    }
  };
  switch (type) {
    // No token gives 0. "on" gives 1; "of" or "off" gives -1, in any letter case; any other word
    // throws kDirInvalidControlPhrase.
    case kArgOnOff: {
      TDirArgs g;
      g.value = TDirValue::Float(0.0f);
      if (ReadToken(tok, 0) > 0) {
        std::string low;
        for (char c : tok)
          low.push_back(static_cast<char>(cloc::ToLower(static_cast<unsigned char>(c))));
        if (low == "on")
          g.value = TDirValue::Float(1.0f);
        else if (low == "of" || low == "off")
          g.value = TDirValue::Float(-1.0f);
        else
          throw TDirInOutEx(kDirInvalidControlPhrase);
      }
      dir.args.push_back(g);
      break;
    }
    // Either a name or a single item number no higher than the item count; a range such as "3-4"
    // throws kDirBadRange. With no token, an empty group is added.
    case kArgTaxonOrKeyword: {
      TDirArgs g;
      if (ReadNameOrRange(name, lo, hi, false)) {
        if (!name.empty()) {
          g.text = name;
        } else {
          if (lo != hi || hi > items)
            throw TDirInOutEx(kDirBadRange);
          g.id = IdByNumber(lo, kItemKind);
        }
      }
      dir.args.push_back(g);
      break;
    }
    case kArgCharacterOperands:
    case kArgTaxonOperands:
    case kArgKeywordCharacters:
    case kArgKeywordTaxa: {
      const bool isChar = type == kArgCharacterOperands || type == kArgKeywordCharacters;
      // The keyword must not start with a digit. Without one, the directive keeps no arguments.
      if (type == kArgKeywordCharacters || type == kArgKeywordTaxa) {
        if (!ReadNameOrRange(name, lo, hi, true))
          break;
        TDirArgs g;
        g.text = name;
        dir.args.push_back(g);
      }
      while (ReadNameOrRange(name, lo, hi, false)) {
        if (!name.empty()) {
          TDirArgs g;
          g.text = name;
          dir.args.push_back(g);
        } else {
          addRange(isChar ? chars : items, isChar ? kCharKind : kItemKind, {}, false);
        }
      }
      break;
    }
    // "3-5,2" gives characters 3 to 5 with value 2. A missing value counts as 0, and the value
    // must be a complete number.
    case kArgSubjectValues:
      while (ReadNameOrRangeValue(name, value, lo, hi)) {
        TDirValue v = TDirValue::Float(0.0f);
        if (!value.empty()) {
          std::string rest = value;
          if (!ParseRealValue(rest, v, false) || !rest.empty())
            throw TDirInOutEx(kDirBadNumber);
        }
        if (!name.empty()) {
          TDirArgs g;
          g.text = name;
          g.value = v;
          dir.args.push_back(g);
        } else {
          addRange(chars, kCharKind, v, true);
        }
      }
      break;
    // Word lists that come first, are unbracketed and start with '/' form part 0 (value 0, numbers
    // are characters). The next list is part 1, the taxa (value -1, numbers are items). Every
    // later list is part 2 (value 1, characters). "/opt 1-2 (3 4) 5" gives "/opt" with 0, items 1
    // and 2 with -1, and characters 3, 4 and 5 with 1.
    case kArgOperandGroups: {
      int part = 0;
      std::vector<std::string> words;
      bool bracketed = false;
      while (ReadWordList(words, bracketed)) {
        if (part == 0 && (bracketed || words.empty() || !words[0].starts_with('/')))
          part = 1;
        const float fv = part == 0 ? 0.0f : part == 1 ? -1.0f : 1.0f;
        for (const std::string& w : words) {
          if (!StartsWithDigit(w)) {
            TDirArgs g;
            g.text = w;
            g.value = TDirValue::Float(fv);
            dir.args.push_back(g);
            continue;
          }
          std::string rest = w;
          if (!ParseRange(rest, lo, hi) || hi < lo)
            throw TDirInOutEx(kDirBadRange);
          const bool taxa = part == 1;
          addRange(taxa ? items : chars, taxa ? kItemKind : kCharKind, TDirValue::Float(fv), true);
        }
        if (part == 1)
          part = 2;
      }
      break;
    }
    // A named subject's value is parsed as attribute text with no character record. For a
    // character range, the value is parsed once per character in directive-value mode, with the
    // character's record except for text characters.
    case kArgSubjectAttributes:
      while (ReadNameOrRangeValue(name, value, lo, hi)) {
        if (!name.empty()) {
          TDirArgs g;
          g.text = name;
          if (!value.empty()) {
            TAttribute attr(0);
            attr.Parse(value, nullptr, TAttribute::kModeAttributeText);
            g.attribute.assign(attr.code.begin(), attr.code.end());
          }
          dir.args.push_back(g);
          continue;
        }
        CheckRange(lo, hi, chars);
        for (uint64_t n = lo; n <= hi; ++n) {
          TDirArgs g = GroupWithId(IdByNumber(static_cast<uint32_t>(n), kCharKind));
          if (!value.empty()) {
            TVOCharBaseDesc* ch = CharDescByNumber(static_cast<uint32_t>(n));
            TAttribute attr;
            attr.Reset(ch->UniqueId());
            try {
              if (ch->hdr.type == kCharText) {
                attr.Parse(value, nullptr, TAttribute::kModeDirectiveValue);
              } else {
                TAttrCharRecord info(*ch);
                attr.Parse(value, &info, TAttribute::kModeDirectiveValue);
              }
            } catch (const TAttributeParseEx&) {
              // The failing character and text are recorded before the rethrow so that the error
              // report can name them.
              errorCharNumber = static_cast<uint32_t>(n);
              errorAttributeText = value;
              errorItemName.clear();
              throw;
            }
            g.attribute.assign(attr.code.begin(), attr.code.end());
          }
          dir.args.push_back(std::move(g));
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace nivra
