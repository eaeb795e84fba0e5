// What the attribute grid shows in each cell, computed from the data set
// afresh whenever a cell is drawn or copied: no cell is stored anywhere.
//
// Grid coordinates: column c >= 0 is the character at position c + 1 of the
// master record's character list, row r >= 0 the item at position r + 1 of
// its item list. The heading rows above the cells are -1 (feature texts,
// next to the cells) and -2 (character numbers); the heading columns to the
// left are -1 (item names) and -2 (item numbers).
//
// Texts are UTF-8 (text form 2); every cell the source fills says so
// (kCellUtf8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nivra {

class TNivraDocument;

// Extended cell flags.
inline constexpr uint32_t kCellMultiLine = 0x002;     // every cell of the grid
inline constexpr uint32_t kCellInapplicable = 0x200;  // the red mark
inline constexpr uint32_t kCellUtf8 = 0x800;          // the text is UTF-8

// Alignment flags: left and top are 1 and 8; right, horizontal centre,
// bottom and vertical centre as below.
inline constexpr uint32_t kAlignLeft = 0x01;
inline constexpr uint32_t kAlignRight = 0x02;
inline constexpr uint32_t kAlignCentre = 0x04;
inline constexpr uint32_t kAlignTop = 0x08;
inline constexpr uint32_t kAlignBottom = 0x10;
inline constexpr uint32_t kAlignVCentre = 0x20;
inline constexpr uint32_t kAlignName = kAlignLeft | kAlignVCentre;     // 0x21, item names
inline constexpr uint32_t kAlignTopLeft = kAlignLeft | kAlignTop;      // 9, text and features
inline constexpr uint32_t kAlignTopCentre = kAlignCentre | kAlignTop;  // 12, other attributes

// Colours as 0xBBGGRR.
inline constexpr uint32_t kComplexBackground = 0xE8E8E8;  // not in simple form
inline constexpr uint32_t kImplicitText = 0x7F7F7F;       // the implicit state

// The longest text a cell shows, in bytes; longer texts are cut on a
// character boundary.
inline constexpr size_t kMaxCellText = 0x7FFF;

// One cell as the grid draws it. Colours left empty are the grid's.
struct TGridCell {
  std::string text;
  std::optional<uint32_t> textColour;
  std::optional<uint32_t> background;
  uint32_t alignment = 0;
  uint32_t flags = kCellMultiLine;
};

// Rows: -1 without a master record, else the number of items but at least
// one (a data set without items shows one empty row).
int32_t GridRowCount(TNivraDocument& doc);
// Columns likewise, from the characters.
int32_t GridColumnCount(TNivraDocument& doc);

// Fills `cell` (which starts as a default TGridCell) for (column, row).
// False when the cell is left to the grid's defaults: without a master
// record, an item without a name, a character without a text record.
// Records that the master lists name but the store lacks raise the store's
// internal error (TInternalErrorEx); so do lookups of items and characters
// that must exist. The attribute cell is:
//  - marked inapplicable when the item's coding makes the character
//    inapplicable or undecided;
//  - the attribute text, comments of a non-text character left out (an
//    open, writable editor of the attribute elsewhere is read instead, its
//    comments cut);
//  - on a light grey ground when a non-text character's stored attribute
//    is not in simple form;
//  - the implicit state's number in grey when the character is applicable,
//    has an implicit state and the item stores no chunk for it.
bool GetGridCell(TNivraDocument& doc, int32_t column, int32_t row, TGridCell& cell);

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 character.
void CutUtf8(std::string& text, size_t limit);

}  // namespace nivra
