/*
 * Lays out text boxes, entry fields and buttons over a picture in image units, where the 0.001 and
 * 1000 factors convert between units and the image's pixel size. TPlainTextMeasurer wraps text at
 * a pixel width, caches the width of its widest word, and reports the wrapped text with its width
 * and height. LayoutTextBox calls it several times to decide whether a vertical scroll bar is
 * needed, how far the window must widen, and where the text sits in the client area. PlaceTextBox
 * and PlaceEntryField turn a box into a window rectangle from the layout's offsets and unit sizes,
 * and ScaledButtonPosition keeps a button in its relation to the scaled picture. Without a layout,
 * the box is returned unchanged.
 */
#include "annotator/core/text_box_layout.h"

#include <algorithm>

#include "annotator/core/overlay_font.h"
#include "util/ascii.h"

namespace kelvarn {

using nivra::TruncToInt32;

namespace {

using nivra::IsAsciiSpace;

int32_t Trunc(double v) {
  return TruncToInt32(v);
}

// a x b / c rounded to the nearest integer; false when c is 0.
bool MulDivRound(int64_t a, int64_t b, int64_t c, int32_t& result) {
  // Halves are rounded away from zero: 7·1/2 gives (7+1)/2 = 4, and -7·1/2 gives (-7-1)/2 = -4.
  // The quotient is clamped into the int32 range.
  if (c == 0)
    return false;
  const int64_t p = a * b;
  const int64_t half = (c < 0 ? -c : c) / 2;
  const int64_t q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
  result = static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
  return true;
}

// The box height in image units: its own, or its whole lines at |scale|.
int32_t HeightUnits(const TTextBoxParams& p, double scale) {
  // Line-based heights are converted from whole lines by LinesToImageUnits.
  if (!p.heightInLines)
    return p.box.h;
  return LinesToImageUnits(&p.box, p.textHeight, p.layout->imageHeight, scale, p.metrics.borderY);
}

// The window's place at the box (no frame): x, y, width and the height
// with its minimum |minimum|.
TLayoutRect PlaceAtBox(const TTextBoxParams& p, int32_t minimum) {
  const TImageLayout& l = *p.layout;
  const double sy = l.GetScale(true);
  // Adding 0.5 before truncating rounds non-negative positions; a negative position is clamped to
  // 0.
  const int32_t x = std::max(0, Trunc(l.xOffset + p.box.x * l.unitsX + 0.5));
  const int32_t y = std::max(0, Trunc(l.yOffset + p.box.y * l.unitsY + 0.5));
  // The window is never narrower than 2 pixels.
  const int32_t width = std::max(2, Trunc(p.box.w * l.unitsX + 0.5));
  // Design mode converts lines at scale 1.0; otherwise the vertical display scale is used.
  const int32_t hu = HeightUnits(p, p.designMode ? 1.0 : sy);
  const int32_t height = std::max(minimum, Trunc(hu * l.unitsY + 0.5));
  return {x, y, width, height};
}

// One line of the font plus |extra| pixels, at the display scale in a
// scaled window in design mode.
int32_t MinimumLine(const TTextBoxParams& p, int32_t extra) {
  // A text height of 12 gives 13; in a scaled design-mode layout at scale 1.5 that becomes
  // Trunc(19.5) = 19, and PlaceTextBox adds 2 for 21.
  int32_t m = p.textHeight + 1;
  if (p.layout->scaled && p.designMode)
    m = Trunc(p.layout->GetScale(true) * m);
  return m + extra;
}

}  // namespace

// --- Plain text ---

TPlainTextMeasurer::TPlainTextMeasurer(std::string text, int32_t textHeight)
    : text_(std::move(text)), textHeight_(std::max(1, textHeight)) {}

int32_t TPlainTextMeasurer::MaxWordWidth() {
  // Once a width of 1 or more is stored, the scan is skipped. Text with no words stores 0 and is
  // scanned again on every call.
  if (maxWordWidth_ >= 1 || text_.empty())
    return maxWordWidth_;
  int32_t widest = 0;
  int32_t count = 0;
  size_t i = 0;
  while (i < text_.size()) {
    while (i < text_.size() && IsAsciiSpace(text_[i]))
      ++i;
    if (i >= text_.size())
      break;
    const size_t start = i;
    while (i < text_.size() && !IsAsciiSpace(text_[i]))
      ++i;
    // Each maximal run of non-blank characters is measured as one word.
    widest = std::max(widest, TextWidth(std::string_view(text_).substr(start, i - start)));
    ++count;
  }
  maxWordWidth_ = widest;
  wordCount_ = count;
  return maxWordWidth_;
}

// CR, LF and CR LF each end a line, so "a\r\nb" gives "a" and "b". A break at the end adds a final
// empty line, and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      start = ++i;
      continue;
    }
    ++i;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TPlainTextMeasurer::TWrap TPlainTextMeasurer::WrapWithStarts(int32_t width,
                                                             std::vector<size_t>* starts) {
  // The width is never narrower than the widest word, so WrapText(1) puts each word on a line of
  // its own.
  width = std::max(width, MaxWordWidth());
  TWrap out;
  const std::string_view t(text_);
  if (starts != nullptr)
    starts->assign(1, 0);
  // A line breaks at the last blank before the part that no longer fits,
  // and after each line feed. The result grows as it is built, whatever the
  // words and blanks.
  size_t lineStart = 0;
  size_t lastBreak = 0;
  // The loop runs one step past the end, so the last piece is measured at i == size.
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && !IsAsciiSpace(t[i]))
      continue;
    // At each blank, the text since the line start is measured. If it is too wide, the line ends
    // at the previous blank, which is dropped: when "aa bb cc" is too wide, "aa bb" is emitted and
    // "cc" starts the next line.
    if (lastBreak != lineStart && TextWidth(t.substr(lineStart, i - lineStart)) > width) {
      out.text.append(t.substr(lineStart, lastBreak - lineStart));
      out.text.append("\r\n");
      lineStart = lastBreak + 1;
      if (starts != nullptr)
        starts->push_back(lineStart);
    }
    if (i == t.size()) {
      out.text.append(t.substr(lineStart));
    } else if (t[i] == '\n') {
      // The line feed is copied into the result, and the next line starts right after it.
      out.text.append(t.substr(lineStart, i + 1 - lineStart));
      lineStart = i + 1;
      if (starts != nullptr)
        starts->push_back(lineStart);
    }
    lastBreak = i;
  }
  // Measured as drawn: every line of the result in the font.
  const std::vector<std::string_view> lines = SplitLines(out.text);
  for (std::string_view line : lines) {
    // Trailing blanks add nothing to the measured width.
    while (!line.empty() && IsAsciiSpace(line.back()))
      line.remove_suffix(1);
    out.width = std::max(out.width, TextWidth(line));
  }
  // Three lines at a text height of 12 give a height of 36.
  out.height = static_cast<int32_t>(lines.size()) * textHeight_;
  return out;
}

