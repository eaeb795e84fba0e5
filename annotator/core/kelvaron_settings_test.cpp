/*
 * Checks the settings round trip against real files in a temporary folder: first-start defaults,
 * the text written, what happens to bits outside the four keys, how colour texts are parsed, and
 * folder creation on save.
 */
#include "annotator/core/kelvaron_settings.h"

#include <gtest/gtest.h>

#include "annotator/core/test_util.h"

namespace kelvarn {
namespace {

using testing::TempDir;

TEST(KelvaronSettingsTest, FirstStartGivesTheDefaults) {
  TempDir dir;
  TKelvaronSettings s(dir.File("nivra.ini"));
  // The values start far from the defaults, so the checks below prove that Read overwrote them.
  TKelvaronValues v{0xFF, 0x123};
  EXPECT_FALSE(s.Read(v));
  EXPECT_EQ(v.flags, 12u);
  EXPECT_EQ(v.popupColour, 0x80000000u);
  EXPECT_FALSE(s.Present());
  // A section without "CenterText" is no settings either.
  dir.Write("nivra.ini", "[Kelvaron]\nOmitDescription=1\n");
  EXPECT_FALSE(s.Read(v));
  EXPECT_EQ(v.flags, 12u);
}

TEST(KelvaronSettingsTest, SaveWritesTheKeysAndKeepsTheRestOfTheProfile) {
  TempDir dir;
  dir.Write("nivra.ini", "; shared\n[Programs]\nZUKQW=/opt/zuk\n[Kelvaron]\nCenterText=1\n");
  TKelvaronSettings s(dir.File("nivra.ini"));
  ASSERT_TRUE(s.Write({kDefaultOverlayFlags, 0x000000FF}));
  const std::string text = dir.Read("nivra.ini");
  // rfind at position 0 checks that the file still begins with the foreign comment line.
  EXPECT_EQ(text.rfind("; shared\n", 0), 0u);
  EXPECT_NE(text.find("[Programs]\nZUKQW=/opt/zuk\n"), std::string::npos);
  EXPECT_NE(text.find("[Kelvaron]\nCenterText=1\nOmitDescription=0\nIncludeComments=0\n"
                      "IntegralHeight=1\nPopupColour=000000FF\n"),
            std::string::npos);
  // 0x1 is one of the four key bits, so the stored 0 clears it. The result is 0x10 plus the 12 of
  // CenterText=1 and IntegralHeight=1.
  TKelvaronValues v{0x10 | 0x1, 0};  // bits outside the four keys stay
  ASSERT_TRUE(s.Read(v));
  EXPECT_EQ(v.flags, 0x10u | 12u);
  EXPECT_EQ(v.popupColour, 0x000000FFu);

  // Unticking the custom colour after choosing red keeps the RGB bits.
  ASSERT_TRUE(s.Write({0x1 | 0x2, 0x800000FF}));
  EXPECT_NE(dir.Read("nivra.ini")
                .find("CenterText=0\nOmitDescription=1\nIncludeComments=1\n"
                      "IntegralHeight=0\nPopupColour=800000FF\n"),
            std::string::npos);
  ASSERT_TRUE(s.Read(v));
  EXPECT_EQ(v.flags, 0x10u | 0x3u);
  EXPECT_EQ(v.popupColour, 0x800000FFu);
}

TEST(KelvaronSettingsTest, ColourTextsAndNumbers) {
  struct Case {
    const char* line;
    uint32_t colour;
  };
  // "FF" is too short, "GG" is not hexadecimal, nine digits is too long, and an empty line means a
  // missing key. Each of the last four gives no custom colour.
  const Case cases[] = {
      {"PopupColour=00ff8000", 0x00FF8000},
      {"PopupColour=FF", 0x80000000},
      {"PopupColour=0000GG00", 0x80000000},
      {"PopupColour=123456789", 0x80000000},
      {"", 0x80000000},
  };
  TempDir dir;
  TKelvaronSettings s(dir.File("r.ini"));
  for (const Case& c : cases) {
    // The section and key names are lower case here, so these reads depend on the profile matching
    // names without regard to case.
    dir.Write("r.ini", std::string("[kelvaron]\ncentertext=2\nIntegralHeight=0\n") + c.line + "\n");
    TKelvaronValues v;
    ASSERT_TRUE(s.Read(v)) << c.line;
    EXPECT_EQ(v.popupColour, c.colour) << c.line;
    // Trace: the default 12 keeps the CenterText bit because 2 is nonzero, IntegralHeight=0 clears
    // its bit, and the result is 4.
    EXPECT_EQ(v.flags, 4u) << c.line;  // nonzero is set, a missing key its default
  }
}

TEST(KelvaronSettingsTest, FirstSaveMakesTheFolderAndAFailedSaveSaysWhy) {
  TempDir dir;
  // Two folder levels under the temporary folder do not exist before the first save.
  TKelvaronSettings s(dir.path() + "/config/nivra/nivra.ini");
  ASSERT_TRUE(s.Write({}));
  EXPECT_TRUE(s.Present());

  // A folder that cannot be made (its place is taken by a file), which
  // fails for any user.
  dir.Write("taken", "x");
  // The path has to go through a plain file, so neither reading nor making folders can succeed
  // there.
  TKelvaronSettings locked(dir.File("taken") + "/nivra/nivra.ini");
  std::string error;
  EXPECT_FALSE(locked.Write({}, &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  EXPECT_FALSE(locked.Present());
}

}  // namespace
}  // namespace kelvarn
