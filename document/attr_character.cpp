/*
 * Holds a character by value and maps state ids to 1-based positions in its state-id list and
 * back, with 0 or -1 meaning none.
 */
#include "document/attr_character.h"

namespace nivra {

TAttrCharInfo::TAttrCharInfo(int32_t id, int type, std::vector<int32_t> ids)
    : id(id), type(type), stateIds(std::move(ids)) {
  numStates = static_cast<uint32_t>(stateIds.size());
}

uint32_t TAttrCharInfo::StateNumber(int32_t stateId) const {
  for (size_t i = 0; i < stateIds.size(); ++i) {
    if (stateIds[i] == stateId)
      return static_cast<uint32_t>(i + 1);
  }
  return 0;
}

int32_t TAttrCharInfo::StateId(uint32_t number) const {
  // Spare ids past numStates are not states: with three states, StateId(4) is -1.
  if (number == 0 || number > numStates || number > stateIds.size())
    return -1;
  return stateIds[number - 1];
}

}  // namespace nivra
