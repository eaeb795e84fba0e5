#include "images/overlay_box_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "images/overlay_testing.h"

namespace nivra {
namespace {

// A font of fixed width: every character 6 pixels, lines 10 pixels high.
// Lines wrap at blanks, as the renderer does.
class FixedMeasurer : public TTextMeasurer {
 public:
  explicit FixedMeasurer(std::string text) : text_(std::move(text)) {}

  int32_t WidestWord() override {
    int32_t widest = 0;
    for (const Word& w : Words())
      widest = std::max(widest, Width(w));
    return widest;
  }
  TWrappedText Wrap(int32_t width) override {
    ++wraps;
    const std::vector<Line> lines = Lines(width);
    TWrappedText out;
    out.lines = static_cast<int32_t>(lines.size());
    out.height = out.lines * kLine;
    for (const Line& l : lines) {
      const int32_t w = static_cast<int32_t>(l.last + 1 - l.first) * kChar;
      if (w > out.widestLine) {
        out.widestLine = w;
        out.first = l.first;
        out.last = l.last;
      }
    }
    return out;
  }
  int32_t LineHeight() override { return kLine; }
  bool OnOneLine(int32_t width, size_t first, size_t last) override {
    if (width < unbrokenFrom)
      return false;
    for (const Line& l : Lines(width)) {
      if (first >= l.first && first <= l.last)
        return last <= l.last;
    }
    return false;
  }

  int32_t unbrokenFrom = 0;  // a renderer that breaks the widest line below this width
  int wraps = 0;

 private:
  static constexpr int32_t kChar = 6;
  static constexpr int32_t kLine = 10;
  struct Word {
    size_t first;
    size_t last;
  };
  struct Line {
    size_t first;
    size_t last;
  };
  static int32_t Width(const Word& w) { return static_cast<int32_t>(w.last + 1 - w.first) * kChar; }

  std::vector<Word> Words() const {
    std::vector<Word> words;
    size_t i = 0;
    while (i < text_.size()) {
      if (text_[i] == ' ') {
        ++i;
        continue;
      }
      size_t j = i;
      while (j + 1 < text_.size() && text_[j + 1] != ' ')
        ++j;
      words.push_back({i, j});
      i = j + 1;
    }
    return words;
  }
  std::vector<Line> Lines(int32_t width) const {
    std::vector<Line> lines;
    for (const Word& w : Words()) {
      if (!lines.empty() &&
          static_cast<int32_t>(w.last + 1 - lines.back().first) * kChar <= width) {
        lines.back().last = w.last;
      } else {
        lines.push_back({w.first, w.last});
      }
    }
    if (lines.empty())
      lines.push_back({0, 0});
    return lines;
  }

