/*
 * Lets overlay controls of the image window be moved and resized with the mouse. Text boxes,
 * buttons, hotspot frames and aligned button blocks all share TMovingObject. It turns presses,
 * motion and releases either into a resize on its sizing frame or into a drag run by gesture_ and
 * a one-shot click timer. Each step converts wx rectangles into layout geometry and asks the
 * layout functions for the new placement; the subclass then stores it through the window
 * (StorePlace, StoreBlockPlaces). The frame exists only while selected, so WindowRect grows and
 * shrinks with selection. The owning window is told of every selection, deselection and
 * destruction.
 */
#include "images/movable_controls_wx.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <algorithm>

#include "document/nivra_document.h"
#include "images/nivra_image_window_wx.h"
#include "images/overlay_geometry.h"
#include "store/image_desc.h"

namespace nivra {

namespace {

// The full width of a sizing border and of a dialog's border, from the
// toolkit where it knows them (window managers draw frames here).
int Metric(wxSystemMetric metric, int fallback) {
  const int v = wxSystemSettings::GetMetric(metric);
  // wxSystemSettings gives -1 for a metric it does not know, and a value of 0 is also rejected, so
  // the fallback is used in both cases.
  return v > 0 ? v : fallback;
}

TLayoutSize SizingFrameMetric() {
  return {Metric(wxSYS_FRAMESIZE_X, 4), Metric(wxSYS_FRAMESIZE_Y, 4)};
}

TLayoutPoint SizingFrameThickness() {
  const TLayoutSize m = SizingFrameMetric();
  // One pixel less than the metric; for example, a 4-pixel metric gives a 3-pixel frame.
  return {m.width - 1, m.height - 1};
}

// The thin frame of a selected button.
constexpr TLayoutPoint kButtonFrame{2, 2};

TLayoutRect ToLayout(const wxRect& r) {
  return {r.x, r.y, r.width, r.height};
}

wxPoint ScrollOf(const TNivraImageWindow& w) {
  return w.Canvas()->ScrollPosition();
}

TLayoutPoint ToLayout(wxPoint p) {
  return {p.x, p.y};
}

// The height in image units that one line of |lineHeight| pixels takes.
int32_t OneLineUnits(int32_t lineHeight, int32_t imageHeight) {
  if (imageHeight <= 0)
    return 0;
  // Zero image height would divide by zero. Otherwise the line plus three pixels is scaled by
  // 1000/imageHeight: lineHeight 13 and height 400 give (2 + 13 + 1) × 1000 / 400 = 40.
  return RoundToInt32((2.0 + lineHeight + 1) * 1000.0 / imageHeight);
}

// Stores |place| at |units| when that moves it.
void StoreAt(TNivraImageWindow& w, TOverlayLoc place, TLayoutPoint units, int32_t kind) {
  // Motion that rounds to the same units stores nothing.
  if (place.x == units.x && place.y == units.y)
    return;
  place.x = static_cast<int16_t>(units.x);
  place.y = static_cast<int16_t>(units.y);
  w.StorePlace(place, kind);
}

// Stores |place| with the geometry of a control's window |window| (client
// coordinates, with its frame |frame|) when that changes it.
void StoreResized(TNivraImageWindow& w, TOverlayLoc place, const TLayoutRect& window,
                  TLayoutPoint frame, int32_t lineHeight, int32_t kind) {
  // The content is the window minus the frame on each side. For example, a 100×40 window with a
  // 3-pixel frame gives 94×34 content starting 3 pixels in. The scroll position goes along with it
  // to ResizedPlace.
  const wxPoint s = w.Canvas()->ScrollPosition();
  TResizeInput in;
  in.content = {window.left + frame.x, window.top + frame.y, window.width - 2 * frame.x,
                window.height - 2 * frame.y};
  in.scroll = {s.x, s.y};
  // Hotspots never snap their height to whole lines, whatever their options say.
  in.integralHeight = kind != kOverlayHotspot && (place.options & kOptIntegralHeight) != 0;
  in.lineHeight = lineHeight;
  const TPlaceGeometry g = ResizedPlace(w.ImageLayout(), in);
  // Nothing is stored when all four values come out unchanged.
  if (place.x == g.x && place.y == g.y && place.width == g.width && place.height == g.height)
    return;
  place.x = g.x;
  place.y = g.y;
  place.width = g.width;
  place.height = g.height;
  w.StorePlace(place, kind);
}

}  // namespace

// --- The click timer ---

class TMovingObject::ClickTimer : public wxTimer, public TGestureTimer {
 public:
  explicit ClickTimer(TMovingObject& owner) : owner_(owner) {}
  // StartOnce makes Notify fire a single time; any delay below 1 ms is raised to 1.
  bool Start(int ms) override { return wxTimer::StartOnce(std::max(1, ms)); }
  void Stop() override { wxTimer::Stop(); }
  void Notify() override { owner_.ClickTimerExpired(); }

