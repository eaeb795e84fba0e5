// The annotation editor's figure window: its image window (the annotation
// variant of nivra::TImageWindow) with the overlays of one picture laid
// over it. Each overlay with a visible form is a control of the window
// (TFigureControl, made through a factory by the control's kind), each
// hotspot an outline on the picture (TLineDraw). The window places the
// controls at the display scale, keeps the overlay fonts and the push
// buttons' size, and carries the "&Window" menu with its view commands.
//
// Controls are light objects drawn by the canvas after the picture and the
// outlines, in the control list's order, and hit-tested by the canvas; the
// entry field of an @enter overlay is the one real child (the overlay
// controls bring it). The placeholder that holds the focus and the caret
// when no control has them is the canvas itself.
//
// Ownership: the window owns its nodes, each node its control, and the
// window its outlines. A control or outline removed while a control's
// handler runs (a key that shows the next figure clears every control) is
// released after that handler has returned. Nodes and outlines keep copies
// of their boxes and the ids of their overlays, never pointers into the
// figure model's vectors.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotator/core/figure_geometry.h"
#include "annotator/core/figure_model.h"
#include "annotator/core/overlay_font.h"
#include "images/image_window_wx.h"

class wxDC;
class wxKeyEvent;
class wxMenuBar;

namespace kelvarn {

class TFigureWindow;

// Command ids of the figure windows besides those of the image windows
// (images/image_commands.h: 301 to 311). Never renumber them.
inline constexpr int kCmPreviewMode = 329;  // "Preview &mode", carried out by derived windows
// The control id of the placeholder that holds the focus.
inline constexpr int32_t kPlaceholderId = 2000;

// Operation words of TFigureWindow::ApplyToControls: the low byte selects the
// operation, kApplyValidate repaints each control after it (not after a
// deletion), kApplyMarks is the hide and show operations' argument.
inline constexpr unsigned kApplyHide = 0x01;
inline constexpr unsigned kApplyShow = 0x02;
inline constexpr unsigned kApplyDestroy = 0x04;
inline constexpr unsigned kApplyRemake = 0x08;
inline constexpr unsigned kApplyReveal = 0x10;
inline constexpr unsigned kApplyReposition = 0x20;
inline constexpr unsigned kApplyClearChosen = 0x40;
inline constexpr unsigned kApplyRefont = 0x80;
inline constexpr unsigned kApplyValidate = 0x100;
inline constexpr unsigned kApplyMarks = 0x200;

// What the figure windows tell the main window that keeps them, and what
// they ask of it. Tests fake it; every call has a harmless default.
class TFigureWindowOwner : public nivra::TImageWindowObserver {
 public:
  // The window's canvas got (|gained|) or lost the keyboard focus.
  virtual void FigureWindowFocus(TFigureWindow&, bool /*gained*/) {}
  // The window was activated or deactivated.
  virtual void FigureWindowActivated(TFigureWindow&, bool /*active*/) {}
  // A read or decode of the window started or ended.
  virtual void FigureWindowBusy(TFigureWindow&, bool /*busy*/) {}

  // The folder of the open data set (relative image names and paths).
  virtual std::string BaseFolder() const { return {}; }
  // The screen size the windows emulate; 0 by 0 for the real screen.
  virtual TLayoutSize EmulatedScreenSize() const { return {0, 0}; }
  // The push-button alignment (0 none, 1 vertical, 2 horizontal).
  virtual int ButtonAlignment() const { return 0; }
  // The filter of the character and item chooser (0 both, 1 illustrated,
  // 2 unillustrated).
  virtual int ChooserFilter() const { return 0; }
};

// What a control shows; its node holds it and the control refers to it for
// as long as both exist.
struct TOverlayControlInfo {
  std::string text;  // display text: ConvertFormattedText with line breaks kept
  int32_t id = 0;    // the overlay's id (a hotspot frame: its box's link id)
  TBox box;          // a copy of the place in image units (buttons: w and h in pixels)
  bool created = false;
  bool chosen = false;  // marked by a click on its hotspot (answer mode)
  bool focus = false;   // takes the keyboard focus when shown
  int32_t textHeight = 0;
  int32_t type = kOverlayText;
  int32_t stateNumber = 0;  // a @state's number; 1 for @value and @units
  bool visible = false;
  bool selectable = false;
  bool centred = false;
};

// One control of a figure window: a light object drawn on the canvas. Its
// rectangle is in content coordinates (the client area as if the picture
// were not scrolled).
class TFigureControl {
 public:
  TFigureControl(TFigureWindow& window, TOverlayControlInfo& info);
  virtual ~TFigureControl();
  TFigureControl(const TFigureControl&) = delete;
  TFigureControl& operator=(const TFigureControl&) = delete;

