#include "chareditors/image_settings_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "document/document_test_support.h"
#include "tests/support/scoped_dir.h"

namespace nivra::testing {
namespace {

TEST(ImageSettingsSizes, PointsHeightsAndBold) {
  EXPECT_EQ(PointsToFontHeight(10), -17);
  EXPECT_EQ(PointsToFontHeight(7), -12);
  struct Case {
    int32_t height;
    int points;
  };
  // Negative: a character height; positive: a cell height, by the same rule.
  for (const Case& c : {Case{-17, 10}, Case{-12, 7}, Case{17, 10}, Case{-42, 25}, Case{0, 0}})
    EXPECT_EQ(FontHeightToPoints(c.height), c.points) << c.height;
  EXPECT_FALSE(IsBoldWeight(550));
  EXPECT_TRUE(IsBoldWeight(551));
}

class ImageSettings : public DocumentTest {
 protected:
  TVOImageInfoDesc& Record() { return *doc.GetImageSettings(); }
  static TLogFont Font(const char* face, int32_t height, int32_t weight) {
    TLogFont f;
    f.faceName = face;
    f.height = height;
    f.weight = weight;
    return f;
  }
};

TEST_F(ImageSettings, RowsFallBackAndADefaultChangeCarriesTheFeatureFont) {
  TImageSettingsModel m(Font("System", 16, 700));
  m.Load(Record());
  for (int i : {kFontDefault, kFontFeature, kFontButton}) {
    EXPECT_TRUE(m.Row(i).system) << i;
    EXPECT_FALSE(m.Row(i).bold) << i;
  }
  EXPECT_EQ(m.SampleText(kFontDefault), "DEFAULT FONT: used as the default for all text boxes");
  EXPECT_EQ(m.SampleText(kFontFeature), "FEATURE FONT: used for feature description text boxes");
  EXPECT_EQ(m.SampleText(kFontButton), "BUTTON FONT: used for the text on push buttons");

  // The default font set while the feature font is undefined: both rows show
  // it and both are written.
  EXPECT_EQ(m.ChangeFont(kFontDefault, "Serif", 12, true, false),
            (std::vector<int>{kFontDefault, kFontFeature}));
  EXPECT_TRUE(m.Changed(kChangeFeatureFont));
  const TFontRow feature = m.Row(kFontFeature);
  EXPECT_FALSE(feature.system);
  EXPECT_EQ(feature.face, "Serif");
  EXPECT_EQ(feature.points, 12);
  EXPECT_TRUE(feature.bold);
  EXPECT_TRUE(m.Row(kFontButton).system);
  EXPECT_EQ(m.Font(kFontDefault).font.height, -20);
  EXPECT_EQ(m.Font(kFontDefault).font.weight, 700);

  // With a feature font of its own, only the default row changes; the
  // system entry makes a font undefined again.
  m.ChangeFont(kFontFeature, "Sans", 9, false, true);
  EXPECT_EQ(m.ChangeFont(kFontDefault, kSystemFontEntry, 10, false, false),
            (std::vector<int>{kFontDefault}));
  EXPECT_FALSE(m.Font(kFontDefault).Defined());
  EXPECT_TRUE(m.Row(kFontFeature).italic);
  // No size chosen: the size the row showed.
  m.ChangeFont(kFontFeature, "Sans", 0, false, false);
  EXPECT_EQ(m.Row(kFontFeature).points, 9);
}

TEST_F(ImageSettings, ApplyWritesInOrderAndLeavesUntouchedFontsAsStored) {
  // A stored font with fields this platform's fonts would not keep.
  TLogFont odd = Font("Courier New", 19, 551);
  odd.width = 5;
  odd.quality = 3;
  odd.pitchAndFamily = 0x31;
  Record().SetOverlayFont(kFontButton, "buttons", odd);
  TImageSettingsModel m;
  m.Load(Record());
  EXPECT_TRUE(m.Row(kFontButton).bold);
  EXPECT_EQ(m.Row(kFontButton).points, 11);
  EXPECT_FALSE(m.AnyChange());

  m.SetPath("img;.");
  m.ChangeFont(kFontDefault, "Serif", 10, false, false);
  m.SetAlignment(2);
  m.SetOverlayDefault(1, true);
  m.SetOverlayDefault(8, true);
  m.SetPopup(true);
  m.SetCustomColour(true);
  m.SetColour(0x123456);
  EXPECT_TRUE(m.HoldsPendingChange());
  spy.Clear();
  m.Apply(doc, &m);
  EXPECT_EQ(spy.Codes(),
            (std::vector<int32_t>{vnImagePathChanged, vnOverlayFontChanged, vnOverlayFontChanged,
                                  vnOverlayAlignmentChanged, vnImageSettingsFlagsChanged,
                                  vnImageSettingsColourChanged}));
  EXPECT_FALSE(m.AnyChange());
  std::string path;
  Record().GetImagePath(path);
  EXPECT_EQ(path, "img;.");
  EXPECT_EQ(Record().hdr.buttonAlign, 2);
  EXPECT_EQ(Record().hdr.overlayDefaults, 9);
  EXPECT_EQ(Record().hdr.hotspot, 0x06123456u);
  std::string comment;
  TLogFont stored;
  Record().GetOverlayFont(kFontButton, comment, stored);
  EXPECT_EQ(stored, odd);
  EXPECT_EQ(comment, "buttons");
  // The feature font was written too, still undefined: it follows the default.
  EXPECT_FALSE(Record().GetOverlayFont(kFontFeature, comment, stored));
  EXPECT_TRUE(Record().GetOverlayFont(kFontDefault, comment, stored));
  EXPECT_EQ(stored.faceName, "Serif");

  // Without the custom colour the colour is not kept.
  m.SetCustomColour(false);
  m.Apply(doc, &m);
  EXPECT_EQ(Record().hdr.hotspot, kInfoHotspotPopup);
  // The alignment and the flag words are written at once: nothing waits.
  m.SetAlignment(1);
  m.SetPopup(false);
  EXPECT_FALSE(m.HoldsPendingChange());
  EXPECT_TRUE(m.AnyChange());
}

TEST_F(ImageSettings, SampleCommentTakenAndDropped) {
  Record().SetOverlayFont(kFontDefault, "stored", Font("Serif", -17, 400));
  TImageSettingsModel m;
  m.Load(Record());
  EXPECT_EQ(m.SampleText(kFontDefault), "stored");
  m.TakeSampleComment(kFontDefault, "typed");
  EXPECT_TRUE(m.Changed(kChangeDefaultFont));
  EXPECT_EQ(m.SampleText(kFontDefault), "typed");
  // Dropped: the stored comment again, and an unchanged font waits no more.
  m.DropSampleComment(Record(), kFontDefault);
  EXPECT_EQ(m.Font(kFontDefault).comment, "stored");
  EXPECT_FALSE(m.Changed(kChangeDefaultFont));
  // A changed font still waits.
  m.ChangeFont(kFontDefault, "Serif", 12, false, false);
  m.TakeSampleComment(kFontDefault, "typed");
  m.DropSampleComment(Record(), kFontDefault);
  EXPECT_TRUE(m.Changed(kChangeDefaultFont));
}

TEST(ImageSettingsBrowse, FoldersJoinThePathOnce) {
  ScopedDir dir;
  const std::string data = dir.File("set");
  const std::string img = data + "/img";
  ::mkdir(data.c_str(), 0700);
  ::mkdir(img.c_str(), 0700);
  struct Case {
    std::string path;
    std::string chosen;
    bool relative;
    bool already;
    std::string result;
  };
  const Case cases[] = {
      {"", data, true, false, "."},
      {"img", data, true, false, "img;."},
      {".", data, true, true, "."},
      {"img", img, true, true, "img"},
      {"img\\", img, true, true, "img\\"},
      {img + "/", img, true, true, img + "/"},
      {"http://host/img;x:/img", img, true, false, "http://host/img;x:/img;img"},
      {"http://host/img;", img, false, false, "http://host/img;" + img},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " + " + c.chosen);
    const TBrowsedFolder r = AddBrowsedFolder(c.path, c.chosen, data, c.relative);
    EXPECT_EQ(r.alreadyOnPath, c.already);
    EXPECT_EQ(r.path, c.result);
  }
}

}  // namespace
}  // namespace nivra::testing
