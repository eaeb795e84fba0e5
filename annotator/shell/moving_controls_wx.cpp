/*
 * Provides the movable controls used to edit a figure's overlays: text and entry boxes, hotspot
 * frames, and push buttons, optionally grouped in a block round the aligned buttons. A press on a
 * sizing border starts a resize. Each later motion rebuilds the rectangle from the rectangle and
 * pointer at the press, clamped by the tracking limits, and the release writes the size into the
 * box. Any other press goes to the shared drag gesture. When the gesture reports a drag position,
 * DragTo clamps it through the drag step and writes the result in image units. A one-shot hold
 * timer calls HoldTimeUp, which passes the expiry back to the gesture. Every control works on its
 * node's box, the edit site's overlay and the window's mouse holder.
 */
#include "annotator/shell/moving_controls_wx.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "annotator/core/overlay_font.h"
#include "images/in_buffer.h"
#include "images/layout_rect_wx.h"

namespace kelvarn {

using nivra::LayoutRectFromWx;
using nivra::TDragForm;
using nivra::ToWxRect;
using nivra::TruncToInt32;
using nivra::TSizingHit;

namespace {

// Field-by-field conversions between the toolkit's point and the layout point, with no scaling.
TLayoutPoint At(wxPoint p) {
  return {p.x, p.y};
}

wxPoint ToWxPoint(TLayoutPoint p) {
  return wxPoint(p.x, p.y);
}

// Which part of a control's sizing frame |point| hits.
TSizingHit BorderHit(const wxRect& window, const TWindowMetrics& m, wxPoint point) {
  // The width argument is never below 8 pixels: with frameX 3 it is max(8, 6) = 8, and with frameX
  // 5 it is 10.
  return nivra::SizingHitTest(LayoutRectFromWx(window), {m.frameX, m.frameY}, At(point),
                              std::max(8, 2 * m.frameX), m.frameY);
}

// Only a miss or a hit in the client area is not a border; every edge and corner hit starts a
// resize.
bool IsBorder(TSizingHit hit) {
  return hit != TSizingHit::kNowhere && hit != TSizingHit::kClient;
}

// |start| with the edges that |hit| names moved by |d|, each side kept
// between the limits with the opposite edge fixed.
wxRect ResizedRect(const wxRect& start, TSizingHit hit, wxPoint d,
                   const nivra::TTrackingLimits& limits) {
  // A corner sets two flags: kTopLeft sets left and top. No hit sets both left and right, or both
  // top and bottom.
  const bool left =
      hit == TSizingHit::kLeft || hit == TSizingHit::kTopLeft || hit == TSizingHit::kBottomLeft;
  const bool right =
      hit == TSizingHit::kRight || hit == TSizingHit::kTopRight || hit == TSizingHit::kBottomRight;
  const bool top =
      hit == TSizingHit::kTop || hit == TSizingHit::kTopLeft || hit == TSizingHit::kTopRight;
  const bool bottom = hit == TSizingHit::kBottom || hit == TSizingHit::kBottomLeft ||
                      hit == TSizingHit::kBottomRight;
  // The upper bound is raised to the smallest size when the largest is below it, so std::clamp
  // always gets a low bound no greater than its high bound.
  const auto width = [&](int w) {
    return std::clamp(w, limits.smallest.width,
                      std::max(limits.smallest.width, limits.largest.width));
  };
  const auto height = [&](int h) {
    return std::clamp(h, limits.smallest.height,
                      std::max(limits.smallest.height, limits.largest.height));
  };
  // Works on edges rather than position and size, so the edge opposite a moved one stays where it
  // was.
  int l = start.x;
  int t = start.y;
  int r = start.x + start.width;
  int b = start.y + start.height;
  // Example: x 100, width 50 (r 150), d.x -20, smallest 30: the width becomes 70 and l becomes 80.
  // With d.x +40 the width would be 10, so it is clamped to 30 and l becomes 120, while r stays at
  // 150.
  if (left)
    l = r - width(r - (l + d.x));
  // l is still the start's left edge here, because a hit that moves the right edge never moves the
  // left one.
  if (right)
    r = l + width(r + d.x - l);
  if (top)
    t = b - height(b - (t + d.y));
  if (bottom)
    b = t + height(b + d.y - t);
  return wxRect(l, t, r - l, b - t);
}

}  // namespace

// --- The timer ---

THoldTimer::THoldTimer(std::function<void()> fire) {
  // The wxTimer subclass's Notify calls this function when the one-shot interval runs out.
  timer_.fire = std::move(fire);
}

THoldTimer::~THoldTimer() {
  // Stops the timer first, because its callback captures the control that owns it.
  timer_.Stop();
}

bool THoldTimer::Start(int milliseconds) {
  // Runs only once per start; zero or negative times are raised to 1 ms. The result is wxTimer's
  // own start result.
  return timer_.StartOnce(std::max(1, milliseconds));
}

void THoldTimer::Stop() {
  timer_.Stop();
}

int DoubleClickTime() {
  // Falls back to 500 ms when the system gives no positive value.
  const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
  return ms > 0 ? ms : 500;
}

// --- TMovingTextBox ---

TMovingTextBox::TMovingTextBox(TFigureWindow& window, TOverlayControlInfo& info,
                               const TFigureControlArgs& args, bool entryStyle)
    : TTextBox(window, info, args, true),
      entryStyle_(entryStyle),
      timer_([this] { HoldTimeUp(); }),
      gesture_(*this, timer_, DoubleClickTime()) {
  // A box being edited is never marked by a click.
  selectable_ = false;
}

// Resets the gesture and gives up the window's mouse holder only if this control holds it, so the
// window never keeps naming a destroyed control.
TMovingTextBox::~TMovingTextBox() {
  gesture_.Reset();
  if (window_.MouseHolder() == info_.id)
    window_.SetMouseHolder(0);
}

TOverlay* TMovingTextBox::Overlay() const {
  // Null without an edit window, or when the site finds no overlay for this id.
  TFigureEditSite* site = window_.EditSite();
  return site != nullptr ? site->FindOverlay(info_.id) : nullptr;
}

TLayoutPoint TMovingTextBox::OuterFrame() const {
  const TWindowMetrics& m = window_.Metrics();
  // The sizing frame's thickness less the border: frameX 4 and borderX 1 give 3 pixels.
  return {m.frameX - m.borderX, m.frameY - m.borderY};
}

// The base layout runs first; entry style then overrides its text area and scrolling.
void TMovingTextBox::RunLayout(const TLayoutRect& window) {
  TTextBox::RunLayout(window);
  if (!entryStyle_)
    return;
  // An entry field's box: one line, no scroll bar, the text from the
  // client's corner.
  layout_.scrollBar = false;
  layout_.scrollRange = 0;
  scroll_ = 0;
  // The text spans the whole client rectangle, and the wrapped text is the raw text, so nothing is
  // broken into lines.
  const wxRect c = ClientRect();
  layout_.text = {0, 0, c.width, c.height};
  layout_.wrapped = info_.text;
}

void TMovingTextBox::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  TTextBox::Paint(dc, scroll, focused);
}

