// The attribute byte code.
//
// Every chunk is one kind byte and a payload; the code ends with one 0 byte.
// Multi-byte fields are little-endian.
//
//   kind  name            payload                                size
//   ----  --------------  -------------------------------------  -----
//   1     text            uint16 length n, n bytes of text       3 + n
//   2     state           int32 state id                         5
//   3     value           float32 (IEEE single), uint8 decimals  6
//   4     lower extreme   as kind 3                              6
//   5     upper extreme   as kind 3                              6
//   6     variable "V"    none                                   1
//   7     unknown "U"     none                                   1
//   8     inapplicable    none                                   1
//   9     or "/"          none                                   1
//   10    and "&"         none                                   1
//   11    range "-"       none                                   1
//   12    long text       int32 length n, n bytes of text        5 + n
//
// Texts hold the comment or text as typed, markup included, without the
// angle brackets. A text of 65535 bytes or more is always kind 12.
#include "document/attribute.h"

#include <locale.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "util/coding.h"
#include "util/fixed_decimal.h"
#include "util/text_util.h"

namespace nivra {

namespace {

const char* Bytes(const std::vector<uint8_t>& v, size_t offset) {
  return reinterpret_cast<const char*>(v.data() + offset);
}

// Fixed payload size of kinds 2-11 (after the kind byte).
size_t FixedPayload(uint32_t kind) {
  switch (kind) {
    case kChunkState:
      return 4;
    case kChunkValue:
    case kChunkLowerExtreme:
    case kChunkUpperExtreme:
      return 5;
    default:
      return 0;
  }
}

bool IsSeparator(uint32_t kind) {
  return kind == kChunkOr || kind == kChunkAnd || kind == kChunkRange;
}

// The process-wide "C" locale for reading numbers, made once.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

// ---------------------------------------------------------------- chunks

TAttrChunk TAttrChunk::Text(std::string text) {
  TAttrChunk c;
  c.kind = text.size() >= kLongTextThreshold ? kChunkLongText : kChunkText;
  c.text = std::move(text);
  return c;
}

TAttrChunk TAttrChunk::State(int32_t id) {
  TAttrChunk c;
  c.kind = kChunkState;
  c.stateId = id;
  return c;
}

TAttrChunk TAttrChunk::Number(uint32_t kind, float value, uint8_t decimals) {
  TAttrChunk c;
  c.kind = kind;
  c.value = value;
  c.decimals = decimals;
  return c;
}

TAttrChunk TAttrChunk::Symbol(uint32_t kind) {
  TAttrChunk c;
  c.kind = kind;
  return c;
}

TAttrChunk TAttrChunk::Decode(const TAttrIterator& it) {
  if (it.attribute == nullptr || it.offset < 0)
    return TAttrChunk();
  return Decode(it.attribute->code, static_cast<size_t>(it.offset));
}

TAttrChunk TAttrChunk::Decode(std::span<const uint8_t> code, size_t at) {
  TAttrChunk c;
  if (at >= code.size())
    return c;
  c.kind = code[at];
  const size_t left = code.size() - at - 1;  // bytes after the kind byte
  const char* payload = reinterpret_cast<const char*>(code.data() + at + 1);
  switch (c.kind) {
    case kChunkText:
    case kChunkLongText:
      c.text = ChunkText(code, at);
      break;
    case kChunkState:
      if (left >= 4)
        c.stateId = DecodeInt32(payload);
      break;
    case kChunkValue:
    case kChunkLowerExtreme:
    case kChunkUpperExtreme:
      if (left >= 5) {
        c.value = std::bit_cast<float>(DecodeFixed32(payload));
        c.decimals = code[at + 5];
      }
      break;
    default:
      break;
  }
  return c;
}

std::string_view ChunkText(std::span<const uint8_t> code, size_t at) {
  if (at >= code.size())
    return {};
  const uint32_t kind = code[at];
  if (kind != kChunkText && kind != kChunkLongText)
    return {};
  const size_t left = code.size() - at - 1;  // bytes after the kind byte
  const size_t head = kind == kChunkText ? 2 : 4;
  if (left < head)
    return {};
  const char* payload = reinterpret_cast<const char*>(code.data() + at + 1);
  const size_t n = kind == kChunkText ? DecodeFixed16(payload) : DecodeFixed32(payload);
  if (n > left - head)
    return {};
  return std::string_view(payload + head, n);
}

namespace {

// "%.*f" of the C locale.
void AppendFixed(std::string& out, float value, int decimals) {
  AppendFixedDecimal(out, static_cast<double>(value), decimals);
}

}  // namespace

std::string TAttrChunk::Format(const TAttrChunk& chunk, const TAttrCharacter* character) {
  std::string out;
  AppendFormat(out, chunk, character);
  return out;
}

void TAttrChunk::AppendFormat(std::string& out, const TAttrChunk& chunk,
                              const TAttrCharacter* character) {
  switch (chunk.kind) {
    case kChunkText:
    case kChunkLongText:
      if (character == nullptr || character->CharType() == TAttrCharacter::kText) {
        out += chunk.text;
      } else {
        out += '<';
        out += chunk.text;
        out += '>';
      }
      break;
    case kChunkState:
      if (character != nullptr) {
        char digits[16];
        const auto r =
            std::to_chars(digits, digits + sizeof digits, character->StateNumber(chunk.stateId));
        out.append(digits, static_cast<size_t>(r.ptr - digits));
      }
      break;
    case kChunkValue:
      AppendFixed(out, chunk.value, chunk.decimals);
      break;
    case kChunkLowerExtreme:
      out += '(';
      AppendFixed(out, chunk.value, chunk.decimals);
      out += "-)";
      break;
    case kChunkUpperExtreme:
      out += "(-";
      AppendFixed(out, chunk.value, chunk.decimals);
      out += ')';
      break;
    case kChunkVariable:
      out += 'V';
      break;
    case kChunkUnknown:
      out += 'U';
      break;
    case kChunkInapplicable:
    case kChunkRange:
      out += '-';
      break;
    case kChunkOr:
      out += '/';
      break;
    case kChunkAnd:
      out += '&';
      break;
    default:
      break;
  }
}

namespace {

// A plain decimal of at most 15 significant digits and 22 decimals, with no
// exponent ("24", "-3.25", "8."): its digits and its power of ten are exact
// doubles, so one division rounds as strtod does. False for anything else.
bool ParseShortDecimal(std::string_view text, double& value, size_t& length) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  i += negative;
  uint64_t mantissa = 0;
  int significant = 0;
  int decimals = 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (mantissa != 0 || c != '0')
        ++significant;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      decimals += point;
      if (significant > 15 || decimals > 22)
        return false;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == 'e' || c == 'E' || c == 'x' || c == 'X') {
      return false;  // an exponent or a hexadecimal number may follow
    } else {
      break;
    }
  }
  if (!digits)
    return false;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
  value = negative ? -magnitude : magnitude;
  length = i;
  return true;
}

