/*
 * Shows a picture, a video's frames and their overlays in a frame window, in two variants: an
 * editor and an annotation editor's window. The canvas child owns the scroll position and ranges,
 * and passes paint, scroll, key and mouse events to the window. The nested Frame adapts the window
 * to the layout object, which decides sizes, offsets and scale. The loader does the reading and
 * decoding and calls back through VideoFrame, StripDecoded, PumpMessages and SetBusy. While the
 * loader is in work, closing, destroying and clearing are deferred and replayed by
 * ScheduleDeferred once it returns.
 */
#include "images/image_window_wx.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <dlfcn.h>
#include <algorithm>
#include <cstring>

#include "images/about_image_wx.h"
#include "images/rgb_convert.h"
#include "platform/prompt.h"
#include "platform/url_transport.h"

namespace nivra {

namespace {

// The narrowest width the toolkit gives |window| (a menu bar, which never
// wraps here), or 0 when the toolkit does not tell. wx has no call for it;
// GTK's own is looked up in the running program, so nothing more is linked.
int ToolkitMinimumWidth(wxWindow* window) {
  using PreferredWidth = void (*)(void* widget, int* minimum, int* natural);
  // Looked up once, on the first call; a null result stays null for the life of the program, and
  // every call then answers 0.
  static const auto query =
      reinterpret_cast<PreferredWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
  if (query == nullptr || window == nullptr || window->GetHandle() == nullptr)
    return 0;
  int minimum = 0;
  int natural = 0;
  query(window->GetHandle(), &minimum, &natural);
  // Clamped so a negative answer from the toolkit never shrinks the minimum frame below its
  // decoration.
  return std::max(minimum, 0);
}

}  // namespace

// The window's frame as the layout sees it. The client area is the frame's
// (the canvas fills it) less the scroll bars that the ranges show, so the
// layout reads back what it set at once, whenever the toolkit gets round to
// resizing the canvas itself.
class TImageWindow::Frame : public TLayoutFrame {
 public:
  explicit Frame(TImageWindow& w) : w_(w) {}

  // A vertical range (height) takes a vertical bar's width off the width, and a horizontal range
  // takes a bar's height off the height. With a client area of 800x600, ranges {0, 200} and a bar
  // 15 wide, the result is {785, 600}.
  TLayoutSize ClientSize() const override {
    const wxSize c = w_.GetClientSize();
    const TLayoutSize r = w_.canvas_->Ranges();
    return {std::max(0, c.x - (r.height > 0 ? VScrollWidth() : 0)),
            std::max(0, c.y - (r.width > 0 ? HScrollHeight() : 0))};
  }
  TLayoutRect FrameRect() const override {
    const wxRect r = w_.GetRect();
    return {r.x, r.y, r.width, r.height};
  }
  // With an outer size of 820x680, a client area of 800x600 and a shown menu 30 high, dh is 50. A
  // 640x480 client area without a menu then needs a 660x530 frame, and 660x560 with one.
  TLayoutSize FrameSizeFor(int32_t width, int32_t height, bool withMenu) const override {
    // The decoration is what the frame has around its client area now; the
    // client area already excludes a menu bar that is shown.
    const wxSize outer = w_.GetSize();
    const wxSize client = w_.GetClientSize();
    const int32_t shown = HasMenu() ? MenuHeight() : 0;
    int32_t dh = outer.y - client.y - shown;
    if (withMenu)
      dh += MenuHeight();
    return {width + outer.x - client.x, height + dh};
  }
  TLayoutRect WorkArea() const override {
    const wxRect& a = w_.workArea_;
    return {a.x, a.y, a.width, a.height};
  }
  bool HasMenu() const override {
    const wxMenuBar* bar = w_.GetMenuBar();
    return bar != nullptr && bar->IsShown();
  }
  int MenuRowCount() const override { return HasMenu() ? 1 : 0; }
  int32_t MenuHeight() const override {
    const wxMenuBar* bar = w_.GetMenuBar();
    return bar != nullptr ? bar->GetSize().y : 0;
  }
  int32_t VScrollWidth() const override {
    // Falls back to the system's metric until SetScrollRanges has measured a shown bar.
    return barWidth_ >= 0 ? barWidth_ : wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, w_.canvas_);
  }
  int32_t HScrollHeight() const override {
    return barHeight_ >= 0 ? barHeight_ : wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, w_.canvas_);
  }
  bool IsMaximised() const override { return w_.IsMaximized(); }
  void ApplyFullScreen(bool fullScreen) override {
    if (fullScreen != w_.IsFullScreen())
      w_.ShowFullScreen(fullScreen, wxFULLSCREEN_ALL);
  }
  void SetFrameRect(const TLayoutRect& r) override {
    // A menu bar never wraps here: the frame is never narrower than it.
    const wxSize min = MinimumSize();
    // wxSIZE_ALLOW_MINUS_ONE lets a left or top of -1 through as a real position instead of "keep
    // the current one".
    w_.SetSize(r.left, r.top, std::max(r.width, min.x), std::max(r.height, min.y),
               wxSIZE_ALLOW_MINUS_ONE);
  }
  // The visible size is worked out from the new ranges before they are set, so the canvas's page
  // size matches the bars about to appear.
  void SetScrollRanges(int32_t rangeX, int32_t rangeY) override {
    const wxSize c = w_.GetClientSize();
    const TLayoutSize visible{std::max(0, c.x - (rangeY > 0 ? VScrollWidth() : 0)),
                              std::max(0, c.y - (rangeX > 0 ? HScrollHeight() : 0))};
    w_.canvas_->SetRanges(rangeX, rangeY, visible);
    // What a shown bar really takes: nothing where the toolkit lays its
    // scroll bars over the content.
    const wxSize full = w_.canvas_->GetSize();
    const wxSize inner = w_.canvas_->GetClientSize();
    // Measured only when the canvas is wider than two bars, so a canvas still too small to show
    // one gives no false reading. A width equal to its client width records 0.
    if (rangeY > 0 && full.x > 2 * wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, w_.canvas_))
      barWidth_ = full.x - inner.x;
    if (rangeX > 0 && full.y > 2 * wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, w_.canvas_))
      barHeight_ = full.y - inner.y;
  }
  TLayoutSize ScrollRanges() const override { return w_.canvas_->Ranges(); }

 private:
  wxSize MinimumSize() const {
    const wxSize decoration = w_.GetSize() - w_.GetClientSize();
    const int menu = HasMenu() ? ToolkitMinimumWidth(w_.GetMenuBar()) : 0;
    // Minimum width is the menu bar's narrowest width plus the side decoration, so the menu fits
    // in one row; neither side falls below 1.
    return {std::max(1, menu + decoration.x), std::max(1, decoration.y)};
  }

  TImageWindow& w_;
  // Set once a bar has been measured and kept afterwards; VScrollWidth and HScrollHeight prefer it
  // to the system metric.
  int32_t barWidth_ = -1;  // measured room of a shown bar; -1 not yet
  int32_t barHeight_ = -1;
};

