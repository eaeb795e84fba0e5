// The image-directives model: figures (one image with its overlays), overlays
// and their location boxes, and the keyword-set name lists.
//
// The records are plain values: copying a figure, an overlay or a box copies
// everything behind it (texts, overlay list, hotspot chain); a copy never
// shares memory with its source. A figure list is a std::vector in file order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/overlay_kinds.h"

namespace kelvarn {

// A coordinate or dimension that the directives did not give.
inline constexpr int32_t kUnset = INT32_MIN;

// Overlay type codes: the stored kinds of vocabulary/overlay_kinds.h (the
// index of the keyword in the overlay keyword table) and the annotation
// editor's own values that are never stored.
using enum nivra::OverlayKind;
enum UnstoredOverlayType : int32_t {
  kOverlayPlacing = -2,  // hotspot being placed in the property dialog; never written
  kOverlayNone = -1,
};
inline constexpr int kOverlayKeywordCount = nivra::kOverlayKindCount;

// The lower-case keyword of a type 0..15, or null.
const char* OverlayKeyword(int32_t type);
// The type of a keyword (compared without regard to case), or -1.
int32_t OverlayTypeOf(const std::string& keyword);

// Option bits of TOverlay::flags.
inline constexpr uint32_t kOptNoDataText = 1u << 0;    // N
inline constexpr uint32_t kOptKeepComments = 1u << 1;  // C
inline constexpr uint32_t kOptCentred = 1u << 2;       // M
inline constexpr uint32_t kOptHeightInLines = 1u << 3;

// TBox::shape values.
inline constexpr int32_t kShapeRectangle = 2;
inline constexpr int32_t kShapeEllipse = 5;

// TBox::flags bits; bits 0..23 hold an RGB colour (red in the low byte).
inline constexpr uint32_t kBoxHotspot = 1u << 24;
inline constexpr uint32_t kBoxPopup = 1u << 25;
inline constexpr uint32_t kBoxOwnColour = 1u << 26;
inline constexpr uint32_t kBoxColourMask = 0x00FFFFFFu;

// One rectangle or ellipse in thousandths of the image width (x, w) and
// height (y, h). A negative h counts lines of text.
struct TBox {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t linkId = 0;
  int32_t shape = 0;
  uint32_t flags = 0;

  bool operator==(const TBox&) const = default;
};

// One overlay. boxes[0] is its own location and always present; the boxes
// behind it (only for @state, @value and @keyword) are hotspots.
struct TOverlay {
  TOverlay() : boxes(1) {}
  // The insert commands' constructor: a box of x, y, w, h.
  TOverlay(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, int32_t id);

  int32_t type = kOverlayNone;
  std::vector<TBox> boxes;
  int32_t id = 0;
  int32_t stateNumber = 0;
  uint32_t flags = 0;
  std::optional<std::string> text;
  std::optional<std::string> valueText;
  std::optional<std::string> comment;  // kept with its angle brackets

  TBox& box() { return boxes.front(); }
  const TBox& box() const { return boxes.front(); }
  bool HasHotspots() const { return boxes.size() > 1; }

  bool operator==(const TOverlay&) const = default;
};

// A copy of one overlay taken out of its list: everything but its id, which
// is 0 (ids tie overlays to the controls of one figure window).
TOverlay CopySingleOverlay(const TOverlay& source);

// The first overlay of `type` in `list`, from the head when includeHead is
// set, else from the second element; null when none.
TOverlay* FindOverlayByType(std::vector<TOverlay>& list, int32_t type, bool includeHead);

// Bits of the "given" set that Validate takes.
inline constexpr unsigned kGivenX = 1u << 1;
inline constexpr unsigned kGivenY = 1u << 2;
inline constexpr unsigned kGivenW = 1u << 3;
inline constexpr unsigned kGivenH = 1u << 4;
inline constexpr unsigned kGivenAll = kGivenX | kGivenY | kGivenW | kGivenH;

// Checks an overlay that has just been read. `report` is called with each
// message (the caller shows it and records the answer). Returns 1 when the
// overlay is acceptable; 0 when it failed, after which it is type -1 with a
// fresh zeroed box and no text (its value text and comment stay). A
// hotspot chain on an overlay kind that has none is dropped (result 1).
int Validate(TOverlay& overlay, unsigned given,
             const std::function<void(const std::string&)>& report);

// One image of a figure list.
struct TFigureInfo {
  std::optional<std::string> fileName;  // local names with '\' separators
  std::vector<TOverlay> overlays;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  std::optional<std::string> comment;  // without its outer brackets

  bool operator==(const TFigureInfo&) const = default;
};

using TFigureList = std::vector<TFigureInfo>;

// A list of keyword-set names in the order they were added.
class KeywordList {
 public:
  // Appends a copy of the name; a null name is ignored.
  void Add(const char* name) {
    if (name)
      names_.emplace_back(name);
  }
  void Add(const std::string& name) { names_.push_back(name); }
  void Clear() { names_.clear(); }
  const std::vector<std::string>& Names() const { return names_; }
  bool Empty() const { return names_.empty(); }

 private:
  std::vector<std::string> names_;
};

}  // namespace kelvarn
