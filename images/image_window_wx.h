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

#include <functional>
#include <memory>
#include <string>

#include "images/image_commands.h"
#include "images/image_host.h"
#include "images/image_layout.h"
#include "images/image_loader.h"
#include "images/sound_overlays.h"
#include "store/overlay.h"

class wxDC;
class wxMenuBar;
class wxWindowDisabler;

namespace nivra {

class TImageWindow;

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

  TImageWindow& owner_;
  wxPoint scroll_{0, 0};
  TLayoutSize ranges_;
  TLayoutSize visible_;
};

class TImageWindow : public wxFrame, public TImageHost, private TImageLoader::Owner {
 public:
  // |x| and |y| are the frame's position; kCentreOnWorkArea centres it on
  // the work area on that axis when it is first shown; wxDefaultCoord
  // leaves it to the system. The frame is made hidden and shown by
  // CreateFrame (the editor's LoadImage, or DecodeImage).
  TImageWindow(wxWindow* parent, const wxString& title, int x = wxDefaultCoord,
               int y = wxDefaultCoord, TImageWindowVariant variant = TImageWindowVariant::kEditor);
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

  // The font of an overlay font kind (0 default, 1 buttons, 2 features);
  // none here.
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
  // mode a hatched frame one pixel outside it. |rect| is the area to draw,
  // in client coordinates.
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
  // An overlay of kind SOUND is in the overlay list.
  bool HasSoundOverlay() const { return nivra::HasSoundOverlay(overlays_); }
  // A sound overlay plays.
  bool SoundPlaying() const { return sounds_.IsPlaying(); }
  // The overlays of the picture in display order.
  const std::vector<TImageOverlay>& Overlays() const { return overlays_; }
  // Replaces the overlay list. When the sound overlay that plays is not in
  // the new list, the sounds stop.
  void SetOverlays(std::vector<TImageOverlay> overlays);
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

  // Keys of the window (the canvas hands them on).
  void EvKeyDown(wxKeyEvent& event);

 protected:
  // Overlay steps of the editor's window, filled in by the overlay layer:
  // the controls of every overlay destroyed (ClearImage), hidden
  // (HideOverlays), made after a decode or a new layout, and the sounds
  // started after a decode. Nothing here.
  virtual void DestroyOverlayControls() {}
  virtual void HideOverlayControls() {}
  virtual void ShowOverlayControls() {}
  virtual void ImageDecoded() {}

  // Runs the layout for a size change and repaints when the offsets or the
  // scale changed.
  void RunLayout(bool maximised);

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

  std::vector<TImageOverlay> overlays_;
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
