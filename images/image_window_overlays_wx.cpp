// The overlays of the image window: the list, the controls of its places
// and their outlines, fonts and buttons, focus, keys, clicks and the
// commands "Hide &text" and "Hide &hotspots".
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "images/image_window_wx.h"
#include "images/overlay_controls_wx.h"
#include "images/overlay_draw_wx.h"
#include "images/resources/wand_cursor.xpm"

namespace nivra {

namespace {

// A place named by the id bits of a selector that names no group.
bool NamedById(uint32_t selector, const TOverlayLoc& place) {
  // Only a selector with none of the kSelectAll bits set can name a place by id; its id bits must
  // then match the place's id bits.
  return (selector & kSelectAll) == 0 && (selector & kSelectIdMask) == (place.id & kSelectIdMask);
}

// True when the selector carries kSelectOwnBox or names the first place, which holds the overlay's
// own control, by its id.
bool NamesOwnBox(uint32_t selector, const TOverlayLoc& own) {
  return (selector & kSelectOwnBox) != 0 || NamedById(selector, own);
}

// The selector names exactly this one place.
bool OnlyThis(uint32_t selector, const TOverlayLoc& place, bool ownBox) {
  // Lets callers stop once the one named place is done. With ownBox, the bare kSelectOwnBox
  // selector also counts. A place whose id is still 0 is never named on its own by id.
  return (ownBox && selector == kSelectOwnBox) || (place.id != 0 && selector == place.id);
}

// Pop-up hotspots are outlined only while their overlay is the highlighted one; see
// SetHighlightedOverlay and PaintOverlays.
bool IsPopup(const TOverlayLoc& place) {
  return (place.options & kHotspotPopup) != 0;
}

// The system frame size, or 4 when the platform reports none, less one. For example, a metric of 4
// gives 3, and a metric of -1 also gives 3.
int FrameGap(wxWindow* window, wxSystemMetric metric) {
  const int frame = wxSystemSettings::GetMetric(metric, window);
  return (frame > 0 ? frame : 4) - 1;
}

// The same style serves painting and invalidating, so a refreshed rect covers what was drawn.
// Highlighted outlines use a 2-pixel pen and may take their own colour; normal ones use 1 pixel.
TOutlineStyle OutlineStyle(wxWindow* window, const TOverlayLoc& place, bool highlight) {
  TOutlineStyle style;
  style.ownColour = highlight && (place.options & kHotspotOwnColour) != 0;
  style.colour = HotspotColour(place.options & kHotspotColourMask);
  style.penWidth = highlight ? 2 : 1;
  style.frameGap = {FrameGap(window, wxSYS_FRAMESIZE_X), FrameGap(window, wxSYS_FRAMESIZE_Y)};
  return style;
}

}  // namespace

// Built once, on the first call, from the XPM with its hotspot at (3, 3). Later calls return the
// same static cursor.
const wxCursor& WandCursor() {
  static const wxCursor cursor = [] {
    wxImage image(wand_cursor_xpm);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 3);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 3);
    return wxCursor(image);
  }();
  return cursor;
}

// --- Events ---

void TImageWindow::BindOverlayEvents() {
  // The canvas handlers are connected for every variant; each handler tests OverlaysActive itself.
  ConnectOverlayEvents(true);
  // The figure windows carry these commands themselves.
  if (variant_ != TImageWindowVariant::kEditor)
    return;
  // The hide commands are bound on the window itself, and only in the editor variant.
  Bind(wxEVT_MENU, &TImageWindow::OnOverlayCommand, this, kCmHideText);
  Bind(wxEVT_MENU, &TImageWindow::OnOverlayCommand, this, kCmHideHotspots);
  Bind(wxEVT_UPDATE_UI, &TImageWindow::OnOverlayUpdate, this, kCmHideText);
  Bind(wxEVT_UPDATE_UI, &TImageWindow::OnOverlayUpdate, this, kCmHideHotspots);
}

void TImageWindow::UnbindOverlayEvents() {
  // Removes only the canvas handlers that ConnectOverlayEvents connected.
  ConnectOverlayEvents(false);
}

void TImageWindow::ConnectOverlayEvents(bool connect) {
  // One list of pairs serves both connecting and disconnecting. Unbind needs the same event type,
  // handler and this that Bind was given.
  const auto link = [this, connect](const auto& type, auto handler) {
    if (connect)
      canvas_->Bind(type, handler, this);
    else
      canvas_->Unbind(type, handler, this);
  };
  link(wxEVT_CHAR, &TImageWindow::OnOverlayChar);
  link(wxEVT_MOTION, &TImageWindow::OnOverlayMotion);
  link(wxEVT_LEFT_UP, &TImageWindow::OnOverlayLeftUp);
  link(wxEVT_LEFT_DCLICK, &TImageWindow::OnOverlayDoubleClick);
  link(wxEVT_MOUSEWHEEL, &TImageWindow::OnOverlayWheel);
  link(wxEVT_SET_FOCUS, &TImageWindow::OnOverlayFocus);
  link(wxEVT_KILL_FOCUS, &TImageWindow::OnOverlayFocus);
  link(wxEVT_MOUSE_CAPTURE_LOST, &TImageWindow::OnOverlayCaptureLost);
}

