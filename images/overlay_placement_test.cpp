#include "images/overlay_placement.h"

#include <gtest/gtest.h>

#include "images/image_view_commands.h"
#include "images/overlay_testing.h"
#include "store/char_base_desc.h"

namespace nivra {
namespace {

using testutil::OverlayOf;
using testutil::Place;

// A 500 x 400 picture at scale 1 with 20-pixel lines and 60 x 24 buttons.
TPlacementInput Input() {
  TPlacementInput in;
  in.imageWidth = 500;
  in.imageHeight = 400;
  in.lineHeight = 20;
  in.buttonWidth = 60;
  in.buttonHeight = 24;
  in.alignment = kAlignVertical;
  in.characterSubject = true;
  return in;
}

TEST(OverlayPlacementTest, TextAndHotspotPlaces) {
  const std::vector<TImageOverlay> none;
  TPlacementInput in = Input();
  // From the keyboard: (350, 450), 300 wide, one line of (20 + 2 + 1) pixels
  // in thousandths of 400: 57.5 -> 58.
  TOverlayLoc p = NewOverlayPlace(kOverlayText, none, in);
  EXPECT_EQ(std::make_tuple(p.x, p.y, p.width, p.height), std::make_tuple(350, 450, 300, 58));
  // From the menu at (900, 100): 100 wide, up to the right edge.
  in.point = std::make_pair(900, 100);
  p = NewOverlayPlace(kOverlayText, none, in);
  EXPECT_EQ(std::make_tuple(p.x, p.y, p.width), std::make_tuple(900, 100, 100));
  // A hotspot: 200 wide and high, a rectangle in the data set's colours.
  in.point.reset();
  in.hotspotDefaults = 0x0200FF00;
  p = NewOverlayPlace(kOverlayHotspot, none, in);
  EXPECT_EQ(std::make_tuple(p.width, p.height, p.shape),
            std::make_tuple(200, 200, kShapeRectangle));
  EXPECT_EQ(p.options, 0x0200FF00u | kHotspotBox);
  // The new-overlay options: whole lines give height -1.
  in.newOverlayFlags = kOptCentre | kOptIntegralHeight;
  p = NewOverlayPlace(kOverlayFeature, none, in);
  EXPECT_EQ(p.height, -1);
  EXPECT_EQ(p.options, kOptCentre | kOptIntegralHeight);
  // A scale halves the picture's drawn height: twice the units.
  in.newOverlayFlags = 0;
  in.scaleY = 0.5;
  EXPECT_EQ(NewOverlayPlace(kOverlayText, none, in).height, 115);
  // No picture: one line, no division.
  in.imageHeight = 0;
  EXPECT_EQ(NewOverlayPlace(kOverlayText, none, in).height, 0);
  in.imageHeight = 400;
  in.scaleY = 0;
  EXPECT_EQ(NewOverlayPlace(kOverlayText, none, in).height, 0);
  EXPECT_EQ(NewOverlayPlace(kOverlayOk, none, in).y, 500);
}

// Buttons inserted one after the other line up with one and a half
// buttons between them: 24 pixels of 400 = 60 units high, 60 of 500 = 120
// wide; the gap is 90 (vertical) or 180 (horizontal).
TEST(OverlayPlacementTest, ButtonsLineUpAlongTheAlignment) {
  struct Case {
    int32_t alignment;
    int32_t expected[3][2];  // OK, Cancel, Notes
  };
  const Case cases[] = {
      {kAlignVertical, {{800, 500}, {800, 590}, {800, 680}}},
      {kAlignUnaligned, {{800, 500}, {800, 590}, {800, 680}}},  // counts as vertical
      {kAlignHorizontal, {{500, 800}, {680, 800}, {860, 800}}},
  };
  for (const Case& c : cases) {
    TPlacementInput in = Input();
    in.alignment = c.alignment;
    std::vector<TImageOverlay> list;
    uint32_t id = 1;
    int k = 0;
    for (int32_t kind : {kOverlayOk, kOverlayCancel, kOverlayNotes}) {
      TImageOverlay b(kind);
      PlaceNewOverlay(b, list, in);
      ASSERT_EQ(b.locations.size(), 1u);
      EXPECT_EQ(b.locations[0].x, c.expected[k][0]) << c.alignment << " " << kind;
      EXPECT_EQ(b.locations[0].y, c.expected[k][1]) << c.alignment << " " << kind;
      EXPECT_EQ(b.locations[0].width, kUnsetCoordinate);
      b.locations[0].id = id++;
      list.push_back(b);
      ++k;
    }
  }
  // Cancel between OK and Notes goes halfway; OK above Cancel and Notes
  // keeps their distance; near the bottom the button stays inside.
  TPlacementInput in = Input();
  std::vector<TImageOverlay> list{OverlayOf(kOverlayOk, "", Place(700, 100, 0, 0, 0, 0, 1)),
                                  OverlayOf(kOverlayNotes, "", Place(700, 300, 0, 0, 0, 0, 8))};
  TOverlayLoc p = NewOverlayPlace(kOverlayCancel, list, in);
  EXPECT_EQ(p.x, 700);
  EXPECT_EQ(p.y, 200);
  list = {OverlayOf(kOverlayCancel, "", Place(10, 400, 0, 0, 0, 0, 2)),
          OverlayOf(kOverlayNotes, "", Place(10, 550, 0, 0, 0, 0, 8))};
  p = NewOverlayPlace(kOverlayOk, list, in);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 250);
  list = {OverlayOf(kOverlayOk, "", Place(10, 950, 0, 0, 0, 0, 1))};
  EXPECT_EQ(NewOverlayPlace(kOverlayCancel, list, in).y, 940);  // 1000 - 60
  // An item image's third button is Image notes; a Notes overlay there is
  // not one of its buttons.
  in.characterSubject = false;
  list = {OverlayOf(kOverlayNotes, "", Place(10, 100, 0, 0, 0, 0, 8))};
  EXPECT_EQ(NewOverlayPlace(kOverlayOk, list, in).y, 500);
}

TEST(OverlayPlacementTest, UsualStatePlacesWrap) {
  const auto four = UsualStatePlaces({175, 350}, 4);
  EXPECT_EQ(four, (std::vector<std::pair<int32_t, int32_t>>{
                      {175, 350}, {200, 400}, {225, 450}, {250, 500}}));
  const auto twelve = UsualStatePlaces({175, 350}, 12);
  EXPECT_EQ(twelve[6], std::make_pair(325, 650));
  EXPECT_EQ(twelve[7], std::make_pair(350, 370));  // y wraps from 650
  EXPECT_EQ(twelve[8], std::make_pair(205, 420));  // x wraps from 350
  EXPECT_EQ(twelve[11], std::make_pair(280, 570));
  EXPECT_TRUE(UsualStatePlaces({150, 300}, 0).empty());
}

TEST(OverlayPlacementTest, FirstUnusedState) {
  // State ids 100 + n are states 1..4 of the character; 999 is no state.
  const auto number = [](int32_t id) { return id > 100 && id <= 104 ? id - 100 : 0; };
  auto state = [](int32_t id) {
    TImageOverlay o(kOverlayState);
    o.state = id;
    return o;
  };
  std::vector<TImageOverlay> list{state(101), state(103), state(999),
                                  OverlayOf(kOverlayText, "", Place(0, 0, 1, 1))};
  EXPECT_EQ(FirstUnusedState(list, 4, true, 0, number), 2);
  EXPECT_EQ(FirstUnusedState(list, 4, true, 2, number), 4);  // from index 2 on
  EXPECT_EQ(FirstUnusedState(list, 4, true, 4, number), 2);  // then round
  list.push_back(state(102));
  list.push_back(state(104));
  EXPECT_EQ(FirstUnusedState(list, 4, true, 0, number), 0);
  EXPECT_EQ(FirstUnusedState({}, 4, false, 0, number), 0);  // not multistate
  EXPECT_EQ(FirstUnusedState({}, 0, true, 0, number), 0);
}

// Stacking: T1 text, C comment (no controls), S state with hotspots 11 and
// 12, T2 text, OK.
TEST(OverlayPlacementTest, StackTargets) {
  TImageOverlay state = OverlayOf(kOverlayState, "", Place(0, 0, 10, 10, 0, 0, 300));
  state.locations.push_back(Place(0, 0, 10, 10, 2, kHotspotBox, 11 + 300));
  state.locations.push_back(Place(0, 0, 10, 10, 2, kHotspotBox, 12 + 300));
  const std::vector<TImageOverlay> list{
      OverlayOf(kOverlayText, "", Place(0, 0, 10, 10, 0, 0, 257)),
      OverlayOf(kOverlayComment, "", Place(0, 0, 0, 0, 0, 0, 258)), state,
      OverlayOf(kOverlayText, "", Place(0, 0, 10, 10, 0, 0, 259)),
      OverlayOf(kOverlayOk, "", Place(0, 0, 0, 0, 0, 0, 1))};
  struct Case {
    int command;
    uint32_t id;
    std::optional<uint32_t> target;
  };
  const Case cases[] = {
      {kCmStackHigher, 257, 300u},  // the comment is skipped
      {kCmStackHigher, 1, std::nullopt},
      {kCmStackLower, 300, 0u},    // below the first text: to the front
      {kCmStackLower, 259, 258u},  // below the state: after what lies below it
      {kCmStackLower, 257, std::nullopt},
      {kCmStackTop, 257, 1u},
      {kCmStackTop, 1, std::nullopt},
      {kCmStackBottom, 259, 0u},
      {kCmStackBottom, 257, std::nullopt},
      {kCmStackHigher, 311, 312u},  // hotspots move within their overlay
      {kCmStackHigher, 312, std::nullopt},
      {kCmStackLower, 312, 300u},
      {kCmStackLower, 311, std::nullopt},
      {kCmStackTop, 311, 312u},
      {kCmStackBottom, 312, 0u},
      {kCmStackBottom, 311, std::nullopt},
      {kCmStackHigher, 4242, std::nullopt},  // an id no overlay owns
      {kCmStackHigher, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StackTarget(c.command, list, c.id), c.target) << c.command << " " << c.id;
  // Lower with only a comment below does nothing.
  const std::vector<TImageOverlay> commentBelow{
      OverlayOf(kOverlayComment, "", Place(0, 0, 0, 0, 0, 0, 258)),
      OverlayOf(kOverlayText, "", Place(0, 0, 10, 10, 0, 0, 259))};
  EXPECT_EQ(StackTarget(kCmStackLower, commentBelow, 259), std::nullopt);
  EXPECT_EQ(LastOverlayId(list, true), 1u);
  EXPECT_EQ(LastOverlayId({}, true), 0u);
}

TEST(OverlayPlacementTest, ButtonAlignmentInForce) {
  EXPECT_EQ(EffectiveButtonAlignment(kAlignHorizontal, true, kAlignVertical), kAlignHorizontal);
  EXPECT_EQ(EffectiveButtonAlignment(kAlignUnaligned, true, kAlignVertical), kAlignUnaligned);
  EXPECT_EQ(EffectiveButtonAlignment(kAlignUseDefault, true, kAlignVertical), kAlignVertical);
  EXPECT_EQ(EffectiveButtonAlignment(kAlignUseDefault, false, kAlignVertical), kAlignUnaligned);
}

std::vector<int> InsertIds(const TMenuEntries& menu) {
  for (const TMenuEntry& e : menu)
    if (e.text == "&Insert overlay")
      return MenuIds(e.popup);
  return {};
}

TEST(OverlayPlacementTest, OverlayMenuRows) {
  TOverlayMenuInput in;
  in.subjectKind = kSubjectCharacter;
  in.charType = kCharUnordered;
  // On the picture the menu starts with "Delete a&ll overlays".
  TMenuEntries menu = OverlayMenu(in);
  EXPECT_EQ(menu.front().id, kCmDeleteAllOverlays);
  EXPECT_EQ(menu.back().id, kCmOverlayMenuCancel);
  // On a control: edit, delete and the stacking popup come first.
  in.onControl = true;
  menu = OverlayMenu(in);
  EXPECT_EQ(menu[0].id, kCmEditOverlay);
  EXPECT_EQ(menu[1].id, kCmDeleteOverlay);
  EXPECT_EQ(MenuIds(menu[2].popup),
            (std::vector<int>{kCmStackHigher, kCmStackLower, kCmStackTop, kCmStackBottom}));

  struct Case {
    int32_t kind;
    int32_t type;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {kSubjectCharacter,
       kCharUnordered,
       {kCmInsertText, 0, kCmInsertUsual, kCmInsertFeature, kCmInsertState, kCmInsertHotspot, 0,
        kCmInsertOk, kCmInsertCancel, kCmInsertNotes}},
      {kSubjectCharacter,
       kCharReal,
       {kCmInsertText, 0, kCmInsertUsual, kCmInsertFeature, kCmInsertValue, kCmInsertUnits,
        kCmInsertEnter, kCmInsertHotspot, 0, kCmInsertOk, kCmInsertCancel, kCmInsertNotes}},
      {kSubjectCharacter,
       kCharText,
       {kCmInsertText, 0, kCmInsertUsual, kCmInsertFeature, kCmInsertEnter, kCmInsertHotspot, 0,
        kCmInsertOk, kCmInsertCancel, kCmInsertNotes}},
      {kSubjectItem,
       0,
       {kCmInsertText, kCmInsertItem, 0, kCmInsertOk, kCmInsertCancel, kCmInsertImageNotes}},
      {kSubjectStartup,
       0,
       {kCmInsertText, kCmInsertHeading, 0, kCmInsertOk, kCmInsertCancel, kCmInsertImageNotes}},
      {kSubjectTaxonKeywords,
       0,
       {kCmInsertText, kCmInsertKeyword, kCmInsertHotspot, 0, kCmInsertOk, kCmInsertCancel,
        kCmInsertImageNotes}},
  };
  for (const Case& c : cases) {
    in.subjectKind = c.kind;
    in.charType = c.type;
    EXPECT_EQ(InsertIds(OverlayMenu(in)), c.ids) << c.kind << " " << c.type;
  }
}

TEST(OverlayPlacementTest, AlignButtonsEntries) {
  EXPECT_EQ(AlignDefaultText(false, kAlignVertical), "Use &default");
  EXPECT_EQ(AlignDefaultText(true, kAlignVertical), "Use &default (currently vertically)");
  EXPECT_EQ(AlignDefaultText(true, kAlignHorizontal), "Use &default (currently horizontally)");
  EXPECT_EQ(AlignDefaultText(true, 7), "Use &default (currently unaligned)");
  TOverlayMenuInput in;
  in.hasSettings = true;
  in.defaultAlignment = kAlignHorizontal;
  in.imageAlignment = kAlignVertical;
  const TMenuEntries menu = OverlayMenu(in);
  const TMenuEntry* align = nullptr;
  for (const TMenuEntry& e : menu)
    if (e.text == "&Align buttons")
      align = &e;
  ASSERT_NE(align, nullptr);
  ASSERT_EQ(align->popup.size(), 4u);
  EXPECT_EQ(align->popup[0].text, "Use &default (currently horizontally)");
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(align->popup[i].checked, i == 1) << i;
}

}  // namespace
}  // namespace nivra
