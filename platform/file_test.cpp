/*
 * Tests the POSIX file system and the temporary-file helpers on real files in a scoped folder. The
 * cases cover sharing between open modes, positioned reads and writes, path resolution, refusal of
 * non-regular files, locks held by other processes, and removal of orphaned temporaries. The tests
 * of foreign locks fork a child that takes a lock and talk to it over two pipes: ready reports
 * that the lock is held, and done lets the child exit. Each check therefore runs while the child
 * holds its lock.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/temp_file.h"
#include "tests/support/scoped_dir.h"
#include "util/file_util.h"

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
  // Only two readers, or an appender and a reader, may share. Any pairing with an exclusive mode
  // is refused with -EWOULDBLOCK.
  const Case cases[] = {
      {FileOpenMode::kUpdate, FileOpenMode::kUpdate, false},
      {FileOpenMode::kUpdate, FileOpenMode::kReadOnly, false},
      {FileOpenMode::kReadOnly, FileOpenMode::kUpdate, false},
      {FileOpenMode::kReadOnly, FileOpenMode::kReadOnly, true},
      {FileOpenMode::kAppend, FileOpenMode::kReadOnly, true},
  };
  for (const Case& c : cases) {
    int err = 0;
    // Handles a and b go out of scope at the end of each pass, so their locks are gone before the
    // next case.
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
  // Had the create truncated before locking, the four bytes of "data" would be lost even though
  // the open is refused; the holder must still see 4.
  EXPECT_EQ(fs.Open(path, FileOpenMode::kCreate, &err), nullptr);
  EXPECT_EQ(holder->Size(), 4);
}

TEST(FileTest, PositionedAccessAndGrowthWithZeros) {
  ScopedDir dir;
  int err = 0;
  auto f = FileSystem::Default().Open(dir.File("b"), FileOpenMode::kCreate, &err);
  ASSERT_NE(f, nullptr);
  // Writing at offset 2 of an empty file leaves two zero bytes before "xy", and growing to 6 adds
  // two more, giving \0\0xy\0\0.
  EXPECT_EQ(f->WriteAt(2, "xy", 2), 2);
  EXPECT_EQ(f->Truncate(6), 0);
  char buf[8] = {};
  EXPECT_EQ(f->ReadAt(0, buf, 8), 6);
  EXPECT_EQ(std::string(buf, 6), std::string("\0\0xy\0\0", 6));
  EXPECT_EQ(f->Sync(), 0);
  // Update has no O_CREAT, so a missing file fails with -ENOENT.
  EXPECT_EQ(FileSystem::Default().Open(dir.File("missing"), FileOpenMode::kUpdate, &err), nullptr);
  EXPECT_EQ(err, -ENOENT);
}

TEST(FileTest, RealPathResolvesRelativeNames) {
  ScopedDir dir;
  testing::WriteWholeFile(dir.File("c"), "");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // The working directory is changed so that "./c" is relative to the scoped folder. It is
  // restored before rc is checked, so a failed check does not leave the process elsewhere.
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

// Only regular files open: a FIFO (which a blocking open would wait on for
// a writer), a folder and a device fail at once, in every mode.
TEST(FileTest, OnlyRegularFilesOpen) {
  ScopedDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileSystem& fs = FileSystem::Default();
  struct Case {
    std::string path;
    int error;
  };
  // A FIFO and a character device are expected to give -ENXIO and a folder -EISDIR. The FIFO fails
  // at once instead of waiting for a writer.
  const Case cases[] = {{fifo, -ENXIO}, {dir.path(), -EISDIR}, {"/dev/null", -ENXIO}};
  for (const Case& c : cases) {
    for (FileOpenMode mode : {FileOpenMode::kReadOnly, FileOpenMode::kUpdate}) {
      int err = 0;
      EXPECT_EQ(fs.Open(c.path, mode, &err), nullptr) << c.path;
      EXPECT_EQ(err, c.error) << c.path;
    }
  }
  std::string text;
  int err = 0;
  EXPECT_FALSE(ReadRegularFile(fifo, text, &err));
  EXPECT_EQ(err, -ENXIO);
  testing::WriteWholeFile(dir.File("plain"), "abc");
  ASSERT_TRUE(ReadRegularFile(dir.File("plain"), text));
  EXPECT_EQ(text, "abc");
  // The descriptor blocks again once the file is known to be regular.
  const int fd = OpenRegularFile(dir.File("plain"), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

// What another program does: a whole-file write lock by fcntl on the open
// file `fd`; true when it got it.
bool OtherProgramLocks(int fd) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // memset leaves l_start and l_len at zero, which covers the whole file. F_SETLK takes a
  // process-owned lock and fails at once instead of waiting.
  return ::fcntl(fd, F_SETLK, &fl) == 0;
}

// Another program's POSIX record lock (fcntl) or flock refuses our opener,
// and our lock refuses theirs.
TEST(FileTest, RecordLocksOfOtherProgramsAreHonoured) {
  ScopedDir dir;
  const std::string path = dir.File("locked.nvr");
  testing::WriteWholeFile(path, "data");
  FileSystem& fs = FileSystem::Default();
  // Both kinds of foreign lock are tried: a fcntl record lock and a flock.
  for (bool useFlock : {false, true}) {
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // The child opens the file on its own, takes the lock, reports the result on ready and then
      // holds the lock until the parent writes to done.
      const int fd = ::open(path.c_str(), O_RDWR);
      const bool locked = useFlock ? ::flock(fd, LOCK_EX) == 0 : OtherProgramLocks(fd);
      char b = locked ? 1 : 0;
      (void)!::write(ready[1], &b, 1);
      (void)!::read(done[0], &b, 1);
      ::_exit(0);
    }
    char b = 0;
    // Waiting for the child's byte makes sure the lock is held before the opens are tried.
    ASSERT_EQ(::read(ready[0], &b, 1), 1);
    ASSERT_EQ(b, 1);
    int err = 0;
    EXPECT_EQ(fs.Open(path, FileOpenMode::kUpdate, &err), nullptr) << useFlock;
    EXPECT_EQ(err, -EWOULDBLOCK);
    // A read-only open is refused too, because the child's lock is exclusive.
    EXPECT_EQ(fs.Open(path, FileOpenMode::kReadOnly, &err), nullptr) << useFlock;
    (void)!::write(done[1], &b, 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
      ::close(fd);
    // Once the child has ended its lock is gone, so an exclusive open succeeds. The returned
    // handle is a temporary and closes at once.
    EXPECT_NE(fs.Open(path, FileOpenMode::kUpdate, &err), nullptr) << "free once they let go";
  }
  // Ours is seen by a program that asks with fcntl.
  int err = 0;
  auto mine = fs.Open(path, FileOpenMode::kReadOnly, &err);
  ASSERT_NE(mine, nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(OtherProgramLocks(::open(path.c_str(), O_RDWR)) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1) << "a writer's record lock is refused while we read";
}

// Temporary files carry their process id; orphans of processes that ended
// go, files of running processes, files someone holds locked and files of
// other names stay.
TEST(TempFileTest, OrphansOfEndedProcessesAreRemoved) {
  ScopedDir dir;
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process id that no longer runs
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getpid());
  const std::string magic("\x06\x22NIVRA", 7);
  testing::WriteWholeFile(dir.File("NVR" + dead + "-abc123"), "x");
  testing::WriteWholeFile(dir.File("NVR" + alive + "-abc123"), "x");
  testing::WriteWholeFile(dir.File(".x.nvr~" + dead + "-Zz9Zz9"), "x");
  testing::WriteWholeFile(dir.File(".x.nvr~" + alive + "-Zz9Zz9"), "x");
  testing::WriteWholeFile(dir.File("NVRabcdef"), magic + "old scratch");
  testing::WriteWholeFile(dir.File("NVRghijkl"), "not ours");
  testing::WriteWholeFile(dir.File("NVR" + dead + "-toolongname"), "x");
  testing::WriteWholeFile(dir.File("x.nvr.bak"), "x");
  const std::string held = dir.File("NVR" + dead + "-held00");
  testing::WriteWholeFile(held, "x");
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  // The test expects two removals with prefix NVR and the magic: the dead process's "-abc123" file
  // and NVRabcdef, whose content starts with the magic. The live process's file, the one without
  // the magic, the longer name and the flock-held file stay.
  EXPECT_EQ(RemoveOrphanTempFiles(dir.path(), "NVR", "", magic), 2);
  // With prefix "." and suffix "~", only the dead process's ".x.nvr~" file is expected to go;
  // x.nvr.bak stays.
  EXPECT_EQ(RemoveOrphanTempFiles(dir.path(), ".", "~"), 1);
  ::close(fd);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    left.insert(e.path().filename().string());
  const std::set<std::string> expected = {"NVR" + alive + "-abc123",
                                          ".x.nvr~" + alive + "-Zz9Zz9",
                                          "NVRghijkl",
                                          "NVR" + dead + "-toolongname",
                                          "x.nvr.bak",
                                          "NVR" + dead + "-held00"};
  EXPECT_EQ(left, expected);
  // The owned prefix is the given prefix, this process's id and a dash, the name form that the
  // cleanup leaves alone while the process runs.
  EXPECT_EQ(OwnedTempPrefix("NVR"), "NVR" + alive + "-");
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
  // Leaving the scope removed the file.
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
  {
    TTempFile t(dir.path(), "NVR");
    // Keep stops the destructor from removing the file.
    t.Keep();
    path = t.Path();
  }
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  TTempFile bad(dir.File("no/such/folder"), "NVR");
  EXPECT_FALSE(bad.Ok());
  // Error holds a positive errno, unlike the negative codes that FileSystem returns.
  EXPECT_EQ(bad.Error(), ENOENT);
}

}  // namespace
}  // namespace nivra
