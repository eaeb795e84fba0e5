/*
 * Turns the end of a drag into box values and places the block of aligned push buttons. CommitMove
 * and CommitSize write a finished move or resize into a box and, when one is given, into the
 * overlay's own box as well. PlaceButtonBlock gathers the top-left corners of the buttons that
 * exist and converts one button's pixel size into image units at scale 1. It then sizes the
 * block's window with the sizing frame outside it. SpaceBlockButtons takes such a window back
 * after a resize and gives the new places of Cancel and the third button.
 */
#include "annotator/core/drag_rules.h"

#include <algorithm>

#include "annotator/core/overlay_font.h"

namespace kelvarn {

using nivra::TruncToInt32;

namespace {

// The part of the sizing frame outside a box's own border.
TLayoutSize OuterFrame(const TWindowMetrics& m) {
  return {m.frameX - m.borderX, m.frameY - m.borderY};
}

// a x 1000 / c rounded to the nearest integer (c > 0).
int32_t PerMille(int32_t a, int32_t c) {
  const int64_t p = int64_t{a} * 1000;
  // Integer division truncates toward zero, so adding or subtracting half of c rounds halves away
  // from zero: 1 of 3 gives (1000 + 1) / 3 = 333, and -1 of 3 gives -333. The 64-bit product keeps
  // a x 1000 from overflowing.
  return static_cast<int32_t>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

int32_t MinHeightUnits(int32_t textHeight, int32_t imageHeight, const TWindowMetrics& m) {
  // A picture of no height has no per-mille share, and returning 0 here avoids dividing by zero.
  if (imageHeight <= 0)
    return 0;
  // Twice the border, the text line and one pixel, as a rounded per-mille share of the picture's
  // height: the test's metrics give 16 for 13-pixel text in a 1000-pixel picture.
  return TruncToInt32((2.0 * m.borderY + textHeight + 1) * 1000 / imageHeight + 0.5);
}

bool CommitMove(TBox& box, TOverlay* overlay, TLayoutPoint units) {
  const bool moved = units.x != box.x || units.y != box.y;
  // Only an @units overlay with hotspots, and only when the place changed, is cut down to its
  // first entry of boxes. A move back to the same place keeps them.
  if (moved && overlay != nullptr && overlay->type == kOverlayUnits && overlay->HasHotspots())
    overlay->boxes.resize(1);
  box.x = units.x;
  box.y = units.y;
  // The overlay's box takes the top-left even when nothing moved, so both boxes stay equal.
  if (overlay != nullptr) {
    overlay->box().x = box.x;
    overlay->box().y = box.y;
  }
  return moved;
}

void CommitSize(TBox& box, TOverlay* overlay, TLayoutPoint farCorner, bool heightInLines,
                int32_t textHeight, int32_t imageHeight, const TWindowMetrics& m) {
  // The far corner is capped at 1000 before the subtraction: from (100, 100), a drag to (1300,
  // 1200) gives 900 x 900. Nothing here bounds the result from below.
  box.w = std::min(farCorner.x, 1000) - box.x;
  box.h = std::min(farCorner.y, 1000) - box.y;
  // Without a picture height the dragged height stays as it is. In the test, 50 units of a
  // 1000-pixel picture become 2 + 4 x 13 + 1 = 55.
  if (heightInLines && imageHeight > 0)
    box.h = LinesToImageUnits(&box, textHeight, imageHeight, 1.0, m.borderY);
  if (overlay != nullptr) {
    overlay->box().w = box.w;
    overlay->box().h = box.h;
  }
}

std::optional<TButtonBlockPlace> PlaceButtonBlock(const TImageLayout& l, int alignment,
                                                  TLayoutSize button, const TBlockButtons& buttons,
                                                  const TWindowMetrics& m) {
  // A zero picture size would divide by zero in PerMille, and no buttons would leave the min and
  // max at their sentinels.
  if (l.imageWidth <= 0 || l.imageHeight <= 0 || buttons.Count() == 0)
    return std::nullopt;
  int32_t minX = INT32_MAX;
  int32_t minY = INT32_MAX;
  int32_t maxX = INT32_MIN;
  int32_t maxY = INT32_MIN;
  // Only top-left corners are gathered; the far side comes from one button's size added below.
  for (const auto* b : {&buttons.ok, &buttons.cancel, &buttons.third}) {
    if (!b->has_value())
      continue;
    minX = std::min(minX, (*b)->x);
    minY = std::min(minY, (*b)->y);
    maxX = std::max(maxX, (*b)->x);
    maxY = std::max(maxY, (*b)->y);
  }
  // One button's size in image units at scale 1.
  const int32_t hu = TruncToInt32(PerMille(button.height, l.imageHeight) / l.GetScale(true) + 0.5);
  const int32_t wu = TruncToInt32(PerMille(button.width, l.imageWidth) / l.GetScale(false) + 0.5);
  const TLayoutSize frame = OuterFrame(m);

  TButtonBlockPlace out;
  out.box.x = minX;
  out.box.y = minY;
  // The button's pixel place, not below 0, minus the outer frame so the border surrounds the
  // buttons: 600 at scale 1 gives 597 with a 3-pixel frame.
  out.window.left = std::max(0, TruncToInt32(l.xOffset + minX * l.unitsX + 0.5)) - frame.width;
  out.window.top = std::max(0, TruncToInt32(l.yOffset + minY * l.unitsY + 0.5)) - frame.height;
  // Alignment 2 is a row and any other value a column. A row's width spans from the first to the
  // last button plus one button: 100 and 200 with 80-unit buttons give 180.
  if (alignment == 2) {
    out.box.h = hu;
    out.window.height = button.height + 2 * frame.height;
    out.box.w = wu + maxX - minX;
    // The inner width is at least 3 pixels before the frame is added on both sides.
    out.window.width = std::max(3, TruncToInt32(out.box.w * l.unitsX + 0.5)) + 2 * frame.width;
  } else {
    out.box.w = wu;
    out.window.width = button.width + 2 * frame.width;
    out.box.h = hu + maxY - minY;
    out.window.height = std::max(3, TruncToInt32(out.box.h * l.unitsY + 0.5)) + 2 * frame.height;
  }
  return out;
}

TBlockSpacing SpaceBlockButtons(const TLayoutRect& w, int alignment, TLayoutSize button,
                                const TBlockButtons& buttons, const TWindowMetrics& m) {
  const TLayoutSize frame = OuterFrame(m);
  TLayoutPoint first;
  TLayoutPoint last;
  // first is the top-left button spot inside the frame; last is where a button just touches the
  // far end.
  if (alignment == 2) {
    first = {w.left + frame.width, w.top + frame.height};
    last = {w.left + w.width - frame.width - button.width, first.y};
  } else {
    first = {w.left + frame.width, w.top + frame.height};
    last = {first.x, w.top + w.height - frame.height - button.height};
  }
  TBlockSpacing out;
  // Cancel moves only when OK and Cancel both exist: to the far end alone, or midway when there is
  // a third. For example, 700 and 970 give 835.
  if (buttons.ok && buttons.cancel) {
    if (!buttons.third)
      out.cancel = last;
    else if (alignment == 2)
      out.cancel = TLayoutPoint{(first.x + last.x) / 2, first.y};
    else
      out.cancel = TLayoutPoint{first.x, (first.y + last.y) / 2};
  }
  if (buttons.third)
    out.third = last;
  return out;
}

}  // namespace kelvarn
