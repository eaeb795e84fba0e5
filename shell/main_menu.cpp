/*
 * Holds the main window's menus, status-bar hints and keyboard accelerators as compile-time tables
 * and hands them out as spans. Items name their menu by index into kTitles, and separators are
 * rows with id 0. The Help item sits in a table of its own, and kAll joins the two so that
 * MainMenuItems lists Help last.
 */
#include "shell/main_menu.h"

#include <array>

#include "shell/command_ids.h"

namespace nivra {

namespace {

// The order must match the indices below, which each item's menu field uses.
constexpr std::array<std::string_view, 6> kTitles = {"&File", "&Edit",   "&Search",
                                                     "&View", "&Window", "&Help"};

constexpr int kFile = 0, kEdit = 1, kSearch = 2, kView = 3, kWindow = 4, kHelp = 5;

// The array size must equal the row count. Rows left out would be value-initialised, with menu 0
// and id 0, and so would read as File-menu separators. The 37 rows are 29 commands and 8
// separators; rows marked true start disabled.
constexpr std::array<MenuItemDef, 37> kItems = {{
    {kFile, cmd::kFileNew, "&New Dataset", "", false},
    {kFile, cmd::kFileOpen, "&Open Dataset...", "", false},
    {kFile, cmd::kFileClose, "&Close Dataset", "", false},
    {kFile, 0, "", "", false},
    {kFile, cmd::kFileSave, "&Save Dataset", "", true},
    {kFile, cmd::kFileSaveAs, "Save Dataset &As...", "", true},
    {kFile, 0, "", "", false},
    {kFile, cmd::kImportDirectives, "&Import directives...", "", false},
    {kFile, cmd::kExportDirectives, "&Export directives...", "", false},
    {kFile, 0, "", "", false},
    {kFile, cmd::kExit, "E&xit", "Alt+F4", false},
    {kEdit, cmd::kEditUndo, "&Undo", "Alt+Back", true},
    {kEdit, 0, "", "", false},
    {kEdit, cmd::kEditCut, "Cu&t", "Shift+Del", true},
    {kEdit, cmd::kEditCopy, "&Copy", "Ctrl+Ins", true},
    {kEdit, cmd::kEditPaste, "&Paste", "Shift+Ins", true},
    {kEdit, 0, "", "", false},
    {kEdit, cmd::kEditClearAll, "Clear &All", "Ctrl+Del", true},
    // Plain Del is shown in the original menu only as a reminder; as an
    // accelerator it would take the Delete key away from every text field.
    {kEdit, cmd::kEditDelete, "&Delete", "", true},
    {kSearch, cmd::kEditFind, "&Find...", "", true},
    {kSearch, cmd::kEditReplace, "&Replace...", "", true},
    {kSearch, cmd::kEditFindNext, "&Next", "F3", true},
    {kView, cmd::kViewAttrTrees, "Attribute editor (&Trees)", "", true},
    {kView, cmd::kViewAttrGrid, "Attribute editor (&Grid)", "", true},
    {kView, 0, "", "", false},
    {kView, cmd::kViewCharEdit, "&Character editor", "", true},
    {kView, cmd::kViewItemEdit, "&Taxon editor", "", true},
    {kView, 0, "", "", false},
    {kView, cmd::kViewActionSets, "&Action sets", "", true},
    {kView, cmd::kViewImageSettings, "&Image settings", "", true},
    {kWindow, cmd::kCascade, "&Cascade", "", false},
    {kWindow, cmd::kTile, "&Tile", "", false},
    {kWindow, cmd::kTileHorizontal, "Tile &Horizontally", "", false},
    {kWindow, cmd::kArrangeIcons, "Arrange &Icons", "", false},
    {kWindow, cmd::kCloseAll, "C&lose All", "", false},
    {kWindow, 0, "", "", false},
    {kWindow, cmd::kSetFont, "Set &Font", "", false},
}};

// Kept apart from kItems; kAll places it after them.
constexpr std::array<MenuItemDef, 1> kHelpItems = {{
    {kHelp, cmd::kHelpAbout, "&About...", "", false},
}};

// Both tables as one list.
constexpr std::array<MenuItemDef, kItems.size() + kHelpItems.size()> kAll = [] {
  // Filled element by element inside a constexpr lambda, so kAll is complete at compile time. Its
  // size is the sum of both tables, 38.
  std::array<MenuItemDef, kItems.size() + kHelpItems.size()> a{};
  for (size_t i = 0; i < kItems.size(); ++i)
    a[i] = kItems[i];
  for (size_t i = 0; i < kHelpItems.size(); ++i)
    a[kItems.size() + i] = kHelpItems[i];
  return a;
}();

// Pairs a command id with its status-bar text.
struct Hint {
  int id;
  std::string_view text;
};

// Looked up by linear scan. Commands that have no row here, such as the view commands, get no
// hint.
constexpr std::array<Hint, 20> kHints = {{
    {cmd::kHelpAbout, "About the Nivra application"},
    {cmd::kExit, "Quits Nivra and prompts to save the documents"},
    {cmd::kEditUndo, "Reverses the last operation"},
    {cmd::kEditCut, "Cuts the selection and puts it on the Clipboard"},
    {cmd::kEditCopy, "Copies the selection and puts it on the Clipboard"},
    {cmd::kEditPaste, "Inserts the Clipboard contents at the insertion point"},
    {cmd::kEditDelete, "Deletes the selection"},
    {cmd::kEditClearAll, "Clears the active document"},
    {cmd::kFileNew, "Creates a new document"},
    {cmd::kFileOpen, "Opens an existing document"},
    {cmd::kFileSave, "Saves the active document"},
    {cmd::kFileSaveAs, "Saves the active document with a new name"},
    {cmd::kFileClose, "Closes the active document"},
    {cmd::kEditFind, "Finds the specified text"},
    {cmd::kEditReplace, "Finds the specified text and changes it"},
    {cmd::kEditFindNext, "Finds the next match"},
    {cmd::kCascade, "Cascades open windows"},
    {cmd::kTile, "Tiles open windows"},
    {cmd::kArrangeIcons, "Arranges iconic windows along bottom"},
    {cmd::kCloseAll, "Closes all open windows"},
}};

// Makes a Ctrl-only accelerator. Accel expects the letter in upper case, so Ctrl('S') means Ctrl+S
// with shift and alt off.
constexpr Accel Ctrl(char letter) {
  return Accel{false, true, false, MenuKey::kLetter, letter};
}

// Fields run shift, ctrl, alt, key, so {true, false, false, kDelete} is Shift+Del. The first six
// rows are the keys the menu labels show; the rest add the platform's Ctrl keys and Ctrl+F4.
constexpr std::array<AccelDef, 17> kAccels = {{
    {{true, false, false, MenuKey::kDelete}, cmd::kEditCut},
    {{false, true, false, MenuKey::kInsert}, cmd::kEditCopy},
    {{true, false, false, MenuKey::kInsert}, cmd::kEditPaste},
    {{false, true, false, MenuKey::kDelete}, cmd::kEditClearAll},
    {{false, false, true, MenuKey::kBackspace}, cmd::kEditUndo},
    {{false, false, false, MenuKey::kF3}, cmd::kEditFindNext},
    {Ctrl('X'), cmd::kEditCut},
    {Ctrl('C'), cmd::kEditCopy},
    {Ctrl('V'), cmd::kEditPaste},
    {Ctrl('Z'), cmd::kEditUndo},
    {Ctrl('S'), cmd::kFileSave},
    {Ctrl('O'), cmd::kFileOpen},
    {Ctrl('N'), cmd::kFileNew},
    {Ctrl('P'), cmd::kPrint},
    {Ctrl('Q'), cmd::kExit},
    {Ctrl('W'), cmd::kCloseView},
    {{false, true, false, MenuKey::kF4}, cmd::kCloseView},
}};

}  // namespace

// The spans view the static tables, so they stay valid for the whole run.
std::span<const std::string_view> MainMenuTitles() {
  return kTitles;
}

std::span<const MenuItemDef> MainMenuItems() {
  return kAll;
}

// A miss gives an empty view, which callers treat as no hint.
std::string_view MenuHint(int id) {
  for (const Hint& h : kHints) {
    if (h.id == id)
      return h.text;
  }
  return {};
}

std::span<const AccelDef> MainAccelerators() {
  return kAccels;
}

}  // namespace nivra
