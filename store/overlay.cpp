/*
 * Implements the overlay model's operations on plain data. Places copy without their controls, and
 * selectors name places for lookup and for control destruction, with the own box always at index
 * 0. HitTest, FormatValueRange and equality read an overlay's own fields. FindOverlay walks a list
 * of overlays whether it holds them by value or by pointer, and TLocationIdSet hands out place ids
 * that stay unique within an image.
 */
#include "store/overlay.h"

#include <cstdio>
#include <utility>

namespace nivra {
namespace {

// Whether the selector names this place. Bit 31 names the own box, bits 30 and 29 name every
// hotspot, and the id bits name a place only when none of those three bits is set. So
// kSelectOwnBox never reaches a hotspot through its empty id bits, while 257 matches the place
// with id 257 wherever it is.
bool Names(uint32_t selector, const TOverlayLoc& place, bool ownBox) {
  if (ownBox && (selector & kSelectOwnBox) != 0) {
    return true;
  }
  if (!ownBox && (selector & (kSelectHotspots | kSelectPopups)) != 0) {
    return true;
  }
  return (selector & kSelectIdMask) == (place.id & kSelectIdMask) && (selector & kSelectAll) == 0;
}

}  // namespace

std::string_view OverlayKindKeyword(int32_t kind) {
  // Negative kinds, the unstored ones, and kinds past the table give an empty view.
  return kind >= 0 && kind < kOverlayKindCount ? kOverlayKindKeywords[kind] : std::string_view();
}

int32_t OverlayKindFromKeyword(std::string_view word) {
  // The comparison is exact and case-sensitive, so "Text" finds nothing.
  for (int32_t k = 0; k < kOverlayKindCount; ++k) {
    if (kOverlayKindKeywords[k] == word) {
      return k;
    }
  }
  return kOverlayNone;
}

// The control is left out: a unique_ptr cannot be copied, and a copy must not share a window
// control.
TOverlayLoc::TOverlayLoc(const TOverlayLoc& other)
    : shape(other.shape),
      options(other.options),
      id(other.id),
      x(other.x),
      y(other.y),
      width(other.width),
      height(other.height),
      drawnState(other.drawnState) {}

TOverlayLoc& TOverlayLoc::operator=(const TOverlayLoc& other) {
  if (this != &other) {
    shape = other.shape;
    options = other.options;
    id = other.id;
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    drawnState = other.drawnState;
    // The target's own control is destroyed, as it belonged to the place being overwritten. The
    // self-assignment check keeps it in the same-object case.
    control.reset();
  }
  return *this;
}

// The control and the drawn state do not take part.
bool TOverlayLoc::SamePlace(const TOverlayLoc& o) const {
  return shape == o.shape && options == o.options && id == o.id && x == o.x && y == o.y &&
         width == o.width && height == o.height;
}

TImageOverlay::TImageOverlay(int32_t kind) : kind(kind) {}

void TImageOverlay::Clear() {
  text.clear();
  comment.clear();
  keywordText.clear();
  displayText.clear();
  locations.clear();
}

void TImageOverlay::DestroyControls(uint32_t selector) {
  for (size_t i = 0; i < locations.size(); ++i) {
    if (Names(selector, locations[i], i == 0)) {
      locations[i].control.reset();
      // The place is marked hidden together with losing its control.
      locations[i].drawnState = 0;
    }
  }
}

TOverlayLoc* TImageOverlay::FindLocation(uint32_t selector) {
  // The non-const form reuses the const search and only casts the result.
  return const_cast<TOverlayLoc*>(std::as_const(*this).FindLocation(selector));
}

const TOverlayLoc* TImageOverlay::FindLocation(uint32_t selector) const {
  if (locations.empty()) {
    return nullptr;
  }
  if (selector == kSelectOwnBox) {
    return &locations.front();
  }
  // Other selectors compare only the low 29 bits, in order, so the own box itself is returned when
  // its id matches.
  for (const TOverlayLoc& place : locations) {
    if ((place.id & kSelectIdMask) == (selector & kSelectIdMask)) {
      return &place;
    }
  }
  return nullptr;
}

bool TImageOverlay::HasLocationId(uint32_t id) const {
  for (const TOverlayLoc& place : locations) {
    if (place.id == id) {
      return true;
    }
  }
  return false;
}

bool TImageOverlay::HasControls() const {
  return kind != kOverlaySubject && kind != kOverlaySound && kind != kOverlayComment &&
         !locations.empty();
}

bool TImageOverlay::IsFocusable() const {
  return HasControls() && !(kind >= kOverlayOk && kind <= kOverlayImageNotes);
}

uint32_t TImageOverlay::HitTest(int x, int y) const {
  // With fewer than two places there is only the own box and no hotspot to hit.
  if (locations.size() < 2) {
    return 0;
  }
  // Walking down from the last place lets later hotspots win where they overlap, and stopping at 1
  // skips the own box.
  for (size_t i = locations.size() - 1; i >= 1; --i) {
    const TOverlayLoc& p = locations[i];
    if ((p.options & kHotspotBox) == 0) {
      continue;
    }
    // Widening to 64 bits keeps the sums and the fourth-power products of the ellipse test from
    // overflowing 32 bits.
    const int64_t left = p.x;
    const int64_t top = p.y;
    const int64_t right = left + p.width;
    const int64_t bottom = top + p.height;
    if (p.shape == kShapeEllipse) {
      // Inside the ellipse when ((x-cx)/rx)^2 + ((y-cy)/ry)^2 <= 1, in
      // doubled integer coordinates to keep the centre exact.
      const int64_t rx2 = right - left;
      const int64_t ry2 = bottom - top;
      if (rx2 <= 0 || ry2 <= 0) {
        continue;
      }
      // Example: a box at 500,500 of 100 by 100 gives rx2 = ry2 = 100. The point 505,505 gives dx
      // = dy = -90, and 8100·10000 twice is 162,000,000. That is above 100^4 = 100,000,000, so the
      // point is outside.
      const int64_t dx = 2 * x - (left + right);
      const int64_t dy = 2 * y - (top + bottom);
      if (dx * dx * ry2 * ry2 + dy * dy * rx2 * rx2 <= rx2 * rx2 * ry2 * ry2) {
        return p.id;
      }
    } else if (p.shape == kShapeRectangle) {
      // The box is half-open, so the right and bottom edges are not inside. Shapes other than 2
      // and 5 are never hit.
      if (x >= left && x < right && y >= top && y < bottom) {
        return p.id;
      }
    }
  }
  return 0;
}

std::string TImageOverlay::FormatValueRange() const {
  // Example: 1.5 with 1 decimal and 3.0 with 0 decimals give "1.5-3"; equal bounds give "1.5".
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(lowDecimals), lowValue);
  std::string s = buf;
  if (lowValue < highValue) {
    std::snprintf(buf, sizeof buf, "-%.*f", static_cast<int>(highDecimals), highValue);
    s += buf;
  }
  return s;
}

