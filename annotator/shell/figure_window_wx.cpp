/*
 * Shows an image with overlay text controls and hotspot outlines drawn over it. Each overlay is a
 * TTextBoxNode that holds the overlay's info and owns a TFigureControl, made by a factory that
 * picks a maker by control kind. TLineDraw outlines never paint on their own: drawing or erasing
 * only refreshes their area, and TFigureWindow::Paint draws the image, then every drawn outline,
 * then every shown control in list order. TFigureWindow sends canvas keys and mouse events to the
 * focused control, the pressed control or the control holding the mouse, through Dispatch. Objects
 * removed while a TReleaseGuard is alive are handed to Release and parked in lists, and they are
 * freed only when the outermost guard ends, so a handler that removes its own control does not
 * delete it mid-call.
 */
#include "annotator/shell/figure_window_wx.h"

#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

#include "annotator/core/formatted_text.h"
#include "annotator/shell/overlay_fonts_wx.h"
#include "images/image_commands.h"
#include "images/layout_rect_wx.h"
#include "images/overlay_draw_wx.h"
#include "util/cp1252.h"

namespace kelvarn {

using nivra::kCmHideHotspots;
using nivra::kCmHideText;
using nivra::kCmReplayVideo;
using nivra::ToWxRect;

namespace {

// Returns the toolkit's value only when it is above zero; the toolkit gives -1 for a metric it
// cannot tell, and zero is treated the same way, so `fallback` is used in both cases.
int MetricOr(wxSystemMetric index, int fallback) {
  const int v = wxSystemSettings::GetMetric(index);
  return v > 0 ? v : fallback;
}

}  // namespace

// Converts the CP-1252 bytes to UTF-8 first and passes the explicit length, so the result does not
// depend on a terminating zero in `bytes`.
wxString FigureText(std::string_view bytes) {
  const std::string utf8 = nivra::Cp1252ToUtf8(bytes);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

// Computed once, on the first call, by the static local's initializer; later calls return the same
// object. Any metric the toolkit reports as zero or less keeps the default from TWindowMetrics.
const TWindowMetrics& ToolkitMetrics() {
  static const TWindowMetrics metrics = [] {
    // The toolkit does not tell every metric (frames are the window
    // manager's): the usual values stand in for those it leaves out.
    TWindowMetrics m;
    m.frameX = MetricOr(wxSYS_FRAMESIZE_X, m.frameX);
    m.frameY = MetricOr(wxSYS_FRAMESIZE_Y, m.frameY);
    m.borderX = MetricOr(wxSYS_BORDER_X, m.borderX);
    m.borderY = MetricOr(wxSYS_BORDER_Y, m.borderY);
    m.dlgFrameX = MetricOr(wxSYS_EDGE_X, m.dlgFrameX);
    m.dlgFrameY = MetricOr(wxSYS_EDGE_Y, m.dlgFrameY);
    m.vScrollWidth = MetricOr(wxSYS_VSCROLL_X, m.vScrollWidth);
    m.hScrollHeight = MetricOr(wxSYS_HSCROLL_Y, m.hScrollHeight);
    m.captionHeight = MetricOr(wxSYS_CAPTION_Y, m.captionHeight);
    return m;
  }();
  return metrics;
}

// --- TFigureControl ---

TFigureControl::TFigureControl(TFigureWindow& window, TOverlayControlInfo& info)
    : window_(window), info_(info) {}

TFigureControl::~TFigureControl() = default;

// Marks the overlay as created and takes the shown state from the overlay's visible flag; this
// version always succeeds.
bool TFigureControl::Create() {
  info_.created = true;
  shown_ = info_.visible;
  return true;
}

// Invalidates the old rectangle before moving and the new one after, so the place the control
// leaves and the place it arrives at are both repainted. An unchanged rectangle does nothing,
// which is why Refont calls Layout itself when the size stays the same.
void TFigureControl::SetRect(const wxRect& rect) {
  if (rect == rect_)
    return;
  Invalidate();
  rect_ = rect;
  Invalidate();
}

// A repeated call with the same state is ignored; otherwise only the control's own area is
// repainted.
void TFigureControl::Show(bool show) {
  if (show == shown_)
    return;
  shown_ = show;
  Invalidate();
}

// rect_ is in content coordinates, so the scroll position is subtracted to reach client
// coordinates, and the area grows by one pixel on each side. Example: rect (100,50,40,20) with
// scroll (30,10) becomes (70,40,40,20), then (69,39,42,22). An empty rectangle or a missing canvas
// refreshes nothing.
void TFigureControl::Invalidate() const {
  if (rect_.IsEmpty() || window_.Canvas() == nullptr)
    return;
  wxRect r = rect_;
  r.Offset(-window_.Canvas()->ScrollPosition());
  r.Inflate(1, 1);
  window_.Canvas()->RefreshRect(r, false);
}

// --- TFigureControlFactory ---

void TFigureControlFactory::Set(TFigureControlKind kind, Maker maker) {
  // Replaces any maker already set for this kind; the kind's numeric value is the slot index.
  makers_[static_cast<size_t>(kind)] = std::move(maker);
}

std::unique_ptr<TFigureControl> TFigureControlFactory::Make(TFigureControlKind kind,
                                                            TFigureWindow& window,
                                                            TOverlayControlInfo& info,
                                                            const TFigureControlArgs& args) const {
  // A kind with no maker gives nullptr, which CreateControl and AddControl treat as failure.
  const Maker& maker = makers_[static_cast<size_t>(kind)];
  if (!maker)
    return nullptr;
  return maker(window, info, args);
}

// The single program-wide factory; each TFigureWindow starts out using it.
TFigureControlFactory& TFigureControlFactory::Program() {
  static TFigureControlFactory factory;
  return factory;
}

// --- TTextBoxNode ---

TTextBoxNode::TTextBoxNode(TFigureWindow& window, int32_t id, std::string_view text,
                           const TBox& box, int32_t type_, bool selectable, bool visible,
                           bool centred, bool lines, int32_t stateNumber, bool chosen, bool focus)
    : window_(window) {
  // The text is converted once here. A negative box height forces height in lines even when
  // `lines` is false (box.h = -1 gives heightInLines = true). The control is made but not created
  // (CreateControl(false)); AddControl calls Create afterwards.
  info.text = ConvertFormattedText(text, true);
  info.id = id;
  info.box = box;
  info.chosen = chosen;
  info.focus = focus;
  info.type = type_;
  info.stateNumber = stateNumber;
  info.visible = visible;
  info.selectable = selectable;
  info.centred = centred;
  type = type_;
  heightInLines = lines || box.h < 0;
  info.textHeight = window.GetOverlayTextHeight(FontKindOfType(type_));
  CreateControl(false);
}

TTextBoxNode::~TTextBoxNode() = default;

// Rebuilds the control from scratch and carries the old control's button style over to the new
// one. With `show` false the control exists but Create is not called, so info.created stays false
// except for push-button types. Returns false when the factory has no maker or Create fails.
bool TTextBoxNode::CreateControl(bool show) {
  const long buttonStyle = control_ ? control_->ButtonStyle() : -1;
  DestroyControl();
  const bool button = IsPushButtonType(type);
  // Placing frames and push buttons never size their height in lines, whatever the flag said
  // before.
  if (type == kOverlayPlacing || button)
    heightInLines = false;
  TFigureControlArgs args;
  args.selectable = info.selectable;
  args.centred = info.centred;
  args.heightInLines = heightInLines;
  args.defaultButton = type == kOverlayOk;
  // The kind depends on both the overlay type and the selected state, so a change of selection
  // needs this remake to switch control kinds.
  control_ =
      window_.ControlFactory().Make(FigureControlKindOf(type, selected), window_, info, args);
  if (!control_)
    return false;
  if (button)
    info.created = true;
  if (show) {
    if (!control_->Create()) {
      DestroyControl();
      return false;
    }
    // created is set before Reposition, so Reposition lays the control out instead of calling back
    // into CreateControl.
    info.created = true;
    if (buttonStyle >= 0)
      control_->SetButtonStyle(buttonStyle);
    Reposition();
    if (info.focus && info.visible)
      window_.FocusControl(info.id);
  }
  return true;
}

// Clears created even when there is no control. If this linked node holds the focus, the focus
// moves to the placeholder (id 0). The control goes through Release, so inside a guard it outlives
// the current handler.
void TTextBoxNode::DestroyControl() {
  info.created = false;
  if (!control_)
    return;
  control_->Show(false);
  if (window_.FocusedId() == info.id && linked_)
    window_.FocusControl(0);
  window_.Release(std::move(control_));
}

// With `resetMarks` the visible and focus marks are cleared as well, so a later Show(false) or
// Reveal keeps the control hidden.
void TTextBoxNode::Hide(bool resetMarks) {
  if (info.created && control_)
    control_->Show(false);
  if (resetMarks) {
    info.visible = false;
    info.focus = false;
  }
}

// Shows the control according to the visible mark, or creates it if it was never created; creation
// shows it through Reposition and Reveal.
void TTextBoxNode::Show(bool setVisible) {
  if (setVisible)
    info.visible = true;
  if (info.created && control_) {
    control_->Show(info.visible);
    if (info.focus)
      window_.FocusControl(info.id);
  } else {
    CreateControl(true);
  }
}

// Restores a control that was hidden without resetting its marks; it does nothing unless the
// control is created and marked visible.
void TTextBoxNode::Reveal() {
  if (!info.created || !info.visible || !control_)
    return;
  control_->Show(true);
  if (info.focus)
    window_.FocusControl(info.id);
}

// A node that was never created is created and shown instead. Otherwise the rectangle is computed
// from the current image layout, window metrics and design mode, and the control is shown again if
// it is marked visible.
void TTextBoxNode::Reposition() {
  if (!info.created || !control_) {
    CreateControl(true);
    return;
  }
  TControlGeometry g;
  g.box = info.box;
  g.type = type;
  g.selected = selected;
  g.heightInLines = heightInLines;
  g.textHeight = info.textHeight;
  g.designMode = window_.DesignMode();
  // Content coordinates: the canvas subtracts the scroll position when it
  // paints and hit-tests.
  const TLayoutRect r = FigureControlRect(window_.ImageLayout(), {0, 0}, g, window_.Metrics());
  control_->SetRect(ToWxRect(r));
  Reveal();
}

// Despite the name, this asks for the control's area to be repainted, and only when the control is
// marked visible.
void TTextBoxNode::ValidateArea() {
  if (info.visible && control_)
    control_->Invalidate();
}

// Takes the text height of the current font, and push buttons take the window's measured button
// size. SetRect ignores an unchanged rectangle, so when the size stays the same a text box is laid
// out explicitly to apply the new font.
void TTextBoxNode::Refont() {
  info.textHeight = window_.GetOverlayTextHeight(FontKindOfType(type));
  wxSize before;
  if (control_) {
    control_->Invalidate();
    before = control_->Rect().GetSize();
  }
  if (IsPushButtonType(type)) {
    info.box.w = window_.ButtonWidth();
    info.box.h = window_.ButtonHeight();
  }
  Reposition();
  if (control_ && control_->Rect().GetSize() == before && control_->IsTextBox())
    control_->Layout(before);
}

// A null `box` or `text` keeps the current one. The height-in-lines rule is the one used in the
// constructor, and the control is always remade and shown.
void TTextBoxNode::Update(bool centred, bool lines, const std::string* text, const TBox* box) {
  if (box)
    info.box = *box;
  if (text)
    info.text = ConvertFormattedText(*text, true);
  info.centred = centred;
  heightInLines = lines || info.box.h < 0;
  CreateControl(true);
}

// --- TLineDraw ---

TLineDraw::TLineDraw(TFigureWindow& owner, int32_t overlayId, const TBox& box,
                     const TOutlinePen& pen, bool xorMode, bool draw)
    : owner_(owner),
      id_(overlayId),
      shape_(box.shape),
      box_(box),
      corners_(CornersOfBox(box)),
      linkId_(box.linkId),
      pen_(pen),
      xorMode_(xorMode) {
  // With `draw` the outline is marked drawn and its area refreshed; the next paint pass draws it.
  if (draw)
    Draw(nullptr);
}

// Erasing refreshes the area it covered, so the outline disappears on the next paint.
TLineDraw::~TLineDraw() {
  if (drawn_)
    Erase();
}

// Recomputed on every call from the current image layout, so scaling or a new layout moves the
// outline with no stored pixels to update.
TOutlinePixels TLineDraw::Pixels() const {
  return OutlinePixels(owner_.ImageLayout(), corners_, shape_);
}

// Draws at client coordinates (pixels minus scroll). The pen is at least one pixel wide, and an
// outline in XOR mode does not use its own colour. The double-frame gap comes from the window
// metrics.
void TLineDraw::Paint(wxDC& dc) const {
  const TLayoutPoint scroll{owner_.Canvas()->ScrollPosition().x,
                            owner_.Canvas()->ScrollPosition().y};
  nivra::TOutlineStyle style;
  style.ownColour = !xorMode_;
  style.colour = pen_.colour;
  style.penWidth = std::max(1, pen_.width);
  const TLayoutSize gap = DoubleFrameGap(owner_.Metrics());
  style.frameGap = wxSize(gap.width, gap.height);
  nivra::DrawHotspotOutline(dc, ToWxRect(OutlineDrawRect(Scrolled(Pixels(), scroll))),
                            static_cast<uint32_t>(shape_), style);
}

// Shared by Draw and Erase: Paint draws only outlines marked drawn, so refreshing the area is
// enough either way. The refreshed area is the outline's drawn bounds joined with the erase
// extent, and extent_ keeps that extent.
void TLineDraw::RefreshArea() {
  nivra::TImageCanvas* canvas = owner_.Canvas();
  if (canvas == nullptr)
    return;
  const wxPoint s = canvas->ScrollPosition();
  const TOutlinePixels p = Scrolled(Pixels(), {s.x, s.y});
  extent_ = EraseExtent(p, pen_.width);
  // The area the drawing may cover (the double frame's outer rectangle
  // included), which holds the extent.
  nivra::TOutlineStyle style;
  style.penWidth = std::max(1, pen_.width);
  const TLayoutSize gap = DoubleFrameGap(owner_.Metrics());
  style.frameGap = wxSize(gap.width, gap.height);
  wxRect area =
      nivra::OutlineBounds(ToWxRect(OutlineDrawRect(p)), static_cast<uint32_t>(shape_), style);
  area.Union(ToWxRect(extent_));
  canvas->RefreshRect(area, false);
}

// With a DC (from the paint pass) the outline paints at once. With none, it only schedules a
// repaint, and it does nothing when the outline is already drawn.
void TLineDraw::Draw(wxDC* dc) {
  if (drawn_ && dc == nullptr)
    return;
  drawn_ = true;
  if (dc != nullptr)
    Paint(*dc);
  else
    RefreshArea();
}

// The flag is cleared before the refresh so that the paint pass leaves the outline out.
void TLineDraw::Erase() {
  if (!drawn_)
    return;
  drawn_ = false;
  RefreshArea();
}

// Returns the corners to those stored in box_, erasing the old position first.
void TLineDraw::Reset(bool redraw) {
  if (drawn_)
    Erase();
  corners_ = CornersOfBox(box_);
  if (redraw)
    Draw(nullptr);
}

// The box is updated from the new corners, so a later Reset keeps this position.
void TLineDraw::SetCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool redraw) {
  if (drawn_)
    Erase();
  corners_ = {x1, y1, x2, y2};
  SetBoxFromCorners(box_, corners_);
  if (redraw)
    Draw(nullptr);
}

// Erases with the old pen first, because the area the old pen covered may be larger than the new
// pen's.
void TLineDraw::SetPen(const TOutlinePen& pen, bool xorMode, bool redraw) {
  if (drawn_)
    Erase();
  pen_ = pen;
  xorMode_ = xorMode;
  if (redraw)
    Draw(nullptr);
}

// Returns the previous shape. When the shape is unchanged and the outline is already drawn, the
// redraw does nothing because Draw(nullptr) returns at once.
int32_t TLineDraw::SetShape(int32_t shape, bool redraw) {
  const int32_t previous = shape_;
  if (shape != shape_) {
    if (drawn_)
      Erase();
    shape_ = shape;
    box_.shape = shape;
  }
  if (redraw)
    Draw(nullptr);
  return previous;
}

// --- TFigureWindow ---

TFigureWindow::TReleaseGuard::~TReleaseGuard() {
  // Only the outermost guard frees anything. The lists are moved into locals first, so the members
  // are already empty when the objects' destructors run at the end of this scope.
  if (--w_.guardDepth_ > 0)
    return;
  // Outside every handler: what was removed meanwhile goes now. Releasing
  // may run no handler, so nothing is added while the lists are cleared.
  auto nodes = std::move(w_.releasedNodes_);
  auto controls = std::move(w_.releasedControls_);
  auto outlines = std::move(w_.releasedOutlines_);
}

// Handles menu and update-UI events for just the three commands it implements; every other id is
// skipped to the base window.
TFigureWindow::TFigureWindow(wxWindow* parent, const wxString& title, int x, int y)
    : TImageWindow(parent, title, x, y, nivra::TImageWindowVariant::kAnnotator),
      factory_(&TFigureControlFactory::Program()),
      metrics_(ToolkitMetrics()) {
  for (int id : {kCmHideText, kCmHideHotspots, kCmReplayVideo}) {
    Bind(wxEVT_MENU, &TFigureWindow::OnMenu, this, id);
    Bind(wxEVT_UPDATE_UI, &TFigureWindow::OnUpdateMenu, this, id);
  }
  Bind(wxEVT_ACTIVATE, &TFigureWindow::OnActivate, this);
  Canvas()->Bind(wxEVT_SET_FOCUS, &TFigureWindow::OnCanvasFocus, this);
  Canvas()->Bind(wxEVT_KILL_FOCUS, &TFigureWindow::OnCanvasFocus, this);
  Canvas()->Bind(wxEVT_CHAR, &TFigureWindow::OnCanvasChar, this);
  Canvas()->Bind(wxEVT_LEFT_UP, &TFigureWindow::OnCanvasLeftUp, this);
  Canvas()->Bind(wxEVT_LEFT_DCLICK, &TFigureWindow::OnCanvasDoubleClick, this);
  Canvas()->Bind(wxEVT_MOTION, &TFigureWindow::OnCanvasMotion, this);
  Canvas()->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TFigureWindow::OnCanvasCaptureLost, this);
}

