#include "shell/resize_layout.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(ResizeLayoutTest, DoublingScalesAllButKeptSizesAndShrinkingRestores) {
  ResizeRecord label{{10, 20, 100, 12}, ResizeFlagsFor(ResizeChildKind::kCompact)};
  ResizeRecord spin{{5, 7, 16, 24}, ResizeFlagsFor(ResizeChildKind::kSpinButton)};
  ResizeRecord plain{{3, 4, 50, 60}, ResizeFlagsFor(ResizeChildKind::kPlainControl)};
  EXPECT_EQ(LayoutRect(label, 2.0, 2.0), (ResizeRect{20, 40, 200, 24}));
  EXPECT_EQ(LayoutRect(spin, 2.0, 2.0), (ResizeRect{10, 14, 32, 24}));
  EXPECT_EQ(LayoutRect(plain, 2.0, 2.0), (ResizeRect{6, 8, 50, 60}));
  EXPECT_EQ(LayoutRect(label, 1.0, 1.0), label.rect);
  EXPECT_EQ(LayoutRect(label, 1.5, 1.5), (ResizeRect{15, 30, 150, 18}));  // truncated
}

TEST(ResizeLayoutTest, AControlMovedByCodeIsRecordedAtScaleOne) {
  // Recorded at scale 2 at (41, 60, 201, 30): stored to the nearest integer.
  EXPECT_EQ(RecordRect({41, 60, 201, 30}, 2.0, 2.0), (ResizeRect{21, 30, 101, 15}));
  ResizeRecord r{RecordRect({40, 60, 200, 30}, 2.0, 2.0), kResizeLargeFont};
  EXPECT_EQ(LayoutRect(r, 2.0, 2.0), (ResizeRect{40, 60, 200, 30}));
}

TEST(ResizeLayoutTest, FlagsByKind) {
  EXPECT_EQ(ResizeFlagsFor(ResizeChildKind::kNestedDialog), 16 | 1 | 2 | 8);
  EXPECT_EQ(ResizeFlagsFor(ResizeChildKind::kNestedResizeDialog), 16);
  EXPECT_EQ(ResizeFlagsFor(ResizeChildKind::kPlainControl), 3);
  EXPECT_EQ(ResizeFlagsFor(ResizeChildKind::kSingleLineEdit), 8);
  EXPECT_EQ(ResizeFlagsFor(ResizeChildKind::kContent), 4);
}

TEST(ResizeLayoutTest, FontHeights) {
  EXPECT_EQ(SmallFontHeight(-16), -14);
  EXPECT_EQ(SmallFontHeight(13), 11);
  // Fits: unchanged height.
  EXPECT_EQ(FitFontHeight(-14, 80, 100, 20), -14);
  // Label half as wide as its text: about half the height.
  EXPECT_EQ(FitFontHeight(-14, 200, 100, 20), -6);
  // Too low: the client height.
  EXPECT_EQ(FitFontHeight(14, 80, 100, 10), -10);
  // Enlarging again returns to the small font's height, never above it.
  EXPECT_EQ(FitFontHeight(-14, 80, 1000, 1000), -14);
}

}  // namespace
}  // namespace nivra
