/*
 * Tests the path helpers of util/file_util.h with gtest. The name-part functions are checked
 * against tables of stored paths. The search, relative-path, identity and write-time functions run
 * against a folder tree that the FileSystemTest fixture builds in a fresh temporary folder before
 * each test and removes after it. FakeOpener wraps the local opener so that a fixed set of URLs
 * can be answered yes, and it records every location asked about in order, so a test can check
 * both the chosen candidate and how far the search went.
 */
#include "util/file_util.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "util/resource_opener.h"

namespace nivra {
namespace {

namespace fs = std::filesystem;

TEST(FileNameTest, GetFileNamePart) {
  struct Case {
    const char* path;
    int16_t result;
    const char* name;
  } cases[] = {
      {"C:\\data\\file.txt", 0, "file.txt"},
      {"C:\\data\\", -1, ""},
      {"file.txt", 0, "file.txt"},
      {"/home/u/a.nvr", 0, "a.nvr"},
      {"C:x.gif", 0, "x.gif"},
      {"", -1, ""},
      {"dir\\fi*le", -1, ""},
      {"dir\\a[1]", -1, ""},
      {"dir\\a\tb", -1, ""},
      {"dir\\caf\xC3\xA9.txt", 0, "caf\xC3\xA9.txt"},  // UTF-8 names are names
      {"dir\\caf\xE9.txt", -1, ""},                    // but stray high bytes are not
      {"bad\x01\\ok.txt", 0, "ok.txt"},                // only the name part is checked
  };
  for (const Case& c : cases) {
    char buffer[64] = "unchanged";
    EXPECT_EQ(GetFileNamePart(c.path, buffer, sizeof buffer), c.result) << c.path;
    if (c.result == 0) {
      EXPECT_STREQ(buffer, c.name) << c.path;
    }
    // Starts non-empty so that the check below proves the string overload clears `out` on failure:
    // every failing case expects "".
    std::string out = "x";
    // The buffer overload may also return a needed length, but the string overload only ever gives
    // 0 or -1, hence the mapping.
    EXPECT_EQ(GetFileNamePart(c.path, out), c.result == 0 ? 0 : -1);
    EXPECT_EQ(out, c.name);
  }
  char small[5];
  // "file.txt" needs 8 + 1 = 9 bytes, so a 5-byte buffer gets 9 back instead of -1.
  EXPECT_EQ(GetFileNamePart("C:\\data\\file.txt", small, sizeof small), 9);

  // The annotation editor's names may hold a '?' (a URL's query); every
  // other rule stays.
  struct QCase {
    const char* path;
    int16_t result;
    const char* name;
  } qcases[] = {
      {"http://h/cgi/pic?id=3", 0, "pic?id=3"},
      {"dir\\what?.gif", 0, "what?.gif"},
      {"dir\\a*?.gif", -1, ""},
      {"dir\\", -1, ""},
  };
  for (const QCase& c : qcases) {
    std::string out;
    EXPECT_EQ(GetFileNamePart(c.path, out, true), c.result) << c.path;
    EXPECT_EQ(out, c.name) << c.path;
    // Without allowQuestionMark every one of these fails: the first two for their "?", the last
    // two for the reasons they fail with it.
    EXPECT_EQ(GetFileNamePart(c.path, out), -1) << c.path;
  }
}

// Unlike GetFileNamePart, a separator in the last position is passed over, so "C:\\data\\" gives
// "data\\". A path with no other separator fails, even a lone "\\".
TEST(FileNameTest, GetFileNameAfterSeparator) {
  struct Case {
    const char* path;
    int16_t result;
    const char* out;
  } cases[] = {
      {"C:\\data\\", 0, "data\\"},
      {"file.txt", -1, ""},
      {"C:\\data\\file.txt", 0, "file.txt"},
      {"dir/sub/", 0, "sub/"},
      {"a:b", 0, "b"},
      {"\\", -1, ""},
      {"", -1, ""},
      {"d\\x?y", -1, ""},
      {"d\\\xE2\x80\x94.txt", 0, "\xE2\x80\x94.txt"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    EXPECT_EQ(GetFileNameAfterSeparator(c.path, out), c.result) << c.path;
    EXPECT_EQ(out, c.out) << c.path;
  }
}

// A temporary folder for the file-system tests, removed afterwards.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nivra_file_util_XXXXXX";
    // mkdtemp fills the XXXXXX of tmpl in place, so tmpl holds the created folder's name
    // afterwards; the ASSERT ends the test when none could be made.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "images");
    fs::create_directory(dir_ / "images" / "sub");
    std::ofstream(dir_ / "images" / "a.gif") << "GIF89a";
    std::ofstream(dir_ / "images" / "sub" / "b.gif") << "GIF89a";
  }
  // remove_all also takes away the symbolic link that the IsSameFile test adds.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Remembers what was asked and answers yes for a fixed set of URLs.
class FakeOpener : public TResourceOpener {
 public:
  explicit FakeOpener(std::set<std::string> urls) : urls_(std::move(urls)) {}
  bool CanOpen(const std::string& location) const override {
    // CanOpen is const, so `asked` is mutable. Local paths are recorded too before falling through
    // to the local opener.
    asked.push_back(location);
    return urls_.count(location) > 0 || local_.CanOpen(location);
  }
  mutable std::vector<std::string> asked;

