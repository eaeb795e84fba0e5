// Starting an outside program: found by an explicit path, a suite folder or
// the search path, and started with an argument vector (never through a
// shell), in a working folder of the caller's choice, without waiting for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nivra {

// Where FindProgram looks, in this order.
struct TProgramSearch {
  // The program file configured for this program; when not empty it is the
  // only place looked at.
  std::string configured;
  // The suite's folder (the NIVRA environment variable); used when absolute.
  std::string suiteFolder;
  // The search path (PATH): ':'-separated folders. Empty and relative
  // entries (".", "bin", ...) are passed over, so a program is never taken
  // from the working folder.
  std::string searchPath;
};

// The search as the environment gives it: NIVRA and PATH, with `configured`.
TProgramSearch ProgramSearchFromEnvironment(std::string configured);

// The full path of the executable regular file `name` (a bare name: one with
// a '/' is not searched), or empty when there is none. `isExecutable` stands
// in for the file system in tests (null: access X_OK on a regular file).
std::string FindProgram(const std::string& name, const TProgramSearch& search,
                        const std::function<bool(const std::string&)>& isExecutable = nullptr);

// Where FindProgram looked for `name`, in words for the user: the
// configured path alone when one is set, else the NIVRA folder (or that it
// is not set) and the absolute folders of the search path, one per line.
std::string DescribeProgramSearch(const std::string& name, const TProgramSearch& search);

// The argument vector for starting `programPath` on one file: the program,
// then the file as one argument ("./" before a name beginning with '-', so
// that it is never read as an option); nothing after the program when the
// file is empty.
std::vector<std::string> ProgramArguments(const std::string& programPath, const std::string& file);

// Starts argv[0] with `argv` in `workingFolder`, detached (the caller does
// not wait and leaves no zombie). False, with `error` set when given, when
// the folder or the program cannot be used or the start fails.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                   std::string* error = nullptr);

}  // namespace nivra