// strtod of the C locale on text (the same value and length).
double ParseDouble(std::string_view text, size_t& length) {
  double quick = 0;
  if (ParseShortDecimal(text, quick, length))
    return quick;
  // A plain decimal ("7", "-3.25", "1.5e3") takes the exact library parse
  // that needs no terminated copy and no locale; the rest (blanks, '+',
  // hexadecimal, infinity, out of range) goes to strtod.
  const char* first = text.data();
  const char* last = first + text.size();
  const char* digits = first + (first != last && *first == '-');
  const bool plain =
      digits != last &&
      ((*digits >= '1' && *digits <= '9') || *digits == '.' ||
       (*digits == '0' && (digits + 1 == last || (digits[1] != 'x' && digits[1] != 'X'))));
  if (plain) {
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc()) {
      length = static_cast<size_t>(end - first);
      return v;
    }
  }
  // strtod needs a terminated string; numbers in attributes are short.
  char small[64];
  std::string large;
  const char* s;
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
    s = small;
  } else {
    large.assign(text);
    s = large.c_str();
  }
  char* end = nullptr;
  const double v = strtod_l(s, &end, CLocale());
  length = static_cast<size_t>(end - s);
  return v;
}

}  // namespace

TParsedNumber ParseNumber(std::string_view text) {
  TParsedNumber r;
  r.value = static_cast<float>(ParseDouble(text, r.length));
  const size_t point = text.find('.');
  if (point != std::string_view::npos && point < r.length) {
    const size_t d = r.length - point - 1;
    r.decimals = static_cast<uint8_t>(d > 255 ? 255 : d);
  }
  return r;
}

