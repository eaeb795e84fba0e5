// The named dialogs of the image windows, as XRC compiled into the program.
#pragma once

namespace nivra {

// Loads the image windows' XRC resources once (later calls do nothing).
// Returns false when they cannot be parsed.
bool LoadImageResources();

}  // namespace nivra
