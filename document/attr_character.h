#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nivra {

// What the attribute queries and the parser need to know of a character.
// The document answers it from the character record; tests use
// TAttrCharInfo.
class TAttrCharacter {
 public:
  // Character types as stored in the character record.
  static constexpr int kUndefined = 0;
  static constexpr int kUnorderedMultistate = 1;
  static constexpr int kOrderedMultistate = 2;
  static constexpr int kIntegerNumeric = 3;
  static constexpr int kRealNumeric = 4;
  static constexpr int kText = 5;
  static constexpr int kList = 6;
  static constexpr int kCyclic = 7;

  static bool IsMultistateType(int type) {
    return type == kUnorderedMultistate || type == kOrderedMultistate || type == kList ||
           type == kCyclic;
  }
  static bool IsNumericType(int type) { return type == kIntegerNumeric || type == kRealNumeric; }

  virtual ~TAttrCharacter() = default;

  // The character's record id.
  virtual int32_t CharId() const = 0;
  virtual int CharType() const = 0;
  // At most one state may be coded.
  virtual bool IsExclusive() const = 0;
  // State id of the implicit value, -1 when none.
  virtual int32_t ImplicitState() const = 0;
  // 1 + the position of `stateId` in the state-id list, 0 when absent.
  virtual uint32_t StateNumber(int32_t stateId) const = 0;
  // The id of the state at 1-based `number`, -1 when there is no such state.
  virtual int32_t StateId(uint32_t number) const = 0;
};

// A character given by value.
struct TAttrCharInfo : public TAttrCharacter {
  int32_t id = 0;
  int type = kUndefined;
  bool exclusive = false;
  int32_t implicitState = -1;
  // The state-id list: the first `numStates` are the states, any further ones
  // are spare ids.
  std::vector<int32_t> stateIds;
  uint32_t numStates = 0;

  TAttrCharInfo() = default;
  // A character whose states have ids `ids` (no spare ids).
  TAttrCharInfo(int32_t id, int type, std::vector<int32_t> ids = {});

  int32_t CharId() const override { return id; }
  int CharType() const override { return type; }
  bool IsExclusive() const override { return exclusive; }
  int32_t ImplicitState() const override { return implicitState; }
  uint32_t StateNumber(int32_t stateId) const override;
  int32_t StateId(uint32_t number) const override;
};

}  // namespace nivra
