// The editor's image window: its movable controls in edit mode (selection,
// the mouse, the hotspot frame and the button block), and what they store.
#include <wx/dc.h>

#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "images/movable_controls_wx.h"
#include "images/nivra_image_window_wx.h"
#include "store/image_desc.h"

namespace nivra {

namespace {

// A kind counts as a push button when it lies between kOverlayOk and kOverlayImageNotes inclusive,
// so the test depends on the button kinds forming one contiguous run of values.
bool IsButton(int32_t kind) {
  return kind >= kOverlayOk && kind <= kOverlayImageNotes;
}

}  // namespace

// Button kinds get a TMovingButton; every other kind gets a TMovingTextBox.
std::unique_ptr<TOverlayDrawnControl> TNivraImageWindow::MakeOwnControl(TImageOverlay& overlay) {
  if (IsButton(overlay.kind))
    return std::make_unique<TMovingButton>(*this, overlay);
  return std::make_unique<TMovingTextBox>(*this, overlay);
}

// --- Selection ---

void TNivraImageWindow::SelectMovable(TMovingObject* object) {
  // Reselecting the current control returns here; otherwise it would be deselected below.
  if (selected_ == object)
    return;
  TMovingObject* old = selected_;
  // selected_ moves to the new control before the old one is deselected. The MovableDeselected
  // callback that old->SetSelected(false) makes then finds selected_ != old and leaves the new
  // selection alone.
  selected_ = object;
  if (old != nullptr)
    old->SetSelected(false);
  Canvas()->Refresh(false);
}

// Called when a control drops its selection. A hotspot frame or button block exists only while
// selected, so losing the selection also schedules its destruction.
void TNivraImageWindow::MovableDeselected(TMovingObject* object) {
  if (selected_ == object)
    selected_ = nullptr;
  if (frame_ != nullptr && object == frame_.get())
    CallAfter([this, gone = frame_.get()] {
      if (frame_.get() == gone && selected_ != gone && mover_ != gone)
        frame_.reset();
    });
  if (block_ != nullptr && object == block_.get())
    DropBlockLater();
  Canvas()->Refresh(false);
}

// Clears every raw pointer to a control that is going away. If it was being dragged, the canvas
// gives up the mouse capture and the drag cursor.
void TNivraImageWindow::MovableGone(TMovingObject* object) {
  if (selected_ == object)
    selected_ = nullptr;
  if (mover_ == object) {
    mover_ = nullptr;
    if (Canvas()->HasCapture())
      Canvas()->ReleaseMouse();
    SetDragCursor(false);
  }
}

void TNivraImageWindow::DeselectAll() {
  // A control's deselection may deselect another (a block its buttons).
  for (int i = 0; i < 4 && selected_ != nullptr; ++i)
    selected_->SetSelected(false);
}

uint32_t TNivraImageWindow::GetBlockButtonId() const {
  // 0 means there is no block.
  return block_ != nullptr ? block_->AnchorId() : 0;
}

// Returns false when the button should be selected alone, either because the alignment is
// unaligned or because fewer than two buttons would make up a block. A new block is built
// tentatively and dropped in that case. An existing block is instead re-anchored on this button
// and refitted to the stored places.
bool TNivraImageWindow::SelectBlockFor(TMovingButton& button) {
  if (GetButtonAlignment() == kAlignUnaligned)
    return false;
  if (block_ == nullptr) {
    auto block = std::make_unique<TButtonBlock>(*this, button.GetId());
    if (block->Buttons().Count() < 2)
      return false;
    block_ = std::move(block);
  } else {
    block_->SetAnchor(button.GetId());
    block_->Recompute();
  }
  block_->SetSelected(true);
  return true;
}

void TNivraImageWindow::DropBlockLater() {
  // Skips the drop if block_ was replaced or cleared meanwhile, or if the block is the control
  // being dragged.
  CallAfter([this, gone = block_.get()] {
    if (block_.get() != gone || gone == nullptr || mover_ == gone)
      return;
    if (selected_ == gone)
      selected_ = nullptr;
    block_.reset();
    Canvas()->Refresh(false);
  });
}

TMovingFrame* TNivraImageWindow::ShowHotspotFrame(uint32_t id) {
  // Pressing the same, still selected hotspot keeps its frame, so a drag can continue on it.
  if (frame_ != nullptr && frame_->GetId() == id && selected_ == frame_.get())
    return frame_.get();
  DeselectAll();
  // mover_ is cleared before the reset below destroys the old frame, so it never points at freed
  // memory.
  if (frame_ != nullptr && mover_ == frame_.get())
    mover_ = nullptr;
  frame_ = std::make_unique<TMovingFrame>(*this, id);
  frame_->SetSelected(true);
  return frame_.get();
}

const TOverlayLoc* TNivraImageWindow::HotspotPlace(uint32_t id) const {
  const TImageOverlay* o = OverlayHolding(id);
  // The first location is the overlay's own place, not a hotspot, so its id yields nullptr.
  if (o == nullptr || o->locations.front().id == id)
    return nullptr;
  return o->FindLocation(id);
}

// Run after the document changes. A frame whose hotspot place vanished is unhooked from selected_
// and mover_ and parked in graveyard_ until the event ends. A block that has fewer than two
// buttons left is dropped later.
void TNivraImageWindow::CheckMovables() {
  if (frame_ != nullptr && HotspotPlace(frame_->GetId()) == nullptr) {
    if (selected_ == frame_.get())
      selected_ = nullptr;
    if (mover_ == frame_.get())
      mover_ = nullptr;
    // Its own handler may be running: it goes after the event.
    graveyard_.push_back(std::move(frame_));
    CallAfter([this] { graveyard_.clear(); });
  }
  if (block_ != nullptr && block_->Buttons().Count() < 2)
    DropBlockLater();
}

void TNivraImageWindow::AlignmentChanged() {
  // With the block selected, nothing happens mid-gesture. If the new alignment is unaligned, or
  // the buttons cannot be arranged, everything is deselected, which lets the block go.
  if (block_ != nullptr && selected_ == block_.get()) {
    if (block_->IsBusy())
      return;
    if (GetButtonAlignment() == kAlignUnaligned || !block_->ArrangeButtons())
      DeselectAll();
    return;
  }
  auto* button = dynamic_cast<TMovingButton*>(selected_);
  if (button == nullptr || GetButtonAlignment() == kAlignUnaligned)
    return;
  // Deselecting and reselecting a lone button sends its selection to the block when the buttons
  // are now aligned. The block then lines them up.
  button->SetSelected(false);
  button->SetSelected(true);
  if (block_ != nullptr && selected_ == block_.get())
    block_->ArrangeButtons();
}

// --- Storing ---

void TNivraImageWindow::StorePlace(const TOverlayLoc& place, int32_t kind) {
  TVOImageDesc* image = Image();
  // Place id 0 is never stored. The document's notification, not this call, moves the control.
  if (doc_ == nullptr || image == nullptr || place.id == 0)
    return;
  doc_->UpdateOverlayLocation(image, place.id, place, kind);
}

void TNivraImageWindow::StoreBlockPlaces(const TBlockButtons& places) {
  TVOImageDesc* image = Image();
  if (doc_ == nullptr || image == nullptr)
    return;
  // Each button is stored only when its slot in |places| is set and differs from its current first
  // location. Coordinates are narrowed to int16_t.
  const auto store = [&](int32_t kind, const std::optional<TLayoutPoint>& at) {
    if (!at)
      return;
    const TImageOverlay* o = FindOverlay(kind);
    if (o == nullptr || o->locations.empty())
      return;
    TOverlayLoc place = o->locations.front();
    if (place.x == at->x && place.y == at->y)
      return;
    place.x = static_cast<int16_t>(at->x);
    place.y = static_cast<int16_t>(at->y);
    doc_->UpdateOverlayLocation(Image(), place.id, place, kind);
  };
  store(kOverlayOk, places.ok);
  store(kOverlayCancel, places.cancel);
  // The notes button's kind depends on the subject: kOverlayNotes for a character, otherwise
  // kOverlayImageNotes.
  store(SubjectKind() == kSubjectCharacter ? kOverlayNotes : kOverlayImageNotes, places.notes);
  // Image() is read again after the stores. Without an image, the block notification is skipped.
  if (Image() == nullptr)
    return;
  // One notification for the whole block follows the per-button updates, carrying the block's id
  // 10 in the properties.
  doc_->SetProperty(kPropImageId, imageId_);
  doc_->SetProperty(kPropOverlayType, kOverlayButtonBlock);
  doc_->SetProperty(kPropOverlayId, static_cast<int32_t>(kButtonBlockId));
  doc_->NotifyWithCookie(vnOverlayLocationChanged);
}

// --- Dialogs ---

void TNivraImageWindow::EditHotspot(uint32_t id) {
  TImageOverlay* owner = OverlayHolding(id);
  const TOverlayLoc* place = HotspotPlace(id);
  if (owner == nullptr || place == nullptr)
    return;
  // The editor gets a scratch hotspot overlay holding a copy of the place, together with the
  // overlay that owns it.
  TImageOverlay hotspot(kOverlayHotspot);
  hotspot.locations.push_back(*place);
  OpenOverlayEditor(hotspot, false, owner, 0);
}

void TNivraImageWindow::EditButtonBlock() {
  if (block_ == nullptr)
    return;
  const TImageOverlay* anchor = OverlayHolding(block_->AnchorId());
  if (anchor == nullptr)
    return;
  TImageOverlay scratch(kOverlayButtonBlock);
  scratch.locations.push_back(block_->GetBlockLocation());
  // The anchor's text goes into the scratch overlay only when the anchor holds the image-notes
  // button's location.
  if (anchor->HasLocationId(kImageNotesButtonId))
    scratch.text = anchor->text;
  OpenOverlayEditor(scratch, false, anchor, 0);
}

// --- The mouse ---

void TNivraImageWindow::SetDragCursor(bool dragging) {
  // wxNullCursor restores the canvas's default cursor.
  Canvas()->SetCursor(dragging ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

// Hits are tested in this order: the selected control's window including its frame, so
// sizing-frame parts win; then the overlay controls from the back of the list; then hotspots. A
// miss deselects everything and returns false.
bool TNivraImageWindow::MovablePress(wxMouseEvent& event) {
  const wxPoint client = event.GetPosition();
  // The rectangles are in content coordinates, while Press and Motion take client coordinates.
  const wxPoint content = client + Canvas()->ScrollPosition();
  // The selected control's window, with its frame, lies on top.
  if (selected_ != nullptr && selected_->WindowRect().Contains(content)) {
    mover_ = selected_;
    mover_->Press(client);
    return true;
  }
  for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
    const TImageOverlay& o = **it;
    if (o.locations.empty() || !o.HasControls())
      continue;
    auto* control = dynamic_cast<TOverlayDrawnControl*>(o.locations.front().control.get());
    if (control == nullptr || !control->IsShown() || !control->Rect().Contains(content))
      continue;
    auto* movable = dynamic_cast<TMovingObject*>(control);
    // A shown control that cannot move ends the overlay scan at the first hit, leaving only the
    // hotspot test.
    if (movable == nullptr)
      break;
    FocusControl(control);
    auto* button = dynamic_cast<TMovingButton*>(control);
    // Pressing an unselected aligned button starts the gesture on the block instead. PressNew
    // starts the click timer, as for any new selection.
    if (button != nullptr && !movable->IsSelected() && SelectBlockFor(*button)) {
      // An aligned button: the press goes on as the block's.
      mover_ = block_.get();
      mover_->PressNew(client);
      return true;
    }
    mover_ = movable;
    movable->Press(client);
    return true;
  }
  if (HotspotsShown()) {
    const wxPoint p = ClientToImage(client);
    for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
      if (const uint32_t id = (*it)->HitTest(p.x, p.y); id != 0) {
        // The frame is made under the pressed button: holding drags it.
        mover_ = ShowHotspotFrame(id);
        mover_->StartClickTimer(client);
        return true;
      }
    }
  }
  DeselectAll();
  return false;
}

void TNivraImageWindow::OverlayMouseDown(wxMouseEvent& event) {
  // Outside edit mode, or without a document, the base window handles the press.
  if (!EditMode() || doc_ == nullptr) {
    TImageWindow::OverlayMouseDown(event);
    return;
  }
  if (event.GetButton() == wxMOUSE_BTN_RIGHT) {
    // A right click selects the control under it before the overlay menu.
    const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
    // A right press on the selected control's window keeps the current selection as it is.
    if (selected_ != nullptr && selected_->WindowRect().Contains(content))
      return;
    for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
      const TImageOverlay& o = **it;
      if (o.locations.empty())
        continue;
      auto* control = dynamic_cast<TOverlayDrawnControl*>(o.locations.front().control.get());
      if (control != nullptr && control->IsShown() && control->Rect().Contains(content)) {
        if (auto* movable = dynamic_cast<TMovingObject*>(control);
            movable && !movable->IsSelected())
          movable->SetSelected(true);
        return;
      }
    }
    return;
  }
  if (event.GetButton() != wxMOUSE_BTN_LEFT)
    return;
  if (!MovablePress(event))
    FocusControl(nullptr);
}

