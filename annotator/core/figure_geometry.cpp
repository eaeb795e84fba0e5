/*
 * Converts figure boxes between image units and pixels and answers hit tests on hotspot outlines.
 * A box becomes inclusive corners and back again. OutlinePixels maps the corners to pixels through
 * the layout's offset and units per image unit. Scrolled, OutlineDrawRect and EraseExtent then
 * derive drawing and erasing rectangles from those pixels. OutlineHit and HotspotIndexAt test a
 * point against the pixels as a rectangle or an inscribed ellipse. FigureControlRect gives a
 * control's window rectangle from its box, its type and its selection. Sums and differences go
 * through 64 bits and are clamped to int32.
 */
#include "annotator/core/figure_geometry.h"

#include <algorithm>
#include <cmath>

#include "annotator/core/overlay_font.h"

namespace kelvarn {

using nivra::RoundToInt32;
using nivra::TruncToInt32;

namespace {

// Shapes drawn as lines; OutlinePixels lets only these keep zero or inverted extents.
constexpr int32_t kShapeLine = 3;
constexpr int32_t kShapeLineAlt = 4;

bool IsLine(int32_t shape) {
  return shape == kShapeLine || shape == kShapeLineAlt;
}

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TOutlineCorners CornersOfBox(const TBox& box) {
  // Corners are inclusive: a box at x 10 with width 5 has right 14. The 64-bit sum keeps large
  // widths from overflowing.
  return {box.x, box.y, ClampToInt32(int64_t{box.x} + box.w - 1),
          ClampToInt32(int64_t{box.y} + box.h - 1)};
}

void SetBoxFromCorners(TBox& box, const TOutlineCorners& c) {
  // Corners in either order give the same box, since min and abs undo a drag toward the top-left.
  box.x = std::min(c.left, c.right);
  box.y = std::min(c.top, c.bottom);
  box.w = ClampToInt32(std::abs(int64_t{c.right} - c.left) + 1);
  box.h = ClampToInt32(std::abs(int64_t{c.bottom} - c.top) + 1);
}

TOutlinePixels OutlinePixels(const TImageLayout& layout, const TOutlineCorners& c, int32_t shape) {
  // Rounded with halves upward on both sides of 0 (truncating v + 0.5 is
  // one pixel off for corners left of or above the picture).
  TOutlinePixels p{RoundToInt32(layout.xOffset + c.left * layout.unitsX),
                   RoundToInt32(layout.yOffset + c.top * layout.unitsY),
                   RoundToInt32(layout.xOffset + c.right * layout.unitsX),
                   RoundToInt32(layout.yOffset + c.bottom * layout.unitsY)};
  // Shapes other than lines keep at least one pixel of width and height, even when scaling
  // collapses them.
  if (!IsLine(shape)) {
    if (p.right <= p.left)
      p.right = p.left + 1;
    if (p.bottom <= p.top)
      p.bottom = p.top + 1;
  }
  return p;
}

TOutlinePixels Scrolled(const TOutlinePixels& p, TLayoutPoint s) {
  return {ClampToInt32(int64_t{p.left} - s.x), ClampToInt32(int64_t{p.top} - s.y),
          ClampToInt32(int64_t{p.right} - s.x), ClampToInt32(int64_t{p.bottom} - s.y)};
}

TLayoutRect OutlineDrawRect(const TOutlinePixels& p) {
  return {p.left, p.top, ClampToInt32(int64_t{p.right} - p.left),
          ClampToInt32(int64_t{p.bottom} - p.top)};
}

TLayoutSize DoubleFrameGap(const TWindowMetrics& m) {
  return {std::max(1, m.frameX - 1), std::max(1, m.frameY - 1)};
}

TLayoutRect EraseExtent(const TOutlinePixels& p, int32_t penWidth) {
  // Half the pen width, rounded up and at least 1: a 3-pixel pen widens each side by 2.
  const int64_t half = (std::max(1, penWidth) + 1) / 2;
  const int64_t left = std::min(p.left, p.right) - half;
  const int64_t top = std::min(p.top, p.bottom) - half;
  const int64_t right = std::max(p.left, p.right) + half;
  const int64_t bottom = std::max(p.top, p.bottom) + half;
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right - left),
          ClampToInt32(bottom - top)};
}

bool OutlineHit(const TOutlinePixels& p, int32_t shape, TLayoutPoint at) {
  // The rectangle takes the right and bottom corner pixels too.
  const int64_t left = std::min(p.left, p.right);
  const int64_t top = std::min(p.top, p.bottom);
  // Adding 1 turns the larger coordinate into an exclusive bound.
  const int64_t right = int64_t{std::max(p.left, p.right)} + 1;
  const int64_t bottom = int64_t{std::max(p.top, p.bottom)} + 1;
  if (at.x < left || at.x >= right || at.y < top || at.y >= bottom)
    return false;
  if (shape != kShapeEllipse)
    return true;
  // The pixel's centre inside the ellipse inscribed in the rectangle.
  const double rx = (right - left) / 2.0;
  const double ry = (bottom - top) / 2.0;
  // The pixel centre's offset from the ellipse centre, in radii, so 1 is on the ellipse.
  const double dx = (at.x + 0.5 - left - rx) / rx;
  const double dy = (at.y + 0.5 - top - ry) / ry;
  return dx * dx + dy * dy <= 1.0;
}

