/*
 * Draws overlay controls straight onto the image window's canvas instead of using native widgets,
 * except for an optional text field. TOverlayDrawnControl keeps each control's rectangle in
 * unscrolled canvas coordinates and repaints the affected canvas area whenever the rectangle or
 * the shown state changes. TTextBox measures its rich text through LayoutText, then paints its
 * frame, its wrapped text with its own scroll offset, and an optional scroll bar; for entry
 * overlays a wxTextCtrl placed over the interior shows the text instead. TFixedButton maps its
 * overlay kind to a command id and sends a wxEVT_BUTTON to the window when pressed. A text box
 * updates in the order Refresh, Reposition, Relayout, SetRect, PlaceEntry.
 */
#include "images/overlay_controls_wx.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "images/image_window_wx.h"
#include "images/layout_rect_wx.h"
#include "images/overlay_draw_wx.h"
#include "images/overlay_geometry.h"

namespace nivra {

namespace {

// Serves as both the border passed to LayoutText and the amount Interior deflates, so the layout
// and the painting agree.
constexpr int kBorder = 1;

// A copy of |event| for the window's own key handling, which marks the
// events it gets as skipped.
void WindowKey(TImageWindow& window, const wxKeyEvent& event) {
  // The window marks events as skipped, so it is given a copy; marking the field's own event would
  // let the field handle the key as well.
  wxKeyEvent copy(event);
  window.EvKeyDown(copy);
}

}  // namespace

// An unknown kind gives 0, which TFixedButton then uses as both its command id and its location
// id.
int ButtonCommandId(int32_t kind) {
  switch (kind) {
    case kOverlayOk:
      return kCmImageOk;
    case kOverlayCancel:
      return kCmImageCancel;
    case kOverlayNotes:
      return kCmOverlayNotes;
    case kOverlayImageNotes:
      return kCmOverlayImageNotes;
    default:
      return 0;
  }
}

// --- TOverlayDrawnControl ---

TOverlayDrawnControl::TOverlayDrawnControl(TImageWindow& window, TImageOverlay& overlay)
    : window_(window), overlay_(overlay) {}

// Repaints the area it covered, so no stale frame stays on the canvas.
TOverlayDrawnControl::~TOverlayDrawnControl() {
  if (shown_)
    Invalidate();
}

void TOverlayDrawnControl::Show(bool show) {
  // An unchanged state returns early and causes no repaint.
  if (show == shown_)
    return;
  shown_ = show;
  Invalidate();
}

// Nothing is refreshed before the first layout gives a rectangle; the rectangle is shifted into
// client coordinates and grown by one pixel on each side.
void TOverlayDrawnControl::Invalidate() const {
  if (rect_.IsEmpty())
    return;
  wxRect r = rect_;
  r.Offset(-window_.Canvas()->ScrollPosition());
  r.Inflate(1, 1);
  window_.Canvas()->RefreshRect(r, false);
}

// Refreshes the old area and the new one, so both the place it leaves and the place it moves to
// are redrawn.
void TOverlayDrawnControl::SetRect(const wxRect& rect) {
  if (rect == rect_)
    return;
  if (shown_)
    Invalidate();
  rect_ = rect;
  if (shown_)
    Invalidate();
}

// --- TTextBox ---

TTextBox::TTextBox(TImageWindow& window, TImageOverlay& overlay)
    : TOverlayDrawnControl(window, overlay) {
  // Only enter overlays get a native field; its alignment follows the centre option of the first
  // location.
  if (overlay.kind == kOverlayEnter) {
    const bool centre =
        !overlay.locations.empty() && (overlay.locations.front().options & kOptCentre) != 0;
    entry_ =
        new wxTextCtrl(window.Canvas(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       wxBORDER_NONE | wxTE_PROCESS_ENTER | (centre ? wxTE_CENTRE : wxTE_LEFT));
    entry_->Hide();
    entry_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      // Tab moves on; Return, Escape and Ctrl with a key are the window's;
      // every other key edits.
      if (event.GetKeyCode() == WXK_TAB && !event.ControlDown()) {
        // Tab is handled here and not by the field: forward, or backward with Shift.
        window_.MoveFocus(!event.ShiftDown());
      } else if (event.ControlDown() || event.GetKeyCode() == WXK_RETURN ||
                 event.GetKeyCode() == WXK_NUMPAD_ENTER || event.GetKeyCode() == WXK_ESCAPE) {
        WindowKey(window_, event);
      } else {
        event.Skip();
      }
    });
    // Keeps the window's focused control in step with native focus; the invalidate redraws the
    // frame in its focus look.
    entry_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
      event.Skip();
      if (window_.FocusedControl() != this)
        window_.FocusControl(this);
      Invalidate();
    });
    entry_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      event.Skip();
      Invalidate();
    });
  }
  // With entry set, MeasureRect reports one line at the given width, so the box never gets a
  // scroll bar.
  measure_.entry = entry_ != nullptr;
}

