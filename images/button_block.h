// The aligned push buttons of an image (OK, Cancel and Notes or Image notes)
// moved and spaced as one block, without a window: where the block's frame
// lies, how its buttons line up, where each button goes when the block was
// moved or stretched, and the block's place in image units.
//
// The block's frame is a rectangle in client coordinates with a frame of
// |frame| pixels on each side around the buttons; the buttons' places are
// their own boxes' top-left corners in image units.
#pragma once

#include <cstdint>
#include <optional>

#include "images/image_layout.h"
#include "store/overlay.h"

namespace nivra {

// The block's id among the controls of an image window.
inline constexpr uint32_t kButtonBlockId = 10;

// The top-left corners (image units) of the buttons that exist.
struct TBlockButtons {
  std::optional<TLayoutPoint> ok;
  std::optional<TLayoutPoint> cancel;
  std::optional<TLayoutPoint> notes;
  int Count() const { return (ok ? 1 : 0) + (cancel ? 1 : 0) + (notes ? 1 : 0); }
};

// What the block's rules read of the window.
struct TBlockMetrics {
  int alignment = 0;  // 0 none, 1 vertical, 2 horizontal
  TLayoutPoint scroll;
  TLayoutPoint frame;      // the block's frame thickness
  TLayoutSize buttonSize;  // the window's button size in pixels (at scale 1)
  TLayoutSize anchorSize;  // the anchor button's size on the screen now
};

// The block's frame from the buttons' stored places: its left and top at
// the smallest x and y (never left or above the client area's origin in
// the picture), along its axis as long as the buttons reach plus one
// button, across it one button; with no alignment one button's size.
TLayoutRect ComputeBlockRect(const TImageLayout& layout, const TBlockButtons& buttons,
                             const TBlockMetrics& m);

// The frame that lines the buttons up: across the axis on their average
// (with three buttons each sum raised by one), along it from the smallest
// coordinate for at least one button each, inside the image. None (the
// block gives its selection back to its anchor) with fewer than two buttons
// or no alignment.
std::optional<TLayoutRect> ArrangeButtons(const TImageLayout& layout, const TBlockButtons& buttons,
                                          const TBlockMetrics& m);

// Where the buttons go inside a block frame |block| that was moved or
// stretched: OK at the near end, the notes button at the far end, Cancel at
// the far end (the near end without OK; midway with all three). Points in
// image units, valid stored coordinates; none without alignment (the block
// goes and nothing is stored) or with fewer than two buttons.
std::optional<TBlockButtons> StoreButtonPositions(const TImageLayout& layout,
                                                  const TLayoutRect& block,
                                                  const TBlockButtons& buttons,
                                                  const TBlockMetrics& m);

// The block's own place (id 10): from the smallest x and y of the buttons
// to the largest plus one button (the window's button size in image units).
// All zero without buttons.
TOverlayLoc GetBlockLocation(const TImageLayout& layout, const TBlockButtons& buttons,
                             const TBlockMetrics& m);

// The block frame that stands for |location|: its top-left less the frame,
// along the axis the location's extent, across it the anchor's size (with
// no alignment the anchor's size both ways), plus the frame on each side.
TLayoutRect ApplyLocation(const TImageLayout& layout, const TOverlayLoc& location,
                          const TBlockMetrics& m);

// Half a button between buttons: a horizontal block's width becomes
// min(1000, bw + (n - 1) * ((bw + 1) / 2 + bw)) and its height bh (a
// vertical one the other way round), with bw, bh the window's button size
// in image units and n buttons. Nothing without alignment.
void DefaultSpacing(const TImageLayout& layout, int buttons, const TBlockMetrics& m,
                    TOverlayLoc& location);

}  // namespace nivra
