/*
 * Turns the command line into a registrar plan and acts on it. The two registrar options write or
 * remove the service file and end the program with an exit code. Any other line rewrites the file
 * quietly and lets the program go on.
 */
#include "shell/automation_registrar.h"

#include <cstdio>

#include "platform/automation_server.h"
#include "platform/bus_service_file.h"
#include "shell/command_line.h"

namespace nivra {

std::optional<int> RunAutomationRegistrar(const std::vector<std::string>& args,
                                          const std::string& dataDir, const std::string& exePath) {
  RegistrarPlan plan = PlanRegistrar(TokenizeArguments(args));
  std::string error;
  switch (plan.action) {
    case RegistrarOption::kRegServer:
      if (RegisterBusService(dataDir, kAutomationBusName, exePath, kAutomationOption, &error))
        return 0;
      // `error` holds what RegisterBusService reported, and it goes on one line of standard error
      // before exit code 1.
      std::fprintf(stderr, "nivra: cannot register the automation server: %s\n", error.c_str());
      return 1;
    case RegistrarOption::kUnregServer:
      if (UnregisterBusService(dataDir, kAutomationBusName, &error))
        return 0;
      std::fprintf(stderr, "nivra: cannot unregister the automation server: %s\n", error.c_str());
      return 1;
    case RegistrarOption::kNone:
      // The result is not looked at: a failed rewrite prints nothing and the start still goes on.
      RegisterBusService(dataDir, kAutomationBusName, exePath, kAutomationOption);
      return std::nullopt;
  }
  // Reached only for a plan.action outside the three enumerators; it keeps the function from
  // ending without a return value.
  return std::nullopt;
}

}  // namespace nivra
