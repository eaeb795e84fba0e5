/*
 * Tests the overlay dialog rules through their public functions, each on overlays built with only
 * a type set. Table-driven cases cover the page switches per type and the OK checks. Direct calls
 * trace field rules, captions, height conversion, typed X/Y/W storage and keyword selection, with
 * expected strings and numbers taken from the rules' outputs.
 */
#include "annotator/core/overlay_dialog_rules.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

// Every other TOverlay member keeps its default, so each test sets only the members that its case
// needs.
TOverlay OverlayOfType(int32_t type) {
  TOverlay o;
  o.type = type;
  return o;
}

TEST(OverlayDialogRulesTest, PageByType) {
  struct Case {
    int32_t type;
    int32_t context;
    bool closes, text, centre, comments, omit, lines, field, list, width, height, hotspot, spacing,
        preview;
    const char* textLabel;
    const char* fieldLabel;
  };
  // The context column carries the value that OverlayPage reads: 4 states for @state,
  // kContextHasEnter (2) for @units, a spacing of 25 or 0 for the button block, and the owner type
  // for the hotspot.
  const Case cases[] = {
      // type ctx  closes text  centre comm  omit  lines field list  w     h   hot   spc   prev
      {kOverlayText, 0, false, true, true, false, false, true, false, false, true, true, false,
       false, true, "&Text", "&State number:"},
      {kOverlayFeature, 0, false, true, true, true, true, true, false, false, true, true, false,
       false, true, "Additional &Text:", "&State number:"},
      {kOverlayState, 4, false, true, true, true, true, true, true, false, true, true, false, false,
       true, "Additional &Text:", "&State number:"},
      {kOverlayValue, 0, false, true, true, true, true, true, true, false, true, true, false, false,
       true, "Additional &Text:", "&Value or range:"},
      {kOverlayUnits, 2, false, true, true, true, false, true, false, false, true, true, false,
       false, true, "Additional &Text:", "&State number:"},
      {kOverlayEnter, 0, false, false, false, false, false, true, false, false, true, true, false,
       false, true, "Additional &Text:", "&State number:"},
      {kOverlayHeading, 0, false, true, true, false, true, true, false, false, true, true, false,
       false, true, "Additional &Text:", "&State number:"},
      {kOverlayKeyword, 0, false, true, true, false, true, true, false, true, true, true, false,
       false, true, "Additional &Text:", "&Keyword(s):"},
      {kOverlayOk, 0, false, false, false, false, false, false, false, false, false, false, false,
       false, false, "Additional &Text:", "&State number:"},
      {kOverlayImageNotes, 0, false, true, false, false, false, false, false, false, false, false,
       false, false, false, "Image notes &text", "&State number:"},
      {kButtonBlockType, 25, false, false, false, false, false, false, false, false, true, true,
       false, true, false, "Additional &Text:", "&State number:"},
      {kButtonBlockType, 0, false, false, false, false, false, false, false, false, true, true,
       false, false, false, "Additional &Text:", "&State number:"},
      {kOverlayPlacing, kOverlayState, false, false, true, true, false, false, false, false, true,
       true, true, false, false, "Additional &Text:", "&State number:"},
  };
  // These types have no page at all, so only closes is checked for them.
  for (int32_t type : {kOverlaySubject, kOverlaySound, kOverlayComment})
    EXPECT_TRUE(OverlayPage(OverlayOfType(type), {}, 0).closes) << type;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // All rows use alignment 0, so a button block keeps both W and H here.
    const TOverlayPage p = OverlayPage(OverlayOfType(c.type), {c.context, nullptr}, 0);
    EXPECT_EQ(p.closes, c.closes);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.centre, c.centre);
    EXPECT_EQ(p.comments, c.comments);
    EXPECT_EQ(p.omit, c.omit);
    EXPECT_EQ(p.lines, c.lines);
    EXPECT_EQ(p.field, c.field);
    EXPECT_EQ(p.list, c.list);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.hotspot, c.hotspot);
    EXPECT_EQ(p.spacing, c.spacing);
    EXPECT_EQ(p.preview, c.preview);
    EXPECT_EQ(p.textLabel, c.textLabel);
    EXPECT_EQ(p.fieldLabel, c.fieldLabel);
  }
}

