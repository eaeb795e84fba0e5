/*
 * Lists the command ids of a menu's top-level entries in order, separators as 0.
 */
#include "shell/popup_menu.h"

namespace nivra {

std::vector<int> MenuIds(const TMenuEntries& entries) {
  std::vector<int> ids;
  ids.reserve(entries.size());
  for (const TMenuEntry& e : entries)
    ids.push_back(e.id);
  return ids;
}

}  // namespace nivra
