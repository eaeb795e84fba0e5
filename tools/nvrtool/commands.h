// The commands of nvrtool, a test driver for data-set files. Each command is
// one row of a table; later tools add rows.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace nivra::nvrtool {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDamaged = 1;
inline constexpr int kExitUsage = 2;

struct Command {
  const char* name;
  const char* usage;  // arguments, for the help text
  const char* help;
  // Runs with the arguments after the command name; returns the exit code.
  int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

// The command table.
std::span<const Command> Commands();

// Runs argv[1] with the rest as its arguments; prints usage for an unknown
// command or wrong arguments.
int RunCommandLine(std::span<const std::string> argv, std::ostream& out, std::ostream& err);

// nvrtool check FILE.nvr: opens the data set read only, loads and reads
// every record, prints the count of records of each class and the lengths
// of the master record's lists. A damaged file prints the error's message
// to err and answers kExitDamaged.
int Check(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// nvrtool export FILE.nvr PROGRAM DIR: opens the data set read only and
// writes its action sets for PROGRAM into DIR (export_command.cpp). Prints
// the export log; answers kExitDamaged when a file failed or the data set
// cannot be opened.
int Export(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace nivra::nvrtool