 private:
  std::set<std::string> urls_;
  TLocalFileOpener local_;
};

TEST_F(FileSystemTest, ResolveFilePathSearchesInOrder) {
  const std::string images = (dir_ / "images").string();
  std::string name = "a.gif";
  // "/nonexistent" is tried first and fails, so the second entry gives the absolute joined path.
  EXPECT_TRUE(ResolveFilePath(name, "/nonexistent;" + images));
  EXPECT_EQ(name, images + "/a.gif");

  name = "sub\\b.gif";  // stored names use backslashes
  // The two empty entries are passed over, the folder's trailing "\\" does not double the
  // separator, and the name's "\\" becomes "/".
  EXPECT_TRUE(ResolveFilePath(name, ";;" + images + "\\"));
  EXPECT_EQ(name, images + "/sub/b.gif");

  name = ".";
  EXPECT_TRUE(ResolveFilePath(name, images));
  EXPECT_EQ(name, images);

  // Relative folders are taken from the current folder.
  const fs::path old = fs::current_path();
  // The current folder is restored right after the call, so the check and the later tests run from
  // the old one.
  fs::current_path(dir_);
  name = "a.gif";
  EXPECT_TRUE(ResolveFilePath(name, "images"));
  fs::current_path(old);
  EXPECT_EQ(name, images + "/a.gif");
}

TEST_F(FileSystemTest, ResolveFilePathRefuses) {
  const std::string images = (dir_ / "images").string();
  // Refused in turn as: empty, holding ":", starting with "\\", starting with "/", and not found.
  // Each leaves the name as it was.
  for (const char* bad : {"", "c:a.gif", "\\a.gif", "/a.gif", "missing.gif"}) {
    std::string name = bad;
    EXPECT_FALSE(ResolveFilePath(name, images)) << bad;
    EXPECT_EQ(name, bad);
  }
  std::string name = "a.gif";
  EXPECT_FALSE(ResolveFilePath(name, ""));
  EXPECT_EQ(name, "a.gif");
}

TEST_F(FileSystemTest, ResolveFilePathAsksTheOpenerForUrls) {
  const std::string images = (dir_ / "images").string();
  FakeOpener opener({"http://host/pics/sub/b.gif"});
  std::string name = "sub\\b.gif";
  EXPECT_TRUE(ResolveFilePath(name, "http://host/pics;" + images, opener));
  EXPECT_EQ(name, "http://host/pics/sub/b.gif");
  // The URL entry comes first and is accepted, so the local folder is never asked.
  ASSERT_EQ(opener.asked.size(), 1u);

  // A drive letter ("C:") is not a URL; the local opener never opens URLs.
  opener.asked.clear();
  name = "a.gif";
  EXPECT_TRUE(ResolveFilePath(name, "C:\\images;http://host/x/;" + images, opener));
  EXPECT_EQ(name, images + "/a.gif");
  // "C:\\images" has its ":" at index 1, so it is a folder and is asked (and fails) first. The
  // URL, not in the set, fails second, and the local folder succeeds third.
  ASSERT_EQ(opener.asked.size(), 3u);
  EXPECT_EQ(opener.asked[1], "http://host/x/a.gif");
  EXPECT_FALSE(TLocalFileOpener().CanOpen("http://host/x/a.gif"));
}

TEST_F(FileSystemTest, ResolveFilePathFromABaseFolder) {
  // Relative folders of the list are taken from the data set's folder, the
  // current folder is neither used nor changed; a URL prefix is asked in
  // its turn.
  const std::string images = (dir_ / "images").string();
  const fs::path before = fs::current_path();
  FakeOpener opener({"http://host/pics/c.gif"});
  std::string name = "a.gif";
  EXPECT_TRUE(ResolveFilePath(name, "images;http://host/pics", opener, dir_.string()));
  EXPECT_EQ(name, images + "/a.gif");
  name = "c.gif";
  EXPECT_TRUE(ResolveFilePath(name, "images;http://host/pics", opener, dir_.string()));
  EXPECT_EQ(name, "http://host/pics/c.gif");
  // `asked` keeps the first call's single hit, then the second call's local miss and its URL hit.
  ASSERT_EQ(opener.asked.size(), 3u);
  EXPECT_EQ(opener.asked[1], images + "/c.gif");
  name = "a.gif";
  // ".." from images/sub is images itself.
  EXPECT_TRUE(ResolveFilePath(name, "..", (dir_ / "images" / "sub").string()));
  EXPECT_EQ(name, images + "/a.gif");
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FileSystemTest, MakeRelativePath) {
  const std::string base = (dir_ / "data.nvr").string();
  std::string path = (dir_ / "images" / "sub" / "b.gif").string();
  // `base` names a file that is never created; only its folder dir_ is used.
  MakeRelativePath(path, base);
  EXPECT_EQ(path, "images/sub/b.gif");

  path = (dir_ / "images").string();
  // A base ending in "/" is the folder itself, and images seen from images/sub is "..".
  MakeRelativePath(path, (dir_ / "images" / "sub").string() + "/");
  EXPECT_EQ(path, "..");

  path = (dir_ / "images").string() + "/";
  // The trailing "/" of `path` does not survive into the relative result.
  MakeRelativePath(path, dir_.string() + "/");
  EXPECT_EQ(path, "images");
}

TEST_F(FileSystemTest, IsSameFile) {
  const std::string a = (dir_ / "images" / "a.gif").string();
  // The ".." through sub leads to the same device and inode.
  EXPECT_TRUE(IsSameFile(a, (dir_ / "images" / "sub" / ".." / "a.gif").string()));
  fs::create_symlink(a, dir_ / "link.gif");
  EXPECT_TRUE(IsSameFile(a, (dir_ / "link.gif").string()));
  EXPECT_TRUE(IsSameFile((dir_ / "images").string(), (dir_ / "images" / "sub/..").string()));
  EXPECT_FALSE(IsSameFile(a, (dir_ / "images" / "sub" / "b.gif").string()));
  // A missing file gives false rather than an error.
  EXPECT_FALSE(IsSameFile(a, (dir_ / "missing").string()));
}

TEST_F(FileSystemTest, GetFileWriteTime) {
  const std::string a = (dir_ / "images" / "a.gif").string();
  // 2001-09-09 01:46:40.1234567 UTC is 1000000000 s after 1970.
  struct timespec times[2];
  times[0].tv_sec = 1000000000;
  times[0].tv_nsec = 123456789;
  // times[0] is the access time and times[1] the modification time; both get the same value.
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
  // 11644473600 moves the Unix seconds to the origin the header names, and each second is 10^7
  // units. The 123456789 ns become 1234567 units, with the last 89 ns dropped.
  EXPECT_EQ(GetFileWriteTime(a), (1000000000ull + 11644473600ull) * 10000000ull + 1234567ull);
  EXPECT_EQ(GetFileWriteTime((dir_ / "missing").string()), 0u);
}

}  // namespace
}  // namespace nivra
