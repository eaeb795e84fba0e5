// The directives-file record.
//
// Fixed header (TVODirFileHeader, 322 bytes; record offsets):
//
//   offset size  field
//   0      44    TVOHeader, class id 105, label "DirFile Desc"
//   44     2     uint16 stored header size, 322
//   46     260   char file name[260], NUL-terminated (at most 259 characters)
//   306    8     FILETIME of the file when last imported (uint32 low part,
//                uint32 high part); 0 for files made here
//   314    4     int32 directive count: entries of the index
//   318    4     uint32 kind: program << 16 | role bits
//
// Data part:
//
//   index  count x {int32 offset; uint32 directive word}, in directive order;
//          the offset counts from the end of the index and points at a block
//   blocks {int32 capacity; uint32 directive word; arguments}; the capacity
//          counts the bytes after it and may exceed what the arguments need
//
// Arguments by argument type (int32 little-endian; "text" = {int32 length;
// bytes}; "value" = {4 bytes float or int32; uint8 decimals}; n = groups):
//
//   0, 2, 3, 34        nothing (2 commented out: the text of group 0, when
//                      it has one; older readers ignore it)
//   1, 4, 5, 24        text of group 0 (length 0 without groups)
//   6, 7, 25           value of group 0 (5 zero bytes without groups)
//   8, 10              id of group 0 (0 without groups)
//   9, 11              n; per group: id
//   12, 13, 18, 19     n; per group: id, text, and when group 0's id is
//                      0x80000000 also its comment. Type 12 is always
//                      written with that header group first; a type-12
//                      block whose group 0 has another id is an older
//                      layout: one text right after the word
//   14, 15, 17         n; per group: id, value
//   16                 n; per group: count, the 4-byte part of each value
//   20                 n; per group: id, count, the 4-byte part of each value
//   21                 n; per group: id, value, count, each value (5 bytes)
//   22                 n; per group: id, exactly three values (5 bytes)
//   23                 n; per group: id, exactly two 4-byte values
//   26                 group 0 with an id: -1, id; otherwise its text
//   27, 28, 29, 30, 31 n; per group: with an id a marker (-2 characters for
//                      27, 29, 31; -1 items for 28, 30) and the id, otherwise
//                      the text (length below 2^24); 31 then the value
//   32                 n; per group: with an id, -1 for a negative value else
//                      -2, then the id; otherwise the text length plus
//                      0x81000000 for a negative value, 0x82000000 for a
//                      positive one, then the text bytes
//   33                 n; per group: with an id, -2 and the id, otherwise the
//                      text; then the attribute's byte-code length and code
#include "store/dir_file_desc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

#include "store/char_base_desc.h"
#include "store/store_messages.h"
#include "util/coding.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {
namespace {

constexpr const char* kDirFileLabel = "DirFile Desc";
constexpr int32_t kOffFileName = 46;
constexpr int32_t kOffFileTime = 306;
constexpr int32_t kOffCount = 314;
constexpr int32_t kOffKind = 318;
// Index entry: an int32 offset from the end of the index and a copy of the block's directive word.
constexpr int32_t kIndexEntrySize = 8;
// A value is a 4-byte float or int32 followed by one decimals byte.
constexpr int32_t kValueSize = 5;
// Type 32 keeps a text length in the low 24 bits and a sign flag in the high byte; e.g. 0x81000003
// is a 3-byte text with a negative value.
constexpr uint32_t kTextLengthMask = 0x00FFFFFFu;
constexpr uint32_t kNegativeText = 0x81000000u;
constexpr uint32_t kPositiveText = 0x82000000u;
// Markers written in place of a text length when a group names a character or an item by id.
constexpr int32_t kCharacterMarker = -2;
constexpr int32_t kItemMarker = -1;

constexpr const char* kInternalCaption = "INTERNAL ERROR";
constexpr const char* kInconsistentTypes = "Inconsistent directive types";
constexpr const char* kNotSorted = "Array of directives not sorted!";

// Directive numbers that classify a BRISAN file.
constexpr uint32_t kNumberOfCharacters = 36;
constexpr uint32_t kFirstTranslate = 56;
constexpr uint32_t kLastTranslate = 66;
constexpr uint32_t kCharacterList = 134;
constexpr uint32_t kItemDescriptions = 135;
// A print directive outranks an image or notes directive in GetActionDirective.
constexpr uint32_t kPrintDirectives[] = {54, 69, 70, 79, 91};
constexpr uint32_t kImageAndNotesDirectives[] = {51, 113, 118, 128, 129, 130};

// Thrown inside decoding when a block holds less than its contents claim.
struct ShortBlock {};

// Reads a block front to back; every read consumes what it returns and throws ShortBlock when too
// few bytes remain, so Decode checks no lengths itself and one catch turns any shortfall into a
// failed decode.
class BlockReader {
 public:
  explicit BlockReader(std::span<const char> in) : in_(in) {}

