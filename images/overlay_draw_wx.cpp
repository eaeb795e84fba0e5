/*
 * Draws the overlays of a picture: text-box frames, text and scroll bars, push buttons, hotspot
 * outlines and the caret. Each drawing routine makes a scoped Painter, which switches the device
 * context's graphics context to unantialiased copy or difference drawing. Without a graphics
 * context it switches the context's logical function instead, and it puts the old modes back when
 * it leaves scope. ScrollThumbRect and OutlineBounds only compute geometry: the first places the
 * thumb that DrawBoxScrollBar fills, and the second gives the area a window repaints to remove an
 * outline.
 */
#include "images/overlay_draw_wx.h"

#include <wx/graphics.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace nivra {

namespace {

// Strokes or fills with pixel-exact edges: through the device context's
// graphics context without antialiasing, in difference composition with
// white when |inverse|, else copying.
class Painter {
 public:
  Painter(wxDC& dc, bool inverse) : dc_(dc), gc_(dc.GetGraphicsContext()), inverse_(inverse) {
    if (gc_ != nullptr) {
      // The context keeps its own copy of these modes: they are set and
      // set back through it, never left to the state stack alone.
      oldAntialias_ = gc_->GetAntialiasMode();
      oldComposition_ = gc_->GetCompositionMode();
      // The state is pushed after the old modes are read, and the destructor restores the modes
      // before popping, undoing the steps in reverse order.
      gc_->PushState();
      gc_->SetAntialiasMode(wxANTIALIAS_NONE);
      gc_->SetCompositionMode(inverse ? wxCOMPOSITION_DIFF : wxCOMPOSITION_OVER);
    } else {
      // Without a graphics context the logical function stands in: wxINVERT for the inverse,
      // wxCOPY otherwise; only this branch uses oldFunction_.
      oldFunction_ = dc.GetLogicalFunction();
      dc.SetLogicalFunction(inverse ? wxINVERT : wxCOPY);
    }
  }
  ~Painter() {
    if (gc_ != nullptr) {
      gc_->SetCompositionMode(oldComposition_);
      gc_->SetAntialiasMode(oldAntialias_);
      gc_->PopState();
    } else
      dc_.SetLogicalFunction(oldFunction_);
  }
  // A copy would restore the modes and pop the graphics state a second time.
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The outline of |r| drawn inside its pixels with a pen of |width|.
  void Rectangle(const wxRect& r, const wxColour& colour, int width, wxPenStyle style) {
    if (r.width <= 0 || r.height <= 0)
      return;
    if (gc_ == nullptr) {
      dc_.SetPen(wxPen(Colour(colour), width, style));
      dc_.SetBrush(*wxTRANSPARENT_BRUSH);
      dc_.DrawRectangle(r);
      return;
    }
    // A stroke is centred on its path, so the path is moved in by half the pen. With width 2, a 10
    // x 10 rectangle at (0, 0) becomes an 8 x 8 path at (1, 1) whose pen covers pixels 0-1 and
    // 8-9, inside the rectangle. A pen wider than half the rectangle shrinks the path to 0, never
    // below.
    const double h = width / 2.0;
    gc_->SetPen(wxPen(Colour(colour), width, style));
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath path = gc_->CreatePath();
    path.AddRectangle(r.x + h, r.y + h, std::max(0.0, r.width - 2 * h),
                      std::max(0.0, r.height - 2 * h));
    gc_->StrokePath(path);
  }
  void Ellipse(const wxRect& r, const wxColour& colour, int width) {
    if (r.width <= 0 || r.height <= 0)
      return;
    if (gc_ == nullptr) {
      dc_.SetPen(wxPen(Colour(colour), width));
      dc_.SetBrush(*wxTRANSPARENT_BRUSH);
      dc_.DrawEllipse(r);
      return;
    }
    // The same half-pen inset as Rectangle keeps the ellipse inside |r|.
    const double h = width / 2.0;
    gc_->SetPen(wxPen(Colour(colour), width));
    gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath path = gc_->CreatePath();
    path.AddEllipse(r.x + h, r.y + h, std::max(0.0, r.width - 2 * h),
                    std::max(0.0, r.height - 2 * h));
    gc_->StrokePath(path);
  }
  void Line(wxPoint a, wxPoint b, const wxColour& colour, int width) {
    if (gc_ == nullptr) {
      dc_.SetPen(wxPen(Colour(colour), width));
      dc_.DrawLine(a, b);
      return;
    }
    // Half a pen moves both ends to the pixel's centre, so a 1-pixel line from (0, 0) runs through
    // (0.5, 0.5) and covers whole pixels rather than lying on their boundary.
    const double h = width / 2.0;
    gc_->SetPen(wxPen(Colour(colour), width));
    gc_->StrokeLine(a.x + h, a.y + h, b.x + h, b.y + h);
  }
  void Fill(const wxRect& r, const wxColour& colour) {
    if (r.width <= 0 || r.height <= 0)
      return;
    if (gc_ == nullptr) {
      dc_.SetPen(*wxTRANSPARENT_PEN);
      dc_.SetBrush(wxBrush(Colour(colour)));
      dc_.DrawRectangle(r);
      return;
    }
    gc_->SetPen(*wxTRANSPARENT_PEN);
    gc_->SetBrush(wxBrush(Colour(colour)));
    // A fill has no pen to inset, so the rectangle is used as it stands.
    gc_->DrawRectangle(r.x, r.y, r.width, r.height);
  }

