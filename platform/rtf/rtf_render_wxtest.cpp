/*
 * Renders into an in-memory bitmap to check layout and drawing. It covers wrapping at blanks and
 * between characters, line breaks and empty paragraphs, and raised and lowered runs. It also
 * checks that ink stays inside the measured box and the clip rectangle, and that drawing stays
 * close to the toolkit's own. Whole documents with a colour table and the line-height and
 * field-font helpers are tested too. Canvas supplies a white 24-bit bitmap and finds the box of
 * its non-white pixels.
 */
#include "platform/rtf/rtf_render_wx.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/rtf/rtf_reader.h"

namespace nivra {
namespace {

TRtfDocument Read(const char* stored) {
  TRtfCharFormat base;
  base.size = 20;
  TRtfDocument doc = ReadRtf(stored, base);
  // Naming font 0 makes every run resolve to one installed face instead of the default face.
  doc.fonts.push_back(TRtfFont{0, "swiss", 0, "DejaVu Sans"});
  return doc;
}

struct Canvas {
  explicit Canvas(int w = 400, int h = 200) : bitmap(w, h, 24) {
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
  }
  ~Canvas() { dc.SelectObject(wxNullBitmap); }
  // The box of the pixels that are not white.
  wxRect Ink() {
    dc.SelectObject(wxNullBitmap);
    const wxImage img = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    int x0 = img.GetWidth(), y0 = img.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.GetHeight(); ++y) {
      for (int x = 0; x < img.GetWidth(); ++x) {
        if (img.GetRed(x, y) < 200 || img.GetGreen(x, y) < 200 || img.GetBlue(x, y) < 200) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      }
    }
    return x1 < 0 ? wxRect() : wxRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  }
  wxImage Image() {
    dc.SelectObject(wxNullBitmap);
    wxImage img = bitmap.ConvertToImage();
    dc.SelectObject(bitmap);
    return img;
  }
  wxBitmap bitmap;
  wxMemoryDC dc;
};

std::string LineText(const TRtfLayout::Line& l) {
  wxString s;
  for (const TRtfLayout::Piece& p : l.pieces)
    s += p.text;
  return s.utf8_string();
}

TEST(RtfRender, WrapsAtBlanksWithinTheWidth) {
  Canvas c;
  const TRtfDocument doc = Read("alpha beta gamma delta");
  const TRtfLayout one(c.dc, doc, 0);
  ASSERT_EQ(one.Lines().size(), 1u);
  const int full = one.GetSize().GetWidth();
  // At 60% of the one-line width, the text breaks after "beta ", keeping its trailing blank on the
  // first line.
  const TRtfLayout wrapped(c.dc, doc, full * 6 / 10);
  ASSERT_EQ(wrapped.Lines().size(), 2u);
  EXPECT_EQ(LineText(wrapped.Lines()[0]), "alpha beta ");
  EXPECT_EQ(LineText(wrapped.Lines()[1]), "gamma delta");
  for (const auto& l : wrapped.Lines())
    EXPECT_LE(l.width - 10, full * 6 / 10);  // a trailing blank may pass the edge
  // Lines stack with no gap: the second starts where the first ends.
  EXPECT_EQ(wrapped.Lines()[1].top, wrapped.Lines()[0].height);
  EXPECT_EQ(wrapped.GetSize().GetHeight(), 2 * wrapped.Lines()[0].height);
}

TEST(RtfRender, LongWordBreaksBetweenCharactersNeverInsideOne) {
  Canvas c;
  // Twelve escaped characters, each more than one byte in UTF-8. At 30 pixels the word must break
  // between characters, and joining the lines must give back the plain text.
  const TRtfDocument doc = Read("\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9\\'e9");
  const TRtfLayout layout(c.dc, doc, 30);
  ASSERT_GT(layout.Lines().size(), 1u);
  std::string all;
  for (const auto& l : layout.Lines()) {
    EXPECT_LE(l.width, 30);
    all += LineText(l);
  }
  EXPECT_EQ(all, PlainTextOf(doc));
}

TEST(RtfRender, ParagraphsLineBreaksAndEmptyLines) {
  Canvas c;
  const TRtfLayout layout(c.dc, Read("a\\line b\\par \\par c"), 0);
  // \line ends the first line, the first \par the second, the empty paragraph gives the third and
  // "c" the fourth.
  ASSERT_EQ(layout.Lines().size(), 4u);
  EXPECT_GT(layout.Lines()[2].height, 0);  // the empty paragraph keeps a line
  EXPECT_EQ(LineText(layout.Lines()[3]), "c");
}

TEST(RtfRender, SuperscriptRaisedSubscriptLowered) {
  Canvas c;
  const TRtfLayout layout(c.dc, Read("x\\super 2\\nosupersub y\\sub 3"), 0);
  ASSERT_EQ(layout.Lines().size(), 1u);
  const auto& p = layout.Lines()[0].pieces;
  // The space after \nosupersub ends the control word, so the runs are x, 2, y and 3, one piece
  // each.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_LT(p[1].baseline, p[0].baseline);
  EXPECT_GT(p[3].baseline, p[2].baseline);
  EXPECT_LT(p[1].font.GetFractionalPointSize(), p[0].font.GetFractionalPointSize());
}

TEST(RtfRender, WhatIsMeasuredIsWhatIsDrawn) {
  Canvas c;
  const TRtfDocument doc = Read("\\b Bold\\b0  and \\i italic\\i0  text that wraps\\par second");
  const TRtfLayout layout(c.dc, doc, 150);
  layout.Draw(c.dc, wxPoint(10, 20));
  const wxRect ink = c.Ink();
  ASSERT_FALSE(ink.IsEmpty());
  // The ink must lie inside the layout's size placed at the origin, and cover more than half its
  // height since two paragraphs are drawn.
  const wxRect box(10, 20, layout.GetSize().GetWidth(), layout.GetSize().GetHeight());
  EXPECT_TRUE(box.Contains(ink)) << "ink " << ink.x << "," << ink.y << " " << ink.width << "x"
                                 << ink.height << " box " << box.width << "x" << box.height;
  EXPECT_GT(ink.height, layout.GetSize().GetHeight() / 2);
}

TEST(RtfRender, DrawnTextMatchesTheToolkitsOwnDrawingWithinTolerance) {
  wxFont font(wxFontInfo(12).FaceName("DejaVu Sans").Bold());
  Canvas expected;
  expected.dc.SetFont(font);
  expected.dc.SetTextForeground(*wxBLACK);
  expected.dc.DrawText("Hello", 5, 5);

  Canvas drawn;
  drawn.dc.SetFont(wxFont(wxFontInfo(12).FaceName("DejaVu Sans")));
  drawn.dc.SetTextForeground(*wxBLACK);
  EXPECT_EQ(DrawRtfText(drawn.dc, "\\b Hello\\b0 ", -1, wxRect(5, 5, 300, 100)), 1);

  const wxImage a = expected.Image();
  const wxImage b = drawn.Image();
  long differing = 0;
  long inked = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      // Only red is compared, which is enough for black on white. Fewer than a tenth of the inked
      // count may differ by more than 64.
      const int da = std::abs(a.GetRed(x, y) - b.GetRed(x, y));
      if (a.GetRed(x, y) < 128)
        ++inked;
      if (da > 64)
        ++differing;
    }
  }
  ASSERT_GT(inked, 50);
  EXPECT_LT(differing, inked / 10);
}