  // Makes what the control needs on the window; sets info.created. False
  // when it cannot be made.
  virtual bool Create();

  TOverlayControlInfo& Info() const { return info_; }
  TFigureWindow& Window() const { return window_; }
  const wxRect& Rect() const { return rect_; }
  // Moves and sizes the control (content coordinates) and repaints.
  virtual void SetRect(const wxRect& rect);
  bool IsShown() const { return shown_; }
  virtual void Show(bool show);

  // Draws the control; |scroll| is the canvas's scroll position, |focused|
  // whether it has the keyboard focus.
  virtual void Paint(wxDC& dc, wxPoint scroll, bool focused) = 0;

  // Input while the control has the focus or the mouse; true when used.
  // A handler may clear the window's controls: the control stays alive
  // until it returns.
  virtual bool KeyDown(const wxKeyEvent&) { return false; }
  virtual bool Char(int /*character*/) { return false; }
  virtual void LeftDown(wxPoint /*content*/) {}
  virtual void LeftUp(wxPoint /*content*/, bool /*inside*/) {}
  virtual void FocusChanged(bool /*focused*/) {}
  // A second press of a double click.
  virtual void DoubleClick(wxPoint /*content*/) {}
  // The pointer moved (content coordinates) while the left button is down
  // on the control or the control holds the mouse.
  virtual void Motion(wxPoint /*content*/) {}
  // The canvas scrolled (a real child follows).
  virtual void Scrolled() {}
  // Another window took the mouse from the control that held it.
  virtual void CaptureLost() {}
  // The control was just made for an overlay selected by a press: the
  // click-and-hold starts (movable controls).
  virtual void StartClickHold() {}
  // A text box lays its text out again for a client area of |size|.
  virtual void Layout(wxSize /*size*/) {}

  virtual bool IsHotspotFrame() const { return false; }
  virtual bool IsTextBox() const { return false; }
  // A push button's look kept when its control is made anew (the default
  // look); -1 for controls that are not buttons.
  virtual long ButtonStyle() const { return -1; }
  virtual void SetButtonStyle(long /*style*/) {}

  // Repaints the control's area on the canvas.
  void Invalidate() const;

 protected:
  TFigureWindow& window_;
  TOverlayControlInfo& info_;
  wxRect rect_;
  bool shown_ = false;
};

// The arguments of a control besides its info.
struct TFigureControlArgs {
  bool selectable = false;
  bool centred = false;
  bool heightInLines = false;
  bool defaultButton = false;  // the OK button
};

// Makes the controls of each kind (figure_geometry.h's table). The overlay
// controls fill the program's table; a kind without a maker makes no
// control, and its node tries again when it is shown.
class TFigureControlFactory {
 public:
  using Maker = std::function<std::unique_ptr<TFigureControl>(TFigureWindow&, TOverlayControlInfo&,
                                                              const TFigureControlArgs&)>;

  void Set(TFigureControlKind kind, Maker maker);
  // The control, or null when the kind has no maker or the maker made none.
  std::unique_ptr<TFigureControl> Make(TFigureControlKind kind, TFigureWindow& window,
                                       TOverlayControlInfo& info,
                                       const TFigureControlArgs& args) const;

  // The program's table, used by every window unless one is given.
  static TFigureControlFactory& Program();

