#include "util/cp1252.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(Cp1252Test, HighRowMapsThroughWindowsTable) {
  struct Case {
    unsigned char byte;
    char32_t code;
  } cases[] = {
      {0x80, 0x20AC},
      {0x85, 0x2026},
      {0x91, 0x2018},
      {0x92, 0x2019},
      {0x93, 0x201C},
      {0x94, 0x201D},
      {0x96, 0x2013},
      {0x97, 0x2014},
      {0x99, 0x2122},
      {0x9F, 0x0178},
      // Undefined bytes keep their number both ways.
      {0x81, 0x81},
      {0x8D, 0x8D},
      {0x8F, 0x8F},
      {0x90, 0x90},
      {0x9D, 0x9D},
      // Outside the high row the set is Latin-1.
      {0x41, 0x41},
      {0xA0, 0xA0},
      {0xE9, 0xE9},
      {0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUnicode(c.byte), c.code) << int(c.byte);
    EXPECT_EQ(UnicodeToCp1252(c.code), c.byte) << int(c.byte);
  }
}

TEST(Cp1252Test, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(b))), b);
  }
}

TEST(Cp1252Test, UnmappableCodePoints) {
  EXPECT_EQ(UnicodeToCp1252(0x80), -1);  // a C1 control has no byte of its own
  EXPECT_EQ(UnicodeToCp1252(0x9C), -1);
  EXPECT_EQ(UnicodeToCp1252(0x0100), -1);
  EXPECT_EQ(UnicodeToCp1252(0x1F600), -1);
}

TEST(Cp1252Test, ToUtf8) {
  EXPECT_EQ(Cp1252ToUtf8("a\x93q\x94\x80\xE9"), "a\u201Cq\u201D\u20AC\u00E9");
  std::string s;
  AppendUtf8(s, 0x1F600);
  AppendUtf8(s, 0xD800);
  AppendUtf8(s, 0x110000);
  EXPECT_EQ(s, "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Cp1252Test, ValidUtf8OrWindows1252ForShowing) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"caf\xE9", false},           // a Windows-1252 byte
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x82", false},          // cut short
      {"\xE2\x28\xA1", false},      // a bad continuation byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
  }
  EXPECT_EQ(ShownUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(ShownUtf8("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace nivra
