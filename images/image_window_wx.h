// The image window: a top-level frame that opens one picture through the
// data stream, decodes it, sizes its frame to the picture within the work
// area, shows it at actual size with scroll bars or scaled to the frame,
// goes full screen, and maps image units to client pixels.
//
// Both programs use it: the editor (TImageWindowVariant::kEditor, with the
// "Win&dow" menu, edit and preview mode, and later overlays and sounds) and
// the annotation editor, whose figure windows derive from its smaller
// variant (kAnnotator: no menu of its own, no edit mode, Return and Escape
// never close it).
//
// The rules live in window-free code: the geometry in image_layout.h, the
// loading in image_loader.h, the information texts in about_image.h. This
// class shows, collects and forwards. Its operations that later windows
// override are virtual and keep their names (LoadImage, DecodeImage,
// UpdateCaption, BuildMenuBar, GetImagePath, GetOverlayFont, CanClose,
// Paint, ...).
//
// Safety rule: while a load or a decode runs it lets this window's input
// through (the program's other windows are disabled for that time), so a
// handler may run in the middle of it. A handler never frees what the work
// uses: it calls RunOrDefer (clearing, loading, moving to another picture)
// or closes or destroys the window, which waits for the work to return.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/image_commands.h"
#include "images/image_host.h"
#include "images/image_layout.h"
#include "images/image_loader.h"
#include "images/overlay_geometry.h"
#include "images/sound_overlays.h"
#include "store/overlay.h"

class wxCursor;
class wxDC;
class wxMenuBar;
class wxWindowDisabler;

namespace nivra {

class TImageWindow;
class TOverlayDrawnControl;

enum class TImageWindowVariant {
  kEditor,     // the editor's window
  kAnnotator,  // the annotation editor's window
};

// What an image window tells the window that keeps it (the annotation
// editor's main window keeps its figure windows this way). The editor sets
// none.
class TImageWindowObserver {
 public:
  virtual ~TImageWindowObserver() = default;
  // The frame was made (the first CreateFrame).
  virtual void ImageWindowCreated(TImageWindow&) {}
  // The window is being destroyed; it is still whole during the call.
  virtual void ImageWindowDestroyed(TImageWindow&) {}
  // A mouse button (wxMOUSE_BTN_LEFT, _MIDDLE or _RIGHT) went down at
  // |point| of the client area.
  virtual void ImageWindowButtonDown(TImageWindow&, int /*button*/, wxPoint /*point*/) {}
};

// The client of an image window: draws the picture through the window's
// Paint, scrolls in units of one pixel, and hands keys and clicks to the
// window. It holds the keyboard focus while no overlay has it.
class TImageCanvas : public wxWindow {
 public:
  explicit TImageCanvas(TImageWindow& owner);

  wxPoint ScrollPosition() const { return scroll_; }
  // The scroll ranges in pixels (0: no bar on that axis).
  TLayoutSize Ranges() const { return ranges_; }
  // Sets the ranges; the visible size is the client area they leave.
  void SetRanges(int32_t rangeX, int32_t rangeY, TLayoutSize visible);
  // Scrolls to |x|, |y|, clamped to the ranges, and repaints.
  void ScrollTo(int x, int y);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnRightDragEvent(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  TImageWindow& owner_;
  wxPoint scroll_{0, 0};
  TLayoutSize ranges_;
  TLayoutSize visible_;
};

// The cursor "wandCursor" over an overlay or hotspot that can be marked.
const wxCursor& WandCursor();

class TImageWindow : public wxFrame, public TImageHost, private TImageLoader::Owner {
 public:
  // |x| and |y| are the frame's position; kCentreOnWorkArea centres it on
  // the work area on that axis when it is first shown; wxDefaultCoord
  // leaves it to the system. The frame is made hidden and shown by
  // CreateFrame (the editor's LoadImage, or DecodeImage).
  // |style| is the frame's (wxFRAME_FLOAT_ON_PARENT keeps it above its
  // parent).
  TImageWindow(wxWindow* parent, const wxString& title, int x = wxDefaultCoord,
               int y = wxDefaultCoord, TImageWindowVariant variant = TImageWindowVariant::kEditor,
               long style = wxDEFAULT_FRAME_STYLE);
  ~TImageWindow() override;

