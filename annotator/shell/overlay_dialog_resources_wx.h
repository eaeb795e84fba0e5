// The XRC resources of the overlay property dialog and the default-properties
// dialog (resources/overlay_dialogs.xrc), compiled into the program.
#pragma once

namespace kelvarn {

// Loads the resources once (later calls do nothing). False when they cannot
// be parsed.
bool LoadOverlayDialogResources();

}  // namespace kelvarn