void TMovingTextBox::LeftDown(wxPoint content) {
  // The hit, the grab point and the starting rectangle are the fixed base for every Motion of this
  // resize. Returning here keeps the press away from the gesture.
  if (IsBorder(BorderHit(rect_, window_.Metrics(), content))) {
    sizing_ = BorderHit(rect_, window_.Metrics(), content);
    sizeGrab_ = content;
    sizeStart_ = rect_;
    CaptureMouse();
    return;
  }
  // On the second press of a double click the origin from the first press is kept, so
  // OpenProperties can put the box back where the first press found it.
  if (!gesture_.IsClickPending())
    origin_ = rect_.GetPosition();
  gesture_.Press(At(content), true);
}

void TMovingTextBox::LeftUp(wxPoint, bool) {
  // The size is written only now; during the resize only the layout followed the pointer.
  if (IsResizing()) {
    sizing_ = TSizingHit::kNowhere;
    ReleaseMouse();
    CommitSized();
    return;
  }
  gesture_.Release();
}

void TMovingTextBox::DoubleClick(wxPoint) {
  gesture_.DoubleClick();
}

void TMovingTextBox::Motion(wxPoint content) {
  if (IsResizing()) {
    ResizeTo(content);
    return;
  }
  // The gesture gives a position only when it is dragging; otherwise the box does not move.
  if (const auto to = gesture_.Motion(At(content)))
    DragTo(*to);
}

// A lost capture still commits a resize in progress, so the box matches what was shown. There is
// no ReleaseMouse call here.
void TMovingTextBox::CaptureLost() {
  gesture_.CaptureLost();
  if (IsResizing()) {
    sizing_ = TSizingHit::kNowhere;
    CommitSized();
  }
}

// The origin is remembered before the click timer starts at the last pointer position.
void TMovingTextBox::StartClickHold() {
  origin_ = rect_.GetPosition();
  gesture_.StartClickTimer(At(window_.LastPointer()));
}

