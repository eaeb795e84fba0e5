// The overlay kinds of image annotations: the index of each kind's keyword
// ("@text" ... "@comment") in annotation texts. Both programs store these
// numbers (the editor in its image records, both in directives files), so
// they are defined once, here: never renumber them. Each program keeps its
// own values for kinds that are never stored, named as such beside its
// overlay model.
#pragma once

#include <cstdint>
#include <string_view>

namespace nivra {

enum OverlayKind : int32_t {
  kOverlayText = 0,
  kOverlayItem = 1,
  kOverlayFeature = 2,
  kOverlayState = 3,
  kOverlayValue = 4,
  kOverlayUnits = 5,
  kOverlayEnter = 6,
  kOverlaySubject = 7,
  kOverlaySound = 8,
  kOverlayHeading = 9,
  kOverlayKeyword = 10,
  kOverlayOk = 11,
  kOverlayCancel = 12,
  kOverlayNotes = 13,
  kOverlayImageNotes = 14,
  kOverlayComment = 15,
};
inline constexpr int32_t kOverlayKindCount = 16;

// The lower-case keyword of each stored kind, by number (string literals:
// data() is a terminated string).
inline constexpr std::string_view kOverlayKindKeywords[kOverlayKindCount] = {
    "text",  "item",    "feature", "state", "value",  "units", "enter",      "subject",
    "sound", "heading", "keyword", "ok",    "cancel", "notes", "imagenotes", "comment",
};

}  // namespace nivra
