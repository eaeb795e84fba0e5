/*
 * Decides where newly inserted overlays go and builds the image window's overlay menu. It gives a
 * new overlay its place, with push buttons lined up against the OK, Cancel and notes buttons
 * already there. It also lays out the spots of the usual state overlays, finds the next state
 * without an overlay, and names the neighbour a stacking command moves a place next to. Positions
 * are in image units, 1000 spanning the picture.
 */
#include "images/overlay_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "images/drag_gesture.h"
#include "images/image_view_commands.h"
#include "images/overlay_geometry.h"
#include "shell/print_layout.h"
#include "store/char_base_desc.h"

namespace nivra {

namespace {

constexpr int32_t kFull = 1000;  // the picture's width or height in image units

// The size of a push button in image units along one side.
int32_t ButtonUnits(int32_t pixels, int32_t imagePixels, double scale) {
  // Pixels become thousandths of the picture, then are divided by the scale and rounded. For
  // example, 24 pixels of a 200-pixel picture at scale 0.5 are 120, then 240 units. No picture
  // size or no scale gives 0.
  if (imagePixels <= 0 || !(scale > 0))
    return 0;
  return static_cast<int32_t>(static_cast<double>(MulDiv(pixels, kFull, imagePixels)) / scale +
                              0.5);
}

TMenuEntry Popup(std::string text, TMenuEntries entries) {
  TMenuEntry e;
  e.text = std::move(text);
  e.popup = std::move(entries);
  return e;
}

// The overlay and the index of the place with |id|; none when no overlay of
// |list| owns it.
std::optional<std::pair<size_t, size_t>> FindPlace(TOverlayListRef list, uint32_t id) {
  // Id 0 never matches; otherwise the first overlay holding |id|, and its first such place, wins.
  if (id == 0)
    return std::nullopt;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& places = list[i].locations;
    for (size_t p = 0; p < places.size(); ++p)
      if (places[p].id == id)
        return std::make_pair(i, p);
  }
  return std::nullopt;
}

uint32_t FirstId(const TImageOverlay& overlay) {
  return overlay.locations.empty() ? 0 : overlay.locations.front().id;
}

}  // namespace

// The image's own alignment wins. "Use default" falls to the settings' default, or to unaligned
// when there are no settings.
int32_t EffectiveButtonAlignment(int32_t imageAlignment, bool hasSettings,
                                 int32_t defaultAlignment) {
  if (imageAlignment != kAlignUseDefault)
    return imageAlignment;
  return hasSettings ? defaultAlignment : kAlignUnaligned;
}

