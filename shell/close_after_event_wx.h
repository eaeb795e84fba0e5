// Closing a window from inside a handler that may belong to it.
#pragma once

class wxWindow;

namespace nivra {

// Closes `window` without asking, once the current event has been handled,
// if it still exists by then. Does nothing for a null window.
void CloseAfterEvent(wxWindow* window);

}  // namespace nivra
