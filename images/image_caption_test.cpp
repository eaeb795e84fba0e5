/*
 * Checks the captions for each subject kind from a table of cases, then the id sequences and some
 * texts of the Control and Window menus. MenuIds yields 0 for each separator. Index-based text
 * checks depend on that exact order.
 */
#include "images/image_caption.h"

#include <gtest/gtest.h>

#include "images/image_commands.h"
#include "images/image_view_commands.h"

namespace nivra {
namespace {

TEST(ImageCaptionTest, SubjectAndImageTexts) {
  struct Case {
    int32_t kind;
    std::string itemName;
    int32_t number;
    bool hasImage;
    std::string subjectText;
    std::string caption;
  };
  // Cases cover subject text present or empty, no image record, rich-text names and subject texts,
  // an unnumbered character, and kSubjectNone giving a bare ": " prefix.
  const Case cases[] = {
      {kSubjectCharacter, "", 12, true, "Leaf outline", "Character 12: Leaf outline"},
      {kSubjectCharacter, "", 12, true, "", "Character 12."},
      {kSubjectCharacter, "", 0, false, "", "Character 0: (NO IMAGE)"},
      {kSubjectItem, "{\\i Carabus} nitens", 0, true, "", "Carabus nitens"},
      {kSubjectItem, "Carabus", 0, true, "{\\b Head}", "Carabus: Head"},
      {kSubjectStartup, "", 0, false, "", "Startup Image: (NO IMAGE)"},
      {kSubjectTaxonKeywords, "", 0, true, "Keys", "Taxon Keywords Image: Keys"},
      {kSubjectCharacterKeywords, "", 0, true, "", "Character Keywords Image"},
      {kSubjectNone, "", 0, true, "Only", ": Only"},
      {kSubjectItem, "Caf\\'e9", 0, true, "", "Caf\xC3\xA9"},
  };
  // Each case builds fresh parts. The streamed expected caption identifies the failing case.
  for (const Case& c : cases) {
    TImageCaptionParts parts;
    parts.subjectKind = c.kind;
    parts.itemName = c.itemName;
    parts.characterNumber = c.number;
    parts.hasImage = c.hasImage;
    parts.subjectText = c.subjectText;
    EXPECT_EQ(ImageWindowCaption(parts), c.caption) << c.caption;
  }
}

TEST(ImageCaptionTest, ControlMenuBySubjectKind) {
  // The item menu has two separators and ends with Image notes.
  EXPECT_EQ(MenuIds(ImageControlMenu(kSubjectItem)),
            (std::vector<int>{kCmNextImage, kCmPreviousImage, 0, kCmNextSubject, kCmPreviousSubject,
                              0, kCmNextSubjectImage, kCmPreviousSubjectImage, kCmImageNotesMenu}));
  // The character menu has a third separator, before Full text and Notes.
  EXPECT_EQ(MenuIds(ImageControlMenu(kSubjectCharacter)),
            (std::vector<int>{kCmNextImage, kCmPreviousImage, 0, kCmNextSubject, kCmPreviousSubject,
                              0, kCmNextSubjectImage, kCmPreviousSubjectImage, 0, kCmFullText,
                              kCmCharacterNotes}));
  // All four remaining kinds, kSubjectNone included, share the same three-entry menu.
  for (int32_t kind :
       {kSubjectNone, kSubjectStartup, kSubjectTaxonKeywords, kSubjectCharacterKeywords})
    EXPECT_EQ(MenuIds(ImageControlMenu(kind)),
              (std::vector<int>{kCmNextImage, kCmPreviousImage, kCmImageNotesMenu}))
        << kind;
  // The texts name the subject and carry the keys.
  const TMenuEntries character = ImageControlMenu(kSubjectCharacter);
  // Index 3 is the first entry after the separator at index 2: the next-subject move.
  EXPECT_EQ(character[3].text, "Ne&xt character\tCtrl+PageDown");
  // Index 7 in the item menu is the previous-item-with-image move.
  EXPECT_EQ(ImageControlMenu(kSubjectItem)[7].text, "Previou&s item with image\tCtrl+Shift+PageUp");
}

TEST(ImageCaptionTest, WindowMenuOrder) {
  // The window menu has four separators, each shown as 0 among the ids.
  EXPECT_EQ(MenuIds(ImageWindowMenu()),
            (std::vector<int>{kCmScaled, kCmHideText, kCmHideHotspots, kCmReplaySound,
                              kCmReplayVideo, 0, kCmReloadImage, kCmFitToImage, kCmFullScreen, 0,
                              kCmPreviewMode, 0, kCmAboutImage, 0, kCmCloseImage}));
}

}  // namespace
}  // namespace nivra
