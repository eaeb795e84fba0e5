// Builds a data set through the document alone (characters, states, items,
// attributes, controlling attributes, images and overlays), saves it,
// opens it again in a new document and reads everything back.
#include <gtest/gtest.h>

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

// Returns "(none)" when the item holds no attribute for the character; otherwise the attribute is
// formatted against a record built from the character, so state values come out as the character
// defines them.
std::string AttrText(TNivraDocument& doc, int32_t itemId, int32_t charId) {
  TAttribute a;
  if (!doc.Item(itemId)->GetAttribute(a, charId))
    return "(none)";
  TAttrCharRecord info(*doc.Character(charId));
  return a.Format(&info);
}

// The two inner blocks destroy each document before the file is opened again; the last check
// reopens the file a third time after the second block has saved the deletion.
TEST(DocumentEndToEnd, BuildSaveReopenReadBack) {
  testing::ScopedDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string path = dir.File("flora.nvr");
  // These ids are taken while building and checked after reopening, so the test expects unique ids
  // to stay the same through a save.
  int32_t leaf = 0, colour = 0, length = 0, oak = 0, ash = 0, caId = 0, imageId = 0;
  uint32_t okId = 0, textId = 0;
  {
    TNivraDocument doc;
    ASSERT_TRUE(doc.InitDoc());
    leaf = doc.InsertCharacter(0);
    colour = doc.InsertCharacter(0);
    length = doc.InsertCharacter(0);
    ASSERT_TRUE(doc.SetCharacterType(doc.Character(leaf), kCharUnordered));
    ASSERT_TRUE(doc.SetCharacterType(doc.Character(colour), kCharOrdered));
    ASSERT_TRUE(doc.SetCharacterType(doc.Character(length), kCharReal));
    // Leaf gets 2 states and colour 3; the feature and state texts below go to the leaf
    // character's main text record.
    doc.ResetStates(doc.Character(leaf), 2);
    doc.ResetStates(doc.Character(colour), 3);
    TVOCharBaseDesc* l = doc.Character(leaf);
    TVOCharTextDesc* text = l->GetTextDesc(l->MainTextPair(), &doc, 0, 0);
    text->SetFeature("leaves");
    text->SetStateText("simple", 0);
    text->SetStateText("compound", 1);
    text->SetNotes("see figure");
    // Moves colour's third state to the front; after reopening, the id at position 1 is expected
    // to be 2.
    doc.MoveState(doc.Character(colour), 3, 1);

    oak = doc.InsertItem("Quercus", 0);
    ash = doc.InsertItem("Fraxinus", 0);
    // The ash text keeps a comment in angle brackets, and the oak length is a range for the real
    // character; all three are expected back exactly as written.
    doc.SetAttributeText(doc.Item(oak), doc.Character(leaf), "1");
    doc.SetAttributeText(doc.Item(ash), doc.Character(leaf), "2<pinnate>");
    doc.SetAttributeText(doc.Item(oak), doc.Character(length), "5.5-12");
    // The positions are taken after the move, so ash holds the states now numbered 1 and 3, read
    // back as "1/3".
    doc.ToggleAttributeState(doc.Item(ash), doc.Character(colour), doc.GetStateId(colour, 1));
    doc.ToggleAttributeState(doc.Item(ash), doc.Character(colour), doc.GetStateId(colour, 3));

    // Controls by leaf state 2 (compound), and length becomes dependent on it: ash, coded 2, is
    // then expected inapplicable with leaf responsible, while oak, coded 1, stays applicable.
    TVOControllingDesc* ca = doc.CreateControllingAttribute(leaf, {doc.GetStateId(leaf, 2)}, 0, "");
    caId = ca->UniqueId();
    doc.AddDependency(ca, doc.Character(length));

    TVOImageDesc* image = doc.AddImage("leaf.jpg", "", kImageOwnerCharacter, leaf, 0);
    imageId = image->UniqueId();
    TImageOverlay ok(kOverlayOk);
    okId = doc.AddOverlay(image, ok, 0);
    TImageOverlay words(kOverlayText);
    words.text = "Look here";
    // The first overlay's id goes in as the third argument; read back, the ok overlay comes first
    // and this text second, each with its returned id as the first location id.
    textId = doc.AddOverlay(doc.Image(imageId), words, okId);
    doc.SetImagePath("pictures");

    doc.SetDocPath(path);
    // Commit writes to the path set just above; the first document closes at the end of the block.
    ASSERT_TRUE(doc.Commit(true));
  }

  {
    TNivraDocument doc;
    ASSERT_TRUE(doc.Open(kDocOpenReadWrite, path));
    EXPECT_EQ(doc.Master()->chars(), (std::vector<int32_t>{leaf, colour, length}));
    EXPECT_EQ(doc.Master()->items(), (std::vector<int32_t>{oak, ash}));
    EXPECT_EQ(doc.GetCharacterType(colour), kCharOrdered);
    EXPECT_EQ(doc.GetStateCount(colour), 3u);
    EXPECT_EQ(doc.GetStateId(colour, 1), 2);  // moved to the front
    std::string s;
    doc.GetCharacterText(s, leaf, -1, 0, kTextPlain);
    EXPECT_EQ(s, "leaves");
    doc.GetStateTextByNumber(s, leaf, 2, 0, kTextPlain);
    EXPECT_EQ(s, "compound");
    EXPECT_TRUE(doc.HasNotes(leaf));
    doc.GetItemName(s, ash, 0, kTextPlain);
    EXPECT_EQ(s, "Fraxinus");
    EXPECT_EQ(doc.FindItemByName("Quercus", true)->UniqueId(), oak);
    EXPECT_EQ(AttrText(doc, oak, leaf), "1");
    EXPECT_EQ(AttrText(doc, ash, leaf), "2<pinnate>");
    EXPECT_EQ(AttrText(doc, oak, length), "5.5-12");
    EXPECT_EQ(AttrText(doc, ash, colour), "1/3");

    std::string label;
    doc.GetControllingLabel(caId, label, kTextPlain, true);
    EXPECT_EQ(label, "[1,2] leaves: compound");
    int32_t responsible = 0;
    EXPECT_EQ(doc.IsInapplicable(doc.Item(ash), doc.Character(length), responsible), kInapplicable);
    EXPECT_EQ(responsible, leaf);
    EXPECT_EQ(doc.IsInapplicable(doc.Item(oak), doc.Character(length), responsible), kApplicable);

    std::vector<int32_t> images;
    doc.Character(leaf)->GetImages(images);
    EXPECT_EQ(images, (std::vector<int32_t>{imageId}));
    std::vector<TImageOverlay> overlays;
    doc.Image(imageId)->ReadOverlays(overlays);
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0].kind, kOverlayOk);
    EXPECT_EQ(overlays[0].locations.at(0).id, okId);
    EXPECT_EQ(overlays[1].text, "Look here");
    EXPECT_EQ(overlays[1].locations.at(0).id, textId);
    doc.GetImagePath(s);
    EXPECT_EQ(s, "pictures");
    // None of these directives records is created by the test, so they come with the new data set
    // and must survive the save.
    EXPECT_NE(doc.FindDirectivesFile("specs"), nullptr);
    EXPECT_NE(doc.FindDirectivesFile("chars"), nullptr);
    EXPECT_NE(doc.FindDirectivesFile("items"), nullptr);

    // Deleting the character with everything it drags along survives a save.
    ASSERT_TRUE(doc.DeleteCharacter(leaf, false));
    // Saving after the deletion lets the third open check that the controlling attribute, the
    // image, ash's leaf attribute and length's dependency count all went with the character.
    ASSERT_TRUE(doc.Commit(true));
  }
  // The file is opened once at a time.
  TNivraDocument again;
  ASSERT_TRUE(again.Open(kDocOpenReadWrite, path));
  EXPECT_EQ(again.Master()->chars(), (std::vector<int32_t>{colour, length}));
  EXPECT_TRUE(again.Master()->controlling().empty());
  EXPECT_EQ(again.Image(imageId, false), nullptr);
  EXPECT_FALSE(again.Item(ash)->HasAttribute(leaf));
  EXPECT_EQ(again.Character(length)->hdr.controlledByCount, 0);
}

}  // namespace
}  // namespace nivra
