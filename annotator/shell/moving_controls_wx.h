// The movable controls of an overlay selected for editing in design mode:
// TMovingTextBox (every text overlay and the @enter field), TMovingFrame
// (the frame of a hotspot box), TMovingButton (a push button) with its
// TButtonBlock (a frame round the aligned push buttons that moves and
// spaces them together).
//
// A press and hold drags, a release and second press within the click time
// is a double click that asks the edit window for the property dialog, and
// a press on a box's or block's border resizes it. The gesture is the shared
// engine of images/drag_gesture.h; the clamps and limits are its drag step
// and tracking limits, given this program's values; what a move or size
// writes into the overlay's box is annotator/core/drag_rules.h. The program
// never moves the pointer: a control stopped at the picture's edge simply
// lags behind it.
//
// Every move or size by the user updates the node's box and, through the
// edit window (TFigureEditSite), the figure's overlay, and marks the figure
// changed; without an edit window the controls move and size but mark
// nothing.
#pragma once

#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>

#include "annotator/core/drag_rules.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "images/drag_gesture.h"

namespace kelvarn {

// The click-and-hold timer of a movable control, on the toolkit's clock.
class THoldTimer : public nivra::TGestureTimer {
 public:
  explicit THoldTimer(std::function<void()> fire);
  ~THoldTimer() override;
  bool Start(int milliseconds) override;
  void Stop() override;
  bool IsRunning() const { return timer_.IsRunning(); }

 private:
  class TTimer : public wxTimer {
   public:
    void Notify() override { fire(); }
    std::function<void()> fire;
  };
  TTimer timer_;
};

// The double-click time of the system in milliseconds.
int DoubleClickTime();

// A text overlay's box (or, in entry style, an @enter field) being edited:
// a text box with a sizing frame outside its own border.
class TMovingTextBox : public TTextBox, public nivra::TGestureHost {
 public:
  TMovingTextBox(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args,
                 bool entryStyle);
  ~TMovingTextBox() override;

  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  void LeftDown(wxPoint content) override;
  void LeftUp(wxPoint content, bool inside) override;
  void DoubleClick(wxPoint content) override;
  void Motion(wxPoint content) override;
  void CaptureLost() override;
  void StartClickHold() override;

  // The click-and-hold timer ran out (the timer calls it; so can tests).
  void HoldTimeUp();
  const nivra::TDragGesture& Gesture() const { return gesture_; }
  bool IsResizing() const { return sizing_ != nivra::TSizingHit::kNowhere; }

  // The gesture's host.
  void SelectControl() override {}
  TLayoutPoint RecordedPosition() const override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void BeginDragLook() override;
  void EndDragLook() override;
  void OpenProperties() override;

 protected:
  void RunLayout(const TLayoutRect& window) override;
  // Moves the window to the unclamped position |window| within the limits.
  virtual void DragTo(TLayoutPoint window);
  // Writes the window's position into the box (and the figure's overlay).
  void CommitMoved();
  // Writes the top-left |units| into the box (and the figure's overlay).
  virtual void CommitMovedTo(TLayoutPoint units);
  // Writes the window's size into the box at the end of a resize.
  virtual void CommitSized();
  virtual nivra::TDragForm Form() const { return nivra::TDragForm::kBox; }
  // The part of the sizing frame outside the box's border.
  TLayoutPoint OuterFrame() const;
  TOverlay* Overlay() const;
  void ResizeTo(wxPoint content);

  bool entryStyle_;
  THoldTimer timer_;
  nivra::TDragGesture gesture_;
  wxPoint origin_;
  nivra::TSizingHit sizing_ = nivra::TSizingHit::kNowhere;
  wxPoint sizeGrab_;
  wxRect sizeStart_;
};

// The frame of a hotspot box being edited (its node's type is the placing
// type; info.id is the box's link id). It draws only its border, so the
// picture and the hotspot's outline show through; while dragged it hides
// and a double-rectangle outline follows the pointer instead.
class TMovingFrame : public TMovingTextBox {
 public:
  TMovingFrame(TFigureWindow& window, TOverlayControlInfo& info);
  ~TMovingFrame() override;

