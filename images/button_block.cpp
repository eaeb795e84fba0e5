/*
 * Places a block of up to three optional buttons (ok, cancel, notes) over an image. Button
 * positions are kept in image units, which ArrangeButtons clamps to 0..1000 on each axis.
 * TImageLayout's offsets, unit factors, scale and scroll convert these units to client pixels and
 * back. Every client rectangle computed here includes the frame on each side.
 */
#include "images/button_block.h"

#include <algorithm>

#include "images/drag_gesture.h"
#include "shell/print_layout.h"

namespace nivra {

namespace {

// Any other alignment leaves the block one anchor in size and makes ArrangeButtons and
// StoreButtonPositions return nothing.
constexpr int kVertical = 1;
constexpr int kHorizontal = 2;

struct Extent {
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  // Sums are 64-bit so that adding three 32-bit coordinates cannot overflow. With no buttons,
  // every field stays 0.
  int64_t sumX = 0, sumY = 0;
};

Extent ExtentOf(const TBlockButtons& b) {
  Extent e;
  bool first = true;
  for (const auto* p : {&b.ok, &b.cancel, &b.notes}) {
    if (!*p)
      continue;
    const TLayoutPoint q = **p;
    if (first) {
      e.minX = e.maxX = q.x;
      e.minY = e.maxY = q.y;
      first = false;
    }
    e.minX = std::min(e.minX, q.x);
    e.maxX = std::max(e.maxX, q.x);
    e.minY = std::min(e.minY, q.y);
    e.maxY = std::max(e.maxY, q.y);
    e.sumX += q.x;
    e.sumY += q.y;
  }
  return e;
}

// |v| within [low, high], the low end winning.
int32_t Within(int32_t v, int32_t low, int32_t high) {
  return std::max(std::min(v, high), low);
}

// The window's button size in image units (at scale 1).
TLayoutSize ButtonUnits(const TImageLayout& l, const TBlockMetrics& m) {
  return {MulDiv(m.buttonSize.width, 1000, l.imageWidth),
          MulDiv(m.buttonSize.height, 1000, l.imageHeight)};
}

}  // namespace

TLayoutRect ComputeBlockRect(const TImageLayout& l, const TBlockButtons& buttons,
                             const TBlockMetrics& m) {
  const int32_t bw = m.anchorSize.width;
  const int32_t bh = m.anchorSize.height;
  const int32_t wu = RoundToInt32(MulDiv(bw, 1000, l.imageWidth) / l.GetScale(false));
  const int32_t hu = RoundToInt32(MulDiv(bh, 1000, l.imageHeight) / l.GetScale(true));
  const Extent e = ExtentOf(buttons);
  TLayoutRect r;
  // The left and top edges are held at no less than -scroll, then moved out by the frame.
  r.left =
      std::max(-m.scroll.x, RoundToInt32(l.xOffset + e.minX * l.unitsX - m.scroll.x)) - m.frame.x;
  r.top =
      std::max(-m.scroll.y, RoundToInt32(l.yOffset + e.minY * l.unitsY - m.scroll.y)) - m.frame.y;
  r.width = bw + 2 * m.frame.x;
  r.height = bh + 2 * m.frame.y;
  // Along the alignment, the block spans from the first button to the last plus one anchor, with a
  // minimum of 3 pixels. For example, minX 100, maxX 300 and wu 100 at unitsX 0.5 give 150 pixels,
  // plus both frames.
  if (m.alignment == kHorizontal)
    r.width = std::max(3, RoundToInt32((e.maxX - e.minX + wu) * l.unitsX)) + 2 * m.frame.x;
  else if (m.alignment == kVertical)
    r.height = std::max(3, RoundToInt32((e.maxY - e.minY + hu) * l.unitsY)) + 2 * m.frame.y;
  return r;
}

std::optional<TLayoutRect> ArrangeButtons(const TImageLayout& l, const TBlockButtons& buttons,
                                          const TBlockMetrics& m) {
  const int n = buttons.Count();
  if (n < 2 || (m.alignment != kVertical && m.alignment != kHorizontal))
    return std::nullopt;
  Extent e = ExtentOf(buttons);
  const TLayoutSize b = ButtonUnits(l, m);
  // With three buttons, one is added to each sum so that a remainder of 2 rounds up: a sum of 302
  // gives 303 / 3 = 101.
  if (n == 3) {
    ++e.sumX;
    ++e.sumY;
  }
  const auto avgX = static_cast<int32_t>(e.sumX / n);
  const auto avgY = static_cast<int32_t>(e.sumY / n);
  int32_t x0, y0, x1, y1;
  // Across the alignment, the buttons share the average coordinate, kept one button inside 1000.
  // Along it, the block starts at the lowest button with room left for n buttons, and ends at the
  // last button or n buttons on, whichever is further, capped at 1000.
  if (m.alignment == kHorizontal) {
    y0 = Within(avgY, 0, 1000 - b.height);
    y1 = y0 + b.height;
    x0 = Within(e.minX, 0, 1000 - n * b.width);
    x1 = Within(std::max(e.maxX + b.width, x0 + n * b.width), 0, 1000);
  } else {
    x0 = Within(avgX, 0, 1000 - b.width);
    x1 = x0 + b.width;
    y0 = Within(e.minY, 0, 1000 - n * b.height);
    y1 = Within(std::max(e.maxY + b.height, y0 + n * b.height), 0, 1000);
  }
  const TLayoutPoint tl = l.ImageToClient({x0, y0}, m.scroll);
  const TLayoutPoint br = l.ImageToClient({x1, y1}, m.scroll);
  return TLayoutRect{tl.x - m.frame.x, tl.y - m.frame.y, br.x - tl.x + 2 * m.frame.x,
                     br.y - tl.y + 2 * m.frame.y};
}

std::optional<TBlockButtons> StoreButtonPositions(const TImageLayout& l, const TLayoutRect& block,
                                                  const TBlockButtons& buttons,
                                                  const TBlockMetrics& m) {
  if (buttons.Count() < 2 || (m.alignment != kVertical && m.alignment != kHorizontal))
    return std::nullopt;
  // Ok takes the near end just inside the frame, and notes takes the last anchor-sized slot.
  // Cancel sits midway when both are present, at the near end without ok, and otherwise at the far
  // end. For example, vertical with top 10, height 200, frame 2 and anchor 30 gives near 12, far
  // 178 and middle 95.
  const TLayoutPoint near{block.left + m.frame.x, block.top + m.frame.y};
  TLayoutPoint far;
  if (m.alignment == kVertical)
    far = {near.x, block.top + block.height - m.frame.y - m.anchorSize.height};
  else
    far = {block.left + block.width - m.frame.x - m.anchorSize.width, near.y};
  TLayoutPoint middle = far;
  if (buttons.ok && buttons.notes) {
    if (m.alignment == kVertical)
      middle.y = (near.y + far.y) / 2;
    else
      middle.x = (near.x + far.x) / 2;
  } else if (!buttons.ok) {
    middle = near;
  }
  const auto units = [&](TLayoutPoint client) {
    const TLayoutPoint u = l.ClientToImage(client, m.scroll);
    return TLayoutPoint{PlaceCoordinate(u.x), PlaceCoordinate(u.y)};
  };
  TBlockButtons out;
  if (buttons.ok)
    out.ok = units(near);
  if (buttons.cancel)
    out.cancel = units(middle);
  if (buttons.notes)
    out.notes = units(far);
  return out;
}

TOverlayLoc GetBlockLocation(const TImageLayout& l, const TBlockButtons& buttons,
                             const TBlockMetrics& m) {
  TOverlayLoc loc;
  loc.id = kButtonBlockId;
  // With no buttons, only the id is set.
  if (buttons.Count() == 0)
    return loc;
  const Extent e = ExtentOf(buttons);
  const TLayoutSize b = ButtonUnits(l, m);
  loc.x = PlaceCoordinate(e.minX);
  loc.y = PlaceCoordinate(e.minY);
  // The box runs from the lowest button to the highest plus one button. The 64-bit sum keeps maxX
  // + width from overflowing.
  loc.width = PlaceCoordinate(static_cast<int64_t>(e.maxX) + b.width - e.minX);
  loc.height = PlaceCoordinate(static_cast<int64_t>(e.maxY) + b.height - e.minY);
  return loc;
}

TLayoutRect ApplyLocation(const TImageLayout& l, const TOverlayLoc& location,
                          const TBlockMetrics& m) {
  TLayoutRect r;
  // Unlike ComputeBlockRect, these edges are not held at -scroll, and the extent has no 3-pixel
  // minimum.
  r.left = RoundToInt32(l.xOffset + location.x * l.unitsX - m.scroll.x) - m.frame.x;
  r.top = RoundToInt32(l.yOffset + location.y * l.unitsY - m.scroll.y) - m.frame.y;
  r.width = m.anchorSize.width + 2 * m.frame.x;
  r.height = m.anchorSize.height + 2 * m.frame.y;
  if (m.alignment == kHorizontal)
    r.width = RoundToInt32(location.width * l.unitsX) + 2 * m.frame.x;
  else if (m.alignment == kVertical)
    r.height = RoundToInt32(location.height * l.unitsY) + 2 * m.frame.y;
  return r;
}

void DefaultSpacing(const TImageLayout& l, int buttons, const TBlockMetrics& m,
                    TOverlayLoc& location) {
  const TLayoutSize b = ButtonUnits(l, m);
  const auto spaced = [buttons](int32_t s) {
    // Each extra button adds its size plus a gap of (s + 1) / 2: three buttons of 100 units give
    // 100 + 2 * 150 = 400, capped at 1000.
    return PlaceCoordinate(std::min<int64_t>(1000, s + (buttons - 1) * ((s + 1) / 2 + s)));
  };
  // Other alignments leave the location unchanged.
  if (m.alignment == kHorizontal) {
    location.width = spaced(b.width);
    location.height = PlaceCoordinate(b.height);
  } else if (m.alignment == kVertical) {
    location.height = spaced(b.height);
    location.width = PlaceCoordinate(b.width);
  }
}

}  // namespace nivra
