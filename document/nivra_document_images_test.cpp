// Directives-file records, image settings, images and overlays through the
// document.
#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "util/exception.h"

namespace nivra::testing {
namespace {

// The tests drive the document's directives-file, image, image-settings and overlay methods, and
// check both the stored results and the view notifications recorded by spy. The fixture adds one
// item with one image, "a.gif", and then clears spy, so each test sees only the notices its own
// calls send. Overlays() and Kinds() read an image's overlays back in stored order, and Overlay()
// builds an overlay of a given kind and state.
class ImagesTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    itemId = MakeItem("I")->UniqueId();
    // A beforeId of 0 appends the image to the item's list.
    image = doc.AddImage("a.gif", "", kImageOwnerItem, itemId, 0);
    imageId = image->UniqueId();
    spy.Clear();
  }
  std::vector<TImageOverlay> Overlays() {
    std::vector<TImageOverlay> out;
    doc.Image(imageId)->ReadOverlays(out);
    return out;
  }
  std::vector<int32_t> Kinds() {
    std::vector<int32_t> kinds;
    for (const auto& o : Overlays())
      kinds.push_back(o.kind);
    return kinds;
  }
  // The state defaults to -1; only the state overlays pass a real state.
  TImageOverlay Overlay(int32_t kind, int32_t state = -1) {
    TImageOverlay o(kind);
    o.state = state;
    return o;
  }

  int32_t itemId = 0, imageId = 0;
  TVOImageDesc* image = nullptr;
};

TEST_F(ImagesTest, DirectivesFileRecords) {
  const std::string longName(300, 'n');
  // Position 1 puts the record first in the master list, and its kind comes back unchanged in
  // kPropDirFileFlags.
  TVODirFileDesc* rec = doc.CreateDirectivesFile(longName, 1, 0x10002, true);
  // The 300-character name is cut to 259 characters.
  EXPECT_EQ(rec->FileName().size(), 259u);
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnDirFileAdded}));
  EXPECT_EQ(spy.seen[0].Prop(kPropDirFileFlags), 0x10002);
  EXPECT_EQ(doc.Master()->dir_files().front(), rec->UniqueId());
  // Position 0 places this record at the end of the list, which the pop_back below relies on;
  // announce false sends no notice.
  TVODirFileDesc* specs = doc.CreateDirectivesFile("C:\\data\\specs", 0, 0, false);
  EXPECT_EQ(doc.FindDirectivesFile("SPECS"), doc.FindDirectivesFile("specs"));  // the set-up's
  EXPECT_NE(doc.FindDirectivesFile("SPECS"), nullptr);
  EXPECT_EQ(doc.FindDirectivesFile("nothing"), nullptr);
  const int32_t specsId = specs->UniqueId();
  doc.Master()->dir_files().pop_back();  // a record not in the list
  // Removed from the list but still a store object, the record can no longer be deleted through
  // the document.
  EXPECT_FALSE(doc.DeleteDirectivesFile(specsId, true));
  EXPECT_FALSE(doc.DeleteDirectivesFile(0, true));
  spy.Clear();
  EXPECT_TRUE(doc.DeleteDirectivesFile(rec->UniqueId(), true));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnDirFileDeleted}));
}