bool TImageOverlay::operator==(const TImageOverlay& o) const {
  // The decimals, keyword text, display text, window and controls are not compared.
  if (text != o.text || comment != o.comment || kind != o.kind || state != o.state ||
      lowValue != o.lowValue || highValue != o.highValue ||
      locations.size() != o.locations.size()) {
    return false;
  }
  for (size_t i = 0; i < locations.size(); ++i) {
    if (!locations[i].SamePlace(o.locations[i])) {
      return false;
    }
  }
  return true;
}

int OverlayFontIndex(const TImageOverlay& overlay) {
  if (overlay.kind == kOverlayFeature) {
    return 2;
  }
  if (overlay.kind >= kOverlayOk && overlay.kind <= kOverlayImageNotes) {
    return 1;
  }
  return 0;
}

const TImageOverlay* FindOverlay(TOverlayListRef list, int32_t kind, const TImageOverlay* after) {
  size_t start = 0;
  // The start is found by value equality, not by address, so the first overlay equal to `after`
  // sets it.
  if (after != nullptr) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == *after) {
        start = i + 1;
        break;
      }
    }
  }
  for (size_t i = start; i < list.size(); ++i) {
    const TImageOverlay& o = list[i];
    if (kind == kOverlayNone ? o.HasControls() : o.kind == kind)
      return &o;
  }
  return nullptr;
}

// Example: with 256, 257 and 258 in use, the walk from lower_bound(256) steps past each and
// returns 259. The set is ordered, so the walk stops at the first gap. Without reserve, the same
// id comes back on the next call.
uint32_t TLocationIdSet::NewId(int32_t kind, bool reserve) {
  uint32_t id = 0;
  switch (kind) {
    case kOverlayOk:
      id = kOkButtonId;
      break;
    case kOverlayCancel:
      id = kCancelButtonId;
      break;
    case kOverlayNotes:
      id = kNotesButtonId;
      break;
    case kOverlayImageNotes:
      id = kImageNotesButtonId;
      break;
    default:
      break;
  }
  // A button's fixed id is its command id; a second place that would take an
  // id already in use gets an ordinary one, so that ids stay unique.
  if (id == 0 || Contains(id)) {
    id = kFirstLocationId;
    for (auto it = ids_.lower_bound(id); it != ids_.end() && *it == id; ++it) {
      ++id;
    }
  }
  if (reserve) {
    ids_.insert(id);
  }
  return id;
}

}  // namespace nivra