bool TImageWindow::OverlaysActive() const {
  // Keys, clicks, focus and the caret on overlays work only in the editor variant.
  return variant_ == TImageWindowVariant::kEditor;
}

// --- The list ---

void TImageWindow::ForgetOverlay(const TImageOverlay& overlay) {
  // Clears the window's raw pointers into the overlay before it is destroyed or overwritten.
  // highlighted_ is cleared first, so that FocusControl(nullptr) below does not hide this
  // overlay's pop-ups through SetHighlightedOverlay.
  if (highlighted_ == &overlay)
    highlighted_ = nullptr;
  if (pressed_ != nullptr && &pressed_->Overlay() == &overlay) {
    pressed_ = nullptr;
    if (canvas_->HasCapture())
      canvas_->ReleaseMouse();
  }
  if (focused_ != nullptr && &focused_->Overlay() == &overlay)
    FocusControl(nullptr);
}

void TImageWindow::ShowOverlays(TImageOverlay& overlay) {
  // Built from the two show flags. With text shown and hotspots hidden, only kSelectOwnBox is set.
  // Nothing is made until a picture is valid and shown; ImageDecoded makes the controls later.
  const uint32_t selector =
      (textShown_ ? kSelectOwnBox : 0u) | (hotspotsShown_ ? kSelectHotspots : 0u);
  if (selector != 0 && loader_.ImageValid() && loader_.ImageShown())
    CreateControls(overlay, selector, 1);
}

void TImageWindow::SetOverlays(const std::vector<TImageOverlay>& overlays) {
  // The old overlays are forgotten and their controls destroyed before the list is dropped, so no
  // pointer or control outlives its overlay.
  for (const auto& o : overlays_) {
    ForgetOverlay(*o);
    DestroyControls(*o, kSelectAll);
  }
  overlays_.clear();
  for (const TImageOverlay& o : overlays) {
    overlays_.push_back(std::make_unique<TImageOverlay>(o));
    // CreateControls ignores an overlay whose window is not this one, so each copy must be claimed
    // before ShowOverlays.
    overlays_.back()->window = this;
  }
  sounds_.OverlaysChanged(overlays_);
  for (const auto& o : overlays_)
    ShowOverlays(*o);
  canvas_->Refresh(false);
}

TImageOverlay& TImageWindow::InsertOverlay(size_t index, const TImageOverlay& overlay) {
  // The index is clamped, so any index past the end appends. For example, index 9 in a list of 5
  // inserts at 5. The unique_ptr keeps the returned reference stable while the list grows.
  auto it = overlays_.insert(overlays_.begin() + std::min(index, overlays_.size()),
                             std::make_unique<TImageOverlay>(overlay));
  TImageOverlay& added = **it;
  added.window = this;
  ShowOverlays(added);
  return added;
}

TImageWindow::TOverlayList::iterator TImageWindow::OverlayEntry(const TImageOverlay* overlay) {
  // Matches by address, not by content; returns end() for an overlay the list does not hold.
  return std::find_if(overlays_.begin(), overlays_.end(),
                      [overlay](const auto& o) { return o.get() == overlay; });
}

void TImageWindow::RemoveOverlay(const TImageOverlay* overlay) {
  const auto it = OverlayEntry(overlay);
  // An overlay that is not in the list is ignored.
  if (it == overlays_.end())
    return;
  ForgetOverlay(**it);
  DestroyControls(**it, kSelectAll);
  overlays_.erase(it);
  sounds_.OverlaysChanged(overlays_);
  // Later overlays' boxes may stand on this one's place (a units box after
  // an entry box).
  for (const auto& o : overlays_)
    RepositionControls(*o, kSelectOwnBox);
}

void TImageWindow::ReplaceOverlay(TImageOverlay* overlay, const TImageOverlay& with) {
  const auto it = OverlayEntry(overlay);
  if (it == overlays_.end())
    return;
  // The entry's unique_ptr stays in place, so pointers to this overlay remain valid after the
  // replacement.
  ForgetOverlay(**it);
  DestroyControls(**it, kSelectAll);
  **it = with;
  (*it)->window = this;
  // The controls were just destroyed. A stale drawn state would make CreateControls skip these
  // places.
  for (auto& place : (*it)->locations)
    place.drawnState = 0;
  sounds_.OverlaysChanged(overlays_);
  ShowOverlays(**it);
}

TImageOverlay* TImageWindow::FindOverlay(int32_t kind, const TImageOverlay* after) const {
  // The overlays are owned by this window, so handing out a mutable pointer from this const method
  // is within its own data.
  return const_cast<TImageOverlay*>(nivra::FindOverlay(overlays_, kind, after));
}

