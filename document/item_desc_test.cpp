/*
 * Tests for the item record, each run in a fresh store whose item classes are registered in SetUp.
 * They check blob reuse and growth, deletion, the two SetAllAttributes forms and index release,
 * the data-set store's name index, attribute text taken from records and from open editors, and
 * the loading of older or damaged records. CommitAndReopen stores the document and opens it again,
 * so a reopened item shows the compact layout that StoreHeader writes.
 */
#include "document/item_desc.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "store/char_base_desc.h"
#include "store/desc_ref.h"
#include "store/record_testing.h"
#include "store/vop_doc.h"
#include "tests/support/scoped_dir.h"
#include "util/text_util.h"

namespace nivra {
namespace {

using testing::CreateOldRecord;
using testing::CreateRecord;

// A name attribute: a single text chunk holding the name in stored form.
TAttribute Name(const std::string& text) {
  TAttribute a(kItemNameCharId);
  a.AppendChunk(TAttrChunk::Text(text));
  return a;
}

// An attribute whose byte code is `length` bytes long (comment chunks).
TAttribute OfLength(int32_t key, size_t length) {
  // length must be at least 4, because a text chunk adds 4 bytes of its own; OfLength(10, 10)
  // holds 6 'c' characters.
  TAttribute a(key);
  a.AppendChunk(TAttrChunk::Text(std::string(length - 4, 'c')));  // kind, 2 length bytes, end
  EXPECT_EQ(a.code.size(), length);
  return a;
}

// GetAllAttributes skips free blobs, so these are the live keys in index order, with the name key
// first because it is the lowest int32.
std::vector<int32_t> Keys(TVOItemDesc* item) {
  std::vector<TAttribute> all;
  item->GetAllAttributes(all);
  std::vector<int32_t> keys;
  for (const TAttribute& a : all)
    keys.push_back(a.charId);
  return keys;
}

// A rich editor appends "#" and the form it was asked for, so a test can see which form
// GetAttributeText requested; a plain editor returns its text unchanged.
class FakeEditor : public TActiveEditor {
 public:
  FakeEditor(bool rich, std::string text, bool readOnly = false)
      : rich_(rich), readOnly_(readOnly), text_(std::move(text)) {}
  bool IsRichText() const override { return rich_; }
  std::string GetText(int form) const override {
    return rich_ ? text_ + "#" + std::to_string(form) : text_;
  }
  bool IsReadOnly() const override { return readOnly_; }

 private:
  bool rich_, readOnly_;
  std::string text_;
};

class ItemTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDataSetRecordClasses(); }
  // An empty name adds no name attribute, so the item starts with no index entries.
  TVOItemDesc* NewItem(const std::string& name = "") {
    auto* item = CreateRecord<TVOItemDesc, TVOItemHeader>(vop);
    if (!name.empty())
      item->SetAttribute(Name(name));
    return item;
  }
  TVOItemDesc* Find(const std::string& name, bool asIs = true) {
    return FindItemRecordByName(vop, name, asIs);
  }

  testing::ScopedDir dir;
  TVopDoc doc;
  TNivraVop& vop = doc.Store();
};