TPlainTextMeasurer::TWrap TPlainTextMeasurer::WrapText(int32_t width) {
  return WrapWithStarts(width, nullptr);
}

nivra::TWrappedText TPlainTextMeasurer::Wrap(int32_t width) {
  const TWrap w = WrapText(width);
  nivra::TWrappedText out;
  // The line count is derived back from the height and is never below 1.
  out.lines = std::max(1, w.height / textHeight_);
  out.height = w.height;
  out.widestLine = w.width;
  return out;
}

bool TPlainTextMeasurer::OnOneLine(int32_t width, size_t first, size_t last) {
  std::vector<size_t> starts;
  WrapWithStarts(width, &starts);
  // True when no wrapped line starts inside (first, last]; a line starting exactly at first still
  // counts as one line.
  return std::none_of(starts.begin(), starts.end(),
                      [&](size_t s) { return s > first && s <= last; });
}

// --- Text boxes ---

TLayoutSize TextBoxFrame(const TTextBoxParams& p) {
  // Movable boxes are surrounded by the sizing frame, the others by the border only.
  if (p.movable)
    return {p.metrics.frameX, p.metrics.frameY};
  return {p.metrics.borderX, p.metrics.borderY};
}

TLayoutRect PlaceTextBox(const TTextBoxParams& p) {
  if (p.layout == nullptr)
    return {p.box.x, p.box.y, p.box.w, p.box.h};
  TLayoutRect r = PlaceAtBox(p, MinimumLine(p, 2));
  if (p.movable) {
    // The sizing frame lies outside the box.
    const int32_t fx = p.metrics.frameX - p.metrics.borderX;
    const int32_t fy = p.metrics.frameY - p.metrics.borderY;
    r = {r.left - fx, r.top - fy, r.width + 2 * fx, r.height + 2 * fy};
  }
  return r;
}