  int32_t Int() {
    int32_t v;
    if (!GetInt32(&in_, &v)) {
      throw ShortBlock();
    }
    return v;
  }
  // Reads from a copy, so the position stays where it was.
  bool PeekInt(int32_t* v) const {
    std::span<const char> copy = in_;
    return GetInt32(&copy, v);
  }
  std::string Bytes(int64_t n) {
    // Lengths come from the file as signed int32, so a negative one is as bad as one past the end.
    if (n < 0 || n > static_cast<int64_t>(in_.size())) {
      throw ShortBlock();
    }
    std::string s(in_.data(), static_cast<size_t>(n));
    in_ = in_.subspan(static_cast<size_t>(n));
    return s;
  }
  std::string Text() { return Bytes(Int()); }
  TDirValue Value() {
    TDirValue v;
    v.bits = static_cast<uint32_t>(Int());
    uint8_t d;
    if (!GetFixed8(&in_, &d)) {
      throw ShortBlock();
    }
    v.decimals = d;
    return v;
  }
  // A group or value count that cannot claim more than the block holds.
  int32_t Count(int32_t minBytesEach) {
    const int32_t n = Int();
    // Example: with 10 bytes left, Count(4) refuses n = 3 because 12 > 10; a damaged count cannot
    // drive a long run of appends.
    if (n < 0 || static_cast<int64_t>(n) * minBytesEach > static_cast<int64_t>(in_.size())) {
      throw ShortBlock();
    }
    return n;
  }
  size_t Left() const { return in_.size(); }

 private:
  std::span<const char> in_;
};

void PutText(std::string* out, const std::string& s, uint32_t limit = 0x7FFFFFFFu) {
  // The length is clamped to the limit and only that many bytes are written, so the length word
  // and the bytes always agree.
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(s.size(), limit));
  PutFixed32(out, n);
  out->append(s.data(), n);
}

void PutValue(std::string* out, const TDirValue& v) {
  PutFixed32(out, v.bits);
  PutFixed8(out, v.decimals);
}

bool In(uint32_t n, std::initializer_list<uint32_t> list) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

template <typename Pred>
bool EraseGroups(std::vector<TDirArgs>& args, Pred pred) {
  // True when any group was removed.
  const size_t before = args.size();
  std::erase_if(args, pred);
  return args.size() != before;
}

}  // namespace

TDirValue TDirValue::Float(float v, uint8_t decimals) {
  TDirValue r;
  // The float's bits are kept as they are; AsFloat gives them back unchanged.
  r.bits = std::bit_cast<uint32_t>(v);
  r.decimals = decimals;
  return r;
}

TDirValue TDirValue::Int(int32_t v) {
  TDirValue r;
  // Stores the int's bits; decimals keep their default.
  r.bits = static_cast<uint32_t>(v);
  return r;
}

float TDirValue::AsFloat() const {
  return std::bit_cast<float>(bits);
}

void TVODirFileHeader::Init() {
  common.Init(kDirFileLabel);
  common.classId = kClassDirFile;
  headerSize = kSize;
  std::memset(fileName, 0, sizeof fileName);
  fileTime = 0;
  directiveCount = 0;
  kind = 0;
}

void TVODirFileHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + kSizeOffset, headerSize);
  // The name is copied whole, all 260 bytes including any NUL padding.
  std::memcpy(dst + kOffFileName, fileName, kFileNameSize);
  EncodeFixed32(dst + kOffFileTime, static_cast<uint32_t>(fileTime));
  EncodeFixed32(dst + kOffFileTime + 4, static_cast<uint32_t>(fileTime >> 32));
  EncodeInt32(dst + kOffCount, directiveCount);
  EncodeFixed32(dst + kOffKind, kind);
}

void TVODirFileHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + kSizeOffset);
  std::memcpy(fileName, src + kOffFileName, kFileNameSize);
  // Forces a terminator so a stored name that fills all 260 bytes still ends inside the array.
  fileName[kFileNameSize - 1] = '\0';
  // The FILETIME is stored low half first.
  fileTime = DecodeFixed32(src + kOffFileTime) |
             (static_cast<uint64_t>(DecodeFixed32(src + kOffFileTime + 4)) << 32);
  directiveCount = DecodeInt32(src + kOffCount);
  kind = DecodeFixed32(src + kOffKind);
}

// The defaults are encoded and overlaid with the stored header, so fields past a shorter stored
// header keep their Init values. The keyword table is chosen from the kind before anything is
// decoded, since each directive's argument type comes from it. The whole index is then read into
// index_; blocks are read only on demand.
TVODirFileDesc::TVODirFileDesc(TSlotFile& file) : TVOAnyDesc(file) {
  hdr_.Init();
  std::string header(TVODirFileHeader::kSize, '\0');
  hdr_.EncodeTo(header.data());
  LoadFixedHeader(header, TVODirFileHeader::kSizeOffset);
  hdr_.DecodeFrom(header.data());
  SetKeywordTable(ProgramOfKind(hdr_.kind));
  const int32_t count = hdr_.directiveCount;
  if (count < 0) {
    FailDamaged();
  }
  // Each index entry needs 8 bytes of the data part; a count that claims more is damage.
  CheckFits(0, count, kIndexEntrySize);
  // Block offsets count from here: with 3 directives the index takes 24 bytes and a block at
  // offset 0 starts at data offset 24.
  indexEnd_ = count * kIndexEntrySize;
  std::string raw(static_cast<size_t>(indexEnd_), '\0');
  Seek(0, 0);
  // An empty index reads nothing.
  if (count > 0 && Read(raw.data(), indexEnd_) != indexEnd_) {
    FailDamaged();
  }
  index_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    index_.push_back({DecodeInt32(raw.data() + i * kIndexEntrySize),
                      DecodeFixed32(raw.data() + i * kIndexEntrySize + 4)});
  }
  Seek(0, 0);
}

TVODirFileDesc::~TVODirFileDesc() = default;

std::string TVODirFileDesc::FileName() const {
  return std::string(hdr_.fileName, strnlen(hdr_.fileName, sizeof hdr_.fileName));
}

