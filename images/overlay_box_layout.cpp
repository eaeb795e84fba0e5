#include "images/overlay_box_layout.h"

#include <algorithm>

namespace nivra {

void TBoxMeasure::MeasureWords(TTextMeasurer& text) {
  lineHeight = std::max<int32_t>(1, text.LineHeight());
  widestWord = std::max<int32_t>(0, text.WidestWord()) + 1;
  wrappedHeight = 0;
  wrappedHeight = MeasureRect(text, widestWord, widestWord).height;
}

TTextExtent TBoxMeasure::MeasureRect(TTextMeasurer& text, int32_t width, int32_t limit) {
  if (lineHeight == 0)
    MeasureWords(text);
  if (entry)
    return {width, lineHeight + 1, 0};
  if (width <= widestWord && wrappedHeight != 0)
    return {widestWord, wrappedHeight, 0};
  const TWrappedText wrapped = text.Wrap(std::max(widestWord, width));
  // The narrowest width that keeps the widest line whole: the line's own
  // width and one pixel, widened while the line would still break.
  TTextExtent extent{wrapped.widestLine + 1, wrapped.height, 0};
  while (extent.width < limit && !text.OnOneLine(extent.width, wrapped.first, wrapped.last)) {
    ++extent.width;
    ++extent.widenings;
  }
  return extent;
}

TBoxLayout LayoutText(const TBoxLayoutInput& in, TBoxMeasure& measure, TTextMeasurer& text) {
  const TImageLayout& layout = *in.layout;
  if (measure.lineHeight == 0)
    measure.MeasureWords(text);
  // Pixels per image unit. A scaled window in edit mode lays the box out at
  // the picture's full size and shrinks the result with the picture.
  double sx = layout.unitsX;
  double sy = layout.unitsY;
  const bool shrink = layout.scaled && layout.hScale < 1.0;
  if (in.editMode && layout.scaled) {
    sx = layout.imageWidth * 0.001;
    sy = layout.imageHeight * 0.001;
  }
  const int32_t border = in.border;
  const int32_t sbw = in.scrollBarWidth;
  const int32_t wpx = TruncHalfUpToInt32(in.width * sx);
  const int32_t hpx = TruncHalfUpToInt32(in.height * sy);

  // Size: at least one line high; at least as wide as the text needs at the
  // place's width; a scroll bar when the text is taller than the place,
  // unless a box widened by the bar's width holds it.
  int32_t height = std::max(hpx, 2 * border + measure.lineHeight + 1);
  const int32_t areaWidth = wpx - 2 * border - 5;
  const int32_t areaHeight = height - 2 * border;
  const TTextExtent atPlace = measure.MeasureRect(text, areaWidth, in.windowWidth);
  int32_t textWidth = atPlace.width;
  bool scrollBar = false;
  if (!measure.entry && atPlace.height > areaHeight) {
    scrollBar = true;
    textWidth = measure.MeasureRect(text, areaWidth - sbw, in.windowWidth).width + sbw;
    if (textWidth > areaWidth) {
      const TTextExtent wider = measure.MeasureRect(text, textWidth, in.windowWidth);
      if (wider.height < areaHeight) {
        textWidth = wider.width;
        scrollBar = false;
      }
    }
  }
  int32_t width = std::max(wpx, 2 * border + textWidth + 5);

  // Position.
  int32_t x = TruncHalfUpToInt32(in.x * sx);
  int32_t y = TruncHalfUpToInt32(in.y * sy);
  if (shrink) {
    if (!in.editMode) {
      // Grown about the place's centre, kept inside the drawn picture.
      x -= (width - wpx + 1) / 2;
      y -= (height - hpx + 1) / 2;
      x = std::min(x, TruncHalfUpToInt32(layout.hScale * layout.imageWidth) - width);
      y = std::min(y, TruncHalfUpToInt32(layout.vScale * layout.imageHeight) - height);
    } else {
      x = TruncHalfUpToInt32(x * layout.hScale);
      y = TruncHalfUpToInt32(y * layout.vScale);
      width = TruncHalfUpToInt32(width * layout.hScale);
      height = TruncHalfUpToInt32(height * layout.vScale);
    }
  }
  x = layout.xOffset + std::max(x, 0) - in.frameX / 2;
  y = layout.yOffset + std::max(y, 0) - in.frameY / 2;
  width += in.frameX;
  height += in.frameY;

  TBoxLayout out;
  out.box = {x, y, width, height};
  out.scrollBar = scrollBar;

  // The text's rectangle in the interior: wrapped at the interior's width
  // less 5, at most 3 pixels from the left edge, or centred.
  const int32_t cw = width - in.frameX - 2 * border - (scrollBar ? sbw : 0);
  const int32_t ch = height - in.frameY - 2 * border;
  const TTextExtent extent = measure.MeasureRect(text, cw - 5, in.windowWidth);
  int32_t d = (cw - extent.width) / 2 - extent.widenings;
  int32_t tx = 0;
  int32_t ty = 0;
  if (!in.centre) {
    if (d >= 0)
      d = std::min(d, 3);
    tx += d;
  } else {
    if (ch - extent.height > 2)
      ty += (ch - extent.height) / 2;
    if (d >= 0)
      tx += d;
  }
  if (tx + extent.width + 2 > cw)
    tx -= tx + extent.width + 2 - cw;
  out.text = {tx, ty, extent.width, extent.height};
  out.widenings = extent.widenings;
  return out;
}

}  // namespace nivra