// --- TImageCanvas ---

TImageCanvas::TImageCanvas(TImageWindow& owner)
    : wxWindow(&owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "ImageCanvas"),
      owner_(owner) {
  // The paint handler draws every pixel itself, so no separate erase pass runs and the picture
  // does not flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Both bars start hidden, with no range, until the layout calls SetRanges.
  SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  SetScrollbar(wxVERTICAL, 0, 0, 0);
  Bind(wxEVT_PAINT, &TImageCanvas::OnPaint, this);
  Bind(wxEVT_SCROLLWIN_TOP, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &TImageCanvas::OnScroll, this);
  Bind(wxEVT_KEY_DOWN, &TImageCanvas::OnKeyDown, this);
  Bind(wxEVT_LEFT_DOWN, &TImageCanvas::OnMouseDown, this);
  Bind(wxEVT_MIDDLE_DOWN, &TImageCanvas::OnMouseDown, this);
  Bind(wxEVT_RIGHT_DOWN, &TImageCanvas::OnMouseDown, this);
  Bind(wxEVT_RIGHT_UP, &TImageCanvas::OnRightDragEvent, this);
  Bind(wxEVT_MOTION, &TImageCanvas::OnRightDragEvent, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &TImageCanvas::OnCaptureLost, this);
}

// Skip is called first so the event still reaches other handlers, whatever the drag does with it.
void TImageCanvas::OnRightDragEvent(wxMouseEvent& event) {
  event.Skip();
  if (!owner_.rightDrag_)
    return;
  // The drag ends with the button's release, or with a move that shows the
  // button no longer held (released outside the program).
  if (event.GetEventType() == wxEVT_RIGHT_UP || !event.RightIsDown())
    owner_.RightDragEnd();
  else
    owner_.RightDragMove(event.GetPosition());
}

// The capture is already gone here, so only the flag is dropped; no ReleaseMouse is needed.
void TImageCanvas::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  event.Skip();
  if (owner_.rightDrag_) {
    owner_.rightDrag_ = false;
  }
}

// Negative ranges become 0 and the current position is clamped into the new range. The bar's total
// is the visible size plus the range, so its position runs from 0 to the range: with 500 visible
// and a range of 300 the thumb is 500 of 800, and positions go 0 to 300.
void TImageCanvas::SetRanges(int32_t rangeX, int32_t rangeY, TLayoutSize visible) {
  ranges_ = {std::max(rangeX, 0), std::max(rangeY, 0)};
  visible_ = visible;
  scroll_.x = std::clamp(scroll_.x, 0, ranges_.width);
  scroll_.y = std::clamp(scroll_.y, 0, ranges_.height);
  if (ranges_.width > 0)
    SetScrollbar(wxHORIZONTAL, scroll_.x, visible.width, visible.width + ranges_.width);
  else
    SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  if (ranges_.height > 0)
    SetScrollbar(wxVERTICAL, scroll_.y, visible.height, visible.height + ranges_.height);
  else
    SetScrollbar(wxVERTICAL, 0, 0, 0);
}

// Out-of-range targets are clamped, and an unchanged position does nothing, which keeps repeated
// key or drag events at an edge from repainting. The whole canvas is repainted, not scrolled, and
// the overlays are told to follow.
void TImageCanvas::ScrollTo(int x, int y) {
  const wxPoint to(std::clamp(x, 0, ranges_.width), std::clamp(y, 0, ranges_.height));
  if (to == scroll_)
    return;
  scroll_ = to;
  if (ranges_.width > 0)
    SetScrollPos(wxHORIZONTAL, scroll_.x);
  if (ranges_.height > 0)
    SetScrollPos(wxVERTICAL, scroll_.y);
  Refresh(false);
  owner_.OverlaysScrolled();
}

void TImageCanvas::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  // The update region's bounding box is passed, so PaintPicture can skip the erase when the
  // picture covers it. The caret is drawn last, over the picture and overlays.
  owner_.Paint(dc, true, GetUpdateRegion().GetBox());
  owner_.PaintCaret(dc);
}

// A line is one pixel, a page is KeyPageSize of the visible extent along the bar. Thumb tracking
// and release take the bar's own position. ScrollTo clamps whatever results, so LINEUP at 0 stays
// at 0.
void TImageCanvas::OnScroll(wxScrollWinEvent& event) {
  const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
  const int pos = horizontal ? scroll_.x : scroll_.y;
  const int range = horizontal ? ranges_.width : ranges_.height;
  const int page = KeyPageSize(horizontal ? visible_.width : visible_.height);
  const wxEventType type = event.GetEventType();
  int to = pos;
  if (type == wxEVT_SCROLLWIN_TOP)
    to = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    to = range;
  else if (type == wxEVT_SCROLLWIN_LINEUP)
    to = pos - 1;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    to = pos + 1;
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    to = pos - page;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    to = pos + page;
  else
    to = event.GetPosition();
  if (horizontal)
    ScrollTo(to, scroll_.y);
  else
    ScrollTo(scroll_.x, to);
}

// The event is not skipped here; EvKeyDown skips it at its end.
void TImageCanvas::OnKeyDown(wxKeyEvent& event) {
  // A control with the focus has the keys first.
  if (!owner_.OverlayKeyDown(event))
    owner_.EvKeyDown(event);
}

void TImageCanvas::OnMouseDown(wxMouseEvent& event) {
  // Any button gives the canvas the focus, so later keys reach OnKeyDown.
  SetFocus();
  // Only the annotation editor's windows scroll with a right-button drag; the press is still
  // passed to the overlays and the observer afterwards.
  if (event.GetButton() == wxMOUSE_BTN_RIGHT && owner_.Variant() == TImageWindowVariant::kAnnotator)
    owner_.RightDragStart();
  owner_.OverlayMouseDown(event);
  if (owner_.observer_ != nullptr)
    owner_.observer_->ImageWindowButtonDown(owner_, event.GetButton(), event.GetPosition());
  event.Skip();
}

// --- Right-button scrolling (the annotation editor's windows) ---