TOverlayLoc NewOverlayPlace(int32_t kind, TOverlayListRef list, const TPlacementInput& in) {
  TOverlayLoc p;
  const bool hotspot = kind == kOverlayHotspot;
  if (hotspot) {
    // A hotspot starts as a rectangle 200 units high, with the hotspot defaults and the box
    // option.
    p.options = in.hotspotDefaults | kHotspotBox;
    p.shape = kShapeRectangle;
    p.height = 200;
  } else {
    p.options =
        in.newOverlayFlags & (kOptOmitText | kOptKeepComments | kOptCentre | kOptIntegralHeight);
    const double drawnHeight = static_cast<double>(in.imageHeight) * in.scaleY;
    if (p.options & kOptIntegralHeight) {
      // -1 asks for one line of text, which HeightUnits counts in lines.
      p.height = -1;
    } else if (drawnHeight > 0) {
      // Otherwise the height is one line with its borders and a pixel, in units of the drawn
      // height: 19 pixels on a picture drawn 400 high is 47.5, rounded to 48.
      p.height = PlaceCoordinate(static_cast<int64_t>(
          (in.lineHeight + 2 * in.border + 1) * static_cast<double>(kFull) / drawnHeight + 0.5));
    } else {
      p.height = 0;  // one line
    }
  }
  // Without a clicked point a new overlay starts at (350, 450).
  int32_t x = in.point ? in.point->first : 350;
  int32_t y = in.point ? in.point->second : 450;

  if (kind >= kOverlayOk && kind <= kOverlayImageNotes) {
    const int32_t bh = ButtonUnits(in.buttonHeight, in.imageHeight, in.scaleY);
    const int32_t bw = ButtonUnits(in.buttonWidth, in.imageWidth, in.scaleX);
    p.width = kUnsetCoordinate;
    p.height = kUnsetCoordinate;
    // Any alignment other than horizontal, unaligned included, lines buttons up vertically.
    const int32_t a = in.alignment == kAlignHorizontal ? kAlignHorizontal : kAlignVertical;
    if (!in.point) {
      // Default spots are the right side for a column and the bottom for a row.
      x = a == kAlignVertical ? 800 : 500;
      y = a == kAlignVertical ? 500 : 800;
    }
    x = std::max(0, std::min(x, kFull - bw));
    y = std::max(0, std::min(y, kFull - bh));
    // The buttons already there, OK, Cancel and Notes (Image notes): the
    // last of them decides the other coordinate.
    const int32_t third = in.characterSubject ? kOverlayNotes : kOverlayImageNotes;
    // Each existing button copies its cross-axis coordinate into the new one and records its
    // position along the axis, in the order OK, Cancel, notes.
    std::optional<int32_t> along[3];
    const int32_t kinds[3] = {kOverlayOk, kOverlayCancel, third};
    for (int k = 0; k < 3; ++k) {
      const TImageOverlay* b = FindOverlay(list, kinds[k], nullptr);
      if (b == nullptr)
        continue;
      const int32_t bx = GetX(*b, kSelectOwnBox, nullptr);
      const int32_t by = GetY(*b, kSelectOwnBox, nullptr);
      if (a == kAlignVertical) {
        x = bx;
        along[k] = by;
      } else {
        y = by;
        along[k] = bx;
      }
    }
    const std::optional<int32_t>& o = along[0];
    const std::optional<int32_t>& c = along[1];
    const std::optional<int32_t>& n = along[2];
    const int32_t s = a == kAlignVertical ? bh : bw;
    // The gap is one and a half button lengths, rounded up: 40 gives 60.
    const int32_t gap = s + (s + 1) / 2;
    std::optional<int32_t> t;
    if (kind == kOverlayOk) {
      // OK goes before Cancel by the spacing from Cancel to notes, or one gap before whichever of
      // them exists.
      if (c && n)
        t = *c - std::abs(*n - *c);
      else if (c || n)
        t = (c ? *c : *n) - gap;
    } else if (kind == kOverlayCancel) {
      // Cancel goes midway between OK and notes, a gap after OK, or a gap before notes. With OK at
      // 500 and a 60 gap it lands at 560.
      if (o && n)
        t = (*o + *n) / 2;
      else if (o)
        t = *o + gap;
      else if (n)
        t = *n - gap;
    } else {
      // The notes button follows Cancel by the spacing from OK to Cancel, or one gap after
      // whichever of them exists.
      if (o && c)
        t = *c + std::abs(*c - *o);
      else if (o || c)
        t = (o ? *o : *c) + gap;
    }
    // A computed spot is pulled back so the button ends at 1000 at most, then kept at 0 or above.
    // With no other buttons the default or clicked spot stands.
    if (t) {
      if (s + *t > kFull)
        t = kFull - s;
      t = std::max(*t, 0);
      if (a == kAlignVertical)
        y = *t;
      else
        x = *t;
    }
  } else {
    // Other overlays are 200 units wide for a hotspot and 300 otherwise, cut to what is left right
    // of x: at x 850 the width is 150.
    p.width = PlaceCoordinate(std::min(hotspot ? 200 : 300, kFull - x));
  }
  p.x = PlaceCoordinate(x);
  p.y = PlaceCoordinate(y);
  return p;
}

void PlaceNewOverlay(TImageOverlay& overlay, TOverlayListRef list, const TPlacementInput& in) {
  overlay.locations.push_back(NewOverlayPlace(overlay.kind, list, in));
}

std::vector<std::pair<int32_t, int32_t>> UsualStatePlaces(std::pair<int32_t, int32_t> start,
                                                          int count) {
  std::vector<std::pair<int32_t, int32_t>> places;
  auto [x, y] = start;
  for (int i = 0; i < count; ++i) {
    places.emplace_back(x, y);
    // Each next place moves 25 right and 50 down; past x 350 it steps back 145, and past y 650
    // back 280. From (100, 600) come (125, 650), then (150, 370).
    x = x + 25 > 350 ? x - 145 : x + 25;
    y = y + 50 > 650 ? y - 280 : y + 50;
  }
  return places;
}