 private:
  std::array<Maker, kFigureControlKindCount> makers_;
};

// What the controls ask of the edit window that shows the figure for
// editing. A figure window without one selects nothing: its controls still
// move and size, but nothing is marked changed and no property dialog
// opens.
class TFigureEditSite {
 public:
  virtual ~TFigureEditSite() = default;
  // Selects overlay |id| for editing; returns the control that now stands
  // for it (its movable control), or null.
  virtual TFigureControl* SelectOverlay(int32_t id) = 0;
  virtual void DeselectOverlay() = 0;
  // Marks the figure changed.
  virtual void SetChanged() = 0;
  // Opens the property dialog for the current overlay.
  virtual void ModifyOverlay() = 0;
  // The figure's kind (0 character, 1 taxon, ...).
  virtual int FigureKind() const = 0;
  // The overlay of |id| in the figure being edited, or null.
  virtual TOverlay* FindOverlay(int32_t id) = 0;
  // The push-button alignment (0 none, 1 vertical, 2 horizontal).
  virtual int ButtonAlignment() const = 0;
};

// One node of a window's control list: the control of one overlay (or of
// the hotspot frame being edited) and what it shows.
class TTextBoxNode {
 public:
  // Takes the text through ConvertFormattedText (line breaks kept) and makes
  // the control object, not yet shown.
  TTextBoxNode(TFigureWindow& window, int32_t id, std::string_view text, const TBox& box,
               int32_t type, bool selectable, bool visible, bool centred, bool heightInLines,
               int32_t stateNumber, bool chosen, bool focus);
  ~TTextBoxNode();
  TTextBoxNode(const TTextBoxNode&) = delete;
  TTextBoxNode& operator=(const TTextBoxNode&) = delete;

  // Makes the control anew by the node's type and selected mark, keeping a
  // button's look; with |show| it is created on the window (and takes the
  // focus when it has the focus mark and is visible). False when no control
  // results.
  bool CreateControl(bool show);
  // Releases the control (after the running handler when one runs).
  void DestroyControl();
  void Hide(bool resetMarks);
  void Show(bool setVisible);
  void Reveal();
  // Places the control at the display scale (creating it when it has none).
  void Reposition();
  void ValidateArea();
  void Refont();
  void ClearChosen() { info.chosen = false; }
  // Replaces the box (when given) and the text (when given), sets the
  // centred and lines marks and makes the control anew, shown.
  void Update(bool centred, bool heightInLines, const std::string* text, const TBox* box);

  TFigureControl* Control() const { return control_.get(); }
  bool Selected() const { return selected; }

  TOverlayControlInfo info;
  bool heightInLines = false;
  int32_t type = kOverlayText;
  bool selected = false;

 private:
  friend class TFigureWindow;
  TFigureWindow& window_;
  std::unique_ptr<TFigureControl> control_;
  bool linked_ = false;  // in the window's list
};

// The pen of an outline.
struct TOutlinePen {
  wxColour colour = *wxBLACK;
  int width = 1;
  bool operator==(const TOutlinePen&) const = default;
};

// A hotspot's outline on the picture. Drawn by the window's paint handler
// while its drawn mark is set: in XOR mode as the inverse of the picture
// under it, else in its pen's colour and width.
class TLineDraw {
 public:
  TLineDraw(TFigureWindow& owner, int32_t overlayId, const TBox& box, const TOutlinePen& pen,
            bool xorMode, bool draw);
  ~TLineDraw();
  TLineDraw(const TLineDraw&) = delete;
  TLineDraw& operator=(const TLineDraw&) = delete;

  // Sets the drawn mark and draws: into |dc| (the paint context, picture
  // scrolled) when given, else by repainting its area. Without a context an
  // outline already drawn is left alone.
  void Draw(wxDC* dc);
  // Clears the drawn mark and repaints the area under the outline.
  void Erase();
  // Takes the corners again from the box; draws when |redraw|.
  void Reset(bool redraw);
  // New corners in any order (the box follows, normalised); draws when
  // |redraw|.
  void SetCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool redraw);
  void SetPen(const TOutlinePen& pen, bool xorMode, bool redraw);
  // A new shape for the outline and its box; returns the previous one.
  int32_t SetShape(int32_t shape, bool redraw);
  // The box is a hotspot box (not a frame being placed).
  bool IsMarked() const { return (box_.flags & kBoxHotspot) != 0; }

