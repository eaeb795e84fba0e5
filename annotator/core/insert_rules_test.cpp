/*
 * Checks the insert rules through their free functions, with plain values in place of a window.
 * One fixed measure (kM) drives the aligned and centred place cases. NewOverlay is checked command
 * by command with an in-test nextFreeState. Other tests cover the menu id mapping, the state
 * places of "Feature + All states" and when a pasted button is realigned.
 */
#include "annotator/core/insert_rules.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

// A button 100 units wide and 50 high: steps of 150 and 75.
const TButtonMeasures kM{100, 50, 150, 75};

// 414 is the fourth command of the above run. The below run ends at 445, so it starts at 431. 426
// lies past the above run and 430 just before the below run, so neither maps to a command.
TEST(InsertRulesTest, CommandIds) {
  EXPECT_EQ(InsertCommandOf(411)->command, TInsertCommand::kText);
  EXPECT_FALSE(InsertCommandOf(411)->before);
  EXPECT_EQ(InsertCommandOf(414)->command, TInsertCommand::kFeatureAllStates);
  EXPECT_EQ(InsertCommandOf(445)->command, TInsertCommand::kImageNotes);
  EXPECT_TRUE(InsertCommandOf(445)->before);
  EXPECT_FALSE(InsertCommandOf(426));
  EXPECT_FALSE(InsertCommandOf(430));
}

// 60 × 1000 / 600 = 100 and 25 × 1000 / 400 = 62.5, which rounds to 63. The steps are 100 + 50 and
// 63 + 32.
TEST(InsertRulesTest, ButtonMeasuresRoundAndSurviveAPictureOfNoSize) {
  const TButtonMeasures m = MeasureButtons(60, 25, 600, 400);
  EXPECT_EQ(m.sw, 100);
  EXPECT_EQ(m.sh, 63);  // 62.5 rounds up
  EXPECT_EQ(m.stepX, 150);
  EXPECT_EQ(m.stepY, 95);
  // A figure whose image did not load: 300 wide, 0 high.
  const TButtonMeasures none = MeasureButtons(60, 25, 300, 0);
  EXPECT_EQ(none.sw, 200);
  EXPECT_EQ(none.sh, 0);
  EXPECT_EQ(none.stepY, 0);
}