void TVODirFileDesc::SetFileName(const std::string& name) {
  std::memset(hdr_.fileName, 0, sizeof hdr_.fileName);
  // At most 259 bytes are kept, so the last byte stays NUL.
  std::memcpy(hdr_.fileName, name.data(),
              std::min<size_t>(name.size(), TVODirFileHeader::kFileNameSize - 1));
  SetChanged(true);
}

void TVODirFileDesc::SetFileTime(uint64_t fileTime) {
  hdr_.fileTime = fileTime;
  SetChanged(true);
}

void TVODirFileDesc::SetKind(uint32_t kind) {
  hdr_.kind = kind;
  // The argument types depend on the program, so the table changes with the kind.
  SetKeywordTable(ProgramOfKind(kind));
  SetChanged(true);
}

void TVODirFileDesc::Touch() {
  hdr_.common.modified = static_cast<int32_t>(std::time(nullptr));
}

void TVODirFileDesc::SetKeywordTable(uint32_t program) {
  table_ = VocabularyOf(program);
}

bool TVODirFileDesc::TableRowOk(uint32_t number) const {
  // The table is indexed by directive number; a row whose number differs means the table is out of
  // order, which ReadDirective and SetDirective report as not sorted.
  return number < table_.size() && table_[number].number == static_cast<int32_t>(number);
}

// Finds block i and its capacity: position = indexEnd_ + offset, e.g. 16 + 10 = 26 with a
// two-entry index. The capacity word must be readable, the capacity must be at least 4 to hold the
// directive word, and the block must end inside the data part, else the record is damaged.
int32_t TVODirFileDesc::BlockPosition(int32_t i, int32_t* capacity) {
  const int64_t pos = static_cast<int64_t>(indexEnd_) + index_[static_cast<size_t>(i)].offset;
  const int64_t size = DataSize();
  if (index_[static_cast<size_t>(i)].offset < 0 || pos + 4 > size) {
    FailDamaged();
  }
  char buf[4];
  Seek(static_cast<int32_t>(pos), 0);
  if (Read(buf, 4) != 4) {
    FailDamaged();
  }
  const int32_t cap = DecodeInt32(buf);
  if (cap < 4 || pos + 4 + cap > size) {
    FailDamaged();
  }
  *capacity = cap;
  return static_cast<int32_t>(pos);
}

// Decodes directive i into out. Out of range gives number 0 and false. A block whose word differs
// from its index copy, or a number whose table row is out of place, is reported and skipped with
// false; a number past the table or not in filter is skipped silently. Only a block that cannot be
// decoded throws.
bool TVODirFileDesc::ReadDirective(TDir& out, int32_t i, const std::vector<uint32_t>* filter) {
  // out.args is cleared first, so a false return never leaves groups from an earlier call.
  out.args.clear();
  if (i < 0 || i >= DirectiveCount()) {
    out.number = 0;
    return false;
  }
  int32_t cap = 0;
  const int32_t pos = BlockPosition(i, &cap);
  std::string block(static_cast<size_t>(cap), '\0');
  Seek(pos + 4, 0);
  if (Read(block.data(), cap) != cap) {
    FailDamaged();
  }
  const uint32_t word = DecodeFixed32(block.data());
  if (word != index_[static_cast<size_t>(i)].word) {
    StoreMessages().ShowMessage(kInconsistentTypes, kInternalCaption);
    return false;
  }
  out.number = word;
  // out.number keeps the whole word, including any bits the mask removes; only the table lookup
  // uses the masked number.
  const uint32_t n = word & kDirNumberMask;
  if (n >= table_.size()) {
    return false;
  }
  // filter lists directive numbers, not whole words.
  if (filter != nullptr && std::find(filter->begin(), filter->end(), n) == filter->end()) {
    return false;
  }
  if (!TableRowOk(n)) {
    StoreMessages().ShowMessage(kNotSorted, kInternalCaption);
    return false;
  }
  // The word is skipped; a capacity larger than the contents leaves unread bytes, which are
  // ignored.
  if (!Decode(std::span<const char>(block).subspan(4), table_[n].argType, out)) {
    FailDamaged();
  }
  return true;
}

