// An item's coded value for one character: a short byte code of chunks.
//
// The item record stores this code for each of its attributes and the
// stored directives hold attributes in the same form, so the layout below is
// a file format (see attribute.cpp for the byte table).
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/attr_character.h"
#include "document/attribute_parse_ex.h"
#include "util/coding.h"

namespace nivra {

// Chunk kinds, the first byte of every chunk. Stored: never renumber.
enum TAttrChunkKind : uint32_t {
  kChunkEnd = 0,           // the terminating 0 byte, never a chunk
  kChunkText = 1,          // uint16 length n, n bytes
  kChunkState = 2,         // int32 state id
  kChunkValue = 3,         // float32 value, uint8 decimals
  kChunkLowerExtreme = 4,  // as kChunkValue
  kChunkUpperExtreme = 5,  // as kChunkValue
  kChunkVariable = 6,      // "V"
  kChunkUnknown = 7,       // "U"
  kChunkInapplicable = 8,  // "-"
  kChunkOr = 9,            // "/"
  kChunkAnd = 10,          // "&"
  kChunkRange = 11,        // "-"
  kChunkLongText = 12,     // int32 length n, n bytes
};

// The highest chunk kind there is.
inline constexpr uint32_t kChunkKindMax = kChunkLongText;

// A text of this many bytes or more is written as a long-text chunk.
inline constexpr size_t kLongTextThreshold = 65535;

// Character id of the attribute that holds an item's name.
inline constexpr int32_t kItemNameCharId = static_cast<int32_t>(0x80000000u);

// Flags of TAttribute::GetStates.
inline constexpr uint16_t kAttrFlagUnknown = 1;
inline constexpr uint16_t kAttrFlagVariable = 2;
inline constexpr uint16_t kAttrFlagInapplicable = 4;

// The lowest float: where an ascending order check starts.
inline constexpr float kLowestValue = -3.4028235e38f;

class TAttribute;
class TAttrCharacter;

// A position in a byte code: the offset of a chunk's kind byte. At the end
// it stands on the terminating 0.
struct TAttrIterator {
  int32_t offset = 0;
  const TAttribute* attribute = nullptr;

  bool operator==(const TAttrIterator&) const = default;
};

// One decoded chunk.
struct TAttrChunk {
  uint32_t kind = kChunkEnd;
  float value = 0.0f;
  uint8_t decimals = 0;
  std::string text;
  int32_t stateId = -1;

  // A text chunk of the kind its length needs (kind 1 or 12).
  static TAttrChunk Text(std::string text);
  static TAttrChunk State(int32_t id);
  // Kinds 3-5.
  static TAttrChunk Number(uint32_t kind, float value, uint8_t decimals);
  // Kinds without payload (6-11).
  static TAttrChunk Symbol(uint32_t kind);

  // Returns the chunk at `it` (a default chunk at the end).
  static TAttrChunk Decode(const TAttrIterator& it);
  // The same for the chunk at offset `at` of a code.
  static TAttrChunk Decode(std::span<const uint8_t> code, size_t at);

  // The chunk's text form for `character` (may be null): texts in "<" ">"
  // unless the character is a text character or none is given; states by
  // their 1-based number ("0" for an id the character does not list, "" with
  // no character); values with their decimals ("(" v "-)" and "(-" v ")" for
  // the extremes). Numbers are written the same in every locale.
  static std::string Format(const TAttrChunk& chunk, const TAttrCharacter* character);
  // Appends Format(chunk, character) to out.
  static void AppendFormat(std::string& out, const TAttrChunk& chunk,
                           const TAttrCharacter* character);
};

// The value read from the start of a number text, narrowed to float, and the
// number of characters between the first decimal point of `text` and the end
// of the part read (0 when there is none before it; at most 255). Reads like
// the C library in the "C" locale, whatever the process locale is.
struct TParsedNumber {
  float value = 0.0f;
  uint8_t decimals = 0;
  size_t length = 0;  // characters read; 0 when no number was read
};
TParsedNumber ParseNumber(std::string_view text);

// The size of the chunk at offset `at` of a code when it is whole: a kind
// of 1 to 12 whose payload lies inside the code. 0 for the end mark, an
// unknown kind or a chunk that runs past the end (where Validate ends a code
// loaded from disk). Walking a stored code by these sizes from 0 until 0
// visits the chunks that the code, validated, holds.
inline size_t WholeChunkSize(std::span<const uint8_t> code, size_t at) {
  if (at >= code.size())
    return 0;
  const uint32_t kind = code[at];
  const size_t left = code.size() - at - 1;  // bytes after the kind byte
  const char* payload = reinterpret_cast<const char*>(code.data() + at + 1);
  size_t size = 0;
  switch (kind) {
    case kChunkText:
      size = left < 2 ? 0 : 3 + size_t{DecodeFixed16(payload)};
      break;
    case kChunkLongText:
      size = left < 4 ? 0 : 5 + size_t{DecodeFixed32(payload)};
      break;
    case kChunkState:
      size = 5;
      break;
    case kChunkValue:
    case kChunkLowerExtreme:
    case kChunkUpperExtreme:
      size = 6;
      break;
    case kChunkVariable:
    case kChunkUnknown:
    case kChunkInapplicable:
    case kChunkOr:
    case kChunkAnd:
    case kChunkRange:
      size = 1;
      break;
    default:  // the end mark or an unknown kind
      return 0;
  }
  return size != 0 && size - 1 <= left ? size : 0;
}

// The text of the text chunk (kind 1 or 12) at offset `at` of a code; empty
// for other kinds and for a text that runs past the end.
std::string_view ChunkText(std::span<const uint8_t> code, size_t at);

class TAttribute {
 public:
  // Parse modes.
  static constexpr int kModeAttributeText = 0;
  static constexpr int kModeDirectiveValue = 1;