TTextBox::~TTextBox() {
  if (entry_ != nullptr) {
    // Focus moves to the canvas first, so it is not left on a window that is being destroyed.
    if (wxWindow::FindFocus() == entry_)
      window_.Canvas()->SetFocus();
    entry_->Destroy();
  }
}

void TTextBox::Show(bool show) {
  TOverlayDrawnControl::Show(show);
  // PlaceEntry shows or hides the field to match shown_ and places it over the interior.
  if (entry_ != nullptr && entry_->IsShown() != show) {
    if (!show && wxWindow::FindFocus() == entry_)
      window_.Canvas()->SetFocus();
    PlaceEntry();
  }
}

bool TTextBox::IsSelectable() const {
  return window_.SelectableStates() &&
         (overlay_.kind == kOverlayState || overlay_.kind == kOverlayValue);
}

// A new text or font makes the old measurements useless; Reset also clears entry, so it is set
// again. The one-line field gets the plain text with line breaks and vertical tabs turned into
// blanks.
void TTextBox::Refresh() {
  font_ = window_.ControlFont(OverlayFontIndex(overlay_));
  const std::string shown = window_.DisplayText(overlay_);
  text_ = MakeBoxText(shown, font_, selected_);
  measure_.Reset();
  measure_.entry = entry_ != nullptr;
  if (entry_ != nullptr) {
    wxString value = WxStringFromUtf8(PlainTextOf(text_.doc));
    value.Replace("\n", " ");
    value.Replace("\v", " ");
    entry_->SetFont(font_);
    entry_->ChangeValue(value);
    entry_->SetEditable(window_.SelectableStates());
  }
  Reposition();
}

// Measures the words on the first layout after a Reset, then builds the layout input from the
// first location.
void TTextBox::Relayout() {
  wxClientDC dc(window_.Canvas());
  TRtfTextMeasurer measurer(dc, text_, font_);
  const TImageLayout& layout = window_.ImageLayout();
  const TImageOverlay* enter = window_.FindOverlay(kOverlayEnter);
  if (measure_.lineHeight == 0)
    measure_.MeasureWords(measurer);
  const TOverlayLoc& own = overlay_.locations.front();
  TBoxLayoutInput in;
  in.layout = &layout;
  in.editMode = window_.EditMode();
  // Kept at least 1 so that the widening in MeasureRect has a positive limit.
  in.windowWidth = std::max(1, window_.GetSize().GetWidth());
  in.x = GetX(overlay_, kSelectOwnBox, enter);
  in.y = GetY(overlay_, kSelectOwnBox, enter);
  in.width = GetWidth(overlay_, kSelectOwnBox);
  in.height = HeightUnits(own.height, HeightScale(0.0, in.editMode, layout), layout.imageHeight,
                          TLineMetrics{measure_.lineHeight, kBorder});
  in.centre = (own.options & kOptCentre) != 0;
  in.border = kBorder;
  in.scrollBarWidth = ScrollBarWidth(window_.Canvas());
  layout_ = LayoutText(in, measure_, measurer);
  drawn_.reset();
  // Entry fields need no drawn text layout; the field shows the text.
  if (entry_ == nullptr)
    drawn_ = std::make_unique<TRtfLayout>(dc, text_.doc, std::max(1, layout_.text.width),
                                          text_.defaults);
}

