// Drawing primitives of overlays on a picture, shared by the editor's image
// windows and the annotation editor's figure windows: a text box's frame,
// text and scroll bar, a push button, a hotspot outline and the focus caret.
// Each program passes its own look (border, pen width, colours).
//
// The toolkit has no exclusive-or drawing: an outline drawn normally is the
// inverse of the picture under it (difference composition with white), one
// in its own colour is copied in that colour. Drawing either again does not
// remove it; the window removes an outline by repainting its bounds
// (OutlineBounds) from its paint handler, which draws every outline that is
// still shown.
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <cstdint>

#include "platform/rtf/rtf_render_wx.h"

namespace nivra {

// --- Text boxes ---

struct TBoxLook {
  bool selected = false;      // white text on black, else black on white
  bool dottedBorder = false;  // a dotted border (a selectable box with the focus)
  int border = 1;             // border width in pixels
};

// Fills |box| (opaque) and draws its border through its outermost pixels,
// in the active-border colour when selected, else the colour of window
// frames (the window-text colour).
void DrawBoxFrame(wxDC& dc, const wxRect& box, const TBoxLook& look);

// Draws |layout| with its top-left corner at |origin|, clipped to |clip|.
void DrawBoxText(wxDC& dc, const TRtfLayout& layout, wxPoint origin, const wxRect& clip);

// The thumb of a vertical scroll bar in |track| that shows |visible| of
// |total| pixels from |position|: at least as high as the track is wide.
wxRect ScrollThumbRect(const wxRect& track, int position, int visible, int total);
// Draws that scroll bar: the track and its thumb.
void DrawBoxScrollBar(wxDC& dc, const wxRect& track, int position, int visible, int total);

// The width of a vertical scroll bar on |window| (the toolkit's metric, at
// least 8 pixels).
int ScrollBarWidth(wxWindow* window);

// --- Push buttons ---

enum TButtonLook : unsigned {
  kButtonDefault = 1u << 0,  // the default button's look
  kButtonPressed = 1u << 1,
  kButtonFocused = 1u << 2,
};

// Draws a push button through the toolkit's renderer on |window|, its label
// centred in |font| (an invalid font: the window's).
void DrawOverlayButton(wxWindow* window, wxDC& dc, const wxRect& rect, const wxString& label,
                       const wxFont& font, unsigned look);

// --- Hotspot outlines ---

struct TOutlineStyle {
  bool ownColour = false;  // copied in |colour|; else the inverse of the picture
  wxColour colour = *wxBLACK;
  int penWidth = 1;
  // The double frame's outer rectangle lies this far outside the inner one.
  wxSize frameGap{3, 3};
};

// The colour of a hotspot's colour word (0x00BBGGRR in bits 0-23).
wxColour HotspotColour(uint32_t colourWord);

// Draws the outline of |shape| (1 double frame, 2 rectangle, 3 and 4 a line
// from the top-left to the bottom-right corner, 5 ellipse; other shapes
// nothing) in |rect|, inside the rectangle's pixels.
void DrawHotspotOutline(wxDC& dc, const wxRect& rect, uint32_t shape, const TOutlineStyle& style);
// The pixels that outline may cover.
wxRect OutlineBounds(const wxRect& rect, uint32_t shape, const TOutlineStyle& style);

// --- Focus ---

// The 4 x 4 caret at |at|: the inverse of what lies under it.
void DrawCaret(wxDC& dc, wxPoint at);

}  // namespace nivra
