/*
 * Pure functions behind the attribute grid: where Enter moves along the characters, where a
 * dragged heading lands and which menu it gets, how the current row or column follows inserts,
 * deletes and moves, how sizes follow a font change, and how a print block splits into pages. None
 * of them keeps state; each takes 0-based indexes and counts (and the document's 1-based numbers)
 * and returns a value. LayOutPrint joins the page geometry's printable room to SplitPages, once
 * across and once down.
 */
#include "attreditors/attr_grid_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "attreditors/item_tree_rules.h"
#include "shell/command_ids.h"

namespace nivra {

int NextApplicableColumn(int current, bool forward, int count,
                         const std::function<bool(int column)>& inapplicable) {
  const int step = forward ? 1 : -1;
  // The search starts one step past `current` and stops at either end of the grid. Example:
  // current 2, forward, count 5, column 3 inapplicable: column 3 is skipped and 4 is returned.
  for (int c = current + step; c >= 0 && c < count; c += step) {
    if (!inapplicable(c))
      return c;
  }
  return -1;
}

THeadingDrop HeadingDropAt(int from, int under, bool beyondMiddle, int count) {
  THeadingDrop drop;
  int boundary = 0;
  // A pointer past the last heading counts as the boundary after it, and one before the first as
  // the boundary before it.
  if (under >= count) {
    under = count;
    boundary = count;
    beyondMiddle = true;
  } else if (under < 0) {
    under = 0;
    boundary = 0;
    beyondMiddle = false;
  } else {
    boundary = beyondMiddle ? under + 1 : under;
  }
  // Taking the source out shifts later boundaries down by one. Example: from 1, under 3, not
  // beyond the middle: boundary 3 lies after the source, so to = 2; from 3, under 1, beyond the
  // middle: boundary 2, to = 2.
  drop.to = boundary > from ? boundary - 1 : boundary;
  drop.pastMiddle = drop.to < under || (drop.to == under && beyondMiddle);
  return drop;
}

TMenuEntries GridHeadingMenu(bool columns, bool valid, int from, int to) {
  // Dragged item headings get the item tree's drop menu, told whether the drop is on the source
  // itself.
  if (to >= 0 && !columns)
    return ItemDropMenu(from == to);
  TMenuEntries menu;
  if (to >= 0) {
    menu.push_back({cmd::kMoveCharacterHere, "&Move here", from != to});
    menu.push_back({cmd::kCopyCharacterHere, "&Copy here"});
  } else {
    const char* what = columns ? "character" : "item";
    if (valid)
      menu.push_back(
          {columns ? cmd::kEditCharacter : cmd::kEditItem, std::string("&Edit selected ") + what});
    menu.push_back({columns ? cmd::kAppendCharacter : cmd::kAppendItem,
                    std::string("&Append new ") + what + " to end of list"});
    if (valid) {
      menu.push_back({columns ? cmd::kInsertCharacter : cmd::kInsertItem,
                      std::string("&Insert new ") + what + " at this position"});
      menu.push_back({columns ? cmd::kDeleteCharacter : cmd::kDeleteItem,
                      std::string("&Delete this ") + what});
    }
    menu.push_back(MenuSeparator());
    menu.push_back({cmd::kChooseFont, "Choose &font"});
  }
  menu.push_back(MenuSeparator());
  menu.push_back({columns ? cmd::kCancelCharacterMenu : cmd::kCancelItemMenu, "Cancel"});
  return menu;
}

int CopyTarget(int from, int to, bool pastMiddle) {
  // Example: from 2, to 2, past the middle: the copy goes to 3, after the source.
  return (from < to || (from == to && pastMiddle)) ? to + 1 : to;
}

TCurrentAfter CurrentAfterInsert(int current, int32_t number, int32_t count) {
  TCurrentAfter after{current, false};
  // A row at or after the inserted index moves down one. Example: current 0, number 1, count 3
  // gives 1. When the new row is the only one, the index stays and the editor is told to show it.
  if (current >= number - 1) {
    if (count == 1)
      after.showEditor = true;
    else
      after.current = current + 1;
  }
  return after;
}

TCurrentAfter CurrentAfterDelete(int current, int32_t number, int32_t count) {
  TCurrentAfter after{current, false};
  // A deletion before the current row moves it up one (current 3, number 2 gives 2); deleting the
  // current row itself keeps the index but changes what stands there.
  if (number - 1 < current && count > 0) {
    after.current = current - 1;
  } else if (number == current + 1) {
    after.showEditor = true;
  }
  // A grid always keeps one row (column); the current one never lies
  // past it.
  const int last = std::max(count, 1) - 1;
  if (after.current > last) {
    after.current = last;
    after.showEditor = true;
  }
  return after;
}

int CurrentAfterMove(int current, int from, int to) {
  // Example: current 2, from 0, to 3: rows 1 to 3 shift up, so the result is 1.
  if (current == from)
    return to;
  if (from < current && current <= to)
    return current - 1;
  if (to <= current && current < from)
    return current + 1;
  return current;
}

int ScaledWidth(int width, int oldDefault, int newDefault) {
  if (oldDefault <= 0)
    return newDefault;
  // A 64-bit product keeps large widths from overflowing. Example: width 80, old 70, new 90 gives
  // 7200 / 70 = 102. A default of zero or less returns the new default rather than divide by it.
  return static_cast<int>(int64_t{width} * newDefault / oldDefault);
}

TGridSizes GridSizesFor(int line, int avgChar, const TGridSizes* old) {
  TGridSizes s;
  const int column = 10 * avgChar;
  if (old == nullptr) {
    s.rowHeight = line;
    s.columnWidth = column;
    s.numberStrip = line;
    s.featureStrip = 6 * line;
    s.numberColumn = 5 * avgChar;
    s.nameColumn = 25 * avgChar;
    return s;
  }
  s = *old;
  // Only the dimension that changed is rescaled, so widths the user set in the other one stay as
  // they were.
  if (line != old->rowHeight) {
    s.rowHeight = line;
    s.numberStrip = ScaledWidth(old->numberStrip, old->rowHeight, line);
    s.featureStrip = ScaledWidth(old->featureStrip, old->rowHeight, line);
  }
  if (column != old->columnWidth) {
    s.columnWidth = column;
    s.numberColumn = ScaledWidth(old->numberColumn, old->columnWidth, column);
    s.nameColumn = ScaledWidth(old->nameColumn, old->columnWidth, column);
  }
  return s;
}

TCellBlock PrintBlock(std::span<const TCellBlock> selection, int columns, int rows) {
  const TCellBlock whole{0, 0, columns - 1, rows - 1};
  if (selection.empty())
    return whole;
  TCellBlock box = selection.front();
  int64_t cells = 0;
  for (const TCellBlock& b : selection) {
    box.left = std::min(box.left, b.left);
    box.top = std::min(box.top, b.top);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
    cells += int64_t{b.Columns()} * b.Rows();
  }
  // The count adds each block's area. One selected cell, or none, prints the whole grid.
  if (cells <= 1)
    return whole;
  // Never past the grid (a selection may outlive a deletion).
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, columns - 1);
  box.bottom = std::min(box.bottom, rows - 1);
  if (box.right < box.left || box.bottom < box.top)
    return whole;
  return box;
}

