// The entries of a popup menu as the editors' rules build them, kept apart
// from the window that shows them, so that tests can read what a menu
// offers without showing it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nivra {

// One entry: a command id and its text ("&" marks the mnemonic, "\t" leads
// the shortcut shown at the right). Id 0 without a popup is a separator; an
// entry with a popup opens that submenu under its text.
struct TMenuEntry {
  int id = 0;
  std::string text;
  bool enabled = true;
  bool checkable = false;  // shows a check mark when |checked|
  bool checked = false;
  std::vector<TMenuEntry> popup{};

  bool IsSeparator() const { return id == 0 && popup.empty(); }
  bool IsPopup() const { return !popup.empty(); }
  bool operator==(const TMenuEntry&) const = default;
};

using TMenuEntries = std::vector<TMenuEntry>;

// A separator entry.
inline TMenuEntry MenuSeparator() {
  return TMenuEntry{};
}

// A command entry.
inline TMenuEntry MenuItem(int id, std::string text) {
  TMenuEntry e;
  e.id = id;
  e.text = std::move(text);
  return e;
}

// The ids of the entries in order, separators included (as 0).
std::vector<int> MenuIds(const TMenuEntries& entries);

}  // namespace nivra
