/*
 * Checks the command-line layer through its public functions: leading-part matching of the
 * association options and the tokenizing of each argument kind. It also checks that the
 * association plan stops at the first maintenance option, and sets the registrar's whole-word
 * options beside what the association plan makes of the same line. Last comes the help check,
 * which is made on the raw arguments.
 */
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
  // "regexta" is longer than "regext" and does not begin like "unregext", so it matches nothing;
  // "" selects kUnregext because that word is tried first.
  for (const auto& c : cases)
    EXPECT_EQ(MatchOption(c.option), c.want) << c.option;
}

TEST(CommandLineTest, TokensKeepPathsWholeAndSkipValues) {
  auto t = TokenizeArguments({"-  reg=1", "=value", "/home/u/my set.nvr", "\"q d.nvr\" tail",
                              "\"open", "", "-Automation/x"});
  // Seven arguments give six tokens: the empty one is skipped.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].kind, ArgKind::kOption);
  // Blanks after the dash are skipped and '=' ends the option.
  EXPECT_EQ(t[0].text, "reg");
  EXPECT_EQ(t[1].kind, ArgKind::kValue);
  EXPECT_EQ(t[2].kind, ArgKind::kName);
  EXPECT_EQ(t[2].text, "/home/u/my set.nvr");  // a leading slash is a path, not an option
  // The closing quote ends the name; " tail" after it is dropped.
  EXPECT_EQ(t[3].text, "q d.nvr");
  EXPECT_EQ(t[4].text, "open");  // no closing quote: to the end
  // A '/' ends an option, so "-Automation/x" gives "Automation".
  EXPECT_EQ(t[5].text, "Automation");
}

TEST(CommandLineTest, PlanOpensNamesUntilAMaintenanceOption) {
  // "-Automation" matches neither association word and is skipped; "-unregext" stops the scan, so
  // b.nvr is not opened.
  auto plan = PlanCommandLine(TokenizeArguments({"a.nvr", "-Automation", "-unregext", "b.nvr"}));
  EXPECT_EQ(plan.filesToOpen, std::vector<std::string>({"a.nvr"}));
  EXPECT_EQ(plan.action, CmdOption::kUnregext);
  // "-regexta" is longer than "regext", so it matches nothing and the scan keeps both names.
  plan = PlanCommandLine(TokenizeArguments({"a.nvr", "-regexta", "b.nvr"}));
  EXPECT_EQ(plan.filesToOpen.size(), 2u);
  EXPECT_EQ(plan.action, CmdOption::kNone);
  // A single upper-case letter is a leading part of "regext" once lowered.
  plan = PlanCommandLine(TokenizeArguments({"-R"}));
  EXPECT_EQ(plan.action, CmdOption::kRegext);
}

TEST(CommandLineTest, RegistrarOptionsAreWholeWordsInAnyCaseAndComeFirst) {
  struct Case {
    std::vector<std::string> args;
    RegistrarOption action;
    bool automation;
    CmdOption association;  // what the file-association code makes of the same line
  } cases[] = {
      {{"-RegServer"}, RegistrarOption::kRegServer, false, CmdOption::kNone},
      {{"-regserver"}, RegistrarOption::kRegServer, false, CmdOption::kNone},
      {{"-unregserver"}, RegistrarOption::kUnregServer, false, CmdOption::kNone},
      {{"-UNREGSERVER", "-RegServer"}, RegistrarOption::kUnregServer, false, CmdOption::kNone},
      {{"-Automation"}, RegistrarOption::kNone, true, CmdOption::kNone},
      {{"-AUTOMATION", "set.nvr"}, RegistrarOption::kNone, true, CmdOption::kNone},
      {{"-automation", "-regext"}, RegistrarOption::kNone, true, CmdOption::kRegext},
      // The registrar's options are found wherever they stand, before the
      // association's options are looked at.
      {{"-regext", "-RegServer"}, RegistrarOption::kRegServer, false, CmdOption::kRegext},
      {{"-unregext", "-UnregServer"}, RegistrarOption::kUnregServer, false, CmdOption::kUnregext},
      // Only whole words.
      {{"-Reg"}, RegistrarOption::kNone, false, CmdOption::kRegext},
      {{"-RegServers", "-Auto"}, RegistrarOption::kNone, false, CmdOption::kNone},
      {{"-U"}, RegistrarOption::kNone, false, CmdOption::kUnregext},
      // Without the lead they are names; after '=' values.
      {{"Automation", "RegServer"}, RegistrarOption::kNone, false, CmdOption::kNone},
      {{"=RegServer", "/Automation"}, RegistrarOption::kNone, false, CmdOption::kNone},
      {{"-Automation=1"}, RegistrarOption::kNone, true, CmdOption::kNone},
  };
  // Each line goes through both plans from the same tokens, so every case shows what each reader
  // makes of it on its own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    auto tokens = TokenizeArguments(c.args);
    RegistrarPlan plan = PlanRegistrar(tokens);
    EXPECT_EQ(plan.action, c.action);
    EXPECT_EQ(plan.automation, c.automation);
    EXPECT_EQ(PlanCommandLine(tokens).action, c.association);
  }
  // A bare "Automation" is a name and is opened as a file, while the option "-Automation" is
  // ignored by the association plan.
  auto plan = PlanCommandLine(TokenizeArguments({"Automation", "-Automation"}));
  EXPECT_EQ(plan.filesToOpen, std::vector<std::string>({"Automation"}));
}

TEST(CommandLineTest, UsageIsAskedByHelpOptionsOnly) {
  EXPECT_TRUE(AsksForUsage({"--help"}));
  EXPECT_TRUE(AsksForUsage({"set.nvr", "-h"}));
  // Only those two spellings: other options and names are not a request.
  EXPECT_FALSE(AsksForUsage({"-help", "-regext", "help", "./--help"}));
  // The usage text has to mention the association options it describes.
  EXPECT_NE(std::string(kUsageText).find("-regext"), std::string::npos);
}

}  // namespace
}  // namespace nivra