void TImageWindow::RightDragStart() {
  const TLayoutSize r = canvas_->Ranges();
  // With no range in either direction no capture is taken and rightDrag_ stays false, so motion
  // events are then ignored.
  if (r.width <= 0 && r.height <= 0)
    return;  // nothing to scroll
  if (!canvas_->HasCapture())
    canvas_->CaptureMouse();
  rightDrag_ = true;
}

// Scrolls by how far the pointer is beyond the client area's edge, so a drag outside the window
// scrolls faster the further it goes. With 500 visible, x = 510 scrolls 11 pixels right and x = -5
// scrolls 5 left; inside the area nothing moves.
void TImageWindow::RightDragMove(wxPoint client) {
  const TLayoutSize visible = frame_->ClientSize();
  const wxPoint s = canvas_->ScrollPosition();
  int dx = 0;
  int dy = 0;
  if (client.x < 0)
    dx = client.x;
  else if (client.x >= visible.width)
    dx = client.x - visible.width + 1;
  if (client.y < 0)
    dy = client.y;
  else if (client.y >= visible.height)
    dy = client.y - visible.height + 1;
  if (dx != 0 || dy != 0)
    canvas_->ScrollTo(s.x + dx, s.y + dy);
}

// Releases the capture only if the canvas still has it, as a lost capture has already cleared the
// flag.
void TImageWindow::RightDragEnd() {
  rightDrag_ = false;
  if (canvas_->HasCapture())
    canvas_->ReleaseMouse();
}

// --- TImageWindow ---

// clang-format off
wxBEGIN_EVENT_TABLE(TImageWindow, wxFrame)
  EVT_SIZE(TImageWindow::OnSize)
  EVT_MOVE(TImageWindow::OnMove)
  EVT_MAXIMIZE(TImageWindow::OnMaximize)
  EVT_CLOSE(TImageWindow::OnClose)
  EVT_MENU(kCmScaled, TImageWindow::OnCommand)
  EVT_MENU(kCmFitToImage, TImageWindow::OnCommand)
  EVT_MENU(kCmFullScreen, TImageWindow::OnCommand)
  EVT_MENU(kCmCloseImage, TImageWindow::OnCommand)
  EVT_MENU(kCmShowImage, TImageWindow::OnCommand)
  EVT_MENU(kCmAboutImage, TImageWindow::OnCommand)
  EVT_MENU(kCmReplaySound, TImageWindow::OnCommand)
  EVT_MENU(kCmReplayVideo, TImageWindow::OnCommand)
  EVT_MENU(kCmImageOk, TImageWindow::OnCommand)
  EVT_MENU(kCmImageCancel, TImageWindow::OnCommand)
  EVT_BUTTON(kCmImageOk, TImageWindow::OnCommand)
  EVT_BUTTON(kCmImageCancel, TImageWindow::OnCommand)
  EVT_UPDATE_UI(kCmScaled, TImageWindow::OnUpdateCommand)
  EVT_UPDATE_UI(kCmFullScreen, TImageWindow::OnUpdateCommand)
  EVT_UPDATE_UI(kCmReplayVideo, TImageWindow::OnUpdateCommand)
  EVT_UPDATE_UI(kCmReplaySound, TImageWindow::OnUpdateCommand)
wxEND_EVENT_TABLE();
// clang-format on

TImageWindow::TImageWindow(wxWindow* parent, const wxString& title, int x, int y,
                           TImageWindowVariant variant, long style)
    : variant_(variant),
      loader_(*this, layout_,
              variant == TImageWindowVariant::kEditor ? TLoaderRules::Editor()
                                                      : TLoaderRules::Annotator(),
              this),
      sounds_(
          [this](const std::string& text) {
            // The text is copied, so GetImagePath may rewrite the name it is given without
            // touching the caller's string.
            std::string name = text;
            GetImagePath(name);
            return name;
          },
          [this](uint64_t serial, const TMediaEnd& end) {
            // Posted with CallAfter, so SoundEnded always runs on the event loop and not in the
            // player's own context.
            CallAfter([this, serial, end] { SoundEnded(serial, end); });
          }) {
  // A position left to the system is taken as a request to centre: the
  // system has no better place for a frame that is sized to its picture.
  centreX_ = x == kCentreOnWorkArea || x == wxDefaultCoord;
  centreY_ = y == kCentreOnWorkArea || y == wxDefaultCoord;
  // Created in two steps, so variant_, loader_ and sounds_ already exist before any event can
  // arrive.
  Create(parent, wxID_ANY, title,
         wxPoint(centreX_ ? wxDefaultCoord : x, centreY_ ? wxDefaultCoord : y), wxDefaultSize,
         style, "ImageWindow");
  caption_ = title;
  // The display depth is capped at 24 bits.
  display_ = MakeDisplayInfo(std::min(wxDisplayDepth(), 24));
  background_ = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  // The canvas needs the created frame as its parent, and Frame reads canvas_, so this order is
  // required.
  canvas_ = new TImageCanvas(*this);
  BindOverlayEvents();
  frame_ = std::make_unique<Frame>(*this);
  GetWorkArea();
  // When centring, the work area's origin is only a starting point; CreateFrame centres the frame
  // once its size is known.
  layout_.position = {centreX_ ? workArea_.x : x, centreY_ ? workArea_.y : y};
  layout_.savedPlacement = {layout_.position.x, layout_.position.y, 0, 0};
}

TImageWindow::~TImageWindow() {
  // Media stops first, so no sound or video callback reaches a window being torn down.
  StopMedia();
  // The controls go first; nothing of the overlays is reached afterwards.
  UnbindOverlayEvents();
  // The overlay pointers are cleared before the overlays they point into are freed.
  focused_ = pressed_ = nullptr;
  highlighted_ = nullptr;
  overlays_.clear();
  // The observer hears of the destruction once only: here or in Destroy, whichever comes first.
  if (!destroyNotified_) {
    destroyNotified_ = true;
    Notify([this](TImageWindowObserver& o) { o.ImageWindowDestroyed(*this); });
  }
  // Resetting the disabler enables the program's other windows again if a wait disabled them.
  disabler_.reset();
}

void TImageWindow::Notify(const std::function<void(TImageWindowObserver&)>& event) {
  if (observer_ != nullptr)
    event(*observer_);
}

// --- Loading ---

