/*
 * Tests the case-blind pattern matcher, the building of scan roots from mount-table text, the
 * choice of the root that holds a folder, and the folder walker. Each walker test builds a tree in
 * a temporary folder, drives a TFileSearch through Next() or Advance(), and compares the found
 * paths in the order they were reported. That order is part of what is tested: files of a folder
 * before its subfolders, in name order. The FindAll helper runs a search to kEnd and adds a
 * failure once it has taken more than 100000 steps.
 */
#include "annotator/core/dir_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// The cases cover both directions of case difference, names longer or shorter than the pattern,
// '?' standing for exactly one character, and a pattern with two '*' that must give back
// characters: "a*b*c" matches "aXbYbc" with the second '*' taking "Yb", while "aXbYbd" fails for
// want of the final c.
TEST(Pattern, MatchesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"torvex.ini", "TORVEX.INI", true},
      {"TORVEX.INI", "torvex.ini", true},
      {"torvex.ini", "torvex.ini~", false},
      {"torvex.ini", "xtorvex.ini", false},
      {"*.ini", "Keys.INI", true},
      {"*.ini", "keys.ind", false},
      {"t?rvex.*", "TORVEX.INI", true},
      {"t?rvex.*", "trvex.ini", false},
      {"*", "", true},
      {"a*b*c", "aXbYbc", true},
      {"a*b*c", "aXbYbd", false},
      {"\xE9*", "\xC9t\xE9", false},  // ASCII only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match);
  }
}

// Trace of the expected list: /proc, /sys, / and /home are not under /media, /run/media or /mnt,
// so they are dropped; \040 decodes to a blank; /mnt itself counts; the second /mnt/archive line
// adds nothing; /mediafake shares only a string prefix with /media, not a folder boundary; the
// line without fields is passed over; "/" comes last and is not preselected.
TEST(ScanRoots, FromMountsText) {
  const char* mounts =
      "proc /proc proc rw,nosuid 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sdb1 /media/ann/KEYS\\040DISK vfat rw 0 0\n"
      "/dev/sdc1 /run/media/ann/usb ext4 rw 0 0\n"
      "/dev/sdd1 /mnt ext4 rw 0 0\n"
      "/dev/sde1 /mnt/archive ext4 rw 0 0\n"
      "/dev/sde1 /mnt/archive ext4 rw 0 0\n"  // mounted twice: listed once
      "tmpfs /mediafake tmpfs rw 0 0\n"       // not under /media
      "/dev/sdf1 /home ext4 rw 0 0\n"
      "broken-line\n";
  std::vector<TScanRoot> roots = ScanRootsFrom(mounts, "/home/ann");
  std::vector<TScanRoot> expected = {
      {"/home/ann", true}, {"/media/ann/KEYS DISK", true}, {"/run/media/ann/usb", true},
      {"/mnt", true},      {"/mnt/archive", true},         {"/", false},
  };
  EXPECT_EQ(roots, expected);
  // Without a home folder the list still ends with "/".
  EXPECT_EQ(ScanRootsFrom("", ""), (std::vector<TScanRoot>{{"/", false}}));
  // The real system's roots depend on the machine, so only non-emptiness is checked.
  EXPECT_FALSE(TSystemScanRoots().Roots().empty());
}

TEST(ScanRoots, CurrentDriveIsTheClosestRoot) {
  std::vector<TScanRoot> roots = ScanRootsFrom(
      "/dev/sdb1 /media/ann/usb vfat rw 0 0\n/dev/sdc1 /media/ann/usb2 vfat rw 0 0\n", "/home/ann");
  EXPECT_EQ(RootHolding(roots, "/home/ann/keys"), "/home/ann");
  EXPECT_EQ(RootHolding(roots, "/home/ann"), "/home/ann");
  // "/home/anne" starts with the same characters as the home root but is not a folder below it, so
  // no root holds it and the answer falls back to "/".
  EXPECT_EQ(RootHolding(roots, "/home/anne/keys"), "/");
  // The usb root is a string prefix of this path but not a folder above it, so the usb2 root is
  // chosen.
  EXPECT_EQ(RootHolding(roots, "/media/ann/usb2/x"), "/media/ann/usb2");
  EXPECT_EQ(RootHolding(roots, "/opt/keys"), "/");
  EXPECT_EQ(RootHolding({}, "/opt/keys"), "/");
}