TTextBoxLayout LayoutTextBox(const TTextBoxParams& p, TPlainTextMeasurer& text,
                             const TLayoutRect& window, bool scrollBar) {
  const TImageLayout* l = p.layout;
  const TLayoutSize nc = TextBoxFrame(p);
  const int32_t vsw = p.metrics.vScrollWidth;
  const int32_t th = std::max(1, p.textHeight);
  TTextBoxLayout out;
  out.window = window;
  // The client area is the window less the frame on both sides and the bar when one is shown.
  int32_t cx = window.width - 2 * nc.width - (scrollBar ? vsw : 0);
  int32_t cy = window.height - 2 * nc.height;

  int32_t lh = th + 1;
  int32_t target = cy;
  int32_t minWidthScaled = 0;
  int32_t wordWidthScaled = 0;
  double sx = 1.0;
  if (l != nullptr) {
    sx = l->GetScale(false);
    // The height of one line (text height plus 1), scaled vertically.
    lh = Trunc(l->GetScale(true) * lh);
    const int32_t hu = HeightUnits(p, 1.0);
    // The box's height in pixels: its units times imageHeight/1000, less both borders.
    target = Trunc(hu * l->imageHeight * 0.001 - 2 * p.metrics.borderY);
    // Every word on a line of its own: the narrowest the text can be.
    const TPlainTextMeasurer::TWrap narrow = text.WrapText(1);
    const int32_t narrowest = narrow.height + 1;
    const int32_t ww = narrow.width;
    const int32_t frame = p.movable ? p.metrics.frameX - p.metrics.borderX : p.metrics.borderX;
    // The frame on both sides, the widest word and the 5-pixel margin; the bar's width is added
    // when the box cannot hold even the narrowest wrap.
    int32_t minWidth = 2 * frame + ww + 5;
    if (target < narrowest)
      minWidth += vsw;
    minWidthScaled = Trunc(sx * minWidth);
    wordWidthScaled = Trunc(sx * (ww + 5));
  }

  // The client width without the bar.
  if (scrollBar)
    cx += vsw;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = cx - 5;
  // How far the client falls short of one line: a client height of 10 with a line of 13 gives 3.
  const int32_t shortBy = std::max(0, lh - cy);
  // The first wrap uses the client width less the 5-pixel margin; right then shrinks to the widest
  // line actually produced.
  TPlainTextMeasurer::TWrap wrap = text.WrapText(right - left);
  right = left + wrap.width;
  // Positive when the text plus one pixel is taller than the client (counting the one-line
  // growth); the text is then rewrapped narrower, next to a bar.
  const int32_t over = wrap.height + 1 - cy - shortBy;
  if (over > 0) {
    cx -= vsw;
    left = 0;
    right = cx - 5;
    wrap = text.WrapText(right - left);
    right = left + wrap.width;
    out.scrollBar = true;
    out.scrollRange = std::max(0, wrap.height + 1 - cy - shortBy);
    // The lines that fit in the window once it has grown to at least one line.
    out.visibleLines = (window.height + shortBy) / th;
  }
  int32_t bottom = wrap.height;
  // A client lower than one line grows to one line.
  out.window.height += shortBy;
  cy += shortBy;
  left += 5;
  right += 5;

  // How far the text's right edge, margin included, passes the client width.
  int32_t grow = std::max(0, right - cx);
  if (grow > 0) {
    if (over > 0) {
      // Without the bar the widened box may hold the text.
      const TPlainTextMeasurer::TWrap wide = text.WrapText(right + vsw - 5);
      // The bar is dropped only if the text wrapped at the widened width fits in the height.
      if (wide.height + 1 <= cy) {
        cx += vsw;
        out.scrollBar = false;
        out.scrollRange = 0;
        out.visibleLines = 0;
        wrap = wide;
        left = 5;
        right = 5 + wide.width;
        bottom = wide.height;
        grow = std::max(0, right - cx);
      } else {
        wrap = text.WrapText(right - left);
      }
    }
    if (l != nullptr) {
      int32_t adj = 0;
      // In a scaled design-mode layout, text wider than the scaled word width cancels the growth.
      if (l->scaled && p.designMode && right > wordWidthScaled)
        adj = -grow;
      // Whatever the adjustment, the window never becomes narrower than the scaled minimum width.
      if (out.window.width + grow + adj < minWidthScaled)
        adj = minWidthScaled - (out.window.width + grow);
      grow += adj;
    }
  }
  out.window.width += grow;
  cx += grow;

  if (l != nullptr && !p.designMode) {
    // Kept in its relation to the scaled picture.
    const double sy = l->GetScale(true);
    int32_t wu = 0;
    int32_t hv = 0;
    // The window's size is converted into image units; with an image size of 0 the position is
    // left as it was.
    if (MulDivRound(out.window.width, 1000, l->imageWidth, wu) &&
        MulDivRound(out.window.height, 1000, l->imageHeight, hv)) {
      // The larger of the box's width and the window's width, in units.
      const double fx = std::max(p.box.w, wu);
      const double fy = HeightUnits(p, 1.0);
      out.window.left = std::max(0, Trunc(l->xOffset +
                                          (sx + (sx * fx - wu) / (1000 - std::min(fx, 999.0))) *
                                              p.box.x * l->imageWidth * 0.001 +
                                          0.5));
      out.window.top = std::max(0, Trunc(l->yOffset +
                                         (sy + (sy * fy - hv) / (1000 - std::min(fy, 999.0))) *
                                             p.box.y * l->imageHeight * 0.001 +
                                         0.5));
    }
  } else if (l != nullptr && l->imageWidth > 0) {
    // In design mode the growth is reported in image units: a growth of 20 at scale 1 on a
    // 400-pixel image gives 20000/400 = 50.
    out.extraWidth = Trunc(grow * 1000 / (sx * l->imageWidth) + 0.5);
  }
  out.client = {cx, cy};

  // The text 5 pixels in, or centred.
  const int32_t d = (cx - (right - left) + 1) / 2 - 5;
  if (p.centred) {
    const int32_t v = cy - bottom;
    // Vertical centring happens only when more than 2 pixels are spare.
    if (v > 2) {
      top += v / 2;
      bottom += v / 2;
    }
    left += d;
    right += d;
  } else if (d < 0) {
    left += d;
    right += d;
  }
  out.text = {left, top, right - left, bottom - top};
  out.wrapped = std::move(wrap.text);
  return out;
}

