/*
 * Tests TVOImageDesc inside a live TVop store. The fixture registers the image and character
 * record classes, builds records from hand-encoded headers through CreateObject, and can commit
 * the store to a temporary file and reopen it read-only. The tests cover the header byte layout,
 * overlay round trips with their kind-specific fields, id repair on read, single-overlay and
 * single-location edits, copying to another owner, annotation parsing, upgrading a shorter stored
 * header, and damaged records that must throw TSlotFileEx. Small helpers build locations and
 * overlays and flatten ids so that a single comparison checks both the assigned ids and their
 * order.
 */
#include "store/image_desc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "store/char_base_desc.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "store/vop.h"
#include "util/coding.h"

namespace nivra {
namespace {

// A location with geometry only. The default id 0 asks the record to assign a fresh id when the
// overlay is written.
TOverlayLoc Box(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t id = 0) {
  TOverlayLoc p;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.id = id;
  return p;
}

// Without `places`, the overlay is written with no locations. The record adds an empty one when it
// is read back.
TImageOverlay Overlay(int32_t kind, std::string text, std::vector<TOverlayLoc> places = {}) {
  TImageOverlay o(kind);
  o.text = std::move(text);
  o.locations = std::move(places);
  return o;
}

// Flattens all location ids in stored order, overlay by overlay. For example, overlays with 2, 1,
// 1 and 1 locations give five ids, so one vector check covers numbering and order.
std::vector<uint32_t> Ids(const std::vector<TImageOverlay>& list) {
  std::vector<uint32_t> ids;
  for (const auto& o : list) {
    for (const auto& p : o.locations) {
      ids.push_back(p.id);
    }
  }
  return ids;
}

class ImageDescTest : public ::testing::Test {
 protected:
  // Both factories must be registered before CreateObject or a reopened store can build these
  // subclasses. The process id in the file name keeps concurrent test runs apart.
  void SetUp() override {
    RegisterRecordClass(kClassImage, &MakeRecord<TVOImageDesc>);
    RegisterRecordClass(kClassCharBase, &MakeRecord<TVOCharBaseDesc>);
    store_ = std::make_unique<TVop>();
    path_ = (std::filesystem::temp_directory_path() /
             ("image_desc_test_" + std::to_string(getpid()) + ".nvr"))
                .string();
  }
  // The store is released before its file is removed, because a reopened store reads from that
  // path.
  void TearDown() override {
    store_.reset();
    std::filesystem::remove(path_);
  }

  // Encodes a header with the given owner, name length and overlay count, and passes it with the
  // raw data to CreateObject. Nothing checks that the data matches the header, so DamagedRecords
  // can build inconsistent records. Empty data goes in as a null pointer with size 0.
  TVOImageDesc* Create(int32_t ownerKind, int32_t ownerId = 0, const std::string& data = "",
                       uint16_t nameLength = 0, uint16_t overlays = 0) {
    TVOImageHeader h;
    h.Init();
    h.ownerKind = ownerKind;
    h.ownerId = ownerId;
    h.nameLength = nameLength;
    h.overlayCount = overlays;
    char buf[TVOImageHeader::kSize];
    h.EncodeTo(buf);
    return dynamic_cast<TVOImageDesc*>(
        store_->CreateObject(buf, TVOImageHeader::kSize, data.empty() ? nullptr : data.data(),
                             static_cast<int32_t>(data.size()), 0, 32));
  }

  // Commits into a new file and opens it again read-only.
  void CommitAndReopen() {
    // Commits everything into a newly created file, then replaces the store with one that opens
    // that file read-only. Later lookups therefore decode from disk.
    ASSERT_TRUE(store_->Commit(new TSlotFile(path_.c_str(), TBinFile::kCreate)));
    store_ = std::make_unique<TVop>();
    store_->Open(path_, true);
  }

  TVOImageDesc* Find(int32_t id) { return dynamic_cast<TVOImageDesc*>(store_->Find(id)); }

  // Reads the whole data part, that is, the file name followed by the overlay area.
  std::string DataOf(TVOImageDesc* rec) {
    int32_t n = 0;
    auto v = rec->ReadRest(n, 0, 0);
    return std::string(v.begin(), v.end());
  }

