/*
 * Runs the registrar against a service file under a temporary data folder and checks each path.
 * Both options end the program with 0, and so does removing a file that is already gone. Every
 * other start rewrites the file to name the running program and goes on. A registration that
 * cannot be carried out returns 1 and leaves the file as it was.
 */
#include "shell/automation_registrar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/bus_service_file.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

TEST(AutomationRegistrar, OptionsEndTheProgramAndEveryOtherStartKeepsTheFile) {
  testing::ScopedDir dir;
  const std::string data = dir.path() + "/data";
  const std::string file = BusServiceFilePath(data, "Nivra.Application1");
  auto exists = [&] {
    struct stat st;
    return stat(file.c_str(), &st) == 0;
  };
  // A path holding a blank is single-quoted on the Exec line; a path without one, as
  // /usr/bin/nivra below, is written bare.
  const std::string expected =
      "[D-BUS Service]\nName=Nivra.Application1\nExec='/opt/my apps/nivra' -Automation\n";

  EXPECT_EQ(RunAutomationRegistrar({"-regserver"}, data, "/opt/my apps/nivra"), 0);
  EXPECT_EQ(testing::ReadWholeFile(file), expected);
  // The option stands after a name and in mixed case: PlanRegistrar finds it anywhere, comparing
  // whole words without regard to case.
  EXPECT_EQ(RunAutomationRegistrar({"a.nvr", "-UnRegServer"}, data, "/opt/my apps/nivra"), 0);
  EXPECT_FALSE(exists());
  // Removing a file that is already gone still ends with 0.
  EXPECT_EQ(RunAutomationRegistrar({"-UnregServer"}, data, "/opt/my apps/nivra"), 0);

  // Any other start writes it again and goes on, the bus's own start too.
  EXPECT_EQ(RunAutomationRegistrar({"a.nvr"}, data, "/opt/my apps/nivra"), std::nullopt);
  EXPECT_EQ(testing::ReadWholeFile(file), expected);
  EXPECT_EQ(RunAutomationRegistrar({"-Automation"}, data, "/usr/bin/nivra"), std::nullopt);
  EXPECT_NE(testing::ReadWholeFile(file).find("Exec=/usr/bin/nivra -Automation"),
            std::string::npos);
  // "-regext" is no registrar option, so the call goes on; it also rewrites the file to name
  // /opt/nivra, which the checks below rely on.
  EXPECT_EQ(RunAutomationRegistrar({"-regext"}, data, "/opt/nivra"), std::nullopt);

  // A registration that cannot be carried out ends with 1 and keeps the old file.
  EXPECT_EQ(RunAutomationRegistrar({"-RegServer"}, data, "/opt/a\nb/nivra"), 1);
  EXPECT_NE(testing::ReadWholeFile(file).find("Exec=/opt/nivra -Automation"), std::string::npos);
  // The quiet rewrite with the same path fails too, returns nothing and leaves the file unchanged.
  EXPECT_EQ(RunAutomationRegistrar({"x"}, data, "/opt/a\nb/nivra"), std::nullopt);
  EXPECT_NE(testing::ReadWholeFile(file).find("Exec=/opt/nivra -Automation"), std::string::npos);
  // An empty data folder makes the registration fail as well.
  EXPECT_EQ(RunAutomationRegistrar({"-RegServer"}, "", "/opt/nivra"), 1);
}

}  // namespace
}  // namespace nivra
