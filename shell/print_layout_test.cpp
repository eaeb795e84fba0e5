#include "shell/print_layout.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(PrintLayoutTest, LetterPageAt600DpiAndPrintableAreaFallback) {
  TwipRect page = PageRectTwips(5100, 6600, 4800, 6300, 600, 600);
  EXPECT_EQ(page, (TwipRect{0, 0, 12240, 15840}));
  EXPECT_EQ(RenderRect(page), (TwipRect{1224, 1056, 11016, 14784}));
  // A driver without a physical size: the printable area is the page.
  EXPECT_EQ(PageRectTwips(0, 0, 4800, 6300, 600, 600), (TwipRect{0, 0, 11520, 15120}));
  EXPECT_EQ(MulDiv(7, 1440, 600), 17);  // 16.8 rounds up
  EXPECT_EQ(MulDiv(-7, 1440, 600), -17);
  EXPECT_EQ(MulDiv(1, 2, 0), 0);
}

TEST(PrintLayoutTest, PaginationAlwaysAdvances) {
  EXPECT_TRUE(Paginate(0, [](int64_t s) { return s + 10; }).empty());
  EXPECT_EQ(Paginate(25, [](int64_t s) { return s + 10; }), (std::vector<int64_t>{0, 10, 20}));
  // A measure that makes no progress (a character taller than the page)
  // still ends, one character a page.
  EXPECT_EQ(Paginate(3, [](int64_t s) { return s; }), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(Paginate(5, [](int64_t) { return int64_t{0}; }).size(), 5u);
}

TEST(PrintLayoutTest, TwoPagePreviewStopsWhenTheLastPageShows) {
  PreviewPages p{1, 2, 4, true};
  int steps = 0;
  while (PreviewStepNext(p))
    ++steps;
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(p.from, 3);
  EXPECT_EQ(p.to, 4);
  EXPECT_FALSE(PreviewCanStepNext(p));
  PreviewPages one{0, 0, 2, false};
  EXPECT_TRUE(PreviewCanStepNext(one));
  EXPECT_TRUE(PreviewStepNext(one));
  EXPECT_EQ(one.from, 2);
  EXPECT_FALSE(PreviewCanStepNext(one));
}

}  // namespace
}  // namespace nivra
