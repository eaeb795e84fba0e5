// The measuring and layout of an overlay's text box, without a window.
//
// A text box shows its text wrapped inside a bordered rectangle that starts
// from the overlay's place and grows to its text: never narrower than its
// widest word, one line high at least, with a vertical scroll bar when the
// text is taller than the place (or wider instead, when that makes it fit).
// Its text sits at most 3 pixels from the left border, or centred.
//
// The text is measured through TTextMeasurer, so that what is measured is
// what is drawn: the window layer's measurer lays the box's rich text out
// with the same renderer that draws it (overlay_text_wx.h); tests use a
// fixed-width fake. The annotation editor's text boxes measure through the
// same interface and TBoxMeasure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "images/image_layout.h"

namespace nivra {

// How a text wraps at one width.
struct TWrappedText {
  int32_t lines = 0;       // number of lines, at least 1
  int32_t height = 0;      // pixels of all lines
  int32_t widestLine = 0;  // pixels of the widest line, without trailing blanks
  // The first and the last character (not a blank) of the widest line, in
  // the measurer's own count of the text's characters.
  size_t first = 0;
  size_t last = 0;
};

// Measures one text in one font.
class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  // The width of the widest piece of the text that is never broken between
  // lines (a word), in pixels; 0 for an empty text.
  virtual int32_t WidestWord() = 0;
  // The text wrapped at |width| pixels.
  virtual TWrappedText Wrap(int32_t width) = 0;
  // The height of one line of the text's font.
  virtual int32_t LineHeight() = 0;
  // True when characters |first| and |last| lie on one line when the text
  // is wrapped at |width|.
  virtual bool OnOneLine(int32_t width, size_t first, size_t last) = 0;
};

// The text's extent laid out at a width: the width it takes, its height and
// how many times the width was widened by one pixel to keep the widest line
// whole.
struct TTextExtent {
  int32_t width = 0;
  int32_t height = 0;
  int32_t widenings = 0;
};

// The measurements a box keeps of its text: taken when the text is set
// (MeasureWords), used by every layout until the next text.
class TBoxMeasure {
 public:
  // Measures the widest word (plus one pixel), the line height and the
  // text's height when wrapped at the widest word.
  void MeasureWords(TTextMeasurer& text);
  // The text's extent at |width| pixels (an entry field: one line at that
  // width). Measured at |width| when that is wider than the widest word,
  // else the widest word's wrap. The widening stops at |limit| (the
  // window's width). Measures the words first when that has not been done.
  TTextExtent MeasureRect(TTextMeasurer& text, int32_t width, int32_t limit);
  // Forgets the measurements (a new text or font).
  void Reset() { *this = TBoxMeasure(); }

  bool entry = false;         // the box is a single-line entry field
  int32_t widestWord = 0;     // widest word plus 1; 0 not yet measured
  int32_t wrappedHeight = 0;  // height at the widest word's width
  int32_t lineHeight = 0;     // 0 not yet measured
};

// What the layout needs of the box's window and its place.
struct TBoxLayoutInput {
  const TImageLayout* layout = nullptr;  // the window's geometry
  bool editMode = false;
  int32_t windowWidth = 0;  // the widening of a line stops here
  // The place in image units: GetX, GetY, GetWidth, and the height
  // (HeightUnits at scale 0; lines of text already turned into units).
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool centre = false;  // the own box's centre option
  // The box.
  int32_t border = 1;  // border width
  int32_t frameX = 0;  // room of a sizing frame on each side (movable boxes), else 0
  int32_t frameY = 0;
  int32_t scrollBarWidth = 16;
};

// Where a box lies and where its text lies in it.
struct TBoxLayout {
  // The box in the window's client area, before scrolling (add the scroll
  // position's negative to draw it), the border included.
  TLayoutRect box;
  // The text inside the box's interior (the box less its border; less the
  // scroll bar when one is shown): its top-left corner, the width at which
  // it wraps and its height.
  TLayoutRect text;
  bool scrollBar = false;
  int32_t widenings = 0;
};

// Lays a box out: its size from the place and its text, its position from
// the place (in a scaled window: in preview mode grown about the place's
// centre and kept inside the drawn picture, in edit mode laid out at full
// size and shrunk with the picture), and its text's rectangle (at most 3
// pixels from the left, or centred with the centre option). A picture of
// no size or a zero scale gives a box of one line at the picture's corner.
TBoxLayout LayoutText(const TBoxLayoutInput& in, TBoxMeasure& measure, TTextMeasurer& text);

}  // namespace nivra