void TMovingTextBox::HoldTimeUp() {
  const wxPoint p = window_.LastPointer();
  // The test reaches one pixel past the right and bottom edges. With x 10 and width 20, GetRight
  // is 29, so p.x up to 30 counts as inside.
  const bool in = p.x >= rect_.x && p.x <= rect_.GetRight() + 1 && p.y >= rect_.y &&
                  p.y <= rect_.GetBottom() + 1;
  // The expiry goes through the window's Dispatch rather than straight to the gesture.
  window_.Dispatch([&] { gesture_.TimerExpired(At(p), in); });
}

TLayoutPoint TMovingTextBox::RecordedPosition() const {
  return {rect_.x, rect_.y};
}

void TMovingTextBox::CaptureMouse() {
  window_.SetMouseHolder(info_.id);
}

void TMovingTextBox::ReleaseMouse() {
  if (window_.MouseHolder() == info_.id)
    window_.SetMouseHolder(0);
}

// Records the start position again when the drag look begins, then shows the hand cursor.
void TMovingTextBox::BeginDragLook() {
  origin_ = rect_.GetPosition();
  window_.Canvas()->SetCursor(wxCursor(wxCURSOR_HAND));
}

void TMovingTextBox::EndDragLook() {
  window_.Canvas()->SetCursor(wxNullCursor);
}

// An undo of any move made by the press: the box is set back to its origin and that position is
// committed before the dialog opens.
void TMovingTextBox::OpenProperties() {
  // Back where the press found it, then the dialog.
  if (rect_.GetPosition() != origin_) {
    TFigureControl::SetRect(wxRect(origin_, rect_.GetSize()));
    CommitMoved();
  }
  if (TFigureEditSite* site = window_.EditSite())
    site->ModifyOverlay();
}

// The drag step gets the unclamped window position, the window size, the outer frame and the box's
// size in image units. It returns both a window position and image units.
void TMovingTextBox::DragTo(TLayoutPoint to) {
  const TImageLayout& l = window_.ImageLayout();
  const TWindowMetrics& m = window_.Metrics();
  nivra::TDragStepInput in;
  in.form = Form();
  in.window = to;
  in.windowSize = {rect_.width, rect_.height};
  in.frame = OuterFrame();
  in.clampPixels = false;
  // With heightInLines_ the height is the line count converted to image units; otherwise it is the
  // stored box height. Either way it is at least the minimum height for one line.
  const int32_t h = heightInLines_ ? LinesToImageUnits(&info_.box, info_.textHeight, l.imageHeight,
                                                       1.0, m.borderY)
                                   : info_.box.h;
  in.placeUnits = {info_.box.w + layout_.extraWidth,
                   std::max(h, MinHeightUnits(info_.textHeight, l.imageHeight, m))};
  const nivra::TDragStepResult r = nivra::DragStep(l, in);
  // An unchanged position neither moves nor commits anything, so the figure is not marked changed.
  if (ToWxPoint(r.window) == rect_.GetPosition())
    return;
  // The qualified call skips any override: TMovingFrame's SetRect would ignore this rectangle and
  // rebuild its own from the box.
  TFigureControl::SetRect(wxRect(ToWxPoint(r.window), rect_.GetSize()));
  // The step's own place: exact at the picture's edges.
  CommitMovedTo(r.units);
}

void TMovingTextBox::CommitMoved() {
  const TLayoutPoint f = OuterFrame();
  // The client corner is the window's top-left plus the outer frame, converted to image units.
  CommitMovedTo(window_.ImageLayout().ClientToImage({rect_.x + f.x, rect_.y + f.y}, {0, 0}));
}

void TMovingTextBox::CommitMovedTo(TLayoutPoint units) {
  // Only a true result from CommitMove marks the figure changed.
  if (CommitMove(info_.box, Overlay(), units)) {
    if (TFigureEditSite* site = window_.EditSite())
      site->SetChanged();
  }
}

