// Popup menus of the editors' windows: a menu built from the entries its
// rules give, shown at a point of a window, answering the command chosen.
// Tests answer the menus instead of showing them (ScopedMenuChooser), as
// they answer the prompt's boxes.
#pragma once

#include <wx/window.h>

#include <functional>

#include "shell/popup_menu.h"

class wxMenu;

namespace nivra {

// Appends `entries` to `menu`: separators, submenus, check items and
// disabled entries as the entries say.
void AppendMenuEntries(wxMenu& menu, const TMenuEntries& entries);

// Shows `entries` as a popup menu of `window` at `client` (a point of the
// window) and answers the id of the entry chosen, or 0 when the menu was
// closed without a choice. Nothing is sent to the window: the caller runs
// the command. With a chooser installed, the chooser answers instead and
// no menu is shown.
int ChooseFromPopupMenu(wxWindow* window, const TMenuEntries& entries, const wxPoint& client);

// Installs `choose` as the answer to every popup menu for the lifetime of
// this object (it gets the entries and answers an id or 0), and puts the
// previous one back afterwards.
class ScopedMenuChooser {
 public:
  explicit ScopedMenuChooser(std::function<int(const TMenuEntries&)> choose);
  ~ScopedMenuChooser();
  ScopedMenuChooser(const ScopedMenuChooser&) = delete;
  ScopedMenuChooser& operator=(const ScopedMenuChooser&) = delete;

 private:
  std::function<int(const TMenuEntries&)> previous_;
};

}  // namespace nivra