std::vector<int> SplitPages(std::span<const int> sizes, int room, int heading) {
  std::vector<int> starts;
  const int64_t space = int64_t{room} - heading;
  size_t i = 0;
  while (i < sizes.size()) {
    starts.push_back(static_cast<int>(i));
    int64_t used = sizes[i];
    // A row or column larger than the page still gets a page of its own. Example: sizes 50, 60, 40
    // with room 120 and heading 20 (space 100) give starts 0 and 1.
    ++i;  // at least one per page
    while (i < sizes.size() && used + sizes[i] <= space) {
      used += sizes[i];
      ++i;
    }
  }
  if (starts.empty())
    starts.push_back(0);  // an empty block still prints its headings
  return starts;
}

int TPageGeometry::RoomX() const {
  // Example: the default A4 width less two 25 mm margins is 160 mm; 160 × 3.79 = 606.4, floored to
  // 606 pixels.
  return static_cast<int>(std::floor((pageWidthMm - leftMm - rightMm) * kPrintPixelsPerMmX));
}

int TPageGeometry::RoomY() const {
  return static_cast<int>(std::floor((pageHeightMm - topMm - bottomMm) * kPrintPixelsPerMmY));
}

TPrintLayout LayOutPrint(std::span<const int> columnWidths, std::span<const int> rowHeights,
                         int headingWidth, int headingHeight, const TPageGeometry& page) {
  TPrintLayout layout;
  layout.columnStarts = SplitPages(columnWidths, page.RoomX(), headingWidth);
  layout.rowStarts = SplitPages(rowHeights, page.RoomY(), headingHeight);
  return layout;
}

}  // namespace nivra
