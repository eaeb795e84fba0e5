#include "platform/bus_service_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ReadWholeFile;

TEST(BusServiceFile, ExecLineQuotesThePathForTheBus) {
  struct {
    const char* path;
    std::optional<std::string> exec;  // the Exec value as written in the file
  } cases[] = {
      {"/usr/bin/nivra", "/usr/bin/nivra -Automation"},
      {"/opt/nivra-2.1/bin/nivra_x+y,z:w@q", "/opt/nivra-2.1/bin/nivra_x+y,z:w@q -Automation"},
      // Non-ASCII letters need no quotes.
      {"/home/zoë/nivra", "/home/zoë/nivra -Automation"},
      // A blank, '#', '$', '"' and '%' are taken literally inside single quotes.
      {"/opt/my apps/nivra", "'/opt/my apps/nivra' -Automation"},
      {"/opt/#1/nivra", "'/opt/#1/nivra' -Automation"},
      {"/opt/$HOME/\"x\"%f/nivra", "'/opt/$HOME/\"x\"%f/nivra' -Automation"},
      // A single quote closes, stands escaped and reopens.
      {"/opt/it's/nivra", "'/opt/it'\\\\''s/nivra' -Automation"},
      // A backslash is doubled for the key file.
      {"/opt/a\\b/nivra", "'/opt/a\\\\b/nivra' -Automation"},
      // No line for a control character, text that is not UTF-8, or no path.
      {"/opt/a\nExec=/bin/evil/nivra", std::nullopt},
      {"/opt/a\tb/nivra", std::nullopt},
      {"/opt/\xE9t\xE9/nivra", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::string> text =
        BuildBusServiceFile("Nivra.Application1", c.path, "-Automation");
    ASSERT_EQ(text.has_value(), c.exec.has_value());
    if (text) {
      EXPECT_EQ(*text, "[D-BUS Service]\nName=Nivra.Application1\nExec=" + *c.exec + "\n");
    }
  }
}

TEST(BusServiceFile, WrittenWhenChangedAndRemoved) {
  testing::ScopedDir dir;
  const std::string file = dir.path() + "/dbus-1/services/Nivra.Application1.service";
  EXPECT_EQ(BusServiceFilePath(dir.path(), "Nivra.Application1"), file);
  auto inode = [&] {
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };

  EXPECT_TRUE(RegisterBusService(dir.path(), "Nivra.Application1", "/opt/nivra", "-Automation"));
  EXPECT_EQ(ReadWholeFile(file),
            "[D-BUS Service]\nName=Nivra.Application1\nExec=/opt/nivra -Automation\n");
  struct stat st;
  // The same content is not written again; a new program path is.
  ino_t first = inode();
  EXPECT_TRUE(RegisterBusService(dir.path(), "Nivra.Application1", "/opt/nivra", "-Automation"));
  EXPECT_EQ(inode(), first);
  EXPECT_TRUE(
      RegisterBusService(dir.path(), "Nivra.Application1", "/usr/bin/nivra", "-Automation"));
  EXPECT_NE(inode(), first);
  // A path that cannot stand in the line fails and leaves the old file alone.
  std::string error;
  EXPECT_FALSE(
      RegisterBusService(dir.path(), "Nivra.Application1", "/x\n/nivra", "-Automation", &error));
  EXPECT_NE(error.find("cannot stand"), std::string::npos);
  EXPECT_NE(ReadWholeFile(file).find("Exec=/usr/bin/nivra -Automation"), std::string::npos);
  // No data folder, or one that cannot be made, is a failure too.
  EXPECT_FALSE(RegisterBusService("", "Nivra.Application1", "/opt/nivra", "-Automation"));
  testing::WriteWholeFile(dir.path() + "/plain", "x");
  error.clear();
  EXPECT_FALSE(RegisterBusService(dir.path() + "/plain", "Nivra.Application1", "/opt/nivra",
                                  "-Automation", &error));
  EXPECT_FALSE(error.empty());

  EXPECT_TRUE(UnregisterBusService(dir.path(), "Nivra.Application1"));
  EXPECT_NE(stat(file.c_str(), &st), 0);
  EXPECT_TRUE(UnregisterBusService(dir.path(), "Nivra.Application1"));  // already gone
}

}  // namespace
}  // namespace nivra