TEST(OverlayDialogRulesTest, FieldRulesAndBlockAlignment) {
  const TOverlayPage state = OverlayPage(OverlayOfType(kOverlayState), {3, nullptr}, 0);
  EXPECT_EQ(CheckField(state.fieldRule, "2"), std::nullopt);
  EXPECT_EQ(CheckField(state.fieldRule, " 3 "), std::nullopt);
  // Both out-of-range values report the bounds taken from the context count of 3.
  EXPECT_EQ(CheckField(state.fieldRule, "0"), "Value is not in the range 1 to 3.");
  EXPECT_EQ(CheckField(state.fieldRule, "4"), "Value is not in the range 1 to 3.");
  EXPECT_EQ(CheckField(state.fieldRule, "2x"), "Invalid character in input");
  const TOverlayPage value = OverlayPage(OverlayOfType(kOverlayValue), {}, 0);
  // Every character lies in the value set "-+0-9./", so a range of decimals passes without being
  // read as a number.
  EXPECT_EQ(CheckField(value.fieldRule, "-1.5-2"), std::nullopt);
  EXPECT_EQ(CheckField(value.fieldRule, "1,5"), "Invalid character in input");
  const TOverlayPage units =
      OverlayPage(OverlayOfType(kOverlayUnits), {kContextHasEnter, nullptr}, 0);
  // @units swaps X and Y to the character set "0-9~". "~" therefore passes, and a minus sign is
  // now a bad character rather than a range error.
  EXPECT_EQ(CheckField(units.xyRule, "~"), std::nullopt);
  EXPECT_EQ(CheckField(units.xyRule, "-5"), "Invalid character in input");
  const TOverlayPage text = OverlayPage(OverlayOfType(kOverlayText), {}, 0);
  EXPECT_EQ(CheckField(text.xyRule, "1001"), "Value is not in the range 0 to 1000.");
  // Empty text has no digits, so it fails the default range 0 to 1000 instead of passing.
  EXPECT_EQ(CheckField(text.xyRule, ""), "Value is not in the range 0 to 1000.");
  EXPECT_EQ(CheckField(HeightRule(true), "51"), "Value is not in the range 1 to 50.");
  EXPECT_EQ(CheckField(HeightRule(false), "-100"), std::nullopt);

  // A vertical block takes its width from the buttons, a horizontal one its
  // height; the block holding the image-notes button has a text.
  TOverlay block = OverlayOfType(kButtonBlockType);
  // The same block loses W under vertical alignment (1) and H under horizontal alignment (2).
  EXPECT_FALSE(OverlayPage(block, {}, 1).width);
  EXPECT_TRUE(OverlayPage(block, {}, 1).height);
  EXPECT_FALSE(OverlayPage(block, {}, 2).height);
  EXPECT_FALSE(OverlayPage(block, {}, 0).text);
  block.id = kButtonBlockImageNotesId;
  // Only the image-notes id turns on the block's text, with its own label.
  EXPECT_TRUE(OverlayPage(block, {}, 0).text);
  EXPECT_EQ(OverlayPage(block, {}, 0).textLabel, "Image notes &text");
}

TEST(OverlayDialogRulesTest, StorableTextIsWindows1252) {
  // Every sequence here is complete, so the result depends only on the Windows-1252 mapping.
  EXPECT_TRUE(StorableText("Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC"));
  EXPECT_FALSE(StorableText("\xE2\x86\x92"));      // an arrow
  EXPECT_FALSE(StorableText("\xF0\x9F\x98\x80"));  // an emoji
  // The cut sequence decodes to U+FFFD, which is refused before any mapping is tried.
  EXPECT_FALSE(StorableText("broken \xC3"));       // a cut sequence
  const TFieldRule any = TFieldRule::Chars("0-9");
  // One two-byte character is a single code point outside "0-9", not two separate bytes.
  EXPECT_EQ(CheckField(any, "\xC3\xA9"), "Invalid character in input");
}