bool TImageWindow::LoadImage(const char* name) {
  // A second load during a load is refused. A decode in work is aborted and false returned; the
  // caller must ask again once it has returned.
  if (loader_.Loading())
    return false;
  if (loader_.InWork()) {
    loader_.AbortDecoding();
    return false;
  }
  const bool editor = variant_ == TImageWindowVariant::kEditor;
  if (editor && name != nullptr && *name != '\0')
    SetTitle("Opening file...");
  // Raising the serial makes any VideoEnded already posted for the previous video drop out.
  ++videoSerial_;  // the end of an earlier video no longer counts
  const bool loaded = loader_.Load(name);
  // Ends the disabling that PumpMessages started at the first wait of this load.
  disabler_.reset();
  if (loaded)
    background_ = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  if (editor) {
    UpdateCaption();
    SetCaption(caption_);
    // The editor builds its menu bar and frame on every load and hands whether the frame was made
    // to the loader.
    loader_.FinishLoad(CreateFrame(true, BuildMenuBar()));
  }
  // Replays any close or request deferred while the load was in work.
  ScheduleDeferred();
  // Returns the loader's state, not the result of Load.
  return loader_.Loaded();
}

bool TImageWindow::DecodeImage(bool makeFrame) {
  if (loader_.InWork()) {
    loader_.AbortDecoding();
    return false;
  }
  layout_.frameHidden = false;
  // CreateFrame is called only when asked; the frame's result decides whether decoding goes on at
  // all.
  if (makeFrame && !CreateFrame(true, nullptr))
    return false;
  canvas_->ScrollTo(0, 0);
  DropPicture();
  // The end notification is armed before Decode, so a short video's end is not missed.
  PlayVideo();
  const bool result = loader_.Decode();
  disabler_.reset();
  // A valid image is converted in full; a failed decode clears the picture; a successful decode
  // with no valid image leaves picture_ as it is, holding whatever VideoFrame or StripDecoded last
  // put there.
  if (result && loader_.ImageValid())
    RebuildPicture();
  else if (!result)
    DropPicture();
  canvas_->Refresh(false);
  // Update paints at once, so the final picture shows before any sounds start.
  canvas_->Update();
  if (result && variant_ == TImageWindowVariant::kEditor)
    ImageDecoded();
  // A still picture's sounds play now, a video's when it has ended.
  if (result && loader_.ImageValid() && HasSoundOverlay())
    PlaySounds();
  ScheduleDeferred();
  return result;
}

void TImageWindow::HideOverlays() {
  if (variant_ == TImageWindowVariant::kEditor)
    HideOverlayControls();
  loader_.HideOverlays();
  // Nothing is repainted before the frame has been made.
  if (windowMade_) {
    canvas_->Refresh(false);
    canvas_->Update();
  }
}

void TImageWindow::ClearImage() {
  // Asked while the loader works, the clear is queued and this method is called again once the
  // work returns.
  if (loader_.InWork()) {
    loader_.RunOrDefer([this] { ClearImage(); });
    return;
  }
  if (variant_ == TImageWindowVariant::kEditor)
    DestroyOverlayControls();
  loader_.ClearPicture();
  DropPicture();
  HideOverlays();
}

// --- Sound and video ---

void TImageWindow::PlayVideo() {
  TVidDecoder* video = loader_.Video();
  if (video == nullptr)
    return;
  // Each video gets a fresh serial, captured in the callback, so VideoEnded can tell its own end
  // from one of a replaced or replayed video.
  const uint64_t serial = ++videoSerial_;
  video->SetNotifyTarget([this, serial](const TMediaEnd& end) {
    CallAfter([this, serial, end] { VideoEnded(serial, end); });
  });
}

void TImageWindow::VideoEnded(uint64_t serial, const TMediaEnd& end) {
  TVidDecoder* video = loader_.Video();
  // Ends of an earlier video, a window being deleted, or a video already closed are ignored.
  if (serial != videoSerial_ || IsBeingDeleted() || video == nullptr || !video->IsOpen())
    return;
  // Its last frame becomes the picture, the video freezes, the overlays
  // appear, then the sound overlays play.
  if (end.successful && !loader_.ImageValid()) {
    if (loader_.GrabVideoFrame())
      RebuildPicture();
    canvas_->Refresh(false);
  }
  video->Freeze();
  if (loader_.ImageValid() && variant_ == TImageWindowVariant::kEditor)
    ShowOverlayControls();
  // Sounds the user started meanwhile go on.
  if (end.successful && HasSoundOverlay() && !sounds_.IsPlaying())
    PlaySounds();
}

void TImageWindow::SoundEnded(uint64_t serial, const TMediaEnd&) {
  if (IsBeingDeleted())
    return;
  sounds_.SoundEnded(serial, overlays_);
}

void TImageWindow::PlaySounds() {
  // Toggle both starts and stops, which is why the same command serves as Replay and Stop.
  sounds_.Toggle(overlays_);
}

void TImageWindow::CmReplayVideo() {
  TVidDecoder* video = loader_.Video();
  if (video == nullptr)
    return;
  // The editor's overlay controls are hidden for the replay; VideoEnded shows them again.
  if (variant_ == TImageWindowVariant::kEditor)
    HideOverlayControls();
  PlayVideo();
  video->Play(true);
}

void TImageWindow::StopMedia() {
  sounds_.Stop();
  // While the loader works the video is left open; only the sounds stop.
  if (!loader_.InWork()) {
    if (TVidDecoder* video = loader_.Video())
      video->CloseVideo();
  }
}

void TImageWindow::VideoFrame(const uint8_t* rgb, int32_t width, int32_t height) {
  // An empty frame clears the picture only if it was showing video, so a still picture survives
  // it.
  if (rgb == nullptr || width <= 0 || height <= 0) {
    if (videoShown_) {
      DropPicture();
      if (windowMade_)
        canvas_->Refresh(false);
    }
    return;
  }
  // The picture is kept across frames of one size and made again only when the size changes.
  if (!picture_.IsOk() || picture_.GetWidth() != width || picture_.GetHeight() != height) {
    DropPicture();
    if (!picture_.Create(width, height, false))
      return;
  }
  // Frames are packed RGB, 3 bytes per pixel with no row padding: a 640x480 frame copies 921600
  // bytes.
  std::memcpy(picture_.GetData(), rgb, static_cast<size_t>(width) * height * 3);
  videoShown_ = true;
  // Marks the cached scaled bitmap for rebuilding at the next paint.
  scaledStale_ = true;
  if (windowMade_)
    canvas_->Refresh(false);
}

bool TImageWindow::RunOrDefer(std::function<void()> request) {
  return loader_.RunOrDefer(std::move(request));
}

void TImageWindow::ScheduleDeferred() {
  // Nothing runs while the loader still works; the call after it returns schedules the replay.
  if (!loader_.HasDeferred() || loader_.InWork())
    return;
  // Deferred to the event loop, so a close replayed here never runs inside the handler that
  // finished the work.
  CallAfter([this] {
    loader_.RunDeferred([this] {
      // Destroy when Destroy was what got deferred; a deferred close from OnClose goes through
      // Close and its veto again.
      if (destroyPending_)
        Destroy();
      else
        Close();
    });
  });
}

