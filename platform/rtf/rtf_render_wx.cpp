/*
 * Turns the rich-text model into measured lines and draws them on a wxWidgets device context.
 * RtfFontOf and RtfColourOf map a character format onto toolkit objects. A Builder splits each run
 * into words, blanks, tabs and line breaks, places each piece at a running x and closes a line
 * when the width is passed. Each piece gets a baseline from the tallest parts of its line.
 * TRtfLayout keeps those lines, and Draw paints the same pieces at the same offsets; DrawRtfText
 * and RtfLineHeight build a model and go through that layout.
 */
#include "platform/rtf/rtf_render_wx.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/rtf/rtf_reader.h"

namespace nivra {

wxFont RtfFontOf(const TRtfDocument& doc, const TRtfCharFormat& f, const TRtfRenderDefaults& d) {
  const TRtfFont* entry = doc.FindFont(f.font);
  wxString face = entry != nullptr && !entry->name.empty() ? WxStringFromUtf8(entry->name) : d.face;
  // Sizes are half-points: 20 gives 10 points, and a raised or lowered run gets two thirds of
  // that, about 6.67. Anything below 1 point is raised to 1.
  double points = f.size / 2.0;
  if (f.vertical != TRtfVertical::kNone)
    points = points * 2 / 3;
  if (points < 1)
    points = 1;
  wxFont font(wxFontInfo(points)
                  .FaceName(face)
                  .Bold(f.bold)
                  .Italic(f.italic)
                  .Underlined(f.underline)
                  .Strikethrough(f.strike));
  if (!font.IsOk())
    font = wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
  return font;
}

wxColour RtfColourOf(const TRtfDocument& doc, const TRtfCharFormat& f,
                     const TRtfRenderDefaults& d) {
  const TRtfColour* c = doc.FindColour(f.colour);
  return c != nullptr ? wxColour(c->red, c->green, c->blue) : d.textColour;
}

namespace {

// The toolkit often reports no family for a font chosen by face name; the
// faces that stored texts name most get theirs here.
int FamilyOfFace(const std::string& face) {
  // Codes match the switch in FieldFontOf (1 roman, 2 swiss, 3 modern). Names are matched exactly
  // and case-sensitively, and an unlisted face gives 0.
  static constexpr struct {
    const char* face;
    int family;
  } kFaces[] = {
      {"Arial", 2},        {"Helvetica", 2},   {"Liberation Sans", 2}, {"DejaVu Sans", 2},
      {"Verdana", 2},      {"Tahoma", 2},      {"Times New Roman", 1}, {"Liberation Serif", 1},
      {"DejaVu Serif", 1}, {"Courier New", 3}, {"Liberation Mono", 3}, {"DejaVu Sans Mono", 3},
  };
  for (const auto& f : kFaces) {
    if (face == f.face)
      return f.family;
  }
  return 0;
}

}  // namespace

TFieldFont FieldFontOf(const wxFont& font) {
  TFieldFont f;
  if (!font.IsOk())
    return f;
  f.face = font.GetFaceName().utf8_string();
  switch (font.GetFamily()) {
    case wxFONTFAMILY_ROMAN:
      f.family = 1;
      break;
    case wxFONTFAMILY_SWISS:
      f.family = 2;
      break;
    case wxFONTFAMILY_MODERN:
    case wxFONTFAMILY_TELETYPE:
      f.family = 3;
      break;
    case wxFONTFAMILY_SCRIPT:
      f.family = 4;
      break;
    case wxFONTFAMILY_DECORATIVE:
      f.family = 5;
      break;
    default:
      f.family = FamilyOfFace(f.face);
      break;
  }
  const double points = font.GetFractionalPointSize();
  // Stored in half-points rounded to nearest, so 11 points gives 22 and 10.3 gives 21. A font
  // reporting no positive size gets 20.
  f.size = points > 0 ? static_cast<int>(std::lround(points * 2)) : 20;
  return f;
}

wxString WxStringFromUtf8(std::string_view utf8) {
  wxString out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size())
    out += wxUniChar(static_cast<wxUint32>(NextCodePoint(utf8, pos)));
  return out;
}