 private:
  TMovingObject& owner_;
};

// --- TMovingObject ---

TMovingObject::TMovingObject(TNivraImageWindow& owner, TDragForm form)
    : owner_(owner),
      form_(form),
      timer_(std::make_unique<ClickTimer>(*this)),
      gesture_(*this, *timer_,
               wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) > 0
                   ? wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC)
                   : 500) {}

// The timer is stopped first so Notify cannot call into an object that is being destroyed; the
// window then drops its pointer to it.
TMovingObject::~TMovingObject() {
  timer_->wxTimer::Stop();
  owner_.MovableGone(this);
}

// Zero when unselected, so WindowRect then equals ContentRect. Buttons get a thin 2-pixel frame,
// and every other form gets the sizing frame.
TLayoutPoint TMovingObject::FrameThickness() const {
  if (!IsSelected())
    return {};
  return form_ == TDragForm::kButton ? kButtonFrame : SizingFrameThickness();
}

wxRect TMovingObject::WindowRect() const {
  const TLayoutPoint f = FrameThickness();
  return ContentRect().Inflate(f.x, f.y);
}

TSizingHit TMovingObject::HitTest(wxPoint client) const {
  wxRect w = WindowRect();
  // WindowRect is in canvas coordinates; subtracting the scroll position puts it in client
  // coordinates, like the click.
  w.Offset(-ScrollOf(owner_));
  const TLayoutPoint f = FrameThickness();
  // For a 3-pixel frame the fourth argument is max(6, 8) = 8.
  const TSizingHit hit = SizingHitTest(ToLayout(w), f, ToLayout(client), std::max(2 * f.x, 8),
                                       SizingFrameMetric().height);
  // Buttons have no sizing frame.
  if (form_ == TDragForm::kButton && hit != TSizingHit::kNowhere)
    return TSizingHit::kClient;
  return hit;
}

bool TMovingObject::IsBusy() const {
  return resizing_.has_value() || gesture_.State() != TGestureState::kIdle;
}

void TMovingObject::Press(wxPoint client) {
  // An unselected object has no frame, so any press on it counts as a client press and goes to the
  // gesture.
  const TSizingHit hit = IsSelected() ? HitTest(client) : TSizingHit::kClient;
  // Any other hit is an edge or corner of the sizing frame.
  if (hit != TSizingHit::kClient && hit != TSizingHit::kNowhere) {
    // The sizing frame: a resize until the button goes up.
    resizing_ = hit;
    wxRect w = WindowRect();
    w.Offset(-ScrollOf(owner_));
    // The start rectangle and grab point are kept so each motion resizes from the original
    // geometry by the total mouse offset, not by adding up small steps.
    resizeStart_ = ToLayout(w);
    resizeGrab_ = client;
    CaptureMouse();
    return;
  }
  gesture_.Press(ToLayout(client), IsSelected());
}

void TMovingObject::PressNew(wxPoint client) {
  // Always passed to the gesture as a press on an unselected object, even when the object is
  // selected.
  gesture_.Press(ToLayout(client), false);
}