// --- Frame and layout ---

bool TImageWindow::CreateFrame(bool fitNow, wxMenuBar* menu) {
  GetWorkArea();
  // The centring request is read before being cleared below, and is kept for the replay in OnSize.
  const bool centreX = centreX_;
  const bool centreY = centreY_;
  // Only the first call places and sizes the frame from the layout and tells the observer the
  // window exists.
  if (!windowMade_) {
    const TLayoutRect r = layout_.NewFrameRect(*frame_, layout_.position);
    SetSize(r.left, r.top, std::max(r.width, 1), std::max(r.height, 1), wxSIZE_ALLOW_MINUS_ONE);
    layout_.position = {r.left, r.top};
    layout_.savedPlacement = r;
    windowMade_ = true;
    Notify([this](TImageWindowObserver& o) { o.ImageWindowCreated(*this); });
  }
  if (menu != nullptr) {
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(menu);
    // The annotation editor's windows keep their menu bars themselves.
    if (variant_ == TImageWindowVariant::kEditor && old != nullptr && old != menu)
      delete old;
  }
  const TLayoutResult result = layout_.CreateFrameLayout(*frame_, fitNow);
  // A layout run from inside another layout (depth not 0) leaves the repainting to the outer one.
  if (result.ran && layout_.layoutDepth == 0) {
    ImageLaidOut(result.changed);
    canvas_->Refresh(false);
    if (result.changed && variant_ == TImageWindowVariant::kEditor)
      ShowOverlayControls();
  }
  if (variant_ == TImageWindowVariant::kAnnotator)
    SetTitle(caption_);
  CentreInWorkArea(centreX, centreY);
  centreX_ = centreY_ = false;
  // Remembered so OnSize can lay out and centre again in the same way once the window manager's
  // decoration is known.
  lastFitNow_ = fitNow;
  lastCentreX_ = centreX;
  lastCentreY_ = centreY;
  // In full screen there is no decoration to measure, so the last measured one is kept.
  if (!layout_.fullScreen)
    decoration_ = GetSize() - GetClientSize();
  // frameHidden lets callers size and centre the frame before it appears, as CmFitToImage does.
  if (!layout_.frameHidden)
    Show();
  canvas_->SetFocus();
  return true;
}

void TImageWindow::RunLayout(bool maximised) {
  if (!windowMade_)
    return;
  const TLayoutResult result = layout_.Layout(*frame_, maximised);
  // Nothing follows for a layout that did not run or that is nested in another.
  if (!result.ran || layout_.layoutDepth != 0)
    return;
  ImageLaidOut(result.changed);
  // A video is placed again at the new offsets and scale.
  if (TVidDecoder* video = loader_.Video())
    video->PlaceVideo(true);
  if (result.changed) {
    // The editor's controls are hidden before the repaint and shown again after, at their new
    // positions.
    if (variant_ == TImageWindowVariant::kEditor)
      HideOverlayControls();
    canvas_->Refresh(false);
    if (variant_ == TImageWindowVariant::kEditor && loader_.ImageShown())
      ShowOverlayControls();
    canvas_->Update();
  }
}

void TImageWindow::ShowImage(bool force) {
  if (!windowMade_)
    return;
  // An image already shown is re-laid out when the frame is visible or forced; a hidden frame is
  // only shown again, with no new layout.
  if (loader_.ImageShown()) {
    if (IsShown() || force) {
      HideOverlays();
    } else {
      Show();
      return;
    }
  }
  CreateFrame(force, nullptr);
  loader_.SetImageShown(true);
  canvas_->Refresh(false);
  if (loader_.ImageValid() || variant_ == TImageWindowVariant::kAnnotator)
    canvas_->Update();
  if (variant_ == TImageWindowVariant::kEditor)
    ShowOverlayControls();
}

void TImageWindow::HideFrame() {
  Hide();
}

void TImageWindow::CentreInWorkArea(bool horizontally, bool vertically) {
  if (!windowMade_ || (!horizontally && !vertically))
    return;
  // The layout computes the position from the frame and work area; an axis not asked for keeps its
  // current coordinate.
  const TLayoutPoint p = layout_.CentredPosition(*frame_, horizontally, vertically);
  Move(p.x, p.y, wxSIZE_ALLOW_MINUS_ONE);
}

