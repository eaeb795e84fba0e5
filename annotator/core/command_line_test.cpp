#include "annotator/core/command_line.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

TEST(CommandLineTest, SwitchesAndPlainArguments) {
  using Args = std::vector<std::string>;
  using Opt = std::optional<std::string>;
  struct Case {
    Args args;
    Opt dataSet, directives, index, settings;
  };
  const Opt none;
  const Case cases[] = {
      {{}, none, none, none, none},
      // The value after '=' or as the next argument; either letter case.
      {{"-G=idx/t.ind"}, none, none, "/w/idx/t.ind", none},
      {{"-G", "idx/t.ind"}, none, none, "/w/idx/t.ind", none},
      {{"-g", "t.ind", "-r=s.ini"}, none, none, "/w/t.ind", "/w/s.ini"},
      {{"-G=", "t.ind"}, none, none, "/w/t.ind", none},  // nothing after '='
      // A switch of another letter is ignored and takes no value.
      {{"-x", "torvex.ini"}, "/w/torvex.ini", none, none, none},
      {{"-", "a"}, "/w/a", none, none, none},
      // Plain arguments: the first the data set, the last later one the
      // directives file.
      {{"a.ini", "b", "c"}, "/w/a.ini", "/w/c", none, none},
      {{"a.ini", "-R"}, "/w/a.ini", none, none, none},  // no value: unset
      // An absolute path is a data set, never a switch.
      {{"/data/set/torvex.ini", "/data/set/dirs"},
       "/data/set/torvex.ini",
       "/data/set/dirs",
       none,
       none},
      // "--" ends the switches.
      {{"--", "-G", "x"}, "/w/-G", "/w/x", none, none},
      {{"-G", "--"}, none, none, "/w/--", none},  // a value, not an end mark
      // Names are made absolute and tidied; empty arguments name nothing.
      {{"", "../set/./torvex.ini"}, "/set/torvex.ini", none, none, none},
      {{"-R", "/etc/k.ini"}, none, none, none, "/etc/k.ini"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args)
      shown += "[" + a + "]";
    const TCommandLine line = ParseCommandLine(c.args, "/w");
    EXPECT_EQ(line.dataSet, c.dataSet) << shown;
    EXPECT_EQ(line.directives, c.directives) << shown;
    EXPECT_EQ(line.indexFile, c.index) << shown;
    EXPECT_EQ(line.settingsFile, c.settings) << shown;
  }
}

TEST(CommandLineTest, LongNamesAreKeptWhole) {
  const std::string deep = std::string(300, 'd') + "/" + std::string(200, 'e') + "/torvex.ini";
  const TCommandLine line = ParseCommandLine({deep}, "/home/user");
  EXPECT_EQ(line.dataSet, "/home/user/" + deep);
}

}  // namespace
}  // namespace kelvarn
