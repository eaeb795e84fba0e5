// The guard of the main loop: an error of the program's own family that
// escaped a command is shown in the "NIVRA error" box; OK goes on, Cancel
// ends the program with the error's code.
#pragma once

#include "util/exception.h"

namespace nivra {

struct GuardDecision {
  bool keepRunning = true;
  int exitCode = 0;
};

// The exit code for an error: its numeric type code where the exception
// class has one, else 1.
int ExceptionExitCode(const ExceptionBase& e);

// Asks through the current prompt and returns the user's decision.
GuardDecision AskAfterEscapedError(const ExceptionBase& e);

}  // namespace nivra