// Reads the arguments of one argument type into out.args, one TDirArgs per group, following the
// layouts listed at the top of the file. False for an unknown type or a block that ends too soon.
bool TVODirFileDesc::Decode(std::span<const char> in, int32_t argType, TDir& out) const {
  BlockReader r(in);
  auto& args = out.args;
  try {
    switch (argType) {
      case kArgOwnHandler:
        // A commented-out directive keeps its argument text when it has one.
        if (out.IsCommentedOut() && r.Left() >= 4) {
          args.emplace_back().text = r.Text();
        }
        break;
      case kArgNone:
      case kArgTranslate:
      case kArgCommandGroup:
        break;
      case kArgComment:
      case kArgText:
      case kArgFileName:
      case kArgFreeText:
        args.emplace_back().text = r.Text();
        break;
      case kArgInteger:
      case kArgReal:
      case kArgOnOff:
        args.emplace_back().value = r.Value();
        break;
      case kArgCharacter:
      case kArgItem:
        args.emplace_back().id = r.Int();
        break;
      case kArgCharacterList:
      case kArgItemList:
        for (int32_t n = r.Count(4); n > 0; --n) {
          args.emplace_back().id = r.Int();
        }
        break;
      case kArgNumberedTexts:
      case kArgCharacterTexts:
      case kArgItemTexts:
      case kArgItemTextsBrackets: {
        // Copy of the reader, to rewind to just after the word for the older layout.
        const BlockReader start = r;
        const int32_t n = r.Int();
        if (argType == kArgNumberedTexts && n > 0) {
          int32_t id0 = 0;
          // For type 12 the first group's id decides: 0x80000000 marks the current layout;
          // anything else, or no id at all, means the int just read was the text length of the
          // older layout. Example: a length of 5 followed by "hello" is read back as one text.
          if (!r.PeekInt(&id0) || id0 != kDirHeaderGroupId) {
            // The older layout: one text right after the directive word.
            r = start;
            args.emplace_back().text = r.Text();
            break;
          }
        }
        // Each group needs at least 8 bytes, an id and a text length.
        if (n < 0 || static_cast<int64_t>(n) * 8 > static_cast<int64_t>(r.Left())) {
          throw ShortBlock();
        }
        bool comments = false;
        for (int32_t g = 0; g < n; ++g) {
          TDirArgs& a = args.emplace_back();
          a.id = r.Int();
          if (g == 0) {
            // Whether comments follow is decided once by group 0 and holds for every group.
            comments = a.id == kDirHeaderGroupId;
          }
          a.text = r.Text();
          if (comments) {
            a.comment = r.Text();
          }
        }
        break;
      }
      case kArgCharacterIntegers:
      case kArgCharacterReals:
      case kArgItemReals:
        for (int32_t n = r.Count(4 + kValueSize); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          a.id = r.Int();
          a.value = r.Value();
        }
        break;
      case kArgCharacterGroups:
      case kArgItemCharacterLists:
        // A group takes at least a value count, plus an id for item character lists.
        for (int32_t n = r.Count(argType == kArgCharacterGroups ? 4 : 8); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          if (argType == kArgItemCharacterLists) {
            a.id = r.Int();
          }
          for (int32_t k = r.Count(4); k > 0; --k) {
            // These 4-byte values are kept as ints with no decimals byte.
            a.values.push_back(TDirValue::Int(r.Int()));
          }
        }
        break;
      case kArgCharacterStateGroups:
        // At least an id, a value and a value count per group: 4 + 5 + 4 bytes.
        for (int32_t n = r.Count(8 + kValueSize); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          a.id = r.Int();
          a.value = r.Value();
          for (int32_t k = r.Count(kValueSize); k > 0; --k) {
            a.values.push_back(r.Value());
          }
        }
        break;
      case kArgCharacterTriples:
        // Three 5-byte values per group are fixed; there is no value count.
        for (int32_t n = r.Count(4 + 3 * kValueSize); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          a.id = r.Int();
          for (int k = 0; k < 3; ++k) {
            a.values.push_back(r.Value());
          }
        }
        break;
      case kArgCharacterColumnGroup:
        // An id and two 4-byte values: 12 bytes per group.
        for (int32_t n = r.Count(12); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          a.id = r.Int();
          a.values.push_back(TDirValue::Int(r.Int()));
          a.values.push_back(TDirValue::Int(r.Int()));
        }
        break;
      case kArgTaxonOrKeyword: {
        TDirArgs& a = args.emplace_back();
        const int32_t w = r.Int();
        // A negative first word means an id follows; otherwise it is the text length.
        if (w < 0) {
          a.id = r.Int();
        } else {
          a.text = r.Bytes(w);
        }
        break;
      }
      case kArgCharacterOperands:
      case kArgTaxonOperands:
      case kArgKeywordCharacters:
      case kArgKeywordTaxa:
      case kArgSubjectValues:
      case kArgOperandGroups:
      case kArgSubjectAttributes:
        for (int32_t n = r.Count(4); n > 0; --n) {
          TDirArgs& a = args.emplace_back();
          const int32_t w = r.Int();
          // What counts as an id marker differs: for operand groups only -1 and -2, for subject
          // attributes only -2, for the other types any negative word.
          bool isId = w < 0;
          if (argType == kArgOperandGroups) {
            isId = w == -1 || w == -2;
          } else if (argType == kArgSubjectAttributes) {
            isId = w == kCharacterMarker;
          }
          if (isId) {
            a.id = r.Int();
            if (argType == kArgOperandGroups) {
              // Operand groups keep the marker as the sign: -1 gives -1.0 and -2 gives 1.0.
              a.value = TDirValue::Float(w == -1 ? -1.0f : 1.0f);
            }
          } else {
            const uint32_t u = static_cast<uint32_t>(w);
            a.text = r.Bytes(u & kTextLengthMask);
            if (argType == kArgOperandGroups) {
              // The high byte carries the sign for type 32; a word of 0x82000004 gives a 4-byte
              // text and 1.0, an unmarked length gives 0.0.
              const uint32_t sign = u & ~kTextLengthMask;
              a.value = TDirValue::Float(sign == kNegativeText   ? -1.0f
                                         : sign == kPositiveText ? 1.0f
                                                                 : 0.0f);
            }
          }
          if (argType == kArgSubjectValues) {
            a.value = r.Value();
          } else if (argType == kArgSubjectAttributes) {
            a.attribute = r.Text();
          }
        }
        break;
      default:
        return false;
    }
  } catch (const ShortBlock&) {
    return false;
  }
  return true;
}