int HotspotIndexAt(std::span<const THotspotTarget> list, TLayoutPoint at, bool markedOnly) {
  int hit = -1;
  // Later entries overwrite earlier hits, so the last matching entry in list order wins. The
  // result is -1 when nothing matches, or when nothing marked matches if markedOnly is set.
  for (size_t i = 0; i < list.size(); ++i) {
    if (markedOnly && !list[i].marked)
      continue;
    if (OutlineHit(list[i].pixels, list[i].shape, at))
      hit = static_cast<int>(i);
  }
  return hit;
}

bool IsPushButtonType(int32_t type) {
  // Every type from kOverlayOk to kOverlayImageNotes, inclusive, counts as a push button.
  return type >= kOverlayOk && type <= kOverlayImageNotes;
}

TFigureControlKind FigureControlKindOf(int32_t type, bool selected) {
  if (type == kOverlayPlacing)
    return TFigureControlKind::kHotspotFrame;
  if (type == kOverlayEnter)
    return selected ? TFigureControlKind::kMovingEntryBox : TFigureControlKind::kEnterBox;
  if (IsPushButtonType(type))
    return selected ? TFigureControlKind::kMovingButton : TFigureControlKind::kFixedButton;
  return selected ? TFigureControlKind::kMovingTextBox : TFigureControlKind::kTextBox;
}

TLayoutRect FigureControlRect(const TImageLayout& layout, TLayoutPoint scroll,
                              const TControlGeometry& c, const TWindowMetrics& metrics) {
  const double sx = layout.GetScale(false);
  const double sy = layout.GetScale(true);
  const double ox = static_cast<double>(layout.xOffset) - scroll.x;
  const double oy = static_cast<double>(layout.yOffset) - scroll.y;
  const bool button = IsPushButtonType(c.type);
  const bool frame = c.type == kOverlayPlacing;
  // A hotspot frame and a push button never count lines.
  const bool inLines = !frame && !button && (c.heightInLines || c.box.h < 0);

  // The height floor is 1 pixel for a frame, or else a text line plus a pixel. It is scaled
  // vertically in design mode on a scaled picture.
  int32_t minimum = frame ? 1 : c.textHeight + 1;
  if (layout.scaled && c.designMode)
    minimum = TruncToInt32(sy * minimum);

  double heightUnits = c.box.h;
  if (inLines) {
    // Design mode counts lines at scale 1; otherwise they are counted at the vertical scale.
    heightUnits = LinesToImageUnits(&c.box, c.textHeight, layout.imageHeight,
                                    c.designMode ? 1.0 : sy, metrics.borderY);
  }

  int32_t width;
  int32_t height;
  // Button boxes hold pixels rather than image units, and are scaled only in design mode on a
  // scaled picture.
  if (button) {
    if (c.designMode && layout.scaled) {
      width = TruncToInt32(c.box.w * sx + 0.5);
      height = TruncToInt32(c.box.h * sy + 0.5);
    } else {
      width = c.box.w;
      height = c.box.h;
    }
  } else {
    width = TruncToInt32(c.box.w * layout.unitsX + 0.5);
    height = std::max(TruncToInt32(heightUnits * layout.unitsY + 0.5), minimum);
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  int32_t bx = 0;
  int32_t by = 0;
  // A selected control grows by its frame on every side: the dialog frame for buttons, or the
  // sizing frame outside the border for others.
  if (c.selected) {
    if (button) {
      bx = metrics.dlgFrameX;
      by = metrics.dlgFrameY;
    } else {
      bx = metrics.frameX - metrics.borderX;
      by = metrics.frameY - metrics.borderY;
    }
  }
  // A box left of or above the picture is pinned at its edge before the offset and scroll apply.
  const double x = std::max(c.box.x * layout.unitsX, 0.0);
  const double y = std::max(c.box.y * layout.unitsY, 0.0);
  const int32_t left = TruncToInt32(std::floor(x + ox + 0.5 - bx));
  const int32_t top = TruncToInt32(std::floor(y + oy + 0.5 - by));
  return {left, top, ClampToInt32(int64_t{width} + 2 * bx), ClampToInt32(int64_t{height} + 2 * by)};
}

TLayoutSize PushButtonSize(std::span<const TLayoutSize> labels) {
  TLayoutSize size;
  for (const TLayoutSize& l : labels) {
    size.width = std::max(size.width, l.width);
    size.height = std::max(size.height, l.height);
  }
  // The widest and the tallest label, plus 10 by 6 pixels of margin.
  return {size.width + 10, size.height + 6};
}

}  // namespace kelvarn