  // --- Loading and showing ---

  // Opens |name| (file or URL; null or, in the editor, empty: nothing) and
  // prepares its decoder; the editor then sets its caption and menu bar and
  // fits the frame to the picture (CreateFrame). Refused (false) while a
  // load or decode runs. Returns whether a picture is ready to decode.
  virtual bool LoadImage(const char* name);
  // Decodes the opened picture and shows it, first making the frame when
  // |makeFrame|. Refused (false) while a load or decode runs. Returns
  // whether a picture (or a playing video) resulted.
  virtual bool DecodeImage(bool makeFrame);
  // Hides the picture (and in the editor the overlays) and repaints.
  virtual void HideOverlays();
  // Forgets the picture. While a load or decode runs, it is kept and done
  // afterwards.
  void ClearImage() override;
  // Lays out and shows the picture again; |force| fits the frame again.
  virtual void ShowImage(bool force);
  virtual void HideFrame();
  // Makes the frame shown and sized to the picture (|fitNow|) or to its
  // placement, with |menu| as its new menu bar when given (ownership
  // passes). Returns true (the frame always exists here).
  virtual bool CreateFrame(bool fitNow, wxMenuBar* menu);
  virtual void CentreInWorkArea(bool horizontally, bool vertically);

  // --- Geometry ---

  virtual bool IsZoomed() const { return IsMaximized(); }
  // The scale of an axis, never below 0.000001.
  virtual double GetScale(bool vertical) const { return layout_.GetScale(vertical); }
  virtual int GetImageOffset(bool vertical) const;
  // The display's colour depth, at most 24.
  virtual int GetDisplayBits() const { return display_.bits; }
  virtual wxPoint ClientToImage(wxPoint client) const;
  virtual wxPoint ImageToClient(wxPoint units) const;
  // Reads the work area: the client area of the display the window is on.
  virtual void GetWorkArea();
  // One row when the window has a menu bar (toolkit menu bars never wrap).
  virtual int GetMenuRowCount() const;
  virtual int GetExtraMenuHeight(int rows, int base) const;

  // --- Operations for subclasses ---

  // The font of an overlay font kind (0 default, 1 buttons, 2 features; a
  // feature font falls back to the default one): those set by
  // SetOverlayFont, none at first.
  virtual wxFont GetOverlayFont(int kind) const;
  // Resolves a media file name; here the name stays and the result is true.
  virtual bool GetImagePath(std::string& name);
  // Composes the caption: the picture's name (a URL's password masked).
  virtual void UpdateCaption();
  // The editor's menu bar: "Win&dow" with its commands.
  virtual wxMenuBar* BuildMenuBar();
  // Replaces the menu bar by a new BuildMenuBar.
  void RebuildMenu();
  // Stops the sound overlays, then a running read or decode or a playing
  // video (closed with its stream). With |forwardClose| a close that was
  // refused for it is asked again once the stop is through. Returns true
  // when a read, decode or video was running.
  virtual bool AbortDecoding(bool forwardClose);
  // False (the close refused once, and the work told to stop) while
  // something runs.
  virtual bool CanClose();
  // Draws the picture (what is decoded so far while decoding) into |dc|,
  // erasing around it with the background colour when |erase|, and in edit
  // mode a hatched frame one pixel outside it; then, in the editor's
  // window, the hotspot outlines and the overlays' controls.
  // |rect| is the area to draw, in client coordinates.
  virtual void Paint(wxDC& dc, bool erase, const wxRect& rect);
  // Called before the window is destroyed; a hook for subclasses.
  virtual void BeforeDestroy() {}
  // Destroys the window, at once or, while a load or decode runs, after it.
  bool Destroy() override;