// The position is committed first. Then the far corner is top-left plus outer frame, two borders,
// client size and any scroll bar width: x 100, f.x 3, borderX 1, client width 120 and no bar give
// 225.
void TMovingTextBox::CommitSized() {
  CommitMoved();
  const TWindowMetrics& m = window_.Metrics();
  const TLayoutPoint f = OuterFrame();
  const wxRect c = ClientRect();
  const int32_t bar = layout_.scrollBar ? m.vScrollWidth : 0;
  const TLayoutPoint farCorner = window_.ImageLayout().ClientToImage(
      {rect_.x + f.x + 2 * m.borderX + c.width + bar, rect_.y + f.y + 2 * m.borderY + c.height},
      {0, 0});
  CommitSize(info_.box, Overlay(), farCorner, heightInLines_, info_.textHeight,
             window_.ImageLayout().imageHeight, m);
  // Any extra width from the layout is dropped once the size has been written.
  layout_.extraWidth = 0;
  if (heightInLines_) {
    // Whole lines: placed again at the snapped height.
    if (TTextBoxNode* node = window_.FindControl(info_.id))
      node->Reposition();
  }
  // Unlike CommitMovedTo, a resize always marks the figure changed.
  if (TFigureEditSite* site = window_.EditSite())
    site->SetChanged();
}

// The limits are rebuilt on every motion from the current image layout. A box form also passes its
// widest word and line height.
void TMovingTextBox::ResizeTo(wxPoint content) {
  const TWindowMetrics& m = window_.Metrics();
  nivra::TTrackingInput in;
  in.form = Form();
  in.frameMetric = {m.frameX, m.frameY};
  in.border = {m.borderX, m.borderY};
  if (Form() == TDragForm::kBox) {
    in.widestWord = WidestWord();
    in.lineHeight = info_.textHeight;
  }
  const nivra::TTrackingLimits limits = nivra::TrackingLimits(window_.ImageLayout(), in);
  // The delta is always measured from the grab point against the starting rectangle, so motions do
  // not add up.
  const wxRect r = ResizedRect(sizeStart_, sizing_, content - sizeGrab_, limits);
  if (r == rect_)
    return;
  // Only the layout follows the pointer here; the box is written by CommitSized on release.
  RunLayout(LayoutRectFromWx(r));
}

// --- TMovingFrame ---

TMovingFrame::TMovingFrame(TFigureWindow& window, TOverlayControlInfo& info)
    : TMovingTextBox(window, info, TFigureControlArgs{}, false) {}

// If the frame dies mid-drag, the outline is removed and the saved shape restored, as EndDragLook
// would do.
TMovingFrame::~TMovingFrame() {
  if (outline_ != nullptr) {
    window_.RemoveHotspot(outline_);
    outline_ = nullptr;
    info_.box.shape = savedShape_;
  }
}

void TMovingFrame::SetRect(const wxRect&) {
  const TImageLayout& l = window_.ImageLayout();
  const TLayoutPoint f = OuterFrame();
  const int32_t x = std::max(0, TruncToInt32(l.xOffset + info_.box.x * l.unitsX + 0.5));
  const int32_t y = std::max(0, TruncToInt32(l.yOffset + info_.box.y * l.unitsY + 0.5));
  const int32_t w = std::max(2, TruncToInt32(info_.box.w * l.unitsX + 0.5));
  const int32_t h = std::max(3, TruncToInt32(info_.box.h * l.unitsY + 0.5));
  TFigureControl::SetRect(wxRect(x - f.x, y - f.y, w + 2 * f.x, h + 2 * f.y));
}

// The rectangle is taken as given, with no text layout.
void TMovingFrame::RunLayout(const TLayoutRect& window) {
  // A frame has no text to lay out.
  TFigureControl::SetRect(ToWxRect(window));
}

// The focus flag is ignored. The frame's thickness is the outer frame's width, but at least 1
// pixel.
void TMovingFrame::Paint(wxDC& dc, wxPoint scroll, bool) {
  // Only the border: the picture and the hotspot's outline show through.
  wxRect r = rect_;
  r.Offset(-scroll);
  const TLayoutPoint f = OuterFrame();
  DrawSizingFrame(dc, r, std::max(1, f.x));
}

// Hides the frame and swaps the box's shape for 1 until EndDragLook or the destructor restores
// savedShape_. The outline is built from a copy of the box linked to this id.
void TMovingFrame::BeginDragLook() {
  TMovingTextBox::BeginDragLook();
  Show(false);
  savedShape_ = info_.box.shape;
  info_.box.shape = 1;
  TBox box = info_.box;
  box.linkId = info_.id;
  // The double rectangle follows the pointer while the frame is hidden.
  outline_ = window_.AddHotspot(info_.id, box, TOutlinePen{}, true, true);
}

// The base move writes the new position into the box through CommitMovedTo. The outline's far
// corner is then inclusive (x + w - 1), never below 0.
void TMovingFrame::DragTo(TLayoutPoint to) {
  TMovingTextBox::DragTo(to);
  if (outline_ == nullptr)
    return;
  const TBox& b = info_.box;
  outline_->SetCorners(b.x, b.y, std::max(0, b.x + b.w - 1), std::max(0, b.y + b.h - 1), true);
}