// ---------------------------------------------------------------- code

void TAttribute::Reset(int32_t newCharId) {
  charId = newCharId;
  chunkCount = 0;
  code.assign(1, 0);
}

size_t TAttribute::ChunkSize(size_t offset) const {
  const uint32_t kind = code[offset];
  const size_t left = code.size() - offset - 1;
  if (kind == kChunkText) {
    return left < 2 ? 1 + left : 3 + DecodeFixed16(Bytes(code, offset + 1));
  }
  if (kind == kChunkLongText) {
    return left < 4 ? 1 + left : 5 + static_cast<size_t>(DecodeFixed32(Bytes(code, offset + 1)));
  }
  if (kind > kChunkKindMax)
    return 1;
  return 1 + FixedPayload(kind);
}

void TAttribute::NextChunk(TAttrIterator& it) const {
  const int32_t end = End().offset;
  if (it.offset < 0 || it.offset >= end)
    return;
  const size_t size = ChunkSize(static_cast<size_t>(it.offset));
  // A damaged code never leads past the end.
  const size_t next = static_cast<size_t>(it.offset) + size;
  it.offset = next > static_cast<size_t>(end) ? end : static_cast<int32_t>(next);
}

TAttrIterator TAttribute::InsertChunk(TAttrIterator before, const TAttrChunk& chunk) {
  before.attribute = this;
  if (code.empty()) {
    // One allocation for a new attribute's first chunks: an import builds
    // hundreds of thousands of them.
    code.reserve(32);
    code.push_back(0);
  }
  if (chunk.kind == kChunkEnd)
    return before;
  const int32_t end = End().offset;
  if (before.offset < 0 || before.offset > end)
    before.offset = end;
  char head[6];
  size_t headSize = 1;
  std::string_view text;
  head[0] = static_cast<char>(chunk.kind & 0xFF);
  switch (chunk.kind) {
    case kChunkText:
      // A kind 1 length is 16 bits: never let it wrap.
      text = std::string_view(chunk.text).substr(0, 0xFFFF);
      EncodeFixed16(head + 1, static_cast<uint16_t>(text.size()));
      headSize = 3;
      break;
    case kChunkLongText:
      text = chunk.text;
      EncodeFixed32(head + 1, static_cast<uint32_t>(text.size()));
      headSize = 5;
      break;
    case kChunkState:
      EncodeInt32(head + 1, chunk.stateId);
      headSize = 5;
      break;
    case kChunkValue:
    case kChunkLowerExtreme:
    case kChunkUpperExtreme:
      EncodeFixed32(head + 1, std::bit_cast<uint32_t>(chunk.value));
      head[5] = static_cast<char>(chunk.decimals);
      headSize = 6;
      break;
    default:
      break;
  }
  const size_t needed = code.size() + headSize + text.size();
  if (needed > code.capacity())
    code.reserve(std::max<size_t>({needed, 2 * code.capacity(), 32}));
  if (before.offset == end) {
    // At the end (every chunk a parse appends): the chunk is written in
    // place and the byte that ended the code moves behind it.
    const size_t at = static_cast<size_t>(end);
    const uint8_t last = code[at];
    code.resize(needed);
    uint8_t* const to = code.data() + at;
    switch (headSize) {  // copies of a fixed size
      case 3:
        std::memcpy(to, head, 3);
        break;
      case 5:
        std::memcpy(to, head, 5);
        break;
      case 6:
        std::memcpy(to, head, 6);
        break;
      default:
        to[0] = static_cast<uint8_t>(head[0]);
        break;
    }
    if (!text.empty())
      std::memcpy(code.data() + at + headSize, text.data(), text.size());
    code.back() = last;
    ++chunkCount;
    before.offset += static_cast<int32_t>(headSize + text.size());
    return before;
  }
  const auto at = code.begin() + before.offset;
  const auto textAt =
      code.insert(at, head, head + headSize) + static_cast<std::ptrdiff_t>(headSize);
  code.insert(textAt, text.begin(), text.end());
  ++chunkCount;
  before.offset += static_cast<int32_t>(headSize + text.size());
  return before;
}