  // Runs |request| now, or after the running load or decode (which it
  // cancels); a later request replaces a kept one. Returns true when it ran.
  bool RunOrDefer(std::function<void()> request);

  // --- Commands ---

  void CmScaled();
  void CmFitToImage();
  void ToggleFullScreen();
  void CmAboutImage();
  // Command 305: starts the sound overlays in list order, or stops them
  // while one plays.
  void PlaySounds();
  // Command 306: plays the video again from the start (with a video
  // decoder only); its overlays are hidden until it ends.
  void CmReplayVideo();
  // Closes the window with |code| (kCmImageOk, kCmImageCancel or 0).
  void CloseWindow(int code);
  int CloseCode() const { return closeCode_; }

  // --- State ---

  // A video plays, or a picture is still being read.
  bool IsBusy() const { return loader_.IsBusy(); }
  // The annotation editor's right-button scrolling runs: while the right
  // button is held (the mouse captured), a pointer outside the client area
  // scrolls the picture toward it by its distance from the area.
  bool RightDragging() const { return rightDrag_; }
  // A sound overlay plays.
  bool SoundPlaying() const { return sounds_.IsPlaying(); }
  bool EditMode() const { return editMode_; }
  void SetEditMode(bool edit) { editMode_ = edit; }
  TImageWindowVariant Variant() const { return variant_; }
  void SetObserver(TImageWindowObserver* observer) { observer_ = observer; }
  void SetCaption(const wxString& caption);
  const wxString& Caption() const { return caption_; }
  // The colour around the picture (the system's window colour when the
  // picture was opened), black in full screen.
  wxColour BackgroundColour() const;
  int32_t ImageWidth() const { return layout_.imageWidth; }
  int32_t ImageHeight() const { return layout_.imageHeight; }
  TImageLoader& Loader() { return loader_; }
  const TImageLoader& Loader() const { return loader_; }
  TImageLayout& ImageLayout() { return layout_; }
  const TImageLayout& ImageLayout() const { return layout_; }
  TImageCanvas* Canvas() const { return canvas_; }
  const wxRect& WorkArea() const { return workArea_; }

  // --- TImageHost ---

  bool PumpMessages() override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  bool AskYesNo(std::string_view text, std::string_view caption) override;
  void SetBusy(bool busy) override;
  const TDisplayInfo& Display() const override { return display_; }
  bool DrawsScaled() const override { return layout_.scaled; }
  void StripDecoded(const ImageDib& dib, const TPalette* palette, int32_t firstRow,
                    int32_t rowCount) override;
  // Draws the newest frame of the playing video where the picture goes.
  void VideoFrame(const uint8_t* rgb, int32_t width, int32_t height) override;

  // Keys of the window (the canvas hands them on, after a control with the
  // focus has had them).
  virtual void EvKeyDown(wxKeyEvent& event);

  // --- Overlays (the editor's variant; image_window_overlays_wx.cpp) ---
  //
  // The overlays of the picture, in display order, each at a stable address
  // for as long as it is in the list: its controls (overlay_controls_wx.h)
  // and the highlight and focus refer to it only meanwhile. Removing or
  // replacing an overlay destroys its controls first and clears the
  // highlight and focus that named it. Controls are made when the picture
  // has been decoded (or at once, when it is shown).

  using TOverlayList = std::vector<std::unique_ptr<TImageOverlay>>;
  const TOverlayList& Overlays() const { return overlays_; }
  // Replaces the list with copies of |overlays| (without controls). When
  // the sound overlay that plays is no longer in the list (here, or after
  // RemoveOverlay or ReplaceOverlay), the sounds stop.
  void SetOverlays(const std::vector<TImageOverlay>& overlays);
  // Puts |overlay| at |index| (at the end when beyond it); returns it.
  TImageOverlay& InsertOverlay(size_t index, const TImageOverlay& overlay);
  // Takes |overlay| (an entry of the list) out; nothing when it is not one.
  void RemoveOverlay(const TImageOverlay* overlay);
  // Replaces the content of |overlay| (an entry of the list) by |with|, at
  // the same address.
  void ReplaceOverlay(TImageOverlay* overlay, const TImageOverlay& with);

