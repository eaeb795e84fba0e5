/*
 * Tests of the figure model: Validate's accept, fail and trim cases with the messages it reports,
 * the depth of copies of figures and overlays, and lookups of overlays by type and keyword. The
 * Validate cases share one Reports collector, so each check reads the newest message or counts the
 * messages a call added.
 */
#include "annotator/core/figure_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarn {
namespace {

// Collects every message passed to the callback; fn() captures this object, so the collector must
// outlive each call it is given to.
struct Reports {
  std::vector<std::string> messages;
  std::function<void(const std::string&)> fn() {
    return [this](const std::string& m) { messages.push_back(m); };
  }
};

TEST(Validate, Cases) {
  Reports r;
  TOverlay fresh;
  // An overlay of type -1 is accepted as it stands, even with no position bits given, and nothing
  // is reported.
  EXPECT_EQ(Validate(fresh, 0, r.fn()), 1);
  EXPECT_TRUE(r.messages.empty());

  TOverlay partial(kOverlayText, 1, 2, 3, 4, 0, 0);
  partial.text = "t";
  partial.valueText = "v";
  partial.comment = "<c>";
  // H is missing from the given set, so the overlay fails: its box is zeroed and its text dropped,
  // while the value text and comment are untouched.
  EXPECT_EQ(Validate(partial, kGivenX | kGivenY | kGivenW, r.fn()), 0);
  EXPECT_EQ(partial.type, kOverlayNone);
  EXPECT_EQ(partial.boxes, std::vector<TBox>{TBox{}});
  EXPECT_FALSE(partial.text);
  EXPECT_EQ(partial.valueText, "v");
  EXPECT_EQ(partial.comment, "<c>");
  EXPECT_EQ(r.messages.back(), "The position of image annotation has been incompletely specified.");

  TOverlay subject;
  subject.type = kOverlaySubject;
  subject.text = "";
  // An empty text counts as missing for @subject.
  EXPECT_EQ(Validate(subject, kGivenAll, r.fn()), 0);
  EXPECT_EQ(r.messages.back(), "Mandatory text missing from image annotation.");
  subject = TOverlay();
  subject.type = kOverlaySubject;
  subject.text = "Leaf";
  EXPECT_EQ(Validate(subject, kGivenAll, r.fn()), 1);

  TOverlay text(kOverlayText, 1, 2, 3, 4, 0, 0);
  text.boxes.push_back(TBox{5, 5, 5, 5, 0, kShapeRectangle, kBoxHotspot});
  size_t before = r.messages.size();
  EXPECT_EQ(Validate(text, kGivenAll, r.fn()), 1);
  EXPECT_EQ(text.boxes.size(), 1u);
  EXPECT_EQ(text.boxes[0].x, 1);
  // The hotspot chain is dropped and reported once; the overlay itself is still accepted with its
  // own box.
  EXPECT_EQ(r.messages.size(), before + 1);

  TOverlay units(kOverlayUnits, 1, 2, 3, 4, 0, 0);
  units.boxes.push_back(TBox{kUnset, 5, 5, 5, 0, 0, 0});
  // A second @units box with an unset x is kept.
  EXPECT_EQ(Validate(units, kGivenAll, r.fn()), 1);
  EXPECT_EQ(units.boxes.size(), 2u);
}

TEST(FigureModel, CopiesAreDeepAndSingleCopiesLoseTheirId) {
  TFigureInfo figure;
  figure.fileName = "a.gif";
  TOverlay o(kOverlayState, 1, 2, 3, 4, 0, 7);
  o.boxes.push_back(TBox{5, 6, 7, 8, 0, kShapeEllipse, kBoxHotspot});
  o.boxes.push_back(TBox{9, 9, 9, 9, 0, kShapeRectangle, kBoxHotspot});
  o.text = "x";
  figure.overlays.push_back(o);

  TFigureInfo copy = figure;
  EXPECT_EQ(copy, figure);
  EXPECT_EQ(copy.overlays[0].id, 7);  // a figure copy keeps ids
  // Changing the copy's third box and its text leaves the source as it was.
  copy.overlays[0].boxes[2].x = 100;
  *copy.overlays[0].text += "y";
  EXPECT_EQ(figure.overlays[0].boxes[2].x, 9);
  EXPECT_EQ(*figure.overlays[0].text, "x");

  TOverlay single = CopySingleOverlay(o);
  EXPECT_EQ(single.id, 0);
  EXPECT_EQ(single.boxes.size(), 3u);

  TBox b{1, 2, 3, 4, 5, 6, 7};
  b = *&b;  // self-assignment changes nothing
  EXPECT_EQ(b, (TBox{1, 2, 3, 4, 5, 6, 7}));
}

TEST(FigureModel, FindOverlayByTypeAndKeywords) {
  std::vector<TOverlay> list(3);
  list[0].type = kOverlayState;
  list[2].type = kOverlayState;
  EXPECT_EQ(FindOverlayByType(list, kOverlayState, true), &list[0]);
  EXPECT_EQ(FindOverlayByType(list, kOverlayState, false), &list[2]);
  EXPECT_EQ(FindOverlayByType(list, kOverlayText, true), nullptr);
  EXPECT_EQ(OverlayTypeOf("ImageNotes"), kOverlayImageNotes);
  EXPECT_EQ(OverlayTypeOf("imagenote"), kOverlayNone);
  EXPECT_STREQ(OverlayKeyword(kOverlayComment), "comment");
}

}  // namespace
}  // namespace kelvarn