void TAttribute::EraseChunk(TAttrIterator it) {
  if (it.offset < 0 || it.offset >= End().offset)
    return;
  TAttrIterator next = it;
  NextChunk(next);
  code.erase(code.begin() + it.offset, code.begin() + next.offset);
  --chunkCount;
}

void TAttribute::EraseChunks(TAttrIterator from, int32_t to) {
  const int32_t end = End().offset;
  if (from.offset < 0 || from.offset >= end || to > end)
    return;
  TAttrIterator it = from;
  int32_t removed = 0;
  while (it.offset < to && it.offset < end) {
    NextChunk(it);
    ++removed;
  }
  code.erase(code.begin() + from.offset, code.begin() + it.offset);
  chunkCount -= removed;
}

bool TAttribute::Validate() {
  const size_t length = code.size();
  size_t at = 0;
  bool overwritten = false;
  while (at < length) {
    if (code[at] == kChunkEnd)
      break;
    const size_t size = WholeChunkSize(code, at);
    if (size == 0) {
      code[at] = 0;
      overwritten = true;
      break;
    }
    ++chunkCount;
    at += size;
  }
  if (at < length) {
    // Stopped on a 0 byte: drop everything after it.
    const bool cut = at + 1 < length;
    code.resize(at + 1);
    return cut || overwritten;
  }
  code.push_back(0);
  return true;
}

std::string TAttribute::Format(const TAttrCharacter* character) const {
  std::string out;
  const bool bare = character == nullptr || character->CharType() == TAttrCharacter::kText;
  for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
    const uint32_t kind = code[static_cast<size_t>(it.offset)];
    if (kind == kChunkText || kind == kChunkLongText) {
      // Texts are appended in place: they can be long. A text that runs
      // past the code is left out.
      const size_t at = static_cast<size_t>(it.offset);
      if (WholeChunkSize(code, at) == 0)
        continue;
      if (!bare)
        out += '<';
      out += ChunkText(code, at);
      if (!bare)
        out += '>';
    } else {
      TAttrChunk::AppendFormat(out, TAttrChunk::Decode(it), character);
    }
  }
  return out;
}

bool TAttribute::IsCommentOnly() const {
  for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
    const uint32_t kind = code[static_cast<size_t>(it.offset)];
    if (kind != kChunkText && kind != kChunkLongText)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- queries

bool TAttribute::IsSimpleForm(const TAttrCharacter& character) const {
  if (!IsFor(character))
    return false;
  const int type = character.CharType();
  if (TAttrCharacter::IsMultistateType(type)) {
    uint32_t last = 0;
    for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
      const TAttrChunk c = TAttrChunk::Decode(it);
      if (c.kind == kChunkOr)
        continue;
      if (c.kind != kChunkState || c.stateId == -1)
        return false;
      const uint32_t number = character.StateNumber(c.stateId);
      if (number < last)
        return false;
      last = number;
    }
    return true;
  }
  if (TAttrCharacter::IsNumericType(type)) {
    int values = 0;
    float last = kLowestValue;
    for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
      const TAttrChunk c = TAttrChunk::Decode(it);
      if (c.kind == kChunkRange)
        continue;
      if (c.kind != kChunkValue || ++values > 3 || c.value < last)
        return false;
      last = c.value;
    }
    return true;
  }
  if (type == TAttrCharacter::kText) {
    for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
      std::string form = TAttrChunk::Format(TAttrChunk::Decode(it), &character);
      if (RtfToPlainText(form))
        return false;
    }
    return true;
  }
  return type == TAttrCharacter::kUndefined;
}