int TImageWindow::CountHotspotOverlays() const {
  // Every place after the first is a hotspot, so an overlay with more than one place has hotspots.
  // This count enables "Hide &hotspots".
  return static_cast<int>(std::count_if(overlays_.begin(), overlays_.end(),
                                        [](const auto& o) { return o->locations.size() > 1; }));
}

int TImageWindow::CountFocusOverlays() const {
  // This count enables "Hide &text".
  return static_cast<int>(std::count_if(overlays_.begin(), overlays_.end(),
                                        [](const auto& o) { return o->IsFocusable(); }));
}

int TImageWindow::CountButtonOverlays() const {
  return static_cast<int>(std::count_if(overlays_.begin(), overlays_.end(), [](const auto& o) {
    // Button kinds form the range from kOverlayOk to kOverlayImageNotes. CreateEditControls and
    // MakeOwnControl use the same test.
    return o->kind >= kOverlayOk && o->kind <= kOverlayImageNotes;
  }));
}

uint32_t TImageWindow::NewLocationId() {
  uint32_t largest = 0;
  for (const auto& o : overlays_) {
    for (const TOverlayLoc& place : o->locations)
      largest = std::max(largest, place.id & kSelectIdMask);
  }
  // One above the largest id bits in use, but never below kFirstLocationId + 1. With no ids in use
  // the result is kFirstLocationId + 1.
  return std::max<uint32_t>(kFirstLocationId + 1, largest + 1);
}

// --- Places and their controls ---

TOverlayDrawnControl* TImageWindow::OwnControl(const TImageOverlay& overlay) const {
  // The own control lives on the first place. The result is null for an overlay without places, or
  // whose control is not a drawn control.
  if (overlay.locations.empty())
    return nullptr;
  return dynamic_cast<TOverlayDrawnControl*>(overlay.locations.front().control.get());
}

void TImageWindow::InvalidatePlace(const TOverlayLoc& place, bool highlighted) {
  // Converts the place to client coordinates at the current scroll, widens it by the outline's
  // extent for the given look, and refreshes without erasing.
  const wxPoint s = canvas_->ScrollPosition();
  const TLayoutRect r = PlaceClientRect(layout_, place, {s.x, s.y});
  const wxRect bounds = OutlineBounds(wxRect(r.left, r.top, r.width, r.height), place.shape,
                                      OutlineStyle(canvas_, place, highlighted));
  canvas_->RefreshRect(bounds, false);
}

void TImageWindow::CreateControls(TImageOverlay& overlay, uint32_t selector, int mode) {
  // Mode 0 hides, mode 1 shows, and mode 2 shows but highlights the places named by id. Nothing
  // happens for a foreign overlay, one without controls, or while no picture is valid.
  if (overlay.window != this || !overlay.HasControls() || !loader_.ImageValid())
    return;
  if (mode == 0) {
    HideControls(overlay, selector);
    return;
  }
  TOverlayLoc& own = overlay.locations.front();
  // An existing own control is only shown again; otherwise one is built and shown. A drawn state
  // of 1 records that it is visible.
  if (NamesOwnBox(selector, own)) {
    if (own.drawnState == 0) {
      if (TOverlayDrawnControl* control = OwnControl(overlay)) {
        control->Show(true);
        own.drawnState = 1;
      } else {
        CreateEditControls(overlay, kSelectOwnBox, true);
      }
    }
    // When the selector named only the own box, the hotspots stay as they are.
    if (OnlyThis(selector, own, true))
      return;
  }
  // Places from index 1 on are hotspots. A place is highlighted when it is named by id in mode 2,
  // or when it is a pop-up and the selector asks for pop-ups.
  for (size_t i = 1; i < overlay.locations.size(); ++i) {
    TOverlayLoc& place = overlay.locations[i];
    const bool byId = NamedById(selector, place);
    const bool highlight =
        (byId && mode == 2) || ((selector & kSelectPopups) != 0 && IsPopup(place));
    if (byId || (selector & kSelectHotspots) != 0 || highlight) {
      // The outline is drawn by the paint handler from the drawn state; a
      // normal outline that becomes highlighted goes first.
      if (highlight && place.drawnState == 1) {
        // The thin outline's area is refreshed first, then the state is reset so the step below
        // draws it as highlighted.
        InvalidatePlace(place, false);
        place.drawnState = 0;
      }
      if (place.drawnState == 0) {
        place.drawnState = highlight ? 2 : 1;
        InvalidatePlace(place, highlight);
      }
      // Stops after the one place the selector named.
      if (OnlyThis(selector, place, false))
        break;
    }
    // Every place visited that lacks an id gets one, selected or not, so later selectors can name
    // it. Each call scans anew, so ids given in one pass differ from each other.
    if (place.id == 0)
      place.id = NewLocationId();
  }
}

