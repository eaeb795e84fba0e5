#include "attreditors/attr_grid_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/command_ids.h"

namespace nivra {
namespace {

TEST(AttrGridRules, EnterSkipsInapplicableColumns) {
  // Columns 1, 2 and 4 of 6 are inapplicable for the item.
  const std::set<int> skipped{1, 2, 4};
  auto inapplicable = [&](int c) { return skipped.count(c) != 0; };
  struct Case {
    int current;
    bool forward;
    int next;
  };
  const Case cases[] = {
      {0, true, 3},  {3, true, 5},  {5, true, -1},  // the last applicable: nothing moves
      {5, false, 3}, {3, false, 0}, {0, false, -1}, {1, true, 3}, {2, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextApplicableColumn(c.current, c.forward, 6, inapplicable), c.next)
        << c.current << (c.forward ? " forward" : " backward");
  }
  // Everything after the current column inapplicable.
  EXPECT_EQ(NextApplicableColumn(0, true, 3, [](int c) { return c > 0; }), -1);
}

TEST(AttrGridRules, HeadingDropAndCopyTarget) {
  struct Case {
    const char* what;
    int from, under;
    bool beyondMiddle;
    int to;
    bool pastMiddle;
    int copyAt;
  };
  // Eight headings.
  const Case cases[] = {
      // Column 1 dropped at the boundary between the fourth and fifth
      // columns, from either side of it: move to index 3, copy to index 4.
      {"4/5 boundary from the left", 1, 3, true, 3, true, 4},
      {"4/5 boundary from the right", 1, 4, false, 3, true, 4},
      {"onto its own first half", 3, 3, false, 3, false, 3},
      {"onto its own second half", 3, 3, true, 3, true, 4},
      {"to an earlier heading", 5, 2, true, 3, false, 3},
      {"before the first", 5, -1, false, 0, false, 0},
      {"past the last", 2, 8, false, 7, true, 8},
      {"last heading, second half, from the end", 7, 7, true, 7, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const THeadingDrop drop = HeadingDropAt(c.from, c.under, c.beyondMiddle, 8);
    EXPECT_EQ(drop.to, c.to);
    EXPECT_EQ(drop.pastMiddle, c.pastMiddle);
    EXPECT_EQ(CopyTarget(c.from, drop.to, drop.pastMiddle), c.copyAt);
  }
}

TEST(AttrGridRules, HeadingMenus) {
  using Ids = std::vector<int>;
  struct Case {
    bool columns;
    bool valid;
    int from;
    int to;
    Ids ids;
  };
  const Case cases[] = {
      // A right click on an item, and below the last item (none there).
      {false, true, 2, -1,
       Ids{cmd::kEditItem, cmd::kAppendItem, cmd::kInsertItem, cmd::kDeleteItem, 0,
           cmd::kChooseFont, 0, cmd::kCancelItemMenu}},
      {false, false, 0, -1, Ids{cmd::kAppendItem, 0, cmd::kChooseFont, 0, cmd::kCancelItemMenu}},
      {true, true, 1, -1,
       Ids{cmd::kEditCharacter, cmd::kAppendCharacter, cmd::kInsertCharacter, cmd::kDeleteCharacter,
           0, cmd::kChooseFont, 0, cmd::kCancelCharacterMenu}},
      // After a drag.
      {true, true, 1, 3,
       Ids{cmd::kMoveCharacterHere, cmd::kCopyCharacterHere, 0, cmd::kCancelCharacterMenu}},
      {false, true, 1, 3, Ids{cmd::kMoveItemHere, cmd::kCopyItemHere, 0, cmd::kCancelItemMenu}},
  };
  for (const Case& c : cases) {
    const TMenuEntries menu = GridHeadingMenu(c.columns, c.valid, c.from, c.to);
    EXPECT_EQ(MenuIds(menu), c.ids) << c.columns << " " << c.from << " " << c.to;
    EXPECT_TRUE(menu.front().enabled);
  }
  // Dragged back onto itself: "&Move here" greyed, copying still offered.
  for (bool columns : {true, false}) {
    const TMenuEntries menu = GridHeadingMenu(columns, true, 2, 2);
    EXPECT_EQ(menu[0].text, "&Move here");
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_TRUE(menu[1].enabled);
  }
  EXPECT_EQ(GridHeadingMenu(true, true, 1, -1)[2].text, "&Insert new character at this position");
}

TEST(AttrGridRules, CurrentCellAfterInsertDeleteAndMove) {
  struct Insert {
    int current;
    int32_t number, count;
    TCurrentAfter after;
  };
  const Insert inserts[] = {
      {2, 4, 6, {2, false}},  // below the current row: nothing
      {2, 3, 6, {3, false}},  // at the current row: the same item stays current
      {2, 1, 6, {3, false}},
      {0, 1, 1, {0, true}},  // the first item of an empty data set
  };
  for (const Insert& c : inserts) {
    const TCurrentAfter a = CurrentAfterInsert(c.current, c.number, c.count);
    EXPECT_EQ(a.current, c.after.current) << "insert " << c.number;
    EXPECT_EQ(a.showEditor, c.after.showEditor) << "insert " << c.number;
  }
  struct Delete {
    int current;
    int32_t number, count;
    TCurrentAfter after;
  };
  const Delete deletes[] = {
      {2, 1, 4, {1, false}},  // above: the same item stays current
      {2, 3, 4, {2, true}},   // the current item: the next one moves in
      {2, 4, 4, {2, false}},  // below
      {4, 5, 4, {3, true}},   // the current, last item: the new last row
      {0, 1, 0, {0, true}},   // the last remaining item: one empty row
  };
  for (const Delete& c : deletes) {
    const TCurrentAfter a = CurrentAfterDelete(c.current, c.number, c.count);
    EXPECT_EQ(a.current, c.after.current) << "delete " << c.number;
    EXPECT_EQ(a.showEditor, c.after.showEditor) << "delete " << c.number;
  }
  // Position 2 to 5 (indexes 1 to 4).
  EXPECT_EQ(CurrentAfterMove(1, 1, 4), 4);  // the moved item stays current
  EXPECT_EQ(CurrentAfterMove(3, 1, 4), 2);  // one from above passed it
  EXPECT_EQ(CurrentAfterMove(1, 4, 0), 2);  // one from below passed it
  EXPECT_EQ(CurrentAfterMove(0, 1, 4), 0);
  EXPECT_EQ(CurrentAfterMove(5, 1, 4), 5);
}

TEST(AttrGridRules, SizesFollowTheFont) {
  const TGridSizes first = GridSizesFor(16, 7, nullptr);
  EXPECT_EQ(first, (TGridSizes{16, 70, 16, 96, 35, 175}));
  // A larger font scales what the user changed with the rest.
  TGridSizes changed = first;
  changed.featureStrip = 48;
  const TGridSizes larger = GridSizesFor(24, 14, &changed);
  EXPECT_EQ(larger, (TGridSizes{24, 140, 24, 72, 70, 350}));
  // A column made twice as wide stays twice as wide.
  EXPECT_EQ(ScaledWidth(140, 70, 140), 280);
  // A font of the same line height changes no row.
  EXPECT_EQ(GridSizesFor(16, 8, &changed).featureStrip, 48);
}

TEST(AttrGridRules, PrintBlockAndPages) {
  // One cell, or nothing, selected: the whole grid.
  EXPECT_EQ(PrintBlock({}, 8, 6), (TCellBlock{0, 0, 7, 5}));
  const TCellBlock one[] = {{2, 3, 2, 3}};
  EXPECT_EQ(PrintBlock(one, 8, 6), (TCellBlock{0, 0, 7, 5}));
  // Several blocks: their bounding block.
  const TCellBlock blocks[] = {{2, 3, 2, 3}, {4, 1, 5, 1}};
  EXPECT_EQ(PrintBlock(blocks, 8, 6), (TCellBlock{2, 1, 5, 3}));
  const TCellBlock column[] = {{1, 0, 1, 5}};
  EXPECT_EQ(PrintBlock(column, 8, 6), (TCellBlock{1, 0, 1, 5}));

  // Pages: 100 units of room, 30 of them headings.
  const int sizes[] = {20, 30, 20, 50, 80, 10};
  EXPECT_EQ(SplitPages(sizes, 100, 30), (std::vector<int>{0, 3, 4, 5}));
  EXPECT_EQ(SplitPages({}, 100, 30), (std::vector<int>{0}));
  // A column wider than the page still gets a page of its own.
  const int wide[] = {500, 10};
  EXPECT_EQ(SplitPages(wide, 100, 30), (std::vector<int>{0, 1}));

  // A4 with 25 mm margins: 160 x 247 mm of room.
  TPageGeometry a4;
  EXPECT_EQ(a4.RoomX(), 606);  // 160 x 3.79
  EXPECT_EQ(a4.RoomY(), 933);  // 247 x 3.78
  const std::vector<int> widths(20, 70);
  const std::vector<int> heights(100, 16);
  const TPrintLayout layout = LayOutPrint(widths, heights, 210, 112, a4);
  EXPECT_EQ(layout.columnStarts, (std::vector<int>{0, 5, 10, 15}));  // 5 columns a page
  EXPECT_EQ(layout.rowStarts, (std::vector<int>{0, 51}));            // 51 rows a page
  EXPECT_EQ(layout.PageCount(), 8);
  // Down first, then across.
  EXPECT_EQ(layout.Across(1), 0);
  EXPECT_EQ(layout.Down(2), 1);
  EXPECT_EQ(layout.Across(3), 1);
  EXPECT_EQ(layout.Down(3), 0);
}

}  // namespace
}  // namespace nivra