// Every canvas handler is unbound and the capture released before teardown. owner_ and editSite_
// are cleared so destruction sends no callbacks. Controls, outlines and the menu bar are removed
// under one guard, so they are freed when this body ends.
TFigureWindow::~TFigureWindow() {
  Canvas()->Unbind(wxEVT_SET_FOCUS, &TFigureWindow::OnCanvasFocus, this);
  Canvas()->Unbind(wxEVT_KILL_FOCUS, &TFigureWindow::OnCanvasFocus, this);
  Canvas()->Unbind(wxEVT_CHAR, &TFigureWindow::OnCanvasChar, this);
  Canvas()->Unbind(wxEVT_LEFT_UP, &TFigureWindow::OnCanvasLeftUp, this);
  Canvas()->Unbind(wxEVT_LEFT_DCLICK, &TFigureWindow::OnCanvasDoubleClick, this);
  Canvas()->Unbind(wxEVT_MOTION, &TFigureWindow::OnCanvasMotion, this);
  Canvas()->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &TFigureWindow::OnCanvasCaptureLost, this);
  if (Canvas()->HasCapture())
    Canvas()->ReleaseMouse();
  owner_ = nullptr;
  editSite_ = nullptr;
  TReleaseGuard guard(*this);
  ApplyToControls(kApplyDestroy | kApplyMarks);
  DeleteHotspots();
  DestroyMenuBar();
}

