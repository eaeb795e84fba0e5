// The automation registrar: the first thing the editor does, before its
// application object and any window exist. It keeps the per-user D-Bus
// service file through which the session bus starts the editor on demand
// ("<program> -Automation"), the way the file association is kept: written
// again at every start when its content differs, so that it names the
// program that ran last.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nivra {

// Carries out the registrar's part of the command line `args` (argv[1..])
// for the program at `exePath` under the user's data folder `dataDir`:
//   "-RegServer"    writes the service file; returns the exit code;
//   "-UnregServer"  removes it; returns the exit code;
//   otherwise       rewrites the file when its content differs, quietly,
//                   and returns nothing: the program goes on.
// The exit code is 0, or 1 when the file could not be written or removed;
// then one line on standard error says why. Nothing else is written there.
std::optional<int> RunAutomationRegistrar(const std::vector<std::string>& args,
                                          const std::string& dataDir, const std::string& exePath);

}  // namespace nivra
