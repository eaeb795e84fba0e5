// The diagnostic output of the programs: shows a reported exception in a
// message box through the current prompt.
#pragma once

#include "util/exception.h"

namespace nivra {

// Shows FormatDiagMessage's caption and body in an OK box (error icon for
// severities 0 and 1, warning icon for 2, information otherwise). It never
// ends the program: the operation that failed has failed, and the open data
// sets keep their changes so the user can still save them.
class DiagOutWin : public DiagOutput {
 public:
  void Output(const char* text, const char* title, int severity) override;
};

}  // namespace nivra
