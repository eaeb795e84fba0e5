/*
 * Plain arithmetic for the resizable dialog: flags per control kind, rectangles stored at scale 1
 * and scaled back, and the heights of its two fonts.
 */
#include "shell/resize_layout.h"

#include <algorithm>
#include <cstdlib>

namespace nivra {

int ResizeFlagsFor(ResizeChildKind kind) {
  switch (kind) {
    case ResizeChildKind::kNestedResizeDialog:
      return kResizeNested;
    case ResizeChildKind::kNestedDialog:
      return kResizeNested | kResizeKeepHeight | kResizeKeepWidth | kResizeSmallFont;
    case ResizeChildKind::kPlainControl:
      return kResizeKeepHeight | kResizeKeepWidth;
    case ResizeChildKind::kSpinButton:
      return kResizeKeepHeight;
    case ResizeChildKind::kCompact:
    case ResizeChildKind::kSingleLineEdit:
      return kResizeSmallFont;
    case ResizeChildKind::kContent:
      return kResizeLargeFont;
  }
  // Reached only for a value outside the enumerators, which is treated as content.
  return kResizeLargeFont;
}

ResizeRect RecordRect(const ResizeRect& r, double sx, double sy) {
  // Adds 0.5 and truncates: 20.5 becomes 21, and -2.5 becomes -2.
  auto round = [](double v) { return static_cast<int32_t>(v + 0.5); };
  // A scale of zero or below counts as 1, so nothing is divided by it.
  if (sx <= 0)
    sx = 1.0;
  if (sy <= 0)
    sy = 1.0;
  return ResizeRect{round(r.x / sx), round(r.y / sy), round(r.width / sx), round(r.height / sy)};
}

ResizeRect LayoutRect(const ResizeRecord& rec, double sx, double sy) {
  const ResizeRect& r = rec.rect;
  ResizeRect out;
  // Scaled values are truncated: 1.5 times 15 gives 22.
  out.x = static_cast<int32_t>(sx * r.x);
  out.y = static_cast<int32_t>(sy * r.y);
  out.width = (rec.flags & kResizeKeepWidth) ? r.width : static_cast<int32_t>(sx * r.width);
  out.height = (rec.flags & kResizeKeepHeight) ? r.height : static_cast<int32_t>(sy * r.height);
  return out;
}

int32_t SmallFontHeight(int32_t largeHeight) {
  return largeHeight * 9 / 10;
}

int32_t FitFontHeight(int32_t height, int32_t textWidth, int32_t clientWidth,
                      int32_t clientHeight) {
  int32_t h = std::abs(height);
  int32_t out = -h;
  if (textWidth > 0 && clientWidth < textWidth) {
    // For h 14, text 200 and client 100: -14 * 100 / 200 + 0.5 = -6.5, which truncates to -6.
    out = static_cast<int32_t>(-static_cast<double>(h) * clientWidth / textWidth + 0.5);
    // The text is in a negative character height: keep the sign.
    out = -std::abs(out);
  }
  // A client lower than the font caps the height at the client height: a 14 high font in a client
  // 10 high gives -10.
  if (clientHeight < h)
    out = -std::min(std::abs(out), clientHeight);
  return out;
}

}  // namespace nivra