// The owner is also the window's observer.
void TFigureWindow::SetOwner(TFigureWindowOwner* owner) {
  owner_ = owner;
  SetObserver(owner);
}

// Outside any guard the parameter is destroyed when this returns, so the object goes at once;
// inside a guard it waits for the outermost guard to end.
void TFigureWindow::Release(std::unique_ptr<TTextBoxNode> node) {
  if (node && guardDepth_ > 0)
    releasedNodes_.push_back(std::move(node));
}

void TFigureWindow::Release(std::unique_ptr<TFigureControl> control) {
  if (control && guardDepth_ > 0)
    releasedControls_.push_back(std::move(control));
}

void TFigureWindow::Release(std::unique_ptr<TLineDraw> outline) {
  if (outline && guardDepth_ > 0)
    releasedOutlines_.push_back(std::move(outline));
}

// --- Controls ---

bool TFigureWindow::AddControl(int32_t id, std::string_view text, const TBox& box, int32_t type,
                               bool selectable, bool visible, bool centred, bool heightInLines,
                               int32_t stateNumber, bool chosen, bool focus) {
  // Returns false, and keeps nothing, when the type has no control maker or Create fails. The node
  // is linked and stored before Reposition, focus and show run, so those steps can find it by id.
  // Ids are not checked for duplicates; FindControl returns the earliest match.
  TReleaseGuard guard(*this);
  auto node = std::make_unique<TTextBoxNode>(*this, id, text, box, type, selectable, visible,
                                             centred, heightInLines, stateNumber, chosen, focus);
  if (node->Control() == nullptr || !node->Control()->Create()) {
    node->DestroyControl();
    Release(std::move(node));
    return false;
  }
  node->info.created = true;
  node->linked_ = true;
  TTextBoxNode* added = node.get();
  controls_.push_back(std::move(node));
  added->Reposition();
  if (focus)
    FocusControl(id);
  if (visible)
    ShowControl(id);
  return true;
}

