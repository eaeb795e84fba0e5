#include "annotator/core/text_box_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

using testing::MakeBox;

// Every character 7 pixels wide, lines 13 pixels high.
class FixedWidth : public TPlainTextMeasurer {
 public:
  explicit FixedWidth(std::string text) : TPlainTextMeasurer(std::move(text), 13) {}
  int32_t TextWidth(std::string_view part) override {
    ++measured;
    return static_cast<int32_t>(part.size()) * 7;
  }
  int measured = 0;
};

// A 1000 x 1000 picture at |scale|: one image unit is |scale| pixels.
TImageLayout Picture(double scale, bool scaled) {
  TImageLayout l;
  l.hScale = scale;
  l.vScale = scale;
  l.scaled = scaled;
  l.SetImageSize(1000, 1000);
  return l;
}

TTextBoxParams Params(const TImageLayout& layout, const TBox& box, bool design = true) {
  TTextBoxParams p;
  p.layout = &layout;
  p.designMode = design;
  p.box = box;
  p.textHeight = 13;
  return p;
}

TTextBoxLayout LayOut(const TTextBoxParams& p, const std::string& text) {
  FixedWidth m(text);
  return LayoutTextBox(p, m, PlaceTextBox(p), false);
}

TEST(PlainText, WrapsAtBlanksAndLineBreaksIntoAGrowingString) {
  FixedWidth m("aaa bbb ccc\nd  eeeeeeeeee");
  EXPECT_EQ(m.MaxWordWidth(), 70);
  EXPECT_EQ(m.WordCount(), 5);
  const int before = m.measured;
  EXPECT_EQ(m.MaxWordWidth(), 70);  // kept until the next text
  EXPECT_EQ(m.measured, before);
  // A width below the widest word wraps at the widest word.
  const auto w = m.WrapText(1);
  EXPECT_EQ(w.text, "aaa bbb\r\nccc\nd \r\neeeeeeeeee");
  EXPECT_EQ(w.height, 4 * 13);
  EXPECT_EQ(w.width, 70);
  EXPECT_EQ(m.WrapText(200).text, "aaa bbb ccc\nd  eeeeeeeeee");
  EXPECT_EQ(m.Wrap(200).lines, 2);
  EXPECT_EQ(m.WrapText(200).width, 13 * 7);

  // Many blanks and many short words: the word count of an earlier
  // measuring plays no part in the result's size.
  std::string many(5000, ' ');
  for (int i = 0; i < 400; ++i)
    many += "x ";
  FixedWidth blanks(many);
  EXPECT_EQ(blanks.MaxWordWidth(), 7);
  const auto b = blanks.WrapText(7);
  EXPECT_EQ(std::count(b.text.begin(), b.text.end(), 'x'), 400);
  EXPECT_GE(b.height, 400 * 13);

  FixedWidth empty("");
  EXPECT_EQ(empty.MaxWordWidth(), 0);
  EXPECT_EQ(empty.WrapText(50).height, 13);
  EXPECT_TRUE(m.OnOneLine(200, 0, 10));
  EXPECT_TRUE(m.OnOneLine(1, 0, 6));
  EXPECT_FALSE(m.OnOneLine(1, 0, 8));
}

TEST(TextBoxLayout, GrowthScrollBarAndTextPlace) {
  const TImageLayout full = Picture(1.0, false);
  struct Case {
    const char* what;
    TTextBoxParams params;
    std::string text;
    TLayoutRect window;
    TLayoutRect textRect;
    bool bar;
    int32_t range;
    int32_t visibleLines;
  };
  TTextBoxParams centred = Params(full, MakeBox(0, 0, 100, 50));
  centred.centred = true;
  const Case cases[] = {
      {"a word wider than the box widens it to the word",
       Params(full, MakeBox(10, 20, 30, 40)),
       "abcdefghij",
       {10, 20, 77, 40},
       {3, 0, 70, 13},
       false,
       0,
       0},
      {"a long text shows the bar; pages of whole lines",
       Params(full, MakeBox(0, 0, 100, 30)),
       "aaa bbb ccc ddd eee fff ggg hhh iii jjj",
       {0, 0, 100, 30},
       {3, 0, 77, 52},
       true,
       25,
       2},
      {"a word wider than a narrow box: two lines at the word's width",
       Params(full, MakeBox(0, 0, 20, 100)),
       "abcdefghijklmnop qrs",
       {0, 0, 119, 100},
       {3, 0, 112, 26},
       false,
       0,
       0},
      {"too tall at the word's width, but the box widened by the bar holds it",
       Params(full, MakeBox(0, 0, 20, 30)),
       "abcdefghijklmnop ab cdefghijklmnop",
       {0, 0, 135, 30},
       {5, 0, 119, 26},
       false,
       0,
       0},
      {"centred: half the spare height and width",
       centred,
       "ab",
       {0, 0, 100, 50},
       {42, 17, 14, 13},
       false,
       0,
       0},
      {"not centred: 5 pixels in",
       Params(full, MakeBox(0, 0, 100, 50)),
       "ab",
       {0, 0, 100, 50},
       {5, 0, 14, 13},
       false,
       0,
       0},
  };
  for (const Case& c : cases) {
    const TTextBoxLayout r = LayOut(c.params, c.text);
    EXPECT_EQ(r.window, c.window) << c.what;
    EXPECT_EQ(r.text, c.textRect) << c.what;
    EXPECT_EQ(r.scrollBar, c.bar) << c.what;
    EXPECT_EQ(r.scrollRange, c.range) << c.what;
    EXPECT_EQ(r.visibleLines, c.visibleLines) << c.what;
  }
}

