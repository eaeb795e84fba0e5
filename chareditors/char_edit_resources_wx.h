// The XRC resources of the character editor's dialogs
// (resources/char_edit_dialogs.xrc), compiled into the program.
#pragma once

namespace nivra {

// Loads the resources once (later calls do nothing). False when they cannot
// be parsed.
bool LoadCharEditResources();

}  // namespace nivra
