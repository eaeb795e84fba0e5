/*
 * Builds the overlays made by the insert and paste commands and places new push buttons. A table
 * row per command gives the overlay type, a bit mask of the figure kinds that accept it, the
 * default box, whether the property dialog opens, and whether flags start at 0. NewOverlay looks
 * up the row, rejects unfit kinds, builds the overlay and then adjusts it for its command. For the
 * button commands it uses the places from AlignedButtonPlace, which works on the measures from
 * MeasureButtons and the places from FindButtons. TAxis lets one set of spacing rules serve both a
 * row and a column.
 */
#include "annotator/core/insert_rules.h"

#include <algorithm>
#include <cstdlib>

#include "shell/print_layout.h"

namespace kelvarn {

namespace {

// Bits 0 to 4, one per figure kind; NewOverlay rejects kinds outside 0 to 4.
constexpr uint32_t kAllKinds = 0x1F;
constexpr uint32_t Kind(int k) {
  return 1u << k;
}

// One row of the insert commands' table.
struct TInsertRow {
  int32_t type;
  uint32_t kinds;  // bit per figure kind
  // The default box in thousandths; push buttons leave w and h unset.
  int32_t x, y, w, h;
  bool dialog;
  bool buttonFlags;  // flags 0, not the default flags
};

// The table is indexed by the enum's value, so its rows must stay in TInsertCommand order and
// number kInsertCommandCount.
const TInsertRow& RowOf(TInsertCommand c) {
  static constexpr TInsertRow kRows[kInsertCommandCount] = {
      {kOverlayText, kAllKinds, 250, 450, 500, 0, true, false},
      {kOverlayItem, Kind(1), 250, 450, 500, 0, true, false},
      {kOverlayFeature, Kind(0), 250, 450, 500, 0, true, false},
      {kOverlayFeature, Kind(0), 150, 300, 500, 0, false, false},  // Feature + All states
      {kOverlayState, Kind(0), 250, 450, 500, 0, true, false},
      {kOverlayValue, Kind(0), 250, 450, 500, 0, true, false},
      {kOverlayPlacing, Kind(0) | Kind(3) | Kind(4), 400, 400, 200, 200, true, true},
      {kOverlayEnter, kAllKinds, 450, 450, 100, 0, true, false},
      {kOverlayUnits, kAllKinds, 450, 450, 100, 0, true, false},
      {kOverlayHeading, Kind(2), 250, 450, 500, 0, true, false},
      {kOverlayKeyword, Kind(3) | Kind(4), 250, 450, 500, 0, true, false},
      {kOverlayOk, kAllKinds, 400, 400, kUnset, kUnset, false, true},
      {kOverlayCancel, kAllKinds, 400, 400, kUnset, kUnset, false, true},
      {kOverlayNotes, Kind(0), 400, 400, kUnset, kUnset, false, true},
      {kOverlayImageNotes, Kind(1) | Kind(2) | Kind(3) | Kind(4), 400, 400, kUnset, kUnset, true,
       true},
  };
  return kRows[static_cast<int>(c)];
}

// A place along the row (main axis x) or the column (main axis y).
struct TAxis {
  bool column;
  int32_t Main(const TPlace& p) const { return column ? p.y : p.x; }
  int32_t Cross(const TPlace& p) const { return column ? p.x : p.y; }
  TPlace Make(int32_t main, int32_t cross) const {
    return column ? TPlace{cross, main} : TPlace{main, cross};
  }
};

}  // namespace

// Menu ids form two runs of kInsertCommandCount, one for above and one for below, and the offset
// into a run is the enum value. In the tests 411 opens the above run and 445 is the last of the
// below run.
std::optional<TInsertCommandId> InsertCommandOf(int id) {
  if (id >= kCmInsertAbove && id < kCmInsertAbove + kInsertCommandCount)
    return TInsertCommandId{static_cast<TInsertCommand>(id - kCmInsertAbove), false};
  if (id >= kCmInsertBelow && id < kCmInsertBelow + kInsertCommandCount)
    return TInsertCommandId{static_cast<TInsertCommand>(id - kCmInsertBelow), true};
  return std::nullopt;
}

// Converts pixel sizes to thousandths of the picture with rounding: 60 px on 600 gives 100, and 25
// px on 400 gives 62.5, which rounds to 63.
TButtonMeasures MeasureButtons(int32_t buttonWidth, int32_t buttonHeight, int32_t imageWidth,
                               int32_t imageHeight) {
  TButtonMeasures m;
  // MulDiv gives 0 for a side of no size: no division by zero.
  m.sw = nivra::MulDiv(buttonWidth, 1000, imageWidth);
  m.sh = nivra::MulDiv(buttonHeight, 1000, imageHeight);
  // The step is one and a half sizes with the half rounded up: 63 gives 63 + 32 = 95.
  m.stepX = m.sw + (m.sw + 1) / 2;
  m.stepY = m.sh + (m.sh + 1) / 2;
  return m;
}

// The Notes slot looks for @notes in a character figure (kind 0) and @imagenotes otherwise. Each
// place is the found overlay's box x and y.
TPresentButtons FindButtons(std::vector<TOverlay>& overlays, int figureKind) {
  auto placeOf = [&](int32_t type) -> std::optional<TPlace> {
    const TOverlay* o = FindOverlayByType(overlays, type, true);
    if (o == nullptr)
      return std::nullopt;
    return TPlace{o->box().x, o->box().y};
  };
  return {placeOf(kOverlayOk), placeOf(kOverlayCancel),
          placeOf(figureKind == 0 ? kOverlayNotes : kOverlayImageNotes)};
}

// Alignment 1 is a column and 2 a row; any other value gives none. The lower lambda keeps a place
// at or above 0, and the upper lambda keeps it at or below 1000 minus the button size, so the
// button stays on the picture.
std::optional<TPlace> AlignedButtonPlace(int32_t type, const TPresentButtons& present,
                                         int alignment, const TButtonMeasures& m) {
  if (alignment != 1 && alignment != 2)
    return std::nullopt;
  const TAxis a{alignment == 1};
  const int32_t s = a.column ? m.sh : m.sw;
  const int32_t step = a.column ? m.stepY : m.stepX;
  const auto& ok = present.ok;
  const auto& cancel = present.cancel;
  const auto& notes = present.notes;
  auto lower = [](int32_t v) { return std::max<int32_t>(0, v); };
  auto upper = [s](int32_t v) { return std::min<int32_t>(1000 - s, v); };
  switch (type) {
    // OK goes before Cancel. With Notes as well, it repeats the Cancel–Notes gap: Cancel 500 and
    // Notes 700 give 300. Otherwise it goes one step before Cancel (350), or two steps before
    // Notes, clamped at 0 (200 gives 0).
    case kOverlayOk:
      if (cancel && notes)
        return a.Make(lower(a.Main(*cancel) - std::abs(a.Main(*notes) - a.Main(*cancel))),
                      a.Cross(*cancel));
      if (cancel)
        return a.Make(lower(a.Main(*cancel) - step), a.Cross(*cancel));
      if (notes)
        return a.Make(lower(a.Main(*notes) - 2 * step), a.Cross(*notes));
      break;
    // Cancel goes halfway between OK and Notes and takes OK's cross coordinate: 200 and 700 give
    // 450. Otherwise it goes one step after OK, capped at 1000 minus the size (850 gives 900), or
    // one step before Notes.
    case kOverlayCancel:
      if (ok && notes)
        return a.Make((a.Main(*ok) + a.Main(*notes)) / 2, a.Cross(*ok));
      if (ok)
        return a.Make(upper(a.Main(*ok) + step), a.Cross(*ok));
      if (notes)
        return a.Make(lower(a.Main(*notes) - step), a.Cross(*notes));
      break;
    // Notes goes after Cancel by the OK–Cancel gap, on OK's cross line: 200 and 400 give 600.
    // Otherwise it goes two steps after OK, or one step after Cancel, capped at the far edge.
    case kOverlayNotes:
    case kOverlayImageNotes:
      if (ok && cancel)
        return a.Make(upper(a.Main(*cancel) + std::abs(a.Main(*cancel) - a.Main(*ok))),
                      a.Cross(*ok));
      if (ok)
        return a.Make(upper(a.Main(*ok) + 2 * step), a.Cross(*ok));
      if (cancel)
        return a.Make(upper(a.Main(*cancel) + step), a.Cross(*cancel));
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The cross coordinate is 800 unless the button is too big to fit there. The gap between buttons
// is the step minus the size; the step is the smallest of an even spread over the picture, the
// measured step and 333. Row example with size 100 and step 150: two buttons give 500 - 100 - 25 =
// 375, and three give 500 - 150 - 50 = 300.
TPlace CentredOkPlace(int alignment, bool threeButtons, const TButtonMeasures& m) {
  const TAxis a{alignment == 1};
  const int32_t s = a.column ? m.sh : m.sw;
  const int32_t step0 = a.column ? m.stepY : m.stepX;
  const int32_t crossSize = a.column ? m.sw : m.sh;
  const int32_t cross = std::max(0, std::min(1000 - crossSize, 800));
  int32_t main;
  if (threeButtons) {
    const int32_t step = std::min({(1000 - 3 * s) / 4 + s, step0, 333});
    main = std::max(0, 500 - step - (s + 1) / 2);
  } else {
    const int32_t step = std::min({(1000 - 2 * s) / 3 + s, step0, 333});
    main = std::max(0, 500 - s - (step - s + 1) / 2);
  }
  return a.Make(main, cross);
}

// A clear top bit means the settings hold a colour, so the own-colour bit is added; the default,
// 0x80000000, adds nothing.
uint32_t NewHotspotBoxFlags(uint32_t popupColour) {
  uint32_t flags = popupColour & kBoxColourMask;
  if ((popupColour & 0x80000000u) == 0)
    flags |= kBoxOwnColour;
  return flags;
}

// "Feature + All states" makes no single overlay here. Other commands fail when the figure kind's
// bit is missing from the row, or when a hotspot has no selected owner. Rows marked as buttons
// start with flags 0; all others take the default flags.
std::optional<TNewOverlay> NewOverlay(TInsertCommand command, bool before,
                                      const TInsertInputs& in) {
  if (command == TInsertCommand::kFeatureAllStates)
    return std::nullopt;
  const TInsertRow& row = RowOf(command);
  if (in.figureKind < 0 || in.figureKind > 4 || (row.kinds & Kind(in.figureKind)) == 0)
    return std::nullopt;
  if (command == TInsertCommand::kHotspot && !in.hasSelection)
    return std::nullopt;
  TNewOverlay n;
  n.overlay =
      TOverlay(row.type, row.x, row.y, row.w, row.h, row.buttonFlags ? 0 : in.defaultFlags, 0);
  n.dialog = row.dialog;
  TOverlay& o = n.overlay;
  switch (command) {
    // The search starts from the selected @state's number, or 0. Any result below 1 (no free state
    // or no callback) becomes state 1. The dialog receives the character's state count.
    case TInsertCommand::kState: {
      const int32_t start =
          in.current != nullptr && in.current->type == kOverlayState ? in.current->stateNumber : 0;
      // "above" searches forward, "below" backward.
      const int32_t s = in.nextFreeState ? in.nextFreeState(start, !before) : 0;
      o.stateNumber = std::max(1, s);
      n.context.value = in.stateCount;
      break;
    }
    case TInsertCommand::kValue:
      o.valueText = std::string();
      break;
    // The hotspot takes its owner's type as context, and the owner's state number, or its value
    // text when a value or keyword owner has one.
    case TInsertCommand::kHotspot:
      o.box().flags = NewHotspotBoxFlags(in.popupColour);
      if (in.current != nullptr) {
        n.context.value = in.current->type;
        if (in.current->type == kOverlayState)
          o.stateNumber = in.current->stateNumber;
        else if ((in.current->type == kOverlayValue || in.current->type == kOverlayKeyword) &&
                 in.current->valueText)
          o.valueText = in.current->valueText;
      }
      break;
    // Beside an @enter, the units start where the enter box ends (x + w) on the same y, and an
    // unset second box is added.
    case TInsertCommand::kUnits:
      if (in.enter != nullptr) {
        n.context.value = kContextHasEnter;
        o.box().x = in.enter->box().x + in.enter->box().w;
        o.box().y = in.enter->box().y;
        o.boxes.push_back(TBox{kUnset, kUnset, 0, 0});
      }
      break;
    case TInsertCommand::kKeyword:
      // Only kinds 3 and 4 pass the row's mask, so kind 3 gets the character list and kind 4 the
      // taxon list.
      n.context.keywords = in.figureKind == 3 ? in.charKeywords : in.taxonKeywords;
      break;
    case TInsertCommand::kOk:
    case TInsertCommand::kCancel:
    case TInsertCommand::kNotes:
    case TInsertCommand::kImageNotes: {
      // OK starts from the caller's okPlace and the other buttons from their row's default. An
      // aligned place, when there is one, replaces either.
      TPlace place = command == TInsertCommand::kOk ? in.okPlace : TPlace{row.x, row.y};
      if (auto aligned = AlignedButtonPlace(row.type, in.buttons, in.alignment, in.measures))
        place = *aligned;
      o.box().x = place.x;
      o.box().y = place.y;
      if (command == TInsertCommand::kImageNotes && in.notesText)
        o.text = in.notesText;
      break;
    }
    default:
      break;
  }
  return n;
}

// x moves right by 25 until it would pass 350, then jumps back 145. y moves down by 50 until it
// would pass 650, then jumps back 280: {350, 650} gives {205, 370}.
TPlace NextStatePlace(TPlace p) {
  TPlace next = p;
  next.x = p.x + 25 > 350 ? p.x - 145 : p.x + 25;
  next.y = p.y + 50 > 650 ? p.y - 280 : p.y + 50;
  return next;
}

// @placing maps to the hotspot command. @imagenotes pasted above, and any type not listed, map to
// plain text.
TInsertCommand InsertCommandOfType(int32_t type, bool below) {
  switch (type) {
    case kOverlayItem:
      return TInsertCommand::kItem;
    case kOverlayFeature:
      return TInsertCommand::kFeature;
    case kOverlayState:
      return TInsertCommand::kState;
    case kOverlayValue:
      return TInsertCommand::kValue;
    case kOverlayUnits:
      return TInsertCommand::kUnits;
    case kOverlayEnter:
      return TInsertCommand::kEnter;
    case kOverlayHeading:
      return TInsertCommand::kHeading;
    case kOverlayKeyword:
      return TInsertCommand::kKeyword;
    case kOverlayOk:
      return TInsertCommand::kOk;
    case kOverlayCancel:
      return TInsertCommand::kCancel;
    case kOverlayNotes:
      return TInsertCommand::kNotes;
    case kOverlayImageNotes:
      return below ? TInsertCommand::kImageNotes : TInsertCommand::kText;
    case kOverlayPlacing:
      return TInsertCommand::kHotspot;
    default:
      return TInsertCommand::kText;
  }
}

// Nothing to align with, or no alignment, means the copy goes in as it stands. Passing below as
// true makes @imagenotes map to its own command.
std::optional<TInsertCommand> PasteAsButton(const TOverlay& clip, int alignment,
                                            const TPresentButtons& present) {
  if (alignment == 0 || (!present.ok && !present.cancel && !present.notes))
    return std::nullopt;
  switch (clip.type) {
    case kOverlayOk:
    case kOverlayCancel:
    case kOverlayNotes:
    case kOverlayImageNotes:
      return InsertCommandOfType(clip.type, true);
    default:
      return std::nullopt;
  }
}

}  // namespace kelvarn