  TStoreMessageLog messages_;
  TStoreMessagesScope scope_{&messages_};
  std::unique_ptr<TVop> store_;
  std::string path_;
};

// Uses one record per owner kind 0 to 4. After the reopen, each record is checked through its
// accessors and also byte by byte against the fixed header layout.
TEST_F(ImageDescTest, HeaderLayoutAndOwnerKindsRoundTrip) {
  std::vector<int32_t> ids;
  for (int32_t kind = 0; kind <= 4; ++kind) {
    TVOImageDesc* rec = Create(kind, 40 + kind);
    rec->SetFileName("cat.jpg");
    rec->SetButtonAlignment(2);
    ids.push_back(rec->UniqueId());
  }
  CommitAndReopen();
  for (int32_t kind = 0; kind <= 4; ++kind) {
    TVOImageDesc* rec = Find(ids[static_cast<size_t>(kind)]);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->OwnerKind(), kind);
    EXPECT_EQ(rec->OwnerId(), 40 + kind);
    EXPECT_EQ(rec->ButtonAlignment(), 2);
    EXPECT_EQ(rec->FileName(), "cat.jpg");
    char h[TVOImageHeader::kSize];
    rec->ReadHeaderBytes(h, sizeof h);
    // Raw offsets: class id at 0, label at 23, header size at 44, owner id at 46, owner kind at
    // 50, name length at 54 (7 for "cat.jpg"), overlay count at 56, alignment at 58.
    EXPECT_EQ(DecodeInt32(h), kClassImage);
    EXPECT_EQ(std::string(h + 23), "Image Desc");
    EXPECT_EQ(DecodeFixed16(h + 44), 60);
    EXPECT_EQ(DecodeInt32(h + 46), 40 + kind);
    EXPECT_EQ(DecodeInt32(h + 50), kind);
    EXPECT_EQ(DecodeFixed16(h + 54), 7);
    EXPECT_EQ(DecodeFixed16(h + 56), 0);
    EXPECT_EQ(DecodeInt16(h + 58), 2);
  }
  // Only reads happened after the reopen, so none of them may mark the store changed.
  EXPECT_FALSE(store_->IsDirty());
}

TEST_F(ImageDescTest, OverlaysRoundTripWithTheirKindFields) {
  TVOImageDesc* rec = Create(kOwnerCharacter, 5);
  rec->SetFileName("flower.gif");
  TImageOverlay state = Overlay(kOverlayState, "petals", {Box(1, 2, 3, 4)});
  state.comment = "a note";
  state.state = 77;
  TOverlayLoc hot = Box(10, 20, 30, 40);
  hot.shape = kShapeEllipse;
  // Options mix several flag bits with further bits. The whole word must come back unchanged.
  hot.options = kHotspotBox | kHotspotPopup | kHotspotOwnColour | 0x123456;
  state.locations.push_back(hot);
  TImageOverlay value = Overlay(kOverlayValue, "", {Box(1, 1, 1, 0)});
  value.lowValue = 1.5f;
  value.lowDecimals = 1;
  value.highValue = 3.0f;
  TImageOverlay keyword = Overlay(kOverlayKeyword, "", {Box(1, 1, 1, -2)});
  keyword.keywordText = "big cats";
  rec->WriteOverlays({state, value, keyword, Overlay(kOverlaySubject, "Flower")});
  EXPECT_EQ(rec->OverlayCount(), 4);

  std::vector<TImageOverlay> back;
  rec->ReadOverlays(back);
  ASSERT_EQ(back.size(), 4u);
  // Numbering starts at 256. The state overlay's two locations get 256 and 257, the value overlay
  // 258 and the keyword overlay 259. The subject overlay was written without locations, and the
  // empty location it gets on read takes 260.
  EXPECT_EQ(Ids(back), (std::vector<uint32_t>{256, 257, 258, 259, 260}));
  EXPECT_EQ(back[0].text, "petals");
  EXPECT_EQ(back[0].comment, "a note");
  EXPECT_EQ(back[0].state, 77);
  EXPECT_EQ(back[0].locations[1].shape, kShapeEllipse);
  EXPECT_EQ(back[0].locations[1].options, hot.options);
  EXPECT_EQ(back[0].locations[1].height, 40);
  EXPECT_FLOAT_EQ(back[1].lowValue, 1.5f);
  EXPECT_EQ(back[1].lowDecimals, 1);
  EXPECT_FLOAT_EQ(back[1].highValue, 3.0f);
  // A height of 0 or less reads with the integral-height option.
  EXPECT_EQ(back[1].locations[0].options, kOptIntegralHeight);
  EXPECT_EQ(back[2].keywordText, "big cats");
  // A negative height is kept as stored.
  EXPECT_EQ(back[2].locations[0].height, -2);
  EXPECT_EQ(back[3].kind, kOverlaySubject);
  // The subject overlay got an empty location when read.
  EXPECT_EQ(back[3].locations.size(), 1u);

  std::string subject;
  rec->GetSubject(subject, true);
  EXPECT_EQ(subject, "Flower");

  // Renaming moves the overlays behind the name.
  rec->SetFileName("a/much/longer/name.gif");
  EXPECT_EQ(rec->FileName(), "a/much/longer/name.gif");
  std::vector<TImageOverlay> again;
  rec->ReadOverlays(again);
  // Equality with the earlier read shows that moving the area behind the longer name changed
  // neither ids nor contents.
  EXPECT_EQ(again, back);
}

// There is no subject overlay here. Without fallback the result is empty; with fallback it is the
// file name.
TEST_F(ImageDescTest, SubjectFallsBackToTheFileName) {
  TVOImageDesc* rec = Create(kOwnerItem);
  rec->SetFileName("x.bmp");
  std::string s;
  rec->GetSubject(s, false);
  EXPECT_EQ(s, "");
  rec->GetSubject(s, true);
  EXPECT_EQ(s, "x.bmp");
}

TEST_F(ImageDescTest, ReadingRepairsIdsOnceAndACleanRecordStaysClean) {
  TVOImageDesc* rec = Create(kOwnerItem);
  rec->SetFileName("f");
  // Two overlays sharing id 300, one with id 0, two ok buttons (fixed id 1).
  std::string area;
  // Writes one stored overlay with the kind, a location count of 1, two zero 16-bit fields, the id
  // shifted left by 8 in a 32-bit word, a zero 32-bit word, and four 16-bit geometry values.
  auto put = [&](int32_t kind, uint32_t id) {
    PutFixed16(&area, static_cast<uint16_t>(kind));
    PutFixed16(&area, 1);
    PutFixed16(&area, 0);
    PutFixed16(&area, 0);
    PutFixed32(&area, id << 8);
    PutFixed32(&area, 0);
    for (int k = 0; k < 4; ++k) {
      PutInt16(&area, 5);
    }
  };
  put(kOverlayText, 300);
  put(kOverlayText, 300);
  put(kOverlayText, 0);
  put(kOverlayOk, 1);
  put(kOverlayOk, 1);
  const int32_t id = rec->UniqueId();
  TVOImageHeader h;
  h.Init();
  h.nameLength = 1;
  h.overlayCount = 5;
  char buf[TVOImageHeader::kSize];
  h.EncodeTo(buf);
  // Replaces the first record with one whose data is the one-byte name "f" followed by the five
  // hand-built overlays. The first record is used for nothing else.
  rec = dynamic_cast<TVOImageDesc*>(
      store_->CreateObject(buf, TVOImageHeader::kSize, ("f" + area).data(),
                           static_cast<int32_t>(1 + area.size()), 0, 0));
  ASSERT_NE(rec, nullptr);
  const int32_t damagedId = rec->UniqueId();
  (void)id;

  std::vector<TImageOverlay> list;
  rec->ReadOverlays(list);
  // The first 300 stays. The duplicate 300 becomes 256 and the 0 becomes 257. The first ok button
  // keeps 1, but the second is a duplicate and gets 258, so the fixed id gets no exemption from
  // repair.
  EXPECT_EQ(Ids(list), (std::vector<uint32_t>{300, 256, 257, 1, 258}));
  std::vector<TImageOverlay> again;
  rec->ReadOverlays(again);
  // Identical ids on the second read show that the first read stored the repair, instead of
  // renumbering on every read.
  EXPECT_EQ(Ids(again), Ids(list));

  CommitAndReopen();
  TVOImageDesc* back = Find(damagedId);
  ASSERT_NE(back, nullptr);
  back->ReadOverlays(list);
  // The repaired bytes were committed. Reading the now consistent record leaves the store clean.
  EXPECT_EQ(Ids(list), (std::vector<uint32_t>{300, 256, 257, 1, 258}));
  EXPECT_FALSE(store_->IsDirty());
}

TEST_F(ImageDescTest, EditingSingleOverlaysAndLocations) {
  TVOImageDesc* rec = Create(kOwnerCharacter, 5);
  rec->SetFileName("img");
  rec->WriteOverlays({Overlay(kOverlayText, "a", {Box(1, 1, 1, 1)}),
                      Overlay(kOverlayText, "b", {Box(2, 2, 2, 2)})});
  // ids 256, 257

  // In front of all, and behind the overlay holding 256.
  EXPECT_EQ(rec->InsertOverlay(Overlay(kOverlayFeature, "front"), 999), 258u);
  // Location id 256 is already in use, so it is renumbered to 259. The overlay lands behind the
  // one holding 256, giving the order front, a, mid, b.
  EXPECT_EQ(rec->InsertOverlay(Overlay(kOverlayText, "mid", {Box(3, 3, 3, 3, 256)}), 256), 259u);
  std::vector<TImageOverlay> list;
  rec->ReadOverlays(list);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].text, "front");
  EXPECT_EQ(list[2].text, "mid");
  EXPECT_EQ(rec->OverlayCount(), 4);

  // Locations: insert behind 259, update, refuse deleting a first location.
  TOverlayLoc hot = Box(7, 7, 7, 7);
  hot.shape = kShapeRectangle;
  hot.options = kHotspotBox;
  EXPECT_EQ(rec->InsertLocation(hot, 259), 260u);
  EXPECT_EQ(rec->InsertLocation(hot, 12345), 0u);
  // 260 was inserted into the overlay whose first location is 259, so 259 identifies that overlay.
  EXPECT_EQ(rec->GetOverlayId(260), 259);
  EXPECT_EQ(rec->GetOverlayId(12345), -1);
  TOverlayLoc moved = Box(9, 8, 7, 6, 260);
  moved.shape = kShapeEllipse;
  EXPECT_TRUE(rec->UpdateLocation(moved));
  TOverlayLoc got;
  ASSERT_TRUE(rec->GetLocation(260, got));
  EXPECT_EQ(got.x, 9);
  EXPECT_EQ(got.shape, kShapeEllipse);
  // 259 is its overlay's first location, so it cannot be deleted alone.
  EXPECT_FALSE(rec->DeleteLocation(259));
  EXPECT_TRUE(rec->HasLocation(260));

  // Replace keeping the stored hotspots; then replace dropping them.
  TImageOverlay repl = Overlay(kOverlayText, "mid2", {Box(4, 4, 4, 4, 259)});
  // With keepLocations, the stored hotspot 260 survives next to the given location, giving 2
  // locations.
  EXPECT_TRUE(rec->ReplaceOverlay(repl, true));
  TImageOverlay o;
  ASSERT_TRUE(rec->ReadOverlay(260, o));
  EXPECT_EQ(o.text, "mid2");
  EXPECT_EQ(o.locations.size(), 2u);
  // Without keepLocations, only the given location remains, so 260 disappears.
  EXPECT_TRUE(rec->ReplaceOverlay(repl, false));
  EXPECT_FALSE(rec->HasLocation(260));
  // No stored overlay holds 4000, so nothing is replaced.
  EXPECT_FALSE(rec->ReplaceOverlay(Overlay(kOverlayText, "x", {Box(0, 0, 0, 0, 4000)}), false));

  EXPECT_TRUE(rec->InsertLocation(hot, 259) != 0);
  rec->ReadOverlays(list);
  ASSERT_EQ(list[2].locations.size(), 2u);
  EXPECT_TRUE(rec->DeleteLocation(list[2].locations[1].id));
  rec->ReadOverlays(list);
  EXPECT_EQ(list[2].locations.size(), 1u);

  // Deleting every overlay leaves the file name alone in the data part.
  for (uint32_t id : {258u, 256u, 259u, 257u}) {
    EXPECT_TRUE(rec->DeleteOverlay(id)) << id;
  }
  EXPECT_FALSE(rec->DeleteOverlay(256));
  EXPECT_EQ(rec->OverlayCount(), 0);
  // With no overlays left, the data part ends right after the file name.
  EXPECT_EQ(DataOf(rec), "img");
}

