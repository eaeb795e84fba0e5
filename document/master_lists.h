// The rules for the ordered id lists of the master record: 1-based numbers,
// insertion at a position (0 or past the end appends) and moves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nivra {

// The 1-based number of `id` in `list`; 0 when it is not there.
inline uint32_t NumberInList(const std::vector<int32_t>& list, int32_t id) {
  auto it = std::find(list.begin(), list.end(), id);
  return it == list.end() ? 0 : static_cast<uint32_t>(it - list.begin()) + 1;
}

// The id at 1-based `number`; 0 when out of range.
inline int32_t IdAtNumber(const std::vector<int32_t>& list, uint32_t number) {
  return number == 0 || number > list.size() ? 0 : list[number - 1];
}

// Inserts `id` so that it gets number `position`; 0 or a position past the
// end appends.
inline void InsertInList(std::vector<int32_t>& list, int32_t id, uint32_t position) {
  if (position == 0 || position > list.size())
    list.push_back(id);
  else
    list.insert(list.begin() + (position - 1), id);
}

// Moves the entry at number `from` so that its number becomes `to`; false
// (nothing done) when either is 0 or past the end, or they are equal.
inline bool MoveInList(std::vector<int32_t>& list, uint32_t from, uint32_t to) {
  if (from == 0 || to == 0 || from > list.size() || to > list.size() || from == to)
    return false;
  const int32_t id = list[from - 1];
  list.erase(list.begin() + (from - 1));
  list.insert(list.begin() + (to - 1), id);
  return true;
}

// Removes the first `id`; false when it was not there.
inline bool RemoveFromList(std::vector<int32_t>& list, int32_t id) {
  auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end())
    return false;
  list.erase(it);
  return true;
}

}  // namespace nivra
