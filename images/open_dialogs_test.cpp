/*
 * Unit tests of the window-less dialog rules: the URL check over a table of texts, the preview
 * text and its cut, how chosen URLs and files fill the data, the initial URL taken out of a name,
 * case-blind toolkit filters, and where filter indexes land.
 */
#include "images/open_dialogs.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(OpenDialogRules, UrlCheck) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"http://example.org/a.gif", true},
      {"HTTPS://example.org:8080/pics/a%20b.jpg?x=1", true},
      {"ftp://user@files.example.org/a.wav", true},
      {"gopher://example.org/1", true},
      {"abc", false},                   // no scheme
      {"C:\\pictures\\a.gif", false},   // a drive letter, not a URL
      {"/data/a:1.gif", false},         // a local name with a colon
      {"http://", false},               // no host
      {"file:///etc/hostname", false},  // not served by the data stream
      {"mailto:someone@example.org", false},
      {"http://exa mple.org/a.gif", false},  // a blank in the host
      {"", false},
  };
  // Each failure prints its text, so a bad case is named within the table.
  for (const auto& c : cases)
    EXPECT_EQ(IsValidUrlText(c.text), c.valid) << c.text;
}

TEST(OpenDialogRules, PreviewText) {
  EXPECT_EQ(PreviewTextFor(false, "http://x.org/a.gif", "/data/a.gif"), "/data/a.gif");
  EXPECT_EQ(PreviewTextFor(true, "http://x.org/a.gif", "/data/a.gif"), "http://x.org/a.gif");
  EXPECT_EQ(PreviewTextFor(false, "", "/data/*.gif"), "");
  EXPECT_EQ(PreviewTextFor(true, "http://x.org/*.gif", "/data/a.gif"), "");
  EXPECT_EQ(PreviewTextFor(false, "", ""), "");
  // Cut to 260 characters (a star beyond them does not count).
  const std::string longName = "/" + std::string(300, 'a') + "*";
  // The name has 302 characters and its star, at index 301, is cut off with the rest, so the first
  // 260 come back unchanged.
  EXPECT_EQ(PreviewTextFor(false, "", longName), longName.substr(0, 260));
}

TEST(OpenDialogRules, AChosenUrlIsKeptWholeWithItsTitle) {
  TOpenFileData data;
  data.filterIndex = 3;
  // Longer than any name buffer of old.
  const std::string url = "http://example.org/" + std::string(400, 'p') + "/beetle%20one.gif";
  SetChosenUrl(data, url);
  EXPECT_EQ(data.fileName, url);
  EXPECT_EQ(data.fileTitle, "beetle%20one.gif");
  // "beetle%20one.gif" has 16 characters, and the whole URL is kept however long it is.
  EXPECT_EQ(data.fileOffset, url.size() - 16);
  // A URL choice leaves the filter index alone.
  EXPECT_EQ(data.filterIndex, 3);
  // A URL that ends with its folder has no title.
  SetChosenUrl(data, "http://example.org/pics/");
  EXPECT_EQ(data.fileTitle, "");
  EXPECT_EQ(data.fileOffset, data.fileName.size());

  SetChosenFile(data, "/data/images/carabus.gif", 2);
  EXPECT_EQ(data.fileName, "/data/images/carabus.gif");
  EXPECT_EQ(data.fileTitle, "carabus.gif");
  // 13 is the length of "/data/images/".
  EXPECT_EQ(data.fileOffset, 13u);
  EXPECT_EQ(data.filterIndex, 2);
}

TEST(OpenDialogRules, AnInitialUrlGoesToTheUrlField) {
  TOpenFileData data;
  data.fileName = "http://example.org/a.gif";
  data.fileTitle = "a.gif";
  EXPECT_EQ(TakeInitialUrl(data), "http://example.org/a.gif");
  EXPECT_EQ(data.fileName, "");
  EXPECT_EQ(data.fileTitle, "");

  // Names that are not URLs, the empty one included, leave the data as it was.
  for (const char* name : {"/data/a.gif", "C:\\a.gif", "a.gif", ""}) {
    data.fileName = name;
    EXPECT_EQ(TakeInitialUrl(data), "") << name;
    EXPECT_EQ(data.fileName, name);
  }
}

TEST(OpenDialogRules, FiltersMatchEitherCase) {
  EXPECT_EQ(ToolkitFilter("GIF images (*.GIF)|*.GIF|All files (*.*)|*.*"),
            "GIF images (*.GIF)|*.[gG][iI][fF]|All files (*.*)|*.*");
  // Each ';'-separated pattern of a field gets its own letter classes.
  EXPECT_EQ(ToolkitFilter("Sounds|*.WAV;*.mid"), "Sounds|*.[wW][aA][vV];*.[mM][iI][dD]");
  EXPECT_EQ(ToolkitFilter(""), "");
}

TEST(OpenDialogRules, FilterIndexOutsideTheFiltersIsTheFirst) {
  const std::string filter = "GIF (*.GIF)|*.GIF|JPEG (*.JPG)|*.JPG|All (*.*)|*.*";
  EXPECT_EQ(FilterPosition(filter, 0), 0);
  EXPECT_EQ(FilterPosition(filter, 1), 0);
  EXPECT_EQ(FilterPosition(filter, 3), 2);
  // Index 4 is past the three filters (five bars), so the first is used.
  EXPECT_EQ(FilterPosition(filter, 4), 0);
  // An empty filter holds no filters at all, so any index gives 0.
  EXPECT_EQ(FilterPosition("", 2), 0);
}

}  // namespace
}  // namespace nivra
