/*
 * Turns the argument list into a TCommandLine in one pass. A flag turns switch reading off at
 * "--". A recognised switch writes through a pointer to its field and may consume the next
 * argument. Each plain argument fills the data set first and the directives afterwards, so the
 * last one wins. Every name goes through AbsoluteAgainst.
 */
#include "annotator/core/command_line.h"

#include <filesystem>

namespace kelvarn {

namespace {

std::string AbsoluteAgainst(const std::string& folder, const std::string& name) {
  std::filesystem::path path(name);
  // lexically_normal tidies the joined path without touching the disk: "../set/./torvex.ini"
  // against "/w" gives "/set/torvex.ini".
  if (path.is_relative())
    path = std::filesystem::path(folder) / path;
  return path.lexically_normal().string();
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args,
                              const std::string& workingFolder) {
  TCommandLine line;
  bool switches = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (switches && arg == "--") {
      switches = false;
      continue;
    }
    if (switches && !arg.empty() && arg[0] == '-') {
      const char letter = arg.size() > 1 ? arg[1] : '\0';
      std::optional<std::string>* target = nullptr;
      if (letter == 'G' || letter == 'g')
        target = &line.indexFile;
      else if (letter == 'R' || letter == 'r')
        target = &line.settingsFile;
      std::string value;
      const size_t equals = arg.find('=');
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      // The '=' value is computed before this check, so an unknown switch is dropped without
      // consuming the next argument.
      if (target == nullptr)
        continue;  // an unknown switch takes no value
      if (value.empty()) {
        if (i + 1 >= args.size())
          continue;
        // The next argument is consumed before the "--" test, so "-G --" takes "--" as the value.
        value = args[++i];
      }
      if (!value.empty())
        *target = AbsoluteAgainst(workingFolder, value);
      continue;
    }
    if (arg.empty())
      continue;
    if (!line.dataSet)
      line.dataSet = AbsoluteAgainst(workingFolder, arg);
    else
      line.directives = AbsoluteAgainst(workingFolder, arg);
  }
  return line;
}

}  // namespace kelvarn