int32_t FirstUnusedState(TOverlayListRef list, int32_t stateCount, bool multistate, int32_t start,
                         const std::function<int32_t(int32_t stateId)>& stateNumberOf) {
  if (!multistate || stateCount <= 0)
    return 0;
  // Marks the 1-based numbers that state overlays already show; without |stateNumberOf| nothing is
  // marked.
  std::vector<bool> used(static_cast<size_t>(stateCount), false);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].kind != kOverlayState)
      continue;
    const int32_t number = stateNumberOf ? stateNumberOf(list[i].state) : 0;
    if (number >= 1 && number <= stateCount)
      used[static_cast<size_t>(number - 1)] = true;
  }
  // Searches from the 0-based index |start| to the end, then wraps to the beginning, and returns a
  // 1-based number. With 3 states, state 1 used and start 0, it returns 2. It returns 0 when all
  // states are used or the character is not multistate.
  const int32_t from = std::clamp(start, 0, stateCount);
  for (int32_t i = from; i < stateCount; ++i)
    if (!used[static_cast<size_t>(i)])
      return i + 1;
  for (int32_t i = 0; i < from; ++i)
    if (!used[static_cast<size_t>(i)])
      return i + 1;
  return 0;
}

uint32_t LastOverlayId(TOverlayListRef list, bool ownBox) {
  if (list.size() == 0)
    return 0;
  const auto& places = list[list.size() - 1].locations;
  if (places.empty())
    return 0;
  // The result is the last overlay's own-box id, or its last place's id. An empty list or an
  // overlay without places gives 0.
  return ownBox ? places.front().id : places.back().id;
}

std::optional<uint32_t> StackTarget(int command, TOverlayListRef list, uint32_t id) {
  const auto at = FindPlace(list, id);
  if (!at)
    return std::nullopt;
  const auto [index, place] = *at;
  const auto& places = list[index].locations;
  // Place 0 is the own box, so place 1 is the lowest hotspot, and stacking stays among this
  // overlay's hotspots.
  if (place > 0) {  // a hotspot, within its overlay
    // Higher yields the id one above, Lower the id two below, Top the last id and Bottom 0. The
    // result is none when the place already sits at that end.
    switch (command) {
      case kCmStackHigher:
        if (place + 1 >= places.size())
          return std::nullopt;
        return places[place + 1].id;
      case kCmStackLower:
        if (place == 1)
          return std::nullopt;
        return places[place - 2].id;
      case kCmStackTop:
        if (place + 1 >= places.size())
          return std::nullopt;
        return places.back().id;
      case kCmStackBottom:
        if (place == 1)
          return std::nullopt;
        return 0u;
      default:
        return std::nullopt;
    }
  }
  switch (command) {
    case kCmStackHigher:
      // Overlays without controls are skipped; the next overlay with controls gives its first id.
      for (size_t j = index + 1; j < list.size(); ++j)
        if (list[j].HasControls())
          return FirstId(list[j]);
      return std::nullopt;
    case kCmStackLower: {
      // Finds the nearest earlier overlay with controls and yields the first id of the overlay
      // before it, or 0 when that one is first. From index 3, with controls on overlay 2, this
      // gives overlay 1's first id.
      for (size_t j = index; j-- > 0;) {
        if (!list[j].HasControls())
          continue;
        if (j == 0)
          return 0u;
        return FirstId(list[j - 1]);
      }
      return std::nullopt;
    }
    // Top yields the last overlay's own-box id and Bottom yields 0. Either gives none when the
    // overlay is already last or first.
    case kCmStackTop:
      if (index + 1 == list.size())
        return std::nullopt;
      return LastOverlayId(list, true);
    case kCmStackBottom:
      if (index == 0)
        return std::nullopt;
      return 0u;
    default:
      return std::nullopt;
  }
}

std::string AlignDefaultText(bool hasSettings, int32_t defaultAlignment) {
  std::string text = "Use &default";
  if (hasSettings) {
    text += " (currently ";
    text += defaultAlignment == kAlignVertical     ? "vertically"
            : defaultAlignment == kAlignHorizontal ? "horizontally"
                                                   : "unaligned";
    text += ")";
  }
  return text;
}

