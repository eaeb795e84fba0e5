/*
 * Draws the editor's 23 state pictures once and keeps them in one image list for the rest of the
 * run. Each picture is painted into a memory bitmap by a Painter and given alpha by
 * PaintTransparent. Check boxes and radio buttons may also get a mark of their own, laid on with
 * Over. Build adds all 23 in index order, then the same 23 with the slash over them. StateIcons
 * builds the list on its first call only, so the style window passed then decides the look for
 * every later call.
 */
#include "shell/state_icons_wx.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/renderer.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "shell/state_icons.h"

namespace nivra {

// Paints twice, on white and on black, and takes each pixel's alpha from how far the two shots
// differ; the colour is the black-ground shot divided by that alpha. Example: a half-opaque red
// edge gives (255,128,128) on white and (128,0,0) on black, so diff is (127+128+128)/3 = 127,
// alpha 128 and red 128*255/128 = 255.
wxImage PaintTransparent(const wxSize& size, const std::function<void(wxDC& dc)>& paint) {
  wxImage shot[2];
  const wxColour grounds[2] = {*wxWHITE, *wxBLACK};
  for (int i = 0; i < 2; ++i) {
    wxBitmap bmp(size.x, size.y, 24);
    {
      wxMemoryDC dc(bmp);
      dc.SetBackground(wxBrush(grounds[i]));
      dc.Clear();
      paint(dc);
    }
    shot[i] = bmp.ConvertToImage();
  }
  // What differs between the two grounds is the picture's transparency.
  wxImage out(size.x, size.y);
  out.InitAlpha();
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const int w[3] = {shot[0].GetRed(x, y), shot[0].GetGreen(x, y), shot[0].GetBlue(x, y)};
      const int b[3] = {shot[1].GetRed(x, y), shot[1].GetGreen(x, y), shot[1].GetBlue(x, y)};
      const int diff = ((w[0] - b[0]) + (w[1] - b[1]) + (w[2] - b[2])) / 3;
      const int alpha = std::clamp(255 - diff, 0, 255);
      unsigned char c[3] = {0, 0, 0};
      if (alpha > 0) {
        for (int k = 0; k < 3; ++k)
          c[k] = static_cast<unsigned char>(std::min(255, b[k] * 255 / alpha));
      }
      out.SetRGB(x, y, c[0], c[1], c[2]);
      out.SetAlpha(x, y, static_cast<unsigned char>(alpha));
    }
  }
  return out;
}

namespace {

using Painter = std::function<void(wxDC& dc, wxWindow* style)>;

wxImage Render(const Painter& paint, wxWindow* style) {
  return PaintTransparent(wxSize(kStateIconWidth, kStateIconHeight),
                          [&](wxDC& dc) { paint(dc, style); });
}

// `top` drawn over `base` (both with transparency).
wxImage Over(const wxImage& base, const wxImage& top) {
  wxImage out = base.Copy();
  for (int y = 0; y < out.GetHeight(); ++y) {
    for (int x = 0; x < out.GetWidth(); ++x) {
      const int ta = top.GetAlpha(x, y);
      const int ba = base.GetAlpha(x, y);
      // Usual over compositing: top alpha 128 over an opaque base gives 128 + 255*127/255 = 255,
      // so the result stays opaque; pixels empty in both are left as copied.
      const int a = ta + ba * (255 - ta) / 255;
      if (a == 0)
        continue;
      auto mix = [&](int t, int b) {
        return static_cast<unsigned char>((t * ta + b * ba * (255 - ta) / 255) / a);
      };
      out.SetRGB(x, y, mix(top.GetRed(x, y), base.GetRed(x, y)),
                 mix(top.GetGreen(x, y), base.GetGreen(x, y)),
                 mix(top.GetBlue(x, y), base.GetBlue(x, y)));
      out.SetAlpha(x, y, static_cast<unsigned char>(a));
    }
  }
  return out;
}

// The renderer's box size is capped at 14 by 14 and centred in the 20 by 16 cell, so a 13 by 13
// box lands at (3, 1).
wxRect BoxRect(wxWindow* style) {
  wxSize s = wxRendererNative::Get().GetCheckBoxSize(style);
  s.x = std::min(s.x, 14);
  s.y = std::min(s.y, 14);
  return wxRect((kStateIconWidth - s.x) / 2, (kStateIconHeight - s.y) / 2, s.x, s.y);
}

void Tick(wxDC& dc, const wxRect& r, const wxColour& colour) {
  dc.SetPen(wxPen(colour, 2));
  const wxPoint points[] = {{r.x + 3, r.y + r.height / 2},
                            {r.x + r.width / 2 - 1, r.y + r.height - 4},
                            {r.x + r.width - 3, r.y + 3}};
  dc.DrawLines(3, points);
}

// The radio form's mark is a filled circle whose radius is a quarter of the box width, at least 2,
// so 14 wide gives radius 3.
void Dot(wxDC& dc, const wxRect& r, const wxColour& colour) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  dc.DrawCircle(r.x + r.width / 2, r.y + r.height / 2, std::max(2, r.width / 4));
}

// A box's colours taken half way to grey: the "on grey" coding states,
// whose attribute the list cannot change, must not look like the others
// whatever the desktop's theme draws for a disabled box.
wxImage Greyed(wxImage im) {
  for (int y = 0; y < im.GetHeight(); ++y) {
    for (int x = 0; x < im.GetWidth(); ++x) {
      // Each channel moves half way to 150: 0 becomes 75 and 255 becomes 202, while alpha is left
      // as it was.
      auto grey = [](int c) { return static_cast<unsigned char>((c * 5 + 150 * 5) / 10); };
      im.SetRGB(x, y, grey(im.GetRed(x, y)), grey(im.GetGreen(x, y)), grey(im.GetBlue(x, y)));
    }
  }
  return im;
}