  explicit TAttribute(int32_t charId = 0) : charId(charId) {}

  // Sets the character id and empties the code.
  void Reset(int32_t newCharId);

  TAttrIterator Begin() const { return TAttrIterator{0, this}; }
  TAttrIterator End() const { return TAttrIterator{static_cast<int32_t>(code.size()) - 1, this}; }
  bool AtEnd(const TAttrIterator& it) const { return it.offset >= End().offset; }

  // Moves `it` past its chunk (kinds above 12 count one byte); not at the end.
  void NextChunk(TAttrIterator& it) const;

  // Inserts `chunk` before the chunk at `before`; returns the iterator just
  // past the inserted chunk (the chunk `before` pointed to). A kind 0 chunk
  // inserts nothing. Kind 1 takes at most 65535 text bytes; longer texts must
  // be kind 12 (TAttrChunk::Text chooses).
  TAttrIterator InsertChunk(TAttrIterator before, const TAttrChunk& chunk);
  void AppendChunk(const TAttrChunk& chunk) { InsertChunk(End(), chunk); }

  // Removes the chunk at `it`; nothing at the end.
  void EraseChunk(TAttrIterator it);

  // Removes the whole chunks from `from` up to the first chunk boundary at or
  // after offset `to`; nothing when `from` is at the end or `to` lies beyond
  // the terminating 0.
  void EraseChunks(TAttrIterator from, int32_t to);

  // Repairs a byte code loaded from disk: counts the chunks that fit, cuts
  // the code at the first damaged chunk (a kind above 12 or a chunk running
  // past the end) or after the first 0 byte, and ends it with 0. Returns true
  // when it had to cut the code or add the terminating 0.
  // REQUIRES: chunkCount was reset to 0 by the loader.
  bool Validate();

  // The text of the whole attribute: the chunks' forms joined.
  std::string Format(const TAttrCharacter* character) const;

  // True when every chunk is a text (also when there is none).
  bool IsCommentOnly() const;

  // Whether the attribute is in the plain form that editors can toggle and
  // rewrite for `character`.
  bool IsSimpleForm(const TAttrCharacter& character) const;

  // Whether `stateId` is coded; with `expandRanges`, states inside ordered
  // ranges count. `implicitOut`, when given, is set when the answer comes
  // from the character's implicit state for an empty attribute.
  bool HasState(const TAttrCharacter& character, int32_t stateId, bool expandRanges,
                bool* implicitOut) const;

  // Fills `states` with the coded state ids (ordered ranges expanded; the
  // implicit state for an empty attribute) and `flags` with kAttrFlag*.
  // Returns whether `states` is not empty.
  bool GetStates(const TAttrCharacter& character, std::set<int32_t>& states, uint16_t& flags) const;

  // Removes every occurrence of `stateId`, shrinking ranges of an ordered
  // character. Returns whether anything changed. Always ends.
  bool RemoveState(const TAttrCharacter* character, int32_t stateId);

  // Appends the chunks read from `text` for `character` (null: the whole
  // text is one text chunk). Mode 0 is attribute text, any other mode a
  // directive value. Throws TAttributeParseEx; the chunks appended before the
  // error stay.
  void Parse(std::string_view text, const TAttrCharacter* character, int mode);

  int32_t charId = 0;
  int32_t chunkCount = 0;
  std::vector<uint8_t> code{0};

 private:
  // Answers false for a character other than this attribute's.
  bool IsFor(const TAttrCharacter& character) const {
    return charId != 0 && charId == character.CharId();
  }
  // The size of the chunk at `offset` as its header says (kinds above 12: 1).
  size_t ChunkSize(size_t offset) const;
};

}  // namespace nivra
