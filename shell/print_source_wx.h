// Views other than the text views that the main window's print, print
// preview and print set-up commands can print: the view of the active
// window implements this interface and hands out a printout of what it
// shows.
#pragma once

#include <wx/print.h>

namespace nivra {

class TNivraPrinter;

class TPrintSource {
 public:
  virtual ~TPrintSource() = default;

  // A new printout (owned by the caller) of the view, titled `title`, laid
  // out on the page set-up of `printer`; null when there is nothing to
  // print. Its page count is known before it is printed.
  virtual wxPrintout* CreatePrintout(TNivraPrinter& printer, const wxString& title) = 0;
};

}  // namespace nivra
