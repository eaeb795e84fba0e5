#include "shell/popup_menu_wx.h"

#include <wx/menu.h>

namespace nivra {

namespace {

std::function<int(const TMenuEntries&)>& Chooser() {
  static std::function<int(const TMenuEntries&)> chooser;
  return chooser;
}

}  // namespace

int ChooseFromPopupMenu(wxWindow* window, const TMenuEntries& entries, const wxPoint& client) {
  if (Chooser())
    return Chooser()(entries);
  wxMenu menu;
  for (const TMenuEntry& e : entries) {
    if (e.IsSeparator()) {
      menu.AppendSeparator();
      continue;
    }
    menu.Append(e.id, wxString::FromUTF8(e.text));
    if (!e.enabled)
      menu.Enable(e.id, false);
  }
  const int id = window->GetPopupMenuSelectionFromUser(menu, client);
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
