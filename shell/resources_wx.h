// The named dialogs of the shell, as XRC compiled into the program.
#pragma once

namespace nivra {

// Loads the shell's XRC resources once (later calls do nothing). Returns
// false when they cannot be parsed.
bool LoadShellResources();

}  // namespace nivra