// Inverse of Decode: the directive word, then the arguments laid out by the type's table row. A
// number past the table gets the word alone. Single-group types with no groups write the defaults
// of an empty TDirArgs, e.g. a zero text length or five zero bytes.
std::string TVODirFileDesc::EncodeDirective(const TDir& dir) const {
  std::string out;
  PutFixed32(&out, dir.number);
  const uint32_t n = dir.Number();
  if (n >= table_.size()) {
    return out;
  }
  const int32_t argType = table_[n].argType;
  const auto& args = dir.args;
  const TDirArgs none;
  const TDirArgs& g0 = args.empty() ? none : args.front();
  switch (argType) {
    case kArgOwnHandler:
      // As in Decode, only a commented-out directive carries its text.
      if (dir.IsCommentedOut() && !args.empty()) {
        PutText(&out, g0.text);
      }
      break;
    case kArgNone:
    case kArgTranslate:
    case kArgCommandGroup:
      break;
    case kArgComment:
    case kArgText:
    case kArgFileName:
    case kArgFreeText:
      PutText(&out, g0.text);
      break;
    case kArgInteger:
    case kArgReal:
    case kArgOnOff:
      PutValue(&out, g0.value);
      break;
    case kArgCharacter:
    case kArgItem:
      PutInt32(&out, g0.id);
      break;
    case kArgCharacterList:
    case kArgItemList:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        PutInt32(&out, a.id);
      }
      break;
    case kArgNumberedTexts:
    case kArgCharacterTexts:
    case kArgItemTexts:
    case kArgItemTextsBrackets: {
      // Numbered texts always carry their header group, so that they are
      // never taken for the older one-text layout when read back.
      const bool addHeader = argType == kArgNumberedTexts && g0.id != kDirHeaderGroupId;
      // Comments are written for every group when the header group is present or added, matching
      // the rule Decode applies.
      const bool comments = addHeader || (!args.empty() && g0.id == kDirHeaderGroupId);
      // The count includes the added header group.
      PutFixed32(&out, static_cast<uint32_t>(args.size() + (addHeader ? 1 : 0)));
      if (addHeader) {
        PutInt32(&out, kDirHeaderGroupId);
        PutText(&out, std::string());
        PutText(&out, std::string());
      }
      for (const auto& a : args) {
        PutInt32(&out, a.id);
        PutText(&out, a.text);
        if (comments) {
          PutText(&out, a.comment);
        }
      }
      break;
    }
    case kArgCharacterIntegers:
    case kArgCharacterReals:
    case kArgItemReals:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        PutInt32(&out, a.id);
        PutValue(&out, a.value);
      }
      break;
    case kArgCharacterGroups:
    case kArgItemCharacterLists:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        if (argType == kArgItemCharacterLists) {
          PutInt32(&out, a.id);
        }
        PutFixed32(&out, static_cast<uint32_t>(a.values.size()));
        for (const auto& v : a.values) {
          PutFixed32(&out, v.bits);
        }
      }
      break;
    case kArgCharacterStateGroups:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        PutInt32(&out, a.id);
        PutValue(&out, a.value);
        PutFixed32(&out, static_cast<uint32_t>(a.values.size()));
        for (const auto& v : a.values) {
          PutValue(&out, v);
        }
      }
      break;
    case kArgCharacterTriples:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        PutInt32(&out, a.id);
        for (size_t k = 0; k < 3; ++k) {
          // Exactly three values per group: missing ones are written as zero values, extras are
          // left out.
          PutValue(&out, k < a.values.size() ? a.values[k] : TDirValue());
        }
      }
      break;
    case kArgCharacterColumnGroup:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        PutInt32(&out, a.id);
        for (size_t k = 0; k < 2; ++k) {
          // Likewise exactly two 4-byte values, zero for missing ones.
          PutFixed32(&out, k < a.values.size() ? a.values[k].bits : 0);
        }
      }
      break;
    case kArgTaxonOrKeyword:
      // An id of 0 selects the text form; otherwise -1 and the id.
      if (g0.id != 0) {
        PutInt32(&out, -1);
        PutInt32(&out, g0.id);
      } else {
        PutText(&out, g0.text);
      }
      break;
    case kArgCharacterOperands:
    case kArgTaxonOperands:
    case kArgKeywordCharacters:
    case kArgKeywordTaxa:
    case kArgSubjectValues:
    case kArgOperandGroups:
    case kArgSubjectAttributes:
      PutFixed32(&out, static_cast<uint32_t>(args.size()));
      for (const auto& a : args) {
        // The value's sign is read for every type but only used by operand groups.
        const bool negative = a.value.AsFloat() < 0.0f;
        if (a.id != 0) {
          int32_t marker = kCharacterMarker;
          // Taxon and keyword-taxa operands mark items with -1; operand groups put the sign into
          // the marker; the others mark characters with -2.
          if (argType == kArgTaxonOperands || argType == kArgKeywordTaxa) {
            marker = kItemMarker;
          } else if (argType == kArgOperandGroups) {
            marker = negative ? -1 : -2;
          }
          PutInt32(&out, marker);
          PutInt32(&out, a.id);
        } else {
          // The length is clamped to 24 bits so it cannot reach the sign byte.
          const uint32_t len =
              static_cast<uint32_t>(std::min<size_t>(a.text.size(), kTextLengthMask));
          uint32_t word = len;
          if (argType == kArgOperandGroups) {
            const float v = a.value.AsFloat();
            // A zero value leaves the high byte clear and reads back as 0.0.
            word |= v < 0.0f ? kNegativeText : v > 0.0f ? kPositiveText : 0;
          }
          PutFixed32(&out, word);
          out.append(a.text.data(), len);
        }
        if (argType == kArgSubjectValues) {
          PutValue(&out, a.value);
        } else if (argType == kArgSubjectAttributes) {
          PutText(&out, a.attribute);
        }
      }
      break;
    default:
      break;
  }
  return out;
}

