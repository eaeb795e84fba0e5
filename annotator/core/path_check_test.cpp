#include "annotator/core/path_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

TEST(PathCheckTest, EntriesMustBeUrlsOrExistingFolders) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Pics/Sub");
  dir.Write("file.gif", "GIF89a");
  const std::string abs = dir.path() + "/Pics";
  struct Case {
    std::string path;
    std::optional<std::string> bad;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"Pics", std::nullopt},
      {"pics\\sub\\", std::nullopt},  // '\' and letter case as the image search reads them
      {"Pics/Sub/", std::nullopt},
      {abs + ";" + abs + "/Sub", std::nullopt},
      {"http://host/pics/", std::nullopt},  // URLs are taken without a test
      {"Pics;;ftp://h/x", std::nullopt},    // an empty entry is skipped
      {"/", std::nullopt},
      {"Pics;Missing;Sub", std::string("Missing")},
      {"file.gif", std::string("file.gif")},  // a file is not a folder
      {"C:", std::string("C:")},              // no drive letters here
      {"C:\\pics", std::string("C:\\pics")},
      {"Pics;" + abs + "/none/", abs + "/none/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindBadImagePathEntry(c.path, dir.path()), c.bad) << c.path;
  EXPECT_EQ(BadPathMessage("C:"),
            "Temporary image path string is invalid or contains the name of a directory which "
            "does not exist: C:");
}

}  // namespace
}  // namespace kelvarn