  void SetRect(const wxRect& rect) override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  void BeginDragLook() override;
  void EndDragLook() override;

  TLineDraw* DragOutline() const { return outline_; }

 protected:
  void RunLayout(const TLayoutRect& window) override;
  void DragTo(TLayoutPoint window) override;
  void CommitMovedTo(TLayoutPoint units) override;
  void CommitSized() override;
  nivra::TDragForm Form() const override { return nivra::TDragForm::kFrame; }

 private:
  // The hotspot's outline and the figure's box follow the frame's box.
  void UpdateHotspot();

  TLineDraw* outline_ = nullptr;
  int32_t savedShape_ = 0;
};

class TMovingButton;

// The frame round the aligned push buttons (OK, Cancel and Notes or Image
// notes) of the button that is being edited; it belongs to that button.
class TButtonBlock {
 public:
  TButtonBlock(TMovingButton& owner, int alignment, std::array<int32_t, 3> buttonIds);

  // The block round the buttons as they stand now.
  void Place();
  const wxRect& Rect() const { return rect_; }
  void SetRect(const wxRect& rect) { rect_ = rect; }
  const TBox& Box() const { return box_; }
  // A drag begins: the buttons' places are remembered.
  void BeginDrag();
  // The block was dragged to |position|: every button moves with it.
  void MoveTo(wxPoint position);
  // The block was resized to |rect|: the buttons are spaced along it (with
  // the alignment |alignment|). False when the alignment is off: the block
  // must go and the buttons stay.
  bool SpaceAlong(const wxRect& rect, int alignment);
  int Count() const;
  std::array<int32_t, 3> ButtonIds() const { return ids_; }

 private:
  TBlockButtons Buttons() const;

  TMovingButton& owner_;
  std::array<int32_t, 3> ids_;  // OK, Cancel, third; 0 when absent
  int alignment_;
  wxRect rect_;
  TBox box_;
  wxPoint dragStart_;
  std::array<wxPoint, 3> buttonStarts_;
};

// A push button being edited: dragged by itself within the picture, or with
// its block round the aligned buttons.
class TMovingButton : public TFixedButton, public nivra::TGestureHost {
 public:
  TMovingButton(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args);
  ~TMovingButton() override;

  void SetRect(const wxRect& rect) override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  void LeftDown(wxPoint content) override;
  void LeftUp(wxPoint content, bool inside) override;
  void DoubleClick(wxPoint content) override;
  void Motion(wxPoint content) override;
  void CaptureLost() override;
  void StartClickHold() override;

  void HoldTimeUp();
  const nivra::TDragGesture& Gesture() const { return gesture_; }
  TButtonBlock* Block() const { return block_.get(); }
  // The button's face (its rectangle without the frame), content
  // coordinates.
  const wxRect& Face() const { return face_; }
  // Moves a button of the figure so that its face's top-left is at |at|
  // (content coordinates), writing its box.
  void MoveButton(int32_t id, wxPoint at);
  // Moves a button of the figure to the top-left |units|.
  void MoveButtonTo(int32_t id, TLayoutPoint units);
  TFigureWindow& Window() const { return window_; }

  // The gesture's host.
  void SelectControl() override {}
  TLayoutPoint RecordedPosition() const override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void BeginDragLook() override;
  void EndDragLook() override;
  void OpenProperties() override;

 private:
  void DragTo(TLayoutPoint window);
  void ResizeBlockTo(wxPoint content);

  THoldTimer timer_;
  nivra::TDragGesture gesture_;
  std::unique_ptr<TButtonBlock> block_;
  wxRect face_;
  wxPoint origin_;
  nivra::TSizingHit sizing_ = nivra::TSizingHit::kNowhere;
  wxPoint sizeGrab_;
  wxRect sizeStart_;
};

// Puts the makers of the movable controls (and the hotspot frame) into
// |factory|.
void InstallMovingControls(TFigureControlFactory& factory = TFigureControlFactory::Program());

// Readies a program (or test) that shows figures: the annotator's image
// reading settings, and the overlay and movable controls in the program's
// table.
void InstallFigureControls();

}  // namespace kelvarn