void TImageWindow::HideControls(TImageOverlay& overlay, uint32_t selector) {
  // Unlike CreateControls, this needs no valid picture, so hiding also works while decoding.
  if (overlay.window != this || !overlay.HasControls())
    return;
  TOverlayLoc& own = overlay.locations.front();
  if (NamesOwnBox(selector, own)) {
    if (own.drawnState != 0) {
      if (TOverlayDrawnControl* control = OwnControl(overlay))
        control->Show(false);
      own.drawnState = 0;
    }
    if (OnlyThis(selector, own, true))
      return;
  }
  for (size_t i = 1; i < overlay.locations.size(); ++i) {
    TOverlayLoc& place = overlay.locations[i];
    // Places that are already hidden are passed over.
    if (place.drawnState == 0)
      continue;
    // A place named by id hides in either look. kSelectHotspots hides only normal outlines (state
    // 1), so highlighted pop-ups stay. kSelectPopups hides only highlighted ones (state 2).
    if (NamedById(selector, place) ||
        ((selector & kSelectHotspots) != 0 && place.drawnState == 1) ||
        ((selector & kSelectPopups) != 0 && place.drawnState == 2)) {
      // Repainted from the picture.
      InvalidatePlace(place, place.drawnState == 2);
      // Cleared after the refresh, whose size depends on the look the place had.
      place.drawnState = 0;
    }
  }
}

void TImageWindow::DestroyControls(TImageOverlay& overlay, uint32_t selector) {
  // Hiding first refreshes the outlines' areas while their places are still known.
  HideControls(overlay, selector);
  if (overlay.locations.empty())
    return;
  TOverlayDrawnControl* own = OwnControl(overlay);
  // focused_ and pressed_ must not point to the control freed below, and the mouse capture held
  // for a pressed button goes with it.
  if (own != nullptr && NamesOwnBox(selector, overlay.locations.front())) {
    if (focused_ == own)
      FocusControl(nullptr);
    if (pressed_ == own) {
      pressed_ = nullptr;
      if (canvas_->HasCapture())
        canvas_->ReleaseMouse();
    }
  }
  overlay.DestroyControls(selector);
}

void TImageWindow::RepositionControls(TImageOverlay& overlay, uint32_t selector) {
  // Only own controls move; hotspot outlines are painted from their places at the current scroll.
  if (overlay.window != this || !overlay.HasControls())
    return;
  if (TOverlayDrawnControl* control = OwnControl(overlay)) {
    if (NamesOwnBox(selector, overlay.locations.front()))
      control->Reposition();
  }
}

void TImageWindow::CreateEditControls(TImageOverlay& overlay, uint32_t selector, bool show) {
  // Destroys whatever the selector names, so a rebuild replaces the old control. Destroying also
  // leaves the drawn state at 0 when show is false.
  DestroyControls(overlay, selector);
  if (overlay.window != this || !overlay.HasControls())
    return;
  TOverlayLoc& own = overlay.locations.front();
  // A selector naming only hotspots builds nothing here.
  if ((selector & kSelectOwnBox) == 0 && !NamedById(selector, own))
    return;  // hotspots have no controls of their own here
  const bool button = overlay.kind >= kOverlayOk && overlay.kind <= kOverlayImageNotes;
  // Text boxes get a place id here; buttons do not.
  if (!button && own.id == 0)
    own.id = NewLocationId();
  std::unique_ptr<TOverlayDrawnControl> control = MakeOwnControl(overlay);
  TOverlayDrawnControl* made = control.get();
  own.control = std::move(control);
  made->Refresh();
  if (show) {
    made->Show(true);
    own.drawnState = 1;
  }
}

std::unique_ptr<TOverlayDrawnControl> TImageWindow::MakeOwnControl(TImageOverlay& overlay) {
  // Every kind outside the button range gets a text box.
  if (overlay.kind >= kOverlayOk && overlay.kind <= kOverlayImageNotes)
    return std::make_unique<TFixedButton>(*this, overlay);
  return std::make_unique<TTextBox>(*this, overlay);
}

void TImageWindow::UpdateFont(TImageOverlay& overlay) {
  // An overlay without an own control is left alone.
  if (TOverlayDrawnControl* control = OwnControl(overlay))
    control->Refresh();
}

std::string TImageWindow::DisplayText(TImageOverlay& overlay) {
  // Caches the text on the overlay, where displayText can later be read without recomputing it.
  overlay.displayText = nivra::DisplayText(overlay, TextSource(), buttonLabels_);
  return overlay.displayText;
}

// --- The overlay steps of the window ---

void TImageWindow::DestroyOverlayControls() {
  for (const auto& o : overlays_)
    DestroyControls(*o, kSelectAll);
}

void TImageWindow::HideOverlayControls() {
  for (const auto& o : overlays_)
    HideControls(*o, kSelectAll);
}

void TImageWindow::ShowOverlayControls() {
  // Nothing is done while no picture is valid. Hotspot outlines need no step here, because
  // PaintOverlays draws every hotspot while hotspotsShown_ is set.
  if (!loader_.ImageValid())
    return;
  for (const auto& o : overlays_) {
    RepositionControls(*o, kSelectAll);
    if (textShown_)
      CreateControls(*o, kSelectOwnBox, 1);
  }
  // Gives the focus back to the highlighted overlay's control if it is still shown.
  RestoreFocus();
}

