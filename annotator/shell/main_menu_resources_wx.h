// The main window's menu "KelvaronMenu" (resources/main_menu.xrc).
#pragma once

namespace kelvarn {

// Loads the menu resource once; false when it cannot be loaded.
bool LoadMainMenuResources();

}  // namespace kelvarn
