/*
 * Exercises the enablement rules through hand-built snapshots and the describers through a fixture
 * data set. Most tests lay out a table of cases, fill a fresh TCommandSnapshot per case and
 * compare CommandState with the expected flags. DescribesTheDataSetAndTheWindow opens a
 * TTorvexFixture. It then changes the opened FileInfoBlock and TParse in place and calls
 * DescribeDataSet again. Its edit-window facts feed back into CommandState, tying both halves
 * together.
 */
#include "annotator/core/command_rules.h"

#include <gtest/gtest.h>

#include "annotator/core/directives_parser.h"
#include "annotator/core/figure_rules.h"
#include "annotator/core/insert_rules.h"
#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"

namespace kelvarn {
namespace {

// Only the enabled flag is compared; the check-mark tests call CommandState directly.
bool On(int id, const TCommandSnapshot& s) {
  return CommandState(id, s).enabled;
}

TEST(CommandRulesTest, DataSetCommands) {
  TCommandSnapshot s;
  // With the first read flag false, "Illustrate &Character" is grey and "Illustrate &Item" enabled
  // even without a data set: they follow only these flags.
  s.readWithoutError = {false, true};
  // Without a data set only what needs none is enabled.
  for (int id :
       {kCmNewDataSet, kCmExit, kCmBrowse, kCmOtherResolution, kCmDefaultFont, kCmButtonFont,
        kCmFeatureFont, kCmDefaultProperties, kCmAbout, kCmDontAlign, kCmIllustrateItem})
    EXPECT_TRUE(On(id, s)) << id;
  for (int id : {kCmNewDirectives, kCmOpenDirectives, kCmSetImagePath, kCmIllustrateStartup,
                 kCmIllustrateCharacterKeywords, kCmIllustrateTaxonKeywords, kCmSaveAll,
                 kCmSaveDirectivePopup, kCmSaveDirectiveAsPopup, kCmIllustrateCharacter})
    EXPECT_FALSE(On(id, s)) << id;
  // kindHasContent starts all false, so every per-kind save and save-as entry is grey.
  for (int kind = 0; kind < kDirectiveKindCount; ++kind) {
    EXPECT_FALSE(On(kCmSaveDirective + kind, s));
    EXPECT_FALSE(On(kCmSaveDirectiveAs + kind, s));
  }

  s.charsOpen = true;
  // Both files must be open, so one is not enough.
  EXPECT_FALSE(On(kCmOpenDirectives, s));  // both files are needed
  s.itemsOpen = true;
  for (int id : {kCmNewDirectives, kCmOpenDirectives, kCmSetImagePath, kCmIllustrateStartup,
                 kCmIllustrateCharacterKeywords, kCmIllustrateTaxonKeywords})
    EXPECT_TRUE(On(id, s)) << id;

  // Fonts alone: their own save commands, not "Save a Directive &As...".
  s.kindHasContent[kKindOverlayFonts] = true;
  EXPECT_TRUE(On(kCmSaveDirective + kKindOverlayFonts, s));
  EXPECT_TRUE(On(kCmSaveDirectiveAs + kKindOverlayFonts, s));
  // The "&As" popup counts only the figure kinds, so fonts alone leave it grey.
  EXPECT_FALSE(On(kCmSaveDirectiveAsPopup, s));
  EXPECT_FALSE(On(kCmSaveAll, s));  // no place known yet
  // Startup images enable the popup, while the taxon images entry stays grey: each entry reads
  // only its own kind.
  s.kindHasContent[kKindStartupImages] = true;
  EXPECT_TRUE(On(kCmSaveDirectiveAsPopup, s));
  EXPECT_FALSE(On(kCmSaveDirective + kKindTaxonImages, s));
  // A known place enables "Save &All" and the "Save a &Directive" popup together.
  s.locationKnown = true;
  EXPECT_TRUE(On(kCmSaveAll, s));
  EXPECT_TRUE(On(kCmSaveDirectivePopup, s));
}

TEST(CommandRulesTest, FigureAndOverlayCommandsFollowTheEditWindow) {
  // Columns: rule F, rule A, rule B, paste figure after and before (with a
  // figure on the clipboard), "Clear &All".
  struct Case {
    const char* what;
    std::optional<TEditWindowFacts> window;
    bool f, a, b, pasteAfter, pasteBefore, clearAll;
  };
  TEditWindowFacts empty;
  TEditWindowFacts excluded;
  excluded.excluded = true;
  TEditWindowFacts excludedSelected = excluded;
  // The chained assignment sets both showsFigure and hasCurrentOverlay.
  excludedSelected.showsFigure = excludedSelected.hasCurrentOverlay = true;
  TEditWindowFacts figure;
  figure.showsFigure = true;
  TEditWindowFacts selected = figure;
  selected.hasCurrentOverlay = true;
  selected.currentOverlayType = kOverlayText;
  // Only this window has an editable overlay, so "Clear &All" is true in its row alone.
  selected.editableOverlay = true;
  const Case cases[] = {
      {"no edit window", std::nullopt, false, false, false, false, false, false},
      {"no figure", empty, true, false, false, true, false, false},
      {"excluded character", excluded, false, false, false, false, false, false},
      // Rule B does not look at the excluded flag.
      {"excluded with a selection", excludedSelected, false, false, true, false, false, false},
      {"figure", figure, true, true, false, true, true, false},
      {"figure with a selection", selected, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    TCommandSnapshot s;
    s.editWindow = c.window;
    // A figure is put on the clipboard so the paste columns follow the rules; it is removed again
    // at the end of each case.
    s.figureOnClipboard = true;
    EXPECT_EQ(On(kCmInsertImageAfter, s), c.f) << c.what;
    for (int id : {kCmInsertImageBefore, kCmSubstitute, kCmSubjectText, kCmSound, kCmCutFigure,
                   kCmCopyFigure, kCmClearFigure, kCmInsertAbovePopup})
      EXPECT_EQ(On(id, s), c.a) << c.what << " " << id;
    for (int id :
         {kCmInsertBelowPopup, kCmModifyProperties, kCmCutOverlay, kCmCopyOverlay, kCmClearOverlay})
      EXPECT_EQ(On(id, s), c.b) << c.what << " " << id;
    EXPECT_EQ(On(kCmPasteFigureAfter, s), c.pasteAfter) << c.what;
    EXPECT_EQ(On(kCmPasteFigureBefore, s), c.pasteBefore) << c.what;
    EXPECT_EQ(On(kCmClearAllOverlays, s), c.clearAll) << c.what;
    // Text needs only the place rule.
    EXPECT_EQ(On(kCmInsertAbove, s), c.a) << c.what;
    EXPECT_EQ(On(kCmInsertBelow, s), c.b) << c.what;
    s.figureOnClipboard = false;
    EXPECT_FALSE(On(kCmPasteFigureAfter, s)) << c.what;
    EXPECT_FALSE(On(kCmPasteFigureBefore, s)) << c.what;
  }
}

// A character figure with a selected overlay: rules A and B hold.
TEditWindowFacts CharacterWindow(int32_t type, int32_t states, std::vector<int32_t> overlays) {
  TEditWindowFacts w;
  w.figureKind = kFigureCharacter;
  w.showsFigure = w.hasCurrentOverlay = true;
  w.currentOverlayType = kOverlayText;
  w.characterType = type;
  w.stateCount = states;
  w.freeState = false;
  w.overlayTypes = std::move(overlays);
  return w;
}

int InsertId(TInsertCommand c, bool below) {
  // Adds the command's enumerator to the first entry of the popup, matching the order of
  // TInsertCommand.
  return (below ? kCmInsertBelow : kCmInsertAbove) + static_cast<int>(c);
}

TEST(CommandRulesTest, FeaturePlusAllStatesWhileSomethingIsMissing) {
  const std::vector<int32_t> complete = {kOverlayFeature, kOverlayState, kOverlayOk,
                                         kOverlayCancel};
  struct Case {
    const char* what;
    TEditWindowFacts w;
    bool enabled;
  };
  std::vector<Case> cases = {
      {"multistate, no overlays", CharacterWindow(1, 2, {}), true},
      {"multistate, all there", CharacterWindow(1, 2, complete), false},
      {"no states, not numeric", CharacterWindow(1, 0, {}), false},
      {"text character", CharacterWindow(5, 0, {}), false},
      {"numeric without states, no overlays", CharacterWindow(-3, 0, {}), true},
      {"no @cancel", CharacterWindow(1, 2, {kOverlayFeature, kOverlayState, kOverlayOk}), true},
      {"no @feature", CharacterWindow(1, 2, {kOverlayState, kOverlayOk, kOverlayCancel}), true},
  };
  TEditWindowFacts freeState = CharacterWindow(1, 2, complete);
  freeState.freeState = true;
  cases.push_back({"a state without @state", freeState, true});
  TEditWindowFacts notes = CharacterWindow(1, 2, complete);
  notes.hasNotes = true;
  cases.push_back({"notes without @notes", notes, true});
  std::vector<int32_t> numericAll = complete;
  numericAll.push_back(kOverlayEnter);
  // Type 4 without states has @enter and needs no @units, so nothing is missing.
  cases.push_back({"numeric without states, all there", CharacterWindow(4, 0, numericAll), false});
  // With one state the numeric character also needs @units, which is absent.
  cases.push_back({"numeric with units, no @units", CharacterWindow(4, 1, numericAll), true});
  numericAll.push_back(kOverlayUnits);
  cases.push_back({"numeric with units, all there", CharacterWindow(4, 1, numericAll), false});
  cases.push_back({"numeric, no @enter", CharacterWindow(3, 0, complete), true});
  TEditWindowFacts item = CharacterWindow(1, 2, {});
  item.figureKind = kFigureItem;
  // Only character figures qualify.
  cases.push_back({"taxon figure", item, false});
  for (const Case& c : cases) {
    TCommandSnapshot s;
    s.editWindow = c.w;
    // Rules A and B both hold in CharacterWindow, so above and below give the same answer.
    EXPECT_EQ(On(InsertId(TInsertCommand::kFeatureAllStates, false), s), c.enabled) << c.what;
    EXPECT_EQ(On(InsertId(TInsertCommand::kFeatureAllStates, true), s), c.enabled) << c.what;
  }
}

TEST(CommandRulesTest, InsertTypeRulesByFigureKind) {
  using C = TInsertCommand;
  // Enabled kinds, bit per figure kind, of each command on a figure without
  // overlays of a multistate character with notes and a free state and with
  // a selected @state overlay.
  struct Case {
    C command;
    unsigned kinds;
  };
  // Bit k is figure kind k: bit 0 character, bit 1 item, bit 2 startup, bits 3 and 4 the keyword
  // kinds. For example, 0x19 lets a hotspot go on character and keyword figures, and 0x1E puts
  // image notes on all but the character's.
  const Case cases[] = {
      {C::kText, 0x1F},    {C::kItem, 0x02},       {C::kFeature, 0x01}, {C::kState, 0x01},
      {C::kValue, 0x00},   {C::kHotspot, 0x19},    {C::kEnter, 0x00},   {C::kUnits, 0x00},
      {C::kHeading, 0x04}, {C::kKeyword, 0x18},    {C::kOk, 0x1F},      {C::kCancel, 0x1F},
      {C::kNotes, 0x01},   {C::kImageNotes, 0x1E},
  };
  for (const Case& c : cases) {
    for (int kind = 0; kind < 5; ++kind) {
      // Kind 0 gets a multistate character with three states; the others get type 0 and no states,
      // as DescribeEditWindow would give.
      TEditWindowFacts w = CharacterWindow(kind == 0 ? 1 : 0, kind == 0 ? 3 : 0, {});
      w.figureKind = kind;
      w.hasNotes = kind == 0;
      w.freeState = kind == 0;
      // A current @state overlay satisfies the hotspot's owner rule on every kind.
      w.currentOverlayType = kOverlayState;
      TCommandSnapshot s;
      s.editWindow = w;
      const bool expected = (c.kinds >> kind) & 1u;
      EXPECT_EQ(On(InsertId(c.command, true), s), expected)
          << static_cast<int>(c.command) << " kind " << kind;
    }
  }
  // A figure that has them already.
  TCommandSnapshot s;
  // A type 4 character with one state that already has @feature, @ok, @cancel, @notes and @enter.
  s.editWindow = CharacterWindow(
      4, 1, {kOverlayFeature, kOverlayOk, kOverlayCancel, kOverlayNotes, kOverlayEnter});
  s.editWindow->hasNotes = true;
  for (C c : {C::kFeature, C::kOk, C::kCancel, C::kNotes})
    EXPECT_FALSE(On(InsertId(c, true), s)) << static_cast<int>(c);
  // A numeric character: value, enter (even when present) and units.
  for (C c : {C::kValue, C::kEnter, C::kUnits})
    EXPECT_TRUE(On(InsertId(c, true), s)) << static_cast<int>(c);
  // The hotspot takes the overlay the selection names, and rule B even above.
  s.editWindow->currentOverlayType = kOverlayValue;
  // Inserting above uses rule B for a hotspot; it holds here, and a value overlay is a valid
  // owner.
  EXPECT_TRUE(On(InsertId(C::kHotspot, false), s));
  s.editWindow->currentOverlayType = kOverlayFeature;
  // A feature overlay cannot own a hotspot.
  EXPECT_FALSE(On(InsertId(C::kHotspot, false), s));
  s.editWindow->currentOverlayType = kOverlayKeyword;
  s.editWindow->hasCurrentOverlay = false;
  // Without a selection rule B fails, even though the type is a valid owner.
  EXPECT_FALSE(On(InsertId(C::kHotspot, false), s));
}

TEST(CommandRulesTest, PasteTakesTheRuleOfTheClipboardOverlay) {
  struct Case {
    const char* what;
    int kind;
    std::vector<int32_t> overlays;
    bool selection;
    int32_t clip;
    bool above, below;
  };
  const Case cases[] = {
      // Image notes: like Text above; below it needs a figure other than a
      // character's without image notes.
      {"image notes on a character figure",
       0,
       {kOverlayText},
       true,
       kOverlayImageNotes,
       true,
       false},
      {"image notes on a startup figure", 2, {kOverlayText}, true, kOverlayImageNotes, true, true},
      {"image notes where there are some",
       2,
       {kOverlayImageNotes},
       true,
       kOverlayImageNotes,
       true,
       false},
      {"image notes, nothing selected", 2, {}, false, kOverlayImageNotes, true, false},
      {"a heading on a taxon figure", 1, {}, true, kOverlayHeading, false, false},
      {"a heading on a startup figure", 2, {}, true, kOverlayHeading, true, true},
      {"a second OK", 2, {kOverlayOk}, true, kOverlayOk, false, false},
      {"a subject pastes as text", 1, {}, true, kOverlaySubject, true, true},
      // A hotspot needs rule B above too.
      {"a hotspot under a keyword", 3, {kOverlayKeyword}, true, kOverlayPlacing, true, true},
      {"a hotspot, nothing selected", 3, {kOverlayKeyword}, false, kOverlayPlacing, false, false},
  };
  for (const Case& c : cases) {
    TEditWindowFacts w;
    w.figureKind = c.kind;
    w.showsFigure = true;
    w.hasCurrentOverlay = c.selection;
    // The selected overlay is the first one listed; without a selection the type is none.
    w.currentOverlayType = c.selection && !c.overlays.empty() ? c.overlays.front() : kOverlayNone;
    w.overlayTypes = c.overlays;
    TCommandSnapshot s;
    s.editWindow = w;
    // Each case first checks that an empty clipboard greys paste even where the rules would allow
    // it.
    EXPECT_FALSE(On(kCmPasteAbove, s)) << c.what << ": empty clipboard";
    s.clipboardOverlayType = c.clip;
    EXPECT_EQ(On(kCmPasteAbove, s), c.above) << c.what;
    EXPECT_EQ(On(kCmPasteBelow, s), c.below) << c.what;
  }
}

TEST(CommandRulesTest, ResolutionAndAlignmentMarks) {
  TCommandSnapshot s;
  s.screenWidth = 800;
  s.emulated = {640, 480};
  const TCommandState checkedOn{true, true};
  const TCommandState on{true, false};
  const TCommandState grey{false, false};
  // On an 800-wide screen 640 x 480 is enabled and checked, 800 x 600 enabled, and the wider
  // presets grey.
  EXPECT_EQ(CommandState(kCmEmulateFirst, s), checkedOn);  // 640 x 480
  EXPECT_EQ(CommandState(kCmEmulateFirst + 1, s), on);     // 800 x 600
  EXPECT_EQ(CommandState(kCmEmulateFirst + 2, s), grey);   // 1024 x 768
  EXPECT_EQ(CommandState(kCmEmulateFirst + 4, s), grey);   // 1280 x 1024
  EXPECT_EQ(CommandState(kCmOtherResolution, s), on);
  // 640 x 400 matches no preset, so no preset is checked and "&Other resolution..." is.
  s.emulated = {640, 400};  // not a preset: "&Other resolution..." is checked
  EXPECT_EQ(CommandState(kCmEmulateFirst, s), on);
  EXPECT_EQ(CommandState(kCmOtherResolution, s), checkedOn);

  // Alignment 2 checks only the horizontal entry; all three stay enabled.
  s.buttonAlignment = 2;
  EXPECT_EQ(CommandState(kCmAlignVertically, s), on);
  EXPECT_EQ(CommandState(kCmAlignHorizontally, s), checkedOn);
  EXPECT_EQ(CommandState(kCmDontAlign, s), on);
}

TEST(CommandRulesTest, DescribesTheDataSetAndTheWindow) {
  testing::TempDir dir;
  TTorvexFixture f;
  // Character 1 is multistate (type 1, two states, notes); character 2 is numeric (type 3, one
  // state).
  f.characters = {{"colour", {"red", "blue"}, std::string("notes"), 1}, {"length", {"mm"}, {}, 3}};
  f.items = {"Acacia", "Betula"};
  TOpenedFixture opened;
  ASSERT_TRUE(opened.Open(f, dir.path()));
  FileInfoBlock& ds = opened.ds;
  TParse& parser = opened.parser;

  TCommandSnapshot s;
  DescribeDataSet(s, ds, parser);
  EXPECT_TRUE(s.charsOpen && s.itemsOpen);
  EXPECT_FALSE(s.locationKnown);
  // A freshly opened set has no figures, fonts or known places.
  EXPECT_EQ(s.kindHasContent, (std::array<bool, kDirectiveKindCount>{}));

  // A list with figures counts even when the count says otherwise.
  TFigureInfo figure;
  figure.fileName = "leaf.gif";
  figure.overlays = {TOverlay(kOverlayState, 0, 0, 10, 10, 0, 2001)};
  figure.overlays[0].stateNumber = 1;
  ds.itemFigures[1].push_back(figure);
  // Zeroing the count shows that content is read from the lists, not from this count.
  ds.itemsWithFigures = 0;
  parser.Location(kKindTaxonImages).fileName = dir.File("dirs");
  // A read error on character images greys "Illustrate &Character" but not the item command.
  parser.Location(kKindCharacterImages).errorState = 1;
  DescribeDataSet(s, ds, parser);
  EXPECT_TRUE(s.kindHasContent[kKindTaxonImages]);
  EXPECT_TRUE(s.locationKnown);
  EXPECT_FALSE(On(kCmIllustrateCharacter, s));
  EXPECT_TRUE(On(kCmIllustrateItem, s));
  EXPECT_TRUE(On(kCmSaveDirective + kKindTaxonImages, s));

  // The multistate character: a free state, notes, an editable overlay.
  TEditWindowFacts w =
      DescribeEditWindow(ds, kFigureCharacter, 0, &figure, false, true, &figure.overlays[0], true);
  EXPECT_TRUE(w.showsFigure);
  EXPECT_EQ(w.stateCount, 2);
  EXPECT_TRUE(w.freeState);
  EXPECT_TRUE(w.hasNotes);
  EXPECT_TRUE(w.editableOverlay);
  EXPECT_EQ(w.currentOverlayType, kOverlayState);
  // The numeric character.
  w = DescribeEditWindow(ds, kFigureCharacter, 1, &figure, false, false, nullptr, false);
  EXPECT_EQ(w.characterType, 3);
  s.editWindow = w;
  EXPECT_TRUE(On(InsertId(TInsertCommand::kEnter, false), s));
  // A taxon figure has no character, even where its item number names a
  // numeric one: no @enter.
  w = DescribeEditWindow(ds, kFigureItem, 1, &figure, false, false, nullptr, true);
  EXPECT_EQ(w.characterType, 0);
  EXPECT_FALSE(w.hasNotes);
  s.editWindow = w;
  EXPECT_FALSE(On(InsertId(TInsertCommand::kEnter, false), s));
  // No figure: nothing to show, nothing to clear.
  w = DescribeEditWindow(ds, kFigureStartup, 0, nullptr, false, false, nullptr, false);
  EXPECT_FALSE(w.showsFigure);
  EXPECT_FALSE(w.editableOverlay);
}

}  // namespace
}  // namespace kelvarn