TEST(RtfRender, DrawingIsClippedToTheRectangle) {
  Canvas c;
  c.dc.SetFont(wxFont(wxFontInfo(12).FaceName("DejaVu Sans")));
  // The device is far wider than the rectangle, so the line does not wrap at 40 pixels; only
  // clipping keeps its ink inside.
  DrawRtfText(c.dc, "a long line of text that goes far beyond the cell", -1,
              wxRect(10, 10, 40, 12));
  const wxRect ink = c.Ink();
  EXPECT_TRUE(wxRect(10, 10, 40, 12).Contains(ink));
}

TEST(RtfRender, WholeDocumentsAreDrawnAsTheyStand) {
  Canvas c;
  c.dc.SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
  c.dc.SetTextForeground(*wxBLACK);
  DrawRtfText(c.dc, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red}", -1,
              wxRect(0, 0, 100, 40));
  const wxImage img = c.Image();
  bool red = false;
  for (int y = 0; y < 40 && !red; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 80 && img.GetBlue(x, y) < 80) {
        red = true;
        break;
      }
    }
  }
  EXPECT_TRUE(red);
  // Five characters are not a document: drawn as a stored text, harmlessly.
  EXPECT_EQ(DrawRtfText(c.dc, "{\\rtf", -1, wxRect(0, 0, 100, 40)), 1);
}

TEST(RtfRender, LineHeightIsTheGapBetweenTwoLines) {
  Canvas c;
  const wxFont font(wxFontInfo(10).FaceName("DejaVu Sans"));
  const int h = RtfLineHeight(c.dc, font);
  c.dc.SetFont(font);
  // The gap may differ from the toolkit's character height by 2 less to 4 more.
  EXPECT_GE(h, c.dc.GetCharHeight() - 2);
  EXPECT_LE(h, c.dc.GetCharHeight() + 4);
  EXPECT_EQ(RtfLineHeight(c.dc, wxNullFont), c.dc.GetCharHeight());
}

TEST(RtfRender, FieldFontDescribesTheToolkitFont) {
  const TFieldFont f =
      FieldFontOf(wxFont(wxFontInfo(11).FaceName("DejaVu Serif").Family(wxFONTFAMILY_ROMAN)));
  EXPECT_EQ(f.face, "DejaVu Serif");
  // 11 points is stored as 22 half-points.
  EXPECT_EQ(f.size, 22);
  EXPECT_EQ(WxStringFromUtf8("a\xC3").length(), 2u);  // a malformed byte is kept as U+FFFD
}

}  // namespace
}  // namespace nivra
