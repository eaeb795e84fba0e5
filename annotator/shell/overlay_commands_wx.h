// The annotation editor's commands that insert and paste overlays into the
// figure shown in the current edit window, and the property dialog as the
// edit window runs it. The commands are plain functions over what the main
// window holds (the current edit window, the settings' values, the button
// alignment and the overlay clipboard), so that tests run them before the
// main window exists; their rules are annotator/core/insert_rules.h.
#pragma once

#include <cstdint>
#include <functional>

#include "annotator/core/insert_rules.h"
#include "annotator/shell/edit_figure_window_wx.h"
#include "annotator/shell/overlay_dialog_wx.h"

namespace kelvarn {

// The property dialog as the commands run it: edits |overlay| with
// |context| (|adding| for a new overlay); true for OK.
using TPropertyDialog = std::function<bool(TEditFigureWindow& window, TOverlay& overlay,
                                           const TOverlayDialogContext& context, bool adding)>;

// The dialog site over an edit window: its texts, fonts, picture, free
// states and hotspot outlines.
class TFigureDialogSite : public TOverlayDialogSite {
 public:
  explicit TFigureDialogSite(TATFigureWindow& window) : window_(window) {}
  wxWindow* SiteWindow() override { return &window_; }
  int32_t OverlayTextHeight(int fontKind) const override;
  wxFont OverlayFont(int fontKind) const override;
  int32_t ImageHeight() const override;
  int ButtonAlignment() const override;
  std::optional<std::string> ItemText(const TOverlay& overlay) override;
  std::optional<std::string> DescriptionText(const TOverlay& overlay, int32_t n) override;
  std::optional<std::string> HeadingText(const TOverlay& overlay) override;
  std::optional<std::string> KeywordText(const TOverlay& overlay) override;
  int32_t NextFreeState(int32_t state, bool forward) override;
  void SetHotspotPen(int32_t linkId, const TOutlinePen& pen, bool xorMode, bool redraw) override;
  void SetHotspotShape(int32_t linkId, int32_t shape, bool redraw) override;

 private:
  TATFigureWindow& window_;
};

// The real dialog (TModifyOLDialog) over |window| with the settings'
// hotspot colour |popupColour|. After Cancel a hotspot's outline takes its
// shape and pen again.
bool RunPropertyDialog(TEditFigureWindow& window, TOverlay& overlay,
                       const TOverlayDialogContext& context, bool adding, uint32_t popupColour);
// The dialog the edit window's ModifyOverlay runs, over the program's
// |popupColour| (read at each run).
TModifyDialog ModifyDialogOf(const uint32_t& popupColour);

// What the insert and paste commands work on.
struct TOverlayCommandEnv {
  TEditFigureWindow* window = nullptr;  // the current edit window; none: nothing happens
  uint32_t defaultOverlayFlags = 12;
  uint32_t popupColour = 0x80000000u;
  int* buttonAlignment = nullptr;       // the program's alignment (never null when a window is)
  const TOverlay* clipboard = nullptr;  // the overlay clipboard, owned by the main window
  TPropertyDialog dialog;               // none: the real dialog
  std::function<void()> activate;       // makes the edit window the active one
};

// An insert command (not "Feature + &All states") with the before flag.
void InsertOverlayCommand(TOverlayCommandEnv& env, TInsertCommand command, bool before);
// "Feature + &All states": the feature, the states with their hotspots (or
// the @enter and @units of a numeric character) and the push buttons.
void InsertFeatureAllStates(TOverlayCommandEnv& env, bool before);
// Pastes a copy of the clipboard overlay; a push button goes to its
// aligned place.
void PasteOverlay(TOverlayCommandEnv& env, bool before);
// Runs the command of menu id |id| (411-425, 431-445, 405, 406); false for
// another id.
bool RunOverlayCommand(TOverlayCommandEnv& env, int id);

}  // namespace kelvarn
