// The character record (class 102): type, flags, states as a list of state
// ids in display order, the link to the character-text record, the
// controlling attributes that involve the character, and its images.
//
// State ids are the stable names of states: attributes and stored directives
// refer to states by id. The state number users see is the 1-based position
// of the id in the state list. A deleted state's id becomes a spare id that
// the next new state reuses, so the state-id list stays a permutation of
// 0 .. length - 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/image_holder_desc.h"

namespace nivra {

class TVOCharTextDesc;
class TVopDoc;

// Character types; stored, never renumber.
enum TCharType : int32_t {
  kCharUndefined = 0,
  kCharUnordered = 1,
  kCharOrdered = 2,
  kCharInteger = 3,
  kCharReal = 4,
  kCharText = 5,
  kCharList = 6,
  kCharCyclic = 7,
};
// True for the types that have states (1, 2, 6, 7).
bool IsMultistateType(int32_t type);

// Character flag bits.
inline constexpr uint8_t kCharExclusive = 0x01;
inline constexpr uint8_t kCharMandatory = 0x02;

// One entry of the text-pair list: {kind, character-text record id}. Only
// kind 0 is ever made, one pair per character.
struct TTextPair {
  int32_t kind = 0;
  int32_t id = 0;
  bool operator==(const TTextPair&) const = default;
};

// Fixed header, 83 bytes:
//   0   44  TVOHeader, class 102, label "Char Base"
//   44  2   uint16 stored header size, 83
//   46  4   int32 type
//   50  4   int32 state-id list length (states and spare ids)
//   54  4   int32 number of states
//   58  1   uint8 flags
//   59  4   int32 text-pair count
//   63  4   int32 implicit state id, -1 none
//   67  4   int32 second implicit state id, -1 none
//   71  4   int32 controlled-by count
//   75  4   int32 controls count
//   79  4   int32 image count
struct TVOCharBaseHeader {
  static constexpr int32_t kSize = 83;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  int32_t type = kCharUndefined;
  int32_t stateListLength = 0;
  int32_t stateCount = 0;
  uint8_t flags = 0;
  int32_t textPairCount = 0;
  int32_t implicitState = -1;
  int32_t implicitState2 = -1;
  int32_t controlledByCount = 0;
  int32_t controlsCount = 0;
  int32_t imageCount = 0;