void TMovingObject::Motion(wxPoint client) {
  if (resizing_) {
    ResizeStep(client);
    return;
  }
  // An empty result means this motion moves nothing.
  const std::optional<TLayoutPoint> to = gesture_.Motion(ToLayout(client));
  if (!to)
    return;
  const wxPoint s = ScrollOf(owner_);
  const wxRect w = WindowRect();
  const TImageLayout& l = owner_.ImageLayout();
  TDragStepInput in;
  in.form = form_;
  in.window = *to;
  in.windowSize = {w.width, w.height};
  in.frame = FrameThickness();
  in.scroll = {s.x, s.y};
  in.pictureExtent = l.DrawnSize();
  in.placeUnits = PlaceUnits();
  const wxSize area = owner_.Canvas()->GetClientSize();
  in.clientSize = {area.x, area.y};
  in.scrollRange = owner_.Canvas()->Ranges();
  // DragStep returns the units to store and a scroll amount; a non-zero amount scrolls the canvas
  // by that many pixels from its current position.
  const TDragStepResult step = DragStep(l, in);
  StoreMove(step);
  if (step.scrollBy.x != 0 || step.scrollBy.y != 0) {
    const wxPoint now = ScrollOf(owner_);
    owner_.Canvas()->ScrollTo(now.x + step.scrollBy.x, now.y + step.scrollBy.y);
  }
}

void TMovingObject::ResizeStep(wxPoint client) {
  // For example, grabbed at (100, 50) with the mouse now at (112, 45), the rectangle is resized by
  // (+12, −5) from resizeStart_ within Limits().
  const TLayoutRect r = ResizeWindowRect(
      resizeStart_, *resizing_, {client.x - resizeGrab_.x, client.y - resizeGrab_.y}, Limits());
  StoreResize(r);
}

void TMovingObject::Release() {
  // A resize holds the capture taken in Press and ends here without involving the gesture.
  if (resizing_) {
    resizing_.reset();
    ReleaseMouse();
    return;
  }
  gesture_.Release();
}

void TMovingObject::DoubleClick() {
  // Double clicks are ignored during a resize.
  if (resizing_)
    return;
  gesture_.DoubleClick();
}

void TMovingObject::CaptureLost() {
  // Both modes end, and the gesture is told as well.
  resizing_.reset();
  gesture_.CaptureLost();
}

void TMovingObject::StartClickTimer(wxPoint client) {
  gesture_.StartClickTimer(ToLayout(client));
}

void TMovingObject::ClickTimerExpired() {
  // The timer carries no position, so the mouse is read now and converted to canvas client
  // coordinates; the gesture also learns whether the mouse is still over the object.
  const wxPoint client = owner_.Canvas()->ScreenToClient(wxGetMousePosition());
  wxRect w = WindowRect();
  w.Offset(-ScrollOf(owner_));
  gesture_.TimerExpired(ToLayout(client), w.Contains(client));
}

// The base limits treat the object as a plain frame. Text boxes and button blocks supply their own
// input instead.
TTrackingLimits TMovingObject::Limits() const {
  TTrackingInput in;
  in.form = TDragForm::kFrame;
  in.frameMetric = SizingFrameMetric();
  return TrackingLimits(owner_.ImageLayout(), in);
}

// The caller passes scroll so the frame lines up with what the DC draws.
void TMovingObject::PaintSelection(wxDC& dc, wxPoint scroll) const {
  if (!IsSelected())
    return;
  wxRect w = WindowRect();
  w.Offset(-scroll);
  const TLayoutPoint f = FrameThickness();
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(form_ == TDragForm::kButton ? dark : face));
  // The four sides of the frame, the content left as it is.
  dc.DrawRectangle(w.x, w.y, w.width, f.y);
  // GetBottom() + 1 − f.y is the top row of the bottom strip. For example, y 10, height 50 and f.y
  // 3 give rows 57 to 59.
  dc.DrawRectangle(w.x, w.GetBottom() + 1 - f.y, w.width, f.y);
  dc.DrawRectangle(w.x, w.y, f.x, w.height);
  dc.DrawRectangle(w.GetRight() + 1 - f.x, w.y, f.x, w.height);
  dc.SetPen(wxPen(dark));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(w);
  if (form_ == TDragForm::kButton)
    return;
  // Handles at the corners and the middles of the sides.
  const int h = std::max(f.x, f.y) + 2;
  // Handles are max(f.x, f.y) + 2 pixels square. They sit at 3×3 positions minus the centre, so a
  // 3-pixel frame gives 8 handles of 5 pixels.
  dc.SetBrush(wxBrush(dark));
  for (int x : {w.x, w.x + (w.width - h) / 2, w.GetRight() + 1 - h}) {
    for (int y : {w.y, w.y + (w.height - h) / 2, w.GetBottom() + 1 - h}) {
      if (x == w.x + (w.width - h) / 2 && y == w.y + (w.height - h) / 2)
        continue;
      dc.DrawRectangle(x, y, h, h);
    }
  }
}

