// TEditFigureWindow: the figure window in which the user edits a subject's
// figures: adds, copies and cuts figures, sets a figure's subject and sound,
// selects an overlay or a hotspot (its control is made again as a movable
// control), inserts, copies, deletes and modifies overlays and hotspots, and
// lays the push buttons out in a row or a column. Every edit marks the
// figures changed; they go back into the data set when the window moves to
// another subject or closes.
//
// The property dialog that ModifyOverlay runs is given as a callable, so
// the main window supplies the dialog and tests script it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "annotator/shell/annotated_figure_window_wx.h"

namespace kelvarn {

class TEditFigureWindow;

// The overlay property dialog: edits |copy| (the selected overlay, a hotspot
// or a button block) with the extra value; true for OK.
using TModifyDialog =
    std::function<bool(TEditFigureWindow& window, TOverlay& copy, const TModifyExtra& extra)>;

// The button block's overlay type in the property dialog (never stored).
inline constexpr int32_t kOverlayButtonBlock = kButtonBlockType;

class TEditFigureWindow : public TATFigureWindow, public TFigureEditSite {
 public:
  TEditFigureWindow(wxWindow* parent, const wxString& title, int x, int y, FileInfoBlock* dataSet,
                    const TFigureList& figures, int figureKind, int32_t subject, bool answerMode,
                    int startFigure);
  ~TEditFigureWindow() override;

  // --- Figures ---

  // Inserts |figure| before or after the one shown and shows it.
  bool InsertFigure(TFigureInfo figure, bool before);
  // A copy of the figure shown, or nothing.
  std::optional<TFigureInfo> CopyFigure() const;
  // Removes the figure shown and returns it; nothing for an empty list.
  std::optional<TFigureInfo> CutFigure();
  std::optional<std::string> GetSubject() const;
  // Sets the figure's @subject text; empty or none removes it.
  void SetSubject(const std::optional<std::string>& text);
  std::optional<std::string> GetSound() const;
  // Sets the figure's @sound; empty or none removes it.
  void SetSound(const std::optional<std::string>& text);

  // --- Overlays ---

  // Inserts |overlay| (or a hotspot, type -2) before or after the selection
  // (|keepAnchor|: before the first or after the last overlay). True when it
  // was taken (|overlay| is then reset); refused, it stays with the caller
  // and the figure is as it was.
  bool InsertOverlay(std::unique_ptr<TOverlay>& overlay, bool before, bool keepAnchor);
  // A copy of the selected overlay (id 0), or a placing overlay for a
  // selected hotspot; null when nothing is selected.
  std::unique_ptr<TOverlay> CopyOverlay();
  // Removes |overlay| (an overlay of the figure shown) or, when null, the
  // selected overlay or hotspot; the caller owns the result.
  std::unique_ptr<TOverlay> DeleteOverlay(const TOverlay* overlay);
  // Edits the selected item with |dialog|; 1.
  int ModifyOverlay(const TModifyDialog& dialog);
  // Lays the push buttons out by the main window's alignment.
  void AlignButtons(bool keepSpacing);
  // The next overlay the user may edit after |after| (from the start when
  // null), or null.
  TOverlay* NextEditableOverlay(const TOverlay* after);
  // Repaints the controls of the @state, @value and @keyword overlays.
  void RedrawHotspotOverlays();

  // Selects the overlay or hotspot |id|; the control that now stands for it,
  // or null. Preview mode selects nothing.
  TFigureControl* SelectOverlay(int32_t id) override;
  // Deselects |id|; false when no control has it.
  bool DeselectOverlay(int32_t id);
  int32_t SelectedId() const { return selectedId_; }
  TTextBoxNode* HotspotFrame() const { return hotspotFrame_; }
  // Sets the changed mark; returns the previous one.
  bool SetChanged(bool changed);
  bool Excluded() const { return excluded_; }

  // The property dialog the site's ModifyOverlay runs (the main window's).
  void SetModifyDialog(TModifyDialog dialog) { dialog_ = std::move(dialog); }

  // --- TFigureEditSite ---
  void DeselectOverlay() override;
  void SetChanged() override { SetChanged(true); }
  void ModifyOverlay() override;
  int FigureKind() const override { return GetFigureKind(); }
  TOverlay* FindOverlay(int32_t id) override { return TATFigureWindow::FindOverlay(id); }
  int ButtonAlignment() const override;

  // --- Overrides ---
  void ShowFigure() override;
  void ClearImage() override;
  void BeforeDestroy() override;
  void GetWorkArea() override;
  TATFigureWindow* Duplicate() override;

 protected:
  void OverlayMouseDown(wxMouseEvent& event) override;

 private:
  void OnEditCommand(wxCommandEvent& event);
  void CmPreviewMode() override;
  void OnSize(wxSizeEvent& event);
  void ShowEmptyFigure();
  TSelection Selection();
  void RedrawControlOf(int32_t overlayId);

  int32_t selectedId_ = 0;
  int lastAlignment_ = 0;
  TTextBoxNode* hotspotFrame_ = nullptr;
  bool excluded_ = false;
  TModifyDialog dialog_;
};

}  // namespace kelvarn