int32_t TVODirFileDesc::EncodedSize(const TDir& dir) const {
  // The size is measured by encoding the whole directive.
  return static_cast<int32_t>(EncodeDirective(dir).size());
}

// Copies the descriptor's id, reference count, flags and name into the header, with the
// header-changed flag cleared and the count taken from the in-memory index, then writes it.
void TVODirFileDesc::WriteFixedHeader() {
  // A longer header written by a newer program keeps its stored size.
  hdr_.headerSize = static_cast<uint16_t>(std::max(TVODirFileHeader::kSize, StoredHeaderSize()));
  hdr_.directiveCount = DirectiveCount();
  hdr_.common.classId = kClassDirFile;
  hdr_.common.uniqueId = uniqueId;
  hdr_.common.refCount = refCount;
  hdr_.common.flags = static_cast<uint8_t>(flags & ~kFlagHeaderChanged);
  std::memcpy(hdr_.common.name, name, kNameSize);
  std::string buf(TVODirFileHeader::kSize, '\0');
  hdr_.EncodeTo(buf.data());
  WriteHeaderBytes(buf.data(), TVODirFileHeader::kSize);
}

// Replaces the whole data part with dirs: a new index, then one block per directive whose capacity
// equals its encoded size, so the result has no spare room and no free blocks. Directives with
// number 0 or without a valid table row are left out, which is how callers drop them.
void TVODirFileDesc::WriteDirectives(const std::vector<TDir>& dirs) {
  PrepareWrite();
  // The table is reloaded from the kind, since encoding depends on it.
  SetKeywordTable(ProgramOfKind(hdr_.kind));
  // Each directive is encoded once and written behind the index without
  // being gathered into one buffer: a directive may be as long as its file.
  std::vector<IndexEntry> entries;
  std::vector<std::string> encoded;
  int64_t blocksSize = 0;
  for (const TDir& d : dirs) {
    const uint32_t n = d.Number();
    if (n == 0 || !TableRowOk(n)) {
      continue;
    }
    std::string enc = EncodeDirective(d);
    // Offsets are cumulative block sizes including each 4-byte capacity: blocks of 10 and 6 bytes
    // get offsets 0 and 14 and blocksSize 24.
    entries.push_back({static_cast<int32_t>(blocksSize), d.number});
    blocksSize += 4 + static_cast<int64_t>(enc.size());
    encoded.push_back(std::move(enc));
  }
  std::string index;
  index.reserve(entries.size() * kIndexEntrySize);
  for (const IndexEntry& e : entries) {
    PutInt32(&index, e.offset);
    PutFixed32(&index, e.word);
  }
  // With those two entries the index is 16 bytes and the data part 40.
  const int32_t size = static_cast<int32_t>(static_cast<int64_t>(index.size()) + blocksSize);

  // Grow the slot once. A record with an older, shorter fixed header gets
  // the full header now: everything behind it is rewritten anyway.
  const int32_t stored = StoredHeaderSize();
  if (stored < TVODirFileHeader::kSize) {
    // The slot grows by the header bytes it lacks plus the data, and dataOffset then points past
    // the full header.
    Seek(TVODirFileHeader::kSize - stored + size, 0);
    dataOffset = kSlotHeaderSize + TVODirFileHeader::kSize;
  } else {
    Seek(size, 0);
  }
  // The new index replaces the old before the header is written, so the stored count matches.
  index_ = std::move(entries);
  indexEnd_ = static_cast<int32_t>(index_.size()) * kIndexEntrySize;
  // Rewritten data has no gaps, so no free block remains.
  freeBlocks_.clear();
  WriteFixedHeader();
  Seek(0, 0);
  // Short blocks are written in batches, long ones as they are.
  constexpr size_t kBatch = 64 * 1024;
  // The index starts the first batch.
  std::string batch = std::move(index);
  auto flush = [&] {
    if (!batch.empty())
      Write(batch.data(), static_cast<int32_t>(batch.size()));
    batch.clear();
  };
  for (const std::string& enc : encoded) {
    // The capacity word goes into the batch even for a long block, and the batch is flushed ahead
    // of that block's contents so the order holds.
    PutFixed32(&batch, static_cast<uint32_t>(enc.size()));
    if (enc.size() >= kBatch) {
      flush();
      Write(enc.data(), static_cast<int32_t>(enc.size()));
    } else {
      batch += enc;
      if (batch.size() >= kBatch)
        flush();
    }
  }
  flush();
  Truncate();
  SetChanged(false);
}

