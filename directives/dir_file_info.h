// One row of the import and export selection dialogs and of the action-sets
// window: a directives file by its name (no folder), the record that holds
// it (0 for none) and its kind word (program << 16 | role bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nivra {

struct TDirFileInfo {
  std::string name;
  int32_t id = 0;
  uint32_t kind = 0;

  bool operator==(const TDirFileInfo&) const = default;
};

// Rows 0, 1 and 2 of a selection are the specifications, characters and
// items files; the other files follow from row 3 on.
inline constexpr size_t kRowSpecifications = 0;
inline constexpr size_t kRowCharacters = 1;
inline constexpr size_t kRowItems = 2;
inline constexpr size_t kRoleRowCount = 3;

}  // namespace nivra