void TImageWindow::GetWorkArea() {
  // A window on no display is treated as on the first one.
  int index = wxDisplay::GetFromWindow(this);
  if (index == wxNOT_FOUND)
    index = 0;
  // The client area excludes task bars and docks, so frames are fitted and centred inside it.
  workArea_ = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

int TImageWindow::GetImageOffset(bool vertical) const {
  return vertical ? layout_.yOffset : layout_.xOffset;
}

wxPoint TImageWindow::ClientToImage(wxPoint client) const {
  const wxPoint s = canvas_->ScrollPosition();
  const TLayoutPoint u = layout_.ClientToImage({client.x, client.y}, {s.x, s.y});
  return {u.x, u.y};
}

wxPoint TImageWindow::ImageToClient(wxPoint units) const {
  const wxPoint s = canvas_->ScrollPosition();
  const TLayoutPoint p = layout_.ImageToClient({units.x, units.y}, {s.x, s.y});
  return {p.x, p.y};
}

int TImageWindow::GetMenuRowCount() const {
  return frame_->MenuRowCount();
}

int TImageWindow::GetExtraMenuHeight(int rows, int base) const {
  return nivra::GetExtraMenuHeight(rows, base, frame_->MenuHeight());
}

void TImageWindow::OnSize(wxSizeEvent& event) {
  event.Skip();
  // The frame's decoration is known only once the window manager has
  // framed the window: when it is larger than the one the frame was sized
  // with, the frame is sized (and centred) again as it was meant to be,
  // once the toolkit has finished showing it.
  const wxSize decoration = GetSize() - GetClientSize();
  if (windowMade_ && (decoration.x > decoration_.x || decoration.y > decoration_.y) &&
      !IsFullScreen() && !IsMaximized() && !IsIconized()) {
    decoration_ = decoration;
    // Posted, so the layout runs after the toolkit has finished showing the frame; rechecked
    // inside, as the state may have changed meanwhile.
    CallAfter([this] {
      if (layout_.layoutDepth != 0 || IsFullScreen() || IsMaximized() || IsIconized())
        return;
      decoration_ = GetSize() - GetClientSize();
      if (layout_.CreateFrameLayout(*frame_, lastFitNow_).ran)
        canvas_->Refresh(false);
      CentreInWorkArea(lastCentreX_, lastCentreY_);
    });
    // The normal layout is skipped for this size event, as the posted one replaces it.
    return;
  }
  if (windowMade_ && !IsIconized())
    RunLayout(IsMaximized());
  KeepFullScreenGeometry();
}

void TImageWindow::KeepFullScreenGeometry() {
  // The annotation editor's full-screen window can be neither moved nor
  // sized: it takes the screen's geometry back.
  if (variant_ != TImageWindowVariant::kAnnotator || !windowMade_ || !layout_.fullScreen ||
      !IsFullScreen() || fullScreenRestore_)
    return;
  int index = wxDisplay::GetFromWindow(this);
  if (index == wxNOT_FOUND)
    index = 0;
  const wxRect screen = wxDisplay(static_cast<unsigned>(index)).GetGeometry();
  if (GetRect() == screen)
    return;
  fullScreenRestore_ = true;
  CallAfter([this, screen] {
    fullScreenRestore_ = false;
    // Rechecked when run, as full screen may have ended before the posted call.
    if (layout_.fullScreen && IsFullScreen() && GetRect() != screen)
      SetSize(screen);
  });
}

void TImageWindow::OnMove(wxMoveEvent& event) {
  event.Skip();
  if (windowMade_)
    layout_.FrameMoved(*frame_, IsIconized());
  KeepFullScreenGeometry();
}

void TImageWindow::OnMaximize(wxMaximizeEvent& event) {
  event.Skip();
  // The flag is only ever set here; this handler never clears it.
  layout_.maximisedOrFullScreen = true;
  background_ = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

// --- Painting ---

wxColour TImageWindow::BackgroundColour() const {
  // Full screen has a black surround unless the frame is also maximised.
  return layout_.fullScreen && !IsMaximized() ? *wxBLACK : background_;
}

void TImageWindow::DropPicture() {
  videoShown_ = false;
  // The scaled bitmap is dropped with the picture, so it can never be drawn from an old image.
  picture_ = wxImage();
  scaled_ = wxNullBitmap;
  scaledStale_ = true;
}

void TImageWindow::PreparePicture(const ImageDib& dib) {
  // A picture of the same size is kept, so successive strips of one decode land in the same image.
  if (picture_.IsOk() && picture_.GetWidth() == dib.width && picture_.GetHeight() == dib.height)
    return;
  DropPicture();
  if (!picture_.Create(dib.width, dib.height, false))
    return;
  const wxColour bg = BackgroundColour();
  // A new picture starts filled with the background, so rows not yet decoded show as background,
  // not garbage.
  picture_.SetRGB(wxRect(0, 0, dib.width, dib.height), bg.Red(), bg.Green(), bg.Blue());
}

void TImageWindow::RebuildPicture() {
  const ImageDib& dib = loader_.Dib();
  if (dib.width <= 0 || dib.height <= 0) {
    DropPicture();
    return;
  }
  PreparePicture(dib);
  // All rows are converted into the RGB buffer with a row stride of width times 3 bytes; a failed
  // conversion drops the picture.
  if (!picture_.IsOk() || !DibRowsToRgb(dib, loader_.Palette(), 0, dib.height, picture_.GetData(),
                                        static_cast<size_t>(dib.width) * 3))
    DropPicture();
  scaledStale_ = true;
}

void TImageWindow::StripDecoded(const ImageDib& dib, const TPalette* palette, int32_t firstRow,
                                int32_t rowCount) {
  // Strips outside the image are ignored: firstRow 90, rowCount 20 on a 100-row image fails the
  // last test.
  if (dib.width <= 0 || dib.height <= 0 || rowCount <= 0 || firstRow < 0 ||
      rowCount > dib.height - firstRow)
    return;
  PreparePicture(dib);
  if (!picture_.IsOk())
    return;
  // Rows arrive counted from the bottom, so with 100 rows, firstRow 0 and rowCount 10 the strip is
  // written from row 90, the picture's last ten rows.
  const int32_t top = dib.height - firstRow - rowCount;  // the strip's top row from the top
  if (!DibRowsToRgb(dib, palette, firstRow, rowCount,
                    picture_.GetData() + static_cast<size_t>(top) * dib.width * 3,
                    static_cast<size_t>(dib.width) * 3))
    return;
  scaledStale_ = true;
  if (!windowMade_)
    return;
  const wxPoint s = canvas_->ScrollPosition();
  const TLayoutSize drawn = layout_.DrawnSize();
  // The strip's rows are scaled by vScale, with a row added at the bottom and a pixel of margin at
  // each end, so rounding never leaves an unrepainted line.
  const int y0 = TruncToInt32(top * layout_.vScale);
  const int y1 = TruncToInt32((top + rowCount) * layout_.vScale + 1.0);
  // Only the strip's band across the drawn width is repainted, in canvas coordinates after
  // scrolling.
  canvas_->RefreshRect(
      wxRect(layout_.xOffset - s.x, layout_.yOffset + y0 - s.y - 1, drawn.width, y1 - y0 + 2),
      false);
}

void TImageWindow::Paint(wxDC& dc, bool erase, const wxRect& rect) {
  PaintPicture(dc, erase, rect);
  if (variant_ == TImageWindowVariant::kEditor)
    PaintOverlays(dc);
}

void TImageWindow::PaintPicture(wxDC& dc, bool erase, const wxRect& rect) {
  const wxPoint s = canvas_->ScrollPosition();
  const bool valid = loader_.ImageValid();
  // A picture is drawn only while shown and either valid, still decoding or showing video, and not
  // in the middle of a layout that has not yet set up scrolling.
  const bool draw = picture_.IsOk() && loader_.ImageShown() &&
                    (valid || loader_.Decoding() || videoShown_) &&
                    (layout_.scrollSetup || layout_.layoutDepth == 0);
  // Unscaled, the drawn size is the picture's own size; scaled, the layout's drawn size.
  const TLayoutSize drawn = layout_.scaled
                                ? layout_.DrawnSize()
                                : TLayoutSize{picture_.IsOk() ? picture_.GetWidth() : 0,
                                              picture_.IsOk() ? picture_.GetHeight() : 0};
  const wxRect picture(layout_.xOffset - s.x, layout_.yOffset - s.y, drawn.width, drawn.height);
  const wxColour bg = BackgroundColour();

  // The background is painted only where the picture does not cover the whole update box.
  if (erase && !(draw && picture.Contains(rect))) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(bg));
    dc.DrawRectangle(rect);
    // The editor in edit mode outlines a picture that has a margin round it, so its bounds are
    // visible.
    if (variant_ == TImageWindowVariant::kEditor && editMode_ && layout_.imageHeight != 0 &&
        (layout_.xOffset != 0 || layout_.yOffset != 0)) {
      // The frame one pixel outside the picture, in the inverse of the
      // colour around it.
      const int left = layout_.xOffset - 1 - s.x;
      const int top = layout_.yOffset - 1 - s.y;
      const int right =
          TruncToInt32(layout_.imageWidth * layout_.hScale + layout_.xOffset + 1.4999) - s.x;
      const int bottom =
          TruncToInt32(layout_.imageHeight * layout_.vScale + layout_.yOffset + 1.4999) - s.y;
      // Each colour channel is flipped with XOR: a white background (255, 255, 255) gives a black
      // outline.
      const wxColour inverse(bg.Red() ^ 0xFF, bg.Green() ^ 0xFF, bg.Blue() ^ 0xFF);
      dc.SetBrush(wxBrush(inverse, wxBRUSHSTYLE_CROSSDIAG_HATCH));
      dc.DrawRectangle(left, top, right - left, 1);
      dc.DrawRectangle(left, bottom - 1, right - left, 1);
      dc.DrawRectangle(left, top, 1, bottom - top);
      dc.DrawRectangle(right - 1, top, 1, bottom - top);
    }
  }
  if (!draw || drawn.width <= 0 || drawn.height <= 0)
    return;
  if (layout_.scaled) {
    const wxSize size(drawn.width, drawn.height);
    // The scaled bitmap is cached and rebuilt only when the picture changed or the drawn size
    // differs.
    if (scaledStale_ || !scaled_.IsOk() || scaledSize_ != size) {
      // Nearest-neighbour sampling, as the picture's colours must stay its
      // own (no blending into colours the picture does not have).
      scaled_ = wxBitmap(picture_.Scale(size.x, size.y, wxIMAGE_QUALITY_NEAREST));
      scaledSize_ = size;
      scaledStale_ = false;
    }
    // Scaled, the whole bitmap is drawn and the device context clips it to the update region.
    dc.DrawBitmap(scaled_, picture.x, picture.y);
    return;
  }
  // Unscaled, only the part of the picture inside the update box is converted and drawn.
  const wxRect part = picture.Intersect(rect);
  if (part.IsEmpty())
    return;
  const wxImage sub =
      picture_.GetSubImage(wxRect(part.x - picture.x, part.y - picture.y, part.width, part.height));
  dc.DrawBitmap(wxBitmap(sub), part.x, part.y);
}

