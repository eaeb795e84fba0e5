/*
 * Holds the integer arithmetic of printing: rounded scaling to twips, the page and render
 * rectangles, page breaking and the preview's page stepping, all free of window code.
 */
#include "shell/print_layout.h"

#include <algorithm>

namespace nivra {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0)
    return 0;
  int64_t n = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  bool negative = (n < 0) != (c < 0);
  int64_t an = n < 0 ? -n : n;
  int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
  // Rounds on magnitudes and then reapplies the sign, so halves go away from zero: 7*1440/600 =
  // 16.8 gives 17, and -7 gives -17.
  int64_t q = (an + half) / ac;
  return static_cast<int32_t>(negative ? -q : q);
}

TwipRect PageRectTwips(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       int32_t dpiX, int32_t dpiY) {
  if (width == 0)
    width = areaWidth;
  if (height == 0)
    height = areaHeight;
  return TwipRect{0, 0, MulDiv(width, 1440, dpiX), MulDiv(height, 1440, dpiY)};
}

TwipRect RenderRect(const TwipRect& page) {
  int32_t w = page.right - page.left;
  int32_t h = page.bottom - page.top;
  // Example: a 12240 by 15840 twip page loses 1224 at each side and 1056 at top and bottom.
  return TwipRect{page.left + w / 10, page.top + h / 15, page.right - w / 10, page.bottom - h / 15};
}

std::vector<int64_t> Paginate(int64_t length, const std::function<int64_t(int64_t)>& measure) {
  std::vector<int64_t> starts;
  int64_t start = 0;
  while (start < length) {
    starts.push_back(start);
    int64_t next = measure(start);
    // Forcing at least start+1 bounds the loop to length iterations, even when measure returns
    // start or less.
    start = std::max(next, start + 1);
  }
  return starts;
}

int PreviewCurrentPage(const PreviewPages& p) {
  return p.twoPages ? p.to : p.from;
}

bool PreviewCanStepNext(PreviewPages p) {
  // A from page of 0 is treated as 1, so {0,0,2} can still step to page 2.
  if (p.from == 0)
    p.from = 1;
  return PreviewCurrentPage(p) < p.maxPage;
}

bool PreviewStepNext(PreviewPages& p) {
  if (p.from == 0)
    p.from = 1;
  if (PreviewCurrentPage(p) >= p.maxPage)
    return false;
  ++p.from;
  ++p.to;
  return true;
}

}  // namespace nivra