 private:
  // What is drawn in difference composition: white inverts.
  wxColour Colour(const wxColour& c) const { return inverse_ ? *wxWHITE : c; }

  wxDC& dc_;
  // Null when the device context has no graphics context; every method then draws through the
  // device context itself.
  wxGraphicsContext* gc_;
  bool inverse_;
  wxRasterOperationMode oldFunction_ = wxCOPY;
  wxAntialiasMode oldAntialias_ = wxANTIALIAS_DEFAULT;
  wxCompositionMode oldComposition_ = wxCOMPOSITION_OVER;
};

}  // namespace

void DrawBoxFrame(wxDC& dc, const wxRect& box, const TBoxLook& look) {
  Painter p(dc, false);
  // The fill comes first, and the border is then drawn over its outermost pixels, so the border is
  // never covered.
  p.Fill(box, look.selected ? *wxBLACK : *wxWHITE);
  // The window-frame colour is the dark one of window text here (the
  // toolkit's frame colour is the light colour of its frames).
  const wxColour border = wxSystemSettings::GetColour(look.selected ? wxSYS_COLOUR_ACTIVEBORDER
                                                                    : wxSYS_COLOUR_WINDOWTEXT);
  // A border of 0 or less is still drawn one pixel wide.
  p.Rectangle(box, border, std::max(1, look.border),
              look.dottedBorder ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
}

void DrawBoxText(wxDC& dc, const TRtfLayout& layout, wxPoint origin, const wxRect& clip) {
  // An empty clip draws nothing; the clipper restores the previous clipping when it leaves scope.
  if (clip.width <= 0 || clip.height <= 0)
    return;
  wxDCClipper clipper(dc, clip);
  layout.Draw(dc, origin);
}

wxRect ScrollThumbRect(const wxRect& track, int position, int visible, int total) {
  // With everything visible, nothing to show or no track height, the thumb fills the whole track.
  if (total <= visible || total <= 0 || track.height <= 0)
    return track;
  // Example: a 10 x 200 track showing 100 of 400 from 150 gives a minimum of 10, a height of 200 x
  // 100 / 400 = 50 and a range of 300, so the top is (200 - 50) x 150 / 300 = 75.
  const int minimum = std::min(track.height, std::max(track.width, 8));
  // 64-bit arithmetic keeps track height times visible from overflowing int.
  const int height = std::max(minimum, static_cast<int>(int64_t{track.height} * visible / total));
  const int range = total - visible;
  const int pos = std::clamp(position, 0, range);
  const int top = static_cast<int>(int64_t{track.height - height} * pos / range);
  return {track.x, track.y + top, track.width, height};
}

void DrawBoxScrollBar(wxDC& dc, const wxRect& track, int position, int visible, int total) {
  Painter p(dc, false);
  p.Fill(track, wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR));
  p.Rectangle(track, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1, wxPENSTYLE_SOLID);
  wxRect thumb = ScrollThumbRect(track, position, visible, total);
  // The thumb is inset 2 pixels at the sides and 1 at the top and bottom, clear of the 1-pixel
  // track border.
  thumb.Deflate(2, 1);
  p.Fill(thumb, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
}

int ScrollBarWidth(wxWindow* window) {
  // The result is never narrower than 8, even when the toolkit has no value for the metric.
  return std::max(8, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window));
}

