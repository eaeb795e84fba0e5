// The arithmetic of printing rich text: the rendering rectangle on the
// physical page, the page breaks, and the page stepping of the preview.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace nivra {

struct TwipRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TwipRect&) const = default;
};

// a * b / c rounded to the nearest integer (halves away from zero), in 64
// bits; 0 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The page in twips for a page of `width` by `height` dots at the given
// resolution (a page size of 0 falls back to the printable area, which the
// caller passes as `areaWidth`, `areaHeight`).
TwipRect PageRectTwips(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       int32_t dpiX, int32_t dpiY);

// The page shrunk by a tenth of its width on the left and right and a
// fifteenth of its height at the top and bottom (divisions towards zero).
TwipRect RenderRect(const TwipRect& page);

// Splits a text of `length` characters into pages. `measure(start)` lays out
// one page from character `start` and returns the first character of the next
// page. Returns the first character of every page (empty for an empty text).
// A page always advances by at least one character, so a measure that
// returns `start` (a character taller than the page) cannot loop forever.
std::vector<int64_t> Paginate(int64_t length, const std::function<int64_t(int64_t)>& measure);

// The preview's page window: `from` and `to` pages shown, `maxPage` pages.
struct PreviewPages {
  int from = 1;
  int to = 1;
  int maxPage = 0;
  bool twoPages = false;
};

// The current page of the preview: the to page when two pages are shown,
// else the from page.
int PreviewCurrentPage(const PreviewPages& p);
// Whether "next page" is possible (a from page of 0 counts as 1).
bool PreviewCanStepNext(PreviewPages p);
// Steps both pages by one when possible; returns whether it stepped.
bool PreviewStepNext(PreviewPages& p);

}  // namespace nivra