void TImageWindow::ImageDecoded() {
  // Rebuilds the controls of every overlay that has controls against the newly decoded picture;
  // overlays without controls are passed over.
  for (const auto& o : overlays_) {
    if (!o->HasControls())
      continue;
    ForgetOverlay(*o);
    DestroyControls(*o, kSelectAll);
    o->window = this;
    ShowOverlays(*o);
  }
}

void TImageWindow::OverlaysScrolled() {
  for (const auto& o : overlays_) {
    // Each own control is told that the scroll position changed.
    if (TOverlayDrawnControl* control = OwnControl(*o))
      control->Scrolled();
  }
}

// --- Fonts and buttons ---

namespace {

bool SameFont(const wxFont& a, const wxFont& b) {
  // Two invalid fonts count as equal, and an invalid font never equals a valid one. Otherwise
  // wxFont's equality decides.
  return a.IsOk() == b.IsOk() && (!a.IsOk() || a == b);
}

}  // namespace

void TImageWindow::SetOverlayFont(const wxFont& font, int kind) {
  // Only font kinds 0 to 2 are stored; any other kind is ignored.
  if (kind < 0 || kind > 2)
    return;
  fonts_[kind] = font;
  // Kind 1 is the button font (MeasureButtons measures with ControlFont(1)), so the button size is
  // measured again.
  if (kind == 1)
    MeasureButtons();
  const wxFont changed = GetOverlayFont(kind);
  // Compares the resolved fonts, not the kind numbers, so every overlay now drawn with the changed
  // font is refreshed.
  for (const auto& o : overlays_) {
    if (SameFont(GetOverlayFont(OverlayFontIndex(*o)), changed))
      UpdateFont(*o);
  }
}

