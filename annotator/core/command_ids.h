// Command ids of the annotation editor's main menu, shared by the menu
// resource, the handlers and the enablers. They are written once here and
// never renumbered: the menu resource refers to them by number.
#pragma once

#include <array>

namespace kelvarn {

// --- "&File" ---
inline constexpr int kCmOpenDirectives = 103;
inline constexpr int kCmNewDirectives = 105;
inline constexpr int kCmSaveAll = 106;
// The popup "Save a &Directive": it has no command of its own and is
// enabled through this id, one below its first entry.
inline constexpr int kCmSaveDirectivePopup = 107;
// "Save *&CHARACTER IMAGES" .. "Save *OVERLAY &FONTS": the first id plus
// the directive kind (0..5).
inline constexpr int kCmSaveDirective = 108;         // 108..113
inline constexpr int kCmSaveDirectiveAsPopup = 114;  // "Save a Directive &As..."
inline constexpr int kCmSaveDirectiveAs = 115;       // 115..120, the kind added
inline constexpr int kCmNewDataSet = 121;
inline constexpr int kCmSetImagePath = 122;
inline constexpr int kCmExit = 24310;

// --- "&Illustrate" ---
inline constexpr int kCmIllustrateCharacter = 151;
inline constexpr int kCmIllustrateItem = 152;
inline constexpr int kCmIllustrateStartup = 153;
inline constexpr int kCmIllustrateCharacterKeywords = 154;
inline constexpr int kCmIllustrateTaxonKeywords = 155;

// --- "I&mage" ---
inline constexpr int kCmBrowse = 211;
inline constexpr int kCmInsertImageAfter = 212;
inline constexpr int kCmInsertImageBefore = 213;
inline constexpr int kCmSubjectText = 214;
inline constexpr int kCmSound = 215;
inline constexpr int kCmCutFigure = 216;
inline constexpr int kCmCopyFigure = 217;
inline constexpr int kCmPasteFigureAfter = 218;
inline constexpr int kCmPasteFigureBefore = 219;
inline constexpr int kCmClearFigure = 220;
// "&Emulate resolution": the presets 222..226 in the order of
// kEmulatedSizes, then "&Other resolution...".
inline constexpr int kCmEmulateFirst = 222;
inline constexpr int kCmOtherResolution = 227;
inline constexpr int kCmSubstitute = 228;
// "Choose &font".
inline constexpr int kCmDefaultFont = 240;
inline constexpr int kCmFeatureFont = 241;
inline constexpr int kCmButtonFont = 242;

// --- "&Overlay" ---
inline constexpr int kCmModifyProperties = 401;
inline constexpr int kCmDefaultProperties = 402;
inline constexpr int kCmCutOverlay = 403;
inline constexpr int kCmCopyOverlay = 404;
inline constexpr int kCmPasteAbove = 405;
inline constexpr int kCmPasteBelow = 406;
inline constexpr int kCmClearOverlay = 407;
inline constexpr int kCmClearAllOverlays = 408;
// The popups "&Insert new above" and "Insert new &below" (enabled through
// these ids) and their fifteen entries each, in the order of
// TInsertCommand (insert_rules.h).
inline constexpr int kCmInsertAbovePopup = 410;
inline constexpr int kCmInsertAbove = 411;  // 411..425
inline constexpr int kCmInsertBelowPopup = 430;
inline constexpr int kCmInsertBelow = 431;  // 431..445
// "Pushbutton ali&gnment".
inline constexpr int kCmAlignVertically = 451;
inline constexpr int kCmAlignHorizontally = 452;
inline constexpr int kCmDontAlign = 453;

// --- "&Help" ---
inline constexpr int kCmAbout = 291;

// The emulated screen sizes of the presets 222..226.
struct TScreenSize {
  int width = 0;
  int height = 0;
};
inline constexpr std::array<TScreenSize, 5> kEmulatedSizes{
    {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}}};

}  // namespace kelvarn
