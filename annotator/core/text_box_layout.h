// The layout of the annotation editor's overlay controls, without a window:
// how a text box wraps its plain text, grows to its widest word, shows a
// scroll bar and places its text; where an entry field and a push button
// stand.
//
// The text is measured through the shared measurer interface
// (images/overlay_box_layout.h): TPlainTextMeasurer wraps the program's plain
// texts at blanks and line breaks, and asks its subclass only for the width
// of a piece of text in the box's font (the window layer measures on a
// device context, tests count characters). Window metrics come as the
// figure window's TWindowMetrics.
//
// Rectangles are in content coordinates (the client area as if the picture
// were not scrolled). Every pixel value is computed in double and converted
// through the layout's checked conversions; a picture of no size leaves a
// box where it was instead of dividing by zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "annotator/core/figure_geometry.h"
#include "images/overlay_box_layout.h"

namespace kelvarn {

// A plain text in one font, wrapped at blanks and line breaks.
class TPlainTextMeasurer : public nivra::TTextMeasurer {
 public:
  // |textHeight| is the height of one line of the font.
  TPlainTextMeasurer(std::string text, int32_t textHeight);
  ~TPlainTextMeasurer() override = default;

  // The width in pixels of |part| in the font.
  virtual int32_t TextWidth(std::string_view part) = 0;

  // The text wrapped into a rectangle |width| pixels wide (widened first to
  // the widest word): the text with its line breaks, its height (lines x
  // the line height) and the width of its widest line.
  struct TWrap {
    std::string text;
    int32_t height = 0;
    int32_t width = 0;
  };
  TWrap WrapText(int32_t width);
  // The width of the widest run of non-blank characters, measured once.
  int32_t MaxWordWidth();
  // The number of such runs (after MaxWordWidth).
  int32_t WordCount() const { return wordCount_; }
  const std::string& Text() const { return text_; }

  // The shared measurer interface over the same rules.
  int32_t WidestWord() override { return MaxWordWidth(); }
  nivra::TWrappedText Wrap(int32_t width) override;
  int32_t LineHeight() override { return textHeight_; }
  bool OnOneLine(int32_t width, size_t first, size_t last) override;

 private:
  // WrapText that also gives the offsets in the text where lines start.
  TWrap WrapWithStarts(int32_t width, std::vector<size_t>* starts);

  std::string text_;
  int32_t textHeight_;
  int32_t maxWordWidth_ = 0;
  int32_t wordCount_ = 0;
};

// The lines of a wrapped text (line breaks: CR LF, LF or CR).
std::vector<std::string_view> SplitLines(std::string_view text);

// What a text box's layout reads of its figure window and its overlay.
struct TTextBoxParams {
  // The figure window's geometry; null for a box without a figure window
  // (the property dialog's preview), whose box is in pixels.
  const TImageLayout* layout = nullptr;
  bool designMode = true;
  TBox box;  // the overlay's box in image units
  bool heightInLines = false;
  bool centred = false;
  // A movable box: its window has a sizing frame instead of the thin
  // border.
  bool movable = false;
  int32_t textHeight = 0;
  TWindowMetrics metrics;
};

// The window of a text box and what it shows.
struct TTextBoxLayout {
  TLayoutRect window;        // content coordinates, frame included
  TLayoutSize client;        // the client area (without the scroll bar)
  TLayoutRect text;          // where the text is drawn, client pixels
  bool scrollBar = false;    // the vertical scroll bar is shown
  int32_t scrollRange = 0;   // the largest scroll position, pixels
  int32_t visibleLines = 0;  // whole lines the client shows
  int32_t extraWidth = 0;    // image units the box grew beyond its place (design mode)
  std::string wrapped;       // the text with its line breaks
};

// The frame on each side of a text box's window: the sizing frame of a
// movable box, else the thin border.
TLayoutSize TextBoxFrame(const TTextBoxParams& p);

// The window of a text box at its place (before its text is laid out):
// the box through the unit factors, at least 2 pixels wide and one line
// and two pixels high (a line at the display scale in a scaled window in
// design mode), a height in lines turned into units first; a movable box
// grows by its frame on every side. Without a figure window the box's
// values are pixels.
TLayoutRect PlaceTextBox(const TTextBoxParams& p);

// Lays the text out for the window |window| whose scroll bar is shown or
// not (|scrollBar|): wraps it at the client's width less 5 pixels, shows a
// scroll bar when it is taller than the client (unless the box widened by
// the bar holds it), grows a client lower than one line to one line, widens
// the window to the widest word (in a scaled window in design mode not past
// the widest word plus 5 pixels at the display scale, never below the
// box's minimum width), moves a box in preview mode so that it keeps its
// relation to the scaled picture, and places the text 5 pixels in (centred
// with |centred|).
TTextBoxLayout LayoutTextBox(const TTextBoxParams& p, TPlainTextMeasurer& text,
                             const TLayoutRect& window, bool scrollBar);

// The window of an entry field: the box through the unit factors as for a
// text box, its height at least one line and three pixels.
TLayoutRect PlaceEntryField(const TTextBoxParams& p);

// A push button's position in a scaled window in preview mode: it keeps its
// pixel size |size| and its relation to the scaled picture, so that one at
// the picture's left or top edge stays there and one touching the right or
// bottom edge keeps touching it. |at| (its position at the box's place) is
// returned for a picture of no size.
TLayoutPoint ScaledButtonPosition(const TImageLayout& layout, const TBox& box, TLayoutSize size,
                                  TLayoutPoint at);

}  // namespace kelvarn