  // The first overlay of |kind| after the one equal to |after| (from the
  // start when null or without an equal); kind -1: the first with controls.
  TImageOverlay* FindOverlay(int32_t kind, const TImageOverlay* after = nullptr) const;
  // Overlays with hotspots; that can take the focus (not buttons); buttons.
  int CountHotspotOverlays() const;
  int CountFocusOverlays() const;
  int CountButtonOverlays() const;
  bool HasSoundOverlay() const { return FindOverlay(kOverlaySound) != nullptr; }

  // The places of an overlay of this window, by a location selector
  // (store/overlay.h). CreateControls shows the named own box (making its
  // control when needed) and draws the named hotspots' outlines (|mode| 1;
  // 2 highlighted; 0 hides instead); HideControls hides and removes them;
  // DestroyControls also deletes the controls; RepositionControls lays the
  // controls out at their places again. Overlays of another window, and
  // those without controls, are left alone.
  void CreateControls(TImageOverlay& overlay, uint32_t selector, int mode);
  void HideControls(TImageOverlay& overlay, uint32_t selector);
  void DestroyControls(TImageOverlay& overlay, uint32_t selector);
  void RepositionControls(TImageOverlay& overlay, uint32_t selector);
  // Makes the control of the named place anew (the own box: a text box or a
  // push button), shown when |show|.
  virtual void CreateEditControls(TImageOverlay& overlay, uint32_t selector, bool show);
  // The own box's control takes its font and text again.
  void UpdateFont(TImageOverlay& overlay);
  // Composes the text |overlay|'s own box shows (kept as its display text).
  std::string DisplayText(TImageOverlay& overlay);
  // The data set's texts for display texts; none here (overlays show their
  // own texts).
  virtual TOverlayTextSource* TextSource() { return nullptr; }
  // A new location id for a place whose id is 0: the largest id in the list
  // plus 1, at least 257. The editor's window takes them from its image
  // record, which knows every id it stores.
  virtual uint32_t NewLocationId();

  // Sets the window's overlay font of |kind| (0 default, 1 buttons, 2
  // features; an invalid font: none) and refreshes every overlay that uses
  // it. Kind 1 measures the buttons again.
  void SetOverlayFont(const wxFont& font, int kind);
  // The font a control of font kind |kind| uses: GetOverlayFont, or the
  // system's font when there is none.
  wxFont ControlFont(int kind) const;
  // The text height of the font of |kind|, in pixels.
  int GetOverlayTextHeight(int kind);
  // Sizes the push buttons: the widest and highest of the labels "OK",
  // "Cancel" and "Notes" in the button font, plus 10 by 6 pixels.
  virtual void MeasureButtons();
  std::string GetButtonLabel(int32_t kind) const;
  const TButtonLabels& ButtonLabels() const { return buttonLabels_; }
  wxSize ButtonSize();

  // The highlighted overlay (the one whose control has the focus): its
  // pop-up hotspots are drawn highlighted. Null for none.
  TImageOverlay* HighlightedOverlay() const { return highlighted_; }
  void SetHighlightedOverlay(TImageOverlay* overlay);
  // The control with the keyboard focus; null when the canvas itself holds
  // it (then the caret sits 5 pixels in from the client area's bottom-right
  // corner).
  TOverlayDrawnControl* FocusedControl() const { return focused_; }
  // Gives the focus to |control| (null: the canvas) and highlights its
  // overlay.
  void FocusControl(TOverlayDrawnControl* control);
  // Moves the focus to the next (previous) of the canvas and the shown
  // controls in list order, round (Tab and Shift+Tab).
  void MoveFocus(bool forward);
  // Gives the focus back to the highlighted overlay's shown control, else to
  // the canvas, when the focus is in this window.
  void RestoreFocus();
  // Repaints the caret where it belongs.
  void PlaceCaret();
  // True when the canvas or a control's field has the keyboard focus.
  bool HasKeyboardFocus() const;