// Traced: key 10 takes a 14-byte blob (4 + 10) and key 11 a 10-byte one. The images are set first,
// so each append must move the image list along.
TEST_F(ItemTest, BlobsShrinkInPlaceGrowByMovingAndReuseBestFit) {
  TVOItemDesc* item = NewItem();
  item->SetImages({501, 502});
  item->SetAttribute(OfLength(10, 10));
  item->SetAttribute(OfLength(11, 6));
  const int32_t base = item->DataSize();
  // 5 bytes fit the capacity of 10, so the code is written in place and the data size stays at
  // base.
  item->SetAttribute(OfLength(10, 5));   // shorter: in place, capacity stays
  item->SetAttribute(OfLength(10, 10));  // up to the capacity: still in place
  EXPECT_EQ(item->DataSize(), base);
  // Both grow: their blobs (capacities 10 and 6) become free.
  item->SetAttribute(OfLength(10, 30));
  item->SetAttribute(OfLength(11, 30));
  const int32_t grown = item->DataSize();
  EXPECT_EQ(grown, base + 2 * (30 + 4));
  // 5 bytes take the 6-byte blob, not the 10-byte one, so 9 bytes still fit.
  item->SetAttribute(OfLength(12, 5));
  item->SetAttribute(OfLength(13, 9));
  EXPECT_EQ(item->DataSize(), grown);
  // The only free blob left (capacity 10) now holds key 13, so 5 + 4 = 9 bytes are appended.
  item->SetAttribute(OfLength(14, 5));  // nothing free fits any more: appended
  EXPECT_EQ(item->DataSize(), grown + 9);
  std::vector<int32_t> images;
  item->GetImages(images);
  EXPECT_EQ(images, (std::vector<int32_t>{501, 502})) << "the image list moves along";
  TAttribute a;
  ASSERT_TRUE(item->GetAttribute(a, 13));
  EXPECT_EQ(a.code, OfLength(13, 9).code);
  EXPECT_EQ(Keys(item), (std::vector<int32_t>{10, 11, 12, 13, 14})) << "free blobs left out";
  std::set<int32_t> coded;
  item->GetCodedChars(coded);
  EXPECT_EQ(coded, (std::set<int32_t>{10, 11, 12, 13, 14}));

  // Storing the header compacts: index, exact blobs in key order, images.
  const int32_t id = item->UniqueId();
  item->SetAttribute(Name("Alpha"));
  auto again = testing::CommitAndReopen(vop, dir.File("i.nvr"));
  auto* back = DescRef<TVOItemDesc>(id, again.get()).Get();
  EXPECT_EQ(back->hdr.indexCount, 6);
  // Compact layout: 6 index entries, keys 10 and 11 at 30 bytes, keys 12 and 14 at 5, key 13 at 9,
  // the name "Alpha" at 5 + 4 = 9, then two image ids.
  EXPECT_EQ(back->DataSize(), 6 * 8 + (30 + 4) * 2 + (5 + 4) * 2 + (9 + 4) + (9 + 4) + 2 * 4);
  EXPECT_EQ(back->ItemName(), "Alpha");
  back->GetImages(images);
  EXPECT_EQ(images, (std::vector<int32_t>{501, 502}));
  ASSERT_TRUE(back->GetAttribute(a, 11));
  EXPECT_EQ(a.code, OfLength(11, 30).code);
  EXPECT_EQ(Keys(back).front(), kItemNameCharId) << "the name comes first";
}

// Deleting keeps the blob as free space, so a later attribute of the same size reuses it.
TEST_F(ItemTest, DeletingAndEmptyAttributes) {
  TVOItemDesc* item = NewItem("Beta");
  item->SetAttribute(OfLength(20, 8));
  const int32_t size = item->DataSize();
  item->SetChanged(false);
  // Key 99 has no entry, so DeleteAttribute returns before SetChanged.
  item->DeleteAttribute(99);
  EXPECT_FALSE(item->IsChanged()) << "an absent key changes nothing";
  item->SetAttribute(TAttribute(20));  // no chunks: a deletion
  EXPECT_FALSE(item->HasAttribute(20));
  EXPECT_TRUE(item->IsChanged());
  TAttribute a;
  EXPECT_FALSE(item->GetAttribute(a, 20));
  EXPECT_EQ(a.charId, 0);
  EXPECT_EQ(a.chunkCount, 0);
  // Key 21 needs 8 bytes and takes the freed blob of capacity 8, so the data size does not change.
  item->SetAttribute(OfLength(21, 8));  // reuses the freed blob
  EXPECT_EQ(item->DataSize(), size);
  std::set<int32_t> coded;
  item->GetCodedChars(coded);
  EXPECT_EQ(coded, (std::set<int32_t>{21}));
}

// The stable sort keeps OfLength(30, 8) ahead of OfLength(30, 12), and unique keeps that first
// one. TAttribute(40) has no chunks and is left out.
TEST_F(ItemTest, SetAllAttributesSortsAndKeepsTheFirstOfEqualKeys) {
  TVOItemDesc* item = NewItem("Gamma");
  item->SetImages({7});
  std::vector<TAttribute> attrs = {OfLength(30, 8), OfLength(5, 6), OfLength(30, 12),
                                   TAttribute(40), Name("Delta")};
  item->SetAllAttributes(attrs, true);
  EXPECT_EQ(Keys(item), (std::vector<int32_t>{kItemNameCharId, 5, 30}));
  TAttribute a;
  item->GetAttribute(a, 30);
  EXPECT_EQ(a.code.size(), 8u);
  EXPECT_EQ(item->ItemName(), "Delta");
  std::vector<int32_t> images;
  item->GetImages(images);
  EXPECT_EQ(images, (std::vector<int32_t>{7}));
  // TakeName runs after the rewrite, so the store's name index moves from "Gamma" to "Delta".
  EXPECT_EQ(Find("Delta"), item) << "the index follows the new name";
  EXPECT_EQ(Find("Gamma"), nullptr);
}

