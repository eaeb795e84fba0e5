// TATFigureWindow: the figures of one subject of the open data set (a
// character, an item, the startup images or a keyword image list) shown one
// at a time as the identification program shows them. It keeps its own copy
// of the subject's figures (TFigureSet), checks each figure's overlays,
// realises them as controls and hotspot outlines with the texts of the data
// set, plays the figure's sounds, steps through the figures and through the
// characters or items, and in answer mode marks states by clicks on their
// hotspots (the marks are never stored).
//
// The rules live in annotator/core/figure_rules.h; the window calls them
// and updates its controls and outlines.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "annotator/core/figure_rules.h"
#include "annotator/shell/figure_window_wx.h"

namespace nivra {
class TMCISound;
struct TMediaEnd;
}  // namespace nivra

namespace kelvarn {

class TImageOpener;

// Command ids of the figure windows' "&Control" menu and the duplicate
// command. Never renumber.
inline constexpr int kCmDuplicateWindow = 309;
inline constexpr int kCmNextImage = 321;
inline constexpr int kCmPreviousImage = 322;
inline constexpr int kCmNextSubject = 323;
inline constexpr int kCmPreviousSubject = 324;
inline constexpr int kCmFullText = 325;
inline constexpr int kCmNotes = 326;
inline constexpr int kCmImageNotes = 327;
inline constexpr int kCmCancelFigure = 328;

class TATFigureWindow : public TFigureWindow {
 public:
  // A window on a copy of |figures| of subject |subject| (0-based) of
  // |figureKind|, showing figure |startFigure| (the last when there are
  // fewer). Answer mode holds for character and keyword figures only. The
  // window is made hidden; ShowFigure shows it.
  TATFigureWindow(wxWindow* parent, const wxString& title, int x, int y, FileInfoBlock* dataSet,
                  const TFigureList& figures, int figureKind, int32_t subject, bool answerMode,
                  int startFigure);
  ~TATFigureWindow() override;

  // How candidates of the image path are opened (the URL transport's
  // opener); local files when none is given. Borrowed.
  void SetImageOpener(TImageOpener* opener);

  // Copies the figures into the data set when they changed.
  virtual void StoreFigures();
  int GetFigureKind() const { return set_.FigureKind(); }
  // The push buttons' height (|vertical|) or width in pixels.
  int32_t GetButtonSize(bool vertical) const;
  bool HasNotes() const { return hasNotes_; }
  bool HasImageNotes() const { return hasImageNotes_; }
  // The next state without a @state overlay in the figure shown (0: none).
  int32_t NextFreeState(int32_t state, bool forward);
  int32_t GetCurrentIndex() const { return set_.Subject(); }
  TFigureInfo* GetCurrentFigure() { return set_.Current(); }
  const TFigureSet& FigureSet() const { return set_; }
  TFigureSet& FigureSet() { return set_; }
  bool AnswerMode() const { return answerMode_; }
  bool HasNextSubject() const { return hasNext_; }
  bool HasPreviousSubject() const { return hasPrevious_; }
  // The image file as found on the image path, cut to its last component.
  const std::string& ImagePathName() const { return imagePathName_; }

  // Display texts of the data set for overlays of the figure shown.
  std::optional<std::string> KeywordText(const TOverlay& overlay) const;
  std::optional<std::string> HeadingText(const TOverlay& overlay) const;
  std::optional<std::string> ItemText(const TOverlay& overlay);
  std::optional<std::string> DescriptionText(const TOverlay& overlay, int32_t n);

  // The overlay of the figure shown with |id|, or null.
  TOverlay* FindOverlay(int32_t id) { return set_.FindOverlay(id); }
  // Checks a list of overlays against the data set and the figure kind.
  bool CheckOverlay(std::vector<TOverlay>& list, bool remove);

  // Shows the current figure: loads its picture, checks and realises its
  // overlays.
  virtual void ShowFigure();
  virtual void RealizeOverlay(TOverlay& overlay);
  void UpdateCaption() override;
  // The "&Subject" popup of the figures.
  wxMenu* CreateImageMenu();
  // The control of the overlay whose hotspot lies under |x|, |y| (client
  // pixels of the picture scrolled to 0, 0), or null; the hotspot becomes
  // the current one.
  TTextBoxNode* SelectHotspotAt(int32_t x, int32_t y);

  // Commands.
  void CmNextImage(bool forward);
  void CmNextSubject(bool forward);
  void CmGoToFigure(int number);
  void CmFullText();
  void CmNotes();
  void CmImageNotes();
  virtual void CmPreviewMode();
  // Replays the figure's sounds, or stops them while they play.
  void CmSound();
  bool SoundSequenceRuns() const { return soundIndex_ >= 0; }
  // "Duplicate window": a window of the same class on the same figures.
  virtual TATFigureWindow* Duplicate();

  bool AbortDecoding(bool forwardClose) override;
  wxMenuBar* BuildMenuBar() override;
  void EvKeyDown(wxKeyEvent& event) override;

 protected:
  void OverlayMouseDown(wxMouseEvent& event) override;
  // Shows the figure: common part of the edit window's showing.
  void ShowLoadedFigure();
  // The availability of notes and of the neighbouring subjects.
  void UpdateAvailability();
  // Makes the window's frame and shows it (steps of showing a figure).
  void MakeFrameAndShow();
  // Sends a text to the read-only text dialog.
  void ShowTextDialog(const std::string& text, const wxString& caption, bool convert = true);
  // Toggles the chosen mark of a hotspot's control under |client| (answer
  // mode); true when one was toggled.
  bool ToggleChosenAt(wxPoint client);
  void CopyFontsTo(TFigureWindow& other) const;
  void ReplaceSubjectMenu();
  void StopSounds();
  TCheckContext CheckContext();
  // The file a @sound overlay's name plays from.
  std::string SoundPath(const std::string& name);

  TFigureSet set_;
  bool answerMode_;
  std::string imagePathName_;
  wxMenu* subjectMenu_ = nullptr;  // owned by the menu bar
  bool hasNotes_ = false;
  bool hasImageNotes_ = false;
  bool hasPrevious_ = false;
  bool hasNext_ = false;
  int32_t subjectCount_ = 0;
  TImageOpener* opener_ = nullptr;

 private:
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void RealizeDescriptionOverlay(TOverlay& overlay, int32_t n);
  void AddHotspotOutlines(TOverlay& overlay);
  void PlaySoundFrom(size_t index);
  void SoundEnded(uint64_t serial);
  bool SendNotesMnemonic(const wxKeyEvent& event);

  std::unique_ptr<nivra::TMCISound> sound_;
  long soundIndex_ = -1;  // the @sound overlay playing; -1 when none
  uint64_t soundSerial_ = 0;
};

}  // namespace kelvarn
