// Command ids of the editor, shared by its menus, toolbars and handlers.
// They are written once here and never renumbered: other parts of the
// program and the menu resources refer to them by number.
#pragma once

namespace nivra::cmd {

// File
inline constexpr int kFileNew = 24331;
inline constexpr int kFileOpen = 24332;
inline constexpr int kFileClose = 24339;
inline constexpr int kFileSave = 24333;
inline constexpr int kFileSaveAs = 24334;
inline constexpr int kImportDirectives = 10000;
inline constexpr int kExportDirectives = 10001;
inline constexpr int kExit = 24310;
inline constexpr int kPrint = 24337;
inline constexpr int kPrintSetup = 24338;
inline constexpr int kPrintPreview = 24340;
// Text views
inline constexpr int kSaveText = 10002;
inline constexpr int kSaveTextAs = 10003;
// Edit
inline constexpr int kEditUndo = 24321;
inline constexpr int kEditCut = 24322;
inline constexpr int kEditCopy = 24323;
inline constexpr int kEditPaste = 24324;
inline constexpr int kEditDelete = 24325;
inline constexpr int kEditClearAll = 24326;
// Format bar of the rich-text fields (the toggle buttons; undo is kEditUndo)
inline constexpr int kFormatBold = 4944;
inline constexpr int kFormatItalic = 4945;
inline constexpr int kFormatUnderline = 4946;
inline constexpr int kFormatSuperscript = 4947;
inline constexpr int kFormatSubscript = 4948;
// Search
inline constexpr int kEditFind = 24351;
inline constexpr int kEditReplace = 24352;
inline constexpr int kEditFindNext = 24353;
// View
inline constexpr int kViewAttrTrees = 9070;
inline constexpr int kViewAttrGrid = 9071;
inline constexpr int kViewCharEdit = 9072;
inline constexpr int kViewItemEdit = 9073;
inline constexpr int kViewActionSets = 9074;
inline constexpr int kViewImageSettings = 9075;
// Item commands of the attribute editors' menus
inline constexpr int kAppendItem = 11101;
inline constexpr int kInsertItem = 11102;
inline constexpr int kDeleteItem = 11103;
inline constexpr int kEditItem = 11104;
inline constexpr int kMoveItemHere = 11105;
inline constexpr int kCopyItemHere = 11106;
inline constexpr int kCancelItemMenu = 11107;
// Character commands of the attribute editors' menus, and the trees' own
inline constexpr int kAppendCharacter = 11201;
inline constexpr int kInsertCharacter = 11202;
inline constexpr int kDeleteCharacter = 11203;
inline constexpr int kEditCharacter = 11204;
inline constexpr int kDeleteState = 11206;
inline constexpr int kExpandAll = 11208;
inline constexpr int kCollapseAll = 11209;
inline constexpr int kCloseTree = 11210;
inline constexpr int kChooseFont = 11211;
inline constexpr int kMoveCharacterHere = 11212;
inline constexpr int kCopyCharacterHere = 11213;
inline constexpr int kCancelCharacterMenu = 11214;
// Window
inline constexpr int kCascade = 24361;
inline constexpr int kTile = 24362;
inline constexpr int kTileHorizontal = 24363;
inline constexpr int kArrangeIcons = 24364;
inline constexpr int kCloseAll = 24365;
inline constexpr int kSetFont = 18873;
// Closes the active view with its usual questions (keys only: Ctrl+W, Ctrl+F4).
inline constexpr int kCloseView = 24366;
// A further view of the current data set, its kind picked from a list (no
// menu entry of its own).
inline constexpr int kFileNewView = 24341;
// Help
inline constexpr int kHelpAbout = 2009;
// Recent files: the entries of the File menu get these ids and the next three.
inline constexpr int kRecentFileFirst = 31990;
// Print preview
inline constexpr int kPreviewNextPage = 24501;

}  // namespace nivra::cmd