// The unsorted form stores the index sorted as well; releasing the kept
// index never loses a change that only the kept index holds.
TEST_F(ItemTest, UnsortedFormAndReleasedIndexes) {
  // The span form sorts its index but does not drop duplicates; here the keys are already
  // distinct.
  TVOItemDesc* item = NewItem();
  const std::vector<TAttribute> attrs = {Name("Ilex"), OfLength(30, 8), OfLength(5, 6),
                                         TAttribute(40)};
  item->SetAllAttributes(std::span<const TAttribute>(attrs));
  EXPECT_EQ(Keys(item), (std::vector<int32_t>{kItemNameCharId, 5, 30}));
  EXPECT_EQ(Find("Ilex"), item);

  const auto sizeOf = [&](int32_t key) {
    TAttribute a;
    return item->GetAttribute(a, key) ? a.code.size() : 0u;
  };
  // After SetAllAttributes the index was unloaded; Keys loaded it again unchanged, so releasing it
  // frees it.
  item->ReleaseIndex();  // as stored: read again
  EXPECT_EQ(sizeOf(30), 8u);
  const std::vector<int32_t> expected = {kItemNameCharId, 5, 30, 31};
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::vector<int32_t> keys;
  };
  const std::vector<Change> changes = {
      {"a new attribute", [&] { item->SetAttribute(OfLength(31, 9)); }, expected},
      {"a moved attribute", [&] { item->SetAttribute(OfLength(5, 20)); }, expected},
      {"a deleted attribute", [&] { item->DeleteAttribute(30); }, {kItemNameCharId, 5, 31}},
  };
  // Each change sets indexChanged_, so ReleaseIndex keeps the kept index; reading it back from the
  // record would lose the change.
  for (const Change& c : changes) {
    c.apply();
    item->ReleaseIndex();
    EXPECT_EQ(Keys(item), c.keys) << c.what;
  }
  EXPECT_EQ(sizeOf(5), 20u);
  EXPECT_EQ(sizeOf(31), 9u);
  // StoreHeader rewrites through SetAllAttributes, which clears indexChanged_, so this release
  // really frees the index and the record alone gives the same keys.
  item->StoreHeader();  // now stored: released and read back the same
  item->ReleaseIndex();
  EXPECT_EQ(Keys(item), (std::vector<int32_t>{kItemNameCharId, 5, 31}));
  EXPECT_EQ(sizeOf(31), 9u);
}

// Stored names go into the index in plain form: blanks are collapsed and RTF is removed, so a and
// b share the plain name "Acacia dealbata".
TEST_F(ItemTest, NameIndexNeverGoesStale) {
  TVOItemDesc* a = NewItem("Acacia  dealbata ");
  TVOItemDesc* b = NewItem("{\\i Acacia} dealbata");
  TVOItemDesc* c = NewItem("Banksia");
  EXPECT_EQ(a->ItemName(), "Acacia dealbata");
  EXPECT_EQ(vop.CountItemsNamed("Acacia dealbata"), 2);
  // With asIs false the key's spacing and markup are ignored; with asIs true the same keys match
  // nothing.
  EXPECT_EQ(Find("Acacia   dealbata ", false), a) << "first in index order";
  EXPECT_EQ(Find("{\\b Acacia} dealbata", false), a);
  EXPECT_EQ(Find("Acacia   dealbata ", true), nullptr);
  EXPECT_EQ(Find("{\\b Acacia} dealbata", true), nullptr);

  // Every way of changing a name keeps the index in order.
  a->SetAttribute(Name("Zieria"));  // in place
  EXPECT_EQ(Find("Zieria"), a);
  EXPECT_EQ(Find("Acacia dealbata"), b);
  // 104 bytes do not fit, so the name moves to a new blob and RefreshName runs after AddEntry.
  a->SetAttribute(Name(std::string(100, 'L')));  // moved to a new blob
  EXPECT_EQ(Find(std::string(100, 'L')), a);
  EXPECT_EQ(Find("Zieria"), nullptr);
  b->SetAllAttributes({Name("Correa")}, false);
  EXPECT_EQ(Find("Correa"), b);
  // No name attribute in the set means TakeName gets an empty name attribute, and b's name becomes
  // "".
  b->SetAllAttributes({OfLength(3, 6)}, false);  // without the name
  EXPECT_EQ(b->ItemName(), "");
  EXPECT_EQ(Find("Correa"), nullptr);
  EXPECT_EQ(Find(""), b);
  c->DeleteAttribute(kItemNameCharId);
  // b and c now both have the empty name.
  EXPECT_EQ(vop.CountItemsNamed(""), 2);
  EXPECT_EQ(Find("Banksia"), nullptr);

  // Walk the index: it is ordered by the current names.
  std::vector<std::string> names;
  for (const TNameHolder* h : vop.item_names())
    names.push_back(h->ItemName());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.size(), 3u);

  // Of two equal names, removing one leaves the other.
  TVOItemDesc* d = NewItem("Dup");
  TVOItemDesc* e = NewItem("Dup");
  EXPECT_TRUE(vop.RemoveItemFromIndex(d));
  EXPECT_FALSE(vop.RemoveItemFromIndex(d));
  EXPECT_EQ(Find("Dup"), e);
  vop.InsertItemIntoIndex(d);
  vop.DeleteObject(e);
  EXPECT_EQ(vop.CountItemsNamed("Dup"), 1);
  EXPECT_EQ(Find("Dup"), d);
}

