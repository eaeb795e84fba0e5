#include "annotator/core/overlay_font.h"

#include <gtest/gtest.h>

#include "annotator/core/figure_model.h"

namespace kelvarn {
namespace {

TEST(TOverlayFont, ParsesTheDescription) {
  auto f = TOverlayFont::Parse("10 7 1 2 2 0 Helv  ");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->height, -17);
  EXPECT_EQ(f->weight, 700);
  EXPECT_EQ(f->italic, 1);
  EXPECT_EQ(f->pitchAndFamily, 0x22);
  EXPECT_EQ(f->charSet, 0);
  EXPECT_EQ(f->faceName, "Helv");
  EXPECT_EQ(f->Describe(), "10 7 1 2 2 0 Helv");
  EXPECT_FALSE(TOverlayFont::Parse(""));

  // Missing numbers read as 0 from the same place; the rest is the face.
  auto g = TOverlayFont::Parse("12 Times New Roman");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->height, -20);
  EXPECT_EQ(g->weight, 0);
  EXPECT_EQ(g->faceName, "Times New Roman");
  // Sizes survive a description round trip.
  for (int size = 1; size < 80; ++size) {
    auto h = TOverlayFont::Parse(std::to_string(size) + " 4 0 1 3 0 Arial");
    EXPECT_EQ(TOverlayFont::Parse(h->Describe()), h) << size;
  }
}

TEST(LinesToImageUnits, Cases) {
  TBox box;
  box.h = 0;  // one line: 2 borders + 20 + 1 = 23 px of 500 = 46 units
  EXPECT_EQ(LinesToImageUnits(&box, 20, 500, 1.0, 1), 46);
  box.h = -3;  // three lines, whatever the image: (2 + 60 + 1) * 1000 / 500
  EXPECT_EQ(LinesToImageUnits(&box, 20, 500, 1.0, 1), 126);
  box.h = 100;  // 50 px: (50 - 3 + 10) / 20 = 2 lines
  EXPECT_EQ(LinesToImageUnits(&box, 20, 500, 1.0, 1), 86);
  EXPECT_EQ(LinesToImageUnits(nullptr, 20, 500, 1.0, 1), 0);
  EXPECT_EQ(LinesToImageUnits(&box, 20, 500, 0.0, 1), 0);
}

}  // namespace
}  // namespace kelvarn