// Runs a search to its end and returns what it found.
std::vector<std::string> FindAll(TFileSearch& search, int* steps = nullptr) {
  std::vector<std::string> found;
  int n = 0;
  for (;;) {
    TFileSearch::TStep s = search.Next();
    ++n;
    if (s == TFileSearch::TStep::kEnd)
      break;
    if (s == TFileSearch::TStep::kFound)
      found.push_back(search.Found());
    if (n > 100000)
      ADD_FAILURE() << "search does not end";
  }
  if (steps != nullptr)
    *steps = n;
  return found;
}

// Expected order: the root's own TORVEX.INI first, then folder a (its Torvex.Ini before its
// subfolder deep), then b, where the folder named torvex.ini is entered but not reported and the
// file inside it is. torvex.ini.bak and other.ini do not match, and the path holding double quotes
// is not reported.
TEST(FileSearch, FindsBothCasesInOrderAndEnds) {
  TempDir dir;
  const std::string r = dir.path();
  fs::create_directories(r + "/a/deep/er");
  fs::create_directories(r + "/b");
  dir.Write("TORVEX.INI", "");
  dir.Write("a/deep/er/torvex.ini", "");
  dir.Write("a/Torvex.Ini", "");
  dir.Write("a/torvex.ini.bak", "");
  dir.Write("b/other.ini", "");
  fs::create_directory(r + "/b/torvex.ini");  // a folder of that name is no data set
  dir.Write("b/torvex.ini/torvex.ini", "");
  dir.Write("odd \"quote\"/torvex.ini", "");  // never offered: it cannot be written
  fs::create_directories(r + "/odd \"quote\"");
  dir.Write("odd \"quote\"/torvex.ini", "");
  TFileSearch search({r}, "torvex.ini");
  EXPECT_EQ(FindAll(search), (std::vector<std::string>{
                                 r + "/TORVEX.INI",
                                 r + "/a/Torvex.Ini",
                                 r + "/a/deep/er/torvex.ini",
                                 r + "/b/torvex.ini/torvex.ini",
                             }));
  EXPECT_EQ(search.FoundCount(), 4);
  // A finished search keeps answering kEnd.
  EXPECT_EQ(search.Next(), TFileSearch::TStep::kEnd);  // and stays ended
}

// None of the links is followed: the loop back to keys, the link to the root, the link to another
// folder and the linked file all yield nothing. The folder with mode 0 is passed over silently, so
// only keys/sub/torvex.ini is expected.
TEST(FileSearch, LinksLoopsAndUnreadableFoldersCannotHoldIt) {
  TempDir dir;
  TempDir outside;
  const std::string r = dir.path();
  fs::create_directories(r + "/keys/sub");
  dir.Write("keys/sub/torvex.ini", "");
  fs::create_directory_symlink(r + "/keys", r + "/keys/sub/loop");  // a loop
  fs::create_directory_symlink(r, r + "/up");
  outside.Write("torvex.ini", "");
  fs::create_directory_symlink(outside.path(), r + "/elsewhere");     // never followed
  fs::create_symlink(outside.File("torvex.ini"), r + "/TORVEX.INI");  // a linked file neither
  fs::create_directories(r + "/locked/inner");
  dir.Write("locked/inner/torvex.ini", "");
  ::chmod((r + "/locked").c_str(), 0);
  // A process with superuser rights can read the folder despite mode 0, so the expectation depends
  // on what access() reports rather than on the mode alone.
  bool rootCanRead = ::access((r + "/locked").c_str(), R_OK) == 0;  // the superuser can
  TFileSearch search({r}, "torvex.ini");
  std::vector<std::string> expected = {r + "/keys/sub/torvex.ini"};
  if (rootCanRead)
    expected.push_back(r + "/locked/inner/torvex.ini");
  EXPECT_EQ(FindAll(search), expected);
  ::chmod((r + "/locked").c_str(), 0700);
}

