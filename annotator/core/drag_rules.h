// The rules of the annotation editor's movable overlay controls, without a
// window: what a finished move or resize writes into an overlay's box, and
// the button block that moves and spaces the aligned push buttons. The
// gesture, the drag step's clamp and the resize limits are the shared ones
// of images/drag_gesture.h, given this program's values.
//
// Pixel rectangles are in content coordinates (the client area as if the
// picture were not scrolled). A picture of no size or a zero scale leaves a
// box as it was instead of dividing by zero.
#pragma once

#include <cstdint>
#include <optional>

#include "annotator/core/figure_geometry.h"

namespace kelvarn {

// One text line in image units: the border, the line and a pixel, at scale
// 1; 0 for a picture of no height.
int32_t MinHeightUnits(int32_t textHeight, int32_t imageHeight, const TWindowMetrics& metrics);

// A move ended with the box's top-left at |units|. An @units overlay whose
// box has boxes behind it loses them when the place changed; the box (and
// the overlay's own box when given) takes the new top-left. Returns true
// when the place changed.
bool CommitMove(TBox& box, TOverlay* overlay, TLayoutPoint units);

// A resize ended with the box's bottom-right edge at |farCorner| (image
// units): the width and height reach there, neither beyond 1000; a height
// counted in lines becomes its whole lines (LinesToImageUnits at scale 1).
// The overlay's own box, when given, follows.
void CommitSize(TBox& box, TOverlay* overlay, TLayoutPoint farCorner, bool heightInLines,
                int32_t textHeight, int32_t imageHeight, const TWindowMetrics& metrics);

// --- The button block ---

// The aligned push buttons of a figure: the boxes of OK, Cancel and the
// third button (Notes on a character figure, else Image notes) that exist.
struct TBlockButtons {
  std::optional<TBox> ok;
  std::optional<TBox> cancel;
  std::optional<TBox> third;
  int Count() const { return ok.has_value() + cancel.has_value() + third.has_value(); }
};

struct TButtonBlockPlace {
  TBox box;            // image units; its width or height along the buttons
  TLayoutRect window;  // the block's window with its frame
};

// The block around |buttons| (at least one) for |alignment| 1 (vertical) or
// 2 (horizontal): from the first button's top-left to the last one's far
// side; |button| is one button's size in pixels. Null for a picture of no
// size.
std::optional<TButtonBlockPlace> PlaceButtonBlock(const TImageLayout& layout, int alignment,
                                                  TLayoutSize button, const TBlockButtons& buttons,
                                                  const TWindowMetrics& metrics);

// Where a resized block puts its buttons (window positions, content
// coordinates): the third at the far end; Cancel at the far end without a
// third, else midway; OK stays. Only the buttons that move are given; each
// on the block's column (vertical) or row (horizontal).
struct TBlockSpacing {
  std::optional<TLayoutPoint> cancel;
  std::optional<TLayoutPoint> third;
};
TBlockSpacing SpaceBlockButtons(const TLayoutRect& window, int alignment, TLayoutSize button,
                                const TBlockButtons& buttons, const TWindowMetrics& metrics);

}  // namespace kelvarn
