/*
 * Turns menu entries into a wxMenu and shows it as a popup, unless a chooser held in a
 * function-local static is set; then the chooser answers and no menu is built. ScopedMenuChooser
 * swaps its chooser in and restores the previous one when destroyed, so choosers nest.
 */
#include "shell/popup_menu_wx.h"

#include <wx/menu.h>

namespace nivra {

namespace {

std::function<int(const TMenuEntries&)>& Chooser() {
  static std::function<int(const TMenuEntries&)> chooser;
  return chooser;
}

}  // namespace

void AppendMenuEntries(wxMenu& menu, const TMenuEntries& entries) {
  for (const TMenuEntry& e : entries) {
    if (e.IsSeparator()) {
      menu.AppendSeparator();
    } else if (e.IsPopup()) {
      auto* sub = new wxMenu;
      // Recurses for submenus; the parent menu takes ownership of sub through AppendSubMenu.
      AppendMenuEntries(*sub, e.popup);
      menu.AppendSubMenu(sub, wxString::FromUTF8(e.text));
    } else {
      if (e.checkable) {
        menu.AppendCheckItem(e.id, wxString::FromUTF8(e.text));
        // The check state is set after the item exists, since Check looks it up by id.
        menu.Check(e.id, e.checked);
      } else {
        menu.Append(e.id, wxString::FromUTF8(e.text));
      }
      if (!e.enabled)
        menu.Enable(e.id, false);
    }
  }
}

int ChooseFromPopupMenu(wxWindow* window, const TMenuEntries& entries, const wxPoint& client) {
  if (Chooser())
    return Chooser()(entries);
  wxMenu menu;
  AppendMenuEntries(menu, entries);
  const int id = window->GetPopupMenuSelectionFromUser(menu, client);
  // wxID_NONE, a menu closed without a choice, is answered as 0.
  return id == wxID_NONE ? 0 : id;
}

ScopedMenuChooser::ScopedMenuChooser(std::function<int(const TMenuEntries&)> choose)
    : previous_(std::move(Chooser())) {
  Chooser() = std::move(choose);
}

ScopedMenuChooser::~ScopedMenuChooser() {
  Chooser() = std::move(previous_);
}

}  // namespace nivra