// --- Host services ---

bool TImageWindow::PumpMessages() {
  // The program's other windows take no input for the whole of the work;
  // they are disabled once, at the first wait, so nothing flickers.
  if (!disabler_)
    disabler_ = std::make_unique<wxWindowDisabler>(this);
  if (wxTheApp != nullptr)
    wxTheApp->Yield(true);
  // True tells the caller the window is being deleted and the work should stop.
  return IsBeingDeleted();
}

namespace {

PromptIcon IconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return PromptIcon::kError;
    case MessageIcon::kWarning:
      return PromptIcon::kWarning;
    case MessageIcon::kQuestion:
      return PromptIcon::kQuestion;
    case MessageIcon::kInformation:
      return PromptIcon::kInformation;
  }
  // Reached only for a value outside the four named ones.
  return PromptIcon::kNone;
}

}  // namespace

void TImageWindow::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  AskUser(std::string(text), std::string(caption), PromptButtons::kOk, IconOf(icon));
}

bool TImageWindow::AskYesNo(std::string_view text, std::string_view caption) {
  return AskUser(std::string(text), std::string(caption), PromptButtons::kYesNo,
                 PromptIcon::kQuestion) == PromptAnswer::kYes;
}

void TImageWindow::SetBusy(bool busy) {
  // A nesting counter, held at 0 or above: two starts and one end leave it at 1, still busy.
  busy_ = std::max(0, busy_ + (busy ? 1 : -1));
  // A playing video is busy too, but shows no wait cursor.
  const bool wait = busy_ > 0 && loader_.DecoderType() != kDecoderVideo;
  // wxNullCursor gives the frame and canvas back their default cursors.
  const wxCursor cursor = wait ? wxCursor(wxCURSOR_WAIT) : wxNullCursor;
  SetCursor(cursor);
  canvas_->SetCursor(cursor);
}

// --- Operations for subclasses ---

wxFont TImageWindow::GetOverlayFont(int kind) const {
  switch (kind) {
    case 1:
      return fonts_[1];
    case 2:
      // A missing third font falls back to the first; any unknown kind gets the first.
      return fonts_[2].IsOk() ? fonts_[2] : fonts_[0];
    default:
      return fonts_[0];
  }
}

bool TImageWindow::GetImagePath(std::string&) {
  // Leaves the name as it is and reports success.
  return true;
}

void TImageWindow::UpdateCaption() {
  // The caption is taken from the loader's image name through MaskUrlPassword, decoded as UTF-8.
  caption_ = wxString::FromUTF8(MaskUrlPassword(loader_.ImageName()));
}

void TImageWindow::SetCaption(const wxString& caption) {
  caption_ = caption;
  SetTitle(caption);
}

// The caller takes ownership of the returned bar, normally by passing it to CreateFrame.
wxMenuBar* TImageWindow::BuildMenuBar() {
  auto* window = new wxMenu;
  window->AppendCheckItem(kCmScaled, "&Scaled");
  window->Append(kCmReplayVideo, "Replay &video");
  window->AppendSeparator();
  window->Append(kCmFitToImage, "F&it to image");
  window->AppendCheckItem(kCmFullScreen, "&Full Screen");
  window->AppendSeparator();
  window->Append(kCmAboutImage, "&About image...");
  window->AppendSeparator();
  window->Append(kCmCloseImage, "&Close");
  auto* bar = new wxMenuBar;
  bar->Append(window, "Win&dow");
  return bar;
}

void TImageWindow::RebuildMenu() {
  wxMenuBar* menu = BuildMenuBar();
  if (menu == nullptr)
    return;
  wxMenuBar* old = GetMenuBar();
  SetMenuBar(menu);
  delete old;
}

// Sounds stop even when nothing is aborted. Returns false when the loader had nothing to abort;
// with forwardClose, a close is posted to follow the abort.
bool TImageWindow::AbortDecoding(bool forwardClose) {
  sounds_.Stop();
  if (!loader_.AbortDecoding())
    return false;
  canvas_->Refresh(false);
  if (forwardClose)
    CallAfter([this] { Close(); });
  return true;
}

