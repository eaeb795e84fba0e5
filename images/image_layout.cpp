/*
 * Computes the image window's geometry against a TLayoutFrame: frame size, scale, centring offsets
 * and scroll ranges, and the mapping between client pixels and image units of 1/1000 of the drawn
 * size. CreateFrameLayout first sizes the frame, either fitting it to the image or restoring the
 * saved placement, and then runs Layout. Layout loops: in scaled mode it fits a scale to the
 * client area; at actual size it measures the overflow, grows or shrinks the frame, sets scroll
 * ranges, and passes again when menu rows or scroll bars change. layoutDepth and scrollSetup limit
 * nested Layout calls, and savedPlacement, position and placed remember the last normal frame
 * rectangle.
 */
#include "images/image_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivra {

// NaN gives 0 and values outside the 32-bit range saturate, since casting such a double to an
// integer is undefined; other values truncate toward zero.
int32_t TruncToInt32(double v) {
  if (std::isnan(v))
    return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t RoundToInt32(double v) {
  // Halves round upward: 2.5 gives 3 and -2.5 gives -2.
  return TruncToInt32(std::floor(v + 0.5));
}

int32_t TruncHalfUpToInt32(double v) {
  // Unlike RoundToInt32, this truncates toward zero after adding 0.5: -2.7 becomes -2.2 and then
  // -2, where RoundToInt32 gives -3.
  return TruncToInt32(v + 0.5);
}

uint16_t ClampToUint16(int64_t v) {
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

// Each row after the first adds menuHeight - 1. Area 58 with height 20 gives (58 - 20) / 19 = 2,
// so 3 rows. The result is never below 1.
int MenuRowsFromHeight(int32_t menuArea, int32_t menuHeight) {
  if (menuHeight <= 1)
    return 1;
  return std::max(0, (menuArea - menuHeight) / (menuHeight - 1)) + 1;
}

// For 3 rows of height 20, base 0 gives 20 + 2 x 19 = 58, the whole menu, and base 1 gives 38, the
// rows beyond the first.
int32_t GetExtraMenuHeight(int rows, int base, int32_t menuHeight) {
  if (rows <= 0 || base < 0)
    return 0;
  if (base >= 1)
    return (menuHeight - 1) * (rows - base);
  return menuHeight + (menuHeight - 1) * (rows - 1);
}

void TImageLayout::UpdateUnitFactors() {
  // Pixels per unit: the drawn size divided by 1000.
  unitsX = imageWidth * 0.001 * hScale;
  unitsY = imageHeight * 0.001 * vScale;
}

void TImageLayout::SetImageSize(int32_t width, int32_t height) {
  imageWidth = width;
  imageHeight = height;
  UpdateUnitFactors();
}

void TImageLayout::SetEmptyImage(int32_t width, int32_t height) {
  imageWidth = width;
  imageHeight = height;
  // An empty image has zero unit factors whatever its size.
  unitsX = 0.0;
  unitsY = 0.0;
}

TLayoutRect TImageLayout::NewFrameRect(const TLayoutFrame& frame, TLayoutPoint at) const {
  const TLayoutRect work = frame.WorkArea();
  const TLayoutSize need = frame.FrameSizeFor(imageWidth, imageHeight, false);
  // Clamped to the work area; a side that fills it also moves to the work area's edge.
  TLayoutRect r{at.x, at.y, std::min(need.width, work.width), std::min(need.height, work.height)};
  if (r.width == work.width)
    r.left = work.left;
  if (r.height == work.height)
    r.top = work.top;
  return r;
}

void TImageLayout::SizeFrame(TLayoutFrame& frame, bool fitNow, bool rememberedFit) {
  // Acts only when fitting now or when the last layout saw a maximised or full-screen frame, and
  // never while the frame is maximised.
  if (!(fitNow || maximisedOrFullScreen) || frame.IsMaximised())
    return;
  // A placement never taken (no layout ran yet) has no size to go back to.
  if (fitNow || (rememberedFit && !placed) || savedPlacement.width <= 0 ||
      savedPlacement.height <= 0)
    SizeFrameToImage(frame, frame.WorkArea());
  else
    frame.SetFrameRect(savedPlacement);
}

TLayoutResult TImageLayout::CreateFrameLayout(TLayoutFrame& frame, bool fitNow) {
  // fitFrame holds fitNow during sizing and gets its earlier value back at the end.
  const bool rememberedFit = fitFrame;
  fitFrame = fitNow;
  // While layoutDepth is raised, any Layout reached from the frame changes below returns at once
  // unless scrollSetup is set.
  ++layoutDepth;
  frameSizing = true;
  // Scroll ranges are cleared first, so the sizes below are measured without bars.
  frame.SetScrollRanges(0, 0);
  frame.ApplyFullScreen(fullScreen);
  fullScreenApplied = fullScreen;
  if (!fullScreen)
    SizeFrame(frame, fitNow, rememberedFit);
  --layoutDepth;
  if (scaled)
    fitFrame = rememberedFit;
  const TLayoutResult result = Layout(frame);
  frameSizing = false;
  fitFrame = rememberedFit;
  return result;
}

void TImageLayout::SizeFrameToImage(TLayoutFrame& frame, const TLayoutRect& work) {
  const bool menu = frame.HasMenu();
  // The row count depends on the width, so the frame is set first and the menu's wrap is read
  // afterwards.
  const TLayoutSize need = frame.FrameSizeFor(imageWidth, imageHeight, menu);
  TLayoutRect r{savedPlacement.left, savedPlacement.top, std::min(need.width, work.width),
                std::min(need.height, work.height)};
  frame.SetFrameRect(r);
  const int rows = frame.MenuRowCount();
  if (menu && rows > 1) {
    // Adds menuHeight - 1 for each menu row beyond the first, within the work area.
    r.height = std::min(need.height + GetExtraMenuHeight(rows, 1, frame.MenuHeight()), work.height);
    frame.SetFrameRect(r);
  }
}

// Takes the smaller of the width and height ratios, capped at 1 so the image is never enlarged.
// Client 400 x 300 with image 800 x 400 gives 0.5. Without a width, scale is left as it was.
bool TImageLayout::FitScale(TLayoutSize client, double& scale) const {
  if (imageWidth <= 0)
    return false;
  const double across = static_cast<double>(client.width) / imageWidth;
  scale =
      imageHeight > 0 ? std::min(static_cast<double>(client.height) / imageHeight, across) : across;
  scale = std::clamp(scale, 0.0, 1.0);
  return true;
}

void TImageLayout::ComputeOffsets(const TLayoutFrame& frame) {
  const TLayoutSize c = frame.ClientSize();
  // Half of the spare room: a client width of 500 and a drawn width of 300 give 100. A larger
  // image gives 0.
  xOffset = ClampToUint16(TruncToInt32(std::max(0.0, (c.width - imageWidth * hScale) * 0.5)));
  yOffset = ClampToUint16(TruncToInt32(std::max(0.0, (c.height - imageHeight * vScale) * 0.5)));
}

TLayoutResult TImageLayout::Layout(TLayoutFrame& frame, bool maximised) {
  TLayoutResult result;
  // Runs at depth 0, or nested up to depth 2 while scroll ranges are being set.
  if (!(layoutDepth == 0 || (scrollSetup && layoutDepth < 3)))
    return result;
  const TLayoutSize startClient = frame.ClientSize();
  // Nothing to lay out when the client area has no positive width or height.
  if (startClient.width <= 0 && startClient.height <= 0)
    return result;
  result.ran = true;

  // The old values decide result.changed.
  const double oldScale = hScale;
  const uint16_t oldX = xOffset;
  const uint16_t oldY = yOffset;
  const TLayoutRect work = frame.WorkArea();
  const int32_t menuHeight = frame.MenuHeight();
  ++layoutDepth;
  int attempt = 0;
  int barPasses = 0;
  // Allows one growth during frame sizing that does not count as an attempt.
  bool grewUncounted = false;

  // Makes the frame larger by the overflow, within the work area.
  auto grow = [&](const TLayoutRect& r, int32_t dx, int32_t dy) {
    frame.SetFrameRect({r.left, r.top, std::min(r.width + std::max(dx, 0), work.width),
                        std::min(r.height + std::max(dy, 0), work.height)});
  };

  for (;;) {
    const int rows = frame.MenuRowCount();
    maximisedOrFullScreen = maximised || frame.IsMaximised() || fullScreen;
    // The frame is fixed when maximised, full-screen or not fitted; only the scale or scroll
    // ranges then adapt.
    const bool fixed = maximisedOrFullScreen || !fitFrame;

    if (scaled) {
      frame.SetScrollRanges(0, 0);
      TLayoutSize c = frame.ClientSize();
      double s = 1.0;
      if (fixed) {
        if (FitScale(c, s))
          hScale = vScale = s;
      } else {
        // The first scaled pass of a new, never-placed frame sizes it to the image before the
        // scale is fitted.
        if (frameSizing && attempt == 0 && !placed) {
          SizeFrameToImage(frame, work);
          c = frame.ClientSize();
        }
        if (FitScale(c, s)) {
          // Rounds the drawn size to whole pixels: image 1000 x 750 at s = 0.333 gives 333 x 250.
          int32_t w = TruncToInt32(imageWidth * s + 0.5);
          int32_t h = TruncToInt32(s * imageHeight + 0.5);
          hScale = static_cast<double>(w) / imageWidth;
          if (hScale > 1.0) {
            hScale = 1.0;
            w = imageWidth;
            h = imageHeight;
          }
          // vScale comes from the rounded height, so the drawn height is whole; with no height it
          // follows hScale.
          vScale = imageHeight > 0 ? static_cast<double>(h) / imageHeight : hScale;
          if (w != c.width || h != c.height) {
            const TLayoutSize need = frame.FrameSizeFor(w, h, false);
            frame.SetFrameRect({position.x, position.y, need.width,
                                need.height + GetExtraMenuHeight(rows, 0, menuHeight)});
            const int now = frame.MenuRowCount();
            // Resizing may rewrap the menu bar; the height is corrected and the pass repeated at
            // most twice.
            if (now != rows && attempt < 2) {
              const TLayoutRect r = frame.FrameRect();
              frame.SetFrameRect(
                  {r.left, r.top, r.width,
                   std::min(r.height + GetExtraMenuHeight(now, rows, menuHeight), work.height)});
              ++attempt;
              continue;
            }
          }
        }
      }
      UpdateUnitFactors();
      break;
    }

    // Actual size: the overflow (dx, dy) is how much larger the picture is
    // than the room for it.
    const int32_t barWidth = frame.VScrollWidth();
    const int32_t barHeight = frame.HScrollHeight();
    // Actual size: both scales are 1.
    hScale = vScale = 1.0;
    UpdateUnitFactors();
    int32_t dx = 0;
    int32_t dy = 0;
    TLayoutRect r;
    if (fixed) {
      const TLayoutSize c = frame.ClientSize();
      const TLayoutSize ranges = frame.ScrollRanges();
      // A bar already shown has narrowed the client, so its room is taken back off the overflow.
      dx = imageWidth - c.width;
      dy = imageHeight - c.height;
      if (ranges.height > 0)
        dx -= barWidth;
      if (ranges.width > 0)
        dy -= barHeight;
    } else {
      // In a free frame the overflow is measured against the frame size that the whole image and
      // menu need.
      TLayoutSize need = frame.FrameSizeFor(imageWidth, imageHeight, false);
      need.height += GetExtraMenuHeight(rows, 0, menuHeight);
      r = frame.FrameRect();
      dx = need.width - r.width;
      dy = need.height - r.height;
    }
    bool verticalBar = false;
    if (dy > 0) {
      // The first vertical overflow while sizing may grow the frame once, when the work area has
      // room.
      if (!fixed && frameSizing && !grewUncounted && dy < work.height - r.height) {
        grewUncounted = true;
        grow(r, dx, dy);
        continue;
      }
      // A vertical bar takes width and adds to the horizontal overflow.
      dx += barWidth;
      verticalBar = true;
    }
    if (dx > 0) {
      // A horizontal bar takes height. If that makes the height overflow too, both bars are
      // needed: dx 5, dy -10 and a bar height of 17 give dy 7.
      dy += barHeight;
      if (dy > 0 && !verticalBar)
        dx += barWidth;
    }
    if (!fixed) {
      // On the first attempt while sizing, the frame grows by the overflow toward the work area.
      if (frameSizing && attempt == 0 &&
          ((dy > 0 && r.height < work.height) || (dx > 0 && r.width < work.width))) {
        ++attempt;
        grow(r, dx, dy);
        continue;
      }
      // Negative overflow means spare room; the frame shrinks by it.
      if (dx < 0 || dy < 0) {
        frame.SetFrameRect({r.left, r.top, r.width + std::min(dx, 0), r.height + std::min(dy, 0)});
        const int now = frame.MenuRowCount();
        if (now != rows && attempt <= 1) {
          const TLayoutRect again = frame.FrameRect();
          frame.SetFrameRect(
              {again.left, again.top, again.width,
               std::min(again.height + GetExtraMenuHeight(now, rows, menuHeight), work.height)});
          ++attempt;
          continue;
        }
      }
    }
    scrollSetup = true;
    // Negative overflow means no scrolling on that axis.
    frame.SetScrollRanges(std::max(dx, 0), std::max(dy, 0));
    scrollSetup = false;
    // Bars that take another room once shown (none at all, where they lie
    // over the picture) are taken into account by one more pass.
    if ((frame.VScrollWidth() != barWidth || frame.HScrollHeight() != barHeight) && barPasses < 2) {
      // Bar sizes changed after the ranges were set; at most two passes more.
      ++barPasses;
      continue;
    }
    break;
  }
  --layoutDepth;

  // A maximised or full-screen frame does not overwrite the normal placement.
  if (!maximisedOrFullScreen) {
    savedPlacement = frame.FrameRect();
    position = {savedPlacement.left, savedPlacement.top};
    placed = true;
  }
  ComputeOffsets(frame);
  // Compares only the horizontal scale with the old one.
  result.changed = xOffset != oldX || yOffset != oldY || hScale != oldScale;
  return result;
}

void TImageLayout::FrameMoved(const TLayoutFrame& frame, bool iconic) {
  // Records moves of normal frames only.
  if (maximisedOrFullScreen || fullScreen || iconic)
    return;
  savedPlacement = frame.FrameRect();
  position = {savedPlacement.left, savedPlacement.top};
  placed = true;
}

TLayoutPoint TImageLayout::CentredPosition(const TLayoutFrame& frame, bool horizontally,
                                           bool vertically) const {
  const TLayoutRect r = frame.FrameRect();
  const TLayoutRect w = frame.WorkArea();
  // Integer centring: a work area 1024 wide and a frame 500 wide give left + 262.
  return {horizontally ? w.left + (w.width - r.width) / 2 : position.x,
          vertically ? w.top + (w.height - r.height) / 2 : position.y};
}

namespace {

// (client - offset + scroll) * 1000 / drawn size, rounded; 0 without a
// drawn size.
int32_t ToUnits(int32_t client, int32_t offset, int32_t scroll, int32_t size, double scale) {
  const double drawn = size * scale;
  // The negated test also catches a NaN drawn size. Client 150, offset 50, scroll 0, size 400 at
  // scale 0.5 gives 100 x 1000 / 200 = 500 units.
  if (size == 0 || !(drawn != 0.0))
    return 0;
  return RoundToInt32((static_cast<double>(client) - offset + scroll) * 1000.0 / drawn);
}

int32_t ToClient(int32_t units, int32_t offset, int32_t scroll, int32_t size, double scale) {
  // The inverse of ToUnits: 500 x 400 x 0.5 x 0.001 + 50 - 0 gives 150.
  return RoundToInt32(static_cast<double>(units) * size * scale * 0.001 + offset - scroll);
}

}  // namespace

TLayoutPoint TImageLayout::ClientToImage(TLayoutPoint p, TLayoutPoint scroll) const {
  return {ToUnits(p.x, xOffset, scroll.x, imageWidth, hScale),
          ToUnits(p.y, yOffset, scroll.y, imageHeight, vScale)};
}

TLayoutPoint TImageLayout::ImageToClient(TLayoutPoint u, TLayoutPoint scroll) const {
  return {ToClient(u.x, xOffset, scroll.x, imageWidth, hScale),
          ToClient(u.y, yOffset, scroll.y, imageHeight, vScale)};
}

double TImageLayout::GetScale(bool vertical) const {
  const double s = vertical ? vScale : hScale;
  // Never returns below 0.000001, so a zero scale reads as that floor.
  return s < 0.000001 ? 0.000001 : s;
}

TLayoutSize TImageLayout::DrawnSize() const {
  // Adding 0.4999 rounds to the nearest pixel but takes exact halves down: 100.5 gives 100.
  return {TruncToInt32(imageWidth * hScale + 0.4999), TruncToInt32(imageHeight * vScale + 0.4999)};
}

}  // namespace nivra