TEST_F(ItemTest, AttributeTextForCharactersNamesAndOpenEditors) {
  // The item text of state ids comes from the character record; after MoveState, ids 0 and 1 print
  // as states 2 and 3.
  auto* ch = CreateRecord<TVOCharBaseDesc, TVOCharBaseHeader>(
      vop, [](TVOCharBaseHeader& h) { h.type = kCharUnordered; });
  ch->SetStateCount(3);
  ch->MoveState(3, 1);  // ids [2, 0, 1]: id 0 is state 2
  TVOItemDesc* item = NewItem("{\\b Name} <note>");
  TAttribute attr(ch->UniqueId());
  attr.AppendChunk(TAttrChunk::State(0));
  attr.AppendChunk(TAttrChunk::Symbol(kChunkOr));
  attr.AppendChunk(TAttrChunk::State(1));
  attr.AppendChunk(TAttrChunk::Text("rare"));
  item->SetAttribute(attr);

  std::string out;
  ASSERT_TRUE(item->GetAttributeText(out, ch->UniqueId(), kTextStored, nullptr, 0));
  EXPECT_EQ(out, "2/3<rare>");
  // Non-zero flags drop text chunks here because the character is not of kCharText type.
  ASSERT_TRUE(item->GetAttributeText(out, ch->UniqueId(), kTextStored, nullptr, 1));
  EXPECT_EQ(out, "2/3") << "comments left out";
  ASSERT_TRUE(item->GetAttributeText(out, kItemNameCharId, kTextPlain, nullptr, 0));
  EXPECT_EQ(out, "Name <note>");
  // For the name, FilterComments removes the comment from the stored text instead of skipping
  // chunks.
  ASSERT_TRUE(item->GetAttributeText(out, kItemNameCharId, kTextStored, nullptr, kFilterRemoveAll));
  EXPECT_EQ(out, "{\\b{}Name}") << "comment removed; markup tidied";
  EXPECT_FALSE(item->GetAttributeText(out, 999, kTextStored, nullptr, 0));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(item->IsCoded(ch));

  // An editor counts only when it is registered for this item's unique id and key and is not
  // read-only.
  FakeEditor rich(true, "typed"), plain(false, "a{b}\xe9"), locked(true, "locked", true);
  doc.ActiveEditor().Set(kEditorItemText, &rich, ch->UniqueId(), -1, item->UniqueId());
  item->GetAttributeText(out, ch->UniqueId(), kTextUtf8, &doc, 0);
  EXPECT_EQ(out, "typed#2");
  doc.ActiveEditor().Set(kEditorItemText, &plain, kItemNameCharId, -1, item->UniqueId());
  // The plain editor's text has its braces escaped for the stored form.
  item->GetAttributeText(out, kItemNameCharId, kTextStored, &doc, 0);
  EXPECT_EQ(out, "a\\{b\\}\xe9");
  // For the UTF-8 form the plain editor's ANSI text is converted, so the single byte becomes two.
  item->GetAttributeText(out, kItemNameCharId, kTextUtf8, &doc, 0);
  EXPECT_EQ(out, "a{b}\xc3\xa9");
  doc.ActiveEditor().Set(kEditorItemText, &locked, kItemNameCharId, -1, item->UniqueId());
  item->GetAttributeText(out, kItemNameCharId, kTextPlain, &doc, 0);
  EXPECT_EQ(out, "Name <note>") << "a read-only editor is not asked";

  // A character key whose character is gone is an internal error.
  TAttribute orphan(12345);
  orphan.AppendChunk(TAttrChunk::Symbol(kChunkUnknown));
  item->SetAttribute(orphan);
  // For a character key, GetAttributeText looks up the character with its must-exist flag set, so
  // a missing character throws instead of giving false.
  EXPECT_THROW(item->GetAttributeText(out, 12345, kTextStored, nullptr, 0), TInternalErrorEx);
}