void TMovingObject::SetAlwaysSelected(bool selected) {
  // Selection is kept only in the owning window; this object holds no flag of its own.
  if (selected)
    owner_.SelectMovable(this);
  else
    owner_.MovableDeselected(this);
}

void TMovingObject::SelectControl() {
  SelectForPress();
}

// Top-left of the window rectangle, frame included, in client coordinates.
TLayoutPoint TMovingObject::RecordedPosition() const {
  wxRect w = WindowRect();
  w.Offset(-ScrollOf(owner_));
  return {w.x, w.y};
}

void TMovingObject::CaptureMouse() {
  // Captures only when not already captured, and releases only when held, so wx's capture calls
  // stay balanced.
  if (!owner_.Canvas()->HasCapture())
    owner_.Canvas()->CaptureMouse();
}

void TMovingObject::ReleaseMouse() {
  if (owner_.Canvas()->HasCapture())
    owner_.Canvas()->ReleaseMouse();
}

void TMovingObject::BeginDragLook() {
  owner_.SetDragCursor(true);
}

void TMovingObject::EndDragLook() {
  owner_.SetDragCursor(false);
}

void TMovingObject::OpenProperties() {
  // The dialog opens only in edit mode.
  if (owner_.EditMode())
    OpenDialog();
}

// --- TMovingTextBox ---

TMovingTextBox::TMovingTextBox(TNivraImageWindow& window, TImageOverlay& overlay)
    : TTextBox(window, overlay), TMovingObject(window, TDragForm::kBox) {}

TMovingTextBox::~TMovingTextBox() = default;

uint32_t TMovingTextBox::GetId() const {
  // 0 when the overlay has no locations.
  return Overlay().locations.empty() ? 0 : Overlay().locations.front().id;
}

bool TMovingTextBox::IsSelectable() const {
  return !moving_ && TTextBox::IsSelectable();
}

// moving_ mirrors selection. The window is told before moving_ is set on select and after it is
// cleared on deselect; the canvas then repaints to show or hide the frame.
void TMovingTextBox::SetSelected(bool selected) {
  if (selected == moving_)
    return;
  if (selected)
    owner_.SelectMovable(this);
  moving_ = selected;
  if (!selected)
    owner_.MovableDeselected(this);
  owner_.Canvas()->Refresh(false);
}

TLayoutSize TMovingTextBox::PlaceUnits() const {
  const TOverlayLoc& own = Overlay().locations.front();
  const TImageLayout& l = owner_.ImageLayout();
  // Height is the larger of the stored height and one line. Width is never below 0.
  const int32_t lines = HeightUnits(own.height, 1.0, l.imageHeight, TLineMetrics{LineHeight(), 1});
  return {std::max<int32_t>(own.width, 0),
          std::max(OneLineUnits(LineHeight(), l.imageHeight), lines)};
}

TTrackingLimits TMovingTextBox::Limits() const {
  TTrackingInput in;
  in.form = TDragForm::kBox;
  in.frameMetric = SizingFrameMetric();
  in.widestWord = Measure().widestWord;
  // Text boxes add their widest word and line height to the limits input.
  in.lineHeight = LineHeight();
  return TrackingLimits(owner_.ImageLayout(), in);
}

void TMovingTextBox::StoreMove(const TDragStepResult& step) {
  // Only the first location of the overlay is moved.
  StoreAt(owner_, Overlay().locations.front(), step.units, Overlay().kind);
}

void TMovingTextBox::StoreResize(const TLayoutRect& window) {
  StoreResized(owner_, Overlay().locations.front(), window, FrameThickness(), LineHeight(),
               Overlay().kind);
}

void TMovingTextBox::OpenDialog() {
  owner_.OpenOverlayEditor(Overlay(), false, nullptr, 0);
}

// --- TMovingButton ---

TMovingButton::TMovingButton(TNivraImageWindow& window, TImageOverlay& overlay)
    : TFixedButton(window, overlay), TMovingObject(window, TDragForm::kButton) {}

TMovingButton::~TMovingButton() = default;