int TFigureWindow::ApplyToControls(unsigned operation) {
  TReleaseGuard guard(*this);
  // The low byte selects the operation and the bits above it are flags. For kApplyShow |
  // kApplyMarks | kApplyValidate, op is kApplyShow and both marks and validate are set.
  const unsigned op = operation & 0xFF;
  const bool marks = (operation & kApplyMarks) != 0;
  const bool validate = (operation & kApplyValidate) != 0;
  if (op == kApplyDestroy) {
    // The whole list goes; a control is destroyed even when it was never
    // made.
    auto nodes = std::move(controls_);
    // A moved-from vector has no guaranteed contents, so it is cleared to be sure it is empty.
    controls_.clear();
    focusedId_ = 0;
    pressedId_ = 0;
    pendingSelect_ = 0;
    if (mouseHolder_ != 0)
      SetMouseHolder(0);
    for (auto& node : nodes) {
      node->linked_ = false;
      node->DestroyControl();
      Release(std::move(node));
    }
    // Returns how many nodes were destroyed; every other operation returns how many linked nodes
    // it visited.
    return static_cast<int>(nodes.size());
  }
  // The nodes as they are now; a node that an operation removes stays
  // alive (released after the guard) and is skipped.
  std::vector<TTextBoxNode*> nodes;
  nodes.reserve(controls_.size());
  for (auto& n : controls_)
    nodes.push_back(n.get());
  int visited = 0;
  for (TTextBoxNode* node : nodes) {
    if (!node->linked_)
      continue;
    ++visited;
    switch (op) {
      case kApplyHide:
        node->Hide(marks);
        break;
      case kApplyShow:
        node->Show(marks);
        break;
      case kApplyRemake:
        node->CreateControl(true);
        break;
      case kApplyReveal:
        node->Reveal();
        break;
      case kApplyReposition:
        node->Reposition();
        break;
      case kApplyClearChosen:
        node->ClearChosen();
        break;
      case kApplyRefont:
        node->Refont();
        break;
      default:
        break;
    }
    if (validate && node->linked_)
      node->ValidateArea();
  }
  return visited;
}

// Any focus, press or mouse hold on this id is dropped before the node is destroyed, so no later
// event is routed to it. The whole canvas is repainted.
bool TFigureWindow::RemoveControl(int32_t id) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [id](const auto& n) { return n->info.id == id; });
  if (it == controls_.end())
    return false;
  TReleaseGuard guard(*this);
  std::unique_ptr<TTextBoxNode> node = std::move(*it);
  controls_.erase(it);
  if (focusedId_ == id)
    focusedId_ = 0;
  if (pressedId_ == id)
    pressedId_ = 0;
  if (mouseHolder_ == id)
    SetMouseHolder(0);
  node->linked_ = false;
  node->DestroyControl();
  Release(std::move(node));
  Canvas()->Refresh(false);
  return true;
}

// Moves the control to the end of the list, so it is painted last and found first by ControlAt.
// Example: [A,B,C] with A raised becomes [B,C,A]. A missing id, or a control already last, changes
// nothing.
void TFigureWindow::RaiseControl(int32_t id) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [id](const auto& n) { return n->info.id == id; });
  if (it == controls_.end() || it + 1 == controls_.end())
    return;
  std::rotate(it, it + 1, controls_.end());
  if (TFigureControl* c = controls_.back()->Control())
    c->Invalidate();
}

TTextBoxNode* TFigureWindow::FindControl(int32_t id) const {
  for (const auto& n : controls_) {
    if (n->info.id == id)
      return n.get();
  }
  return nullptr;
}

int TFigureWindow::CountVisibleControls() const {
  return static_cast<int>(std::count_if(controls_.begin(), controls_.end(), [](const auto& n) {
    // Counts controls that are actually on screen, not those marked visible.
    return n->info.created && n->Control() != nullptr && n->Control()->IsShown();
  }));
}

// Id 0 hides every control and clears their visible and focus marks. A single id hides only that
// control and keeps its marks.
bool TFigureWindow::HideControl(int32_t id) {
  if (id == 0) {
    ApplyToControls(kApplyHide | kApplyMarks);
    return true;
  }
  TTextBoxNode* node = FindControl(id);
  if (node == nullptr)
    return false;
  if (node->Control() != nullptr)
    node->Control()->Show(false);
  return true;
}

// Id 0 marks every control visible, shows it and repaints its area.
bool TFigureWindow::ShowControl(int32_t id) {
  if (id == 0) {
    ApplyToControls(kApplyShow | kApplyMarks | kApplyValidate);
    return true;
  }
  TTextBoxNode* node = FindControl(id);
  if (node == nullptr)
    return false;
  node->Show(true);
  node->ValidateArea();
  return true;
}