namespace {

// Fonts are made once per format during one layout.
class FontCache {
 public:
  FontCache(const TRtfDocument& doc, const TRtfRenderDefaults& d) : doc_(doc), d_(d) {}
  const wxFont& Get(const TRtfCharFormat& f) {
    // Colour is not in the key because it does not change the font. References into the std::map
    // stay valid as other formats are added, so Make can hold one while fetching another.
    const auto key = std::make_tuple(f.font, f.size, f.bold, f.italic, f.underline, f.strike,
                                     static_cast<int>(f.vertical));
    auto it = fonts_.find(key);
    if (it == fonts_.end())
      it = fonts_.emplace(key, RtfFontOf(doc_, f, d_)).first;
    return it->second;
  }

 private:
  const TRtfDocument& doc_;
  const TRtfRenderDefaults& d_;
  std::map<std::tuple<int, int, bool, bool, bool, bool, int>, wxFont> fonts_;
};

struct Metrics {
  int width = 0;
  int ascent = 0;
  int descent = 0;
};

Metrics Measure(wxDC& dc, const wxFont& font, const wxString& text) {
  wxCoord w = 0, h = 0, descent = 0;
  // An empty text is measured as one blank so that it still has a height, while its width stays 0.
  dc.GetTextExtent(text.empty() ? wxString(" ") : text, &w, &h, &descent, nullptr, &font);
  Metrics m;
  m.width = text.empty() ? 0 : w;
  m.ascent = h - descent;
  m.descent = descent;
  return m;
}

// A piece waiting for its line's baseline: its raise (negative) or drop
// (positive) against the line's baseline.
struct Pending {
  TRtfLayout::Piece piece;
  int ascent = 0;
  int descent = 0;
  int shift = 0;
};

// Places each paragraph's pieces into `lines_` one line at a time. x_ is the pen position on the
// open line, top_ is that line's top, and line_ holds the pieces still waiting for their baseline.
class Builder {
 public:
  Builder(wxDC& dc, const TRtfDocument& doc, int width, const TRtfRenderDefaults& d,
          std::vector<TRtfLayout::Line>& lines)
      : dc_(dc), doc_(doc), width_(width), fonts_(doc, d), d_(d), lines_(lines) {
    const wxSize ppi = dc.GetPPI();
    // A tab stop every half inch of the device, which is 48 pixels at 96 pixels per inch. A device
    // reporting no resolution is taken as 96.
    tabWidth_ = std::max(1, (ppi.x > 0 ? ppi.x : 96) / 2);
  }

  void Paragraph(const TRtfParagraph& p, const TRtfCharFormat& emptyFormat) {
    // lastFormat_ gives an empty line its height. A paragraph without runs uses the format carried
    // over by the caller.
    lastFormat_ = p.runs.empty() ? emptyFormat : p.runs.front().format;
    for (const TRtfRun& run : p.runs) {
      lastFormat_ = run.format;
      const wxString text = WxStringFromUtf8(run.text);
      size_t i = 0;
      while (i < text.length()) {
        const wxUniChar c = text[i];
        if (c == '\v') {
          EndLine();
          ++i;
          continue;
        }
        if (c == '\t') {
          Tab(run.format);
          ++i;
          continue;
        }
        size_t j = i;
        const bool blank = c == ' ';
        // A token is a run of blanks or a run of other characters, stopping at \v and \t; "ab  cd"
        // gives "ab", "  " and "cd".
        while (j < text.length() && text[j] != '\v' && text[j] != '\t' && (text[j] == ' ') == blank)
          ++j;
        const wxString token = text.Mid(i, j - i);
        if (blank) {
          // Blanks are added with no width check, so trailing blanks stay on a full line and may
          // pass the edge.
          Add(token, run.format);
        } else {
          Word(token, run.format);
        }
        i = j;
      }
    }
    EndLine();
  }

