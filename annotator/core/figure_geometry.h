// Where a figure window puts its overlay controls and hotspot outlines, and
// which control shows an overlay, without a window.
//
// Image units are thousandths of the picture's width (x) and height (y); the
// window's layout (images/image_layout.h) holds the picture's size, scales,
// unit factors and offsets. The toolkit's window metrics reach these rules as
// a plain struct filled once by the window layer, so tests pass fixed values.
// Every pixel value is computed in double and converted through the layout's
// checked conversions: a picture that did not load (height 0) gives defined
// results.
#pragma once

#include <cstdint>
#include <span>

#include "annotator/core/figure_model.h"
#include "images/image_layout.h"

namespace kelvarn {

using nivra::TImageLayout;
using nivra::TLayoutPoint;
using nivra::TLayoutRect;
using nivra::TLayoutSize;

// The window metrics the rules use, in pixels.
struct TWindowMetrics {
  int32_t frameX = 4;  // sizing frame
  int32_t frameY = 4;
  int32_t borderX = 1;  // thin border
  int32_t borderY = 1;
  int32_t dlgFrameX = 3;  // dialog frame
  int32_t dlgFrameY = 3;
  int32_t vScrollWidth = 16;
  int32_t hScrollHeight = 16;
  int32_t captionHeight = 20;
};

// --- Hotspot outlines ---

// Two corners of an outline: left, top, right, bottom, in image units
// (TOutlineCorners) or in client pixels (TOutlinePixels).
struct TCorners {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TCorners&) const = default;
};

// An outline's corners in image units: x, y, x + w - 1, y + h - 1 of its
// box. A line keeps the order of its corners (it runs from the first to the
// second), which SetCorners may give in any direction.
using TOutlineCorners = TCorners;
TOutlineCorners CornersOfBox(const TBox& box);

// The box of two corners given in any order: x and y the smaller, w and h
// the distance + 1.
void SetBoxFromCorners(TBox& box, const TOutlineCorners& corners);

// An outline's corner pixels in the client area, the picture not scrolled:
// each corner through the layout's offsets and unit factors, rounded. Except
// for the lines (shapes 3 and 4), a side of no length gets one pixel.
using TOutlinePixels = TCorners;
TOutlinePixels OutlinePixels(const TImageLayout& layout, const TOutlineCorners& corners,
                             int32_t shape);

// The pixels less the scroll position.
TOutlinePixels Scrolled(const TOutlinePixels& pixels, TLayoutPoint scroll);

// The rectangle the drawing primitive takes for an outline: the first corner
// and the signed distance to the second.
TLayoutRect OutlineDrawRect(const TOutlinePixels& pixels);

// How far the outer rectangle of the double frame (shape 1) lies outside the
// inner one: the sizing frame less one pixel, at least 1.
TLayoutSize DoubleFrameGap(const TWindowMetrics& metrics);

// The area repainted to erase an outline drawn with a pen |penWidth| wide:
// the corners' bounds grown by half the pen (rounded up), as left, top,
// width, height.
TLayoutRect EraseExtent(const TOutlinePixels& pixels, int32_t penWidth);

// Whether |point| (client pixels, picture not scrolled) hits an outline: an
// ellipse (shape 5) in its elliptic region, any other shape in its bounds.
bool OutlineHit(const TOutlinePixels& pixels, int32_t shape, TLayoutPoint point);

// One outline of a window's list for hit-testing.
struct THotspotTarget {
  TOutlinePixels pixels;
  int32_t shape = kShapeRectangle;
  bool marked = false;  // the box is a hotspot box
};
// The index of the last outline in |list| that |point| hits (only marked
// ones when |markedOnly|), or -1.
int HotspotIndexAt(std::span<const THotspotTarget> list, TLayoutPoint point, bool markedOnly);

// --- Overlay controls ---

// The control that shows an overlay, by its type and whether it is the one
// selected for editing.
enum class TFigureControlKind {
  kHotspotFrame,    // type -2, the frame of a hotspot being edited
  kEnterBox,        // @enter
  kFixedButton,     // @ok, @cancel, @notes, @imagenotes
  kTextBox,         // every other type
  kMovingEntryBox,  // @enter, selected
  kMovingButton,    // a push button, selected
  kMovingTextBox,   // any other type, selected
};
inline constexpr int kFigureControlKindCount = 7;
TFigureControlKind FigureControlKindOf(int32_t type, bool selected);
bool IsPushButtonType(int32_t type);

// Font kind of an overlay type (FontKindOfType) for a control: a hotspot
// frame has no text and takes the default kind.

// What places a control.
struct TControlGeometry {
  TBox box;  // the overlay's own box (a push button's w and h are pixels)
  int32_t type = kOverlayText;
  bool selected = false;
  bool heightInLines = false;  // the box height counts lines of text
  int32_t textHeight = 0;      // pixels of the control's font
  bool designMode = true;
};

// The control's window rectangle in the client area (scrolled by |scroll|):
// its size from the box through the unit factors (a push button keeps its
// own size, scaled with the picture in a scaled window in design mode), at
// least a line of text high (one pixel for a hotspot frame), a height in
// lines turned into image units first; a selected control grows by its
// frame on every side.
TLayoutRect FigureControlRect(const TImageLayout& layout, TLayoutPoint scroll,
                              const TControlGeometry& control, const TWindowMetrics& metrics);

// The push buttons' size from the sizes of their labels: the widest and
// highest label plus 10 by 6 pixels.
TLayoutSize PushButtonSize(std::span<const TLayoutSize> labels);

}  // namespace kelvarn