// The first root is a link and is entered by its link name, so the home folder's file is reported
// under that name. The later root r reaches the same folder by its real path, but its device and
// inode were already visited, so it is not read again. The missing root is passed over, and the
// upper-case pattern matches the lower-case names.
TEST(FileSearch, EachFolderOnceOverSeveralRootsAndRootThroughALink) {
  TempDir dir;
  const std::string r = dir.path();
  fs::create_directories(r + "/home/ann/keys");
  dir.Write("home/ann/keys/torvex.ini", "");
  dir.Write("torvex.ini", "");
  fs::create_directory_symlink(r + "/home/ann", r + "/annlink");
  // The home folder through a link, then the whole tree: the home folder's
  // data set is found once; a missing root is passed over.
  TFileSearch search({r + "/annlink", r + "/missing", r}, "TORVEX.INI");
  std::vector<std::string> found = FindAll(search);
  EXPECT_EQ(found, (std::vector<std::string>{r + "/annlink/keys/torvex.ini", r + "/torvex.ini"}));
}

// The thirty subfolders are read one per step, and in name order f10 to f19 and f2 to f29 come
// before f3. Many kBusy steps therefore precede the first find; the test only requires at least
// four.
TEST(FileSearch, StepsAreSmallAndAStopIsJustNotAskingAgain) {
  TempDir dir;
  const std::string r = dir.path();
  for (int i = 0; i < 30; ++i)
    fs::create_directories(r + "/f" + std::to_string(i));
  dir.Write("f3/torvex.ini", "");
  dir.Write("f7/torvex.ini", "");
  TFileSearch search({r}, "torvex.ini");
  int steps = 0;
  TFileSearch::TStep s;
  while ((s = search.Next()) == TFileSearch::TStep::kBusy)
    ++steps;
  ASSERT_EQ(s, TFileSearch::TStep::kFound);
  EXPECT_EQ(search.Found(), r + "/f3/torvex.ini");
  EXPECT_EQ(search.CurrentFolder(), r + "/f3");
  EXPECT_EQ(search.CurrentRoot(), r);
  EXPECT_GE(steps, 4);  // the root, f0, f1, f10 ... each a step of its own
  // Stopping here leaves the second data set unfound.
  EXPECT_EQ(search.FoundCount(), 1);
}

// The accept function rejects b's file, so Advance keeps stepping past it within its budget and
// returns kFound only for a and c, then kEnd. With a zero budget, the single step taken reads the
// root, which holds no matching file, so the result is kBusy.
TEST(FileSearch, AdvanceSkipsWhatItIsToldToSkip) {
  TempDir dir;
  const std::string r = dir.path();
  for (const char* d : {"a", "b", "c"}) {
    fs::create_directories(r + "/" + d);
    dir.Write(std::string(d) + "/torvex.ini", "");
  }
  TFileSearch search({r}, "torvex.ini");
  auto notB = [&](const std::string& path) { return path != r + "/b/torvex.ini"; };
  std::vector<std::string> found;
  TFileSearch::TStep s;
  while ((s = search.Advance(std::chrono::seconds(5), notB)) != TFileSearch::TStep::kEnd) {
    ASSERT_EQ(s, TFileSearch::TStep::kFound);
    found.push_back(search.Found());
  }
  EXPECT_EQ(found, (std::vector<std::string>{r + "/a/torvex.ini", r + "/c/torvex.ini"}));
  // With no time at all, one step is taken and the search is still busy.
  TFileSearch fresh({r}, "torvex.ini");
  EXPECT_EQ(fresh.Advance(std::chrono::milliseconds(0)), TFileSearch::TStep::kBusy);
}

}  // namespace
}  // namespace kelvarn
