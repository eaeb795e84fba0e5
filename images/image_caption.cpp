/*
 * Builds the image window's caption and its Control and Window menus from plain values, with no
 * window involved. ImageWindowCaption turns stored rich text into plain text through the local
 * Plain helper, picks a prefix by subject kind and appends ": " with the subject text, or "(NO
 * IMAGE)" when there is no image record. ImageControlMenu starts from the two image moves and adds
 * subject moves and notes entries by kind, while ImageWindowMenu returns one fixed list. None of
 * them keeps state, so they can be called in any order.
 */
#include "images/image_caption.h"

#include "images/image_commands.h"
#include "images/image_view_commands.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// Takes the text by value, so the caller's rich text stays as it is while RtfToUtf8 rewrites the
// copy in place; the tests show markup such as {\i ...} dropped.
std::string Plain(std::string text) {
  RtfToUtf8(text);
  return text;
}

}  // namespace

std::string ImageWindowCaption(const TImageCaptionParts& parts) {
  // With an image, an empty subject text leaves this empty, so the colon below is skipped. A
  // character with an image but no text gives "Character 12.".
  std::string image = parts.hasImage ? Plain(parts.subjectText) : std::string("(NO IMAGE)");
  // "(NO IMAGE)" is never empty, so a missing image record always reads ": (NO IMAGE)".
  if (!image.empty())
    image.insert(0, ": ");
  std::string prefix;
  switch (parts.subjectKind) {
    case kSubjectItem:
      prefix = Plain(parts.itemName);
      break;
    case kSubjectCharacter:
      // The number is printed as given, 0 included, as in "Character 0: (NO IMAGE)".
      prefix = "Character " + std::to_string(parts.characterNumber);
      // The full stop is added only when nothing follows the number.
      if (image.empty())
        prefix += ".";
      break;
    case kSubjectStartup:
      prefix = "Startup Image";
      break;
    case kSubjectTaxonKeywords:
      prefix = "Taxon Keywords Image";
      break;
    case kSubjectCharacterKeywords:
      prefix = "Character Keywords Image";
      break;
    // kSubjectNone and any unlisted kind get no prefix, so the caption starts with the colon, for
    // example ": Only".
    default:
      break;
  }
  return prefix + image;
}

TMenuEntries ImageControlMenu(int32_t subjectKind) {
  // Every kind starts with these two entries; the text after the tab shows the shortcut key.
  TMenuEntries menu{MenuItem(kCmNextImage, "&Next image\tCtrl+Down"),
                    MenuItem(kCmPreviousImage, "&Previous image\tCtrl+Up")};
  // Items end with Image notes right after the subject-image moves. Characters get one more
  // separator, then Full text and Notes, and no Image notes.
  if (subjectKind == kSubjectItem) {
    menu.push_back(MenuSeparator());
    menu.push_back(MenuItem(kCmNextSubject, "Ne&xt item\tCtrl+PageDown"));
    menu.push_back(MenuItem(kCmPreviousSubject, "Pre&vious item\tCtrl+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(MenuItem(kCmNextSubjectImage, "Nex&t item with image\tCtrl+Shift+PageDown"));
    menu.push_back(
        MenuItem(kCmPreviousSubjectImage, "Previou&s item with image\tCtrl+Shift+PageUp"));
    menu.push_back(MenuItem(kCmImageNotesMenu, "Image no&tes"));
  } else if (subjectKind == kSubjectCharacter) {
    menu.push_back(MenuSeparator());
    menu.push_back(MenuItem(kCmNextSubject, "Ne&xt character\tCtrl+PageDown"));
    menu.push_back(MenuItem(kCmPreviousSubject, "Pre&vious character\tCtrl+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(
        MenuItem(kCmNextSubjectImage, "Nex&t character with image\tCtrl+Shift+PageDown"));
    menu.push_back(
        MenuItem(kCmPreviousSubjectImage, "Previou&s character with image\tCtrl+Shift+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(MenuItem(kCmFullText, "&Full text"));
    menu.push_back(MenuItem(kCmCharacterNotes, "No&tes"));
  } else {
    menu.push_back(MenuItem(kCmImageNotesMenu, "Image no&tes"));
  }
  return menu;
}

namespace {

// Marks the entry checkable, so toggles such as Scaled and Full Screen can show their state.
TMenuEntry CheckItem(int id, std::string text) {
  TMenuEntry e = MenuItem(id, std::move(text));
  e.checkable = true;
  return e;
}

}  // namespace

// The order is fixed and checked by the tests, where each separator counts as id 0.
TMenuEntries ImageWindowMenu() {
  return {CheckItem(kCmScaled, "&Scaled"),
          CheckItem(kCmHideText, "Hide &text"),
          CheckItem(kCmHideHotspots, "Hide &hotspots"),
          MenuItem(kCmReplaySound, "Replay so&und"),
          MenuItem(kCmReplayVideo, "Replay &video"),
          MenuSeparator(),
          MenuItem(kCmReloadImage, "&Reload image"),
          MenuItem(kCmFitToImage, "F&it to image"),
          CheckItem(kCmFullScreen, "&Full Screen"),
          MenuSeparator(),
          CheckItem(kCmPreviewMode, "Preview &mode"),
          MenuSeparator(),
          MenuItem(kCmAboutImage, "&About image..."),
          MenuSeparator(),
          MenuItem(kCmCloseImage, "&Close")};
}

}  // namespace nivra