TEST_F(ImagesTest, ImageListsAndAlignment) {
  TVOImageDesc* second = doc.AddImage("b.gif", "", kImageOwnerItem, itemId, 0);
  // Placed before imageId, so c.gif comes first in the list.
  TVOImageDesc* first = doc.AddImage("c.gif", "", kImageOwnerItem, itemId, imageId);
  // d.gif stays off the list and sends no notice, and the empty name below is refused, so only two
  // notices are recorded.
  TVOImageDesc* loose = doc.AddImage("d.gif", "", kImageOwnerItem, itemId, kImageUnlisted);
  EXPECT_EQ(doc.AddImage("", "", kImageOwnerItem, itemId, 0), nullptr);
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnImageAdded, vnImageAdded}));
  std::vector<int32_t> list;
  doc.Item(itemId)->GetImages(list);
  const int32_t a = first->UniqueId(), b = imageId, c = second->UniqueId();
  EXPECT_EQ(list, (std::vector<int32_t>{a, b, c}));
  EXPECT_NE(loose, nullptr);
  spy.Clear();

  // Moving position 1 to 3 turns {a, b, c} into {b, c, a}.
  EXPECT_TRUE(doc.MoveImage(list, 1, 3));
  doc.Item(itemId)->GetImages(list);
  EXPECT_EQ(list, (std::vector<int32_t>{b, c, a}));
  // The same position succeeds without a notice, and position 0 is refused, so only one move is
  // reported.
  EXPECT_TRUE(doc.MoveImage(list, 2, 2));
  EXPECT_FALSE(doc.MoveImage(list, 0, 1));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnImageMoved}));
  EXPECT_EQ(spy.seen[0].Prop(kPropItemId), itemId);
  spy.Clear();

  // The default is set twice with -1 and both calls count, then the image's own value changes
  // once, which makes three notices in all.
  EXPECT_TRUE(doc.SetOverlayAlignment(-1, 0));
  EXPECT_TRUE(doc.SetOverlayAlignment(-1, 0));  // -1 always counts as a change
  EXPECT_EQ(doc.GetImageSettings()->hdr.buttonAlign, 0);
  EXPECT_FALSE(doc.SetOverlayAlignment(-1, imageId));  // the image's is -1 already
  EXPECT_TRUE(doc.SetOverlayAlignment(2, imageId));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{136, 136, 136}));

  // Deleting c removes it from the item's list; a second attempt and id 0 both fail.
  EXPECT_TRUE(doc.DeleteImage(c));
  doc.Item(itemId)->GetImages(list);
  EXPECT_EQ(list, (std::vector<int32_t>{b, a}));
  EXPECT_FALSE(doc.DeleteImage(c));
  EXPECT_FALSE(doc.DeleteImage(0));
}

TEST_F(ImagesTest, AddImageWithABadAnnotationRaisesTheParseError) {
  EXPECT_THROW(doc.AddImage("e.gif", "<@heading X=1 Y=1 W=1 H=1>", kImageOwnerItem, itemId, 0),
               TImageParseEx);
  // The throw comes before any list change, so nothing is announced.
  EXPECT_TRUE(spy.seen.empty());
}

TEST_F(ImagesTest, SingleKindsReplaceTheirPredecessor) {
  const uint32_t ok = doc.AddOverlay(image, Overlay(kOverlayOk), 0);
  EXPECT_NE(ok, 0u);
  spy.Clear();
  // The second OK overlay first deletes the stored one, so two notices arrive and one OK overlay
  // remains.
  const uint32_t ok2 = doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayOk), 0);
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnOverlayDeleted, vnOverlayAdded}));
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kOverlayOk}));
  // The added notice describes the new overlay, not the deleted one.
  EXPECT_EQ(spy.seen[1].Prop(kPropOverlayId), static_cast<int32_t>(ok2));
  EXPECT_EQ(spy.seen[1].Prop(kPropOverlayType), kOverlayOk);

  doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayState, 1), 0);
  doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayState, 2), 0);
  spy.Clear();
  // Re-adding state 2 replaces only that state's overlay; state 1 stays, which leaves two.
  doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayState, 2), 0);
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnOverlayDeleted, vnOverlayAdded}));
  int states = 0;
  for (const auto& o : Overlays())
    states += o.kind == kOverlayState;
  EXPECT_EQ(states, 2);
}

