#include "attreditors/nivra_tree_rules.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// Characters of a UTF-8 text (continuation bytes do not count).
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    n += (c & 0xC0) != 0x80;
  return n;
}

TEST(NivraTreeRules, DragTextIsFilledOrCutByCharacters) {
  const std::string plain = DragTextOf("Acacia");
  EXPECT_EQ(plain.substr(0, 12), "---Acacia---");
  EXPECT_EQ(plain.size(), kDragTextLength);
  // Accented letters count once however many bytes they take.
  const std::string accented = DragTextOf("Bemb\xC3\xAD\x64ion");
  EXPECT_EQ(Chars(accented), kDragTextLength);
  EXPECT_EQ(accented.size(), kDragTextLength + 1);
  // Too long: cut at the last whole character that fits.
  std::string longName(kDragTextLength - 4, 'a');
  longName += "\xC3\xA9\xC3\xA9";  // two two-byte letters, the second does not fit
  const std::string cut = DragTextOf(longName);
  EXPECT_EQ(Chars(cut), kDragTextLength);
  EXPECT_EQ(cut.substr(cut.size() - 2), "\xC3\xA9");
  EXPECT_EQ(DragTextOf(""), std::string(kDragTextLength, '-'));
}

TEST(NivraTreeRules, DropProbeMovesHalfARowTowardsTheDraggedRow) {
  struct Case {
    int y, sourceTop, rowHeight;
    bool atDrop;
    TDropProbe probe;
  };
  const Case cases[] = {
      // The dragged row spans 40..60; rows are 20 high.
      {100, 40, 20, false, {90, true}},  // below it: up by half, the gap below
      {100, 40, 20, true, {90, true}},
      {50, 40, 20, false, {40, true}},   // its own lower half counts as below
      {49, 40, 20, false, {59, false}},  // its upper half as above
      {10, 40, 20, false, {20, false}},  // above it: down by half, the gap above
      {10, 40, 20, true, {20, false}},
      // Odd heights: half is rounded up, except upwards at the drop.
      {100, 40, 21, false, {89, true}},
      {100, 40, 21, true, {90, true}},
      {10, 40, 21, true, {21, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y << " " << c.rowHeight << " " << c.atDrop);
    EXPECT_EQ(ShiftDropProbe(c.y, c.sourceTop, c.rowHeight, c.atDrop), c.probe);
  }
}

}  // namespace
}  // namespace nivra
