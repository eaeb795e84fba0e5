// The captions and the fixed menus of the editor's image window, without a
// window: what the caption says of the shown image and its subject (the item
// or character that owns it), and which commands its "&Control" and
// "Win&dow" menus offer for that subject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/popup_menu.h"

namespace nivra {

// Who owns the image an image window shows.
enum ImageSubjectKind : int32_t {
  kSubjectNone = -1,
  kSubjectItem = 0,
  kSubjectCharacter = 1,
  kSubjectStartup = 2,
  kSubjectTaxonKeywords = 3,
  kSubjectCharacterKeywords = 4,
};

// What the caption is made of. Texts are stored rich text; they are shown
// as plain text.
struct TImageCaptionParts {
  int32_t subjectKind = kSubjectNone;
  std::string itemName;         // the item's name (subject kind item)
  int32_t characterNumber = 0;  // 1-based place in the character list, 0 when absent
  bool hasImage = false;        // an image record is shown
  std::string subjectText;      // the text of the image's SUBJECT overlay
};

// The caption: the subject ("Character 12", the item's name, "Startup
// Image", ...) and, when there is one, ": " and the image's subject text,
// "(NO IMAGE)" without an image record. A character without a subject text
// gets a full stop: "Character 12.".
std::string ImageWindowCaption(const TImageCaptionParts& parts);

// The "&Control" menu for a subject kind: next and previous image, for
// items and characters the moves between subjects, for characters the full
// text and notes, for the others the image notes.
TMenuEntries ImageControlMenu(int32_t subjectKind);

// The "Win&dow" menu of the editor's image window.
TMenuEntries ImageWindowMenu();

}  // namespace nivra
