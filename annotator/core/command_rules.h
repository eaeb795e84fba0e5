// When the commands of the annotation editor's main menu are enabled and
// checked, without a window: the main window fills a plain snapshot of what
// it holds (the data set, the directive places, the current edit window,
// the clipboards, the screen and the emulated size) and asks here for each
// command id of command_ids.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotator/core/command_ids.h"
#include "annotator/core/dataset_files.h"
#include "annotator/core/figure_model.h"

namespace kelvarn {

class TParse;

// What the enablers read of the current edit figure window.
struct TEditWindowFacts {
  int figureKind = 0;
  bool excluded = false;     // it shows a character that is excluded
  bool showsFigure = false;  // its current figure exists and names a file
  // It has a current overlay (a selected overlay or hotspot), and the type
  // of that overlay (a hotspot's owner); kOverlayNone without one.
  bool hasCurrentOverlay = false;
  int32_t currentOverlayType = kOverlayNone;
  std::vector<int32_t> overlayTypes;  // of the current figure's overlays
  // The character shown (character figures only; 0 for the other kinds):
  // its type code, its number of states, whether it has notes, and
  // whether some state has no @state overlay in the figure yet.
  int32_t characterType = 0;
  int32_t stateCount = 0;
  bool hasNotes = false;
  bool freeState = false;
  bool editableOverlay = false;  // the figure has an overlay "Clear &All" removes
};

struct TCommandSnapshot {
  bool charsOpen = false;
  bool itemsOpen = false;
  bool locationKnown = false;  // some directive kind has a known place
  std::array<bool, kDirectiveKindCount> kindHasContent{};
  // *CHARACTER IMAGES and *TAXON IMAGES were read without error.
  std::array<bool, 2> readWithoutError{true, true};
  std::optional<TEditWindowFacts> editWindow;  // the current edit window
  bool figureOnClipboard = false;
  std::optional<int32_t> clipboardOverlayType;  // the overlay clipboard's type
  int screenWidth = 0;
  TScreenSize emulated;
  int buttonAlignment = 0;  // 0 none, 1 vertical, 2 horizontal
};

struct TCommandState {
  bool enabled = true;
  bool checked = false;
  bool operator==(const TCommandState&) const = default;
};

// The state of menu command |id| (a popup by the id it is enabled
// through). Ids that are not in the main menu are enabled and unchecked.
TCommandState CommandState(int id, const TCommandSnapshot& snapshot);

// Fills the data-set part of |snapshot| (files open, places known, kinds
// with content, read errors).
void DescribeDataSet(TCommandSnapshot& snapshot, const FileInfoBlock& dataSet,
                     const TParse& parser);

// The facts of an edit window of |figureKind| on subject |index| (0-based)
// showing |figure| (null: none), with the current overlay |current| (the
// hotspot's owner when a hotspot is selected; null: none) and |hasNotes|
// for a character with notes.
TEditWindowFacts DescribeEditWindow(FileInfoBlock& dataSet, int figureKind, int32_t index,
                                    TFigureInfo* figure, bool excluded, bool hasSelection,
                                    const TOverlay* current, bool hasNotes);

}  // namespace kelvarn