  std::string text_;
};

// A picture of 1000 x 1000 pixels, so that image units are pixels at
// actual size.
TImageLayout Picture1000x1000(double scale = 1.0, bool scaled = false) {
  return testutil::LayoutOf(1000, 1000, scale, scaled);
}

struct Box {
  TImageLayout layout = Picture1000x1000();
  TBoxLayoutInput in;
  Box(int32_t x, int32_t y, int32_t w, int32_t h) {
    in.layout = &layout;
    in.windowWidth = 1000;
    in.x = x;
    in.y = y;
    in.width = w;
    in.height = h;
  }
  TBoxLayout Lay(const std::string& text, bool entry = false) {
    FixedMeasurer m(text);
    TBoxMeasure measure;
    measure.entry = entry;
    return LayoutText(in, measure, m);
  }
};

std::string Describe(const TBoxLayout& b) {
  return "box " + std::to_string(b.box.left) + "," + std::to_string(b.box.top) + " " +
         std::to_string(b.box.width) + "x" + std::to_string(b.box.height) + " text " +
         std::to_string(b.text.left) + "," + std::to_string(b.text.top) + " " +
         std::to_string(b.text.width) + "x" + std::to_string(b.text.height) +
         (b.scrollBar ? " bar" : "");
}

TEST(OverlayBoxLayoutTest, SizesFromPlaceAndText) {
  struct Case {
    const char* what;
    int32_t width;
    int32_t height;
    std::string text;
    TLayoutRect box;
    TLayoutRect text_;
    bool bar;
  };
  const Case cases[] = {
      // Narrower than its widest word (60 px): widened to the word, borders
      // and 5 pixels; one line high.
      {"widened to the widest word", 20, 0, "abcdefghij", {100, 50, 68, 13}, {2, 0, 61, 10}, false},
      // Taller than the place: a scroll bar; the text wraps beside it.
      {"scroll bar",
       100,
       20,
       "one two three four five six",
       {100, 50, 100, 20},
       {3, 0, 61, 30},
       true},
      // With the bar's width added the text fits on one line: wider, no bar.
      {"wider instead of a bar", 70, 15, "abcdefghij a", {100, 50, 80, 15}, {2, 0, 73, 10}, false},
      // A height of 0, or one below a line, still gives one line.
      {"one line at least", 200, 5, "ab", {100, 50, 200, 13}, {3, 0, 13, 10}, false},
      // Short text starts at most 3 pixels from the left.
      {"three pixels from the left", 200, 40, "ab", {100, 50, 200, 40}, {3, 0, 13, 10}, false},
  };
  for (const Case& c : cases) {
    Box b(100, 50, c.width, c.height);
    const TBoxLayout r = b.Lay(c.text);
    EXPECT_EQ(r.box, c.box) << c.what << ": " << Describe(r);
    EXPECT_EQ(r.text, c.text_) << c.what << ": " << Describe(r);
    EXPECT_EQ(r.scrollBar, c.bar) << c.what;
  }
}

TEST(OverlayBoxLayoutTest, CentreOptionCentresAcrossAndDown) {
  Box b(100, 50, 200, 40);
  b.in.centre = true;
  // Interior 198 x 38: text 13 x 10 wrapped at 193.
  EXPECT_EQ(b.Lay("ab").text, (TLayoutRect{92, 14, 13, 10}));
  // Not moved down when at most 2 pixels are free.
  b.in.height = 13;
  EXPECT_EQ(b.Lay("ab").text, (TLayoutRect{92, 0, 13, 10}));
}

TEST(OverlayBoxLayoutTest, EntryFieldIsOneLineWithoutScrollBar) {
  Box b(100, 50, 40, 0);
  const TBoxLayout r = b.Lay("a long text that never wraps in a field", true);
  EXPECT_EQ(r.box, (TLayoutRect{100, 50, 40, 13}));
  EXPECT_FALSE(r.scrollBar);
}

TEST(OverlayBoxLayoutTest, OffsetsAndFrameAllowance) {
  Box b(100, 50, 20, 0);
  b.layout.xOffset = 5;
  b.layout.yOffset = 7;
  b.in.frameX = 6;
  b.in.frameY = 4;
  const TBoxLayout r = b.Lay("abcdefghij");
  EXPECT_EQ(r.box, (TLayoutRect{102, 55, 74, 17}));
  EXPECT_EQ(r.text, (TLayoutRect{2, 0, 61, 10}));  // inside the frame, as without it
}

TEST(OverlayBoxLayoutTest, ScaledWindows) {
  // Half scale: the drawn picture is 500 x 500.
  struct Case {
    const char* what;
    bool editMode;
    int32_t x;
    int32_t y;
    TLayoutRect box;
  };
  const Case cases[] = {
      // Preview: starts from the scaled place (400, 450; 50 wide), grows
      // about its centre to the text's 68 x 13.
      {"preview grows about the centre", false, 800, 900, {391, 443, 68, 13}},
      // Near the corner it is pushed back inside the drawn picture.
      {"preview stays inside the picture", false, 950, 990, {432, 487, 68, 13}},
      // Edit mode: laid out at full size (100 x 13) and shrunk as a whole.
      {"edit mode shrinks", true, 800, 900, {400, 450, 50, 7}},
  };
  for (const Case& c : cases) {
    Box b(c.x, c.y, 100, 0);
    b.layout = Picture1000x1000(0.5, true);
    b.in.editMode = c.editMode;
    const TBoxLayout r = b.Lay("abcdefghij");
    EXPECT_EQ(r.box, c.box) << c.what << ": " << Describe(r);
  }
}

TEST(OverlayBoxLayoutTest, NoPictureOrNoScaleGivesOneLine) {
  for (const double scale : {1.0, 0.0}) {
    Box b(500, 500, 300, -4);
    b.layout = TImageLayout();
    b.layout.hScale = b.layout.vScale = scale;
    b.layout.scaled = true;
    b.layout.SetImageSize(0, 0);
    b.in.height = 0;
    const TBoxLayout r = b.Lay("abcdefghij");
    EXPECT_EQ(r.box, (TLayoutRect{0, 0, 68, 13})) << Describe(r);
  }
}

TEST(OverlayBoxLayoutTest, MeasureRectWidensToKeepTheWidestLineWhole) {
  FixedMeasurer m("abcdefghij ab");
  TBoxMeasure measure;
  measure.MeasureWords(m);
  EXPECT_EQ(measure.widestWord, 61);
  EXPECT_EQ(measure.lineHeight, 10);
  EXPECT_EQ(measure.wrappedHeight, 20);  // two lines at the widest word
  // No wider than the widest word: the words' measurements, no new wrap.
  const int wraps = m.wraps;
  EXPECT_EQ(measure.MeasureRect(m, 30, 1000).width, 61);
  EXPECT_EQ(m.wraps, wraps);
  // Wider: the widest line's width and one pixel.
  TTextExtent e = measure.MeasureRect(m, 200, 1000);
  EXPECT_EQ(e.width, 79);
  EXPECT_EQ(e.height, 10);
  EXPECT_EQ(e.widenings, 0);
  // A renderer that still breaks that line: widened pixel by pixel, up to
  // the window's width.
  m.unbrokenFrom = 83;
  e = measure.MeasureRect(m, 200, 1000);
  EXPECT_EQ(e.width, 83);
  EXPECT_EQ(e.widenings, 4);
  e = measure.MeasureRect(m, 200, 80);
  EXPECT_EQ(e.width, 80);
  EXPECT_EQ(e.widenings, 1);
}

TEST(OverlayBoxLayoutTest, WideningsMoveTheTextLeft) {
  // Interior 198 wide; the widest line (78 px) needs 4 widenings: d =
  // (198 - 83) / 2 - 4 = 53, limited to 3.
  Box b(0, 0, 200, 0);
  FixedMeasurer m("abcdefghij ab");
  m.unbrokenFrom = 83;
  TBoxMeasure measure;
  TBoxLayout r = LayoutText(b.in, measure, m);
  EXPECT_EQ(r.text, (TLayoutRect{3, 0, 83, 10}));
  EXPECT_EQ(r.widenings, 4);
  b.in.centre = true;
  r = LayoutText(b.in, measure, m);
  EXPECT_EQ(r.text.left, 53);
}

}  // namespace
}  // namespace nivra
