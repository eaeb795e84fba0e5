#include "images/overlay_geometry.h"

#include <gtest/gtest.h>

#include <map>

#include "images/overlay_testing.h"

#include "store/annotation_parser.h"
#include "store/char_base_desc.h"

namespace nivra {
namespace {

using testutil::Place;

TImageOverlay Overlay(int32_t kind, std::string text, TOverlayLoc own) {
  return testutil::OverlayOf(kind, std::move(text), own);
}

// A picture of 400 x 200 pixels shown at |scale| at offset (10, 20).
TImageLayout Layout(double scale = 1.0, bool scaled = false) {
  return testutil::LayoutOf(400, 200, scale, scaled, {10, 20});
}

TEST(OverlayGeometryTest, UnitsSitAfterTheEntryBoxAndUnsetCoordinatesAreZero) {
  const TImageOverlay enter = Overlay(kOverlayEnter, "", Place(100, 200, 300, 0, 0, 0, 257));
  const TImageOverlay units =
      Overlay(kOverlayUnits, "mm", Place(kUnsetCoordinate, kUnsetCoordinate, 80, 0, 0, 0, 258));
  EXPECT_EQ(GetX(units, kSelectOwnBox, &enter), 400);
  EXPECT_EQ(GetY(units, kSelectOwnBox, &enter), 200);
  EXPECT_EQ(GetX(units, 258, &enter), 400);  // by id too
  // Without an entry box a units box sits at (0, 0).
  EXPECT_EQ(GetX(units, kSelectOwnBox, nullptr), 0);
  EXPECT_EQ(GetY(units, kSelectOwnBox, nullptr), 0);
  // Another kind with an unset coordinate sits at 0 on that axis.
  const TImageOverlay text =
      Overlay(kOverlayText, "t", Place(kUnsetCoordinate, 50, 80, 0, 0, 0, 259));
  EXPECT_EQ(GetX(text, kSelectOwnBox, &enter), 0);
  EXPECT_EQ(GetY(text, kSelectOwnBox, &enter), 50);
  // An absent place is 0.
  EXPECT_EQ(GetX(text, 999, &enter), 0);
  EXPECT_EQ(GetWidth(text, 999), 0);
  EXPECT_EQ(GetWidth(text, kSelectOwnBox), 80);
}

TEST(OverlayGeometryTest, HeightsInLinesBecomeImageUnits) {
  const TLineMetrics lines{16, 1};
  struct Case {
    int16_t height;
    double scale;
    int32_t imageHeight;
    int32_t units;
  };
  const Case cases[] = {
      {250, 1.0, 400, 250},  // a height in units stays
      {0, 1.0, 400, 48},     // one line: 2 + 16 + 1 = 19 px = 47.5 units
      {-3, 1.0, 400, 128},   // three lines: 51 px
      {-3, 0.5, 400, 175},   // 3 x 0.5 rounds to 2 lines: 35 px at half scale
      {-1, 0.1, 400, 475},   // never below one line
      {0, 0.0, 400, 0},      // no scale
      {-2, 1.0, 0, 0},       // no picture
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeightUnits(c.height, c.scale, c.imageHeight, lines), c.units)
        << c.height << " at " << c.scale;
  const TImageLayout l = Layout(0.5, true);
  EXPECT_EQ(HeightScale(0.0, true, l), 1.0);
  EXPECT_EQ(HeightScale(0.0, false, l), 0.5);
  EXPECT_EQ(HeightScale(0.25, false, l), 0.25);
}

TEST(OverlayGeometryTest, PlaceRectanglesScrollAndGetOnePixel) {
  const TImageLayout l = Layout();  // 0.4 px per unit across, 0.2 down
  struct Case {
    TOverlayLoc place;
    TLayoutPoint scroll;
    TLayoutRect rect;
  };
  const Case cases[] = {
      {Place(100, 100, 250, 500, kShapeRectangle), {0, 0}, {50, 40, 100, 100}},
      {Place(100, 100, 250, 500, kShapeEllipse), {5, 7}, {45, 33, 100, 100}},
      // No width or height: one pixel, except for a line.
      {Place(100, 100, 0, 0, kShapeRectangle), {0, 0}, {50, 40, 1, 1}},
      {Place(100, 100, 0, 0, kShapeLine), {0, 0}, {50, 40, 0, 0}},
      // An unset corner counts as 0.
      {Place(kUnsetCoordinate, kUnsetCoordinate, 10, 10, kShapeRectangle), {0, 0}, {10, 20, 4, 2}},
  };
  for (const Case& c : cases) {
    const TLayoutRect r = PlaceClientRect(l, c.place, c.scroll);
    EXPECT_EQ(r, c.rect) << r.left << "," << r.top << " " << r.width << "x" << r.height;
  }
}

TEST(OverlayGeometryTest, ControlRectangles) {
  struct Case {
    const char* what;
    TImageLayout layout;
    bool editMode;
    TControlPlacement place;
    TLayoutRect rect;
  };
  TControlPlacement button;
  button.units = {500, 500};
  button.button = true;
  button.buttonSize = {60, 24};
  TControlPlacement corner = button;
  corner.units = {990, 990};
  TControlPlacement box;
  box.units = {100, 100};
  box.size = {250, 0};
  box.lineHeight = 16;
  TControlPlacement hotspot = box;
  hotspot.hotspot = true;
  const Case cases[] = {
      {"button at actual size", Layout(), false, button, {210, 120, 60, 24}},
      {"button scaled with the picture in edit mode",
       Layout(0.5, true),
       true,
       button,
       {110, 70, 30, 12}},
      // Preview at half scale: centre of the picture less half the lost size.
      {"button in a scaled preview", Layout(0.5, true), false, button, {95, 64, 60, 24}},
      {"button kept inside a scaled preview", Layout(0.5, true), false, corner, {150, 96, 60, 24}},
      {"text place one line high", Layout(), false, box, {50, 40, 100, 17}},
      {"hotspot place one pixel high", Layout(), false, hotspot, {50, 40, 100, 1}},
      {"text place in a scaled window", Layout(0.5, true), false, box, {30, 30, 50, 8}},
  };
  for (const Case& c : cases) {
    const TLayoutRect r = ControlRect(c.layout, {0, 0}, c.editMode, c.place);
    EXPECT_EQ(r, c.rect) << c.what << ": " << r.left << "," << r.top << " " << r.width << "x"
                         << r.height;
  }
}

// The data set of a character image: the character "petal colour" with the
// states red (id 41, number 2) and blue (id 42, number 1), or a numeric
// character with units, or an item.
class FakeSource : public TOverlayTextSource {
 public:
  int32_t OwnerKind() const override { return owner; }
  std::string ItemName(unsigned form) override {
    forms.push_back(form);
    return "Carabus nemoralis";
  }
  int32_t CharacterType() override { return type; }
  std::string FeatureText(unsigned form) override {
    forms.push_back(form);
    return "petal colour";
  }
  uint32_t StateNumber(int32_t stateId) override {
    const auto it = numbers.find(stateId);
    return it == numbers.end() ? 0 : it->second;
  }
  std::string StateText(int32_t stateId, unsigned form) override {
    forms.push_back(form);
    return stateId == 41 ? "red" : "blue";
  }
  std::string UnitsText(unsigned form) override {
    forms.push_back(form);
    return units;
  }