TEST(TextBoxLayout, ScaledDesignModeLimitsAndPreviewPlace) {
  // At half size in design mode the box stops growing for a word once the
  // text passes the widest word plus 5 pixels, but keeps its minimum width
  // (2 x border + widest word + 5, at the display scale).
  const TImageLayout half = Picture(0.5, true);
  const TTextBoxLayout design = LayOut(Params(half, MakeBox(0, 0, 30, 40)), "abcdefghij");
  EXPECT_EQ(design.window.width, 38);
  // At full size the same box takes the whole word; the extra width is
  // counted in image units.
  const TImageLayout full = Picture(1.0, false);
  EXPECT_EQ(LayOut(Params(full, MakeBox(0, 0, 30, 40)), "abcdefghij").extraWidth, 47);
  EXPECT_EQ(LayOut(Params(full, MakeBox(0, 0, 30, 40)), "ab").extraWidth, 0);

  // Preview mode at half size: the box keeps its relation to the picture.
  // One at the left and top stays there; at scale 1 nothing moves.
  EXPECT_EQ(LayOut(Params(half, MakeBox(0, 0, 100, 40), false), "ab").window.left, 0);
  const TTextBoxLayout still = LayOut(Params(full, MakeBox(500, 300, 100, 40), false), "ab");
  EXPECT_EQ(still.window.left, 500);
  EXPECT_EQ(still.window.top, 300);
  const TTextBoxLayout moved = LayOut(Params(half, MakeBox(900, 900, 100, 100), false), "ab");
  // The box's right and bottom edges stay on the drawn picture's.
  EXPECT_EQ(moved.window.left + moved.window.width, 500);
  EXPECT_EQ(moved.window.top + moved.window.height, 500);
}

TEST(TextBoxLayout, HeightsAndSmallClients) {
  const TImageLayout full = Picture(1.0, false);
  struct Case {
    const char* what;
    int32_t h;
    bool lines;
    int32_t height;
  };
  const Case cases[] = {
      {"a box of height 0 counted in lines is one line", 0, true, 2 + 13 + 1},
      {"one of -3 is three lines", -3, true, 2 + 3 * 13 + 1},
      {"a low box is one line and two pixels high", 5, false, 13 + 1 + 2},
      {"a tall box keeps its height", 200, false, 200},
  };
  for (const Case& c : cases) {
    TTextBoxParams p = Params(full, MakeBox(0, 0, 100, c.h));
    p.heightInLines = c.lines;
    EXPECT_EQ(PlaceTextBox(p).height, c.height) << c.what;
  }
  // A movable box's frame lies outside its box.
  TTextBoxParams m = Params(full, MakeBox(100, 100, 100, 50));
  m.movable = true;
  EXPECT_EQ(PlaceTextBox(m), (TLayoutRect{97, 97, 106, 56}));

  // A client lower than one line (a window resized by hand) grows to one
  // line.
  FixedWidth t("ab");
  const TTextBoxLayout low =
      LayoutTextBox(Params(full, MakeBox(0, 0, 100, 8)), t, {0, 0, 100, 10}, false);
  EXPECT_EQ(low.window.height, 16);
  EXPECT_EQ(low.client.height, 14);

  // A picture of no size: no division, the box stays where it is.
  TImageLayout none;
  none.SetEmptyImage(0, 0);
  TTextBoxParams z = Params(none, MakeBox(10, 10, 100, -2), false);
  z.heightInLines = true;
  FixedWidth zt("abc def");
  const TTextBoxLayout zl = LayoutTextBox(z, zt, {7, 8, 50, 20}, false);
  EXPECT_EQ(zl.window.left, 7);
  EXPECT_EQ(zl.window.top, 8);
  EXPECT_EQ(zl.extraWidth, 0);
}

TEST(ControlPlaces, EntryFieldAndScaledPushButton) {
  const TImageLayout full = Picture(1.0, false);
  EXPECT_EQ(PlaceEntryField(Params(full, MakeBox(100, 200, 300, 5))),
            (TLayoutRect{100, 200, 300, 16}));
  // A push button in a scaled preview keeps its pixel size; at the left or
  // top edge it stays there, touching the right or bottom edge it keeps
  // touching it.
  const TImageLayout half = Picture(0.5, true);
  EXPECT_EQ(ScaledButtonPosition(half, MakeBox(0, 0, 0, 0), {100, 30}, {9, 9}),
            (TLayoutPoint{0, 0}));
  EXPECT_EQ(ScaledButtonPosition(half, MakeBox(900, 970, 0, 0), {100, 30}, {9, 9}),
            (TLayoutPoint{400, 470}));
  TImageLayout none;
  none.SetEmptyImage(0, 0);
  EXPECT_EQ(ScaledButtonPosition(none, MakeBox(900, 970, 0, 0), {100, 30}, {9, 9}),
            (TLayoutPoint{9, 9}));
}

}  // namespace
}  // namespace kelvarn
