#include "images/overlay_text_wx.h"

#include <wx/settings.h>

#include <algorithm>

#include "images/overlay_font_wx.h"
#include "platform/rtf/rtf_reader.h"

namespace nivra {

namespace {

// The characters a piece stands for: its text, or one for a tab.
size_t CharCount(const TRtfLayout::Piece& p) {
  if (!p.drawn && p.text.empty())
    return p.width > 0 ? 1 : 0;
  return p.text.length();
}

// A piece that is not only blanks (a tab counts as content).
bool HasContent(const TRtfLayout::Piece& p) {
  if (!p.drawn && p.text.empty())
    return p.width > 0;
  return p.text.find_first_not_of(' ') != wxString::npos;
}

struct LineSpan {
  int32_t width = 0;  // without trailing blanks
  size_t first = 0;
  size_t last = 0;
  bool content = false;
};

std::vector<LineSpan> Spans(const TRtfLayout& layout) {
  std::vector<LineSpan> spans;
  size_t pos = 0;
  for (const TRtfLayout::Line& line : layout.Lines()) {
    LineSpan s;
    s.first = pos;
    s.last = pos;
    for (const TRtfLayout::Piece& p : line.pieces) {
      const size_t n = CharCount(p);
      if (HasContent(p)) {
        s.content = true;
        s.width = std::max(s.width, p.x + p.width);
        // The last character that is not a blank.
        size_t last = n == 0 ? 0 : n - 1;
        if (p.drawn) {
          const size_t i = p.text.find_last_not_of(' ');
          last = i == wxString::npos ? 0 : i;
        }
        s.last = pos + last;
      }
      pos += n;
    }
    spans.push_back(s);
  }
  return spans;
}

}  // namespace

TBoxText MakeBoxText(std::string_view text, const wxFont& font, bool inverse) {
  const wxFont f = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  TBoxText out;
  out.doc = ReadRtf(BuildOverlayBoxRtf(text, BoxFontOf(f)));
  out.defaults.face = f.GetFaceName();
  if (inverse) {
    out.defaults.textColour = *wxWHITE;
    for (TRtfParagraph& p : out.doc.paragraphs) {
      for (TRtfRun& r : p.runs)
        r.format.colour = 0;
    }
  }
  return out;
}

TRtfTextMeasurer::TRtfTextMeasurer(wxDC& dc, const TBoxText& text, const wxFont& font)
    : dc_(dc),
      text_(text),
      font_(font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {}

const TRtfLayout& TRtfTextMeasurer::LayoutAt(int32_t width) {
  if (layout_ == nullptr || width != width_) {
    layout_ = std::make_unique<TRtfLayout>(dc_, text_.doc, width, text_.defaults);
    width_ = width;
  }
  return *layout_;
}

int32_t TRtfTextMeasurer::WidestWord() {
  int32_t widest = 0;
  for (const TRtfLayout::Line& line : LayoutAt(0).Lines()) {
    for (const TRtfLayout::Piece& p : line.pieces) {
      if (p.drawn && HasContent(p))
        widest = std::max(widest, p.width);
    }
  }
  return widest;
}

TWrappedText TRtfTextMeasurer::Wrap(int32_t width) {
  // A width of 0 or less means no wrapping to the renderer: one pixel is
  // the narrowest wrap.
  const TRtfLayout& layout = LayoutAt(std::max(width, 1));
  TWrappedText out;
  out.lines = std::max<int32_t>(1, static_cast<int32_t>(layout.Lines().size()));
  out.height = std::max(layout.GetSize().GetHeight(), LineHeight());
  for (const LineSpan& s : Spans(layout)) {
    if (s.content && s.width > out.widestLine) {
      out.widestLine = s.width;
      out.first = s.first;
      out.last = s.last;
    }
  }
  return out;
}

int32_t TRtfTextMeasurer::LineHeight() {
  return RtfLineHeight(dc_, font_);
}

bool TRtfTextMeasurer::OnOneLine(int32_t width, size_t first, size_t last) {
  // The line of a character: the last line that starts at or before it
  // (a line without characters starts where the next one does).
  const std::vector<LineSpan> spans = Spans(LayoutAt(std::max(width, 1)));
  const auto lineOf = [&spans](size_t c) {
    size_t line = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].first <= c)
        line = i;
    }
    return line;
  };
  return lineOf(first) == lineOf(last);
}

}  // namespace nivra