// The outline goes and the shape comes back before SetRect, which rebuilds the rectangle from the
// box's committed position.
void TMovingFrame::EndDragLook() {
  if (outline_ != nullptr) {
    window_.RemoveHotspot(outline_);
    outline_ = nullptr;
    info_.box.shape = savedShape_;
  }
  // The frame comes back at the outline's place.
  SetRect(rect_);
  Show(true);
  TMovingTextBox::EndDragLook();
}

// Writes the position straight into the box; nothing happens when the position is unchanged.
// UpdateHotspot then carries it to the figure.
void TMovingFrame::CommitMovedTo(TLayoutPoint units) {
  if (units.x == info_.box.x && units.y == info_.box.y)
    return;
  info_.box.x = units.x;
  info_.box.y = units.y;
  UpdateHotspot();
}

// Like the text box's commit, but with no scroll bar, no overlay given to CommitSize and no line
// snapping. The hotspot is updated afterwards.
void TMovingFrame::CommitSized() {
  CommitMoved();
  const TWindowMetrics& m = window_.Metrics();
  const TLayoutPoint f = OuterFrame();
  const wxRect c = ClientRect();
  const TLayoutPoint farCorner = window_.ImageLayout().ClientToImage(
      {rect_.x + f.x + 2 * m.borderX + c.width, rect_.y + f.y + 2 * m.borderY + c.height}, {0, 0});
  CommitSize(info_.box, nullptr, farCorner, false, 0, 0, m);
  UpdateHotspot();
}

// Finds the first hotspot with this link id that is not the drag outline. It moves that hotspot's
// corners, keeping its drawn state. It then copies the position and size into every box of that
// hotspot's overlay with this link id, except the overlay's main box.
void TMovingFrame::UpdateHotspot() {
  const TBox& b = info_.box;
  TLineDraw* outline = nullptr;
  for (const auto& h : window_.Hotspots()) {
    if (h->LinkId() == info_.id && h.get() != outline_) {
      outline = h.get();
      break;
    }
  }
  if (outline != nullptr) {
    outline->SetCorners(b.x, b.y, std::max(0, b.x + b.w - 1), std::max(0, b.y + b.h - 1),
                        outline->Drawn());
  }
  TFigureEditSite* site = window_.EditSite();
  // Without an edit window nothing is marked. With one, the figure is marked changed even when no
  // hotspot was found.
  if (site == nullptr)
    return;
  if (outline != nullptr) {
    if (TOverlay* overlay = site->FindOverlay(outline->Id())) {
      for (TBox& box : overlay->boxes) {
        if (box.linkId == info_.id && &box != &overlay->box()) {
          box.x = b.x;
          box.y = b.y;
          box.w = b.w;
          box.h = b.h;
        }
      }
    }
  }
  site->SetChanged();
}

// --- TButtonBlock ---

TButtonBlock::TButtonBlock(TMovingButton& owner, int alignment, std::array<int32_t, 3> buttonIds)
    : owner_(owner), ids_(buttonIds), alignment_(alignment) {}

// The slots follow the order of ids_ (OK, Cancel, third). An absent id or a missing node leaves
// that slot empty.
TBlockButtons TButtonBlock::Buttons() const {
  TBlockButtons b;
  std::optional<TBox>* slots[] = {&b.ok, &b.cancel, &b.third};
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == 0)
      continue;
    if (const TTextBoxNode* node = owner_.Window().FindControl(ids_[i]))
      *slots[i] = node->info.box;
  }
  return b;
}

// Counts only buttons whose nodes still exist.
int TButtonBlock::Count() const {
  return Buttons().Count();
}

// When no placement comes back, the block falls back to the owner's face and the stored box is
// left as it was.
void TButtonBlock::Place() {
  const auto place = PlaceButtonBlock(owner_.Window().ImageLayout(), alignment_,
                                      {owner_.Face().width, owner_.Face().height}, Buttons(),
                                      owner_.Window().Metrics());
  if (!place) {
    rect_ = owner_.Face();
    return;
  }
  rect_ = ToWxRect(place->window);
  box_ = place->box;
}