wxFont TImageWindow::ControlFont(int kind) const {
  const wxFont font = GetOverlayFont(kind);
  // Falls back to the system's default GUI font when no font is set for the kind.
  return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

int TImageWindow::GetOverlayTextHeight(int kind) {
  wxClientDC dc(canvas_);
  dc.SetFont(ControlFont(kind));
  return dc.GetCharHeight();
}

void TImageWindow::MeasureButtons() {
  // Resets the labels to a fresh TButtonLabels, then takes the widest and tallest extent of the
  // three. For example, a widest label of 40 x 15 gives 50 x 21, and every button uses that one
  // size.
  buttonLabels_ = TButtonLabels();
  wxClientDC dc(canvas_);
  dc.SetFont(ControlFont(1));
  wxSize largest;
  for (const std::string* label :
       {&buttonLabels_.ok, &buttonLabels_.cancel, &buttonLabels_.notes}) {
    const wxSize extent = dc.GetTextExtent(wxString::FromUTF8(label->c_str()));
    largest.x = std::max(largest.x, extent.x);
    largest.y = std::max(largest.y, extent.y);
  }
  buttonSize_ = wxSize(largest.x + 10, largest.y + 6);
}

std::string TImageWindow::GetButtonLabel(int32_t kind) const {
  return nivra::GetButtonLabel(buttonLabels_, kind);
}

wxSize TImageWindow::ButtonSize() {
  // A width of 0 or less means the buttons were never measured.
  if (buttonSize_.x <= 0)
    MeasureButtons();
  return buttonSize_;
}

// --- Highlight and focus ---

void TImageWindow::SetHighlightedOverlay(TImageOverlay* overlay) {
  // On a change of overlay, the old one's pop-up outlines are hidden, and its normal outlines come
  // back when hotspots are shown. Choosing the same overlay again only reruns CreateControls,
  // which skips places already drawn.
  if (highlighted_ != nullptr && highlighted_ != overlay) {
    HideControls(*highlighted_, kSelectPopups);
    if (hotspotsShown_)
      CreateControls(*highlighted_, kSelectHotspots, 1);
  }
  highlighted_ = overlay;
  if (overlay != nullptr)
    CreateControls(*overlay, kSelectPopups, 1);
}

bool TImageWindow::HasKeyboardFocus() const {
  const wxWindow* focus = wxWindow::FindFocus();
  // The entry field is a direct child of the canvas, so focus on it counts as keyboard focus too.
  return focus != nullptr && (focus == canvas_ || focus->GetParent() == canvas_);
}

bool TImageWindow::IsActiveWindow() {
  return IsActive() || HasKeyboardFocus();
}

void TImageWindow::FocusControl(TOverlayDrawnControl* control) {
  // focused_ is set before any callback runs, so FocusChanged sees the new state. The old control
  // is told only when it really changes.
  TOverlayDrawnControl* old = focused_;
  focused_ = control;
  if (old != nullptr && old != control)
    old->FocusChanged(false);
  auto* box = dynamic_cast<TTextBox*>(control);
  // An entry box takes the native focus on its field; any other control, and no control, leave it
  // on the canvas.
  if (box != nullptr && box->IsEntry()) {
    if (wxWindow::FindFocus() != box->EntryField())
      box->EntryField()->SetFocus();
  } else if (wxWindow::FindFocus() != canvas_) {
    canvas_->SetFocus();
  }
  if (control != nullptr && control != old)
    control->FocusChanged(true);
  // The default button's look follows the focus.
  if ((old != nullptr && old->IsButton()) || (control != nullptr && control->IsButton())) {
    for (const auto& o : overlays_) {
      if (TOverlayDrawnControl* c = OwnControl(*o); c != nullptr && c->IsButton())
        c->Invalidate();
    }
  }
  // Refreshes the corner where PaintCaret draws the caret when no control has the focus.
  PlaceCaret();
  // The highlight follows the focus, so a focused state shows its pop-up hotspots.
  SetHighlightedOverlay(control != nullptr ? &control->Overlay() : nullptr);
}

void TImageWindow::RestoreFocus() {
  const wxWindow* focus = wxWindow::FindFocus();
  // Walks up the parents; nothing happens unless the focus lies inside this window.
  while (focus != nullptr && focus != this)
    focus = focus->GetParent();
  if (focus == nullptr)
    return;
  TOverlayDrawnControl* control = highlighted_ != nullptr ? OwnControl(*highlighted_) : nullptr;
  FocusControl(control != nullptr && control->IsShown() ? control : nullptr);
}

void TImageWindow::PlaceCaret() {
  const wxSize c = canvas_->GetClientSize();
  // A 6 x 6 corner at the bottom right, which covers the caret that PaintCaret draws at 5 pixels
  // in.
  canvas_->RefreshRect(wxRect(c.x - 6, c.y - 6, 6, 6), false);
}

void TImageWindow::MoveFocus(bool forward) {
  // The nullptr at the front stands for the canvas itself, followed by the shown controls in list
  // order. A focused_ not found counts as position 0. For example, with order {null, A, B},
  // forward from B gives (2 + 1) % 3 = 0, the canvas, and backward from the canvas gives (0 + 3 -
  // 1) % 3 = 2, B.
  std::vector<TOverlayDrawnControl*> order{nullptr};
  for (const auto& o : overlays_) {
    if (TOverlayDrawnControl* c = OwnControl(*o); c != nullptr && c->IsShown())
      order.push_back(c);
  }
  const auto it = std::find(order.begin(), order.end(), focused_);
  const size_t at = it == order.end() ? 0 : static_cast<size_t>(it - order.begin());
  const size_t n = order.size();
  FocusControl(order[forward ? (at + 1) % n : (at + n - 1) % n]);
}

// --- Commands ---

void TImageWindow::CmHideText() {
  textShown_ = !textShown_;
  // The flag is flipped first, since ShowOverlays and ShowOverlayControls read it.
  ToggleOverlayPlaces(kSelectOwnBox, textShown_);
}

void TImageWindow::CmHideHotspots() {
  hotspotsShown_ = !hotspotsShown_;
  ToggleOverlayPlaces(kSelectHotspots, hotspotsShown_);
}

void TImageWindow::ToggleOverlayPlaces(uint32_t selector, bool show) {
  for (const auto& o : overlays_) {
    if (show)
      CreateControls(*o, selector, 1);
    else
      HideControls(*o, selector);
  }
  // The focused control may have just been hidden.
  RestoreFocus();
}

void TImageWindow::OnOverlayCommand(wxCommandEvent& event) {
  // Only the two hide commands are bound to this handler, so any other id means "Hide &hotspots".
  if (event.GetId() == kCmHideText)
    CmHideText();
  else
    CmHideHotspots();
}

void TImageWindow::OnOverlayUpdate(wxUpdateUIEvent& event) {
  if (event.GetId() == kCmHideText) {
    // A check mark means the places are hidden. Each command is enabled only when some overlay has
    // places of its kind.
    event.Check(!textShown_);
    event.Enable(CountFocusOverlays() > 0);
  } else {
    event.Check(!hotspotsShown_);
    event.Enable(CountHotspotOverlays() > 0);
  }
}

// --- Painting ---

void TImageWindow::PaintOverlays(wxDC& dc) {
  // Nothing is painted without a shown picture, or while a layout change is under way (scroll not
  // set up and the layout depth above 0).
  if (!loader_.ImageValid() || !loader_.ImageShown() ||
      !(layout_.scrollSetup || layout_.layoutDepth == 0))
    return;
  const wxPoint s = canvas_->ScrollPosition();
  // The outlines: every hotspot while they are shown (highlighted ones stay
  // so), and the highlighted overlay's pop-up hotspots.
  if (!IsBusy() && (hotspotsShown_ || highlighted_ != nullptr)) {
    for (const auto& o : overlays_) {
      if (!o->HasControls() || o->locations.size() < 2)
        continue;
      const bool all = hotspotsShown_;
      const bool popups = o.get() == highlighted_;
      if (!all && !popups)
        continue;
      for (size_t i = 1; i < o->locations.size(); ++i) {
        TOverlayLoc& place = o->locations[i];
        // While all hotspots are shown, places in state 2 keep their highlighted look. Otherwise
        // only the highlighted overlay's pop-ups are drawn, highlighted. The drawn state records
        // the look, so a later invalidate covers it.
        const bool highlight = (all && place.drawnState == 2) || (popups && IsPopup(place));
        if (!all && !highlight)
          continue;
        const TLayoutRect r = PlaceClientRect(layout_, place, {s.x, s.y});
        DrawHotspotOutline(dc, wxRect(r.left, r.top, r.width, r.height), place.shape,
                           OutlineStyle(canvas_, place, highlight));
        place.drawnState = highlight ? 2 : 1;
      }
    }
  }
  // The controls, later overlays on top.
  const bool keyboard = HasKeyboardFocus();
  // Drawn in list order; ControlAt searches in reverse, so a click reaches the control painted on
  // top.
  for (const auto& o : overlays_) {
    TOverlayDrawnControl* control = OwnControl(*o);
    if (control != nullptr && control->IsShown())
      control->Paint(dc, s, keyboard && focused_ == control);
  }
}

void TImageWindow::PaintCaret(wxDC& dc) {
  // The caret shows only in the editor variant and while the canvas itself has the focus. With no
  // focused control it sits in the corner; on a text box it sits just inside the top-left corner,
  // in client coordinates.
  if (!OverlaysActive() || wxWindow::FindFocus() != canvas_)
    return;
  if (focused_ == nullptr) {
    const wxSize c = canvas_->GetClientSize();
    DrawCaret(dc, wxPoint(c.x - 5, c.y - 5));
  } else if (focused_->IsShown() && !focused_->IsButton() && !focused_->IsEntry()) {
    DrawCaret(dc, focused_->Rect().GetTopLeft() + wxPoint(1, 1) - canvas_->ScrollPosition());
  }
}

// --- Input ---

TOverlayDrawnControl* TImageWindow::ControlAt(wxPoint content) const {
  // Takes content coordinates (client plus scroll) and returns the topmost shown control there.
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
    TOverlayDrawnControl* control = OwnControl(**it);
    if (control != nullptr && control->IsShown() && control->Rect().Contains(content))
      return control;
  }
  return nullptr;
}