  bool TextShown() const { return textShown_; }
  bool HotspotsShown() const { return hotspotsShown_; }
  // Whether a click selects state and value boxes and the entry field takes
  // typing (true unless set otherwise).
  bool SelectableStates() const { return selectableStates_; }
  void SetSelectableStates(bool selectable) { selectableStates_ = selectable; }
  // "Hide &text" and "Hide &hotspots": show or hide every own box, every
  // hotspot outline.
  void CmHideText();
  void CmHideHotspots();
  // Hands a typed character to the window: a printable one goes to the
  // entry overlay's field, which takes the focus.
  void EvChar(int character);

 protected:
  // Overlay steps of the window: the controls of every overlay destroyed
  // (ClearImage), hidden (HideOverlays), laid out and shown again (after a
  // new layout), and made after a decode; the editor's window only.
  virtual void DestroyOverlayControls();
  virtual void HideOverlayControls();
  virtual void ShowOverlayControls();
  virtual void ImageDecoded();

  // Runs the layout for a size change and repaints when the offsets or the
  // scale changed.
  void RunLayout(bool maximised);
  // Called after each layout of the picture that ran outside another one
  // (a size change, or the frame made again); |changed| when an image
  // offset or the scale changed. The figure windows place their controls.
  virtual void ImageLaidOut(bool /*changed*/) {}
  // The canvas scrolled: controls that are real children follow.
  virtual void OverlaysScrolled();

  // Input and the caret, after the canvas: a key for the control with the
  // focus (true when it used it), a mouse button going down, and the caret
  // drawn over what Paint drew. The editor's window hands them to its
  // overlays; the figure windows to their controls.
  virtual bool OverlayKeyDown(wxKeyEvent& event);
  virtual void OverlayMouseDown(wxMouseEvent& event);
  // A move, release or double click of the left button on the canvas, offered
  // before the overlays' own handling: true when it was used (the editor's
  // movable controls take them in edit mode).
  virtual bool OverlayMouseEvent(wxMouseEvent& /*event*/) { return false; }
  // The canvas lost the mouse it had captured.
  virtual void OverlayCaptureLost() {}
  // Makes the control of an overlay's own box: a push button for the button
  // kinds, a text box for the others.
  virtual std::unique_ptr<TOverlayDrawnControl> MakeOwnControl(TImageOverlay& overlay);
  virtual void PaintCaret(wxDC& dc);

 private:
  class Frame;
  friend class TImageCanvas;