// Stores dir at index i: number 0 deletes, an index outside the list appends. A replacement that
// fits the block's capacity is written in place; otherwise the old block joins the free list and
// the smallest free block that fits is reused, or a new block is added at the end. Only index_
// changes here; the stored index is rewritten by WriteDirectives, and offsets stay relative to
// indexEnd_ as loaded.
bool TVODirFileDesc::SetDirective(const TDir& dir, int32_t i) {
  if (dir.Number() == 0) {
    DeleteDirective(i);
    return true;
  }
  if (!TableRowOk(dir.Number())) {
    StoreMessages().ShowMessage(kNotSorted, kInternalCaption);
    return false;
  }
  const std::string enc = EncodeDirective(dir);
  const int32_t s = static_cast<int32_t>(enc.size());
  const bool replace = i >= 0 && i < DirectiveCount();
  if (replace) {
    int32_t cap = 0;
    const int32_t pos = BlockPosition(i, &cap);
    // Spare capacity stays with the block for later, longer contents.
    if (cap >= s) {
      Seek(pos + 4, 0);
      Write(enc.data(), s);
      index_[static_cast<size_t>(i)].word = dir.number;
      SetChanged(true);
      return true;
    }
    freeBlocks_.emplace(cap, index_[static_cast<size_t>(i)].offset);
  }
  int32_t offset;
  // Best fit: with free capacities 8 and 20 and s = 12, the 20-byte block is taken.
  auto it = freeBlocks_.lower_bound(s);
  if (it == freeBlocks_.end()) {
    const int32_t end = DataSize();
    // Seeking past the end grows the data part by the block; the capacity s is then written at the
    // old end.
    Seek(end + s + 4, 0);
    Seek(end, 0);
    char capBuf[4];
    EncodeInt32(capBuf, s);
    Write(capBuf, 4);
    offset = end - indexEnd_;
  } else {
    offset = it->second;
    freeBlocks_.erase(it);
    // A reused block keeps its larger capacity word; only the contents after it are overwritten.
    Seek(indexEnd_ + offset + 4, 0);
  }
  Write(enc.data(), s);
  if (replace) {
    index_[static_cast<size_t>(i)] = {offset, dir.number};
  } else {
    index_.push_back({offset, dir.number});
  }
  SetChanged(true);
  return true;
}

// The block goes to the free list and later entries move up one index; its bytes stay until the
// data part is rewritten.
void TVODirFileDesc::DeleteDirective(int32_t i) {
  if (i < 0 || i >= DirectiveCount()) {
    return;
  }
  int32_t cap = 0;
  // Gives the capacity, checking the block first.
  BlockPosition(i, &cap);
  freeBlocks_.emplace(cap, index_[static_cast<size_t>(i)].offset);
  index_.erase(index_.begin() + i);
  SetChanged(true);
}

bool TVODirFileDesc::ReadDirectives(std::vector<TDir>& out, const std::vector<uint32_t>* filter) {
  out.clear();
  SetKeywordTable(ProgramOfKind(hdr_.kind));
  for (int32_t i = 0; i < DirectiveCount(); ++i) {
    TDir d;
    if (ReadDirective(d, i, filter)) {
      out.push_back(std::move(d));
    }
  }
  // True when at least one directive was read.
  return !out.empty();
}

// Rewrites the data part from every directive that still reads, which also compacts the free
// blocks away.
void TVODirFileDesc::StoreHeader() {
  SetKeywordTable(ProgramOfKind(hdr_.kind));
  std::vector<TDir> all;
  for (int32_t i = 0; i < DirectiveCount(); ++i) {
    TDir d;
    try {
      if (ReadDirective(d, i)) {
        all.push_back(std::move(d));
      }
    } catch (const TSlotFileEx& e) {
      // A damaged block is dropped like an inconsistent one, so that the
      // rest of the data set can still be saved.
      if (e.type != TBinFileEx::kReadFailed) {
        throw;
      }
    }
  }
  WriteDirectives(all);
}

// Drops every reference to charId. Types in the first list hold character ids as group ids, so
// matching groups go; in types 16 and 20 the ids are values, so matching values go and groups left
// empty follow. A directive left without groups gets number 0, which WriteDirectives skips.
void TVODirFileDesc::CharacterDeleted(TNivraDocument* doc, int32_t charId) {
  if (charId == 0) {
    return;
  }
  std::vector<TDir> dirs;
  ReadDirectives(dirs);
  bool changed = false;
  for (TDir& d : dirs) {
    // ReadDirectives returns only directives with a number inside the table, so the row exists.
    const uint32_t type = static_cast<uint32_t>(table_[d.Number()].argType);
    bool removed = false;
    if (In(type, {8, 9, 13, 14, 15, 21, 22, 23, 27, 29, 31, 32, 33})) {
      removed = EraseGroups(d.args, [&](const TDirArgs& a) { return a.id == charId; });
    } else if (In(type, {16, 20})) {
      for (TDirArgs& a : d.args) {
        removed |=
            std::erase_if(a.values, [&](const TDirValue& v) { return v.AsInt() == charId; }) != 0;
      }
      removed |= EraseGroups(d.args, [](const TDirArgs& a) { return a.values.empty(); });
    }
    if (removed) {
      changed = true;
      if (d.args.empty()) {
        d.number = 0;
      }
    }
  }
  if (changed) {
    // BeforeRewrite runs only when something changed, ahead of the rewrite.
    BeforeRewrite(doc);
    WriteDirectives(dirs);
  }
}

void TVODirFileDesc::ItemDeleted(TNivraDocument* doc, int32_t itemId) {
  if (itemId == 0) {
    return;
  }
  std::vector<TDir> dirs;
  ReadDirectives(dirs);
  // For this one program an item directive left without groups is kept rather than dropped.
  const bool torvex = ProgramOfKind(hdr_.kind) == kProgramTorvex;
  bool changed = false;
  for (TDir& d : dirs) {
    const uint32_t type = static_cast<uint32_t>(table_[d.Number()].argType);
    if (!In(type, {10, 11, 17, 18, 19, 20, 26, 28, 30, 32})) {
      continue;
    }
    if (EraseGroups(d.args, [&](const TDirArgs& a) { return a.id == itemId; })) {
      changed = true;
      if (d.args.empty() && !torvex) {
        d.number = 0;
      }
    }
  }
  if (changed) {
    BeforeRewrite(doc);
    WriteDirectives(dirs);
  }
}

