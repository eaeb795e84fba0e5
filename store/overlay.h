// The overlay model: the overlays of an image in memory.
//
// An overlay (`TImageOverlay`) is a text, a button or a set of hotspots lying
// on an image at places (`TOverlayLoc`) given in thousandths of the image's
// width and height. The first place is the overlay's own box; further places
// are hotspots. The image record stores overlays, the document edits them and
// the image window shows them; this header holds only their data. A place's
// control is an opaque object that the window layer attaches later and that
// the place owns.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/overlay_kinds.h"

namespace nivra {

class TImageWindow;  // the window layer's image window; never used here

// The editor's overlay kinds that are never stored; the stored kinds (0 to
// 15) are those of vocabulary/overlay_kinds.h.
enum UnstoredOverlayKind : int32_t {
  kOverlayNone = -1,         // no kind yet
  kOverlayHotspot = -2,      // a single hotspot place added to another overlay
  kOverlayButtonBlock = -3,  // the block that lays out the buttons
};

// The keyword of kinds 0 to 15 ("text" ... "comment"); empty for other kinds.
std::string_view OverlayKindKeyword(int32_t kind);
// The kind whose keyword is exactly `word` (lower case), or kOverlayNone.
int32_t OverlayKindFromKeyword(std::string_view word);

// Place shapes (stored in the low 8 bits of a stored location).
enum LocationShape : uint32_t {
  kShapeOwnBox = 0,
  kShapeDoubleFrame = 1,
  kShapeRectangle = 2,
  kShapeLine = 3,
  kShapeLineAlt = 4,
  kShapeEllipse = 5,
};

// Bits of a place's option word. For the own box: option bits 0-3. For a
// hotspot: the RGB colour in bits 0-23 and bits 24-26. Stored: never change.
constexpr uint32_t kOptOmitText = 1u << 0;        // key N
constexpr uint32_t kOptKeepComments = 1u << 1;    // key C
constexpr uint32_t kOptCentre = 1u << 2;          // key M
constexpr uint32_t kOptIntegralHeight = 1u << 3;  // height in whole lines
constexpr uint32_t kHotspotColourMask = 0x00FFFFFFu;
constexpr uint32_t kHotspotBox = 1u << 24;        // hit-testable hotspot
constexpr uint32_t kHotspotPopup = 1u << 25;      // key P
constexpr uint32_t kHotspotOwnColour = 1u << 26;  // key F

// An absent coordinate or size.
constexpr int16_t kUnsetCoordinate = -32768;

// Location selectors: name places of an overlay.
constexpr uint32_t kSelectOwnBox = 0x80000000u;
constexpr uint32_t kSelectHotspots = 0x40000000u;
constexpr uint32_t kSelectPopups = 0x20000000u;
constexpr uint32_t kSelectAll = 0xE0000000u;
constexpr uint32_t kSelectIdMask = 0x1FFFFFFFu;

// Fixed location ids of the push buttons (also their command ids).
constexpr uint32_t kOkButtonId = 1;
constexpr uint32_t kCancelButtonId = 2;
constexpr uint32_t kNotesButtonId = 8;
constexpr uint32_t kImageNotesButtonId = 11;
// The first id handed to other places.
constexpr uint32_t kFirstLocationId = 256;

// The window layer's control of one place. Destroying it removes the control
// from the screen.
class TOverlayControl {
 public:
  virtual ~TOverlayControl() = default;
};

// One place of an overlay.
struct TOverlayLoc {
  uint32_t shape = 0;    // LocationShape
  uint32_t options = 0;  // option bits (own box) or colour word (hotspot)
  uint32_t id = 0;       // unique within the image; 0 until one is given
  int16_t x = 0;         // left edge, thousandths of the image width
  int16_t y = 0;         // top edge, thousandths of the image height
  int16_t width = 0;
  int16_t height = 0;                        // above 0 units; 0 one line; -n n lines
  std::unique_ptr<TOverlayControl> control;  // never copied, never stored
  uint32_t drawnState = 0;                   // 0 hidden, 1 shown, 2 highlighted

  TOverlayLoc() = default;
  // Copies every field except the control, which the copy does not have.
  TOverlayLoc(const TOverlayLoc& other);
  TOverlayLoc& operator=(const TOverlayLoc& other);
  TOverlayLoc(TOverlayLoc&&) noexcept = default;
  TOverlayLoc& operator=(TOverlayLoc&&) noexcept = default;

