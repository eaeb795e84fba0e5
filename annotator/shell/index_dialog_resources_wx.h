// The XRC resources of the index dialogs (resources/index_dialogs.xrc),
// compiled into the program.
#pragma once

namespace kelvarn {

// Loads the resources once (later calls do nothing). False when they cannot
// be parsed.
bool LoadIndexDialogResources();

}  // namespace kelvarn
