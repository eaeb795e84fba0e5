#include "images/image_caption.h"

#include "images/image_commands.h"
#include "images/image_view_commands.h"
#include "util/text_util.h"

namespace nivra {

namespace {

std::string Plain(std::string text) {
  RtfToUtf8(text);
  return text;
}

TMenuEntry Entry(int id, std::string text) {
  TMenuEntry e;
  e.id = id;
  e.text = std::move(text);
  return e;
}

}  // namespace

std::string ImageWindowCaption(const TImageCaptionParts& parts) {
  std::string image = parts.hasImage ? Plain(parts.subjectText) : std::string("(NO IMAGE)");
  if (!image.empty())
    image.insert(0, ": ");
  std::string prefix;
  switch (parts.subjectKind) {
    case kSubjectItem:
      prefix = Plain(parts.itemName);
      break;
    case kSubjectCharacter:
      prefix = "Character " + std::to_string(parts.characterNumber);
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
    default:
      break;
  }
  return prefix + image;
}

TMenuEntries ImageControlMenu(int32_t subjectKind) {
  TMenuEntries menu{Entry(kCmNextImage, "&Next image\tCtrl+Down"),
                    Entry(kCmPreviousImage, "&Previous image\tCtrl+Up")};
  if (subjectKind == kSubjectItem) {
    menu.push_back(MenuSeparator());
    menu.push_back(Entry(kCmNextSubject, "Ne&xt item\tCtrl+PageDown"));
    menu.push_back(Entry(kCmPreviousSubject, "Pre&vious item\tCtrl+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(Entry(kCmNextSubjectImage, "Nex&t item with image\tCtrl+Shift+PageDown"));
    menu.push_back(Entry(kCmPreviousSubjectImage, "Previou&s item with image\tCtrl+Shift+PageUp"));
    menu.push_back(Entry(kCmImageNotesMenu, "Image no&tes"));
  } else if (subjectKind == kSubjectCharacter) {
    menu.push_back(MenuSeparator());
    menu.push_back(Entry(kCmNextSubject, "Ne&xt character\tCtrl+PageDown"));
    menu.push_back(Entry(kCmPreviousSubject, "Pre&vious character\tCtrl+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(Entry(kCmNextSubjectImage, "Nex&t character with image\tCtrl+Shift+PageDown"));
    menu.push_back(
        Entry(kCmPreviousSubjectImage, "Previou&s character with image\tCtrl+Shift+PageUp"));
    menu.push_back(MenuSeparator());
    menu.push_back(Entry(kCmFullText, "&Full text"));
    menu.push_back(Entry(kCmCharacterNotes, "No&tes"));
  } else {
    menu.push_back(Entry(kCmImageNotesMenu, "Image no&tes"));
  }
  return menu;
}

TMenuEntries ImageWindowMenu() {
  return {Entry(kCmScaled, "&Scaled"),
          Entry(kCmHideText, "Hide &text"),
          Entry(kCmHideHotspots, "Hide &hotspots"),
          Entry(kCmReplaySound, "Replay so&und"),
          Entry(kCmReplayVideo, "Replay &video"),
          MenuSeparator(),
          Entry(kCmReloadImage, "&Reload image"),
          Entry(kCmFitToImage, "F&it to image"),
          Entry(kCmFullScreen, "&Full Screen"),
          MenuSeparator(),
          Entry(kCmPreviewMode, "Preview &mode"),
          MenuSeparator(),
          Entry(kCmAboutImage, "&About image..."),
          MenuSeparator(),
          Entry(kCmCloseImage, "&Close")};
}

}  // namespace nivra
