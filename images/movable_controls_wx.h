// The movable overlay controls of the editor's image window in edit mode:
// a click selects an overlay's control, holding the button or pressing the
// selected control drags it, its sizing frame resizes it, and a double click
// opens the overlay property dialog.
//
//   TMovingTextBox  a text box (and entry box) that moves and resizes
//   TMovingButton   a push button that moves (alone, or through its block)
//   TMovingFrame    the frame of one hotspot place while it is edited
//   TButtonBlock    the frame around the aligned buttons, moving and spacing
//                   them together (control id 10)
//
// The gesture and its geometry live in drag_gesture.h and button_block.h;
// these classes hand them the mouse and store every change through the
// document (UpdateOverlayLocation), whose notification moves the control:
// a control's place always equals the stored one. Like the other overlay
// controls they are drawn, not child windows: a selected control's window
// is its content grown by its frame.
#pragma once

#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>

#include "images/button_block.h"
#include "images/drag_gesture.h"
#include "images/overlay_controls_wx.h"

class wxDC;

namespace nivra {

class TNivraImageWindow;

// The selection, dragging and sizing every movable control shares.
class TMovingObject : private TGestureHost {
 public:
  TMovingObject(TNivraImageWindow& owner, TDragForm form);
  ~TMovingObject() override;
  TMovingObject(const TMovingObject&) = delete;
  TMovingObject& operator=(const TMovingObject&) = delete;

  // Shows or removes the selection; selecting deselects every other control.
  virtual void SetSelected(bool selected) = 0;
  virtual bool IsSelected() const = 0;
  // The id of the place it shows (10 for the button block).
  virtual uint32_t GetId() const = 0;
  // Its content in content coordinates (the canvas not scrolled); empty when
  // its place is gone.
  virtual wxRect ContentRect() const = 0;

  TDragForm Form() const { return form_; }
  // How far the selection's frame extends the control on each side (none
  // while it is not selected).
  TLayoutPoint FrameThickness() const;
  // The content grown by the frame, content coordinates.
  wxRect WindowRect() const;
  // The part of the sizing frame |client| (canvas client coordinates) hits.
  TSizingHit HitTest(wxPoint client) const;

  // The mouse, in canvas client coordinates. Press: the button went down on
  // the control (a sizing-frame part of a selected box, frame or block
  // starts a resize).
  void Press(wxPoint client);
  // A press that selects the control anew (a block made by a press on one
  // of its buttons): the click timer starts.
  void PressNew(wxPoint client);
  void Motion(wxPoint client);
  void Release();
  void DoubleClick();
  void CaptureLost();
  // A control made under a pressed button (a hotspot frame).
  void StartClickTimer(wxPoint client);
  // A press, drag, pending click or resize runs.
  bool IsBusy() const;
  bool IsResizing() const { return resizing_.has_value(); }
  const TDragGesture& Gesture() const { return gesture_; }
  // The click timer fired (the window's timer, or a test).
  void ClickTimerExpired();

  // Draws the selection (the sizing frame or the thin frame).
  virtual void PaintSelection(wxDC& dc, wxPoint scroll) const;

 protected:
  // Stores the place's new top-left after a drag step.
  virtual void StoreMove(const TDragStepResult& step) = 0;
  // Stores the place a resize to |window| (client coordinates) stands for.
  virtual void StoreResize(const TLayoutRect& /*window*/) {}
  // The place's size in image units that stays inside the image.
  virtual TLayoutSize PlaceUnits() const { return {}; }
  virtual TTrackingLimits Limits() const;
  // The double click: the property dialog on this control's overlay.
  virtual void OpenDialog() = 0;
  // Selects the control for a press on it.
  virtual void SelectForPress() { SetSelected(true); }
  // The selection of a control that exists only while it is selected (a
  // hotspot frame, the block): selecting makes it the window's selected
  // control, deselecting lets it go.
  void SetAlwaysSelected(bool selected);

  TNivraImageWindow& owner_;

 private:
  class ClickTimer;

  // TGestureHost
  void SelectControl() override;
  TLayoutPoint RecordedPosition() const override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void BeginDragLook() override;
  void EndDragLook() override;
  void OpenProperties() override;

  void ResizeStep(wxPoint client);

