/*
 * Builds a drag image's text of exactly kDragTextLength UTF-8 characters. It also moves a drag
 * pointer's y half a row towards the dragged row, which picks the nearer gap.
 */
#include "attreditors/nivra_tree_rules.h"

namespace nivra {

std::string DragTextOf(std::string_view label) {
  std::string text = "---";
  text.append(label);
  // Count characters, not bytes: continuation bytes of UTF-8 do not count.
  size_t chars = 0;
  size_t cut = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      continue;
    // The check runs only on lead bytes, so the cut falls before a whole character and never
    // splits one.
    if (chars == kDragTextLength) {
      cut = i;
      break;
    }
    ++chars;
  }
  text.resize(cut);
  if (chars < kDragTextLength)
    text.append(kDragTextLength - chars, '-');
  return text;
}

TDropProbe ShiftDropProbe(int y, int sourceTop, int rowHeight, bool atDrop) {
  // Half is rounded up, so a 21-pixel row gives 11; at the drop the upward move uses 21 / 2 = 10,
  // so y 100 becomes 90.
  const int half = (rowHeight + 1) / 2;
  if (y >= sourceTop + half)
    return TDropProbe{y - (atDrop ? rowHeight / 2 : half), true};
  return TDropProbe{y + half, false};
}

}  // namespace nivra