bool TNivraImageWindow::OverlayMouseEvent(wxMouseEvent& event) {
  if (!EditMode() || doc_ == nullptr)
    return false;
  const wxPoint client = event.GetPosition();
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_MOTION) {
    if (mover_ != nullptr) {
      // A pending click keeps mover_ even after the button is up. Otherwise a motion with the
      // button up means the release was missed.
      if (!event.LeftIsDown() && !mover_->Gesture().IsClickPending()) {
        // The release happened outside the program.
        TMovingObject* m = std::exchange(mover_, nullptr);
        m->Release();
        return true;
      }
      mover_->Motion(client);
      return true;
    }
    if (selected_ != nullptr) {
      // With no drag running, the cursor shows which part of the selected control's sizing frame
      // lies under the mouse. kNowhere leaves the event unhandled.
      switch (selected_->HitTest(client)) {
        case TSizingHit::kLeft:
        case TSizingHit::kRight:
          Canvas()->SetCursor(wxCursor(wxCURSOR_SIZEWE));
          return true;
        case TSizingHit::kTop:
        case TSizingHit::kBottom:
          Canvas()->SetCursor(wxCursor(wxCURSOR_SIZENS));
          return true;
        case TSizingHit::kTopLeft:
        case TSizingHit::kBottomRight:
          Canvas()->SetCursor(wxCursor(wxCURSOR_SIZENWSE));
          return true;
        case TSizingHit::kTopRight:
        case TSizingHit::kBottomLeft:
          Canvas()->SetCursor(wxCursor(wxCURSOR_SIZENESW));
          return true;
        case TSizingHit::kClient:
          Canvas()->SetCursor(wxNullCursor);
          return true;
        case TSizingHit::kNowhere:
          break;
      }
    }
    return false;
  }
  if (type == wxEVT_LEFT_UP) {
    if (mover_ == nullptr)
      return false;
    // mover_ is cleared first here too, for the same reason as above.
    TMovingObject* m = std::exchange(mover_, nullptr);
    m->Release();
    return true;
  }
  if (type == wxEVT_LEFT_DCLICK) {
    const wxPoint content = client + Canvas()->ScrollPosition();
    // Only the selected control takes a double click, which opens its property dialog.
    if (selected_ != nullptr && selected_->WindowRect().Contains(content)) {
      selected_->DoubleClick();
      return true;
    }
    return false;
  }
  return false;
}

void TNivraImageWindow::OverlayCaptureLost() {
  // mover_ is emptied before the control learns that the capture was lost.
  if (TMovingObject* m = std::exchange(mover_, nullptr))
    m->CaptureLost();
}

void TNivraImageWindow::ImageLaidOut(bool changed) {
  // After a layout change the block frame is refitted to its buttons, but not while a gesture runs
  // on it.
  if (changed && block_ != nullptr && !block_->IsBusy())
    block_->Recompute();
}

void TNivraImageWindow::Paint(wxDC& dc, bool erase, const wxRect& rect) {
  TImageWindow::Paint(dc, erase, rect);
  // The selection is painted after the base content, so its frame lies on top. It is painted only
  // in edit mode.
  if (selected_ != nullptr && EditMode())
    selected_->PaintSelection(dc, Canvas()->ScrollPosition());
}

}  // namespace nivra