// Hides without clearing marks, so Reveal or ShowImage can bring the controls back.
void TFigureWindow::HideFigure() {
  ApplyToControls(kApplyHide);
  HideFrame();
}

// Takes a point in content coordinates and checks from the end of the list, the same order in
// which Paint leaves the last control on top.
TTextBoxNode* TFigureWindow::ControlAt(wxPoint content) const {
  // The last control drawn is on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const TFigureControl* c = (*it)->Control();
    if (c != nullptr && c->IsShown() && c->Rect().Contains(content))
      return it->get();
  }
  return nullptr;
}

// --- Focus ---

void TFigureWindow::FocusControl(int32_t id) {
  // An unknown id, or a node without a control, means the placeholder (id 0). Refocusing the
  // current id only refreshes the caret area. The old control is told it lost focus before
  // focusedId_ changes, and ControlFocused runs only for a real control.
  TTextBoxNode* node = id != 0 ? FindControl(id) : nullptr;
  if (node == nullptr || node->Control() == nullptr)
    id = 0;
  if (id == focusedId_) {
    if (id == 0)
      PlaceCaret();
    return;
  }
  TReleaseGuard guard(*this);
  if (TTextBoxNode* old = FindControl(focusedId_); old != nullptr && old->Control() != nullptr) {
    old->Control()->FocusChanged(false);
    old->Control()->Invalidate();
  }
  focusedId_ = id;
  if (node != nullptr && node->Control() != nullptr) {
    node->Control()->FocusChanged(true);
    node->Control()->Invalidate();
    ControlFocused(id);
  }
  PlaceCaret();
}

// Steps through the shown controls in list order and wraps around. Example: ids [3,7,9] with 9
// focused go forward to 3, and backward from 3 go to 9. With no focused control in the list,
// forward picks 3 and backward picks 9.
void TFigureWindow::FocusNextControl(bool backward) {
  std::vector<int32_t> ids;
  for (const auto& n : controls_) {
    if (n->Control() != nullptr && n->Control()->IsShown())
      ids.push_back(n->info.id);
  }
  if (ids.empty())
    return;
  const auto at = std::find(ids.begin(), ids.end(), focusedId_);
  size_t next;
  if (at == ids.end())
    next = backward ? ids.size() - 1 : 0;
  else if (backward)
    next = at == ids.begin() ? ids.size() - 1 : static_cast<size_t>(at - ids.begin()) - 1;
  else
    next = (static_cast<size_t>(at - ids.begin()) + 1) % ids.size();
  FocusControl(ids[next]);
}

// Focuses the overlay last reported through ControlFocused if it is still shown, otherwise the
// placeholder.
void TFigureWindow::FocusCurrentControl() {
  TTextBoxNode* node = FindControl(currentOverlayId_);
  if (node != nullptr && node->Control() != nullptr && node->Control()->IsShown())
    FocusControl(currentOverlayId_);
  else
    FocusControl(0);
}

// Acts only while the placeholder has focus. It repaints the 6x6 corner that holds the caret drawn
// at (width-5, height-5). Example: a 400x300 client area refreshes (394,294,6,6).
void TFigureWindow::PlaceCaret() {
  if (focusedId_ != 0)
    return;
  // The caret is drawn by the paint handler; repaint where it goes.
  const wxSize c = Canvas()->GetClientSize();
  Canvas()->RefreshRect(wxRect(c.x - 6, c.y - 6, 6, 6), false);
}

// Un-highlighting gives the default pen in XOR mode and redraws only while hotspots are shown.
// Highlighting uses a 2-pixel pen, either the box's own colour or black in XOR mode.
void TFigureWindow::SetHotspotPens(int32_t overlayId, bool highlight) {
  // The pop-up hotspot outlines of |overlayId|: the outlines of its id whose
  // box is a pop-up hotspot box.
  for (const auto& h : hotspots_) {
    if (h->Id() != overlayId || (h->Box().flags & kBoxPopup) == 0)
      continue;
    if (!highlight) {
      h->SetPen(TOutlinePen{}, true, showHotspots_);
      continue;
    }
    const bool own = (h->Box().flags & kBoxOwnColour) != 0;
    TOutlinePen pen;
    pen.width = 2;
    pen.colour = own ? nivra::HotspotColour(h->Box().flags & kBoxColourMask) : *wxBLACK;
    // The frame of a hotspot being edited shows instead of a rectangle.
    const TTextBoxNode* frame = FindControl(h->LinkId());
    // A rectangle whose linked control is a placing frame is erased but not redrawn; the frame
    // marks it instead.
    const bool redraw =
        !(frame != nullptr && frame->type == kOverlayPlacing && h->Shape() == kShapeRectangle);
    h->SetPen(pen, !own, redraw);
  }
}

// The previous overlay's outlines lose their highlight before the new overlay's outlines gain it.
// Id 0 leaves both unchanged.
void TFigureWindow::ControlFocused(int32_t overlayId) {
  if (overlayId == 0)
    return;
  if (currentOverlayId_ != 0)
    SetHotspotPens(currentOverlayId_, false);
  currentOverlayId_ = overlayId;
  SetHotspotPens(overlayId, true);
}

// --- Hotspots ---

TLineDraw* TFigureWindow::AddHotspot(int32_t overlayId, const TBox& box, const TOutlinePen& pen,
                                     bool xorMode, bool draw, TLineDraw* anchor, bool before) {
  // Shape 0 becomes a rectangle. The new outline goes before or after `anchor`; a null or unknown
  // anchor means the last outline. Example: with [A,B] and no anchor, `before` false gives
  // [A,B,new] and `before` true gives [A,new,B].
  TBox b = box;
  if (b.shape == 0)
    b.shape = kShapeRectangle;
  auto outline = std::make_unique<TLineDraw>(*this, overlayId, b, pen, xorMode, draw);
  TLineDraw* made = outline.get();
  if (hotspots_.empty()) {
    hotspots_.push_back(std::move(outline));
    return made;
  }
  auto at = std::find_if(hotspots_.begin(), hotspots_.end(),
                         [anchor](const auto& h) { return h.get() == anchor; });
  if (at == hotspots_.end())
    at = hotspots_.end() - 1;
  if (!before)
    ++at;
  hotspots_.insert(at, std::move(outline));
  return made;
}

