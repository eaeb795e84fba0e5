#include "platform/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/temp_file.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

TEST(FileTest, SharingRulesFollowTheOpenMode) {
  ScopedDir dir;
  const std::string path = dir.File("a.nvr");
  testing::WriteWholeFile(path, "data");
  FileSystem& fs = FileSystem::Default();
  struct Case {
    FileOpenMode first, second;
    bool secondOpens;
  };
  const Case cases[] = {
      {FileOpenMode::kUpdate, FileOpenMode::kUpdate, false},
      {FileOpenMode::kUpdate, FileOpenMode::kReadOnly, false},
      {FileOpenMode::kReadOnly, FileOpenMode::kUpdate, false},
      {FileOpenMode::kReadOnly, FileOpenMode::kReadOnly, true},
      {FileOpenMode::kAppend, FileOpenMode::kReadOnly, true},
  };
  for (const Case& c : cases) {
    int err = 0;
    auto a = fs.Open(path, c.first, &err);
    ASSERT_NE(a, nullptr);
    auto b = fs.Open(path, c.second, &err);
    EXPECT_EQ(b != nullptr, c.secondOpens);
    if (!c.secondOpens) {
      EXPECT_EQ(err, -EWOULDBLOCK);
    }
  }
  // A refused create must not truncate the file it could not have.
  int err = 0;
  auto holder = fs.Open(path, FileOpenMode::kUpdate, &err);
  EXPECT_EQ(fs.Open(path, FileOpenMode::kCreate, &err), nullptr);
  EXPECT_EQ(holder->Size(), 4);
}

TEST(FileTest, PositionedAccessAndGrowthWithZeros) {
  ScopedDir dir;
  int err = 0;
  auto f = FileSystem::Default().Open(dir.File("b"), FileOpenMode::kCreate, &err);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->WriteAt(2, "xy", 2), 2);
  EXPECT_EQ(f->Truncate(6), 0);
  char buf[8] = {};
  EXPECT_EQ(f->ReadAt(0, buf, 8), 6);
  EXPECT_EQ(std::string(buf, 6), std::string("\0\0xy\0\0", 6));
  EXPECT_EQ(f->Sync(), 0);
  EXPECT_EQ(FileSystem::Default().Open(dir.File("missing"), FileOpenMode::kUpdate, &err), nullptr);
  EXPECT_EQ(err, -ENOENT);
}

TEST(FileTest, RealPathResolvesRelativeNames) {
  ScopedDir dir;
  testing::WriteWholeFile(dir.File("c"), "");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::string full;
  int rc = FileSystem::Default().RealPath("./c", &full);
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_EQ(rc, 0);
  std::string expected;
  ASSERT_EQ(FileSystem::Default().RealPath(dir.File("c"), &expected), 0);
  EXPECT_EQ(full, expected);
  EXPECT_EQ(full.front(), '/');
}

TEST(TempFileTest, MadeWithPrefixAndRemovedUnlessKept) {
  ScopedDir dir;
  std::string path;
  {
    TTempFile t(dir.path(), "NVR");
    ASSERT_TRUE(t.Ok());
    path = t.Path();
    EXPECT_EQ(path.rfind(dir.path() + "/NVR", 0), 0u);
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  }
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
  {
    TTempFile t(dir.path(), "NVR");
    t.Keep();
    path = t.Path();
  }
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  TTempFile bad(dir.File("no/such/folder"), "NVR");
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(bad.Error(), ENOENT);
}

}  // namespace
}  // namespace nivra
