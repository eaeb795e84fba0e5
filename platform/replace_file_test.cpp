#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_fault.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Names in the folder other than the given ones (left-over temporary files).
int CountFiles(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(BackupNameTest, ExtensionGoesOnTheWholeName) {
  EXPECT_EQ(BackupNameOf("/d/specs"), "/d/specs.bak");
  EXPECT_EQ(BackupNameOf("/d/x."), "/d/x.bak");
  EXPECT_EQ(BackupNameOf("/d/list.txt"), "/d/list.txt.bak");
  EXPECT_EQ(FolderOf("specs"), ".");
  EXPECT_EQ(FolderOf("/specs"), "/");
  EXPECT_EQ(FolderOf("/a/b/specs"), "/a/b");
}

TEST(ReplaceFileTest, NewTargetAndReplacementWithBackup) {
  ScopedDir dir;
  const std::string target = dir.File("specs");
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    ASSERT_EQ(f.Write("first\r\n"), 0);
    ASSERT_EQ(f.Commit(true), 0);
  }
  EXPECT_EQ(Slurp(target), "first\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("specs.bak")));
  ::chmod(target.c_str(), 0640);
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    ASSERT_EQ(f.Write("second"), 0);
    ASSERT_EQ(f.Commit(true), 0);
  }
  EXPECT_EQ(Slurp(target), "second");
  EXPECT_EQ(Slurp(dir.File("specs.bak")), "first\r\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A third write keeps the second version as the backup.
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    ASSERT_EQ(f.Write("third"), 0);
    ASSERT_EQ(f.Commit(true), 0);
  }
  EXPECT_EQ(Slurp(dir.File("specs.bak")), "second");
  EXPECT_EQ(CountFiles(dir.path()), 2);
}

TEST(ReplaceFileTest, TrailingDotBackup) {
  ScopedDir dir;
  Put(dir.File("x."), "old");
  TReplaceFile f;
  ASSERT_EQ(f.Open(dir.File("x.")), 0);
  ASSERT_EQ(f.Write("new"), 0);
  ASSERT_EQ(f.Commit(true), 0);
  EXPECT_EQ(Slurp(dir.File("x.bak")), "old");
  EXPECT_EQ(Slurp(dir.File("x.")), "new");
}

TEST(ReplaceFileTest, ReadOnlyTargetOrBackupLeavesTargetAndNoTemporaryFile) {
  for (const bool readOnlyBackup : {false, true}) {
    ScopedDir dir;
    const std::string target = dir.File("specs");
    Put(target, "old");
    Put(dir.File("specs.bak"), "older");
    ::chmod((readOnlyBackup ? dir.File("specs.bak") : target).c_str(), 0444);
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    ASSERT_EQ(f.Write("new"), 0);
    EXPECT_EQ(f.Commit(true), -EACCES);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Slurp(dir.File("specs.bak")), "older");
    EXPECT_EQ(CountFiles(dir.path()), 2) << readOnlyBackup;
  }
}

TEST(ReplaceFileTest, FailingWritesAndSyncLeaveTargetAsItWas) {
  struct Case {
    int failWriteAt;
    bool failSync;
    int error;
  };
  for (const Case c : {Case{1, false, -ENOSPC}, Case{2, false, -EIO}, Case{0, true, -EIO}}) {
    ScopedDir dir;
    const std::string target = dir.File("items");
    Put(target, "old");
    FaultFileSystem fs;
    fs.failWriteAt = c.failWriteAt;
    fs.diskFull = true;
    fs.writeError = c.error;
    fs.failSync = c.failSync;
    TReplaceFile f(fs);
    ASSERT_EQ(f.Open(target), 0);
    // Over two write chunks, so that the second write reaches the file early.
    const std::string big(100 * 1024, 'a');
    f.Write(big);
    f.Write(big);
    EXPECT_NE(f.Commit(true), 0);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(CountFiles(dir.path()), 1);
  }
}

