// Builders for the overlay tests: places, overlays and a window's layout.
#pragma once

#include <string>
#include <utility>

#include "images/image_layout.h"
#include "store/overlay.h"

namespace nivra::testutil {

// A place at (x, y), |w| x |h| image units.
inline TOverlayLoc Place(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t shape = 0,
                         uint32_t options = 0, uint32_t id = 0) {
  TOverlayLoc p;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.shape = shape;
  p.options = options;
  p.id = id;
  return p;
}

// An overlay of |kind| with |text| and its own box |own|.
inline TImageOverlay OverlayOf(int32_t kind, std::string text, const TOverlayLoc& own) {
  TImageOverlay o(kind);
  o.text = std::move(text);
  o.locations.push_back(own);
  return o;
}

// The layout of a picture of |width| x |height| pixels drawn at |scale|
// (scaled to the window when |scaled|), at |offset|.
inline TImageLayout LayoutOf(int32_t width, int32_t height, double scale = 1.0, bool scaled = false,
                             TLayoutPoint offset = {}) {
  TImageLayout l;
  l.scaled = scaled;
  l.hScale = scale;
  l.vScale = scale;
  l.SetImageSize(width, height);
  l.xOffset = static_cast<uint16_t>(offset.x);
  l.yOffset = static_cast<uint16_t>(offset.y);
  return l;
}

// A picture of 400 x 200 pixels at offset (10, 20), not scrolled: at actual
// size 0.4 px per unit across and 0.2 down; scaled when |scale| is not 1.
inline TImageLayout Picture400x200(double scale = 1.0) {
  return LayoutOf(400, 200, scale, scale != 1.0, {10, 20});
}

}  // namespace nivra::testutil
