/*
 * Checks the overlay dialog rules with fixed inputs and exact expected results, one TEST per group
 * of functions. The configuration test walks a table with one row per kind. The other tests trace
 * value ranges, keyword splitting and matching, and height conversions on 16 px lines, a 400 px
 * picture and a 1 px border. They also cover coordinate parsing and the required-field,
 * state-number and bracket checks. No window is needed, since every function under test takes and
 * returns plain values.
 */
#include "images/overlay_dialog_rules.h"

#include <gtest/gtest.h>

#include "store/overlay.h"

namespace nivra {
namespace {

TEST(OverlayDialogRulesTest, ConfigurationByKind) {
  // Each row gives the expected closes flag and whether field 118 is shown. Then come the enabled
  // states of text, centre, comments, omit, integral, width and height, and last the text label.
  struct Case {
    int32_t kind;
    bool closes, field, text, centre, comments, omit, integral, width, height;
    const char* textLabel;
  };
  const Case cases[] = {
      {kOverlayText, false, false, true, true, false, false, true, true, true, "&Text"},
      {kOverlayItem, false, false, true, true, true, true, true, true, true, "Additional &Text:"},
      {kOverlayFeature, false, false, true, true, true, true, true, true, true,
       "Additional &Text:"},
      {kOverlayState, false, true, true, true, true, true, true, true, true, "Additional &Text:"},
      {kOverlayValue, false, true, true, true, true, true, true, true, true, "Additional &Text:"},
      {kOverlayUnits, false, false, true, true, true, false, true, true, true, "Additional &Text:"},
      {kOverlayEnter, false, false, false, false, false, false, true, true, true,
       "Additional &Text:"},
      {kOverlayHeading, false, false, true, true, false, true, true, true, true,
       "Additional &Text:"},
      {kOverlayKeyword, false, true, true, true, false, true, true, true, true,
       "Additional &Text:"},
      {kOverlayOk, false, false, false, false, false, false, false, false, false,
       "Additional &Text:"},
      {kOverlayCancel, false, false, false, false, false, false, false, false, false,
       "Additional &Text:"},
      {kOverlayNotes, false, false, false, false, false, false, false, false, false,
       "Additional &Text:"},
      {kOverlayImageNotes, false, false, true, false, false, false, false, false, false,
       "Image notes &text"},
      {kOverlayButtonBlock, false, false, false, false, false, false, false, true, true,
       "Additional &Text:"},
      {kOverlayHotspot, false, false, false, true, true, false, false, true, true,
       "Additional &Text:"},
      {kOverlaySubject, true, false, false, false, false, false, false, false, false, ""},
      {kOverlaySound, true, false, false, false, false, false, false, false, false, ""},
      {kOverlayComment, true, false, false, false, false, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    const TOverlayDialogConfig g = ConfigureOverlayDialog(c.kind, false);
    EXPECT_EQ(g.closes, c.closes) << c.kind;
    // A closing kind's other members are not asserted, so its row's remaining values and empty
    // label go unchecked.
    if (c.closes)
      continue;
    EXPECT_EQ(g.fieldShown, c.field) << c.kind;
    EXPECT_EQ(g.textEnabled, c.text) << c.kind;
    EXPECT_EQ(g.centreEnabled, c.centre) << c.kind;
    EXPECT_EQ(g.commentsEnabled, c.comments) << c.kind;
    EXPECT_EQ(g.omitEnabled, c.omit) << c.kind;
    EXPECT_EQ(g.integralEnabled, c.integral) << c.kind;
    EXPECT_EQ(g.widthEnabled, c.width) << c.kind;
    EXPECT_EQ(g.heightEnabled, c.height) << c.kind;
    EXPECT_EQ(g.textLabel, c.textLabel) << c.kind;
  }
  // Checks the labels, filters and flags that the table has no column for.
  EXPECT_EQ(ConfigureOverlayDialog(kOverlayValue, false).fieldLabel, "&Value or range:");
  EXPECT_TRUE(ConfigureOverlayDialog(kOverlayValue, false).valueFilter);
  EXPECT_EQ(ConfigureOverlayDialog(kOverlayKeyword, false).fieldLabel, "&Keyword(s):");
  EXPECT_TRUE(ConfigureOverlayDialog(kOverlayKeyword, false).keywordField);
  EXPECT_TRUE(ConfigureOverlayDialog(kOverlayUnits, false).unitsFilter);
  EXPECT_TRUE(ConfigureOverlayDialog(kOverlayHotspot, false).hotspot);
  // An Image notes anchor is the only case where a block's text is enabled and its label changes.
  const TOverlayDialogConfig block = ConfigureOverlayDialog(kOverlayButtonBlock, true);
  EXPECT_TRUE(block.textEnabled);
  EXPECT_TRUE(block.spacingShown);
  EXPECT_EQ(block.textLabel, "Image notes &text");
}

TEST(OverlayDialogRulesTest, Titles) {
  // "Add " and " overlay: " are joined directly, hence the two blanks.
  EXPECT_EQ(OverlayDialogTitle(kOverlayText, true, 0, 0, ""), "Add  overlay: TEXT");
  EXPECT_EQ(OverlayDialogTitle(kOverlayOk, false, 0, 0, ""), "Modify  overlay: OK BUTTON");
  EXPECT_EQ(OverlayDialogTitle(kOverlayButtonBlock, false, 0, 0, ""),
            "Modify  overlay: aligned button block");
  EXPECT_EQ(OverlayDialogTitle(kOverlayHotspot, true, kOverlayState, 3, ""),
            "Add hotspot (State: 3)");
  // State 0 names no parent and leaves the trailing blank.
  EXPECT_EQ(OverlayDialogTitle(kOverlayHotspot, false, kOverlayState, 0, ""), "Modify hotspot ");
  EXPECT_EQ(OverlayDialogTitle(kOverlayHotspot, false, kOverlayValue, 0, "2.5-3"),
            "Modify hotspot (Value: 2.5-3)");
  // Sound has no kind name, so it gets no title.
  EXPECT_FALSE(OverlayDialogTitle(kOverlaySound, false, 0, 0, ""));
}

TEST(OverlayDialogRulesTest, ValueTexts) {
  struct Case {
    const char* text;
    float low;
    int lowDecimals;
    float high;
    int highDecimals;
  };
  // For "-1.5--0.25" the first scan stops at the second '-' after 4 characters. In "10.-12" a
  // point with no digits after it counts 0 decimals.
  const Case cases[] = {
      {"2.5-3.75", 2.5f, 1, 3.75f, 2},
      {"7", 7.0f, 0, 0.0f, 0},
      {"-1.5--0.25", -1.5f, 1, -0.25f, 2},
      {"10.-12", 10.0f, 0, 12.0f, 0},
      {"", 0.0f, 0, 0.0f, 0},
      {"abc", 0.0f, 0, 0.0f, 0},
      // Only the field's 16 characters count.
      {"1.00000000000000000000", 1.0f, 14, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const TValueRange r = ReadValueText(c.text);
    EXPECT_FLOAT_EQ(r.low, c.low) << c.text;
    EXPECT_EQ(r.lowDecimals, c.lowDecimals) << c.text;
    EXPECT_FLOAT_EQ(r.high, c.high) << c.text;
    EXPECT_EQ(r.highDecimals, c.highDecimals) << c.text;
  }
}

TEST(OverlayDialogRulesTest, KeywordsAreSplitSqueezedAndMatched) {
  EXPECT_EQ(SqueezeSpaces("  a \t b\n\nc  "), "a b c");
  // The blanks after "wing" are skipped, and the quoted keyword's three blanks squeeze to one. The
  // third token keeps its '|"' pairs, since a quote after '|' does not close it.
  std::string text = R"(wing  "hind   wing" "say |"hi|" now" leg)";
  size_t pos = 0;
  std::vector<std::string> tokens;
  while (auto t = NextKeywordToken(text, pos))
    tokens.push_back(*t);
  EXPECT_EQ(tokens,
            (std::vector<std::string>{"wing", "\"hind wing\"", "\"say |\"hi|\" now\"", "leg"}));
  const std::vector<std::string> entries =
      KeywordListEntries({"wing leg", "Thorax wing", "\"hind  wing\""});
  // The entries are sorted by byte value with the second "wing" dropped. The quoted entry's two
  // blanks are squeezed to one.
  EXPECT_EQ(entries, (std::vector<std::string>{"\"hind wing\"", "Thorax", "leg", "wing"}));
  // "THO" begins only "Thorax" (index 1) and "wing" only "wing" (index 3). The quoted entry starts
  // with '"', so it begins neither.
  EXPECT_EQ(MatchKeywords(entries, "THO wing"), (std::vector<size_t>{1, 3}));
  EXPECT_TRUE(MatchKeywords(entries, "thorax antenna").empty());  // one unknown: none
  const std::vector<std::string> twins{"wing", "wings"};
  EXPECT_TRUE(MatchKeywords(twins, "win").empty());  // begins two entries
}

TEST(OverlayDialogRulesTest, HeightsInLinesAndUnits) {
  // 16 px lines, a 400 px picture and a 1 px border.
  const TLineUnits u{16, 400, 1};
  EXPECT_EQ(LinesFromHeight(0, u), 1);
  EXPECT_EQ(LinesFromHeight(-3, u), 3);
  // 100 units of 400 px = 40 px: (8 + 40 - 3) / 16 = 2 lines
  EXPECT_EQ(LinesFromHeight(100, u), 2);
  // 1 unit is 0.4 px, raised to the 2 px minimum: (8 + 2 - 3) / 16 = 0, raised to one line.
  EXPECT_EQ(LinesFromHeight(1, u), 1);
  // 2 lines: (32 + 3) * 1000 / 400 = 87.5 -> 88
  EXPECT_EQ(UnitsFromLines(-2, u), 88);
  // 100 lines give (1600 + 3) * 1000 / 400 = 4007.5, capped at 1000.
  EXPECT_EQ(UnitsFromLines(-100, u), 1000);
  // A line count typed while the integral option is set is stored negative.
  THeightUpdate h = UpdateHeight("3", false, true, false, -1, u);
  // force (false) and integral (true) differ, so the typed 3 is negated and -LinesFromHeight(-3)
  // stays -3, unlike the stored -1.
  EXPECT_EQ(h.height, -3);
  EXPECT_TRUE(h.changed);
  // Setting the option turns units into lines...
  h = UpdateHeight("100", true, true, false, 100, u);
  // force and integral are both set, so 100 stays units and becomes -LinesFromHeight(100) = -2.
  EXPECT_EQ(h.height, -2);
  // ...clearing it turns the lines shown back into units.
  h = UpdateHeight("2", true, false, false, -2, u);
  // force is set and integral clear, so 2 is negated to -2 lines and UnitsFromLines turns it into
  // 88.
  EXPECT_EQ(h.height, 88);
  // Units typed without the option stay; nothing changed is not stored.
  h = UpdateHeight("250", false, false, false, 250, u);
  EXPECT_EQ(h.height, 250);
  // The same value, not forced, so it is not stored.
  EXPECT_FALSE(h.changed);
  // A hotspot never counts lines.
  EXPECT_EQ(UpdateHeight("120", false, true, true, 200, u).height, 120);
  // An empty field keeps the stored height.
  EXPECT_EQ(UpdateHeight("", false, false, false, 300, u).height, 300);
}

TEST(OverlayDialogRulesTest, CoordinatesOfUnitsOverlays) {
  EXPECT_EQ(ReadCoordinate("~", true), kUnsetCoordinate);
  EXPECT_FALSE(ReadCoordinate("~", false));
  EXPECT_EQ(ReadCoordinate("1000", true), 1000);
  // ReadInt reads 1001, and the range check refuses it before any int16 narrowing.
  EXPECT_FALSE(ReadCoordinate("1001", true));  // never wraps in the 16-bit field
  EXPECT_FALSE(ReadCoordinate("99999", false));
  // A negative number fails the range check even though ReadInt reads it.
  EXPECT_FALSE(ReadCoordinate("-1", false));
  EXPECT_FALSE(ReadCoordinate("", false));
  EXPECT_EQ(ShowCoordinate(kUnsetCoordinate, true), "~");
  EXPECT_EQ(ShowCoordinate(250, true), "250");
}

TEST(OverlayDialogRulesTest, RequiredFieldsStateNumbersAndBrackets) {
  EXPECT_EQ(CheckRequired(kOverlayValue, true, false, false)->text,
            "A value or range MUST be specified for a \"VALUE\" overlay.");
  EXPECT_EQ(CheckRequired(kOverlayKeyword, true, false, false)->text,
            "A keyword string MUST be specifed for a \"KEYWORD\" overlay.");
  EXPECT_EQ(CheckRequired(kOverlayState, true, false, false)->text,
            "A state number MUST be specifed for a \"STATE\" overlay.");
  // A missing state number points the dialog at field 118.
  EXPECT_EQ(CheckRequired(kOverlayState, true, false, false)->field, TDialogField::kField);
  const auto notes = CheckRequired(kOverlayImageNotes, false, true, false);
  EXPECT_EQ(notes->text, "Text MUST be provided for an \"IMAGE NOTES\" overlay");
  EXPECT_EQ(notes->field, TDialogField::kText);
  // A block's text is required only with an Image notes anchor.
  EXPECT_TRUE(CheckRequired(kOverlayButtonBlock, false, true, true));
  EXPECT_FALSE(CheckRequired(kOverlayButtonBlock, false, true, false));
  // A text overlay needs neither field, even with both empty.
  EXPECT_FALSE(CheckRequired(kOverlayText, true, true, false));

  EXPECT_TRUE(StateNumberAccepted(2, 2, 3));   // its own number
  EXPECT_TRUE(StateNumberAccepted(3, 2, 3));   // a free one
  EXPECT_FALSE(StateNumberAccepted(1, 2, 3));  // used by another state overlay

  // Each bracket grows to four characters.
  EXPECT_EQ(EscapeAngleBrackets("a<b>c"), "a\\'3cb\\'3ec");
}

}  // namespace
}  // namespace nivra