// Every change a replacement makes to the disk (the new file, its writes,
// permission bits and sync, the backup's link or copy and rename, the
// rename over the target) fails in turn, once or as a full disk: the target
// exists at every moment with its old content, the backup holds the state
// before or the old content, and no file is left. A second attempt then
// replaces the target and keeps exactly the old content as backup, with the
// target's permission bits on both.
TEST(ReplaceFileTest, FaultAtEveryChangeLeavesTargetAndBackup) {
  for (bool noLinks : {false, true}) {
    for (bool diskFull : {false, true}) {
      int failures = 0;
      for (int n = 1;; ++n) {
        ScopedDir dir;
        const std::string target = dir.File("tvx");
        Put(target, "old");
        ::chmod(target.c_str(), 0640);
        Put(dir.File("tvx.bak"), "older");
        FaultFileSystem fs;
        fs.failLink = noLinks;
        fs.failChangeAt = n;
        fs.diskFull = diskFull;
        fs.writeError = diskFull ? -ENOSPC : -EIO;
        // The target is read back before each change: it is there, whole,
        // with the old content or (after the rename) the new one.
        const std::string written(100 * 1024, 'n');
        fs.onChange = [&](int) {
          const std::string now = Slurp(target);
          EXPECT_TRUE(now == "old" || now == written || now == "new") << n;
        };
        int rc = 0;
        {
          TReplaceFile f(fs);
          rc = f.Open(target);
          if (rc == 0)
            rc = f.Write(written);
          if (rc == 0)
            rc = f.Commit(true);
        }
        if (!fs.failedOnce) {
          ASSERT_EQ(rc, 0);
          break;
        }
        SCOPED_TRACE(std::string(noLinks ? "no links, " : "") + (diskFull ? "full, " : "") +
                     "change " + std::to_string(n));
        if (rc == 0)
          continue;  // the fault came after the rename (forcing the folder)
        ++failures;
        EXPECT_EQ(Slurp(target), "old");
        const std::string bak = Slurp(dir.File("tvx.bak"));
        EXPECT_TRUE(bak == "older" || bak == "old") << bak;
        EXPECT_EQ(CountFiles(dir.path()), 2);
        fs.Reset();
        fs.failLink = noLinks;
        ASSERT_EQ(ReplaceFileContents(target, "new", dir.File("tvx.bak"), {}, fs), 0);
        EXPECT_EQ(Slurp(target), "new");
        EXPECT_EQ(Slurp(dir.File("tvx.bak")), "old");
        EXPECT_EQ(CountFiles(dir.path()), 2);
        for (const std::string& name : {target, dir.File("tvx.bak")}) {
          struct stat st;
          ASSERT_EQ(::stat(name.c_str(), &st), 0);
          EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
        }
        ASSERT_LT(n, 100);
      }
      EXPECT_GE(failures, 4);
    }
  }
}

// The callers' own forms: a backup named by the caller, a temporary name of
// the caller's, a copied file, and the small-file form without backup. Each
// keeps the old file's permission bits and leaves no temporary file.
TEST(ReplaceFileTest, CallersNameTheirBackupsAndKeepPermissionBits) {
  ScopedDir dir;
  const std::string target = dir.File("d.dir");
  Put(target, "old");
  ::chmod(target.c_str(), 0640);
  ASSERT_EQ(ReplaceFileContents(target, "new", dir.File("d.BAK"), ".kv"), 0);
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(Slurp(dir.File("d.BAK")), "old");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(CountFiles(dir.path()), 2);

  Put(dir.File("edited"), std::string(150 * 1024, 'e'));
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    ASSERT_EQ(f.WriteFileOf(dir.File("edited")), 0);
    ASSERT_EQ(f.Commit(true), 0);
  }
  EXPECT_EQ(Slurp(target), std::string(150 * 1024, 'e'));
  EXPECT_EQ(Slurp(dir.File("d.dir.bak")), "new");
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(target), 0);
    EXPECT_EQ(f.WriteFileOf(dir.File("missing")), -ENOENT);
    EXPECT_EQ(f.Commit(true), -ENOENT);
  }
  EXPECT_EQ(Slurp(target), std::string(150 * 1024, 'e'));

  const std::string settings = dir.File("NivraApp.ini");
  Put(settings, "[a]\n");
  ::chmod(settings.c_str(), 0600);
  EXPECT_TRUE(WriteFileAtomically(settings, "[b]\n"));
  EXPECT_EQ(Slurp(settings), "[b]\n");
  ASSERT_EQ(::stat(settings.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(CountFiles(dir.path()), 5);  // d.dir, d.BAK, d.dir.bak, edited, settings
}

TEST(ReplaceFileTest, MissingFolderFailsAtOnce) {
  ScopedDir dir;
  TReplaceFile f;
  EXPECT_EQ(f.Open(dir.File("none/specs")), -ENOENT);
  EXPECT_FALSE(f.IsOpen());
}

TEST(ReplaceFileTest, DiscardAndDestructionRemoveTheTemporaryFile) {
  ScopedDir dir;
  {
    TReplaceFile f;
    ASSERT_EQ(f.Open(dir.File("a")), 0);
    f.Write("x");
  }
  TReplaceFile g;
  ASSERT_EQ(g.Open(dir.File("b")), 0);
  g.Discard();
  EXPECT_EQ(CountFiles(dir.path()), 0);
}

TEST(ReplaceFileTest, PrivateFolderIsOwnerOnlyAndGoesWithItsFile) {
  const std::string folder = MakePrivateTempFolder("nivra-test-view-");
  ASSERT_FALSE(folder.empty());
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  Put(folder + "/specs", "x");
  RemovePrivateTempFile(folder + "/specs");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace nivra
