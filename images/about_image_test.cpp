/*
 * Tests the about-image helpers. BreakPath inserts line breaks after path separators so that each
 * line fits a width measured by a caller-supplied function. AboutImageTexts composes the caption,
 * path, type, size and colour lines from an image's data. DecoderTypeName maps decoder type ids to
 * names. Widths are measured with Chars, so each character counts as one pixel.
 */
#include "images/about_image.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// One pixel per character.
int Chars(std::string_view s) {
  return static_cast<int>(s.size());
}

// At width 12 the first line is "/home/ann/" (10 characters), because adding "pictures/" would
// make it 19. The two very long names show that a part wider than the limit is put on its own line
// and left unbroken.
TEST(AboutImage, PathsBreakAfterTheLastSeparatorThatFits) {
  const struct {
    const char* name;
    int width;
    const char* broken;
  } cases[] = {
      {"/home/ann/pictures/beetles/carabus.gif", 12,
       "/home/ann/\npictures/\nbeetles/\ncarabus.gif"},
      {"/home/ann/pictures/beetles/carabus.gif", 100, "/home/ann/pictures/beetles/carabus.gif"},
      {"C:\\DATA\\BEETLES\\IMAGES\\CARABUS.GIF", 16, "C:\\DATA\\BEETLES\\\nIMAGES\\\nCARABUS.GIF"},
      {"http://h.example/a/b/c.gif", 10, "http://\nh.example/\na/b/c.gif"},
      // A part too wide on its own stays whole.
      {"averyveryverylongfilename.gif", 5, "averyveryverylongfilename.gif"},
      {"/x/averyveryverylongfilename.gif", 5, "/x/\naveryveryverylongfilename.gif"},
      {"", 5, ""},
      {"/", 0, "/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BreakPath(c.name, c.width, Chars), c.broken) << c.name;
  // Names of any length: every line fits, and nothing is lost.
  std::string longName;
  for (int i = 0; i < 400; ++i)
    longName += "/folder" + std::to_string(i);
  // Every "/folderN" part is at most 11 characters, well under 40. So each line between breaks
  // must fit, and removing the breaks must give back the exact name.
  const std::string broken = BreakPath(longName, 40, Chars);
  std::string joined;
  size_t start = 0;
  for (size_t nl = broken.find('\n'); nl != std::string::npos; nl = broken.find('\n', start)) {
    EXPECT_LE(nl - start, 40u);
    joined += broken.substr(start, nl - start);
    start = nl + 1;
  }
  joined += broken.substr(start);
  EXPECT_EQ(joined, longName);
}

TEST(AboutImage, TextsOfAPictureAndOfAnEmptyWindow) {
  ImageDib dib;
  ASSERT_TRUE(dib.AllocatePixels(64, 40, 8));
  dib.colours.assign(32, 0);
  TAboutImageTexts t = AboutImageTexts("Carabus", "/s/carabus.gif", 1, dib, 40, 24, 100, Chars);
  EXPECT_EQ(t.caption, "Carabus");
  EXPECT_EQ(t.path, "/s/carabus.gif");
  EXPECT_EQ(t.type, "GIF");
  EXPECT_EQ(t.width, "Width: 64 pixels");
  EXPECT_EQ(t.height, "Height: 40 pixels");
  EXPECT_EQ(t.colours, "Displayed using 32 colours");
  // Without a colour table: the display's colours.
  dib.colours.clear();
  // With no colour table, the count follows the display-depth argument of 24 bits: 2^24 =
  // 16777216.
  EXPECT_EQ(AboutImageTexts("", "", 2, dib, 40, 24, 100, Chars).colours,
            "Displayed using 16777216 colours");

  // No picture: zero sizes and no colour line.
  t = AboutImageTexts("Image", "", 0, ImageDib{}, 0, 24, 100, Chars);
  EXPECT_EQ(t.type, "File missing or of unknown format");
  EXPECT_EQ(t.width, "Width: 0 pixels");
  EXPECT_EQ(t.height, "Height: 0 pixels");
  EXPECT_TRUE(t.colours.empty());

  const struct {
    int type;
    const char* name;
  } types[] = {{1, "GIF"},
               {2, "JPEG"},
               {3, "Windows bitmap"},
               {4, "Windows video"},
               {0, "File missing or of unknown format"},
               {7, "File missing or of unknown format"}};
  for (const auto& c : types)
    EXPECT_EQ(DecoderTypeName(c.type), c.name);
}

}  // namespace
}  // namespace nivra