// The six coding states as check boxes or radio buttons: the renderer's box,
// greyed for the states "on grey", and a mark of our own where the
// renderer has none (a grey tick on a plain box, a black tick on grey).
wxImage Box(int state, bool radio, wxWindow* style) {
  int flags = 0;
  bool greyed = false;
  bool ownMark = false;
  wxColour mark = *wxBLACK;
  // Uncoded and any other value take the default, a plain empty box with no mark; complex-coded
  // keeps the black mark.
  switch (state) {
    case kIconCoded:
      flags = wxCONTROL_CHECKED;
      break;
    case kIconImplicit:
      ownMark = true;
      mark = wxColour(150, 150, 150);
      break;
    case kIconCodedComplex:
      greyed = true;
      ownMark = true;
      break;
    case kIconGrey:
      greyed = true;
      break;
    case kIconImplicitComplex:
      greyed = true;
      ownMark = true;
      mark = wxColour(120, 120, 120);
      break;
    default:
      break;
  }
  if (greyed)
    flags |= wxCONTROL_DISABLED;
  wxImage box = Render(
      [flags, radio](wxDC& dc, wxWindow* w) {
        if (radio)
          wxRendererNative::Get().DrawRadioBitmap(w, dc, BoxRect(w), flags);
        else
          wxRendererNative::Get().DrawCheckBox(w, dc, BoxRect(w), flags);
      },
      style);
  // Greying comes after the renderer's disabled drawing and before the own mark, so the mark keeps
  // its full colour.
  if (greyed)
    box = Greyed(box);
  if (!ownMark)
    return box;
  const wxImage own = Render(
      [radio, mark](wxDC& dc, wxWindow* w) {
        if (radio)
          Dot(dc, BoxRect(w), mark);
        else
          Tick(dc, BoxRect(w), mark);
      },
      style);
  return Over(box, own);
}

// type must be 0 to 7, because it indexes the letter string and the colour table unchecked; the
// letter is centred in a 14 by 14 rounded square at (3, 1).
Painter TypeLetter(int type) {
  static const char* const kLetters = "?UOIRTLC";
  static const wxColour kColours[] = {{128, 128, 128}, {40, 90, 200}, {0, 130, 130},
                                      {215, 120, 0},   {170, 50, 40}, {40, 140, 40},
                                      {120, 60, 160},  {0, 100, 160}};
  return [type](wxDC& dc, wxWindow*) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kColours[type]));
    dc.DrawRoundedRectangle(3, 1, 14, 14, 2);
    dc.SetFont(wxFont(wxFontInfo(8).Bold().Family(wxFONTFAMILY_SWISS)));
    dc.SetTextForeground(*wxWHITE);
    const wxString letter(kLetters[type]);
    const wxSize e = dc.GetTextExtent(letter);
    dc.DrawText(letter, 3 + (14 - e.x) / 2, 1 + (14 - e.y) / 2);
  };
}

Painter Line(int y) {
  return [y](wxDC& dc, wxWindow*) {
    dc.SetPen(wxPen(wxColour(90, 90, 90), 2));
    dc.DrawLine(5, y, 15, y);
  };
}

// Runs from the bottom-left (3, 14) to the top-right (17, 1) of the cell.
void Slash(wxDC& dc, wxWindow*) {
  dc.SetPen(wxPen(wxColour(255, 0, 0), 2));
  dc.DrawLine(3, kStateIconHeight - 2, kStateIconWidth - 3, 1);
}

// With neither a style window nor an application top window, a temporary frame is made for the
// renderer to follow and destroyed once all pictures are drawn.
std::unique_ptr<wxImageList> Build(wxWindow* style) {
  std::unique_ptr<wxFrame> temporary;
  if (style == nullptr && wxTheApp != nullptr)
    style = wxTheApp->GetTopWindow();
  if (style == nullptr) {
    temporary = std::make_unique<wxFrame>(nullptr, wxID_ANY, wxString());
    style = temporary.get();
  }
  std::vector<wxImage> plain;
  for (int t = kIconTypeFirst; t <= kIconTypeLast; ++t)
    plain.push_back(Render(TypeLetter(t), style));
  // Line(10) is the low line at index 8 and Line(6) the high one at index 9; the push order must
  // match the enum in shell/state_icons.h.
  plain.push_back(Render(Line(10), style));
  plain.push_back(Render(Line(6), style));
  for (bool radio : {false, true}) {
    for (int s = kIconCoded; s <= kIconImplicitComplex; ++s)
      plain.push_back(Box(s, radio, style));
  }
  const wxImage slash = Render(Slash, style);
  plain.push_back(slash);
  auto list =
      std::make_unique<wxImageList>(kStateIconWidth, kStateIconHeight, true, 2 * kIconCount);
  for (const wxImage& im : plain)
    list->Add(wxBitmap(im));
  // In the slashed set, picture n with the slash over it lands at n + 23, and the slash over
  // itself is included.
  for (const wxImage& im : plain)
    list->Add(wxBitmap(Over(im, slash)));
  if (temporary)
    temporary.release()->Destroy();
  return list;
}

}  // namespace

// style counts only on the first call; the list is released from its unique_ptr and never deleted.
wxImageList& StateIcons(wxWindow* style) {
  // Kept to the very end: bitmaps must not be freed after the toolkit.
  static wxImageList* list = nullptr;
  if (list == nullptr)
    list = Build(style).release();
  return *list;
}

}  // namespace nivra