 private:
  void Word(wxString word, const TRtfCharFormat& f) {
    const wxFont& font = fonts_.Get(f);
    Metrics m = Measure(dc_, font, word);
    // A word that does not fit moves to a new line, unless the open line holds only blanks or
    // tabs; then it is broken here instead.
    if (width_ > 0 && x_ + m.width > width_ && HasText())
      EndLine();
    while (width_ > 0 && x_ + m.width > width_ && word.length() > 1) {
      // Longer than a line: break between characters, at least one per line.
      wxArrayInt extents;
      dc_.SetFont(font);
      // SetFont is needed because partial extents use the device context's current font. The
      // extents are cumulative widths: with width_ 30, x_ 0 and extents 8, 16, 24, 32, three
      // characters fit. At least one character goes per line so the loop advances, and it stops
      // once the whole rest fits by these extents.
      dc_.GetPartialTextExtents(word, extents);
      size_t fit = 0;
      while (fit < extents.size() && x_ + extents[fit] <= width_)
        ++fit;
      if (fit == 0)
        fit = 1;
      if (fit >= word.length())
        break;
      Add(word.Left(fit), f);
      EndLine();
      word = word.Mid(fit);
      m = Measure(dc_, font, word);
    }
    Add(word, f);
  }

  void Tab(const TRtfCharFormat& f) {
    // The next stop strictly past x_: with tabWidth_ 48, both x_ 50 and x_ 48 go to 96, so a tab
    // always moves right.
    const int next = (x_ / tabWidth_ + 1) * tabWidth_;
    Pending p = Make(wxString(), f);
    p.piece.drawn = false;
    p.piece.width = next - x_;
    line_.push_back(p);
    x_ = next;
  }

  Pending Make(const wxString& text, const TRtfCharFormat& f) {
    const wxFont& font = fonts_.Get(f);
    const Metrics m = Measure(dc_, font, text);
    Pending p;
    p.piece.text = text;
    p.piece.font = font;
    p.piece.colour = RtfColourOf(doc_, f, d_);
    p.piece.x = x_;
    p.piece.width = m.width;
    p.ascent = m.ascent;
    p.descent = m.descent;
    if (f.vertical != TRtfVertical::kNone) {
      TRtfCharFormat normal = f;
      normal.vertical = TRtfVertical::kNone;
      const Metrics full = Measure(dc_, fonts_.Get(normal), "A");
      // The shift comes from the normal-size font. With an ascent of 12, a superscript is raised 4
      // pixels and a subscript lowered 3.
      p.shift = f.vertical == TRtfVertical::kSuper ? -full.ascent / 3 : full.ascent / 4;
    }
    return p;
  }

  void Add(const wxString& text, const TRtfCharFormat& f) {
    Pending p = Make(text, f);
    x_ += p.piece.width;
    line_.push_back(p);
  }

  bool HasText() const {
    for (const Pending& p : line_) {
      if (!p.piece.text.empty() && p.piece.text.find_first_not_of(' ') != wxString::npos)
        return true;
    }
    return false;
  }

  void EndLine() {
    if (line_.empty()) {
      // An empty line has the height of its paragraph's format.
      Pending p = Make(wxString(), lastFormat_);
      p.piece.drawn = false;
      line_.push_back(p);
    }
    int above = 0;
    int below = 0;
    for (const Pending& p : line_) {
      // above and below are the extents on each side of the shared baseline, and a negative shift
      // adds to above. Normal text with ascent 10 and descent 3, beside a superscript with ascent
      // 7, descent 2 and shift -4, gives above 11 and below 3.
      above = std::max(above, p.ascent - p.shift);
      below = std::max(below, p.descent + p.shift);
    }
    TRtfLayout::Line line;
    line.top = top_;
    line.height = above + below;
    line.width = x_;
    for (Pending& p : line_) {
      p.piece.baseline = above + p.shift;
      line.pieces.push_back(std::move(p.piece));
    }
    top_ += line.height;
    lines_.push_back(std::move(line));
    line_.clear();
    x_ = 0;
  }

  wxDC& dc_;
  const TRtfDocument& doc_;
  int width_;
  FontCache fonts_;
  const TRtfRenderDefaults& d_;
  std::vector<TRtfLayout::Line>& lines_;
  std::vector<Pending> line_;
  TRtfCharFormat lastFormat_;
  int x_ = 0;
  int top_ = 0;
  int tabWidth_ = 48;
};

}  // namespace