// Each row gives the new button's type, the alignment, the OK, Cancel and Notes places present,
// and the expected place. The caps come from kM: 900 in a row (1000 - 100) and 950 in a column
// (1000 - 50).
TEST(InsertRulesTest, AlignedPlacesInARowAndAColumn) {
  using P = std::optional<TPlace>;
  struct Case {
    int32_t type;
    int alignment;
    P ok, cancel, notes;
    P place;
  };
  const Case cases[] = {
      // Row: left to right OK, Cancel, Notes.
      {kOverlayOk, 2, {}, TPlace{500, 600}, TPlace{700, 600}, TPlace{300, 600}},
      {kOverlayOk, 2, {}, TPlace{500, 600}, {}, TPlace{350, 600}},
      {kOverlayOk, 2, {}, {}, TPlace{700, 600}, TPlace{400, 600}},
      {kOverlayOk, 2, {}, {}, TPlace{200, 600}, TPlace{0, 600}},
      {kOverlayCancel, 2, TPlace{200, 600}, {}, TPlace{700, 610}, TPlace{450, 600}},
      {kOverlayCancel, 2, TPlace{200, 600}, {}, {}, TPlace{350, 600}},
      {kOverlayCancel, 2, TPlace{850, 600}, {}, {}, TPlace{900, 600}},
      {kOverlayCancel, 2, {}, {}, TPlace{700, 600}, TPlace{550, 600}},
      {kOverlayNotes, 2, TPlace{200, 600}, TPlace{400, 620}, {}, TPlace{600, 600}},
      {kOverlayNotes, 2, TPlace{200, 600}, {}, {}, TPlace{500, 600}},
      {kOverlayImageNotes, 2, {}, TPlace{500, 600}, {}, TPlace{650, 600}},
      {kOverlayNotes, 2, {}, TPlace{800, 600}, {}, TPlace{900, 600}},
      // Column: top to bottom, heights and the vertical step.
      {kOverlayOk, 1, {}, TPlace{600, 500}, TPlace{600, 700}, TPlace{600, 300}},
      {kOverlayNotes, 1, {}, TPlace{600, 500}, {}, TPlace{600, 575}},
      {kOverlayCancel, 1, TPlace{600, 940}, {}, {}, TPlace{600, 950}},
      // Nothing to align with, or no alignment.
      {kOverlayOk, 2, {}, {}, {}, {}},
      {kOverlayCancel, 0, TPlace{200, 600}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The trace names the type and alignment, so a failing row can be found in the table.
    SCOPED_TRACE(::testing::Message() << c.type << " alignment " << c.alignment);
    EXPECT_EQ(AlignedButtonPlace(c.type, {c.ok, c.cancel, c.notes}, c.alignment, kM), c.place);
  }
}

// With kM the cross coordinate is 800 in both directions. A column gives 500 - 50 - 13 = 437 down
// the picture.
TEST(InsertRulesTest, CentredOkPlace) {
  EXPECT_EQ(CentredOkPlace(2, false, kM), (TPlace{375, 800}));
  EXPECT_EQ(CentredOkPlace(2, true, kM), (TPlace{300, 800}));
  EXPECT_EQ(CentredOkPlace(1, false, kM), (TPlace{800, 437}));
  // Buttons as wide as the picture: never left of it.
  EXPECT_EQ(CentredOkPlace(2, true, {600, 50, 900, 75}), (TPlace{0, 800}));
}

TEST(InsertRulesTest, NewOverlaysByCommand) {
  KeywordList charSets, taxonSets;
  charSets.Add("Large beetles");
  TOverlay state2(kOverlayState, 100, 100, 500, 0, 12, 5);
  state2.stateNumber = 2;
  TOverlay enter(kOverlayEnter, 400, 600, 100, 0, 12, 6);
  TInsertInputs in;
  in.defaultFlags = 12;
  in.stateCount = 4;
  in.charKeywords = &charSets;
  in.taxonKeywords = &taxonSets;
  // States 2 and 4 of 4 have overlays.
  in.nextFreeState = [](int32_t s, bool forward) -> int32_t {
    const bool used[] = {false, false, true, false, true};
    for (int i = 1; i <= 4; ++i) {
      const int32_t t = forward ? (s + i - 1) % 4 + 1 : (s - i + 7) % 4 + 1;
      if (!used[t])
        return t;
    }
    return 0;
  };
  in.current = &state2;
  in.hasSelection = true;

  // Above passes before = false, which searches forward, so it finds 3. Below searches backward
  // and finds 1.
  auto above = NewOverlay(TInsertCommand::kState, false, in);
  ASSERT_TRUE(above);
  EXPECT_EQ(above->overlay.stateNumber, 3);
  EXPECT_EQ(above->context.value, 4);
  EXPECT_TRUE(above->dialog);
  EXPECT_EQ(above->overlay.flags, 12u);
  EXPECT_EQ(NewOverlay(TInsertCommand::kState, true, in)->overlay.stateNumber, 1);

  // A hotspot takes the settings' colour and its owner's state.
  auto hotspot = NewOverlay(TInsertCommand::kHotspot, false, in);
  ASSERT_TRUE(hotspot);
  EXPECT_EQ(hotspot->overlay.type, kOverlayPlacing);
  EXPECT_EQ(hotspot->overlay.box(), (TBox{400, 400, 200, 200}));
  EXPECT_EQ(hotspot->overlay.flags, 0u);
  EXPECT_EQ(hotspot->overlay.stateNumber, 2);
  EXPECT_EQ(hotspot->context.value, kOverlayState);
  in.popupColour = 0x000000FF;
  EXPECT_EQ(NewOverlay(TInsertCommand::kHotspot, false, in)->overlay.box().flags,
            0x000000FFu | kBoxOwnColour);
  in.hasSelection = false;
  in.current = nullptr;
  // Without a selected owner a hotspot is refused.
  EXPECT_FALSE(NewOverlay(TInsertCommand::kHotspot, false, in));

  // Units follow the @enter.
  in.enter = &enter;
  // The units start at the enter's right edge, 400 + 100, and get a second, unset box.
  auto units = NewOverlay(TInsertCommand::kUnits, false, in);
  ASSERT_TRUE(units);
  EXPECT_EQ(units->overlay.box(), (TBox{500, 600, 100, 0}));
  ASSERT_EQ(units->overlay.boxes.size(), 2u);
  EXPECT_EQ(units->overlay.boxes[1], (TBox{kUnset, kUnset, 0, 0}));
  EXPECT_EQ(units->context.value, kContextHasEnter);
  in.enter = nullptr;
  EXPECT_EQ(NewOverlay(TInsertCommand::kUnits, false, in)->overlay.box(), (TBox{450, 450, 100, 0}));

  // OK with "&Don't align" stays at its place, w and h unset, flags 0.
  auto ok = NewOverlay(TInsertCommand::kOk, false, in);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->overlay.box(), (TBox{400, 400, kUnset, kUnset}));
  EXPECT_EQ(ok->overlay.flags, 0u);
  EXPECT_FALSE(ok->dialog);
  in.alignment = 2;
  in.measures = kM;
  in.buttons.cancel = TPlace{500, 600};
  in.buttons.notes = TPlace{700, 600};
  // In a row with Cancel at 500 and Notes at 700, OK repeats their 200 gap before Cancel, which
  // gives 300.
  EXPECT_EQ(NewOverlay(TInsertCommand::kOk, false, in)->overlay.box().x, 300);

  // Kinds: an item name only in a taxon figure, a heading only on a startup
  // image, keywords with the list of their kind, Notes only for characters.
  EXPECT_FALSE(NewOverlay(TInsertCommand::kItem, false, in));
  EXPECT_FALSE(NewOverlay(TInsertCommand::kKeyword, false, in));
  EXPECT_FALSE(NewOverlay(TInsertCommand::kImageNotes, false, in));
  in.figureKind = 1;
  EXPECT_TRUE(NewOverlay(TInsertCommand::kItem, false, in));
  EXPECT_FALSE(NewOverlay(TInsertCommand::kNotes, false, in));
  EXPECT_FALSE(NewOverlay(TInsertCommand::kHeading, false, in));
  in.figureKind = 3;
  EXPECT_EQ(NewOverlay(TInsertCommand::kKeyword, false, in)->context.keywords, &charSets);
  in.figureKind = 4;
  EXPECT_EQ(NewOverlay(TInsertCommand::kKeyword, false, in)->context.keywords, &taxonSets);
  in.notesText = "Look at the tarsi";
  auto notes = NewOverlay(TInsertCommand::kImageNotes, false, in);
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->overlay.text, "Look at the tarsi");
  EXPECT_TRUE(notes->dialog);
  EXPECT_FALSE(NewOverlay(TInsertCommand::kFeatureAllStates, false, in));
}