  void OnSize(wxSizeEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnMaximize(wxMaximizeEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);

  // Posts the requests kept during the work, to run from the event loop.
  void ScheduleDeferred();
  // The end of a play of the video or of a sound, handed to the window
  // through its event queue (so that the handler may delete the player)
  // and tagged with the play it belongs to: the end of a play that was
  // replaced or stopped since is ignored.
  void PlayVideo();
  void VideoEnded(uint64_t serial, const TMediaEnd& end);
  void SoundEnded(uint64_t serial, const TMediaEnd& end);
  // Stops the sounds and the video before the window goes.
  void StopMedia();
  // The converted picture: rebuilt from the block after a decode, filled
  // strip by strip while decoding.
  void RebuildPicture();
  void PreparePicture(const ImageDib& dib);
  void DropPicture();
  void Notify(const std::function<void(TImageWindowObserver&)>& event);
  void PaintPicture(wxDC& dc, bool erase, const wxRect& rect);

  // Overlay input and painting (image_window_overlays_wx.cpp).
  void BindOverlayEvents();
  void UnbindOverlayEvents();
  void ConnectOverlayEvents(bool connect);
  // Shows or hides the places |selector| names of every overlay.
  void ToggleOverlayPlaces(uint32_t selector, bool show);
  void PaintOverlays(wxDC& dc);
  // The caret, drawn over what Paint drew: in the focused text box, or 5
  // pixels in from the canvas's bottom-right corner.
  // A full-screen window of the annotation editor that was moved or sized
  // takes the screen's geometry back (from the event loop).
  void KeepFullScreenGeometry();
  void RightDragStart();
  void RightDragMove(wxPoint client);
  void RightDragEnd();
  void OnOverlayChar(wxKeyEvent& event);
  void OnOverlayMotion(wxMouseEvent& event);
  void OnOverlayLeftUp(wxMouseEvent& event);
  void OnOverlayDoubleClick(wxMouseEvent& event);
  void OnOverlayWheel(wxMouseEvent& event);
  void OnOverlayFocus(wxFocusEvent& event);
  void OnOverlayCaptureLost(wxMouseCaptureLostEvent& event);
  void OnOverlayCommand(wxCommandEvent& event);
  void OnOverlayUpdate(wxUpdateUIEvent& event);
  bool OverlaysActive() const;
  bool IsActiveWindow();
  void ShowOverlays(TImageOverlay& overlay);
  void ForgetOverlay(const TImageOverlay& overlay);
  TOverlayList::iterator OverlayEntry(const TImageOverlay* overlay);
  TOverlayDrawnControl* ControlAt(wxPoint content) const;
  TOverlayDrawnControl* OwnControl(const TImageOverlay& overlay) const;
  void InvalidatePlace(const TOverlayLoc& place, bool highlighted);

  TImageWindowVariant variant_;
  TImageLayout layout_;
  TImageLoader loader_;
  std::unique_ptr<Frame> frame_;
  TImageCanvas* canvas_ = nullptr;
  TImageWindowObserver* observer_ = nullptr;
  TDisplayInfo display_;
  wxRect workArea_;
  wxColour background_;
  wxString caption_;
  bool editMode_ = true;
  bool windowMade_ = false;
  bool rightDrag_ = false;
  bool fullScreenRestore_ = false;  // a restore of the full-screen geometry is posted
  bool destroyNotified_ = false;
  bool destroyPending_ = false;
  bool centreX_ = false;
  bool centreY_ = false;
  // The last CreateFrame: how it fitted, whether it centred, and the frame's
  // decoration (frame size less client size) it sized with.
  bool lastFitNow_ = true;
  bool lastCentreX_ = false;
  bool lastCentreY_ = false;
  wxSize decoration_;
  int busy_ = 0;
  int closeCode_ = 0;
  std::unique_ptr<wxWindowDisabler> disabler_;

  // Overlays.
  TOverlayList overlays_;
  TImageOverlay* highlighted_ = nullptr;
  TOverlayDrawnControl* focused_ = nullptr;
  TOverlayDrawnControl* pressed_ = nullptr;  // a button the mouse holds down
  wxFont fonts_[3];                          // default, buttons, features; none here
  TButtonLabels buttonLabels_;
  wxSize buttonSize_;
  bool textShown_ = true;
  bool hotspotsShown_ = true;
  bool selectableStates_ = true;

  // Sound and video.
  TSoundOverlays sounds_;
  uint64_t videoSerial_ = 0;  // the play of the video whose end counts
  bool videoShown_ = false;   // picture_ holds a frame of the video

  wxImage picture_;    // RGB, top row first, the block's size (or a video frame)
  wxBitmap scaled_;    // picture_ at the drawn size, while scaled
  wxSize scaledSize_;  // the size scaled_ was made for
  bool scaledStale_ = true;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace nivra
