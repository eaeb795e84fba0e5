#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(CommandLineTest, OptionMatchesAnyLeadingPartUnregextFirst) {
  struct Case {
    const char* option;
    CmdOption want;
  } cases[] = {
      {"regext", CmdOption::kRegext},  {"REGEXT", CmdOption::kRegext},
      {"r", CmdOption::kRegext},       {"reg", CmdOption::kRegext},
      {"u", CmdOption::kUnregext},     {"UnRegExt", CmdOption::kUnregext},
      {"", CmdOption::kUnregext},      {"regexta", CmdOption::kNone},
      {"unregextx", CmdOption::kNone}, {"Automation", CmdOption::kNone},
      {"x", CmdOption::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchOption(c.option), c.want) << c.option;
}

TEST(CommandLineTest, TokensKeepPathsWholeAndSkipValues) {
  auto t = TokenizeArguments({"-  reg=1", "=value", "/home/u/my set.nvr", "\"q d.nvr\" tail",
                              "\"open", "", "-Automation/x"});
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].kind, ArgKind::kOption);
  EXPECT_EQ(t[0].text, "reg");
  EXPECT_EQ(t[1].kind, ArgKind::kValue);
  EXPECT_EQ(t[2].kind, ArgKind::kName);
  EXPECT_EQ(t[2].text, "/home/u/my set.nvr");  // a leading slash is a path, not an option
  EXPECT_EQ(t[3].text, "q d.nvr");
  EXPECT_EQ(t[4].text, "open");  // no closing quote: to the end
  EXPECT_EQ(t[5].text, "Automation");
}

TEST(CommandLineTest, PlanOpensNamesUntilAMaintenanceOption) {
  auto plan = PlanCommandLine(TokenizeArguments({"a.nvr", "-Automation", "-unregext", "b.nvr"}));
  EXPECT_EQ(plan.filesToOpen, std::vector<std::string>({"a.nvr"}));
  EXPECT_EQ(plan.action, CmdOption::kUnregext);
  plan = PlanCommandLine(TokenizeArguments({"a.nvr", "-regexta", "b.nvr"}));
  EXPECT_EQ(plan.filesToOpen.size(), 2u);
  EXPECT_EQ(plan.action, CmdOption::kNone);
  plan = PlanCommandLine(TokenizeArguments({"-R"}));
  EXPECT_EQ(plan.action, CmdOption::kRegext);
}

}  // namespace
}  // namespace nivra