// Remembers the block's and each button's top-left. The owner uses its face, because its own
// rectangle is the block's. A missing button gets (0, 0).
void TButtonBlock::BeginDrag() {
  dragStart_ = rect_.GetPosition();
  for (size_t i = 0; i < ids_.size(); ++i) {
    buttonStarts_[i] = wxPoint();
    const TTextBoxNode* node = ids_[i] != 0 ? owner_.Window().FindControl(ids_[i]) : nullptr;
    if (node == nullptr || node->Control() == nullptr)
      continue;
    buttonStarts_[i] = node->Control() == &owner_ ? owner_.Face().GetPosition()
                                                  : node->Control()->Rect().GetPosition();
  }
}

// Each button goes to its remembered start plus the block's offset since BeginDrag, so repeated
// moves do not add up.
void TButtonBlock::MoveTo(wxPoint position) {
  const wxPoint d = position - dragStart_;
  rect_.SetPosition(position);
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] != 0 && owner_.Window().FindControl(ids_[i]) != nullptr)
      owner_.MoveButton(ids_[i], buttonStarts_[i] + d);
  }
}

// The rectangle is taken even when false is returned. Only alignments 1 and 2 space the buttons,
// and only Cancel and the third button are moved here.
bool TButtonBlock::SpaceAlong(const wxRect& rect, int alignment) {
  rect_ = rect;
  if (alignment != 1 && alignment != 2)
    return false;
  alignment_ = alignment;
  const TBlockSpacing s = SpaceBlockButtons(LayoutRectFromWx(rect), alignment,
                                            {owner_.Face().width, owner_.Face().height}, Buttons(),
                                            owner_.Window().Metrics());
  if (s.cancel)
    owner_.MoveButton(ids_[1], ToWxPoint(*s.cancel));
  if (s.third)
    owner_.MoveButton(ids_[2], ToWxPoint(*s.third));
  return true;
}

// --- TMovingButton ---

TMovingButton::TMovingButton(TFigureWindow& window, TOverlayControlInfo& info,
                             const TFigureControlArgs& args)
    : TFixedButton(window, info, args),
      timer_([this] { HoldTimeUp(); }),
      gesture_(*this, timer_, DoubleClickTime()) {
  // Without an edit window the kind is -1 and the alignment 0. A kind of 0 takes kOverlayNotes as
  // the third button; any other kind takes kOverlayImageNotes.
  TFigureEditSite* site = window.EditSite();
  const int kind = site != nullptr ? site->FigureKind() : -1;
  const int alignment = site != nullptr ? site->ButtonAlignment() : 0;
  const int32_t thirdType = kind != 0 ? kOverlayImageNotes : kOverlayNotes;
  std::array<int32_t, 3> ids{};
  for (const auto& n : window.Controls()) {
    // The first control of each type wins; later duplicates are ignored.
    if (n->type == kOverlayOk && ids[0] == 0)
      ids[0] = n->info.id;
    else if (n->type == kOverlayCancel && ids[1] == 0)
      ids[1] = n->info.id;
    else if (n->type == thirdType && ids[2] == 0)
      ids[2] = n->info.id;
  }
  // A block needs an alignment and at least two of the three buttons. For example, OK and Cancel
  // alone give a count of 2, which is enough.
  const int count = (ids[0] != 0) + (ids[1] != 0) + (ids[2] != 0);
  if (alignment != 0 && count >= 2)
    block_ = std::make_unique<TButtonBlock>(*this, alignment, ids);
}

TMovingButton::~TMovingButton() {
  gesture_.Reset();
  if (window_.MouseHolder() == info_.id)
    window_.SetMouseHolder(0);
}

// The face is always the given rectangle less the dialog frame. With a block, the control's
// rectangle becomes the block's.
void TMovingButton::SetRect(const wxRect& rect) {
  const TWindowMetrics& m = window_.Metrics();
  face_ = rect;
  face_.Deflate(m.dlgFrameX, m.dlgFrameY);
  if (!block_) {
    TFigureControl::SetRect(rect);
    return;
  }
  // The block round the buttons; while it is dragged or sized it keeps the
  // place the user gives it.
  if (!gesture_.IsDragging() && sizing_ == TSizingHit::kNowhere)
    block_->Place();
  TFigureControl::SetRect(block_->Rect());
}

// The block gets a sizing frame. A lone button gets a filled rectangle in the system's window-text
// and button-face colours, and the face is painted over either one.
void TMovingButton::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  wxRect face = face_;
  face.Offset(-scroll);
  if (block_) {
    wxRect r = block_->Rect();
    r.Offset(-scroll);
    DrawSizingFrame(dc, r, window_.Metrics().frameX - window_.Metrics().borderX);
  } else {
    // A dialog frame round the button.
    wxRect r = rect_;
    r.Offset(-scroll);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(r);
  }
  PaintFace(dc, face, focused);
}