bool TAttribute::HasState(const TAttrCharacter& character, int32_t stateId, bool expandRanges,
                          bool* implicitOut) const {
  if (implicitOut != nullptr)
    *implicitOut = false;
  if (!IsFor(character) || !TAttrCharacter::IsMultistateType(character.CharType()))
    return false;
  const bool ordered = character.CharType() == TAttrCharacter::kOrderedMultistate;
  bool empty = true;
  bool rangePending = false;
  int32_t previous = -1;
  bool havePrevious = false;
  for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
    empty = false;
    const uint32_t kind = code[static_cast<size_t>(it.offset)];
    if (kind == kChunkRange) {
      rangePending = true;
      continue;
    }
    if (kind != kChunkState)
      continue;
    const int32_t id = TAttrChunk::Decode(it).stateId;
    if (id == stateId)
      return true;
    if (ordered && expandRanges && rangePending && havePrevious) {
      const uint32_t a = character.StateNumber(previous);
      const uint32_t b = character.StateNumber(id);
      const uint32_t n = character.StateNumber(stateId);
      if (a != 0 && b != 0 && n != 0) {
        const uint32_t lo = a < b ? a : b;
        const uint32_t hi = a < b ? b : a;
        if (n > lo && n < hi)
          return true;
      }
    }
    rangePending = false;
    previous = id;
    havePrevious = true;
  }
  if (implicitOut != nullptr && empty && stateId == character.ImplicitState()) {
    *implicitOut = true;
    return true;
  }
  return false;
}

bool TAttribute::GetStates(const TAttrCharacter& character, std::set<int32_t>& states,
                           uint16_t& flags) const {
  states.clear();
  flags = 0;
  if (!IsFor(character) || !TAttrCharacter::IsMultistateType(character.CharType()))
    return false;
  const bool ordered = character.CharType() == TAttrCharacter::kOrderedMultistate;
  bool rangePending = false;
  bool havePrevious = false;
  int32_t previous = -1;
  for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
    const uint32_t kind = code[static_cast<size_t>(it.offset)];
    switch (kind) {
      case kChunkVariable:
        flags |= kAttrFlagVariable;
        break;
      case kChunkUnknown:
        flags |= kAttrFlagUnknown;
        break;
      case kChunkInapplicable:
        flags |= kAttrFlagInapplicable;
        break;
      case kChunkRange:
        if (ordered)
          rangePending = true;
        break;
      case kChunkState: {
        const int32_t id = TAttrChunk::Decode(it).stateId;
        states.insert(id);
        if (rangePending && havePrevious) {
          const uint32_t a = character.StateNumber(previous);
          const uint32_t b = character.StateNumber(id);
          if (a != 0 && b != 0) {
            const uint32_t lo = a < b ? a : b;
            const uint32_t hi = a < b ? b : a;
            for (uint32_t k = lo + 1; k < hi; ++k) {
              const int32_t between = character.StateId(k);
              if (between != -1)
                states.insert(between);
            }
          }
        }
        rangePending = false;
        previous = id;
        havePrevious = true;
        break;
      }
      default:
        break;
    }
  }
  if (Begin().offset >= End().offset && character.ImplicitState() != -1) {
    states.insert(character.ImplicitState());
  }
  return !states.empty();
}