bool TImageWindow::OverlayKeyDown(wxKeyEvent& event) {
  // Returns true when the key was used. Ctrl combinations are left to the menus. Tab moves the
  // focus forward, and Shift+Tab moves it back.
  if (!OverlaysActive() || event.ControlDown())
    return false;
  if (event.GetKeyCode() == WXK_TAB) {
    MoveFocus(!event.ShiftDown());
    return true;
  }
  if (focused_ == nullptr || !focused_->IsShown())
    return false;
  return focused_->KeyDown(event);
}

void TImageWindow::OnOverlayChar(wxKeyEvent& event) {
  if (!OverlaysActive() || event.ControlDown() || event.AltDown()) {
    event.Skip();
    return;
  }
  // Falls back to the key code when the key has no Unicode value.
  int c = event.GetUnicodeKey();
  if (c == WXK_NONE)
    c = event.GetKeyCode();
  // A text box swallows a blank and hands on the other printable
  // characters of 7-bit ASCII and backspace; a button and the canvas also
  // hand on the blank.
  const bool fromBox = focused_ != nullptr && focused_->IsShown() && !focused_->IsButton();
  // The blank is swallowed without a Skip, so it goes nowhere.
  if (fromBox && c == ' ')
    return;
  // A focused box hands on 33 to 126 and backspace; anywhere else, 32 to 126 and backspace.
  if (c == WXK_BACK || (c >= (fromBox ? 33 : 32) && c <= 126))
    EvChar(c);
}

void TImageWindow::EvChar(int character) {
  // Only printable 7-bit ASCII is typed into the Enter overlay's entry field. The field is focused
  // first, and text is written only when the field is editable.
  if (character < 32 || character > 126)
    return;
  TImageOverlay* enter = FindOverlay(kOverlayEnter);
  auto* box = enter != nullptr ? dynamic_cast<TTextBox*>(OwnControl(*enter)) : nullptr;
  if (box == nullptr || !box->IsShown() || !box->IsEntry())
    return;
  FocusControl(box);
  if (box->EntryField()->IsEditable())
    box->EntryField()->WriteText(wxString(wxUniChar(static_cast<unsigned>(character))));
}