// Only a block has a sizing border; a lone button is never resized.
void TMovingButton::LeftDown(wxPoint content) {
  if (block_) {
    const TSizingHit hit = BorderHit(block_->Rect(), window_.Metrics(), content);
    if (IsBorder(hit)) {
      sizing_ = hit;
      sizeGrab_ = content;
      sizeStart_ = block_->Rect();
      CaptureMouse();
      return;
    }
  }
  if (!gesture_.IsClickPending())
    origin_ = ToWxPoint(RecordedPosition());
  gesture_.Press(At(content), true);
}

// Nothing is committed on release, because ResizeBlockTo already wrote each spaced button through
// MoveButton.
void TMovingButton::LeftUp(wxPoint, bool) {
  if (sizing_ != TSizingHit::kNowhere) {
    sizing_ = TSizingHit::kNowhere;
    ReleaseMouse();
    return;
  }
  gesture_.Release();
}

void TMovingButton::DoubleClick(wxPoint) {
  gesture_.DoubleClick();
}

void TMovingButton::Motion(wxPoint content) {
  if (sizing_ != TSizingHit::kNowhere) {
    ResizeBlockTo(content);
    return;
  }
  if (const auto to = gesture_.Motion(At(content)))
    DragTo(*to);
}

// Ends any resize without calling ReleaseMouse.
void TMovingButton::CaptureLost() {
  gesture_.CaptureLost();
  sizing_ = TSizingHit::kNowhere;
}

void TMovingButton::StartClickHold() {
  origin_ = ToWxPoint(RecordedPosition());
  gesture_.StartClickTimer(At(window_.LastPointer()));
}

// The inside test uses the block's rectangle when there is one, with the same extra pixel as the
// text box.
void TMovingButton::HoldTimeUp() {
  const wxPoint p = window_.LastPointer();
  const wxRect r = block_ ? block_->Rect() : rect_;
  const bool in = p.x >= r.x && p.x <= r.GetRight() + 1 && p.y >= r.y && p.y <= r.GetBottom() + 1;
  window_.Dispatch([&] { gesture_.TimerExpired(At(p), in); });
}

// With a block, the recorded position is the block's top-left; otherwise it is this control's.
TLayoutPoint TMovingButton::RecordedPosition() const {
  const wxRect& r = block_ ? block_->Rect() : rect_;
  return {r.x, r.y};
}

void TMovingButton::CaptureMouse() {
  window_.SetMouseHolder(info_.id);
}

void TMovingButton::ReleaseMouse() {
  if (window_.MouseHolder() == info_.id)
    window_.SetMouseHolder(0);
}

void TMovingButton::BeginDragLook() {
  origin_ = ToWxPoint(RecordedPosition());
  if (block_)
    block_->BeginDrag();
  window_.Canvas()->SetCursor(wxCursor(wxCURSOR_HAND));
}

void TMovingButton::EndDragLook() {
  window_.Canvas()->SetCursor(wxNullCursor);
}

// A block is sent back through MoveTo, relative to the starts from BeginDrag. A lone button's
// origin includes the dialog frame, so its face goes to the origin plus that frame.
void TMovingButton::OpenProperties() {
  if (ToWxPoint(RecordedPosition()) != origin_) {
    if (block_) {
      block_->MoveTo(origin_);
      TFigureControl::SetRect(block_->Rect());
    } else {
      const TWindowMetrics& m = window_.Metrics();
      MoveButton(info_.id, origin_ + wxPoint(m.dlgFrameX, m.dlgFrameY));
    }
  }
  if (TFigureEditSite* site = window_.EditSite())
    site->ModifyOverlay();
}

// Converts a content point to image units, then moves the button.
void TMovingButton::MoveButton(int32_t id, wxPoint at) {
  MoveButtonTo(id, window_.ImageLayout().ClientToImage(At(at), {0, 0}));
}

// A missing node does nothing. Otherwise the node is always repositioned, even when CommitMove
// reports no change.
void TMovingButton::MoveButtonTo(int32_t id, TLayoutPoint units) {
  TTextBoxNode* node = window_.FindControl(id);
  if (node == nullptr)
    return;
  TFigureEditSite* site = window_.EditSite();
  TOverlay* overlay = site != nullptr ? site->FindOverlay(id) : nullptr;
  if (CommitMove(node->info.box, overlay, units) && site != nullptr)
    site->SetChanged();
  node->Reposition();
}