int32_t AlignmentOfCommand(int command) {
  static constexpr int32_t kValues[] = {kAlignUseDefault, kAlignVertical, kAlignHorizontal,
                                        kAlignUnaligned};
  // Indexes by offset from kCmAlignDefault, so the four alignment commands must follow it in this
  // table's order.
  return kValues[command - kCmAlignDefault];
}

TMenuEntries OverlayMenu(const TOverlayMenuInput& in) {
  TMenuEntries menu;
  if (in.onControl) {
    menu.push_back(MenuItem(kCmEditOverlay, "&Edit overlay"));
    menu.push_back(MenuItem(kCmDeleteOverlay, "&Delete overlay"));
    menu.push_back(
        Popup("&Stack overlay",
              {MenuItem(kCmStackHigher, "&Higher"), MenuItem(kCmStackLower, "&Lower"),
               MenuItem(kCmStackTop, "On &top"), MenuItem(kCmStackBottom, "On &bottom")}));
    menu.push_back(MenuSeparator());
  }
  menu.push_back(MenuItem(kCmDeleteAllOverlays, "Delete a&ll overlays"));

  const bool multistate = IsMultistateType(in.charType);
  const bool numeric = in.charType == kCharInteger || in.charType == kCharReal;
  TMenuEntries insert{MenuItem(kCmInsertText, "&Text")};
  switch (in.subjectKind) {
    case kSubjectItem:
      insert.push_back(MenuItem(kCmInsertItem, "&Item (taxon) name"));
      break;
    case kSubjectCharacter:
      insert.push_back(MenuSeparator());
      insert.push_back(MenuItem(kCmInsertUsual, "&All usual overlays"));
      insert.push_back(MenuItem(kCmInsertFeature, "&Feature description"));
      // State needs a multistate character, and Value and Units a numeric one; Enter shows for any
      // character that is not multistate.
      if (multistate)
        insert.push_back(MenuItem(kCmInsertState, "&State"));
      if (numeric) {
        insert.push_back(MenuItem(kCmInsertValue, "&Value"));
        insert.push_back(MenuItem(kCmInsertUnits, "&Units"));
      }
      if (!multistate)
        insert.push_back(MenuItem(kCmInsertEnter, "&Enter"));
      insert.push_back(MenuItem(kCmInsertHotspot, "&Hotspot"));
      break;
    case kSubjectStartup:
      insert.push_back(MenuItem(kCmInsertHeading, "&Heading"));
      break;
    case kSubjectTaxonKeywords:
    case kSubjectCharacterKeywords:
      insert.push_back(MenuItem(kCmInsertKeyword, "&Keyword"));
      insert.push_back(MenuItem(kCmInsertHotspot, "&Hotspot"));
      break;
    default:
      break;
  }
  insert.push_back(MenuSeparator());
  insert.push_back(MenuItem(kCmInsertOk, "&Ok"));
  insert.push_back(MenuItem(kCmInsertCancel, "&Cancel"));
  // The third button is Notes for a character and Image notes for every other subject.
  if (in.subjectKind == kSubjectCharacter)
    insert.push_back(MenuItem(kCmInsertNotes, "&Notes"));
  else
    insert.push_back(MenuItem(kCmInsertImageNotes, "I&mage notes"));
  menu.push_back(Popup("&Insert overlay", std::move(insert)));
  menu.push_back(MenuSeparator());

  TMenuEntries align{
      MenuItem(kCmAlignDefault, AlignDefaultText(in.hasSettings, in.defaultAlignment)),
      MenuItem(kCmAlignVertical, "&Vertically"), MenuItem(kCmAlignHorizontal, "&Horizontally"),
      MenuItem(kCmAlignNone, "&Unaligned")};
  for (TMenuEntry& entry : align) {
    entry.checkable = true;
    // Checks the entry equal to the image's stored alignment, so "use default" shows checked
    // rather than what it resolves to.
    entry.checked = in.imageAlignment == AlignmentOfCommand(entry.id);
  }
  menu.push_back(Popup("&Align buttons", std::move(align)));
  menu.push_back(MenuItem(kCmImageSettings, "Ima&ge settings..."));
  menu.push_back(MenuSeparator());
  menu.push_back(MenuItem(kCmOverlayMenuCancel, "&Cancel"));
  return menu;
}

}  // namespace nivra
