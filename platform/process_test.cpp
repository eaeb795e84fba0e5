/*
 * Checks how a helper program is located, described and launched. FindProgram is run over a table
 * of cases against an injected existence check, and DescribeProgramSearch is compared with whole
 * expected texts. ProgramArguments must keep a file name as one argument. StartDetached runs a
 * real shell script found through the search path and reads back what it wrote. The launch tests
 * share the OUT environment variable, which names the script's output file, and they poll that
 * file because the child runs on its own.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

TEST(FindProgram, SearchOrderAndUnsafeEntries) {
  // Paths the fake existence check reports. "./MERLQW", "MERLQW" and "bin/TORVEX5" are present, so
  // any lookup that tried the working folder or a relative entry would find them and break the
  // cases expecting "".
  const std::set<std::string> present{"/suite/ZUKQW",   "/opt/bin/ZUKQW",   "/usr/bin/MERLQW",
                                      "./MERLQW",       "MERLQW",           "bin/TORVEX5",
                                      "/cfg/brisan.sh", "/usr/bin/BRISANQW"};
  // Injected into FindProgram, so these cases never touch the disk.
  auto exists = [&](const std::string& p) { return present.count(p) != 0; };
  // Each case gives the name looked for, the search settings and the expected full path; empty
  // means nothing may be found. In the initializers the settings are the configured path, then
  // suiteFolder, then searchPath.
  struct {
    const char* name;
    TProgramSearch search;
    const char* expected;
  } cases[] = {
      // The suite folder comes before the search path.
      {"ZUKQW", {"", "/suite", "/opt/bin:/usr/bin"}, "/suite/ZUKQW"},
      {"ZUKQW", {"", "", "/opt/bin:/usr/bin"}, "/opt/bin/ZUKQW"},
      {"MERLQW", {"", "/suite/", "/opt/bin:/usr/bin"}, "/usr/bin/MERLQW"},
      // Empty, "." and relative entries never lead to the working folder.
      {"MERLQW", {"", "", ":.:./:bin"}, ""},
      {"TORVEX5", {"", "", "bin::"}, ""},
      {"MERLQW", {"", ".", ""}, ""},
      // A configured program is the only place looked at.
      {"BRISANQW", {"/cfg/brisan.sh", "", "/usr/bin"}, "/cfg/brisan.sh"},
      {"BRISANQW", {"/cfg/missing", "", "/usr/bin"}, ""},
      {"BRISANQW", {"relative/brisan", "", "/usr/bin"}, ""},
      // Names with a folder are not searched.
      {"../ZUKQW", {"", "/suite", "/opt/bin"}, ""},
      {"", {"", "/suite", "/opt/bin"}, ""},
  };
  // The message prints the name, folder and path, so a failing row can be told apart from the
  // others.
  for (const auto& c : cases)
    EXPECT_EQ(FindProgram(c.name, c.search, exists), c.expected)
        << c.name << " " << c.search.suiteFolder << " " << c.search.searchPath;
}

TEST(FindProgram, TheSearchIsDescribedAsItWasMade) {
  EXPECT_EQ(DescribeProgramSearch("ZUKQW", {"/cfg/zuk", "/suite", "/usr/bin"}),
            "Looked for ZUKQW at the path set for it in the settings: /cfg/zuk");
  // ".", "bin" and the empty entry are left out of the listed PATH folders, just as the search
  // skips them.
  EXPECT_EQ(DescribeProgramSearch("ZUKQW", {"", "/suite", "/opt/bin:.:bin::/usr/bin"}),
            "Looked for ZUKQW in:\n  the folder named by NIVRA: /suite\n"
            "  the folders of PATH: /opt/bin, /usr/bin");
  // An empty suite folder or search path still gets its own line, saying that it names no folder.
  EXPECT_EQ(DescribeProgramSearch("MERLQW", {"", "", ""}),
            "Looked for MERLQW in:\n  (NIVRA names no folder)\n  (PATH names no folder)");
}

TEST(ProgramArguments, FileIsOneArgument) {
  using V = std::vector<std::string>;
  // Shell characters stay inside the one argument, uninterpreted.
  EXPECT_EQ(ProgramArguments("/p/ZUKQW", "zuk set; rm -rf x"),
            (V{"/p/ZUKQW", "zuk set; rm -rf x"}));
  // A name starting with '-' gets "./" in front so the program cannot read it as an option.
  EXPECT_EQ(ProgramArguments("/p/ZUKQW", "-x"), (V{"/p/ZUKQW", "./-x"}));
  // An empty file adds no second argument at all.
  EXPECT_EQ(ProgramArguments("/p/ZUKQW", ""), (V{"/p/ZUKQW"}));
  EXPECT_EQ(ProgramArguments("/p/ZUKQW", "$(echo hi)"), (V{"/p/ZUKQW", "$(echo hi)"}));
}

// Polls up to 500 times, 10 ms apart (about 5 s), until the text holds "END", which the script
// writes last. A half-written file is never compared, and a timeout returns "" so the expectation
// shows the difference.
std::string ReadWhenThere(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    if (s.find("END") != std::string::npos)
      return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(StartDetached, StandInProgramGetsItsArgumentsAndFolder) {
  testing::ScopedDir dir;
  const std::string bin = dir.File("bin");
  // The space checks that the working folder reaches the child in one piece.
  const std::string work = dir.File("work dir");
  ::mkdir(bin.c_str(), 0700);
  ::mkdir(work.c_str(), 0700);
  const std::string script = bin + "/ZUKQW";
  // The script writes its working folder, each argument in brackets, then END, to the file named
  // by $OUT.
  std::ofstream(script)
      << "#!/bin/sh\n"
         "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; echo END; } > \"$OUT\"\n";
  ::chmod(script.c_str(), 0755);
  const std::string out = dir.File("out.txt");
  ::setenv("OUT", out.c_str(), 1);

  // The "relative" entry comes first and must be skipped, so only the absolute bin folder can
  // yield the script.
  TProgramSearch search{"", "", "relative:" + bin};
  // Without an existence check, the two-argument form looks at the real disk.
  const std::string found = FindProgram("ZUKQW", search);
  ASSERT_EQ(found, script);
  std::string error;
  ASSERT_TRUE(StartDetached(ProgramArguments(found, "-a b;c"), work, &error)) << error;
  // "-a b;c" arrives as the single argument "./-a b;c", and pwd shows the requested folder.
  EXPECT_EQ(ReadWhenThere(out), work + "\n[./-a b;c]\nEND\n");
}

// A missing program, a missing working folder and an empty argument list each return false; only
// the first also has its error text checked.
TEST(StartDetached, FailuresAreReported) {
  testing::ScopedDir dir;
  std::string error;
  EXPECT_FALSE(StartDetached({dir.File("none")}, dir.path(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(StartDetached({"/bin/true"}, dir.File("no-folder"), &error));
  EXPECT_FALSE(StartDetached({}, dir.path(), &error));
  EXPECT_TRUE(StartDetached({"/bin/true"}, dir.path(), &error));
}

}  // namespace
}  // namespace nivra
