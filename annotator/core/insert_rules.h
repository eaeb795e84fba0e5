// The rules of the commands that insert and paste overlays, without a
// window: which commands exist and for which figure kinds, the new overlay
// each makes, where a new push button goes beside the buttons a figure
// already has (in a row or a column), the centred place of the OK button,
// the places of "Feature + &All states", and when a pasted button goes to
// its aligned place.
//
// Places are in thousandths of the image (x and w of its width, y and h of
// its height).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/command_ids.h"
#include "annotator/core/figure_model.h"
#include "annotator/core/overlay_dialog_rules.h"

namespace kelvarn {

enum class TInsertCommand {
  kText,
  kItem,
  kFeature,
  kFeatureAllStates,
  kState,
  kValue,
  kHotspot,
  kEnter,
  kUnits,
  kHeading,
  kKeyword,
  kOk,
  kCancel,
  kNotes,
  kImageNotes,
};
inline constexpr int kInsertCommandCount = 15;

struct TInsertCommandId {
  TInsertCommand command;
  bool before;  // the flag the window's InsertOverlay takes: 0 above, 1 below
};
// The command of a menu id, none for another id.
std::optional<TInsertCommandId> InsertCommandOf(int id);

// One and a half button sizes, and the button's size, in image units.
struct TButtonMeasures {
  int32_t sw = 0;
  int32_t sh = 0;
  int32_t stepX = 0;
  int32_t stepY = 0;
};
// The measures of a button of |buttonWidth| by |buttonHeight| pixels on a
// picture of |imageWidth| by |imageHeight| pixels (rounded to the nearest
// unit; 0 on a side of the picture that has no size).
TButtonMeasures MeasureButtons(int32_t buttonWidth, int32_t buttonHeight, int32_t imageWidth,
                               int32_t imageHeight);

struct TPlace {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPlace&) const = default;
};

// The places of a figure's push buttons; Notes is the @notes button in a
// character figure and the @imagenotes button in the other kinds.
struct TPresentButtons {
  std::optional<TPlace> ok;
  std::optional<TPlace> cancel;
  std::optional<TPlace> notes;
};
TPresentButtons FindButtons(std::vector<TOverlay>& overlays, int figureKind);

// Where a new button of |type| (@ok, @cancel, @notes or @imagenotes) goes
// beside the buttons present with |alignment| (1 a column, 2 a row); none
// with no alignment or when none of the other buttons is there.
std::optional<TPlace> AlignedButtonPlace(int32_t type, const TPresentButtons& present,
                                         int alignment, const TButtonMeasures& m);

// The OK button's place that puts two (three with Notes) buttons about the
// middle of the picture, at most a third of it apart.
TPlace CentredOkPlace(int alignment, bool threeButtons, const TButtonMeasures& m);

// What the insert commands read of the window, the figure and the settings.
struct TInsertInputs {
  int figureKind = 0;
  bool hasSelection = false;          // the window has a selected overlay
  const TOverlay* current = nullptr;  // the selected overlay (a hotspot's owner)
  const TOverlay* enter = nullptr;    // the figure's @enter
  int32_t stateCount = 0;             // of the character shown
  const KeywordList* charKeywords = nullptr;
  const KeywordList* taxonKeywords = nullptr;
  uint32_t defaultFlags = 12;
  uint32_t popupColour = 0x80000000u;
  // The next free state after a state, forward or backward (the figure's).
  std::function<int32_t(int32_t, bool)> nextFreeState;
  // Push buttons: the alignment, the measures and the buttons present.
  int alignment = 0;
  TButtonMeasures measures;
  TPresentButtons buttons;
  TPlace okPlace{400, 400};              // the OK command's place
  std::optional<std::string> notesText;  // the Image notes command's text
};

// A new overlay of a command and how the command goes on with it.
struct TNewOverlay {
  TOverlay overlay;
  bool dialog = false;  // the property dialog edits it first
  TOverlayDialogContext context;
};

// The overlay a command makes, none when the figure kind does not fit (or
// a hotspot without a selection). "Feature + &All states" makes none here
// (see NextStatePlace).
std::optional<TNewOverlay> NewOverlay(TInsertCommand command, bool before, const TInsertInputs& in);

// The box flags of a new hotspot: the settings' colour and the own-colour
// bit when the settings hold a colour.
uint32_t NewHotspotBoxFlags(uint32_t popupColour);

// "Feature + &All states": the place of the @state after one at |p|.
TPlace NextStatePlace(TPlace p);

// The insert command whose rules a pasted overlay of |type| follows: the
// command that makes that type (a hotspot: kHotspot); @imagenotes only
// when pasted |below|, above it counts as text; types without a command
// of their own count as text.
TInsertCommand InsertCommandOfType(int32_t type, bool below);

// A pasted push button goes to its aligned place through its insert
// command when the buttons are aligned and the figure has a button to
// align it with; none when the copy goes in as it stands.
std::optional<TInsertCommand> PasteAsButton(const TOverlay& clip, int alignment,
                                            const TPresentButtons& present);

}  // namespace kelvarn