// Clears currentHotspot_ if it points at this outline, and erases before releasing so its area
// repaints without it.
bool TFigureWindow::RemoveHotspot(TLineDraw* outline) {
  if (outline == nullptr)
    return false;
  auto at = std::find_if(hotspots_.begin(), hotspots_.end(),
                         [outline](const auto& h) { return h.get() == outline; });
  if (at == hotspots_.end())
    return false;
  std::unique_ptr<TLineDraw> gone = std::move(*at);
  hotspots_.erase(at);
  if (currentHotspot_ == outline)
    currentHotspot_ = nullptr;
  gone->Erase();
  Release(std::move(gone));
  return true;
}

bool TFigureWindow::RemoveHotspotById(int32_t linkId) {
  return RemoveHotspot(FindHotspot(linkId));
}

// Returns the first outline with this link id, or nullptr.
TLineDraw* TFigureWindow::FindHotspot(int32_t linkId) const {
  for (const auto& h : hotspots_) {
    if (h->LinkId() == linkId)
      return h.get();
  }
  return nullptr;
}

// Outline geometry is collected in list order, so the index HotspotIndexAt returns maps straight
// back into hotspots_.
TLineDraw* TFigureWindow::HotspotAt(int32_t x, int32_t y, bool markedOnly) const {
  std::vector<THotspotTarget> targets;
  targets.reserve(hotspots_.size());
  for (const auto& h : hotspots_)
    targets.push_back({h->Pixels(), h->Shape(), h->IsMarked()});
  const int i = HotspotIndexAt(targets, {x, y}, markedOnly);
  return i < 0 ? nullptr : hotspots_[static_cast<size_t>(i)].get();
}

bool TFigureWindow::HasMarkedHotspots() const {
  return std::any_of(hotspots_.begin(), hotspots_.end(),
                     [](const auto& h) { return h->IsMarked(); });
}

// Outlines are erased one by one, so each one's area repaints, and released under any active
// guard.
void TFigureWindow::DeleteHotspots() {
  auto all = std::move(hotspots_);
  hotspots_.clear();
  currentHotspot_ = nullptr;
  for (auto& h : all) {
    h->Erase();
    Release(std::move(h));
  }
}

// --- Fonts and buttons ---

void TFigureWindow::SetOverlayFont(const TOverlayFont* font, int kind) {
  // Button fonts go to slot 1, feature fonts to slot 2 and every other kind to slot 0. A null font
  // clears the slot. A new button font is measured before the refont, so push buttons take the new
  // size during Refont.
  const size_t k = kind == kFontButton ? 1 : kind == kFontFeature ? 2 : 0;
  fontSpecs_[k] = font ? std::optional<TOverlayFont>(*font) : std::nullopt;
  fonts_[k] = font ? MakeFigureFont(*font) : wxFont();
  if (k == 1)
    MeasureButtons();
  ApplyToControls(kApplyRefont | kApplyValidate);
}

// Uses the same kind-to-slot mapping as SetOverlayFont.
const std::optional<TOverlayFont>& TFigureWindow::OverlayFontOf(int kind) const {
  return fontSpecs_[kind == kFontButton ? 1 : kind == kFontFeature ? 2 : 0];
}

// A feature font that is not set falls back to slot 0; the button font has no fallback and may be
// invalid.
wxFont TFigureWindow::GetOverlayFont(int kind) const {
  if (kind == kFontButton)
    return fonts_[1];
  if (kind == kFontFeature)
    return fonts_[2].IsOk() ? fonts_[2] : fonts_[0];
  return fonts_[0];
}

int32_t TFigureWindow::GetOverlayTextHeight(int kind) const {
  return ScreenTextHeight(GetOverlayFont(kind));
}

// The mnemonic is the character after the first '&', so "&Notes" gives 'N', and a label with no
// '&' gives 0. Without a valid button font the labels are measured in the system font.
// PushButtonSize turns the three label extents into one button size.
void TFigureWindow::MeasureButtons() {
  buttonLabels_ = {"OK", "Cancel", "&Notes"};
  const std::string& notes = buttonLabels_[2];
  const size_t amp = notes.find('&');
  notesMnemonic_ = amp != std::string::npos && amp + 1 < notes.size() ? notes[amp + 1] : 0;
  wxScreenDC dc;
  const wxFont font = GetOverlayFont(kFontButton);
  dc.SetFont(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
  std::vector<TLayoutSize> sizes;
  for (const std::string& label : buttonLabels_) {
    // Measured as drawn: the mnemonic's '&' is not shown.
    wxString shown = wxString::FromUTF8(label);
    shown.Replace("&", "", false);
    const wxSize e = dc.GetTextExtent(shown);
    sizes.push_back({e.x, e.y});
  }
  const TLayoutSize size = PushButtonSize(sizes);
  buttonWidth_ = size.width;
  buttonHeight_ = size.height;
}

// --- Menu ---

wxMenuBar* TFigureWindow::BuildMenuBar() {
  auto* window = new wxMenu;
  window->AppendCheckItem(nivra::kCmScaled, "&Scaled");
  window->AppendCheckItem(kCmHideText, "Hide &text");
  window->AppendCheckItem(kCmHideHotspots, "Hide &hotspots");
  window->Append(nivra::kCmReplaySound, "Replay so&und");
  window->Append(kCmReplayVideo, "Replay &video");
  window->AppendSeparator();
  window->Append(nivra::kCmFitToImage, "F&it to image");
  window->AppendCheckItem(nivra::kCmFullScreen, "&Full Screen");
  window->AppendSeparator();
  window->Append(kCmPreviewMode, "Preview &mode");
  window->AppendSeparator();
  window->Append(nivra::kCmAboutImage, "&About image...");
  window->AppendSeparator();
  window->Append(nivra::kCmCloseImage, "&Close");
  // Greyed until their enablers say otherwise.
  window->Enable(kCmHideText, false);
  window->Enable(kCmHideHotspots, false);
  window->Enable(nivra::kCmReplaySound, false);
  window->Enable(kCmReplayVideo, false);
  window->Check(nivra::kCmScaled, ImageLayout().scaled);
  window->Check(nivra::kCmFullScreen, ImageLayout().fullScreen);
  window->Check(kCmHideText, !showText_);
  window->Check(kCmHideHotspots, !showHotspots_);
  auto* bar = new wxMenuBar;
  bar->Append(window, "&Window");
  return bar;
}

// menuBar_ is cleared and the bar is detached from the frame before deletion, so the frame never
// holds a deleted bar.
void TFigureWindow::DestroyMenuBar() {
  if (menuBar_ == nullptr)
    return;
  wxMenuBar* bar = menuBar_;
  menuBar_ = nullptr;
  if (GetMenuBar() == bar)
    SetMenuBar(nullptr);
  delete bar;
}

void TFigureWindow::OnMenu(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmHideText:
      CmHideText();
      break;
    case kCmHideHotspots:
      CmHideHotspots();
      break;
    case kCmReplayVideo:
      CmReplayVideo();
      break;
    default:
      event.Skip();
  }
}

