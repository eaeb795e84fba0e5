// The overlay editing rules of the editor's image window, without a window
// or a document: where a new overlay is placed, where the usual overlays of
// a character image go, where the stacking commands move an overlay, which
// state a new STATE overlay takes, and what the overlay menu offers.
//
// Places are in image units (thousandths of the picture's width and
// height, store/overlay.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "images/image_caption.h"
#include "shell/popup_menu.h"
#include "store/image_info_desc.h"
#include "store/overlay.h"

namespace nivra {

// Alignment of the push buttons on an image (stored): -1 the data set's
// default (an image's own value only), 0 unaligned, and kAlignVertical (1)
// and kAlignHorizontal (2) of the image settings (store/image_info_desc.h).
enum ButtonAlignmentValue : int32_t {
  kAlignUseDefault = -1,
  kAlignUnaligned = 0,
};

// The alignment in force for an image: its own unless that is -1, else the
// data set's default (|hasSettings|: the data set has an image-settings
// record), 0 without one.
int32_t EffectiveButtonAlignment(int32_t imageAlignment, bool hasSettings,
                                 int32_t defaultAlignment);

// What the placement of a new overlay depends on.
struct TPlacementInput {
  int32_t imageWidth = 0;  // the picture, pixels
  int32_t imageHeight = 0;
  double scaleX = 1.0;  // the window's horizontal and vertical scale
  double scaleY = 1.0;
  // The last right click, in image units; none: the keyboard's default place.
  std::optional<std::pair<int32_t, int32_t>> point;
  int32_t lineHeight = 0;        // text height of the overlay's font, pixels
  int32_t border = 1;            // the box's border, pixels
  uint32_t hotspotDefaults = 0;  // the data set's hotspot colour word
  uint32_t newOverlayFlags = 0;  // the data set's new-overlay option bits
  int32_t buttonWidth = 0;       // a push button, pixels
  int32_t buttonHeight = 0;
  int32_t alignment = kAlignUnaligned;  // in force (EffectiveButtonAlignment)
  bool characterSubject = false;        // Notes (else Image notes) is the third button
};

// The place a new overlay of |kind| gets (appended by PlaceNewOverlay):
// a hotspot a 200-high rectangle in the data set's hotspot colours; a push
// button its own size, lined up with the buttons of |list| along the
// alignment with one and a half buttons between them; any other overlay the
// new-overlay options and one line of its font, 300 wide (a hotspot 200) and
// never past the right edge. At the right click, or without one at
// (350, 450), a button at (800, 500) vertically or (500, 800) otherwise.
// Without a picture (a size or scale of 0) a text place is one line high and
// a button's size counts as 0.
TOverlayLoc NewOverlayPlace(int32_t kind, TOverlayListRef list, const TPlacementInput& in);
// Appends NewOverlayPlace to |overlay|'s places.
void PlaceNewOverlay(TImageOverlay& overlay, TOverlayListRef list, const TPlacementInput& in);

// The places of the usual STATE overlays after the first at |start|: each
// 25 right and 50 down, x wrapping back by 145 past 350 and y by 280 past
// 650. Returns |count| places, the first being |start|.
std::vector<std::pair<int32_t, int32_t>> UsualStatePlaces(std::pair<int32_t, int32_t> start,
                                                          int count);

// The first state number (1-based) from |start| (0-based) on, then from 0,
// that no STATE overlay of |list| shows; |stateNumberOf| gives the number of
// a state id, 0 when it is not a state of the character. 0 when every state
// is shown, or the character has no states or is not multistate.
int32_t FirstUnusedState(TOverlayListRef list, int32_t stateCount, bool multistate, int32_t start,
                         const std::function<int32_t(int32_t stateId)>& stateNumberOf);

// The stacking commands (800 "&Higher" to 803 "On &bottom") on the place
// with |id|: the location id after which the overlay (or, for a hotspot,
// that hotspot within its overlay) is to go, 0 for the front (for a
// hotspot: right after its overlay's own box); none when the command
// changes nothing (already at that end, no neighbour with controls, an id
// that no overlay owns).
std::optional<uint32_t> StackTarget(int command, TOverlayListRef list, uint32_t id);

// The id of the last overlay's first place (|ownBox|) or last place; 0 when
// the list is empty or the last overlay has no place.
uint32_t LastOverlayId(TOverlayListRef list, bool ownBox);

// What the overlay menu is built from.
struct TOverlayMenuInput {
  bool onControl = false;  // the right click was on an overlay's control
  int32_t subjectKind = -1;
  int32_t charType = 0;                       // the character's type (subject kind character)
  bool hasSettings = false;                   // the data set has an image-settings record
  int32_t defaultAlignment = 0;               // its default alignment
  int32_t imageAlignment = kAlignUseDefault;  // the shown image's own value
};

// The alignment value an "&Align buttons" entry (750 "Use &default" to 753
// "&Unaligned") stores. REQUIRES: 750 <= command <= 753.
int32_t AlignmentOfCommand(int command);

// The "Use &default" entry of "&Align buttons": with image settings, the
// default in force follows: "Use &default (currently vertically)".
std::string AlignDefaultText(bool hasSettings, int32_t defaultAlignment);

// The overlay menu: on a control "&Edit overlay", "&Delete overlay" and
// "&Stack overlay" first; then "Delete a&ll overlays", "&Insert overlay"
// (by subject kind and character type), "&Align buttons" with the image's
// own value checked, "Ima&ge settings..." and "&Cancel".
TMenuEntries OverlayMenu(const TOverlayMenuInput& in);

}  // namespace nivra
