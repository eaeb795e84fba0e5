#include "images/overlay_font.h"

#include <gtest/gtest.h>

#include "platform/rtf/rtf_reader.h"

namespace nivra {
namespace {

TEST(OverlayFontTest, HalfPointsFollowTheStoredHeight) {
  struct Case {
    int32_t height;
    int32_t leading;
    int ppi;
    int halfPoints;
  };
  const Case cases[] = {
      {0, 0, 96, 20},     // the default size: ten points
      {-16, 0, 96, 24},   // character height 16 px at 96 ppi: 12 pt
      {-17, 0, 120, 20},  // the annotation editor's 10 pt at 120 ppi, read at 120 ppi
      {-17, 0, 96, 26},   // the same height shown unscaled on a 96 ppi screen (25.5 rounds up)
      {20, 4, 96, 24},    // cell height 20 with 4 of internal leading
      {4, 4, 96, 20},     // a cell of nothing but leading: the default
      {-16, 0, 0, 20},    // a screen without a resolution
  };
  for (const Case& c : cases)
    EXPECT_EQ(OverlayFontHalfPoints(c.height, c.leading, c.ppi), c.halfPoints)
        << c.height << " " << c.leading << " " << c.ppi;
}

TOverlayBoxFont Font(int size, int weight = 400, bool italic = false, std::string face = "Arial") {
  TOverlayBoxFont f;
  f.field.face = std::move(face);
  f.field.family = 2;
  f.field.size = size;
  f.weight = weight;
  f.italic = italic;
  return f;
}

TEST(OverlayFontTest, BoxDocumentHasTheFontHeaderAndTheText) {
  EXPECT_EQ(BuildOverlayBoxRtf("\\b red\\b0  petals", Font(24)),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\pard\\plain\\f0\\fs24 \\b red\\b0  petals}");
}

TEST(OverlayFontTest, BoxDocumentSizeWeightAndStyle) {
  struct Case {
    TOverlayBoxFont font;
    const char* words;  // what follows \pard\plain
  };
  const Case cases[] = {
      {Font(0), "\\f0\\fs20 "},  // a font of no size: ten points
      {Font(-3), "\\f0\\fs20 "},
      {Font(20, 501), "\\f0\\fs20\\b "},
      {Font(20, 500), "\\f0\\fs20 "},
      {Font(20, 700, true), "\\f0\\fs20\\i\\b "},
      {Font(18, 400, true), "\\f0\\fs18\\i "},
  };
  for (const Case& c : cases) {
    const std::string rtf = BuildOverlayBoxRtf("x", c.font);
    EXPECT_NE(rtf.find(std::string("\\pard\\plain") + c.words + "x}"), std::string::npos) << rtf;
  }
}

TEST(OverlayFontTest, FaceAndTextCannotBreakTheDocument) {
  // A face holding a brace stays inside the font table, and the text after
  // it is still the box's text; a character above 127 is escaped.
  const std::string rtf = BuildOverlayBoxRtf("caf\xe9 {x}", Font(20, 400, false, "Odd}Face\\"));
  EXPECT_NE(rtf.find("Odd\\}Face\\\\;"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("caf\\'e9 {x}"), std::string::npos) << rtf;
  const TRtfDocument doc = ReadRtf(rtf);
  ASSERT_EQ(doc.fonts.size(), 1u);
  EXPECT_EQ(doc.fonts[0].name, "Odd}Face\\");
  EXPECT_EQ(PlainTextOf(doc), "caf\xc3\xa9 x");
  ASSERT_FALSE(doc.paragraphs[0].runs.empty());
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.size, 20);
}

}  // namespace
}  // namespace nivra