// Hide text is available only while controls exist, and Hide hotspots only while some outline is
// marked. The check marks follow the show flags in inverse.
void TFigureWindow::OnUpdateMenu(wxUpdateUIEvent& event) {
  switch (event.GetId()) {
    case kCmHideText:
      event.Check(!showText_);
      event.Enable(!controls_.empty());
      break;
    case kCmHideHotspots:
      event.Check(!showHotspots_);
      event.Enable(HasMarkedHotspots());
      break;
    case kCmReplayVideo:
      event.Enable(Loader().DecoderType() == nivra::kDecoderVideo);
      break;
    default:
      event.Skip();
  }
}

// Hiding clears the controls' visible marks, so focus falls back to the placeholder unless the
// current overlay is still shown.
void TFigureWindow::CmHideText() {
  showText_ = !showText_;
  if (showText_)
    ShowControl(0);
  else
    HideControl(0);
  FocusCurrentControl();
}

// Only marked outlines follow the toggle; unmarked ones keep their state.
void TFigureWindow::CmHideHotspots() {
  showHotspots_ = !showHotspots_;
  for (const auto& h : hotspots_) {
    if (!h->IsMarked())
      continue;
    if (showHotspots_)
      h->Draw(nullptr);
    else
      h->Erase();
  }
}

// Controls are hidden with their marks cleared and every outline is erased before the base window
// replays the video.
void TFigureWindow::CmReplayVideo() {
  if (Loader().DecoderType() != nivra::kDecoderVideo)
    return;
  HideControl(0);
  for (const auto& h : hotspots_)
    h->Erase();
  TImageWindow::CmReplayVideo();
}

// --- Overrides ---

void TFigureWindow::HideOverlays() {
  ApplyToControls(kApplyHide);
  TImageWindow::HideOverlays();
}

void TFigureWindow::ClearImage() {
  // While a read or decode runs, the picture is cleared after it, and so
  // are the controls and outlines.
  RunOrDefer([this] {
    TReleaseGuard guard(*this);
    ApplyToControls(kApplyDestroy | kApplyMarks);
    DeleteHotspots();
    TImageWindow::ClearImage();
  });
}

// Controls are hidden while the base window shows the image. After a scale change they are remade
// for the new scale; otherwise they are only revealed again. Focus is then restored.
void TFigureWindow::ShowImage(bool force) {
  TReleaseGuard guard(*this);
  ApplyToControls(kApplyHide);
  TImageWindow::ShowImage(force);
  const double scale = GetScale(false);
  if (scale != layoutScale_) {
    ApplyToControls(kApplyRemake | kApplyValidate);
    layoutScale_ = scale;
  } else {
    ApplyToControls(kApplyReveal | kApplyValidate);
  }
  FocusCurrentControl();
}

// With no menu given, the window builds its own bar once and reuses it. A different menu replaces
// the current bar, which is deleted.
bool TFigureWindow::CreateFrame(bool fitNow, wxMenuBar* menu) {
  if (menu == nullptr) {
    if (menuBar_ == nullptr)
      menuBar_ = BuildMenuBar();
  } else if (menu != menuBar_) {
    DestroyMenuBar();
    menuBar_ = menu;
  }
  const bool result = TImageWindow::CreateFrame(fitNow, menuBar_);
  FocusCurrentControl();
  return result;
}

// Removes controls, outlines and the menu bar in one guarded pass.
void TFigureWindow::BeforeDestroy() {
  TReleaseGuard guard(*this);
  ApplyToControls(kApplyDestroy | kApplyMarks);
  DeleteHotspots();
  DestroyMenuBar();
}

// `changed` sets layoutScale_ to -1, so the comparison below always finds a difference and forces
// a relayout. Controls are repositioned only while an image is shown.
void TFigureWindow::ImageLaidOut(bool changed) {
  if (changed)
    layoutScale_ = -1.0;
  const double scale = GetScale(false);
  if (scale != layoutScale_ && Loader().ImageShown()) {
    TReleaseGuard guard(*this);
    layoutScale_ = scale;
    ApplyToControls(kApplyHide);
    Canvas()->Refresh(false);
    ApplyToControls(kApplyReposition | kApplyValidate);
    FocusCurrentControl();
  }
  PlaceCaret();
}

// The image comes first, then every drawn outline, then every shown control in list order, so
// later controls cover earlier ones. The focused control is told it has the focus.
void TFigureWindow::Paint(wxDC& dc, bool erase, const wxRect& rect) {
  TImageWindow::Paint(dc, erase, rect);
  for (const auto& h : hotspots_) {
    if (h->Drawn())
      h->Paint(dc);
  }
  const wxPoint scroll = Canvas()->ScrollPosition();
  for (const auto& n : controls_) {
    TFigureControl* c = n->Control();
    if (c != nullptr && c->IsShown())
      c->Paint(dc, scroll, n->info.id == focusedId_);
  }
}

// The caret is drawn only when the placeholder has the focus and the canvas has the keyboard
// focus, inside the corner that PlaceCaret refreshes.
void TFigureWindow::PaintCaret(wxDC& dc) {
  if (focusedId_ != 0 || wxWindow::FindFocus() != Canvas())
    return;
  const wxSize c = Canvas()->GetClientSize();
  nivra::DrawCaret(dc, wxPoint(c.x - 5, c.y - 5));
}

// Shift+Tab walks backward. Escape leaves full screen unless the window is busy or maximized, and
// it still reaches the base handler afterwards.
void TFigureWindow::EvKeyDown(wxKeyEvent& event) {
  // Tab on the placeholder walks into the controls.
  if (event.GetKeyCode() == WXK_TAB && !event.ControlDown() && focusedId_ == 0 &&
      !controls_.empty()) {
    FocusNextControl(event.ShiftDown());
    return;
  }
  if (event.GetKeyCode() == WXK_ESCAPE && !IsBusy() && ImageLayout().fullScreen && !IsMaximized()) {
    ImageLayout().fullScreen = false;
    ShowImage(false);
  }
  TImageWindow::EvKeyDown(event);
}

// Returns false when no shown control has the focus, so the caller can handle the key itself.
bool TFigureWindow::OverlayKeyDown(wxKeyEvent& event) {
  TTextBoxNode* node = FindControl(focusedId_);
  if (node == nullptr || node->Control() == nullptr || !node->Control()->IsShown())
    return false;
  TFigureControl* control = node->Control();
  return Dispatch([&] { return control->KeyDown(event); });
}

