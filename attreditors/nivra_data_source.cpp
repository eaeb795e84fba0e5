/*
 * Computes every attribute-grid cell on demand from the document's master record. GridRowCount and
 * GridColumnCount size the grid from the master's item and character lists. GetGridCell turns a
 * (column, row) pair into ids, then picks a number heading, an item name, a feature text or an
 * attribute cell, in that order. Coordinates that match no list entry fall through to an empty
 * cell. FillAttributeCell merges applicability, an open editor's text, the simple-form check and
 * the implicit state into one cell, and CutUtf8 bounds every text to kMaxCellText bytes.
 */
#include "attreditors/nivra_data_source.h"

#include <charconv>
#include <vector>

#include "document/attribute.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/desc_ref.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// The id at 0-based `index` of `list`; 0 outside it.
int32_t IdAt(const std::vector<int32_t>& list, int32_t index) {
  // Negative or past-end indices give 0, which GetGridCell reads as "no such item or character";
  // this is how the heading coordinates -1 and -2 stay out of the lists.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                : 0;
}

// At least one: 3 items give 3 rows, while 0 items still give 1 empty row.
int32_t CountOf(const std::vector<int32_t>& list) {
  return list.empty() ? 1 : static_cast<int32_t>(list.size());
}

std::string Decimal(int64_t n) {
  // 24 bytes hold any int64_t in decimal, which is at most 20 characters with the sign.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, end);
}

void FillAttributeCell(TNivraDocument& doc, TVOItemDesc& item, TVOCharBaseDesc& ch,
                       TGridCell& cell) {
  const int32_t charId = ch.UniqueId();
  const int32_t itemId = item.UniqueId();
  // Only a character with a controlled-by list can be inapplicable.
  bool inapplicable = false;
  // Without a controller the document is not asked at all. Any answer other than kApplicable marks
  // the cell, undecided included. The responsible character the call reports is not used here.
  if (ch.hdr.controlledByCount > 0) {
    int32_t responsible = 0;
    inapplicable = doc.IsInapplicable(&item, &ch, responsible) != kApplicable;
  }
  if (inapplicable)
    cell.flags |= kCellInapplicable;

  // Only an editor of this exact item and character counts, and a read-only one is treated as
  // absent, so the stored attribute shows instead.
  const TActiveEditor* editor = doc.ActiveEditor().EditorOf(kEditorItemText, charId, -1, itemId);
  const bool editorOpen = editor != nullptr && !editor->IsReadOnly();
  const bool stored = item.HasAttribute(charId);
  std::string text;
  if (stored || editorOpen)
    item.GetAttributeText(text, charId, kTextUtf8, &doc, kFilterRemoveIfText);
  // An open editor's text loses all its comments, even for a text character; the stored text loses
  // them only for non-text characters.
  if (editorOpen)
    FilterComments(text, kFilterRemoveAll);

  bool storedChunks = false;
  // Text characters never get the grey ground. A stored attribute made only of a comment still has
  // a chunk, so storedChunks also blocks the implicit value for it.
  if (stored && ch.hdr.type != kCharText) {
    TAttribute attr;
    if (item.GetAttribute(attr, charId) && attr.chunkCount > 0) {
      storedChunks = true;
      if (!attr.IsSimpleForm(TAttrCharRecord(ch)))
        cell.background = kComplexBackground;
    }
  }
  // The implicit state id is turned into its number, e.g. the id of state 2 shows "2", greyed.
  // Stored chunks or an inapplicable cell suppress it.
  if (!inapplicable && ch.hdr.implicitState != -1 && !storedChunks) {
    text = Decimal(ch.StateNumber(ch.hdr.implicitState));
    cell.textColour = kImplicitText;
  }
  CutUtf8(text, kMaxCellText);
  cell.text = std::move(text);
  cell.alignment = ch.hdr.type == kCharText ? kAlignTopLeft : kAlignTopCentre;
  cell.flags |= kCellUtf8;
}

}  // namespace

int32_t GridRowCount(TNivraDocument& doc) {
  TVONivraMasterDesc* master = doc.Master();
  return master == nullptr ? -1 : CountOf(master->items());
}

int32_t GridColumnCount(TNivraDocument& doc) {
  TVONivraMasterDesc* master = doc.Master();
  return master == nullptr ? -1 : CountOf(master->chars());
}

// text[limit] is the first byte dropped. If it is a continuation byte, the loop steps back to its
// lead byte, which is dropped too. For example, "ab\xc3\xa9" with limit 3 has text[3] = 0xA9, so
// end becomes 2, leaving "ab". Indexing at limit is valid because size > limit here.
void CutUtf8(std::string& text, size_t limit) {
  if (text.size() <= limit)
    return;
  size_t end = limit;
  // Back off over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
}

bool GetGridCell(TNivraDocument& doc, int32_t column, int32_t row, TGridCell& cell) {
  TVONivraMasterDesc* master = doc.Master();
  if (master == nullptr)
    return false;
  const int32_t charId = IdAt(master->chars(), column);
  const int32_t itemId = IdAt(master->items(), row);
  TVop* store = &doc.Store();

  // Number headings are 1-based: row 0 shows "1". The corner (-2, -2) has both ids 0 and falls
  // through to an empty cell.
  if (column == -2 && itemId != 0) {
    cell.text = Decimal(int64_t{row} + 1);
    return true;
  }
  if (row == -2 && charId != 0) {
    cell.text = Decimal(int64_t{column} + 1);
    return true;
  }
  if (column == -1 && itemId != 0) {
    TVOItemDesc* item = DescRef<TVOItemDesc>(itemId, store).Get();
    std::string name;
    if (!item->GetAttributeText(name, kItemNameCharId, kTextUtf8, &doc, 0))
      return false;
    // The variant mark follows the flag each time the cell is read.
    if ((item->hdr.flags & kItemVariant) != 0)
      name.insert(0, "(+) ");
    CutUtf8(name, kMaxCellText);
    cell.text = std::move(name);
    cell.alignment = kAlignName;
    cell.flags |= kCellUtf8;
    return true;
  }
  if (row == -1 && charId != 0) {
    TVOCharBaseDesc* ch = DescRef<TVOCharBaseDesc>(charId, store).Get();
    const int32_t textId = ch->MainTextPair().id;
    // A character whose main text pair has id 0 leaves its feature cell to the grid's defaults.
    if (textId == 0)
      return false;
    std::string feature;
    DescRef<TVOCharTextDesc>(textId, store).Get()->GetFeature(feature, kTextUtf8, &doc);
    CutUtf8(feature, kMaxCellText);
    cell.text = std::move(feature);
    cell.alignment = kAlignTopLeft;
    cell.flags |= kCellUtf8;
    return true;
  }
  // Both ids must be real; a cell past either list ends up in the empty fall-through below.
  if (itemId != 0 && charId != 0) {
    TVOItemDesc* item = DescRef<TVOItemDesc>(itemId, store).Get();
    TVOCharBaseDesc* ch = DescRef<TVOCharBaseDesc>(charId, store).Get();
    FillAttributeCell(doc, *item, *ch, cell);
    return true;
  }
  // Heading corners, and the single empty row or column of a data set
  // without items or characters.
  cell.text.clear();
  return true;
}

}  // namespace nivra
