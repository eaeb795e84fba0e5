/*
 * Maps overlay keywords to type codes and back through the vocabulary's keyword table, builds and
 * copies overlays, and checks an overlay after reading. Validate first collects every position and
 * text problem, reporting each through the callback, and only then resets a failed overlay; an
 * accepted one may still lose a hotspot chain its kind may not have.
 */
#include "annotator/core/figure_model.h"

#include <strings.h>

namespace kelvarn {

// Out-of-range types, the editor's negative values among them, have no keyword.
const char* OverlayKeyword(int32_t type) {
  if (type < 0 || type >= kOverlayKeywordCount)
    return nullptr;
  return nivra::kOverlayKindKeywords[type].data();
}

int32_t OverlayTypeOf(const std::string& keyword) {
  // The first keyword equal to the input without regard to case wins; a partial word such as
  // "imagenote" matches nothing.
  for (int i = 0; i < kOverlayKeywordCount; ++i) {
    if (strcasecmp(keyword.c_str(), nivra::kOverlayKindKeywords[i].data()) == 0)
      return i;
  }
  return kOverlayNone;
}

// Only boxes[0] is filled; its link id, shape and box flags stay 0, and |flags| goes to the
// overlay's own options.
TOverlay::TOverlay(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags,
                   int32_t id)
    : type(type), boxes(1), id(id), flags(flags) {
  boxes[0].x = x;
  boxes[0].y = y;
  boxes[0].w = w;
  boxes[0].h = h;
}

TOverlay CopySingleOverlay(const TOverlay& source) {
  TOverlay copy = source;
  copy.id = 0;
  return copy;
}

TOverlay* FindOverlayByType(std::vector<TOverlay>& list, int32_t type, bool includeHead) {
  for (size_t i = includeHead ? 0 : 1; i < list.size(); ++i) {
    if (list[i].type == type)
      return &list[i];
  }
  return nullptr;
}

int Validate(TOverlay& overlay, unsigned given,
             const std::function<void(const std::string&)>& report) {
  if (overlay.type == kOverlayNone)
    return 1;
  bool failed = false;
  // Both checks run before any reset, so an overlay missing a coordinate and its mandatory text
  // gets two reports.
  if ((given & kGivenAll) != kGivenAll) {
    report("The position of image annotation has been incompletely specified.");
    failed = true;
  }
  if ((!overlay.text || overlay.text->empty()) &&
      (overlay.type == kOverlaySubject || overlay.type == kOverlaySound)) {
    report("Mandatory text missing from image annotation.");
    failed = true;
  }
  if (failed) {
    overlay.boxes.assign(1, TBox{});
    overlay.text.reset();
    overlay.type = kOverlayNone;
    return 0;
  }
  // A @units overlay keeps its second box when that box has x or y unset, without a report.
  if (overlay.HasHotspots() && overlay.type != kOverlayState && overlay.type != kOverlayValue &&
      overlay.type != kOverlayKeyword &&
      !(overlay.type == kOverlayUnits &&
        (overlay.boxes[1].x == kUnset || overlay.boxes[1].y == kUnset))) {
    report("Only @state, @value, and @keyword annotation may have \"hotspots\".");
    overlay.boxes.resize(1);
  }
  return 1;
}

}  // namespace kelvarn