void TFigureWindow::OnCanvasChar(wxKeyEvent& event) {
  TTextBoxNode* node = FindControl(focusedId_);
  if (node == nullptr || node->Control() == nullptr || !node->Control()->IsShown()) {
    event.Skip();
    return;
  }
  TFigureControl* control = node->Control();
  // Keys with no Unicode value fall back to the key code. A key the control does not take is
  // skipped so other handlers get it.
  int c = event.GetUnicodeKey();
  if (c == WXK_NONE)
    c = event.GetKeyCode();
  if (!Dispatch([&] { return control->Char(c); }))
    event.Skip();
}

// While a control holds the mouse it gets every click; otherwise the topmost shown control under
// the pointer does. A click on empty space focuses the placeholder. The node is looked up again
// after focusing, and the pressed id routes later motion and release to it.
void TFigureWindow::OverlayMouseDown(wxMouseEvent& event) {
  if (event.GetButton() != wxMOUSE_BTN_LEFT)
    return;
  const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
  lastPointer_ = content;
  TTextBoxNode* node = mouseHolder_ != 0 ? FindControl(mouseHolder_) : ControlAt(content);
  if (node == nullptr) {
    FocusControl(0);
    return;
  }
  const int32_t id = node->info.id;
  FocusControl(id);
  node = FindControl(id);  // focusing may have changed the list
  if (node == nullptr || node->Control() == nullptr)
    return;
  pressedId_ = id;
  TFigureControl* control = node->Control();
  Dispatch([&] { control->LeftDown(content); });
  // Runs any select that the control requested during LeftDown, after the control's handler has
  // returned.
  RunPendingSelect();
}

// Only the latest request is kept; it runs after the current mouse dispatch.
void TFigureWindow::RequestSelect(int32_t id) {
  pendingSelect_ = id;
}

void TFigureWindow::RunPendingSelect() {
  // The request is cleared before it runs, so it never repeats. Nothing happens without an edit
  // site, and a control the edit site returns starts its click hold.
  const int32_t id = pendingSelect_;
  pendingSelect_ = 0;
  if (id == 0 || editSite_ == nullptr)
    return;
  TReleaseGuard guard(*this);
  if (TFigureControl* made = editSite_->SelectOverlay(id))
    made->StartClickHold();
}

// Capture is taken only when not already held and released only when held, so it is never taken or
// released twice.
void TFigureWindow::SetMouseHolder(int32_t id) {
  mouseHolder_ = id;
  if (id != 0 && !Canvas()->HasCapture())
    Canvas()->CaptureMouse();
  else if (id == 0 && Canvas()->HasCapture())
    Canvas()->ReleaseMouse();
}

void TFigureWindow::OnCanvasDoubleClick(wxMouseEvent& event) {
  event.Skip();
  const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
  lastPointer_ = content;
  TTextBoxNode* node = mouseHolder_ != 0 ? FindControl(mouseHolder_) : ControlAt(content);
  if (node == nullptr || node->Control() == nullptr)
    return;
  pressedId_ = node->info.id;
  TFigureControl* control = node->Control();
  Dispatch([&] { control->DoubleClick(content); });
  RunPendingSelect();
}

void TFigureWindow::OnCanvasMotion(wxMouseEvent& event) {
  event.Skip();
  const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
  lastPointer_ = content;
  // Motion goes to the mouse holder, or to the pressed control while the left button is down.
  const int32_t holder = mouseHolder_ != 0 ? mouseHolder_ : event.LeftIsDown() ? pressedId_ : 0;
  if (holder != 0) {
    if (TTextBoxNode* node = FindControl(holder); node != nullptr && node->Control() != nullptr) {
      TFigureControl* control = node->Control();
      Dispatch([&] { control->Motion(content); });
    }
    return;
  }
  // A control under the pointer takes the focus while the window is the
  // active one; a box that a click marks shows the hand.
  TTextBoxNode* node = ControlAt(content);
  // Selectable controls show the hand outside design mode, and focus follows the pointer only
  // while the window is active.
  const bool hand = node != nullptr && node->info.selectable && !designMode_;
  Canvas()->SetCursor(hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
  if (node != nullptr && node->info.id != focusedId_ && IsActive())
    FocusControl(node->info.id);
}

void TFigureWindow::OnCanvasCaptureLost(wxMouseCaptureLostEvent&) {
  // The holder is cleared before the control hears of the loss, and the capture is not released
  // because the toolkit has already taken it.
  const int32_t id = mouseHolder_;
  mouseHolder_ = 0;
  if (TTextBoxNode* node = id != 0 ? FindControl(id) : nullptr;
      node != nullptr && node->Control() != nullptr) {
    TFigureControl* control = node->Control();
    Dispatch([&] { control->CaptureLost(); });
  }
}

// Tells every existing control that the view scrolled, after the base window has handled it.
void TFigureWindow::OverlaysScrolled() {
  TImageWindow::OverlaysScrolled();
  for (const auto& n : controls_) {
    if (n->Control() != nullptr)
      n->Control()->Scrolled();
  }
}

// The release goes to the holder or the pressed control even when the pointer has left it;
// `inside` tells the control whether the release was over it. The pressed id is cleared in every
// case.
void TFigureWindow::OnCanvasLeftUp(wxMouseEvent& event) {
  event.Skip();
  const int32_t id = mouseHolder_ != 0 ? mouseHolder_ : pressedId_;
  pressedId_ = 0;
  TTextBoxNode* node = id != 0 ? FindControl(id) : nullptr;
  if (node == nullptr || node->Control() == nullptr)
    return;
  const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
  lastPointer_ = content;
  TFigureControl* control = node->Control();
  const bool inside = control->Rect().Contains(content);
  Dispatch([&] { control->LeftUp(content, inside); });
}

// Runs on both gain and loss. The owner is told, the focused control is repainted, and the caret
// corner is refreshed.
void TFigureWindow::OnCanvasFocus(wxFocusEvent& event) {
  event.Skip();
  const bool gained = event.GetEventType() == wxEVT_SET_FOCUS;
  if (owner_ != nullptr)
    owner_->FigureWindowFocus(*this, gained);
  if (TTextBoxNode* node = FindControl(focusedId_); node != nullptr && node->Control() != nullptr)
    node->Control()->Invalidate();
  PlaceCaret();
}

// Skipped first so the base window still handles activation.
void TFigureWindow::OnActivate(wxActivateEvent& event) {
  event.Skip();
  if (owner_ != nullptr)
    owner_->FigureWindowActivated(*this, event.GetActive());
}

// The owner hears of the busy state after the base window has set it.
void TFigureWindow::SetBusy(bool busy) {
  TImageWindow::SetBusy(busy);
  if (owner_ != nullptr)
    owner_->FigureWindowBusy(*this, busy);
}

}  // namespace kelvarn