  TDragForm form_;
  std::unique_ptr<ClickTimer> timer_;
  TDragGesture gesture_;
  std::optional<TSizingHit> resizing_;
  TLayoutRect resizeStart_;
  wxPoint resizeGrab_;
};

// A text box that moves and resizes; its place's height may count lines.
class TMovingTextBox : public TTextBox, public TMovingObject {
 public:
  TMovingTextBox(TNivraImageWindow& window, TImageOverlay& overlay);
  ~TMovingTextBox() override;

  void SetSelected(bool selected) override;
  // The movable selection (the state selection of preview mode is
  // TTextBox::IsSelected).
  bool IsSelected() const override { return moving_; }
  uint32_t GetId() const override;
  wxRect ContentRect() const override { return Rect(); }
  // A selected box is not toggled by a click and shows no wand.
  bool IsSelectable() const override;

 protected:
  void StoreMove(const TDragStepResult& step) override;
  void StoreResize(const TLayoutRect& window) override;
  TLayoutSize PlaceUnits() const override;
  TTrackingLimits Limits() const override;
  void OpenDialog() override;

 private:
  bool moving_ = false;
};

// A push button that moves. With an aligned set of two or three buttons its
// selection goes to the button block instead.
class TMovingButton : public TFixedButton, public TMovingObject {
 public:
  TMovingButton(TNivraImageWindow& window, TImageOverlay& overlay);
  ~TMovingButton() override;

  void SetSelected(bool selected) override;
  bool IsSelected() const override { return moving_; }
  uint32_t GetId() const override;
  wxRect ContentRect() const override { return Rect(); }

 protected:
  void StoreMove(const TDragStepResult& step) override;
  void OpenDialog() override;
  void SelectForPress() override;

 private:
  bool moving_ = false;
};

// The frame of one hotspot place while it is edited (always selected: it
// exists only then). It refers to the place by id.
class TMovingFrame : public TMovingObject {
 public:
  TMovingFrame(TNivraImageWindow& window, uint32_t placeId);

  void SetSelected(bool selected) override;
  bool IsSelected() const override { return true; }
  uint32_t GetId() const override { return placeId_; }
  wxRect ContentRect() const override;
  void PaintSelection(wxDC& dc, wxPoint scroll) const override;

 protected:
  void StoreMove(const TDragStepResult& step) override;
  void StoreResize(const TLayoutRect& window) override;
  TLayoutSize PlaceUnits() const override;
  void OpenDialog() override;

 private:
  uint32_t placeId_;
};

// The frame around the aligned push buttons (id 10). Its anchor is the
// button that made it or last took it over.
class TButtonBlock : public TMovingObject {
 public:
  TButtonBlock(TNivraImageWindow& window, uint32_t anchorId);

  void SetSelected(bool selected) override;
  bool IsSelected() const override { return true; }
  uint32_t GetId() const override { return kButtonBlockId; }
  wxRect ContentRect() const override;

  uint32_t AnchorId() const { return anchorId_; }
  void SetAnchor(uint32_t id) { anchorId_ = id; }
  // The buttons' stored places; the window's metrics for the rules.
  TBlockButtons Buttons() const;
  TBlockMetrics Metrics() const;
  // The block's own place (GetBlockLocation).
  TOverlayLoc GetBlockLocation() const;
  // Lines the buttons up and stores their places (false: the block has
  // fewer than two buttons or no alignment, and should go).
  bool ArrangeButtons();
  // Moves the block to |location| and stores the buttons' places.
  bool ApplyLocation(const TOverlayLoc& location);
  // Sets the location's size to the default spacing.
  void DefaultSpacing(TOverlayLoc& location) const;
  // The frame follows the buttons' stored places again.
  void Recompute();

 protected:
  void StoreMove(const TDragStepResult& step) override;
  void StoreResize(const TLayoutRect& window) override;
  TLayoutSize PlaceUnits() const override;
  TTrackingLimits Limits() const override;
  void OpenDialog() override;

 private:
  // Stores the buttons' places for the block frame |client| (client
  // coordinates); false when nothing could be stored.
  bool StoreButtonPositions(const TLayoutRect& client);

  uint32_t anchorId_;
  wxRect rect_;  // content coordinates, with the frame
};

}  // namespace nivra