  // The defaults of a new character.
  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVOCharBaseDesc : public TVOImageHolderDesc {
 public:
  // Loads the header (defaults for fields an older header lacks), the
  // state-id list and the main text pair. Throws TSlotFileEx 8 when a count
  // is negative, the states outnumber the list, or the sections need more
  // bytes than the record holds.
  explicit TVOCharBaseDesc(TSlotFile& file);
  ~TVOCharBaseDesc() override;

  int32_t HeaderSize() const override { return TVOCharBaseHeader::kSize; }
  int32_t ClassId() const override { return kClassCharBase; }
  bool IsA(int32_t id) const override { return id == kClassCharBase || id == kClassAny; }
  const char* TypeName() const override { return "Character Base"; }
  // Writes the state-id list and the header (upgrading a shorter one).
  void StoreHeader() override;
  // Sets modified in the header copy.
  void Touch() override;
  // Writes to the data part drop the lists kept from it.
  int32_t Write(const void* buf, int32_t count) override;
  void Truncate() override;

  // States. Numbers are 1-based positions; ids are state ids.
  //
  // The id at state number `number`; -1 for 0 or beyond the states.
  int32_t StateId(uint32_t number) const;
  // 1 + the position of id in the whole list (a spare id yields a number
  // above the number of states); 0 when absent.
  uint32_t StateNumber(int32_t id) const;
  // States 0 .. n-1, no spare ids; marks the record changed.
  void SetStateCount(uint32_t n);
  // Takes `ids` as the whole state-id list (states first, then spare ids)
  // with `count` states, as a copy of another character's list; marks the
  // record changed. REQUIRES: ids is a permutation of 0 .. size - 1 and
  // count <= ids.size().
  void SetStateIds(const std::vector<int32_t>& ids, uint32_t count);
  // Moves the state at `from` so that it ends at `to`; false (nothing done)
  // when either is 0 or beyond the states, or they are equal.
  bool MoveState(uint32_t from, uint32_t to);
  // Adds a state at `position` (0 or beyond the states: last) and returns
  // its id: the first spare id, else a new one (the list length), in which
  // case the state-text lists of the character's text records grow with
  // the list. Throws the lookup's internal error for a missing text record.
  int32_t InsertState(uint32_t position);
  // Removes state `id`; false when it is not a state. The id becomes spare;
  // trailing spares equal to their position are dropped and the text
  // records follow (shrunk, or the state's text cleared); implicit states
  // equal to id become -1.
  bool DeleteState(int32_t id);
  // Sorts numbers and sets out to the state numbers 1..n not in it.
  void GetUnlistedStates(std::vector<uint32_t>& numbers, std::vector<uint32_t>& out) const;
  // The in-memory state-id list (states first, then spare ids).
  const std::vector<int32_t>& StateIds() const { return stateIds_; }

  // Text record.
  void GetTextPairs(std::vector<TTextPair>& pairs);
  void SetTextPairs(const std::vector<TTextPair>& pairs);
  // Finds the index-th pair of `kind` and sets out to it ({0, 0} when none).
  // With a document, returns the text record (null when the id names none)
  // and creates the record when there is no such pair. Without a document
  // returns null.
  TVOCharTextDesc* GetTextDesc(TTextPair& out, TVopDoc* doc, int32_t kind, int32_t index);
  // The main text pair {kind 0, text-record id}; {0, 0} while the character
  // has no text record.
  TTextPair& MainTextPair() { return mainPair_; }

  // Controlling attributes (record ids). The controls list is read once and
  // kept: the applicability of every description asks for it.
  void GetControlledBy(std::vector<int32_t>& ids);
  void GetControls(std::vector<int32_t>& ids);
  // Sorts ids and writes them.
  void SetControlledBy(std::vector<int32_t> ids);
  // Sorts ids, drops duplicates and writes them.
  void SetControls(std::vector<int32_t> ids);
  // Merges ids into the controlled-by list; true when it grew.
  bool AddControlledBy(std::vector<int32_t> ids);
  // Removes ids from the controlled-by list; true when it shrank.
  bool RemoveControlledBy(std::vector<int32_t> ids);
  bool AddControl(int32_t id);
  bool RemoveControl(int32_t id);

  // Images.
  bool GetImages(std::vector<int32_t>& ids) override;
  void SetImages(const std::vector<int32_t>& ids) override;
  int OwnerKind() const override { return kImageOwnerCharacter; }

  // The header fields are public: the document and the directives layer
  // read them and set type, flags and implicit states, then SetChanged(true).
  TVOCharBaseHeader hdr;

 private:
  int32_t TextPairsOffset() const { return hdr.stateListLength * 4; }
  int32_t ControlledByOffset() const { return TextPairsOffset() + hdr.textPairCount * 8; }
  int32_t ControlsOffset() const { return ControlledByOffset() + hdr.controlledByCount * 4; }
  int32_t ImagesOffset() const { return ControlsOffset() + hdr.controlsCount * 4; }
  // Writes a list section and its count.
  void WriteList(int32_t start, int32_t& count, const std::vector<int32_t>& ids);
  void WriteStateIds();
  // The controls list as last read, while controlsKept_.
  std::vector<int32_t> controls_;
  bool controlsKept_ = false;
  // The text records of the pairs owned by this character (must exist).
  std::vector<TVOCharTextDesc*> OwnTextRecords();

  std::vector<int32_t> stateIds_;
  TTextPair mainPair_;
};

}  // namespace nivra
