// The controls that show an overlay's own box on an image window: a text box
// (TTextBox, also the single-line entry field of an entry overlay) and a
// push button (TFixedButton).
//
// They are drawn, not child windows: child windows over a picture have no
// dependable stacking order on this toolkit, cannot be transparent and
// cannot be measured as a box must be. Each control is a light object that
// its place owns (TOverlayLoc::control); it keeps its rectangle, its
// measurements and its drawn state, and the window's canvas paints it after
// the picture and the hotspot outlines, in overlay-list order (later
// overlays on top), and hands it the keys and clicks meant for it. The one
// real child is the entry overlay's text field, placed on its box.
//
// Rectangles are kept in content coordinates (the client area as if the
// picture were not scrolled); painting and hit tests subtract the scroll
// position.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <memory>

#include "images/overlay_box_layout.h"
#include "images/overlay_text_wx.h"
#include "store/overlay.h"

class wxDC;
class wxKeyEvent;
class wxTextCtrl;

namespace nivra {

class TImageWindow;

// A drawn control of one overlay's own box.
class TOverlayDrawnControl : public TOverlayControl {
 public:
  TOverlayDrawnControl(TImageWindow& window, TImageOverlay& overlay);
  ~TOverlayDrawnControl() override;
  TOverlayDrawnControl(const TOverlayDrawnControl&) = delete;
  TOverlayDrawnControl& operator=(const TOverlayDrawnControl&) = delete;

  TImageOverlay& Overlay() const { return overlay_; }
  // The control in content coordinates; empty until it is laid out.
  const wxRect& Rect() const { return rect_; }
  bool IsShown() const { return shown_; }
  virtual void Show(bool show);

  // Takes the overlay's font and display text again, then Reposition.
  virtual void Refresh() = 0;
  // Moves and sizes the control to its place on the picture.
  virtual void Reposition() = 0;
  // Draws the control; |scroll| is the canvas's scroll position, |focused|
  // whether it has the keyboard focus now.
  virtual void Paint(wxDC& dc, wxPoint scroll, bool focused) = 0;

  // Input, in content coordinates. Each returns true when it used the input.
  // A key while the control has the focus (not the window's keys).
  virtual bool KeyDown(const wxKeyEvent&) { return false; }
  virtual void LeftDown(wxPoint) {}
  virtual void LeftUp(wxPoint, bool /*inside*/) {}
  virtual void DoubleClick(wxPoint) {}
  virtual bool Wheel(int /*lines*/) { return false; }
  // The focus came or went (for a real child: moved to it).
  virtual void FocusChanged(bool /*focused*/) {}
  // The canvas scrolled (a real child follows).
  virtual void Scrolled() {}
  // True for a box that a click selects (a state or value box of a window
  // whose states are selectable).
  virtual bool IsSelectable() const { return false; }
  virtual bool IsButton() const { return false; }
  virtual bool IsEntry() const { return false; }

  // Repaints the control's area on the canvas.
  void Invalidate() const;

 protected:
  void SetRect(const wxRect& rect);

  TImageWindow& window_;
  TImageOverlay& overlay_;
  wxRect rect_;
  bool shown_ = false;
};

// A text box: the display text of a text-like overlay as rich text, wrapped
// and laid out by overlay_box_layout.h, with a drawn scroll bar when it is
// taller than its place; a state or value box toggles between black on
// white and white on black. An entry overlay's box is a single-line field,
// editable while the window's states are selectable; its text is not kept.
class TTextBox : public TOverlayDrawnControl {
 public:
  TTextBox(TImageWindow& window, TImageOverlay& overlay);
  ~TTextBox() override;

  void Show(bool show) override;
  void Refresh() override;
  void Reposition() override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  bool KeyDown(const wxKeyEvent& event) override;
  void LeftDown(wxPoint at) override;
  void DoubleClick(wxPoint at) override;
  bool Wheel(int lines) override;
  void FocusChanged(bool focused) override;
  void Scrolled() override;
  bool IsSelectable() const override;
  bool IsEntry() const override { return entry_ != nullptr; }

  bool IsSelected() const { return selected_; }
  // Inverts the selection and lays the box out again.
  void ToggleSelected();
  bool HasScrollBar() const { return layout_.scrollBar; }
  // The first pixel row of the text shown; the line height.
  int ScrollPosition() const { return scroll_; }
  int LineHeight() const { return measure_.lineHeight; }
  // Scrolls by |lines| (negative up) or by |pages|. Scrolling down stops at
  // the last page. False when nothing moved.
  bool ScrollLines(int lines);
  bool ScrollPages(int pages);
  // The entry field (null for other boxes).
  wxTextCtrl* EntryField() const { return entry_; }
  const TBoxLayout& Layout() const { return layout_; }
  // The widest word and the line height, measured.
  const TBoxMeasure& Measure() const { return measure_; }

 private:
  wxRect Interior() const;  // content coordinates, without the scroll bar
  wxRect ScrollTrack() const;
  int MaxScroll() const;
  void Relayout();
  void PlaceEntry();

  wxFont font_;
  TBoxText text_;
  TBoxMeasure measure_;
  TBoxLayout layout_;
  std::unique_ptr<TRtfLayout> drawn_;  // the text at the layout's width
  int scroll_ = 0;
  bool selected_ = false;
  wxTextCtrl* entry_ = nullptr;  // a child of the canvas, owned here
};

// A push button of an OK, Cancel, Notes or Image notes overlay. Its place
// takes the button's command id (1, 2, 8, 11) as its id. A release over the
// pressed button sends the command to the window.
class TFixedButton : public TOverlayDrawnControl {
 public:
  TFixedButton(TImageWindow& window, TImageOverlay& overlay);

  void Refresh() override;
  void Reposition() override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  bool KeyDown(const wxKeyEvent& event) override;
  void LeftDown(wxPoint at) override;
  void LeftUp(wxPoint at, bool inside) override;
  bool IsButton() const override { return true; }

  int CommandId() const { return commandId_; }
  bool IsPressed() const { return pressed_; }
  // The default button's look: the focused button has it, else OK.
  bool IsDefault() const;
  // Sends the button's command to the window.
  void Press();

 private:
  int commandId_;
  bool pressed_ = false;
  wxFont font_;
};

// The command id of a push-button kind (1, 2, 8, 11), 0 for other kinds.
int ButtonCommandId(int32_t kind);

}  // namespace nivra