  int32_t Id() const { return id_; }
  int32_t LinkId() const { return linkId_; }
  int32_t Shape() const { return shape_; }
  bool Drawn() const { return drawn_; }
  bool XorMode() const { return xorMode_; }
  const TOutlinePen& Pen() const { return pen_; }
  const TBox& Box() const { return box_; }
  const TOutlineCorners& Corners() const { return corners_; }
  // The last erased area in client pixels (left, top, width, height).
  const TLayoutRect& Extent() const { return extent_; }

  // The corner pixels, picture not scrolled.
  TOutlinePixels Pixels() const;
  // Draws the outline into |dc| whatever its mark (the paint handler).
  void Paint(wxDC& dc) const;

 private:
  void RefreshArea();

  TFigureWindow& owner_;
  int32_t id_;
  int32_t shape_;
  TBox box_;
  TOutlineCorners corners_;
  int32_t linkId_;
  bool drawn_ = false;
  TOutlinePen pen_;
  bool xorMode_;
  TLayoutRect extent_;
};

// Data-set text (Windows-1252 bytes, with the bytes 0x91 to 0x97 and \'hh
// bytes of ConvertFormattedText) as the toolkit shows it.
wxString FigureText(std::string_view bytes);

// The toolkit's metrics, read once.
const TWindowMetrics& ToolkitMetrics();

class TFigureWindow : public nivra::TImageWindow {
 public:
  // |x| and |y| as the image window takes them (nivra::kCentreOnWorkArea
  // centres on that axis). The window is made hidden; the placeholder is
  // the canvas.
  TFigureWindow(wxWindow* parent, const wxString& title, int x = nivra::kCentreOnWorkArea,
                int y = nivra::kCentreOnWorkArea);
  ~TFigureWindow() override;

  void SetOwner(TFigureWindowOwner* owner);
  TFigureWindowOwner* Owner() const { return owner_; }
  // Replaces the program's control table (tests).
  void SetControlFactory(const TFigureControlFactory* factory) { factory_ = factory; }
  const TFigureControlFactory& ControlFactory() const { return *factory_; }

  // --- Controls ---

  // Makes a node, appends it to the list, gives its control the focus when
  // |focus| and shows it when |visible|. False when no control results (the
  // node is then not linked).
  bool AddControl(int32_t id, std::string_view text, const TBox& box, int32_t type, bool selectable,
                  bool visible, bool centred, bool heightInLines, int32_t stateNumber, bool chosen,
                  bool focus);
  // Id 0: every control (hide clears their visible and focus marks).
  // Otherwise one control. False for an id that no control has.
  virtual bool HideControl(int32_t id);
  virtual bool ShowControl(int32_t id);
  virtual void HideFigure();
  // Runs one operation (kApply...) on every node; returns the nodes visited.
  virtual int ApplyToControls(unsigned operation);
  virtual TTextBoxNode* FindControl(int32_t id) const;
  // Unlinks the control of |id| and releases it (after the running
  // handlers); false when no control has it.
  bool RemoveControl(int32_t id);
  // Moves the control of |id| to the end of the list, so it is drawn on top.
  void RaiseControl(int32_t id);
  virtual int CountVisibleControls() const;
  const std::vector<std::unique_ptr<TTextBoxNode>>& Controls() const { return controls_; }

  // The focus: the control of currentOverlayId when it exists and is shown,
  // else the placeholder. FocusControl(0) gives it to the placeholder.
  virtual void FocusCurrentControl();
  void FocusControl(int32_t id);
  // The id of the control with the keyboard focus, 0 for the placeholder.
  int32_t FocusedId() const { return focusedId_; }
  // Tab from a control or the placeholder: the next shown control in the
  // list's order (the overlays' order), or with |backward| the previous
  // one, round the list.
  void FocusNextControl(bool backward);
  // A control took the focus: the pop-up hotspots of the previous overlay
  // get the default pen again and those of |overlayId| the highlight.
  void ControlFocused(int32_t overlayId);
  int32_t CurrentOverlayId() const { return currentOverlayId_; }
  // Puts the caret 5 pixels in from the client area's bottom-right corner
  // when the placeholder has the focus.
  virtual void PlaceCaret();

