// The editor's command line: data-set files to open, the two maintenance
// options "regext" and "unregext" that write or remove the file association,
// and the automation registrar's options "RegServer", "UnregServer" and
// "Automation" (the session bus starts the program with the last one).
//
// The program gets its arguments as a vector from the system, already split
// and unquoted, so each argument is one token:
//   "-xxx"   an option; blanks after the '-' are skipped and the option ends
//            at the first blank, tab, '=' or '/';
//   "=xxx"   a value, ignored;
//   other    a name (a path, possibly absolute and holding '/' or blanks);
//            a name that begins with '"' is taken up to the next '"'.
// A leading '/' marks a path here, never an option: absolute paths begin
// with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nivra {

enum class ArgKind { kOption, kValue, kName };

struct CmdToken {
  ArgKind kind;
  std::string text;  // the option without its lead, the value, or the name
};

// Classifies each argument (argv[1..]) as above. Empty arguments are skipped.
std::vector<CmdToken> TokenizeArguments(const std::vector<std::string>& args);

enum class CmdOption { kNone, kUnregext, kRegext };

// Compares `option` without regard to case over its own length, first with
// "unregext" and then with "regext": any leading part of either word selects
// it, "unregext" winning when both match (an empty option selects it too).
CmdOption MatchOption(std::string_view option);

// What the command line asks the program to do.
struct CommandLinePlan {
  std::vector<std::string> filesToOpen;  // names met before a maintenance option
  CmdOption action = CmdOption::kNone;   // the first maintenance option, if any
};

// Scans the tokens from left to right: names are files to open, the first
// "regext" or "unregext" option stops the scan; other options and values are
// ignored.
CommandLinePlan PlanCommandLine(const std::vector<CmdToken>& tokens);

// The option with which the session bus starts the editor as an automation
// server (written into the service file).
inline constexpr char kAutomationOption[] = "-Automation";

enum class RegistrarOption { kNone, kRegServer, kUnregServer };

// What the automation registrar finds among the options, each compared whole
// and without regard to case: the first "RegServer" or "UnregServer", and
// whether "Automation" stands there (the program was started by the bus
// rather than as a program). Names and values are not options: a file named
// "Automation" is a name.
struct RegistrarPlan {
  RegistrarOption action = RegistrarOption::kNone;
  bool automation = false;
};
RegistrarPlan PlanRegistrar(const std::vector<CmdToken>& tokens);

// What "nivra --help" prints on standard output.
extern const char kUsageText[];

// Whether an argument (argv[1..]) is "--help" or "-h": the program then
// prints the usage and ends before anything else happens.
bool AsksForUsage(const std::vector<std::string>& args);

}  // namespace nivra