void TImageWindow::OverlayMouseDown(wxMouseEvent& event) {
  // Only the left button acts. Positions are turned into content coordinates for hit tests against
  // the controls.
  if (!OverlaysActive() || event.GetButton() != wxMOUSE_BTN_LEFT)
    return;
  const wxPoint content = event.GetPosition() + canvas_->ScrollPosition();
  if (TOverlayDrawnControl* control = ControlAt(content)) {
    FocusControl(control);
    if (control->IsButton()) {
      // The capture makes a release outside the button still reach OnOverlayLeftUp.
      pressed_ = control;
      if (!canvas_->HasCapture())
        canvas_->CaptureMouse();
    }
    control->LeftDown(content);
    return;
  }
  FocusControl(nullptr);
  if (!selectableStates_)
    return;
  // A click on a hotspot selects its state or value box.
  const wxPoint p = ClientToImage(event.GetPosition());
  for (const auto& o : overlays_) {
    if (o->HitTest(p.x, p.y) == 0)
      continue;
    auto* box = dynamic_cast<TTextBox*>(OwnControl(*o));
    if (box != nullptr && box->IsShown() && box->IsSelectable()) {
      box->ToggleSelected();
      break;
    }
  }
}

void TImageWindow::OnOverlayLeftUp(wxMouseEvent& event) {
  // Skipped first, so the event still travels on however this handler returns.
  event.Skip();
  if (OverlayMouseEvent(event))
    return;
  if (pressed_ == nullptr)
    return;
  TOverlayDrawnControl* button = pressed_;
  // The press is cleared and the capture released before LeftUp, because LeftUp may destroy the
  // button.
  pressed_ = nullptr;
  if (canvas_->HasCapture())
    canvas_->ReleaseMouse();
  const wxPoint content = event.GetPosition() + canvas_->ScrollPosition();
  // The button may close the window or take its overlay away: nothing of it
  // is touched afterwards.
  button->LeftUp(content, button->Rect().Contains(content));
}

void TImageWindow::OnOverlayCaptureLost(wxMouseCaptureLostEvent&) {
  OverlayCaptureLost();
  if (pressed_ != nullptr) {
    // The press ends as a release outside the button, at (-1, -1) with false.
    pressed_->LeftUp(wxPoint(-1, -1), false);
    pressed_ = nullptr;
  }
}

void TImageWindow::OnOverlayDoubleClick(wxMouseEvent& event) {
  event.Skip();
  // The double click goes to the topmost shown control under the pointer.
  if (!OverlaysActive() || OverlayMouseEvent(event))
    return;
  const wxPoint content = event.GetPosition() + canvas_->ScrollPosition();
  if (TOverlayDrawnControl* control = ControlAt(content))
    control->DoubleClick(content);
}

void TImageWindow::OnOverlayWheel(wxMouseEvent& event) {
  // A delta above 0 guards the division below. For example, rotation 240 with delta 120 gives 2
  // notches; at 3 lines per action the control gets Wheel(-6).
  if (OverlaysActive() && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL &&
      event.GetWheelDelta() > 0) {
    const wxPoint content = event.GetPosition() + canvas_->ScrollPosition();
    if (TOverlayDrawnControl* control = ControlAt(content)) {
      const int notches = event.GetWheelRotation() / event.GetWheelDelta();
      if (control->Wheel(-notches * std::max(1, event.GetLinesPerAction())))
        return;
    }
  }
  // Reached when no control used the wheel, so the canvas can scroll.
  event.Skip();
}

void TImageWindow::OnOverlayMotion(wxMouseEvent& event) {
  event.Skip();
  if (!OverlaysActive() || IsBusy() || OverlayMouseEvent(event))
    return;
  const wxPoint content = event.GetPosition() + canvas_->ScrollPosition();
  // The wand cursor shows over a selectable control, or over a hotspot whose box is selectable.
  bool wand = false;
  if (TOverlayDrawnControl* control = ControlAt(content))
    wand = control->IsSelectable();
  // Pointing at a hotspot focuses its box.
  if (pressed_ == nullptr && IsActiveWindow()) {
    const wxPoint p = ClientToImage(event.GetPosition());
    for (const auto& o : overlays_) {
      if (o->HitTest(p.x, p.y) == 0)
        continue;
      TOverlayDrawnControl* control = OwnControl(*o);
      if (control == nullptr || !control->IsShown())
        continue;
      if (focused_ != control)
        FocusControl(control);
      wand = wand || control->IsSelectable();
      break;
    }
  }
  // wxNullCursor restores the default cursor.
  canvas_->SetCursor(wand ? WandCursor() : wxNullCursor);
}

void TImageWindow::OnOverlayFocus(wxFocusEvent& event) {
  // Handles both gaining and losing the focus.
  event.Skip();
  if (!OverlaysActive())
    return;
  // The canvas took the focus from the entry field: no overlay has it now
  // (a click on a control gives it to that control afterwards).
  if (event.GetEventType() == wxEVT_SET_FOCUS && focused_ != nullptr && focused_->IsEntry())
    FocusControl(nullptr);
  if (focused_ != nullptr)
    focused_->Invalidate();
  // The focus look and the default-button look depend on HasKeyboardFocus, so every button is
  // redrawn.
  for (const auto& o : overlays_) {
    if (TOverlayDrawnControl* c = OwnControl(*o); c != nullptr && c->IsButton())
      c->Invalidate();
  }
  PlaceCaret();
}

}  // namespace nivra