TEST_F(ImagesTest, OverlayOrderMovesAndLocations) {
  const uint32_t t1 = doc.AddOverlay(image, Overlay(kOverlayText), 0);
  const uint32_t t2 = doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayFeature), t1);
  // A follow id of 0 puts the item overlay in front of the other two.
  const uint32_t t0 = doc.AddOverlay(doc.Image(imageId), Overlay(kOverlayItem), 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kOverlayItem, kOverlayText, kOverlayFeature}));
  spy.Clear();

  // t2 moves from index 2 to index 0, so t0 now follows it and is reported.
  EXPECT_TRUE(doc.MoveOverlay(doc.Image(imageId), t2, 0));  // to the front
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kOverlayFeature, kOverlayItem, kOverlayText}));
  EXPECT_EQ(spy.seen.back().Prop(kPropItemNumber), static_cast<int32_t>(t0));
  EXPECT_FALSE(doc.MoveOverlay(doc.Image(imageId), t2, 0));  // already there
  // t2 goes after t1, which is now last, so the reported follow id is 0.
  EXPECT_TRUE(doc.MoveOverlay(doc.Image(imageId), t2, t1));  // to the end
  EXPECT_EQ(spy.seen.back().Prop(kPropItemNumber), 0);
  EXPECT_FALSE(doc.MoveOverlay(doc.Image(imageId), t2, t2));

  // Hotspots of the text overlay.
  TImageOverlay spot(kOverlayHotspot);
  spot.locations.emplace_back();
  // A hotspot joins t1's locations instead of the overlay list.
  const uint32_t h1 = doc.AddOverlay(doc.Image(imageId), spot, t1);
  const uint32_t h2 = doc.AddOverlay(doc.Image(imageId), spot, h1);
  ASSERT_NE(h1, 0u);
  TImageOverlay holder;
  doc.Image(imageId)->ReadOverlay(t1, holder);
  // The three locations are t1's own box plus h1 and h2.
  ASSERT_EQ(holder.locations.size(), 3u);
  EXPECT_TRUE(doc.MoveOverlay(doc.Image(imageId), h2, 0));  // right behind the own box
  doc.Image(imageId)->ReadOverlay(t1, holder);
  EXPECT_EQ(holder.locations[1].id, h2);
  EXPECT_EQ(spy.seen.back().Prop(kPropOverlayType), kOverlayHotspot);
  // h1 now sits after h2 and is reported.
  EXPECT_EQ(spy.seen.back().Prop(kPropItemNumber), static_cast<int32_t>(h1));

  TOverlayLoc loc;
  loc.x = 100;
  // loc.id of 0 takes h1's id.
  EXPECT_TRUE(doc.UpdateOverlayLocation(doc.Image(imageId), h1, loc, kOverlayHotspot));
  loc.id = h2;
  // loc now names h2 while h1 is the target, so the update is refused.
  EXPECT_FALSE(doc.UpdateOverlayLocation(doc.Image(imageId), h1, loc, kOverlayHotspot));
  EXPECT_TRUE(doc.DeleteOverlay(doc.Image(imageId), h1, kOverlayHotspot));
  EXPECT_FALSE(doc.DeleteOverlay(doc.Image(imageId), t1, kOverlayHotspot));  // a first location

  spy.Clear();
  TImageOverlay rewritten(kOverlayText);
  rewritten.text = "new";
  rewritten.locations.emplace_back();
  rewritten.locations[0].id = t2;  // not the id given
  // Refused because the first location names t2, not t1.
  EXPECT_FALSE(doc.WriteOverlay(doc.Image(imageId), t1, rewritten, true, {7, nullptr}));
  rewritten.locations[0].id = t1;
  // The arg value 7 reaches the views, and keep true is reported as 1.
  EXPECT_TRUE(doc.WriteOverlay(doc.Image(imageId), t1, rewritten, true, {7, nullptr}));
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnOverlayWritten}));
  EXPECT_EQ(spy.seen[0].arg, 7);
  EXPECT_EQ(spy.seen[0].Prop(kPropCharNumber), 1);
  doc.Image(imageId)->ReadOverlay(t1, holder);
  EXPECT_EQ(holder.text, "new");
  EXPECT_EQ(holder.locations.size(), 2u);  // the stored hotspot was kept
}

TEST_F(ImagesTest, ImageSettingsPathAndFonts) {
  // The path string is stored and returned unchanged.
  doc.SetImagePath("pics;http://example.org/p", {3, nullptr});
  std::string path;
  doc.GetImagePath(path);
  EXPECT_EQ(path, "pics;http://example.org/p");
  TLogFont font;
  font.height = 12;
  font.faceName = "Sans";
  doc.SetOverlayFont(kFontDefault, "Sans 12", font, {4, nullptr});
  std::string face;
  TLogFont got;
  EXPECT_TRUE(doc.GetOverlayFont(kFontFeature, face, got));  // falls back to the default
  EXPECT_EQ(got.height, 12);
  // Unlike the feature font, the button font is expected to give false even with a default set.
  EXPECT_FALSE(doc.GetOverlayFont(kFontButton, face, got));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnImagePathChanged, vnOverlayFontChanged}));
  EXPECT_EQ(spy.seen[1].Prop(kPropItemNumber), kFontDefault);
}

}  // namespace
}  // namespace nivra::testing