// The copy is a new record with a new unique id and the new owner id. Kind, file name and overlays
// are carried over, and the source keeps its owner.
TEST_F(ImageDescTest, CopyForOwnerKeepsOverlays) {
  TVOImageDesc* rec = Create(kOwnerItem, 3);
  rec->SetFileName("x.jpg");
  rec->WriteOverlays({Overlay(kOverlayItem, "name", {Box(1, 2, 3, 4)})});
  TVOImageDesc* copy = rec->CopyForOwner(9);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->UniqueId(), rec->UniqueId());
  EXPECT_EQ(copy->OwnerId(), 9);
  EXPECT_EQ(copy->OwnerKind(), kOwnerItem);
  EXPECT_EQ(copy->FileName(), "x.jpg");
  std::vector<TImageOverlay> a, b;
  rec->ReadOverlays(a);
  copy->ReadOverlays(b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(rec->OwnerId(), 3);
}

TEST_F(ImageDescTest, ParseAnnotationOnTheRecord) {
  // A character with three states.
  TVOCharBaseHeader ch;
  ch.Init();
  char cbuf[TVOCharBaseHeader::kSize];
  ch.EncodeTo(cbuf);
  auto* character = dynamic_cast<TVOCharBaseDesc*>(
      store_->CreateObject(cbuf, TVOCharBaseHeader::kSize, nullptr, 0, 0, 32));
  ASSERT_NE(character, nullptr);
  // The state count and type are set on the character, so the parser can map state numbers to the
  // character's state ids.
  character->hdr.type = kCharUnordered;
  character->SetStateCount(3);

  TVOImageDesc* rec = Create(kOwnerCharacter, character->UniqueId());
  rec->SetFileName("f");
  rec->ParseAnnotation("<@feature X=10 Y=20 W=300 H=50><@state 2 X=1 Y=1 W=1 H=1>");
  std::vector<TImageOverlay> list;
  rec->ReadOverlays(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].locations[0].id, 256u);
  // State number 2 is stored as the character's state id, not as the number written in the text.
  EXPECT_EQ(list[1].state, character->StateId(2));

  // A failed parse leaves the stored overlays as they were.
  EXPECT_THROW(rec->ParseAnnotation("<@state 9 X=1 Y=1 W=1 H=1>"), TImageParseEx);
  std::vector<TImageOverlay> after;
  rec->ReadOverlays(after);
  EXPECT_EQ(after, list);

  // An image whose owner character is missing, and one with no owner.
  TVOImageDesc* orphan = Create(kOwnerCharacter, 4242);
  try {
    orphan->ParseAnnotation("<@state 1 X=1 Y=1 W=1 H=1>");
    ADD_FAILURE();
  } catch (const TImageParseEx& e) {
    EXPECT_EQ(e.type, 9);
  }
  TVOImageDesc* item = Create(kOwnerItem, 0);
  item->ParseAnnotation("<@notes X=5 Y=5>");
  item->ReadOverlays(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, kOverlayImageNotes);
  // The notes overlay's location comes out as 11, not from the sequence starting at 256.
  EXPECT_EQ(list[0].locations[0].id, 11u);
}