  // Equal geometry and identity: shape, options, id, x, y, width, height.
  bool SamePlace(const TOverlayLoc& other) const;
};

// One overlay of an image.
class TImageOverlay {
 public:
  // A new overlay of `kind`: empty texts, no places, state -1, both bounds 0
  // with 0 decimals, no window.
  explicit TImageOverlay(int32_t kind = kOverlayNone);
  // Copies every field; the places are copied without their controls and the
  // window pointer is kept.
  TImageOverlay(const TImageOverlay& other) = default;
  TImageOverlay& operator=(const TImageOverlay& other) = default;
  TImageOverlay(TImageOverlay&&) noexcept = default;
  TImageOverlay& operator=(TImageOverlay&&) noexcept = default;

  // Empties the texts and the places (destroying their controls).
  void Clear();

  // Destroys the controls of the places named by `selector`: the own box by
  // bit 31, every hotspot by bit 30 or 29, any place by its id (bits 0-28).
  void DestroyControls(uint32_t selector);

  // The place named by `selector`: the own box for kSelectOwnBox, else the
  // place with that id (bits 0-28); null when there is none.
  TOverlayLoc* FindLocation(uint32_t selector);
  const TOverlayLoc* FindLocation(uint32_t selector) const;
  bool HasLocationId(uint32_t id) const;

  // True when the overlay shows controls: its kind is none of subject, sound
  // and comment, and it has at least one place.
  bool HasControls() const;
  // True when it has controls and is not a push button (kinds 11 to 14).
  bool IsFocusable() const;

  // The id of the hotspot under a point in image units, the last one first;
  // 0 when none. Only places with kHotspotBox count; shape 5 tests the
  // ellipse in the rectangle, shape 2 the rectangle.
  uint32_t HitTest(int x, int y) const;

  // The value range of a value overlay: the lower bound with its decimals,
  // and "-" and the upper bound when the lower one is below it.
  std::string FormatValueRange() const;

  // Equal texts, comment, kind, state, bounds, and pairwise equal places.
  bool operator==(const TImageOverlay& other) const;

  std::string text;     // text 1: the overlay's own text (stored rich text)
  std::string comment;  // text 2: its comments, joined by blanks
  int32_t kind;
  std::vector<TOverlayLoc> locations;  // own box first, then the hotspots
  int32_t state = -1;                  // state id of a state overlay
  float lowValue = 0.0f;
  uint8_t lowDecimals = 0;
  float highValue = 0.0f;
  uint8_t highDecimals = 0;
  std::string keywordText;         // text 3: the keywords of a keyword overlay
  TImageWindow* window = nullptr;  // the window that shows it; not owned
  std::string displayText;         // the text last composed for display
};

// The font column of an overlay: 2 feature, 1 push buttons, 0 the others.
int OverlayFontIndex(const TImageOverlay& overlay);

// An overlay list read in order, whether it holds its entries by value or
// (as the image window does, for stable addresses) by owning pointer.
class TOverlayListRef {
 public:
  TOverlayListRef() = default;
  TOverlayListRef(std::span<const TImageOverlay> list) : values_(list) {}
  TOverlayListRef(const std::vector<TImageOverlay>& list) : values_(list) {}
  TOverlayListRef(const std::vector<std::unique_ptr<TImageOverlay>>& list) : pointers_(list) {}

  size_t size() const { return values_.empty() ? pointers_.size() : values_.size(); }
  const TImageOverlay& operator[](size_t i) const {
    return values_.empty() ? *pointers_[i] : values_[i];
  }

 private:
  std::span<const TImageOverlay> values_;
  std::span<const std::unique_ptr<TImageOverlay>> pointers_;
};

// The first overlay of `kind` in `list` after the first overlay equal to
// `after` (from the start when `after` is null or has no equal). Kind -1
// finds the first overlay that has controls. Null when there is none.
const TImageOverlay* FindOverlay(TOverlayListRef list, int32_t kind, const TImageOverlay* after);

// The set of location ids in use in one image, and the rule that hands out
// new ones.
class TLocationIdSet {
 public:
  // The id for a new place of an overlay of `kind`: the push buttons' fixed
  // ids (1, 2, 8, 11) while free, otherwise the smallest id of 256 or more
  // that is not in use. With `reserve` the id is added to the set.
  uint32_t NewId(int32_t kind, bool reserve);

  bool Contains(uint32_t id) const { return ids_.count(id) != 0; }
  void Add(uint32_t id) { ids_.insert(id); }
  void Remove(uint32_t id) { ids_.erase(id); }
  void Clear() { ids_.clear(); }
  bool Empty() const { return ids_.empty(); }

 private:
  std::set<uint32_t> ids_;
};

}  // namespace nivra