  // --- Hotspots ---

  // Makes an outline of |box| for overlay |overlayId| (a box of shape 0
  // takes shape 2), put before (|before|) or after |anchor| (or the last
  // outline when the anchor is not in the list). Never null here.
  virtual TLineDraw* AddHotspot(int32_t overlayId, const TBox& box, const TOutlinePen& pen,
                                bool xorMode, bool draw, TLineDraw* anchor = nullptr,
                                bool before = false);
  // Removes and deletes |outline| (erased first); false when it is not in
  // the list.
  virtual bool RemoveHotspot(TLineDraw* outline);
  virtual bool RemoveHotspotById(int32_t linkId);
  virtual TLineDraw* FindHotspot(int32_t linkId) const;
  // The last outline hit at client point |x|, |y| of the picture scrolled
  // to 0, 0 (callers add the scroll position), only hotspot boxes when
  // |markedOnly|; null when none.
  virtual TLineDraw* HotspotAt(int32_t x, int32_t y, bool markedOnly) const;
  virtual bool HasMarkedHotspots() const;
  void DeleteHotspots();
  const std::vector<std::unique_ptr<TLineDraw>>& Hotspots() const { return hotspots_; }
  TLineDraw* CurrentHotspot() const { return currentHotspot_; }
  void SetCurrentHotspot(TLineDraw* outline) { currentHotspot_ = outline; }

  // --- Fonts and buttons ---

  // Sets the font of |kind| (0 default, 1 buttons, 2 features) from a
  // description of the data set (null: the system font); kind 1 measures
  // the buttons again; every control takes its font again.
  void SetOverlayFont(const TOverlayFont* font, int kind);
  const std::optional<TOverlayFont>& OverlayFontOf(int kind) const;
  // Kind 1: the button font or none; kind 2: the feature font, else the
  // default one; other kinds: the default font or none.
  wxFont GetOverlayFont(int kind) const override;
  // The text height in pixels of the font of |kind| (the system's font
  // when it has none).
  int32_t GetOverlayTextHeight(int kind) const;
  // The push buttons' size: the largest of "OK", "Cancel" and "&Notes" in
  // the button font, plus 10 by 6 pixels.
  void MeasureButtons() override;
  int32_t ButtonWidth() const { return buttonWidth_; }
  int32_t ButtonHeight() const { return buttonHeight_; }
  char NotesMnemonic() const { return notesMnemonic_; }

  // --- Menu ---

  // The "&Window" menu bar with its commands (ids of image_commands.h and
  // kCmPreviewMode).
  wxMenuBar* BuildMenuBar() override;
  void DestroyMenuBar();
  wxMenuBar* MenuBar() const { return menuBar_; }

  // --- State ---

  // The edit window of the figure, or null (see TFigureEditSite).
  void SetEditSite(TFigureEditSite* site) { editSite_ = site; }
  TFigureEditSite* EditSite() const { return editSite_; }
  // A control in design mode asks for its overlay to be selected: the edit
  // window is asked once the control's handler has returned, and the
  // control it makes starts its click-and-hold.
  void RequestSelect(int32_t id);
  // Asks the edit window for the pending selection (after the handler that
  // requested it has returned).
  void RunPendingSelect();
  // The control that holds the mouse (its motion and button-up come to it
  // whatever the pointer's place); 0 for none.
  void SetMouseHolder(int32_t id);
  int32_t MouseHolder() const { return mouseHolder_; }
  // Where the pointer was at the canvas's last mouse event, in content
  // coordinates.
  wxPoint LastPointer() const { return lastPointer_; }

  bool DesignMode() const { return designMode_; }
  void SetDesignMode(bool design) { designMode_ = design; }
  bool ShowText() const { return showText_; }
  bool ShowHotspots() const { return showHotspots_; }
  bool ReplaySound() const { return replaySound_; }
  void SetReplaySound(bool replay) { replaySound_ = replay; }
  double LayoutScale() const { return layoutScale_; }
  const TWindowMetrics& Metrics() const { return metrics_; }
  void SetMetrics(const TWindowMetrics& metrics) { metrics_ = metrics; }

