// The display controls of a figure window's overlays: the text box of every
// text overlay (TTextBox), the entry field of an @enter overlay (TEnterBox)
// and the four push buttons (TFixedButton). They are the figure window's
// drawn controls (figure_window_wx.h), painted by its canvas after the
// picture; only the entry field is a real child, the toolkit's single-line
// text field. The placeholder that holds the focus when no control has it is
// the canvas itself.
//
// Layout rules live in annotator/core/text_box_layout.h; the drawing goes
// through the shared overlay primitives (images/overlay_draw_wx.h).
//
// In design mode a press asks the figure window to select the overlay for
// editing (the edit window then makes its movable control); in preview mode
// clicks, Space and double clicks mark states and values (info.chosen), the
// entry field takes typing and a push button's click is its command.
#pragma once

#include <wx/font.h>

#include <memory>
#include <string>

#include "annotator/core/text_box_layout.h"
#include "annotator/shell/figure_window_wx.h"

class wxTextCtrl;

namespace kelvarn {

// A plain text measured in a font on the screen.
class TScreenTextMeasurer : public TPlainTextMeasurer {
 public:
  TScreenTextMeasurer(std::string text, int32_t textHeight, const wxFont& font);
  int32_t TextWidth(std::string_view part) override;

 private:
  wxFont font_;
};

// The text box of a text overlay: its plain text wrapped in a bordered box,
// grown to fit it, with a drawn scroll bar when the text is taller.
class TTextBox : public TFigureControl {
 public:
  TTextBox(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args,
           bool movable = false);
  ~TTextBox() override;

  bool Create() override;
  // The box places itself from its overlay's box (|rect| only tells that
  // the window asks for a new place) and lays its text out.
  void SetRect(const wxRect& rect) override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  bool KeyDown(const wxKeyEvent& event) override;
  void LeftDown(wxPoint content) override;
  void DoubleClick(wxPoint content) override;
  void FocusChanged(bool focused) override;
  void Layout(wxSize size) override;
  bool IsTextBox() const override { return true; }

  bool Selectable() const { return selectable_; }
  bool HasScrollBar() const { return layout_.scrollBar; }
  int ScrollPosition() const { return scroll_; }
  const TTextBoxLayout& BoxLayout() const { return layout_; }
  // Scrolls the text by |pixels| (negative up), within its range.
  void ScrollBy(int pixels);
  // The client area in content coordinates.
  wxRect ClientRect() const;
  // The widest word of the text in pixels.
  int32_t WidestWord();

 protected:
  TTextBoxParams Params() const;
  wxFont Font() const;
  // Lays the text out for the window |window| (content coordinates).
  virtual void RunLayout(const TLayoutRect& window);

  bool selectable_;
  bool centred_;
  bool heightInLines_;
  bool movable_;
  TTextBoxLayout layout_;
  int scroll_ = 0;
  std::unique_ptr<TScreenTextMeasurer> measurer_;
};

// The entry field of an @enter overlay: a single-line text field over its
// box, read-only in design mode (where a press selects the overlay). The
// typed text goes back into the node's text when the field goes, so it
// survives a rebuild of the control.
class TEnterBox : public TFigureControl {
 public:
  TEnterBox(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args);
  ~TEnterBox() override;

  bool Create() override;
  void SetRect(const wxRect& rect) override;
  void Show(bool show) override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  void FocusChanged(bool focused) override;
  void Scrolled() override;
  void LeftDown(wxPoint content) override;

  wxTextCtrl* Field() const { return field_; }

 private:
  void PlaceField();
  void OnKeyDown(wxKeyEvent& event);

  bool heightInLines_;
  wxTextCtrl* field_ = nullptr;  // a child of the canvas
};

// A push button (@ok, @cancel, @notes, @imagenotes), drawn by the toolkit's
// renderer. The focused button has the default look, else OK.
class TFixedButton : public TFigureControl {
 public:
  TFixedButton(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args);

  void SetRect(const wxRect& rect) override;
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override;
  bool KeyDown(const wxKeyEvent& event) override;
  void LeftDown(wxPoint content) override;
  void LeftUp(wxPoint content, bool inside) override;
  void FocusChanged(bool focused) override;
  long ButtonStyle() const override { return isDefault_ ? 1 : 0; }
  void SetButtonStyle(long style) override { isDefault_ = style != 0; }

  // The command the button sends (1 OK, 2 Cancel, 8 Notes, 11 Image notes).
  int CommandId() const;
  // Whether it shows the default look now.
  bool IsDefault() const;
  bool IsPressed() const { return pressed_; }

 protected:
  // Draws the button's face in |face| (canvas coordinates).
  void PaintFace(wxDC& dc, const wxRect& face, bool focused) const;

  bool isDefault_;
  bool pressed_ = false;
};

// Data-set bytes of a text the user typed: characters that Windows-1252
// lacks become '?'.
std::string DataSetBytes(const wxString& text);

// Draws the lines of a laid-out text into |client| (canvas coordinates),
// clipped to it, the text scrolled up by |scroll| pixels.
void PaintBoxText(wxDC& dc, const wxRect& client, const TTextBoxLayout& layout, const wxFont& font,
                  const wxColour& ink, int32_t textHeight, int scroll);

// Draws a movable control's sizing frame, |thickness| pixels inside
// |outer| (canvas coordinates).
void DrawSizingFrame(wxDC& dc, const wxRect& outer, int thickness);

// Puts the makers of the display controls into |factory| (the program's
// table by default).
void InstallOverlayControls(TFigureControlFactory& factory = TFigureControlFactory::Program());

}  // namespace kelvarn