// Cuts the encoded header to 58 bytes and rewrites its size field. The alignment of 1 is lost, so
// the record must report the default -1.
TEST_F(ImageDescTest, ShorterOlderHeaderReadsDefaultsAndIsUpgraded) {
  // A 58-byte header without the button alignment.
  TVOImageHeader h;
  h.Init();
  h.ownerKind = kOwnerItem;
  h.nameLength = 2;
  h.buttonAlignment = 1;
  char full[TVOImageHeader::kSize];
  h.EncodeTo(full);
  std::string header(full, 58);
  EncodeFixed16(header.data() + 44, 58);
  auto* rec = dynamic_cast<TVOImageDesc*>(store_->CreateObject(header.data(), 58, "ab", 2, 0, 0));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ButtonAlignment(), -1);
  EXPECT_EQ(rec->FileName(), "ab");
  rec->WriteOverlays({Overlay(kOverlayText, "t", {Box(1, 1, 1, 1)})});
  // Storing the header writes the full 60-byte form. The file name and overlays must still read
  // correctly afterwards.
  rec->StoreHeader();
  EXPECT_EQ(rec->ReadField16(44), TVOImageHeader::kSize);
  EXPECT_EQ(rec->FileName(), "ab");
  std::vector<TImageOverlay> list;
  rec->ReadOverlays(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "t");
}

TEST_F(ImageDescTest, DamagedRecords) {
  // A file name longer than the data.
  EXPECT_THROW(Create(kOwnerItem, 0, "ab", 5), TSlotFileEx);
  // An overlay count beyond the data.
  TVOImageDesc* rec = Create(kOwnerItem, 0, "ab", 2, 3);
  std::vector<TImageOverlay> list;
  EXPECT_THROW(rec->ReadOverlays(list), TSlotFileEx);
  // A location count beyond the data.
  std::string data = "n";
  PutFixed16(&data, 0);
  PutFixed16(&data, 500);
  PutFixed16(&data, 0);
  PutFixed16(&data, 0);
  rec = Create(kOwnerItem, 0, data, 1, 1);
  EXPECT_THROW(rec->ReadOverlays(list), TSlotFileEx);
  EXPECT_THROW(rec->DeleteOverlay(256), TSlotFileEx);
}

}  // namespace
}  // namespace nivra