bool TAttribute::RemoveState(const TAttrCharacter* character, int32_t stateId) {
  if (character == nullptr || stateId == -1 ||
      !TAttrCharacter::IsMultistateType(character->CharType())) {
    return false;
  }
  const bool ordered = character->CharType() == TAttrCharacter::kOrderedMultistate;
  bool changed = false;
  // Every pass removes the target chunk or replaces it by another state, so
  // the occurrences of the state fall by one each time and the loop ends.
  while (HasState(*character, stateId, false, nullptr)) {
    // Step 1: the target, the state before it (A), the separators around it.
    int32_t target = -1;
    int32_t a = -1;
    int32_t s1 = -1;       // -1: the start of the code
    int32_t s2 = -1;       // -1: the end of the code
    int32_t afterS2 = -1;  // the first state after S2
    for (TAttrIterator it = Begin(); !AtEnd(it); NextChunk(it)) {
      const uint32_t kind = code[static_cast<size_t>(it.offset)];
      if (target < 0) {
        if (kind == kChunkState) {
          if (TAttrChunk::Decode(it).stateId == stateId) {
            target = it.offset;
          } else {
            a = it.offset;
          }
        } else if (IsSeparator(kind)) {
          s1 = it.offset;
        }
      } else if (s2 < 0) {
        if (IsSeparator(kind))
          s2 = it.offset;
      } else if (kind == kChunkState) {
        afterS2 = it.offset;
        break;
      }
    }
    if (target < 0)
      break;  // HasState found it, so this cannot happen
    const uint32_t s1Kind =
        s1 >= 0 ? code[static_cast<size_t>(s1)] : static_cast<uint32_t>(kChunkEnd);
    const uint32_t s2Kind =
        s2 >= 0 ? code[static_cast<size_t>(s2)] : static_cast<uint32_t>(kChunkEnd);
    const int32_t end = End().offset;
    auto at = [this](int32_t offset) { return TAttrIterator{offset, this}; };
    changed = true;

    if (!ordered || (s1Kind != kChunkRange && s2Kind != kChunkRange)) {
      // Step 2: plain removal.
      if (s1 < 0) {
        EraseChunks(at(0), s2 >= 0 ? s2 + 1 : end);
      } else if (s1Kind == kChunkOr) {
        if (s2 >= 0) {
          EraseChunks(at(s1 + 1), s2 + 1);
        } else {
          EraseChunks(at(s1), end);
        }
      } else if (s1Kind == kChunkAnd && s2Kind == kChunkRange) {
        EraseChunks(at(s1 + 1), s2 + 1);
      } else {  // "&" otherwise, or a range: keep S2
        EraseChunks(at(s1), s2 >= 0 ? s2 : end);
      }
      continue;
    }

    // Step 3: the target ends a range of an ordered character.
    const bool upperEnd = s1Kind == kChunkRange;
    const int32_t other = upperEnd ? a : afterS2;
    const uint32_t l =
        other >= 0 ? character->StateNumber(TAttrChunk::Decode(at(other)).stateId) : 0;
    const uint32_t n = character->StateNumber(stateId);
    int32_t steppedId = -1;
    if (l != 0 && n != 0 && l != n) {
      const uint32_t stepped = l < n ? n - 1 : n + 1;
      if (stepped != l)
        steppedId = character->StateId(stepped);
    }
    if (steppedId != -1 && steppedId != stateId) {
      // The range shrinks by one state.
      EraseChunk(at(target));
      InsertChunk(at(target), TAttrChunk::State(steppedId));
    } else if (upperEnd) {
      // The range collapses to its lower end (also when an end is no state).
      TAttrIterator afterTarget = at(target);
      NextChunk(afterTarget);
      EraseChunks(at(s1), s2Kind == kChunkRange ? s2 : afterTarget.offset);
    } else {
      EraseChunks(at(target), s2 + 1);
    }
  }
  return changed;
}

}  // namespace nivra