  int32_t owner = kOwnerCharacter;
  int32_t type = kCharUnordered;
  std::string units = "mm";
  std::map<int32_t, uint32_t> numbers{{41, 2}, {42, 1}};
  std::vector<unsigned> forms;
};

TEST(OverlayGeometryTest, DisplayTexts) {
  struct Case {
    const char* what;
    int32_t kind;
    std::string text;
    uint32_t options;
    int32_t owner;
    int32_t type;
    std::string shown;
  };
  const Case cases[] = {
      {"state", kOverlayState, "petals", 0, kOwnerCharacter, kCharUnordered, "2. red petals"},
      {"state, omitted", kOverlayState, "petals", kOptOmitText, kOwnerCharacter, kCharUnordered,
       "2. petals"},
      {"state, own text after a comma", kOverlayState, ", often", 0, kOwnerCharacter,
       kCharUnordered, "2. red, often"},
      {"state without own text", kOverlayState, "", 0, kOwnerCharacter, kCharOrdered, "2. red"},
      {"state of a numeric character", kOverlayState, "petals", 0, kOwnerCharacter, kCharReal,
       "petals"},
      {"value range with units", kOverlayValue, "", 0, kOwnerCharacter, kCharReal, "1.5-3 mm"},
      {"units", kOverlayUnits, "", 0, kOwnerCharacter, kCharInteger, "mm"},
      {"units, omitted", kOverlayUnits, "long", kOptOmitText, kOwnerCharacter, kCharInteger,
       "long"},
      {"feature with a capital", kOverlayFeature, "(front)", 0, kOwnerCharacter, kCharUnordered,
       "Petal colour (front)"},
      {"feature on an item's image", kOverlayFeature, "x", 0, kOwnerItem, kCharUnordered, "x"},
      {"item on an item's image", kOverlayItem, "!", 0, kOwnerItem, 0, "Carabus nemoralis!"},
      {"item on a character's image", kOverlayItem, "own", 0, kOwnerCharacter, kCharUnordered,
       "own"},
      {"plain text", kOverlayText, "\\b bold\\b0 ", 0, kOwnerCharacter, kCharUnordered,
       "\\b bold\\b0 "},
      {"OK button", kOverlayOk, "ignored", 0, kOwnerCharacter, kCharUnordered, "OK"},
      {"Cancel button", kOverlayCancel, "", 0, kOwnerItem, 0, "Cancel"},
      {"image notes button", kOverlayImageNotes, "", 0, kOwnerItem, 0, "Notes"},
  };
  const TButtonLabels labels;
  for (const Case& c : cases) {
    TImageOverlay o = Overlay(c.kind, c.text, Place(0, 0, 100, 0, 0, c.options, 257));
    o.state = 41;
    o.lowValue = 1.5f;
    o.lowDecimals = 1;
    o.highValue = 3.0f;
    FakeSource source;
    source.owner = c.owner;
    source.type = c.type;
    EXPECT_EQ(DisplayText(o, &source, labels), c.shown) << c.what;
  }
}

TEST(OverlayGeometryTest, DisplayTextEdges) {
  const TButtonLabels labels;
  FakeSource source;
  source.type = kCharReal;
  TImageOverlay value = Overlay(kOverlayValue, "", Place(0, 0, 100, 0, kShapeOwnBox, 0, 257));
  value.lowValue = value.highValue = 1.5f;
  value.lowDecimals = 1;
  EXPECT_EQ(DisplayText(value, &source, labels), "1.5 mm");  // equal bounds: the low one
  source.units.clear();
  EXPECT_EQ(DisplayText(value, &source, labels), "1.5");
  // A state the character does not have generates nothing.
  TImageOverlay state = Overlay(kOverlayState, "petals", Place(0, 0, 100, 0, 0, 0, 257));
  state.state = 99;
  source.type = kCharUnordered;
  EXPECT_EQ(DisplayText(state, &source, labels), "petals");
  // Without a source (a window without a data set) the own text shows;
  // buttons still show their labels.
  state.state = 41;
  EXPECT_EQ(DisplayText(state, nullptr, labels), "petals");
  EXPECT_EQ(DisplayText(Overlay(kOverlayNotes, "", Place(0, 0, 0, 0)), nullptr, labels), "Notes");
  // The texts are asked in the form that drops comments unless the box keeps
  // them; item names in their own form.
  source.forms.clear();
  TImageOverlay feature = Overlay(kOverlayFeature, "", Place(0, 0, 10, 0, 0, kOptKeepComments));
  DisplayText(feature, &source, labels);
  TImageOverlay item = Overlay(kOverlayItem, "", Place(0, 0, 10, 0));
  source.owner = kOwnerItem;
  DisplayText(item, &source, labels);
  EXPECT_EQ(source.forms, (std::vector<unsigned>{0x700, 0xC02}));
}

}  // namespace
}  // namespace nivra