// A box without a location has no place to lay out.
void TTextBox::Reposition() {
  if (overlay_.locations.empty())
    return;
  Relayout();
  if (entry_ != nullptr) {
    // The toolkit draws a field no lower than its text: a box shrunk with
    // the picture keeps that height.
    layout_.box.height = std::max(layout_.box.height, entry_->GetBestSize().y + 2 * kBorder);
  }
  SetRect(ToWxRect(layout_.box));
  // The new layout may be shorter, so the scroll offset is clamped into 0..MaxScroll.
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  PlaceEntry();
  Invalidate();
}

// The box less its border, and less the scroll bar's width on the right when the layout has a bar.
wxRect TTextBox::Interior() const {
  wxRect r = rect_;
  r.Deflate(kBorder, kBorder);
  if (layout_.scrollBar)
    r.width -= ScrollBarWidth(window_.Canvas());
  return r;
}

// The bar runs down inside the right border over the full interior height.
wxRect TTextBox::ScrollTrack() const {
  const int width = ScrollBarWidth(window_.Canvas());
  return {rect_.x + rect_.width - kBorder - width, rect_.y + kBorder, width,
          rect_.height - 2 * kBorder};
}

// The text's bottom less the interior's height; for example text top 0, height 30 and interior 18
// give 12.
int TTextBox::MaxScroll() const {
  return std::max(0, layout_.text.top + layout_.text.height - Interior().height);
}

void TTextBox::PlaceEntry() {
  if (entry_ == nullptr)
    return;
  wxRect r = Interior();
  r.Offset(-window_.Canvas()->ScrollPosition());
  entry_->SetSize(r);
  entry_->Show(shown_);
}

void TTextBox::Scrolled() {
  PlaceEntry();
}

// |scroll| is the canvas's scroll position; scroll_ is the box's own text offset and moves only
// the text, which is clipped to the interior.
void TTextBox::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  wxRect box = rect_;
  box.Offset(-scroll);
  TBoxLook look;
  look.selected = selected_;
  look.dottedBorder = focused && IsSelectable();
  look.border = kBorder;
  DrawBoxFrame(dc, box, look);
  if (entry_ != nullptr)
    return;  // the field shows the text
  wxRect interior = Interior();
  interior.Offset(-scroll);
  if (drawn_ != nullptr)
    DrawBoxText(dc, *drawn_,
                wxPoint(interior.x + layout_.text.left, interior.y + layout_.text.top - scroll_),
                interior);
  if (layout_.scrollBar) {
    wxRect track = ScrollTrack();
    track.Offset(-scroll);
    DrawBoxScrollBar(dc, track, scroll_, Interior().height, layout_.text.top + layout_.text.height);
  }
}

bool TTextBox::ScrollLines(int lines) {
  if (!layout_.scrollBar || lines == 0)
    return false;
  // Down stops at the last page.
  if (lines > 0 && scroll_ >= MaxScroll())
    return false;
  const int to = std::clamp(scroll_ + lines * std::max(1, measure_.lineHeight), 0, MaxScroll());
  if (to == scroll_)
    return false;
  scroll_ = to;
  Invalidate();
  return true;
}

bool TTextBox::ScrollPages(int pages) {
  if (!layout_.scrollBar || pages == 0)
    return false;
  if (pages > 0 && scroll_ >= MaxScroll())
    return false;
  // A page is the whole lines the box shows, at least one.
  const int line = std::max(1, measure_.lineHeight);
  // For example an interior 38 high with lines of 10 gives a page of 3 lines, 30 pixels.
  const int page = std::max(1, Interior().height / line) * line;
  const int to = std::clamp(scroll_ + pages * page, 0, MaxScroll());
  if (to == scroll_)
    return false;
  scroll_ = to;
  Invalidate();
  return true;
}

// True means the key is used. Space is always used; a scroll key is used whenever there is a bar,
// even when the text is already at that end.
bool TTextBox::KeyDown(const wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_SPACE:
      // Toggles a selectable box in preview mode; a blank is never typed
      // from a box.
      if (IsSelectable() && !window_.EditMode())
        ToggleSelected();
      return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      return layout_.scrollBar && (ScrollPages(-1), true);
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      return layout_.scrollBar && (ScrollPages(1), true);
    case WXK_LEFT:
    case WXK_UP:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
      return layout_.scrollBar && (ScrollLines(-1), true);
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN:
      return layout_.scrollBar && (ScrollLines(1), true);
    default:
      return false;
  }
}