TEST(OverlayDialogRulesTest, Captions) {
  TOverlay state = OverlayOfType(kOverlayState);
  EXPECT_EQ(OverlayDialogCaption(state, true, 0), "Add overlay: STATE");
  EXPECT_EQ(OverlayDialogCaption(OverlayOfType(kOverlayImageNotes), false, 0),
            "Modify overlay: IMAGE NOTES BUTTON");
  EXPECT_EQ(OverlayDialogCaption(OverlayOfType(kButtonBlockType), false, 0),
            "Modify aligned button block");
  // A type with no caption text gives an empty caption.
  EXPECT_EQ(OverlayDialogCaption(OverlayOfType(kOverlaySound), false, 0), "");

  TOverlay hotspot = OverlayOfType(kOverlayPlacing);
  // With no state number and no value text, the hotspot caption has no suffix.
  EXPECT_EQ(OverlayDialogCaption(hotspot, true, kOverlayState), "Add hotspot");
  hotspot.stateNumber = 3;
  EXPECT_EQ(OverlayDialogCaption(hotspot, false, kOverlayState), "Modify hotspot (State: 3)");
  hotspot.stateNumber = 0;
  hotspot.valueText = "1.5-2";
  EXPECT_EQ(OverlayDialogCaption(hotspot, false, kOverlayValue), "Modify hotspot (Value: 1.5-2)");
  hotspot.valueText = "\"long keyword set name\" another-set and-a-third-one";
  // The value text is cut to 22 bytes, which ends the caption inside the quoted name.
  const std::string cut = OverlayDialogCaption(hotspot, false, kOverlayKeyword);
  EXPECT_EQ(cut, "Modify hotspot (Keyword: \"long keyword set name)");
  EXPECT_EQ(cut.size(), 48u);
}

TEST(OverlayDialogRulesTest, HeightInLinesAndBack) {
  const TLineMetrics m{13, 400, 1};
  // Ticking the option with H = 100: 40 pixels make 3 lines.
  THeightTaken t = TakeHeight("100", true, true, 100, m);
  EXPECT_EQ(t.height, -3);
  EXPECT_TRUE(t.show);
  EXPECT_EQ(ShownHeight(t.height, true, m), 3);
  // Unticking: 3 lines of 13 and 3 pixels are 42 pixels, 105 units.
  t = TakeHeight("3", true, false, -3, m);
  EXPECT_EQ(t.height, 105);
  EXPECT_TRUE(t.show);
  // H leaving the field with the option set stores a negative height.
  t = TakeHeight("4", false, true, -3, m);
  EXPECT_EQ(t.height, -4);
  // A stored 0 shows as one line, the lowest value that the 1 to 50 line range admits.
  EXPECT_EQ(ShownHeight(0, true, m), 1);
  // An unchanged height in units is not shown again.
  t = TakeHeight("250", false, false, 250, m);
  EXPECT_EQ(t.height, 250);
  EXPECT_FALSE(t.show);
  // No picture (height 0): a line count stays a line count, nothing divides
  // by zero.
  const TLineMetrics none{13, 0, 1};
  t = TakeHeight("3", true, false, -3, none);
  EXPECT_EQ(t.height, -3);
  // With the option on, the call goes through the nivra conversion even without a picture, and it
  // yields one line.
  t = TakeHeight("120", true, true, 120, none);
  EXPECT_EQ(t.height, -1);
}

TEST(OverlayDialogRulesTest, TypedPlaceOfUnits) {
  TOverlay units = OverlayOfType(kOverlayUnits);
  units.box() = {500, 600, 100, 0};
  // Both coordinates of the second box are unset, which makes both X and Y show "~" once the
  // context has an @enter.
  units.boxes.push_back({kUnset, kUnset, 0, 0});
  EXPECT_EQ(ShownCoordinate(units, true, kContextHasEnter), "~");
  EXPECT_EQ(ShownCoordinate(units, false, kContextHasEnter), "~");
  // Without kContextHasEnter, the stored x is shown as a number.
  EXPECT_EQ(ShownCoordinate(units, true, 0), "500");

  // "~" unsets; a number for X puts the second box's x to 0.
  TOverlay a = units;
  StoreTypedPlace(a, std::string("~"), std::nullopt, std::nullopt);
  EXPECT_EQ(a.box().x, kUnset);
  TOverlay b = units;
  // The leading blank is skipped by LeadingNumber. W is stored as typed because no rule in
  // StoreTypedPlace ties it to the second box.
  StoreTypedPlace(b, std::string(" 450"), std::nullopt, std::string("80"));
  EXPECT_EQ(b.box().x, 450);
  EXPECT_EQ(b.boxes[1].x, 0);
  EXPECT_EQ(b.box().w, 80);
  // A number for Y then deletes the second box whose x is 0 ...
  StoreTypedPlace(b, std::nullopt, std::string("620"), std::nullopt);
  EXPECT_EQ(b.box().y, 620);
  EXPECT_EQ(b.boxes.size(), 1u);
  // ... and only zeroes the y of one whose x is not.
  TOverlay c = units;
  // Here the second box's x is still kUnset, which is non-zero, so the box stays and only its y is
  // zeroed.
  StoreTypedPlace(c, std::nullopt, std::string("610"), std::nullopt);
  ASSERT_EQ(c.boxes.size(), 2u);
  EXPECT_EQ(c.boxes[1].y, 0);
  // Another type takes "~" as no number.
  TOverlay text = OverlayOfType(kOverlayText);
  // X reads as 0 because "~" holds no digits. Y keeps only the first 9 digits.
  StoreTypedPlace(text, std::string("~"), std::string("12345678999"), std::nullopt);
  EXPECT_EQ(text.box().x, 0);
  EXPECT_EQ(text.box().y, 123456789);
}