// Steps of 25 and 50 from {175, 350}. At {350, 650} both steps would pass their limits, so x and y
// jump back to {205, 370}.
TEST(InsertRulesTest, StatePlacesOfFeatureAndAllStates) {
  TPlace p{175, 350};
  p = NextStatePlace(p);
  EXPECT_EQ(p, (TPlace{200, 400}));
  p = NextStatePlace(p);
  EXPECT_EQ(p, (TPlace{225, 450}));
  EXPECT_EQ(NextStatePlace({350, 650}), (TPlace{205, 370}));
}

// A pasted OK is realigned only when there is an alignment, a button to align with, and the copy
// is itself a push button.
TEST(InsertRulesTest, PastedButtonsGoToTheirAlignedPlace) {
  TOverlay ok(kOverlayOk, 10, 10, kUnset, kUnset, 0, 0);
  TOverlay text(kOverlayText, 10, 10, 500, 0, 12, 0);
  const TPresentButtons withCancel{{}, TPlace{500, 600}, {}};
  EXPECT_EQ(PasteAsButton(ok, 2, withCancel), TInsertCommand::kOk);
  EXPECT_FALSE(PasteAsButton(ok, 0, withCancel));
  EXPECT_FALSE(PasteAsButton(ok, 2, {}));
  EXPECT_FALSE(PasteAsButton(text, 2, withCancel));
}

}  // namespace
}  // namespace kelvarn