// A click on the thumb itself does nothing; any click on the track returns without toggling the
// selection.
void TTextBox::LeftDown(wxPoint at) {
  if (layout_.scrollBar && ScrollTrack().Contains(at)) {
    // Above or below the thumb: a page.
    const wxRect thumb = ScrollThumbRect(ScrollTrack(), scroll_, Interior().height,
                                         layout_.text.top + layout_.text.height);
    if (at.y < thumb.y)
      ScrollPages(-1);
    else if (at.y >= thumb.y + thumb.height)
      ScrollPages(1);
    return;
  }
  if (IsSelectable())
    ToggleSelected();
}

void TTextBox::DoubleClick(wxPoint at) {
  if (layout_.scrollBar && ScrollTrack().Contains(at))
    return;
  // Selects, never deselects.
  if (IsSelectable() && !window_.EditMode() && !selected_)
    ToggleSelected();
}

// Every wheel turn is used while there is a bar, even one that cannot move.
bool TTextBox::Wheel(int lines) {
  if (!layout_.scrollBar)
    return false;
  ScrollLines(lines);
  return true;
}

void TTextBox::FocusChanged(bool) {
  Invalidate();
}

// Rebuilds the text from overlay_.displayText in the new selected look and lays the box out again;
// it does not clamp the scroll or move the field as Reposition does.
void TTextBox::ToggleSelected() {
  selected_ = !selected_;
  text_ = MakeBoxText(overlay_.displayText, font_, selected_);
  if (!overlay_.locations.empty()) {
    Relayout();
    SetRect(ToWxRect(layout_.box));
  }
  Invalidate();
}

// --- TFixedButton ---

TFixedButton::TFixedButton(TImageWindow& window, TImageOverlay& overlay)
    : TOverlayDrawnControl(window, overlay), commandId_(ButtonCommandId(overlay.kind)) {
  // The first location's id becomes the command id.
  if (!overlay.locations.empty())
    overlay.locations.front().id = static_cast<uint32_t>(commandId_);
}

void TFixedButton::Refresh() {
  font_ = window_.ControlFont(1);
  window_.DisplayText(overlay_);
  Reposition();
}

void TFixedButton::Reposition() {
  if (overlay_.locations.empty())
    return;
  const TImageOverlay* enter = window_.FindOverlay(kOverlayEnter);
  TControlPlacement place;
  place.units = {GetX(overlay_, kSelectOwnBox, enter), GetY(overlay_, kSelectOwnBox, enter)};
  place.button = true;
  const wxSize size = window_.ButtonSize();
  place.buttonSize = {size.x, size.y};
  SetRect(ToWxRect(ControlRect(window_.ImageLayout(), {0, 0}, window_.EditMode(), place)));
  Invalidate();
}

void TFixedButton::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  wxRect r = rect_;
  r.Offset(-scroll);
  unsigned look = 0;
  if (IsDefault())
    look |= kButtonDefault;
  if (pressed_)
    look |= kButtonPressed;
  if (focused)
    look |= kButtonFocused;
  DrawOverlayButton(window_.Canvas(), dc, r, WxStringFromUtf8(overlay_.displayText), font_, look);
}

// A focused button is the default. Otherwise OK is the default unless another shown button has
// focus; for example, with Cancel focused, OK draws without the default look.
bool TFixedButton::IsDefault() const {
  const TOverlayDrawnControl* f = window_.FocusedControl();
  if (f == this)
    return true;
  const bool otherButton = f != nullptr && f->IsButton() && f->IsShown();
  return commandId_ == kCmImageOk && !otherButton;
}

bool TFixedButton::KeyDown(const wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_SPACE)
    return false;
  Press();
  return true;
}

void TFixedButton::LeftDown(wxPoint) {
  pressed_ = true;
  Invalidate();
}

// A press happens only when the button is released inside it.
void TFixedButton::LeftUp(wxPoint, bool inside) {
  pressed_ = false;
  Invalidate();
  if (inside)
    Press();
}

// Sends the command to the window's own handlers with the window as the event's object.
void TFixedButton::Press() {
  wxCommandEvent command(wxEVT_BUTTON, commandId_);
  command.SetEventObject(&window_);
  window_.ProcessWindowEvent(command);
}

}  // namespace nivra
