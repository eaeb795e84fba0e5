/*
 * Tests the association of data-set files: how Exec arguments are quoted, what the desktop entry
 * and MIME package contain, how both files are written and removed under a temporary data folder,
 * and which command lines the association options run for.
 */
#include "shell/file_assoc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace nivra {
namespace {

// Each case pairs a program path with its Exec form. A path with no reserved character comes back
// unchanged, and '%' is doubled without adding quotes, so "/a/100%/n" stays bare while
// "/a/$HOME/n" is quoted and its '$' escaped.
TEST(FileAssocTest, ExecArgumentQuoting) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/usr/bin/nivra", "/usr/bin/nivra"}, {"/opt/my apps/nivra", "\"/opt/my apps/nivra\""},
      {"/a/$HOME/n", "\"/a/\\$HOME/n\""},   {"/a/b\"c/n", "\"/a/b\\\"c/n\""},
      {"/a/b`c`/n", "\"/a/b\\`c\\`/n\""},   {"/a/b\\c/n", "\"/a/b\\\\c/n\""},
      {"/a/100%/n", "/a/100%%/n"},          {"/a/x;rm -rf/n", "\"/a/x;rm -rf/n\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(*QuoteExecArgument(c.in), c.out) << c.in;
  // A newline is a control character, so no Exec form exists and the optional is empty.
  EXPECT_FALSE(QuoteExecArgument("/a/b\nc").has_value());
}

TEST(FileAssocTest, DesktopEntryEscapesTheStringLayerAndPassesTheFile) {
  auto e = BuildDesktopEntry("/opt/a\\b/nivra");
  ASSERT_TRUE(e.has_value());
  // Quoting gives "/opt/a\\b/nivra"; the string escape doubles each backslash.
  EXPECT_NE(e->find("Exec=\"/opt/a\\\\\\\\b/nivra\" %f\n"), std::string::npos) << *e;
  // The entry's MimeType list names the data-set type and ends with ';'.
  EXPECT_NE(e->find("MimeType=application/x-nivra-dataset;\n"), std::string::npos);
  // The package ties the "*.nvr" glob to the type.
  EXPECT_NE(BuildMimePackage().find("<glob pattern=\"*.nvr\"/>"), std::string::npos);
}

TEST(FileAssocTest, RegisterWritesOnceAndUnregisterRemoves) {
  // mkdtemp replaces the trailing XXXXXX in place, so t holds the created folder's path
  // afterwards.
  std::string t = ::testing::TempDir() + "assoc_XXXXXX";
  ASSERT_NE(mkdtemp(t.data()), nullptr);
  EXPECT_TRUE(RegisterFileTypes(t, "/usr/bin/nivra"));
  EXPECT_FALSE(RegisterFileTypes(t, "/usr/bin/nivra"));  // unchanged: nothing rewritten
  // A different program path changes the Exec line, so the entry is rewritten and true comes back.
  EXPECT_TRUE(RegisterFileTypes(t, "/usr/local/bin/nivra"));
  std::ifstream in(DesktopEntryPath(t));
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("Exec=/usr/local/bin/nivra %f"), std::string::npos);
  EXPECT_TRUE(UnregisterFileTypes(t));
  struct stat st;
  // stat returns nonzero once a file is gone.
  EXPECT_NE(stat(DesktopEntryPath(t).c_str(), &st), 0);
  EXPECT_NE(stat(MimePackagePath(t).c_str(), &st), 0);
  // Neither file exists any more, so a second removal reports false.
  EXPECT_FALSE(UnregisterFileTypes(t));
}

TEST(FileAssocTest, AssociationOptionsRunBeforeAnyWindowUnlessFilesComeFirst) {
  std::string t = ::testing::TempDir() + "assocopt_XXXXXX";
  ASSERT_NE(mkdtemp(t.data()), nullptr);
  int refreshed = 0;
  auto refresh = [&refreshed](const std::string&) { ++refreshed; };
  struct stat st;
  // Files to open first, or no option: the program starts as usual.
  EXPECT_FALSE(RunAssociationOptions({"set.nvr", "-regext"}, t, "/usr/bin/nivra", refresh));
  EXPECT_FALSE(RunAssociationOptions({}, t, "/usr/bin/nivra", refresh));
  EXPECT_FALSE(RunAssociationOptions({"-Automation"}, t, "/usr/bin/nivra", refresh));
  EXPECT_NE(stat(DesktopEntryPath(t).c_str(), &st), 0);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(RunAssociationOptions({"-regext"}, t, "/usr/bin/nivra", refresh), 0);
  EXPECT_EQ(stat(DesktopEntryPath(t).c_str(), &st), 0);
  // "-REG" is answered with exit code 0 like "-regext". The files already match, so refresh is not
  // called and the count stays 1.
  EXPECT_EQ(RunAssociationOptions({"-REG"}, t, "/usr/bin/nivra", refresh), 0);  // unchanged
  EXPECT_EQ(refreshed, 1);
  // The option comes before the file name, so it runs; removing the files changed them, and
  // refresh runs a second time.
  EXPECT_EQ(RunAssociationOptions({"-unregext", "set.nvr"}, t, "/usr/bin/nivra", refresh), 0);
  EXPECT_NE(stat(MimePackagePath(t).c_str(), &st), 0);
  EXPECT_EQ(refreshed, 2);
}

}  // namespace
}  // namespace nivra