TLayoutRect PlaceEntryField(const TTextBoxParams& p) {
  if (p.layout == nullptr)
    return {p.box.x, p.box.y, p.box.w, p.box.h};
  return PlaceAtBox(p, MinimumLine(p, 2));
}

TLayoutPoint ScaledButtonPosition(const TImageLayout& l, const TBox& box, TLayoutSize size,
                                  TLayoutPoint at) {
  int32_t fw = 0;
  int32_t fh = 0;
  // With an image size of 0, the given position is returned unchanged.
  if (!MulDivRound(size.width, 1000, l.imageWidth, fw) ||
      !MulDivRound(size.height, 1000, l.imageHeight, fh))
    return at;
  const double sx = l.GetScale(false);
  const double sy = l.GetScale(true);
  const double w = fw;
  const double h = fh;
  // The button's size in units enters the formula that LayoutTextBox uses for a window's box and
  // size, so a button keeps its place relative to the scaled picture.
  const int32_t x = std::max(
      0, Trunc(l.xOffset +
               (sx + (sx * w - w) / (1000 - std::min(w, 999.0))) * box.x * l.imageWidth * 0.001 +
               0.5));
  const int32_t y = std::max(
      0, Trunc(l.yOffset +
               (sy + (sy * h - h) / (1000 - std::min(h, 999.0))) * box.y * l.imageHeight * 0.001 +
               0.5));
  return {x, y};
}

}  // namespace kelvarn
