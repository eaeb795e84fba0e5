// Where the overlays of an image lie in an image window, and what their
// boxes say, without a window.
//
// Places are given in image units (thousandths of the picture's width and
// height, store/overlay.h); the window's layout (image_layout.h) turns them
// into client pixels. These rules are shared by every window that shows
// overlays of the editor's data sets: the image window, the editor's image
// view and its movable controls.
#pragma once

#include <cstdint>
#include <string>

#include "images/image_layout.h"
#include "store/overlay.h"

namespace nivra {

// --- Places in image units ---

// The x of the place named by |selector| (kSelectOwnBox or an id): 0 when
// the overlay has no such place. An unset x (kUnsetCoordinate) is 0, except
// for the own box of a units overlay, which then sits right after the entry
// box: GetX + GetWidth of |enter|'s own box (0 without |enter|).
int32_t GetX(const TImageOverlay& overlay, uint32_t selector, const TImageOverlay* enter);
// The y likewise; an unset y of a units overlay's own box is the entry
// box's y.
int32_t GetY(const TImageOverlay& overlay, uint32_t selector, const TImageOverlay* enter);
// The width of the named place, 0 when there is none.
int32_t GetWidth(const TImageOverlay& overlay, uint32_t selector);

// What a height in lines of text turns into.
struct TLineMetrics {
  int32_t lineHeight = 20;  // pixels of one line of the box's font
  int32_t border = 1;       // the box's border width in pixels
};

// The scale at which a height in lines is turned into image units: |scale|
// itself, or when it is 0, 1.0 in edit mode and the vertical scale of
// |layout| in preview mode.
double HeightScale(double scale, bool editMode, const TImageLayout& layout);

// A place's height in image units: |height| itself when it is above 0;
// otherwise the height of its lines of text (1 line for 0, |height| lines
// times |scale| rounded, at least 1, for a negative height) with the box's
// borders and one pixel, at |scale| on a picture |imageHeight| pixels high.
// 0 when |scale| or |imageHeight| is not above 0.
int32_t HeightUnits(int16_t height, double scale, int32_t imageHeight, const TLineMetrics& lines);

// --- Rectangles in the client area ---

// The client rectangle of |place| (a hotspot's outline, or where a place
// lies): its corners in image units through the unit factors and offsets of
// |layout|, rounded, less |scroll|. Except for the line shapes (3 and 4) a
// side of no length gets one pixel. Unset coordinates count as 0.
TLayoutRect PlaceClientRect(const TImageLayout& layout, const TOverlayLoc& place,
                            TLayoutPoint scroll);

// Where a control of a place is put (the sizing of its placement):
// |units| is the place's top-left corner in image units (GetX, GetY),
// |size| its width and height in image units (GetWidth, and HeightUnits at
// scale 0). A push button has |button|'s size, scaled with the picture in a
// scaled window in edit mode; in a scaled window in preview mode it keeps
// its size and its place relative to the shrunken picture, inside it.
// Other controls get the place's size in pixels, at least one pixel and, for
// a text place (not |hotspot|), one line high (scaled with the picture in a
// scaled window).
struct TControlPlacement {
  TLayoutPoint units;
  TLayoutSize size;
  bool button = false;
  bool hotspot = false;
  TLayoutSize buttonSize;
  int32_t lineHeight = 20;
};
TLayoutRect ControlRect(const TImageLayout& layout, TLayoutPoint scroll, bool editMode,
                        const TControlPlacement& place);

// --- Display texts ---

// The data set's texts that an overlay's box shows, in the text form the
// caller asks for (the text filter's form, which says how comments and
// formatting are treated). The editor's image window gives one over its
// document and image record; a window without a data set has none.
class TOverlayTextSource {
 public:
  virtual ~TOverlayTextSource() = default;
  // What the image belongs to (ImageOwnerKind: 0 an item, 1 a character).
  virtual int32_t OwnerKind() const = 0;
  // The owner item's name.
  virtual std::string ItemName(unsigned form) = 0;
  // The owner character's type (TCharType), 0 when it does not exist.
  virtual int32_t CharacterType() = 0;
  // The owner character's feature text.
  virtual std::string FeatureText(unsigned form) = 0;
  // The 1-based number of a state of the owner character, 0 when none.
  virtual uint32_t StateNumber(int32_t stateId) = 0;
  virtual std::string StateText(int32_t stateId, unsigned form) = 0;
  // The units of the owner (numeric) character.
  virtual std::string UnitsText(unsigned form) = 0;
};

// The labels of the push buttons (MeasureButtons sets them).
struct TButtonLabels {
  std::string ok = "OK";
  std::string cancel = "Cancel";
  std::string notes = "Notes";
};

// The label of a push-button kind: OK, Cancel, Notes for notes and image
// notes; empty for other kinds.
std::string GetButtonLabel(const TButtonLabels& labels, int32_t kind);

// The text forms asked of the data set: 0x700 (0xC00 for item names), plus
// 2 unless the box keeps its comments.
inline constexpr unsigned kTextForm = 0x700;
inline constexpr unsigned kItemNameForm = 0xC00;
inline constexpr unsigned kTextFormDropComments = 2;

// The text that |overlay|'s own box shows. Push buttons show their labels.
// Without a source (or without controls) a box shows the overlay's own text.
// With one, the data set's text comes first: an item overlay on an item's
// image the item's name; a feature overlay on a character's image the
// feature, its first letter in upper case; a state overlay on a multistate
// character's image "N." and the state's text; a value overlay on a numeric
// character's image the value range and the units; a units overlay the
// units. The omit option leaves the data set's text out (a state keeps its
// number). A blank joins the two texts unless the own text begins with one
// of ".,;:!".
std::string DisplayText(const TImageOverlay& overlay, TOverlayTextSource* source,
                        const TButtonLabels& labels);

}  // namespace nivra
