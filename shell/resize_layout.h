// The arithmetic of the resizable dialogs: children recorded at the scale of
// the moment, laid out again in proportion to the client size, and the
// heights of the two dialog fonts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace nivra {

// Child flags.
inline constexpr int kResizeKeepHeight = 1;
inline constexpr int kResizeKeepWidth = 2;
inline constexpr int kResizeLargeFont = 4;
inline constexpr int kResizeSmallFont = 8;
inline constexpr int kResizeNested = 16;

// What kind of control a child is, for its flags.
enum class ResizeChildKind {
  kNestedResizeDialog,  // a nested resizable dialog
  kNestedDialog,        // any other nested dialog or panel
  kPlainControl,        // moved only, no font
  kSpinButton,          // keeps its height
  kCompact,             // label, button, tab control, check box, combo box, group box
  kSingleLineEdit,
  kContent,  // multi-line edits, lists, trees, rich text: everything else
};

int ResizeFlagsFor(ResizeChildKind kind);

struct ResizeRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ResizeRect&) const = default;
};

struct ResizeRecord {
  ResizeRect rect;  // at scale 1.0
  int flags = 0;
};

// The rectangle to record for a child at `rect` while the scale is
// (scaleX, scaleY): each coordinate divided by its scale, to the nearest integer.
ResizeRect RecordRect(const ResizeRect& rect, double scaleX, double scaleY);

// The child's rectangle at (scaleX, scaleY): positions and sizes multiplied
// by the scale and truncated, except the width with kResizeKeepWidth and the
// height with kResizeKeepHeight.
ResizeRect LayoutRect(const ResizeRecord& record, double scaleX, double scaleY);

// The small font's height from the large one: nine tenths, truncated towards
// zero (heights may be negative, as character heights are).
int32_t SmallFontHeight(int32_t largeHeight);

// The small font height that makes a label fit: `height` is the font's
// absolute height, `textWidth` the label's width in that font, `clientWidth`
// and `clientHeight` the label's client size. A label wider than its client
// gets -(h * w / t + 0.5) truncated; one lower than the font gets minus the
// smaller of the two heights. Returns `height` negated when nothing shrinks.
int32_t FitFontHeight(int32_t height, int32_t textWidth, int32_t clientWidth, int32_t clientHeight);

}  // namespace nivra
