// The arithmetic of the attribute grid, apart from its window: where Enter
// moves to, where a dragged heading lands, how the current cell follows
// inserted, deleted and moved items and characters, how sizes follow the
// font, and which cells a print covers on which page.
//
// Indexes are 0-based grid rows and columns; numbers are the document's
// 1-based positions.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "shell/popup_menu.h"

namespace nivra {

// ---- Enter along the characters -----------------------------------------------

// The first column after (`forward`) or before `current` for which
// `inapplicable(column)` is false, among `count` columns; -1 when the search
// runs past the last or first column.
int NextApplicableColumn(int current, bool forward, int count,
                         const std::function<bool(int column)>& inapplicable);

// ---- Heading drags ------------------------------------------------------------

// Where a heading dragged from `from` is dropped, given the heading under
// the pointer (`under`; `count` or more past the last heading, negative
// before the first) and whether the pointer lies beyond that heading's
// middle.
struct THeadingDrop {
  // The index the moved heading gets: the boundary nearest the pointer,
  // less one when that boundary lies after the source.
  int to = -1;
  // The pointer lay beyond the target heading or in its second half.
  bool pastMiddle = false;
};
THeadingDrop HeadingDropAt(int from, int under, bool beyondMiddle, int count);

// The menu of a heading released by the right button: after a drag (`to`
// >= 0) "&Move here" (greyed when `to` is `from`) and "&Copy here"; else the
// item (`columns` false) or character commands, editing, inserting and
// deleting only when `from` is an item or character (`valid`). "Cancel"
// last.
TMenuEntries GridHeadingMenu(bool columns, bool valid, int from, int to);

// The index a copy of heading `from` is inserted at, for a drop at `to`:
// since the source stays, a drop after it (or on it, past the middle) goes
// one further.
int CopyTarget(int from, int to, bool pastMiddle);

// ---- The current cell after a notification -----------------------------------

struct TCurrentAfter {
  int current = 0;
  // The editor must show what now stands at `current` (the current item or
  // character changed under it).
  bool showEditor = false;
};

// After an item (character) was inserted at `number`; `count` is the new
// number of items (characters).
TCurrentAfter CurrentAfterInsert(int current, int32_t number, int32_t count);
// After the item (character) at `number` was deleted; `count` is the number
// left. The current index never passes the last row (column) left.
TCurrentAfter CurrentAfterDelete(int current, int32_t number, int32_t count);
// After the item (character) at index `from` moved to index `to`.
int CurrentAfterMove(int current, int from, int to);

// ---- Sizes from the font -------------------------------------------------------

// The grid's sizes in pixels.
struct TGridSizes {
  int rowHeight = 0;     // every row
  int columnWidth = 0;   // the default column width
  int numberStrip = 0;   // heading row of the character numbers
  int featureStrip = 0;  // heading row of the feature texts
  int numberColumn = 0;  // heading column of the item numbers
  int nameColumn = 0;    // heading column of the item names
  bool operator==(const TGridSizes&) const = default;
};

// The sizes for a font with line height `line` (height + external leading
// + 1) and average character width `avgChar`: with `old` null the first
// sizes (row = line, column = 10 characters, number strip 1 line, feature
// strip 6 lines, number column 5 characters, name column 25 characters);
// otherwise the old sizes scaled by the change of line height (rows) and
// of the default column width (columns).
TGridSizes GridSizesFor(int line, int avgChar, const TGridSizes* old);

// A column's width after the default width went from `oldDefault` to
// `newDefault`: scaled in proportion.
int ScaledWidth(int width, int oldDefault, int newDefault);

// ---- Printing ------------------------------------------------------------------

struct TCellBlock {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  int Columns() const { return right - left + 1; }
  int Rows() const { return bottom - top + 1; }
  bool operator==(const TCellBlock&) const = default;
};

// The cells to print: the bounding block of the selected blocks when they
// hold more than one cell, else the whole grid of `columns` x `rows`.
TCellBlock PrintBlock(std::span<const TCellBlock> selection, int columns, int rows);

// Splits `sizes` (the widths of the block's columns or the heights of its
// rows) into pages of `room` units, each holding `heading` units of
// headings first; every page gets at least one column or row. Returns the
// first index of each page (into `sizes`).
std::vector<int> SplitPages(std::span<const int> sizes, int room, int heading);

// Screen pixels per millimetre of the printed grid, across and down.
inline constexpr double kPrintPixelsPerMmX = 3.79;
inline constexpr double kPrintPixelsPerMmY = 3.78;

// The page layout of a printed block: pages run down the rows first, then
// across the columns.
struct TPrintLayout {
  std::vector<int> columnStarts;  // first column (block-relative) of each page across
  std::vector<int> rowStarts;     // first row (block-relative) of each page down
  int PageCount() const { return static_cast<int>(columnStarts.size() * rowStarts.size()); }
  // The 0-based page across and down of 1-based `page`.
  int Across(int page) const { return (page - 1) / static_cast<int>(rowStarts.size()); }
  int Down(int page) const { return (page - 1) % static_cast<int>(rowStarts.size()); }
};

// Lays out the block whose column widths and row heights (screen pixels)
// are given, with headings of `headingWidth` x `headingHeight` pixels on
// every page, on a page of `pageWidthMm` x `pageHeightMm` less the margins.
struct TPageGeometry {
  double pageWidthMm = 210;
  double pageHeightMm = 297;
  double leftMm = 25, topMm = 25, rightMm = 25, bottomMm = 25;
  // The printable room in screen pixels.
  int RoomX() const;
  int RoomY() const;
};
TPrintLayout LayOutPrint(std::span<const int> columnWidths, std::span<const int> rowHeights,
                         int headingWidth, int headingHeight, const TPageGeometry& page);

}  // namespace nivra