uint32_t TMovingButton::GetId() const {
  return Overlay().locations.empty() ? 0 : Overlay().locations.front().id;
}

void TMovingButton::SetSelected(bool selected) {
  if (selected == moving_)
    return;
  // Deselection always succeeds here.
  if (!selected) {
    moving_ = false;
    owner_.MovableDeselected(this);
    owner_.Canvas()->Refresh(false);
    return;
  }
  // An aligned set of buttons is selected as one block.
  if (owner_.SelectBlockFor(*this))
    return;
  // Reached only when the window did not select a block for this button; the button is then
  // selected alone.
  owner_.SelectMovable(this);
  moving_ = true;
  owner_.Canvas()->Refresh(false);
}

void TMovingButton::SelectForPress() {
  SetSelected(true);
}

void TMovingButton::StoreMove(const TDragStepResult& step) {
  StoreAt(owner_, Overlay().locations.front(), step.units, Overlay().kind);
}

void TMovingButton::OpenDialog() {
  owner_.OpenOverlayEditor(Overlay(), false, nullptr, 0);
}

// --- TMovingFrame ---

TMovingFrame::TMovingFrame(TNivraImageWindow& window, uint32_t placeId)
    : TMovingObject(window, TDragForm::kFrame), placeId_(placeId) {}

void TMovingFrame::SetSelected(bool selected) {
  // Selection is kept only by the window, as with SetAlwaysSelected.
  SetAlwaysSelected(selected);
}

wxRect TMovingFrame::ContentRect() const {
  // The hotspot's place is looked up on every call, here and below, because it can disappear. A
  // missing place gives an empty rectangle; zero scroll keeps the result in canvas coordinates.
  const TOverlayLoc* place = owner_.HotspotPlace(placeId_);
  if (place == nullptr)
    return {};
  const TLayoutRect r = PlaceClientRect(owner_.ImageLayout(), *place, {0, 0});
  return {r.left, r.top, r.width, r.height};
}

void TMovingFrame::PaintSelection(wxDC& dc, wxPoint scroll) const {
  // Nothing is drawn once the hotspot is gone.
  if (owner_.HotspotPlace(placeId_) != nullptr)
    TMovingObject::PaintSelection(dc, scroll);
}

TLayoutSize TMovingFrame::PlaceUnits() const {
  const TOverlayLoc* place = owner_.HotspotPlace(placeId_);
  return place == nullptr ? TLayoutSize{} : TLayoutSize{place->width, place->height};
}

void TMovingFrame::StoreMove(const TDragStepResult& step) {
  if (const TOverlayLoc* place = owner_.HotspotPlace(placeId_))
    StoreAt(owner_, *place, step.units, kOverlayHotspot);
}

void TMovingFrame::StoreResize(const TLayoutRect& window) {
  if (const TOverlayLoc* place = owner_.HotspotPlace(placeId_))
    StoreResized(owner_, *place, window, FrameThickness(), 0, kOverlayHotspot);
}

void TMovingFrame::OpenDialog() {
  owner_.EditHotspot(placeId_);
}

// --- TButtonBlock ---

TButtonBlock::TButtonBlock(TNivraImageWindow& window, uint32_t anchorId)
    : TMovingObject(window, TDragForm::kBlock), anchorId_(anchorId) {
  // rect_ must be set before the block is hit-tested or painted.
  Recompute();
}

void TButtonBlock::SetSelected(bool selected) {
  SetAlwaysSelected(selected);
}

wxRect TButtonBlock::ContentRect() const {
  // rect_ holds the whole window, frame included, so the content is rect_ shrunk by the frame on
  // each side.
  const TLayoutPoint f = SizingFrameThickness();
  return wxRect(rect_).Deflate(f.x, f.y);
}

TBlockButtons TButtonBlock::Buttons() const {
  TBlockButtons b;
  // A button counts only if its overlay exists and has a location; its position is that first
  // location. The notes button's kind depends on the subject kind.
  const auto at = [this](int32_t kind) -> std::optional<TLayoutPoint> {
    const TImageOverlay* o = owner_.FindOverlay(kind);
    if (o == nullptr || o->locations.empty())
      return std::nullopt;
    return TLayoutPoint{o->locations.front().x, o->locations.front().y};
  };
  b.ok = at(kOverlayOk);
  b.cancel = at(kOverlayCancel);
  b.notes = at(owner_.SubjectKind() == kSubjectCharacter ? kOverlayNotes : kOverlayImageNotes);
  return b;
}