// The lambda's flags are lost because a 58-byte header has no flags byte. With data end 0 and one
// index entry, the constructor takes the whole 18-byte data part as the attribute area.
TEST_F(ItemTest, OlderHeaderAndDamagedIndex) {
  // 58 bytes: no flags byte. Data end 0 with an index: the data part is all
  // attributes.
  std::string data;
  PutInt32(&data, 7);
  PutInt32(&data, 0);
  TAttribute a = OfLength(7, 6);
  PutInt32(&data, 6);
  data.append(reinterpret_cast<const char*>(a.code.data()), a.code.size());
  auto* item = CreateOldRecord<TVOItemDesc, TVOItemHeader>(
      vop, 58,
      [](TVOItemHeader& h) {
        h.indexCount = 1;
        h.dataEnd = 0;
        h.flags = kItemVariant;
      },
      data);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->hdr.flags, 0);
  EXPECT_EQ(item->hdr.dataEnd, static_cast<int32_t>(data.size()));
  TAttribute got;
  ASSERT_TRUE(item->GetAttribute(got, 7));
  EXPECT_EQ(got.code, a.code);
  item->hdr.flags = kItemVariant;
  item->SetChanged(true);
  const int32_t id = item->UniqueId();
  auto again = testing::CommitAndReopen(vop, dir.File("old.nvr"));
  auto* up = DescRef<TVOItemDesc>(id, again.get()).Get();
  // Committing upgraded the header to the full 59 bytes, so the data now starts after it.
  EXPECT_EQ(up->DataOffset(), kSlotHeaderSize + TVOItemHeader::kSize);
  EXPECT_EQ(up->hdr.flags, kItemVariant);
  ASSERT_TRUE(up->GetAttribute(got, 7));
  EXPECT_EQ(got.code, a.code);
  // The same attribute from the area read at once.
  std::string area;
  up->ReadAttributeArea(area);
  TAttribute fromArea;
  up->ReadAttribute(up->IndexEntries().front(), area, fromArea);
  EXPECT_EQ(fromArea.code, a.code);
  const std::span<const uint8_t> stored = up->AttributeCode(up->IndexEntries().front(), area);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), a.code);
  EXPECT_EQ(fromArea.charId, 7);

  // An index offset beyond the attribute area, a blob whose capacity runs
  // past it, counts that do not fit.
  struct Bad {
    int32_t indexCount, dataEnd, imageCount;
    uint32_t offset;
    int32_t capacity;
    bool atLoad;
  };
  // Each record has 20 data bytes: entry {9, offset}, a capacity word and 8 zero bytes, so
  // indexEnd is 8. An offset of 100 puts the capacity word at 112, past 20, and fails during the
  // load. A capacity of 400 or -4 passes the load, since only the name's blob is read there, and
  // fails on reading. A count of -1 is negative. 3 entries need 24 bytes. 5 image ids at data end
  // 20 lie outside the data part.
  const Bad bad[] = {{1, 20, 0, 100, 4, true}, {1, 20, 0, 0, 400, false}, {1, 20, 0, 0, -4, false},
                     {-1, 20, 0, 0, 4, true},  {3, 20, 0, 0, 4, true},    {1, 20, 5, 0, 4, true}};
  for (const Bad& b : bad) {
    std::string d;
    PutInt32(&d, 9);
    PutFixed32(&d, b.offset);
    PutInt32(&d, b.capacity);
    d.append(8, '\0');
    ASSERT_EQ(d.size(), 20u);
    auto make = [&] {
      return CreateRecord<TVOItemDesc, TVOItemHeader>(
          *again,
          [&](TVOItemHeader& h) {
            h.indexCount = b.indexCount;
            h.dataEnd = b.dataEnd;
            h.imageCount = b.imageCount;
          },
          d);
    };
    if (b.atLoad) {
      EXPECT_THROW(make(), TSlotFileEx);
    } else {
      TVOItemDesc* it = make();
      ASSERT_NE(it, nullptr);
      EXPECT_THROW(it->GetAttribute(got, 9), TSlotFileEx);
      it->ReadAttributeArea(area);
      EXPECT_THROW(it->ReadAttribute(it->IndexEntries().front(), area, got), TSlotFileEx);
      EXPECT_THROW(it->AttributeCode(it->IndexEntries().front(), area), TSlotFileEx);
    }
  }
}

}  // namespace
}  // namespace nivra
