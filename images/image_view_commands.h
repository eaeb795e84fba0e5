// Command ids of the editor's image window beyond those of every image
// window (image_commands.h): paging through images and subjects, the notes
// windows, the modes, and the overlay menu.
#pragma once

namespace nivra {

inline constexpr int kCmNextImage = 321;         // "&Next image"
inline constexpr int kCmPreviousImage = 322;     // "&Previous image"
inline constexpr int kCmNextSubject = 323;       // "Ne&xt item" / "Ne&xt character"
inline constexpr int kCmPreviousSubject = 324;   // "Pre&vious item" / ...
inline constexpr int kCmFullText = 325;          // "&Full text"
inline constexpr int kCmCharacterNotes = 326;    // "No&tes"
inline constexpr int kCmImageNotesMenu = 327;    // "Image no&tes"
inline constexpr int kCmPreviewMode = 329;       // "Preview &mode"
inline constexpr int kCmNextSubjectImage = 330;  // "Nex&t item with image" / ...
inline constexpr int kCmPreviousSubjectImage = 331;
inline constexpr int kCmReloadImage = 332;  // "&Reload image"
// The "Sub&ject" menu: one entry per image of the subject.
inline constexpr int kCmSubjectImageFirst = 350;
inline constexpr int kSubjectImageEntries = 250;  // 350 to 599

// The overlay menu.
inline constexpr int kCmDeleteOverlay = 600;        // "&Delete overlay"
inline constexpr int kCmEditOverlay = 601;          // "&Edit overlay"
inline constexpr int kCmDeleteAllOverlays = 602;    // "Delete a&ll overlays"
inline constexpr int kCmInsertText = 700;           // "&Text"
inline constexpr int kCmInsertItem = 701;           // "&Item (taxon) name"
inline constexpr int kCmInsertFeature = 702;        // "&Feature description"
inline constexpr int kCmInsertUsual = 703;          // "&All usual overlays"
inline constexpr int kCmInsertState = 704;          // "&State"
inline constexpr int kCmInsertValue = 705;          // "&Value"
inline constexpr int kCmInsertHotspot = 706;        // "&Hotspot"
inline constexpr int kCmInsertEnter = 707;          // "&Enter"
inline constexpr int kCmInsertUnits = 708;          // "&Units"
inline constexpr int kCmInsertHeading = 709;        // "&Heading"
inline constexpr int kCmInsertKeyword = 710;        // "&Keyword"
inline constexpr int kCmInsertOk = 711;             // "&Ok"
inline constexpr int kCmInsertCancel = 712;         // "&Cancel"
inline constexpr int kCmInsertNotes = 713;          // "&Notes"
inline constexpr int kCmInsertImageNotes = 714;     // "I&mage notes"
inline constexpr int kCmAlignDefault = 750;         // "Use &default"
inline constexpr int kCmAlignVertical = 751;        // "&Vertically"
inline constexpr int kCmAlignHorizontal = 752;      // "&Horizontally"
inline constexpr int kCmAlignNone = 753;            // "&Unaligned"
inline constexpr int kCmStackHigher = 800;          // "&Higher"
inline constexpr int kCmStackLower = 801;           // "&Lower"
inline constexpr int kCmStackTop = 802;             // "On &top"
inline constexpr int kCmStackBottom = 803;          // "On &bottom"
inline constexpr int kCmImageSettings = 9075;       // "Ima&ge settings..." (the main menu's)
inline constexpr int kCmOverlayMenuCancel = 11107;  // "&Cancel": closes the menu

}  // namespace nivra