TBlockMetrics TButtonBlock::Metrics() const {
  TBlockMetrics m;
  m.alignment = owner_.GetButtonAlignment();
  const wxPoint s = ScrollOf(owner_);
  m.scroll = {s.x, s.y};
  m.frame = SizingFrameThickness();
  const wxSize b = owner_.ButtonSize();
  m.buttonSize = {b.x, b.y};
  // The anchor size is the standard button size unless the anchor's control is a drawn control
  // with its own rectangle.
  m.anchorSize = m.buttonSize;
  if (const TImageOverlay* anchor = owner_.OverlayWithId(anchorId_)) {
    if (!anchor->locations.empty() && anchor->locations.front().control != nullptr) {
      if (auto* c = dynamic_cast<TOverlayDrawnControl*>(anchor->locations.front().control.get()))
        m.anchorSize = {c->Rect().width, c->Rect().height};
    }
  }
  return m;
}

void TButtonBlock::Recompute() {
  const TLayoutRect r = ComputeBlockRect(owner_.ImageLayout(), Buttons(), Metrics());
  const wxPoint s = ScrollOf(owner_);
  // The scroll is added, so rect_ is kept in canvas coordinates.
  rect_ = wxRect(r.left + s.x, r.top + s.y, r.width, r.height);
  owner_.Canvas()->Refresh(false);
}

TOverlayLoc TButtonBlock::GetBlockLocation() const {
  return nivra::GetBlockLocation(owner_.ImageLayout(), Buttons(), Metrics());
}

bool TButtonBlock::StoreButtonPositions(const TLayoutRect& client) {
  const TBlockMetrics m = Metrics();
  const TBlockButtons b = Buttons();
  const std::optional<TBlockButtons> placed =
      nivra::StoreButtonPositions(owner_.ImageLayout(), client, b, m);
  // On failure neither rect_ nor the stored places change.
  if (!placed)
    return false;
  const wxPoint s = ScrollOf(owner_);
  rect_ = wxRect(client.left + s.x, client.top + s.y, client.width, client.height);
  owner_.StoreBlockPlaces(*placed);
  return true;
}

bool TButtonBlock::ArrangeButtons() {
  const std::optional<TLayoutRect> r =
      nivra::ArrangeButtons(owner_.ImageLayout(), Buttons(), Metrics());
  // False when no arrangement is found or it cannot be stored.
  return r && StoreButtonPositions(*r);
}

bool TButtonBlock::ApplyLocation(const TOverlayLoc& location) {
  return StoreButtonPositions(nivra::ApplyLocation(owner_.ImageLayout(), location, Metrics()));
}

void TButtonBlock::DefaultSpacing(TOverlayLoc& location) const {
  nivra::DefaultSpacing(owner_.ImageLayout(), Buttons().Count(), Metrics(), location);
}

TLayoutSize TButtonBlock::PlaceUnits() const {
  const TOverlayLoc loc = GetBlockLocation();
  return {loc.width, loc.height};
}

TTrackingLimits TButtonBlock::Limits() const {
  const TBlockMetrics m = Metrics();
  TTrackingInput in;
  in.form = TDragForm::kBlock;
  in.frameMetric = SizingFrameMetric();
  in.alignment = m.alignment;
  in.buttons = Buttons().Count();
  in.buttonSize = m.anchorSize;
  in.frame = m.frame;
  in.windowSize = {rect_.width, rect_.height};
  return TrackingLimits(owner_.ImageLayout(), in);
}

void TButtonBlock::StoreMove(const TDragStepResult& step) {
  // A move keeps the block's size. If the buttons cannot be placed, the window is asked to drop
  // the block later.
  if (!StoreButtonPositions({step.window.x, step.window.y, rect_.width, rect_.height}))
    owner_.DropBlockLater();
}

void TButtonBlock::StoreResize(const TLayoutRect& window) {
  if (!StoreButtonPositions(window))
    owner_.DropBlockLater();
}

void TButtonBlock::OpenDialog() {
  owner_.EditButtonBlock();
}

}  // namespace nivra
