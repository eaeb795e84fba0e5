/*
 * Exercises the image-settings record through its font-entry encoding, its path and font
 * accessors, and its loading from shorter or damaged stored records. Records are built in memory
 * through the testing helpers, and one case goes through commit, revert and reopen on a file. Font
 * descriptions are compared whole with the defaulted equality of TLogFont, so every field takes
 * part in each check.
 */
#include "store/image_info_desc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/desc_ref.h"
#include "store/record_testing.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::CreateOldRecord;
using testing::CreateRecord;

// Besides height and face, the helper sets weight, italic and pitch-and-family, so a round trip
// that loses a one-byte or four-byte field fails the equality checks.
TLogFont Font(int32_t height, const std::string& face) {
  TLogFont f;
  f.height = height;
  f.weight = 700;
  f.italic = 1;
  f.pitchAndFamily = 0x22;
  f.faceName = face;
  return f;
}

TEST(ImageInfoTest, LogFontLayoutIsSixtyBytes) {
  TLogFont f = Font(-13, "Arial");
  f.width = 2;
  f.escapement = 3;
  f.orientation = 4;
  f.charSet = 161;
  f.quality = 5;
  // The buffer is exactly kSize bytes, so the encoder must fill all 60 and no more.
  char b[TLogFont::kSize];
  f.EncodeTo(b);
  const std::string bytes(b, sizeof b);
  EXPECT_EQ(bytes.substr(0, 20),
            std::string("\xf3\xff\xff\xff\x02\0\0\0\x03\0\0\0\x04\0\0\0\xbc\x02\0\0", 20));
  EXPECT_EQ(bytes.substr(20, 8), std::string("\x01\0\0\xa1\0\0\x05\x22", 8));
  // A face shorter than 32 bytes is NUL-padded to the full width by the memset before the copy.
  EXPECT_EQ(bytes.substr(28), std::string("Arial") + std::string(27, '\0'));
  TLogFont back;
  back.DecodeFrom(b);
  EXPECT_EQ(back, f);
  // A face name filling all 32 bytes has no terminator and reads whole.
  std::memset(b + 28, 'x', 32);
  back.DecodeFrom(b);
  EXPECT_EQ(back.faceName, std::string(32, 'x'));
}

TEST(ImageInfoTest, FontEntriesAndPath) {
  TNivraVop vop;
  auto* info = CreateRecord<TVOImageInfoDesc, TVOImageInfoHeader>(vop);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(vop.imageInfo, info);
  // A new record starts with kInfoHotspotDefault from Init.
  EXPECT_EQ(info->hdr.hotspot, 0x01000000u);
  std::string path, face;
  TLogFont f;
  EXPECT_FALSE(info->GetImagePath(path));
  EXPECT_FALSE(info->GetFontDescription(kFontFeature, face, f)) << "system font";

  // With no entries yet, storing index 2 first writes empty entries for indexes 0 and 1, so the
  // count becomes 3.
  info->SetOverlayFont(kFontFeature, "Feature face", Font(20, "Times"));
  EXPECT_EQ(info->hdr.fontCount, 3);
  // A filler entry has height 0, so it reads as not defined, with an empty face.
  EXPECT_FALSE(info->GetOverlayFont(kFontDefault, face, f)) << "written empty";
  EXPECT_EQ(face, "");
  EXPECT_TRUE(info->GetOverlayFont(kFontFeature, face, f));
  EXPECT_EQ(face, "Feature face");
  EXPECT_EQ(f, Font(20, "Times"));

  info->SetOverlayFont(kFontDefault, "D", Font(10, "Arial"));
  // The second write replaces the entry; its face grows from 1 to 13 bytes, so the entries after
  // it move.
  info->SetOverlayFont(kFontDefault, "Default again", Font(11, "Arial"));
  // Indexes from kFontCount up are ignored, so the count stays 3.
  info->SetOverlayFont(7, "ignored", Font(1, "x"));
  // The font entries follow the path in the data part, so each path change moves all of them; the
  // checks below show they survive a longer and then a shorter path.
  info->SetImagePath("/images/of/this/data/set");
  EXPECT_TRUE(info->GetOverlayFont(kFontDefault, face, f));
  EXPECT_EQ(face, "Default again");
  EXPECT_EQ(f.height, 11);
  EXPECT_TRUE(info->GetOverlayFont(kFontFeature, face, f));
  EXPECT_EQ(face, "Feature face");
  info->SetImagePath("p");
  EXPECT_TRUE(info->GetImagePath(path));
  EXPECT_EQ(path, "p");
  EXPECT_TRUE(info->GetOverlayFont(kFontFeature, face, f));
  EXPECT_EQ(f, Font(20, "Times"));
  EXPECT_EQ(info->hdr.fontCount, 3);

  // The button font has no fallback; an empty feature entry falls back to
  // the default one.
  info->SetOverlayFont(kFontFeature, "", TLogFont{});
  // An empty feature entry (height 0) makes GetFontDescription fall back to the default entry.
  EXPECT_TRUE(info->GetFontDescription(kFontFeature, face, f));
  EXPECT_EQ(f.height, 11);
  // The button entry is still the filler, and only the feature font has a fallback.
  EXPECT_FALSE(info->GetFontDescription(kFontButton, face, f));
}

TEST(ImageInfoTest, OlderHeaderRevertAndDamage) {
  testing::ScopedDir dir;
  const std::string file = dir.File("i.nvr");
  {
    TNivraVop vop;
    // 50 bytes: no alignment, overlay defaults or hotspot word.
    auto* info = CreateOldRecord<TVOImageInfoDesc, TVOImageInfoHeader>(
        vop, 50,
        [](TVOImageInfoHeader& h) {
          // Path length lies inside the 50 stored bytes; the hotspot word at offset 54 does not,
          // so the 7 is never stored.
          h.pathLength = 3;
          h.hotspot = 7;
        },
        "abc");
    ASSERT_NE(info, nullptr);
    // The loaded header keeps the Init default for the missing hotspot field.
    EXPECT_EQ(info->hdr.hotspot, kInfoHotspotDefault);
    info->SetOverlayFont(kFontButton, "B", Font(9, "Sym"));
    vop.Commit(new TSlotFile(file.c_str(), TBinFile::kCreate));
    // Revert drops the change and the pointer follows the reload.
    info->SetImagePath("changed");
    vop.Revert();
    EXPECT_EQ(vop.imageInfo, nullptr);
    vop.Open(file, false);
    ASSERT_NE(vop.imageInfo, nullptr);
    std::string path;
    vop.imageInfo->GetImagePath(path);
    EXPECT_EQ(path, "abc");
    // After the commit the reopened record's data starts after the full 58-byte header, not after
    // 50.
    EXPECT_EQ(vop.imageInfo->DataOffset(), kSlotHeaderSize + TVOImageInfoHeader::kSize);
  }
  TNivraVop vop;
  std::string entry;
  // The entry claims 500 face bytes but only 60 follow, so the constructor's fit check throws.
  PutFixed16(&entry, 500);  // face text runs past the data
  entry.append(60, '\0');
  EXPECT_THROW((CreateRecord<TVOImageInfoDesc, TVOImageInfoHeader>(
                   vop, [](TVOImageInfoHeader& h) { h.fontCount = 1; }, entry)),
               TSlotFileEx);
  // A path length of 9 with only 5 data bytes also fails the fit check.
  EXPECT_THROW((CreateRecord<TVOImageInfoDesc, TVOImageInfoHeader>(
                   vop, [](TVOImageInfoHeader& h) { h.pathLength = 9; }, "short")),
               TSlotFileEx);
}

}  // namespace
}  // namespace nivra
