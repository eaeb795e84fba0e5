// Menu 100 of the editor's main window and its accelerator table, as data.
// The window layer builds the menu bar from these tables.
#pragma once

#include <span>
#include <string_view>

namespace nivra {

enum class MenuKey { kNone, kF3, kF4, kDelete, kInsert, kBackspace, kLetter };

// One keyboard accelerator: modifiers and key (`letter`, upper case, for
// MenuKey::kLetter).
struct Accel {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  MenuKey key = MenuKey::kNone;
  char letter = 0;
};

struct MenuItemDef {
  int menu;                  // index into MainMenuTitles()
  int id;                    // command id (0 for a separator)
  std::string_view text;     // label with its '&' mnemonic
  std::string_view keyText;  // the key shown after the label ("" for none)
  bool grayed;               // disabled until a handler's enabler enables it
};

// "&File", "&Edit", "&Search", "&View", "&Window", "&Help".
std::span<const std::string_view> MainMenuTitles();

// The items in menu order; separators have id 0.
std::span<const MenuItemDef> MainMenuItems();

// The status-bar hint of a command, or "" when it has none.
std::string_view MenuHint(int id);

struct AccelDef {
  Accel accel;
  int id;
};
// Accelerator table 100, then the keys this platform's users expect for
// the same commands (Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+S, Ctrl+O, Ctrl+N,
// Ctrl+P, Ctrl+Q) and Ctrl+W and Ctrl+F4 for closing the active view.
std::span<const AccelDef> MainAccelerators();

}  // namespace nivra