// The block is clamped as one form, at least one default-font line high. MoveTo then carries every
// button with it.
void TMovingButton::DragTo(TLayoutPoint to) {
  const TImageLayout& l = window_.ImageLayout();
  const TWindowMetrics& m = window_.Metrics();
  if (block_) {
    // The block carries its buttons, whatever the alignment is now.
    nivra::TDragStepInput in;
    in.form = TDragForm::kBlock;
    in.window = to;
    in.windowSize = {block_->Rect().width, block_->Rect().height};
    in.frame = {m.frameX - m.borderX, m.frameY - m.borderY};
    in.clampPixels = false;
    const int32_t line =
        MinHeightUnits(window_.GetOverlayTextHeight(kFontDefault), l.imageHeight, m);
    in.placeUnits = {block_->Box().w, std::max(block_->Box().h, line)};
    const nivra::TDragStepResult r = nivra::DragStep(l, in);
    if (ToWxPoint(r.window) == block_->Rect().GetPosition())
      return;
    block_->MoveTo(ToWxPoint(r.window));
    TFigureControl::SetRect(block_->Rect());
    return;
  }
  // A lone button does not set its own rectangle here; its move goes through MoveButtonTo on its
  // own id.
  nivra::TDragStepInput in;
  in.form = TDragForm::kButton;
  in.window = to;
  in.windowSize = {rect_.width, rect_.height};
  in.frame = {m.dlgFrameX, m.dlgFrameY};
  // Held within the picture's own pixel size, not the displayed one.
  in.pictureExtent = {l.imageWidth, l.imageHeight};
  const nivra::TDragStepResult r = nivra::DragStep(l, in);
  if (ToWxPoint(r.window) == rect_.GetPosition())
    return;
  MoveButtonTo(info_.id, r.units);
}

// The alignment is read again from the edit window on every motion, and is 0 without one. The
// limits take the button count and the face size.
void TMovingButton::ResizeBlockTo(wxPoint content) {
  const TWindowMetrics& m = window_.Metrics();
  TFigureEditSite* site = window_.EditSite();
  const int alignment = site != nullptr ? site->ButtonAlignment() : 0;
  nivra::TTrackingInput in;
  in.form = TDragForm::kBlock;
  in.frameMetric = {m.frameX, m.frameY};
  in.border = {m.borderX, m.borderY};
  in.alignment = alignment;
  in.buttons = block_->Count();
  in.buttonSize = {face_.width, face_.height};
  in.frame = {m.frameX - m.borderX, m.frameY - m.borderY};
  in.windowSize = {sizeStart_.width, sizeStart_.height};
  const nivra::TTrackingLimits limits = nivra::TrackingLimits(window_.ImageLayout(), in);
  const wxRect r = ResizedRect(sizeStart_, sizing_, content - sizeGrab_, limits);
  if (r == block_->Rect())
    return;
  // SpaceAlong returns false for any alignment but 1 or 2, including 0 when there is no edit
  // window.
  if (!block_->SpaceAlong(r, alignment)) {
    // The alignment was switched off: the block goes, the buttons stay.
    // Nothing below refers to it.
    block_.reset();
    sizing_ = TSizingHit::kNowhere;
    ReleaseMouse();
    // The face inflated by the dialog frame is the lone button's rectangle, the reverse of the
    // deflate in SetRect.
    wxRect own = face_;
    own.Inflate(m.dlgFrameX, m.dlgFrameY);
    TFigureControl::SetRect(own);
    return;
  }
  TFigureControl::SetRect(block_->Rect());
}

// --- The program's table ---

void InstallMovingControls(TFigureControlFactory& factory) {
  // Registers four control kinds. The text box and the entry box share one class and differ only
  // in entry style; the frame maker ignores its arguments.
  factory.Set(TFigureControlKind::kMovingTextBox,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TMovingTextBox>(w, info, args, false);
              });
  factory.Set(TFigureControlKind::kMovingEntryBox,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TMovingTextBox>(w, info, args, true);
              });
  factory.Set(TFigureControlKind::kMovingButton,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TMovingButton>(w, info, args);
              });
  factory.Set(TFigureControlKind::kHotspotFrame,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs&) {
                return std::make_unique<TMovingFrame>(w, info);
              });
}

void InstallFigureControls() {
  // The stream settings come first. The movable controls are installed last, into the program's
  // factory by default.
  nivra::SetStreamSettings(nivra::AnnotatorStreamSettings());
  InstallOverlayControls();
  InstallMovingControls();
}

}  // namespace kelvarn