bool TImageWindow::CanClose() {
  // A window can close at once only when there was nothing to abort; otherwise the abort runs and
  // the posted Close comes back here.
  return !AbortDecoding(true);
}

void TImageWindow::OnClose(wxCloseEvent& event) {
  if (loader_.InWork()) {
    // Closed once the work has returned; nothing is freed under it.
    loader_.DeferClose();
    // An event that cannot be vetoed goes unvetoed, but the close is still deferred, so nothing is
    // freed under the work.
    event.Veto(event.CanVeto());
    return;
  }
  if (event.CanVeto() && !CanClose()) {
    event.Veto();
    return;
  }
  Destroy();
}

bool TImageWindow::Destroy() {
  if (loader_.InWork()) {
    // Reports success while only queuing the destruction; ScheduleDeferred calls Destroy again
    // once the work returns.
    destroyPending_ = true;
    loader_.DeferClose();
    return true;
  }
  // BeforeDestroy and the observer's notice run once, before the frame starts to go.
  if (!destroyNotified_) {
    destroyNotified_ = true;
    BeforeDestroy();
    Notify([this](TImageWindowObserver& o) { o.ImageWindowDestroyed(*this); });
  }
  // Nothing that plays reports to the window any more.
  StopMedia();
  return wxFrame::Destroy();
}

// --- Commands ---

void TImageWindow::OnCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmScaled:
      CmScaled();
      break;
    case kCmFitToImage:
      CmFitToImage();
      break;
    case kCmFullScreen:
      ToggleFullScreen();
      break;
    case kCmCloseImage:
      CloseWindow(0);
      break;
    case kCmShowImage:
      ShowImage(false);
      break;
    case kCmAboutImage:
      CmAboutImage();
      break;
    case kCmReplaySound:
      PlaySounds();
      break;
    case kCmReplayVideo:
      CmReplayVideo();
      break;
    case kCmImageOk:
    case kCmImageCancel: {
      // The OK and Cancel buttons act as the Return and Escape keys.
      wxKeyEvent key(wxEVT_KEY_DOWN);
      key.m_keyCode = event.GetId() == kCmImageOk ? WXK_RETURN : WXK_ESCAPE;
      EvKeyDown(key);
      break;
    }
    default:
      event.Skip();
  }
}

void TImageWindow::OnUpdateCommand(wxUpdateUIEvent& event) {
  switch (event.GetId()) {
    case kCmScaled:
      event.Check(layout_.scaled);
      break;
    case kCmFullScreen:
      event.Check(layout_.fullScreen);
      break;
    case kCmReplayVideo:
      event.Enable(loader_.DecoderType() == kDecoderVideo);
      break;
    case kCmReplaySound:
      // The item's label follows the sound state, matching the toggle in PlaySounds.
      event.SetText(sounds_.IsPlaying() ? "Stop so&und" : "Replay so&und");
      event.Enable(HasSoundOverlay());
      break;
    default:
      event.Skip();
  }
}

void TImageWindow::CmScaled() {
  // The flag is flipped first; ShowImage then lays out again with the new mode.
  layout_.scaled = !layout_.scaled;
  ShowImage(false);
}

void TImageWindow::ToggleFullScreen() {
  layout_.fullScreen = !layout_.fullScreen;
  const bool rememberedFit = layout_.fitFrame;
  // While switching, the frame is fitted to the image only if it has not been placed; the earlier
  // setting is restored afterwards.
  layout_.fitFrame = !layout_.placed;
  // Entering full screen forces the layout; leaving it does not.
  ShowImage(layout_.fullScreen);
  Show();
  layout_.fitFrame = rememberedFit;
}

void TImageWindow::CmFitToImage() {
  // A maximised frame is restored first, so it can take the image's size.
  if (IsMaximized()) {
    HideOverlays();
    Maximize(false);
  }
  layout_.fullScreen = false;
  // Keeps CreateFrame from showing the frame before it has been sized and centred, so it appears
  // in one place.
  layout_.frameHidden = true;
  ShowImage(true);
  CentreInWorkArea(true, true);
  layout_.frameHidden = false;
  Show();
  canvas_->Update();
}

void TImageWindow::CmAboutImage() {
  TAboutImageDialog dialog(this);
  dialog.ShowModal();
}

void TImageWindow::CloseWindow(int code) {
  // The code is kept for whoever reads it once the window has closed.
  closeCode_ = code;
  Close();
}

void TImageWindow::EvKeyDown(wxKeyEvent& event) {
  const bool editor = variant_ == TImageWindowVariant::kEditor;
  const wxPoint s = canvas_->ScrollPosition();
  const TLayoutSize visible = frame_->ClientSize();
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      // With busy set, Escape cancels work instead of closing: a playing video is aborted outside
      // of loader work, and a read or decode is signalled through the counter it polls.
      if (IsBusy()) {
        // A playing video stops; a read or decode sees the counter.
        if (loader_.Video() != nullptr && !loader_.InWork())
          AbortDecoding(false);
        else
          loader_.CancelCounter() = 1;
      } else if (editor) {
        // In the editor, Escape leaves full screen first and closes only outside edit mode.
        if (layout_.fullScreen && !IsMaximized())
          ToggleFullScreen();
        else if (!editMode_)
          CloseWindow(kCmImageCancel);
      }
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (editor && !editMode_)
        CloseWindow(kCmImageOk);
      break;
    case WXK_PAGEUP:
      // Shift turns the page keys into horizontal paging.
      if (event.ShiftDown())
        canvas_->ScrollTo(s.x - KeyPageSize(visible.width), s.y);
      else
        canvas_->ScrollTo(s.x, s.y - KeyPageSize(visible.height));
      break;
    case WXK_PAGEDOWN:
      if (event.ShiftDown())
        canvas_->ScrollTo(s.x + KeyPageSize(visible.width), s.y);
      else
        canvas_->ScrollTo(s.x, s.y + KeyPageSize(visible.height));
      break;
    case WXK_LEFT:
      // Arrow keys scroll by one pixel; ScrollTo clamps at the edges.
      canvas_->ScrollTo(s.x - 1, s.y);
      break;
    case WXK_RIGHT:
      canvas_->ScrollTo(s.x + 1, s.y);
      break;
    case WXK_UP:
      canvas_->ScrollTo(s.x, s.y - 1);
      break;
    case WXK_DOWN:
      canvas_->ScrollTo(s.x, s.y + 1);
      break;
    default:
      break;
  }
  // Skipped for every key, so handled keys also reach the parent's handlers.
  event.Skip();
}

}  // namespace nivra