TRtfLayout::TRtfLayout(wxDC& dc, const TRtfDocument& doc, int width,
                       const TRtfRenderDefaults& defaults) {
  // Word changes the device context's font while breaking long words, so the caller's font is
  // restored at the end.
  const wxFont saved = dc.GetFont();
  Builder b(dc, doc, width, defaults, lines_);
  // Starts as a default format and then carries each non-empty paragraph's last run format, so an
  // empty paragraph is as tall as the text before it.
  TRtfCharFormat previous;
  for (const TRtfParagraph& p : doc.paragraphs) {
    b.Paragraph(p, previous);
    if (!p.runs.empty())
      previous = p.runs.back().format;
  }
  int w = 0;
  int h = 0;
  for (const Line& l : lines_) {
    w = std::max(w, l.width);
    // Lines come in order from the top, so the last line's bottom is the total height.
    h = l.top + l.height;
  }
  size_ = wxSize(w, h);
  if (saved.IsOk())
    dc.SetFont(saved);
}

void TRtfLayout::Draw(wxDC& dc, const wxPoint& origin) const {
  const wxFont savedFont = dc.GetFont();
  const wxColour savedColour = dc.GetTextForeground();
  const int savedMode = dc.GetBackgroundMode();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (const Line& l : lines_) {
    for (const Piece& p : l.pieces) {
      if (!p.drawn || p.text.empty())
        continue;
      dc.SetFont(p.font);
      dc.SetTextForeground(p.colour);
      const Metrics m = Measure(dc, p.font, p.text);
      // DrawText takes the top-left corner, so the top is the baseline less the ascent of the same
      // font used in layout.
      dc.DrawText(p.text, origin.x + p.x, origin.y + l.top + p.baseline - m.ascent);
    }
  }
  if (savedFont.IsOk())
    dc.SetFont(savedFont);
  dc.SetTextForeground(savedColour);
  dc.SetBackgroundMode(savedMode);
}

int DrawRtfText(wxDC& dc, std::string_view text, int length, const wxRect& rect) {
  if (length >= 0)
    text = Utf8Prefix(text, static_cast<size_t>(length));
  std::string rtf;
  // A text of 5 bytes or fewer is never treated as a document, so "{\rtf" alone is drawn as text.
  if (text.size() > 5 && text.substr(0, 5) == "{\\rtf" && text.back() == '}') {
    rtf = std::string(text);
  } else {
    const wxColour c = dc.GetTextForeground();
    const uint32_t rgb =
        c.IsOk() ? (static_cast<uint32_t>(c.Red()) << 16) | (c.Green() << 8) | c.Blue() : 0;
    rtf = BuildDrawRtf(text, FieldFontOf(dc.GetFont()), rgb);
  }
  const TRtfDocument doc = ReadRtf(rtf);
  TRtfRenderDefaults d;
  if (dc.GetFont().IsOk())
    d.face = dc.GetFont().GetFaceName();
  if (dc.GetTextForeground().IsOk())
    d.textColour = dc.GetTextForeground();
  const int deviceWidth = dc.GetSize().GetWidth();
  // The layout width is the device width to the right of rect.x, at least 1. Text therefore wraps
  // at the device's right edge, and only the clipper keeps it inside `rect`.
  const TRtfLayout layout(dc, doc, std::max(1, deviceWidth - rect.x), d);
  wxDCClipper clip(dc, rect);
  layout.Draw(dc, rect.GetTopLeft());
  return 1;
}

int RtfLineHeight(wxDC& dc, const wxFont& font) {
  if (!font.IsOk())
    return dc.GetCharHeight();
  const TFieldFont f = FieldFontOf(font);
  TRtfDocument doc;
  // A one-font table and two paragraphs of "A" in the font's size. Width 0 turns wrapping off, so
  // there are two lines, and the second's top is the line height.
  doc.fonts.push_back(TRtfFont{0, FontFamilyWord(f.family), f.charset, f.face});
  TRtfCharFormat fmt;
  fmt.size = f.size;
  AppendText(doc.paragraphs[0], "A", fmt);
  doc.paragraphs.emplace_back();
  AppendText(doc.paragraphs[1], "A", fmt);
  TRtfRenderDefaults d;
  d.face = font.GetFaceName();
  const TRtfLayout layout(dc, doc, 0, d);
  const int gap = layout.Lines().size() == 2 ? layout.Lines()[1].top - layout.Lines()[0].top : 0;
  if (gap > 0)
    return gap;
  const wxFont saved = dc.GetFont();
  dc.SetFont(font);
  const int h = dc.GetCharHeight();
  if (saved.IsOk())
    dc.SetFont(saved);
  return h;
}

}  // namespace nivra