void DrawOverlayButton(wxWindow* window, wxDC& dc, const wxRect& rect, const wxString& label,
                       const wxFont& font, unsigned look) {
  // The toolkit's renderer draws neither the default look nor the focus:
  // the default button gets a dark frame round it, the focused one a focus
  // rectangle inside it.
  const bool isDefault = (look & kButtonDefault) != 0;
  wxRect face = rect;
  // The default button's face is one pixel smaller all round, so the dark frame drawn around
  // |rect| takes the freed outer pixels.
  if (isDefault)
    face.Deflate(1, 1);
  wxRendererNative::Get().DrawPushButton(window, dc, face,
                                         (look & kButtonPressed) != 0 ? int{wxCONTROL_PRESSED} : 0);
  if (isDefault) {
    Painter p(dc, false);
    p.Rectangle(rect, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 1, wxPENSTYLE_SOLID);
  }
  if ((look & kButtonFocused) != 0) {
    wxRect focus = face;
    // The focus rectangle lies 3 pixels inside the face.
    focus.Deflate(3, 3);
    wxRendererNative::Get().DrawFocusRect(window, dc, focus);
  }
  // The caller's font is put back after the label is drawn.
  const wxFont saved = dc.GetFont();
  dc.SetFont(font.IsOk() ? font : window->GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  wxRect text = face;
  // A pressed face shifts its label one pixel right and down.
  if ((look & kButtonPressed) != 0)
    text.Offset(1, 1);
  {
    // The clipper cuts a label longer than the face at the face's edge, and its scope ends before
    // the font is restored.
    wxDCClipper clip(dc, face);
    dc.DrawLabel(label, text, wxALIGN_CENTRE);
  }
  dc.SetFont(saved);
}

wxColour HotspotColour(uint32_t colourWord) {
  // Red is in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
  return wxColour(colourWord & 0xFF, (colourWord >> 8) & 0xFF, (colourWord >> 16) & 0xFF);
}

void DrawHotspotOutline(wxDC& dc, const wxRect& rect, uint32_t shape, const TOutlineStyle& style) {
  // Without its own colour, the painter draws in difference mode and replaces |style.colour| by
  // white.
  Painter p(dc, !style.ownColour);
  const int width = std::max(1, style.penWidth);
  switch (shape) {
    case 1: {
      wxRect outer = rect;
      // Inflating by a wxSize grows each side, so a 3 x 3 gap makes the outer frame 6 pixels wider
      // and higher.
      outer.Inflate(style.frameGap);
      p.Rectangle(outer, style.colour, width, wxPENSTYLE_SOLID);
      p.Rectangle(rect, style.colour, width, wxPENSTYLE_SOLID);
      break;
    }
    case 2:
      p.Rectangle(rect, style.colour, width, wxPENSTYLE_SOLID);
      break;
    case 3:
    case 4:
      // The end point is x + width, y + height, one past the rectangle's last pixel column and
      // row.
      p.Line(rect.GetTopLeft(), wxPoint(rect.x + rect.width, rect.y + rect.height), style.colour,
             width);
      break;
    case 5:
      p.Ellipse(rect, style.colour, width);
      break;
    default:
      break;
  }
}

wxRect OutlineBounds(const wxRect& rect, uint32_t shape, const TOutlineStyle& style) {
  // Normalised (a line may run in any direction), grown by the pen and,
  // for the double frame, by the gap.
  wxRect r(wxPoint(std::min(rect.x, rect.x + rect.width), std::min(rect.y, rect.y + rect.height)),
           wxSize(std::abs(rect.width) + 1, std::abs(rect.height) + 1));
  const int grow = std::max(1, style.penWidth) + 1;
  r.Inflate(grow, grow);
  // Only the double frame reaches out by its gap.
  if (shape == 1)
    r.Inflate(style.frameGap);
  return r;
}

void DrawCaret(wxDC& dc, wxPoint at) {
  Painter p(dc, true);
  // The painter is in inverse mode, so filling with white inverts the 4 x 4 pixels under |at|.
  p.Fill(wxRect(at, wxSize(4, 4)), *wxWHITE);
}

}  // namespace nivra