  // --- Commands ---

  void CmHideText();
  void CmHideHotspots();
  void CmReplayVideo();

  // --- Overrides of the image window ---

  void HideOverlays() override;
  void ClearImage() override;
  void ShowImage(bool force) override;
  bool CreateFrame(bool fitNow, wxMenuBar* menu) override;
  void BeforeDestroy() override;
  void Paint(wxDC& dc, bool erase, const wxRect& rect) override;
  void EvKeyDown(wxKeyEvent& event) override;
  void SetBusy(bool busy) override;

  // Runs |handler| for a control's input; what is removed meanwhile is
  // released after it.
  template <typename F>
  auto Dispatch(F&& handler) {
    TReleaseGuard guard(*this);
    return handler();
  }

  // Releases |node| (unlinked) or |control| now, or after the running
  // handlers.
  void Release(std::unique_ptr<TTextBoxNode> node);
  void Release(std::unique_ptr<TFigureControl> control);
  void Release(std::unique_ptr<TLineDraw> outline);

 protected:
  void ImageLaidOut(bool changed) override;
  bool OverlayKeyDown(wxKeyEvent& event) override;
  void OverlayMouseDown(wxMouseEvent& event) override;
  void PaintCaret(wxDC& dc) override;
  void OverlaysScrolled() override;

 private:
  class TReleaseGuard {
   public:
    explicit TReleaseGuard(TFigureWindow& w) : w_(w) { ++w_.guardDepth_; }
    ~TReleaseGuard();
    TReleaseGuard(const TReleaseGuard&) = delete;
    TReleaseGuard& operator=(const TReleaseGuard&) = delete;

   private:
    TFigureWindow& w_;
  };

  void OnMenu(wxCommandEvent& event);
  void OnUpdateMenu(wxUpdateUIEvent& event);
  void OnCanvasFocus(wxFocusEvent& event);
  void OnCanvasChar(wxKeyEvent& event);
  void OnCanvasLeftUp(wxMouseEvent& event);
  void OnCanvasDoubleClick(wxMouseEvent& event);
  void OnCanvasMotion(wxMouseEvent& event);
  void OnCanvasCaptureLost(wxMouseCaptureLostEvent& event);
  void OnActivate(wxActivateEvent& event);
  TTextBoxNode* ControlAt(wxPoint content) const;
  void SetHotspotPens(int32_t overlayId, bool highlight);

  TFigureWindowOwner* owner_ = nullptr;
  const TFigureControlFactory* factory_;
  std::vector<std::unique_ptr<TTextBoxNode>> controls_;
  std::vector<std::unique_ptr<TLineDraw>> hotspots_;
  TLineDraw* currentHotspot_ = nullptr;
  double layoutScale_ = 1.0;
  bool designMode_ = true;
  bool replaySound_ = false;
  bool showText_ = true;
  bool showHotspots_ = true;
  wxMenuBar* menuBar_ = nullptr;
  int32_t currentOverlayId_ = 0;
  int32_t focusedId_ = 0;  // the control with the focus; 0 the placeholder
  int32_t pressedId_ = 0;  // the control the left button went down on
  int32_t pendingSelect_ = 0;
  int32_t mouseHolder_ = 0;
  wxPoint lastPointer_;
  TFigureEditSite* editSite_ = nullptr;
  std::array<std::optional<TOverlayFont>, 3> fontSpecs_;
  std::array<wxFont, 3> fonts_;
  std::array<std::string, 3> buttonLabels_;
  char notesMnemonic_ = 0;
  int32_t buttonHeight_ = 0;
  int32_t buttonWidth_ = 0;
  TWindowMetrics metrics_;

  int guardDepth_ = 0;
  std::vector<std::unique_ptr<TTextBoxNode>> releasedNodes_;
  std::vector<std::unique_ptr<TFigureControl>> releasedControls_;
  std::vector<std::unique_ptr<TLineDraw>> releasedOutlines_;
};

}  // namespace kelvarn
