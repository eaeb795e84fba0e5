// Lays out and draws the rich-text model on any device context (window,
// memory bitmap, printer), wrapping at a given width. What the layout
// measures is exactly what Draw paints: both use the same pieces at the same
// positions. The attribute grid, the overlay text boxes and printing draw
// stored texts through this renderer.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <string_view>
#include <vector>

#include "platform/rtf/rtf_model.h"
#include "platform/rtf/stored_text.h"

namespace nivra {

// What the model leaves open: the face of a font number the font table
// lacks, and the automatic colour.
struct TRtfRenderDefaults {
  wxString face = "Arial";
  wxColour textColour = *wxBLACK;
};

// The font of format `f`: face from the document's font table (else the
// default face), size in half-points (two thirds of it for superscript and
// subscript), weight, style, underline and strike-out.
wxFont RtfFontOf(const TRtfDocument& doc, const TRtfCharFormat& f, const TRtfRenderDefaults& d);

// The colour of format `f`: its colour-table entry, or the default colour.
wxColour RtfColourOf(const TRtfDocument& doc, const TRtfCharFormat& f, const TRtfRenderDefaults& d);

// The field font that describes `font` in an RTF header.
TFieldFont FieldFontOf(const wxFont& font);

// The text converted to a wxString without losing or splitting characters:
// malformed UTF-8 bytes become U+FFFD.
wxString WxStringFromUtf8(std::string_view utf8);

class TRtfLayout {
 public:
  // One piece of text of one format on one line; x is relative to the line
  // start, `baseline` the offset of its baseline from the line's top.
  struct Piece {
    wxString text;
    wxFont font;
    wxColour colour;
    int x = 0;
    int width = 0;
    int baseline = 0;
    bool drawn = true;  // false for tabs and line ends
  };
  struct Line {
    int top = 0;
    int height = 0;
    int width = 0;
    std::vector<Piece> pieces;
  };

  // Lays out `doc` with the fonts of `dc`. Lines wrap at blanks to stay
  // within `width` pixels; a word longer than a line is broken between
  // characters. `width` <= 0 means no wrapping. A tab advances to the next
  // multiple of half an inch of the device.
  TRtfLayout(wxDC& dc, const TRtfDocument& doc, int width,
             const TRtfRenderDefaults& defaults = TRtfRenderDefaults{});

  // Width of the widest line and the height of all lines.
  wxSize GetSize() const { return size_; }
  const std::vector<Line>& Lines() const { return lines_; }

  // Draws the layout with its top-left corner at `origin`.
  void Draw(wxDC& dc, const wxPoint& origin) const;

 private:
  std::vector<Line> lines_;
  wxSize size_;
};

// Draws a stored text or a complete RTF document into `rect` of `dc` (the
// replacement of the system's text drawing for cells and overlays): a text
// longer than 5 bytes that begins with "{\rtf" and ends with "}" is drawn as
// it stands, any other text is wrapped into a document in the device
// context's font and text colour. `length` -1 means the whole text; a shorter
// length never cuts a UTF-8 character. The text wraps only at the device's
// right edge and is clipped to `rect`. Returns 1.
int DrawRtfText(wxDC& dc, std::string_view text, int length, const wxRect& rect);

// The distance between the tops of two lines of "A" in `font`, as the
// renderer lays them out on `dc`; the font's character height when that
// comes out as 0.
int RtfLineHeight(wxDC& dc, const wxFont& font);

}  // namespace nivra
