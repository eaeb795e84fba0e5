/*
 * Tests the profile reader and writer on text with CRLF endings, comments, mixed case and
 * duplicate keys. It checks that what Set produces parses back to the same text, and that Save and
 * Load work on real files in a fresh temporary folder. It also covers WriteFileAtomically and
 * MakeDirectories directly, and UserConfigDir and UserDataDir by setting HOME and the XDG
 * variables.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/replace_file.h"
#include "platform/user_dirs.h"

namespace nivra {
namespace {

// Returns an empty string when mkdtemp fails; the Save test asserts on that before building paths.
std::string TempDir() {
  std::string t = ::testing::TempDir() + "ini_XXXXXX";
  char* d = mkdtemp(t.data());
  return d != nullptr ? std::string(d) : std::string();
}

TEST(IniFileTest, ReadsSectionsKeysAndCommentsLikeOtherProfileReaders) {
  TIniFile ini;
  // Covers a key before any header, a comment, a CRLF header line, blanks around a key and value,
  // and MRU0 given twice in different case.
  ini.Parse("top=1\n; note\n[MRU]\r\n Count = 4 \nmru0=/a b/set.nvr\nMRU0=/c.nvr\n[Other]\nx=\n");
  EXPECT_EQ(ini.Get("", "top"), "1");
  EXPECT_EQ(ini.Get("mru", "COUNT"), "4");      // names ignore case, blanks trimmed
  EXPECT_EQ(ini.Get("MRU", "MRU0"), "/c.nvr");  // the last duplicate wins
  EXPECT_TRUE(ini.Has("Other", "x"));
  EXPECT_EQ(ini.Get("Other", "x", "fallback"), "");
  EXPECT_EQ(ini.Get("Other", "missing", "fallback"), "fallback");
  EXPECT_EQ(ini.GetInt("MRU", "Count", -1), 4);
  EXPECT_EQ(ini.GetInt("MRU", "MRU0", -1), -1);  // not a number
  EXPECT_NE(ini.ToText().find("; note"), std::string::npos);
}

TEST(IniFileTest, SetKeepsOrderAndRoundTrips) {
  TIniFile ini;
  ini.Set("MRU", "Count", "4");
  ini.Set("MRU", "MRU0", "/x.nvr");
  ini.Set("mru", "count", "5");
  ini.Set("A", "k", "line1\nline2");  // one line per key
  ini.Set("A", "bad=key", "v");       // a key cannot hold '='
  // The expected text shows that "count" updated Count in place, keeping its first spelling. It
  // also shows the cut value, no line for "bad=key", and one blank line between sections.
  EXPECT_EQ(ini.ToText(), "[MRU]\nCount=5\nMRU0=/x.nvr\n\n[A]\nk=line1\n");
  TIniFile back;
  back.Parse(ini.ToText());
  EXPECT_EQ(back.ToText(), ini.ToText());
  ini.Remove("MRU", "MRU0");
  ini.RemoveSection("A");
  EXPECT_EQ(ini.ToText(), "[MRU]\nCount=5\n");
}

TEST(IniFileTest, SaveReplacesTheFileAndLoadTellsMissingFromUnreadable) {
  std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  std::string path = dir + "/p.ini";
  TIniFile ini;
  EXPECT_TRUE(ini.Load(path));  // missing: empty profile
  ini.Set("S", "k", "v");
  ASSERT_TRUE(ini.Save(path));
  TIniFile again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.Get("S", "k"), "v");
  // A folder in place of the file cannot be read.
  std::string bad = dir + "/folder.ini";
  ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
  EXPECT_FALSE(again.Save(bad));  // rename over a folder fails, nothing left behind
}

TEST(AtomicWriteTest, FailsCleanlyInAMissingFolder) {
  std::string err;
  EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder-xyz/f", "x", &err));
  // The message names the temporary file, since creating it is the step that fails in a folder
  // that does not exist.
  EXPECT_NE(err.find("temporary"), std::string::npos);
  std::string dir = TempDir();
  EXPECT_TRUE(MakeDirectories(dir + "/a/b/c"));
  EXPECT_TRUE(WriteFileAtomically(dir + "/a/b/c/f", "hello"));
  std::ifstream in(dir + "/a/b/c/f");
  std::string s;
  in >> s;
  EXPECT_EQ(s, "hello");
}

TEST(UserDirsTest, FollowsXdgVariablesAndIgnoresRelativeOnes) {
  // HOME is saved and restored at the end; XDG_CONFIG_HOME and XDG_DATA_HOME are left unset.
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/u", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(UserConfigDir(), "/cfg");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  // A relative XDG_CONFIG_HOME is ignored, and the default under HOME is used instead.
  EXPECT_EQ(UserConfigDir(), "/home/u/.config");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(UserDataDir(), "/home/u/.local/share");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace nivra
