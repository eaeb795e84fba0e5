/*
 * Tests of the overlay model. A fake control counts its own destruction, which shows when copies
 * leave controls behind and which places a selector reaches. Further tests check place lookup and
 * the kind predicates, hit-test precedence and the ellipse, the value range text, where
 * FindOverlay starts, and the id rule.
 */
#include "store/overlay.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// Adds one to the shared counter when destroyed, so a test can see exactly when a place's control
// goes.
class FakeControl : public TOverlayControl {
 public:
  explicit FakeControl(int* destroyed) : destroyed_(destroyed) {}
  ~FakeControl() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// Builds a place with no control.
TOverlayLoc Place(uint32_t id, uint32_t shape, uint32_t options, int16_t x, int16_t y, int16_t w,
                  int16_t h) {
  TOverlayLoc p;
  p.id = id;
  p.shape = shape;
  p.options = options;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  return p;
}

TEST(OverlayTest, NewOverlayAndCopyLeaveControlsBehind) {
  TImageOverlay o(kOverlayState);
  EXPECT_EQ(o.state, -1);
  EXPECT_TRUE(o.locations.empty());
  EXPECT_FALSE(o.HasControls());

  int destroyed = 0;
  o.locations.push_back(Place(256, kShapeOwnBox, 0, 1, 2, 3, 4));
  o.locations.push_back(Place(257, kShapeRectangle, kHotspotBox, 5, 6, 7, 8));
  o.locations[0].control = std::make_unique<FakeControl>(&destroyed);
  o.locations[1].control = std::make_unique<FakeControl>(&destroyed);
  o.text = "petals";

  // The copy compares equal because equality ignores controls, yet only the original keeps them.
  TImageOverlay copy(o);
  EXPECT_EQ(copy, o);
  EXPECT_EQ(copy.locations[0].control, nullptr);
  EXPECT_NE(o.locations[0].control, nullptr);

  TImageOverlay assigned(kOverlayText);
  assigned = o;
  EXPECT_EQ(assigned, o);
  EXPECT_EQ(assigned.locations[1].control, nullptr);

  // Own box only: the hotspot's control stays.
  o.DestroyControls(kSelectOwnBox);
  EXPECT_EQ(destroyed, 1);
  EXPECT_NE(o.locations[1].control, nullptr);
  // kSelectAll carries the hotspot bits, so the hotspot's control goes too. The own box's control,
  // already gone, adds nothing.
  o.DestroyControls(kSelectAll);
  EXPECT_EQ(destroyed, 2);

  // Moving one place's x breaks SamePlace and so equality.
  copy.locations[1].x = 9;
  EXPECT_FALSE(copy == o);
}

TEST(OverlayTest, FindLocationAndKinds) {
  TImageOverlay o(kOverlayOk);
  // With no places, even the own-box selector finds nothing.
  EXPECT_EQ(o.FindLocation(kSelectOwnBox), nullptr);
  o.locations.push_back(Place(1, kShapeOwnBox, 0, 0, 0, 0, 0));
  o.locations.push_back(Place(300, kShapeRectangle, kHotspotBox, 0, 0, 0, 0));
  EXPECT_EQ(o.FindLocation(kSelectOwnBox), &o.locations[0]);
  EXPECT_EQ(o.FindLocation(300), &o.locations[1]);
  EXPECT_EQ(o.FindLocation(301), nullptr);
  EXPECT_TRUE(o.HasLocationId(300));
  EXPECT_TRUE(o.HasControls());
  EXPECT_FALSE(o.IsFocusable());  // a push button
  EXPECT_EQ(OverlayFontIndex(o), 1);
  o.kind = kOverlayFeature;
  EXPECT_TRUE(o.IsFocusable());
  EXPECT_EQ(OverlayFontIndex(o), 2);
  o.kind = kOverlaySound;
  EXPECT_FALSE(o.HasControls());

  EXPECT_EQ(OverlayKindKeyword(kOverlayImageNotes), "imagenotes");
  EXPECT_EQ(OverlayKindFromKeyword("comment"), kOverlayComment);
  EXPECT_EQ(OverlayKindFromKeyword("Text"), kOverlayNone);  // exact, lower case
}

TEST(OverlayTest, HitTestTakesTheLaterHotspotAndRespectsTheEllipse) {
  TImageOverlay o(kOverlayState);
  o.locations.push_back(Place(256, kShapeOwnBox, 0, 0, 0, 1000, 1000));
  o.locations.push_back(Place(257, kShapeRectangle, kHotspotBox, 100, 100, 200, 200));
  o.locations.push_back(Place(258, kShapeRectangle, kHotspotBox, 150, 150, 200, 200));
  o.locations.push_back(Place(259, kShapeEllipse, kHotspotBox, 500, 500, 100, 100));
  o.locations.push_back(Place(260, kShapeRectangle, 0, 0, 0, 1000, 1000));  // not a hotspot box
  // The point 200,200 lies in both rectangle 257 (100 to 300) and rectangle 258 (150 to 350); the
  // later one wins. The point 120,120 lies only in 257. Place 260 covers everything but lacks
  // kHotspotBox, so 900,900 hits nothing.
  EXPECT_EQ(o.HitTest(200, 200), 258u);
  EXPECT_EQ(o.HitTest(120, 120), 257u);
  EXPECT_EQ(o.HitTest(550, 550), 259u);
  // Near the corner of the ellipse's box: the test sum is 162,000,000 against a limit of
  // 100,000,000.
  EXPECT_EQ(o.HitTest(505, 505), 0u);  // in the rectangle, outside the ellipse
  EXPECT_EQ(o.HitTest(900, 900), 0u);
}

TEST(OverlayTest, FormatValueRange) {
  TImageOverlay o(kOverlayValue);
  o.lowValue = 1.5f;
  o.lowDecimals = 1;
  o.highValue = 3.0f;
  // highDecimals stays 0, so the upper bound prints as "3".
  EXPECT_EQ(o.FormatValueRange(), "1.5-3");
  o.highValue = 1.5f;
  EXPECT_EQ(o.FormatValueRange(), "1.5");
}

TEST(OverlayTest, FindOverlayStartsAfterTheEqualOverlay) {
  // Different texts make each entry equal only to itself, so the search starts right after the
  // given entry.
  std::vector<TImageOverlay> list;
  for (int i = 0; i < 3; ++i) {
    TImageOverlay s(kOverlaySound);
    s.text = "sound" + std::to_string(i);
    list.push_back(s);
  }
  EXPECT_EQ(FindOverlay(list, kOverlaySound, &list[1]), &list[2]);
  EXPECT_EQ(FindOverlay(list, kOverlaySound, nullptr), &list[0]);
  EXPECT_EQ(FindOverlay(list, kOverlaySound, &list[2]), nullptr);
  // Sounds never have controls, so kind -1 finds nothing.
  EXPECT_EQ(FindOverlay(list, kOverlayNone, nullptr), nullptr);  // sounds have no controls
}

TEST(LocationIdSetTest, ButtonsFixedOthersFrom256) {
  TLocationIdSet ids;
  EXPECT_EQ(ids.NewId(kOverlayOk, true), 1u);
  // Without reserve, 2 stays free.
  EXPECT_EQ(ids.NewId(kOverlayCancel, false), 2u);
  EXPECT_EQ(ids.NewId(kOverlayNotes, true), 8u);
  EXPECT_EQ(ids.NewId(kOverlayImageNotes, true), 11u);
  EXPECT_EQ(ids.NewId(kOverlayText, true), 256u);
  // Not reserved, so 257 stays free until the Add below.
  EXPECT_EQ(ids.NewId(kOverlayText, false), 257u);
  ids.Add(257);
  ids.Add(258);
  // 256 to 258 are now taken, so the first gap is 259.
  EXPECT_EQ(ids.NewId(kOverlayState, true), 259u);
  ids.Remove(256);
  // Removing 256 reopens the smallest gap.
  EXPECT_EQ(ids.NewId(kOverlayState, true), 256u);
  // A second place that would take a button's id gets an ordinary one.
  EXPECT_EQ(ids.NewId(kOverlayOk, true), 260u);
}

}  // namespace
}  // namespace nivra