TEST(OverlayDialogRulesTest, OkChecks) {
  struct Case {
    int32_t type;
    int32_t id;
    bool fieldEmpty, textEmpty;
    const char* text;  // null: passes
    TOverlayField field;
  };
  // Rows with a null text must pass. Their field column is then never compared.
  const Case cases[] = {
      {kOverlayState, 0, true, false, "A state number MUST be specifed for a \"STATE\" overlay.",
       TOverlayField::kField},
      {kOverlayValue, 0, true, false, "A value or range MUST be specified for a \"VALUE\" overlay.",
       TOverlayField::kField},
      {kOverlayKeyword, 0, true, false,
       "A keyword string MUST be specifed for a \"KEYWORD\" overlay.", TOverlayField::kField},
      {kOverlayImageNotes, 0, false, true, "Text MUST be provided for an \"IMAGE NOTES\" overlay",
       TOverlayField::kText},
      {kButtonBlockType, 11, false, true, "Text MUST be provided for an \"IMAGE NOTES\" overlay",
       TOverlayField::kText},
      {kButtonBlockType, 8, false, true, nullptr, TOverlayField::kText},
      {kOverlayText, 0, true, true, nullptr, TOverlayField::kText},
      {kOverlayState, 0, false, true, nullptr, TOverlayField::kText},
  };
  // Each row sets the id as well as the type, because the image-notes requirement for a block
  // depends on it.
  for (const Case& c : cases) {
    TOverlay o = OverlayOfType(c.type);
    o.id = c.id;
    const auto e = CheckRequiredEntry(o, c.fieldEmpty, c.textEmpty);
    SCOPED_TRACE(c.type);
    if (c.text == nullptr) {
      EXPECT_FALSE(e);
      continue;
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, c.text);
    EXPECT_EQ(e->caption, "Overlay Error");
    EXPECT_EQ(e->field, c.field);
  }
  // States 2 and 4 in use: changing 2 into 4 is refused, into 3 (free) or
  // keeping 2 passes.
  const auto used = CheckStateInUse(4, 2, 1);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->text, "State value is already in use.");
  EXPECT_EQ(used->caption, "Invalid Entry");
  // Changing to 3 passes because it equals the next free number, and keeping 2 passes even though
  // the next free number is 3.
  EXPECT_FALSE(CheckStateInUse(3, 2, 3));
  EXPECT_FALSE(CheckStateInUse(2, 2, 3));
}

TEST(OverlayDialogRulesTest, KeywordList) {
  // The entries are normalised the way the list shows them, so the expected selections match
  // blank-squeezed names.
  const std::vector<std::string> names = {
      NormaliseKeywordName("  Large   beetles "), NormaliseKeywordName("Larvae"),
      NormaliseKeywordName("Small\tbeetles"), NormaliseKeywordName("Water beetles")};
  EXPECT_EQ(names[0], "Large beetles");
  EXPECT_EQ(names[2], "Small beetles");

  // A quoted name with a blank (white space squeezed) and a prefix of one name.
  EXPECT_EQ(SelectKeywordNames(names, "\"large  beetles\" sma"), (std::vector<size_t>{0, 2}));
  // "La" begins two names: nothing at all.
  EXPECT_EQ(SelectKeywordNames(names, "Water La"), std::vector<size_t>{});
  EXPECT_EQ(SelectKeywordNames(names, "nothing"), std::vector<size_t>{});
  // A quote after '|' belongs to the word; an unclosed quote ends the text.
  EXPECT_EQ(KeywordWords("\"a|\" b\" c"), (std::vector<std::string>{"a|\" b", "c"}));

  EXPECT_EQ(JoinKeywordNames({names[0], names[1]}), "\"Large beetles\" Larvae");
  // An empty list joins to an empty string, with no blanks or quotes added.
  EXPECT_EQ(JoinKeywordNames({}), "");
}

}  // namespace
}  // namespace kelvarn