// Updates directives after state stateId of character charId is deleted; only unordered, ordered,
// list and cyclic characters are handled. numberOf gives a state's 1-based position in stateIds, 0
// when absent; idOf maps a position back, with fallback when it lies outside the list.
void TVODirFileDesc::StateDeleted(TNivraDocument* doc, int32_t charId, int32_t charType,
                                  std::span<const int32_t> stateIds, int32_t stateId,
                                  const RemoveStateFn& removeState) {
  constexpr int32_t kUnordered = 1, kOrdered = 2, kList = 6, kCyclic = 7;
  if (!(charType == kUnordered || charType == kOrdered || charType == kList ||
        charType == kCyclic) ||
      stateId == -1) {
    return;
  }
  auto numberOf = [&](int32_t id) -> int32_t {
    for (size_t k = 0; k < stateIds.size(); ++k) {
      if (stateIds[k] == id) {
        return static_cast<int32_t>(k + 1);
      }
    }
    return 0;
  };
  auto idOf = [&](int32_t number, int32_t fallback) -> int32_t {
    return number >= 1 && static_cast<size_t>(number) <= stateIds.size()
               ? stateIds[static_cast<size_t>(number - 1)]
               : fallback;
  };
  std::vector<TDir> dirs;
  ReadDirectives(dirs);
  const int32_t n = numberOf(stateId);
  bool changed = false;
  for (TDir& d : dirs) {
    const int32_t type = table_[d.Number()].argType;
    // Cyclic characters leave type-21 groups as they are.
    if (type == kArgCharacterStateGroups && charType != kCyclic) {
      bool touched = false;
      for (size_t g = 0; g < d.args.size();) {
        TDirArgs& a = d.args[g];
        bool drop = false;
        if (a.id == charId) {
          if (charType == kUnordered) {
            // For unordered characters the values are state ids: the deleted one goes, and a group
            // with none left is dropped.
            touched |= std::erase_if(a.values,
                                     [&](const TDirValue& v) { return v.AsInt() == stateId; }) != 0;
            drop = a.values.empty();
          } else {
            // For the other types values[0] and values[1] are the two ends of a range of states.
            if (a.values.size() < 2) {
              throw TDirInOutEx(kDirInternal);
            }
            const int32_t f = numberOf(a.values[0].AsInt());
            const int32_t h = numberOf(a.values[1].AsInt());
            // An end at the deleted state moves one step toward the other end. Example: states 10,
            // 20, 30 with 20 deleted (n = 2): the range 20..30 becomes 30..30, while 20..20 is
            // dropped.
            if (n != 0 && f == n) {
              if (h == n) {
                drop = true;
              } else {
                // idOf falls back to the old id when the step leaves the list.
                a.values[0] = TDirValue::Int(idOf(f < h ? f + 1 : f - 1, a.values[0].AsInt()));
                touched = true;
              }
            } else if (n != 0 && h == n) {
              a.values[1] = TDirValue::Int(idOf(h < f ? h + 1 : h - 1, a.values[1].AsInt()));
              touched = true;
            }
          }
        }
        if (drop) {
          d.args.erase(d.args.begin() + static_cast<std::ptrdiff_t>(g));
          touched = true;
        } else {
          ++g;
        }
      }
      if (touched) {
        changed = true;
        if (d.args.empty()) {
          d.number = 0;
        }
      }
    } else if (type == kArgSubjectAttributes && removeState) {
      for (TDirArgs& a : d.args) {
        // removeState gets the group's attribute and reports a change with true.
        if (a.id == charId && removeState(a.attribute, charId, stateId)) {
          changed = true;
        }
      }
    }
  }
  if (changed) {
    BeforeRewrite(doc);
    WriteDirectives(dirs);
  }
}

// Takes the state ids and type from the character; at most hdr.stateCount ids are used, and a
// negative count uses none.
void TVODirFileDesc::StateDeleted(TNivraDocument* doc, TVOCharBaseDesc* ch, int32_t stateId,
                                  const RemoveStateFn& removeState) {
  if (ch == nullptr) {
    return;
  }
  const std::vector<int32_t>& ids = ch->StateIds();
  const size_t states =
      std::min<size_t>(ids.size(), static_cast<size_t>(std::max(0, ch->hdr.stateCount)));
  StateDeleted(doc, ch->UniqueId(), ch->hdr.type, std::span<const int32_t>(ids.data(), states),
               stateId, removeState);
}

// Classifies the file by its directives, for one program kind only, else 0. Scanning in index
// order, the first match of the immediate group returns at once; otherwise a print directive is
// remembered, replacing any earlier one, and an image or notes directive only when nothing is
// remembered yet. Example: words 129, 54, 113 give 54.
uint32_t TVODirFileDesc::GetActionDirective() const {
  if (ProgramOfKind(hdr_.kind) != kProgramBrisan) {
    return 0;
  }
  uint32_t remembered = 0;
  for (const IndexEntry& e : index_) {
    const uint32_t w = e.word;  // unmasked: a commented-out directive matches nothing
    if (w == kNumberOfCharacters || (w >= kFirstTranslate && w <= kLastTranslate) ||
        w == kCharacterList || w == kItemDescriptions) {
      return w;
    }
    if (std::find(std::begin(kPrintDirectives), std::end(kPrintDirectives), w) !=
        std::end(kPrintDirectives)) {
      remembered = w;
    } else if (remembered == 0 &&
               std::find(std::begin(kImageAndNotesDirectives), std::end(kImageAndNotesDirectives),
                         w) != std::end(kImageAndNotesDirectives)) {
      remembered = w;
    }
  }
  return remembered;
}

}  // namespace nivra
