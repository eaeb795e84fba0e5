// The image view on a copy of the sample data set: opened through property
// 17 and the "Image" template, paging through images and subjects, the two
// modes, captions, following the document, and the overlay menu's commands
// through the document.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "images/image_view_commands.h"
#include "images/image_view_wx.h"
#include "images/nivra_image_window_wx.h"
#include "images/overlay_testing.h"
#include "shell/mdi_child_wx.h"
#include "shell/note_window_wx.h"
#include "shell/popup_menu_wx.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

// An overlay dialog that records how it was opened.
struct RecordedOpen {
  TImageOverlay overlay;
  bool isNew = false;
  int32_t parentKind = -100;  // -100: no parent
  uint32_t locationId = 0;
};

class RecordingEditor : public TOverlayEditor {
 public:
  RecordingEditor(TNivraImageWindow& window, const RecordedOpen& open)
      : window_(window), open_(open) {}
  int32_t EditedKind() const override { return open_.overlay.kind; }
  uint32_t EditedLocationId() const override {
    return open_.isNew || open_.overlay.locations.empty() ? 0 : open_.overlay.locations[0].id;
  }
  uint32_t ParentLocationId() const override { return 0; }
  const void* Sender() const override { return this; }
  void Reload() override { ++reloads; }
  void LoadValues() override {}
  void SetTitle() override {}
  void Dismiss() override {
    ++dismissed;
    window_.OverlayEditorClosed(this);
  }
  int reloads = 0;
  int dismissed = 0;

 private:
  TNivraImageWindow& window_;
  RecordedOpen open_;
};

class RecordingOpener : public TOverlayEditorOpener {
 public:
  TOverlayEditor* OpenOverlayEditor(TNivraImageWindow& window, const TImageOverlay& overlay,
                                    bool isNew, const TImageOverlay* parent,
                                    uint32_t locationId) override {
    RecordedOpen open{overlay, isNew, parent != nullptr ? parent->kind : -100, locationId};
    opens.push_back(open);
    editors.push_back(std::make_unique<RecordingEditor>(window, open));
    return editors.back().get();
  }
  std::vector<RecordedOpen> opens;
  std::vector<std::unique_ptr<RecordingEditor>> editors;
};

using testutil::Place;

class ImageViewTest : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallImageView();
    SampleShellTest::InstallLayers();
  }
  void SetUp() override {
    SampleShellTest::SetUp();
    SetOverlayEditorOpener(&opener_);
  }
  void TearDown() override {
    SetOverlayEditorOpener(nullptr);
    SampleShellTest::TearDown();
  }

  std::vector<int32_t> ImagesOf(int32_t charId) {
    std::vector<int32_t> ids;
    Data().Character(charId)->GetImages(ids);
    return ids;
  }
  std::vector<int32_t> ItemImages(int32_t itemId) {
    std::vector<int32_t> ids;
    Data().Item(itemId)->GetImages(ids);
    return ids;
  }

  // Opens a view on |imageId| and lets it load and decode.
  TImageView* Open(int32_t imageId) {
    auto* view = dynamic_cast<TImageView*>(OpenImageView(WxDoc(), imageId));
    EXPECT_NE(view, nullptr);
    PumpEvents();
    return view;
  }

  static void Command(TNivraImageWindow* window, int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  static bool Enabled(TNivraImageWindow* window, int id) {
    wxUpdateUIEvent e(id);
    e.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(e);
    return !e.GetSetEnabled() || e.GetEnabled();
  }
  static std::string Title(TNivraImageWindow* window) {
    return std::string(window->GetTitle().utf8_str());
  }
  static std::vector<uint32_t> WindowIds(TNivraImageWindow* window) {
    std::vector<uint32_t> ids;
    for (const auto& o : window->Overlays())
      ids.push_back(o->locations.empty() ? 0 : o->locations[0].id);
    return ids;
  }
  std::vector<uint32_t> RecordIds(int32_t imageId) {
    std::vector<TImageOverlay> list;
    Data().Image(imageId)->ReadOverlays(list);
    std::vector<uint32_t> ids;
    for (const auto& o : list)
      ids.push_back(o.locations.empty() ? 0 : o.locations[0].id);
    return ids;
  }
  size_t ViewCount() { return WxDoc()->GetViews().GetCount(); }

  // A further image of the character without overlays: the sample's
  // 480 x 320 picture of a beetle.
  int32_t AddPicture(int32_t charId) {
    TVOImageDesc* image = Data().AddImage("length.gif", "", kImageOwnerCharacter, charId, 0);
    EXPECT_NE(image, nullptr);
    return image != nullptr ? image->UniqueId() : 0;
  }

  // Gives image |imageId| a text, a state with a rectangle hotspot, a
  // comment (no controls), OK and Cancel, in that order.
  void AddFixtureOverlays(int32_t imageId, int32_t charId) {
    TVOImageDesc* image = Data().Image(imageId);
    TImageOverlay text(kOverlayText);
    text.text = "Upper surface";
    text.locations.push_back(Place(50, 50, 400, 0));
    uint32_t after = Data().AddOverlay(image, text, 0);
    TImageOverlay state(kOverlayState);
    state.state = Data().GetStateId(charId, 1);
    state.locations.push_back(Place(50, 300, 300, 0));
    state.locations.push_back(Place(500, 200, 200, 300, kShapeRectangle, kHotspotBox));
    after = Data().AddOverlay(image, state, after);
    TImageOverlay comment(kOverlayComment);
    comment.text = "drawn from a museum specimen";
    comment.locations.push_back(Place(0, 0, 0, 0));
    after = Data().AddOverlay(image, comment, after);
    TImageOverlay ok(kOverlayOk);
    ok.locations.push_back(Place(600, 850, kUnsetCoordinate, kUnsetCoordinate));
    after = Data().AddOverlay(image, ok, after);
    TImageOverlay cancel(kOverlayCancel);
    cancel.locations.push_back(Place(800, 850, kUnsetCoordinate, kUnsetCoordinate));
    Data().AddOverlay(image, cancel, after);
  }

  RecordingOpener opener_;
};

TEST_F(ImageViewTest, OpensThroughThePropertyAndTheTemplateAndPagesThroughImages) {
  const int32_t colour = CharacterNamed("upper surface colour");
  ASSERT_NE(colour, 0);
  const std::vector<int32_t> images = ImagesOf(colour);
  ASSERT_EQ(images.size(), 1u);
  const size_t viewsBefore = ViewCount();
  TImageView* view = Open(images[0]);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Data().GetProperty(kPropImageId).value_or(0), images[0]);
  EXPECT_EQ(ViewCount(), viewsBefore + 1);
  TNivraImageWindow* window = view->ImageWindow();
  ASSERT_NE(window, nullptr);
  // A tab stands for the window, which shows the decoded picture.
  EXPECT_NE(dynamic_cast<TNivraMDIChild*>(view->GetFrame()), nullptr);
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(window->Loader().ImageValid());
  EXPECT_GT(window->ImageWidth(), 0);
  EXPECT_EQ(window->SubjectKind(), kSubjectCharacter);
  EXPECT_EQ(std::string(window->Caption().utf8_str()), "Character 2.");
  EXPECT_EQ(Title(window).rfind("Character 2. - beetles.nvr", 0), 0u) << Title(window);
  EXPECT_NE(window->GetMenuBar()->FindMenu("Sub&ject"), wxNOT_FOUND);

  // A second image of the character: the Subject menu follows, and the
  // window pages to it and back.
  const int32_t second =
      Data().AddImage("cicindela.gif", "", kImageOwnerCharacter, colour, 0)->UniqueId();
  PumpEvents();
  ASSERT_EQ(window->SubjectImages().size(), 2u);
  EXPECT_FALSE(Enabled(window, kCmPreviousImage));
  EXPECT_TRUE(Enabled(window, kCmNextImage));
  Command(window, kCmNextImage);
  EXPECT_EQ(window->ImageId(), second);
  EXPECT_TRUE(window->Loader().ImageValid());
  EXPECT_FALSE(Enabled(window, kCmNextImage));
  Command(window, kCmNextImage);  // the last image: nothing
  EXPECT_EQ(window->ImageId(), second);
  Command(window, kCmPreviousImage);
  EXPECT_EQ(window->ImageId(), images[0]);
  Command(window, kCmSubjectImageFirst + 1);
  EXPECT_EQ(window->ImageId(), second);
  EXPECT_TRUE(window->CommandChecked(kCmSubjectImageFirst + 1));
  EXPECT_FALSE(window->CommandChecked(kCmSubjectImageFirst));

  // Deleting the other image only rebuilds the Subject menu; deleting the
  // shown one closes the view, window and tab.
  ASSERT_TRUE(Data().DeleteImage(images[0]));
  PumpEvents();
  EXPECT_EQ(window->SubjectImages(), std::vector<int32_t>{second});
  EXPECT_EQ(ViewCount(), viewsBefore + 1);
  ASSERT_TRUE(Data().DeleteImage(second));
  PumpEvents();
  EXPECT_EQ(ViewCount(), viewsBefore);
}

TEST_F(ImageViewTest, MovesBetweenSubjects) {
  const int32_t carabus = ItemNamed("Carabus nemoralis");
  const int32_t problematicus = ItemNamed("Carabus problematicus");
  const int32_t cicindela = ItemNamed("Cicindela campestris");
  ASSERT_NE(carabus, 0);
  TImageView* view = Open(ItemImages(carabus).at(0));
  ASSERT_NE(view, nullptr);
  TNivraImageWindow* window = view->ImageWindow();
  EXPECT_EQ(std::string(window->Caption().utf8_str()), "Carabus nemoralis");
  EXPECT_FALSE(Enabled(window, kCmPreviousSubject));

  // Ctrl+Shift+Page Down skips the item without images.
  Command(window, kCmNextSubjectImage);
  EXPECT_EQ(window->SubjectId(), cicindela);
  EXPECT_EQ(window->ImageId(), ItemImages(cicindela).at(0));
  EXPECT_TRUE(window->Loader().ImageValid());

  // Ctrl+Page Up does not: the item without images shows no picture.
  Command(window, kCmPreviousSubject);
  EXPECT_EQ(window->SubjectId(), problematicus);
  EXPECT_EQ(window->ImageId(), 0);
  EXPECT_EQ(std::string(window->Caption().utf8_str()), "Carabus problematicus: (NO IMAGE)");
  EXPECT_FALSE(window->Loader().ImageValid());
  EXPECT_EQ(window->GetMenuBar()->FindMenu("Sub&ject"), wxNOT_FOUND);
  EXPECT_FALSE(Enabled(window, kCmNextImage));
}

TEST_F(ImageViewTest, ModesCaptionsOfTwoViewsAndRevert) {
  const int32_t colour = CharacterNamed("upper surface colour");
  const int32_t image = AddPicture(colour);
  AddFixtureOverlays(image, colour);
  const size_t viewsBefore = ViewCount();
  TImageView* first = Open(image);
  TImageView* second = Open(image);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  TNivraImageWindow* window = first->ImageWindow();

  // Every view of the data set is numbered: the two image views carry
  // their numbers after the data set's title.
  const std::string a = Title(window);
  const std::string b = Title(second->ImageWindow());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(a.size() - 2), ":" + std::to_string(viewsBefore + 1)) << a;
  EXPECT_EQ(b.substr(b.size() - 2), ":" + std::to_string(viewsBefore + 2)) << b;

  // Edit mode shows the hotspot outlines, preview mode hides them.
  EXPECT_TRUE(window->EditMode());
  EXPECT_TRUE(window->HotspotsShown());
  EXPECT_FALSE(window->CommandChecked(kCmPreviewMode));
  Command(window, kCmPreviewMode);
  EXPECT_FALSE(window->EditMode());
  EXPECT_FALSE(window->HotspotsShown());
  EXPECT_TRUE(window->CommandChecked(kCmPreviewMode));
  Command(window, kCmPreviewMode);
  EXPECT_TRUE(window->EditMode());
  EXPECT_TRUE(window->HotspotsShown());

  // The window shows the record's overlays in the record's order.
  EXPECT_EQ(WindowIds(window), RecordIds(image));

  // A revert closes both views without a question.
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  PumpEvents();
  EXPECT_EQ(ViewCount(), viewsBefore);
}

TEST_F(ImageViewTest, OverlayMenuChangesTheDocumentAndTheWindowAlike) {
  const int32_t colour = CharacterNamed("upper surface colour");
  const int32_t image = AddPicture(colour);
  AddFixtureOverlays(image, colour);
  TImageView* view = Open(image);
  ASSERT_NE(view, nullptr);
  TNivraImageWindow* window = view->ImageWindow();
  ASSERT_EQ(window->Overlays().size(), 5u);
  const std::vector<uint32_t> ids = RecordIds(image);  // text, state, comment, OK, Cancel

  // A right click beside every overlay: the menu starts with "Delete
  // a&ll overlays"; the commands on one overlay are not offered.
  {
    std::vector<int> offered;
    ScopedMenuChooser chooser([&](const TMenuEntries& entries) {
      offered = MenuIds(entries);
      return 0;
    });
    const wxPoint corner = window->ImageToClient(wxPoint(990, 990));
    window->ShowOverlayMenu(corner);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), kCmDeleteAllOverlays);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), kCmDeleteOverlay), 0);
  }

  // "On &top" on the text, through the menu on its box.
  {
    ScopedMenuChooser chooser([](const TMenuEntries& entries) {
      EXPECT_EQ(entries.front().id, kCmEditOverlay);
      return kCmStackTop;
    });
    window->ShowOverlayMenu(window->ImageToClient(wxPoint(60, 55)));
  }
  EXPECT_EQ(RecordIds(image), (std::vector<uint32_t>{ids[1], ids[2], ids[3], ids[4], ids[0]}));
  EXPECT_EQ(WindowIds(window), RecordIds(image));
  EXPECT_EQ(window->ContextControlId(), 0u);  // the click is forgotten

  // "&Lower" on the Cancel button: its only neighbour below it with
  // controls is OK, so it goes below OK (the comment is skipped).
  window->SetOverlayContext(window->ImageToClient(wxPoint(805, 855)));
  ASSERT_EQ(window->ContextControlId(), ids[4]);
  EXPECT_TRUE(window->RunOverlayCommand(kCmStackLower));
  EXPECT_EQ(RecordIds(image), (std::vector<uint32_t>{ids[1], ids[2], ids[4], ids[3], ids[0]}));
  EXPECT_EQ(WindowIds(window), RecordIds(image));
  // "On &bottom" on the bottom overlay changes nothing.
  window->SetOverlayContext(window->ImageToClient(wxPoint(60, 305)));
  ASSERT_EQ(window->ContextControlId(), ids[1]);
  EXPECT_TRUE(window->RunOverlayCommand(kCmStackBottom));
  EXPECT_EQ(WindowIds(window), RecordIds(image));

  // The hotspot of the state: "&Edit overlay" opens the dialog on it with
  // its state as parent; "&Delete overlay" deletes only the hotspot.
  window->SetOverlayContext(window->ImageToClient(wxPoint(600, 300)));
  const uint32_t hotspot = window->ContextControlId();
  ASSERT_NE(hotspot, 0u);
  ASSERT_NE(hotspot, ids[1]);
  EXPECT_TRUE(window->OverlayCommandEnabled(kCmInsertHotspot));
  EXPECT_TRUE(window->RunOverlayCommand(kCmEditOverlay));
  ASSERT_EQ(opener_.opens.size(), 1u);
  EXPECT_EQ(opener_.opens[0].overlay.kind, kOverlayHotspot);
  EXPECT_FALSE(opener_.opens[0].isNew);
  EXPECT_EQ(opener_.opens[0].parentKind, kOverlayState);
  EXPECT_EQ(opener_.opens[0].overlay.locations.at(0).id, hotspot);
  EXPECT_EQ(window->OverlayEditor(), opener_.editors[0].get());
  EXPECT_TRUE(window->RunOverlayCommand(kCmDeleteOverlay));
  // The dialog on the deleted hotspot closes.
  EXPECT_EQ(opener_.editors[0]->dismissed, 1);
  EXPECT_EQ(window->OverlayEditor(), nullptr);
  std::vector<TImageOverlay> stored;
  Data().Image(image)->ReadOverlays(stored);
  EXPECT_EQ(stored[0].locations.size(), 1u);
  EXPECT_EQ(window->Overlays()[0]->locations.size(), 1u);

  // Insert Text from the keyboard: the dialog gets a new text overlay at
  // (350, 450), 300 wide.
  window->SetOverlayContext(std::nullopt);
  EXPECT_TRUE(window->RunOverlayCommand(kCmInsertText));
  ASSERT_EQ(opener_.opens.size(), 2u);
  const RecordedOpen& text = opener_.opens[1];
  EXPECT_EQ(text.overlay.kind, kOverlayText);
  EXPECT_TRUE(text.isNew);
  EXPECT_EQ(text.parentKind, -100);
  EXPECT_EQ(text.locationId, 0u);
  ASSERT_EQ(text.overlay.locations.size(), 1u);
  EXPECT_EQ(text.overlay.locations[0].x, 350);
  EXPECT_EQ(text.overlay.locations[0].y, 450);
  EXPECT_EQ(text.overlay.locations[0].width, 300);

  // The alignment entries: the image's own value is checked.
  EXPECT_TRUE(window->CommandChecked(kCmAlignDefault));
  EXPECT_TRUE(window->RunOverlayCommand(kCmAlignVertical));
  EXPECT_EQ(Data().Image(image)->ButtonAlignment(), kAlignVertical);
  EXPECT_TRUE(window->CommandChecked(kCmAlignVertical));
  EXPECT_EQ(window->GetButtonAlignment(), kAlignVertical);

  // "Delete a&ll overlays": No keeps them, Yes deletes every overlay with
  // controls; the comment stays.
  Prompt().Expect("Clear All Overlays", PromptAnswer::kNo);
  EXPECT_TRUE(window->RunOverlayCommand(kCmDeleteAllOverlays));
  EXPECT_EQ(window->Overlays().size(), 5u);
  Prompt().Expect("Clear All Overlays", PromptAnswer::kYes);
  EXPECT_TRUE(window->RunOverlayCommand(kCmDeleteAllOverlays));
  ASSERT_EQ(window->Overlays().size(), 1u);
  EXPECT_EQ(window->Overlays()[0]->kind, kOverlayComment);
  EXPECT_EQ(WindowIds(window), RecordIds(image));
  EXPECT_FALSE(window->OverlayCommandEnabled(kCmDeleteAllOverlays));

  // With the buttons aligned vertically, the first button goes through
  // the dialog; a further one joins it at once, one and a half buttons
  // below it.
  window->ClearOverlayContext();
  EXPECT_TRUE(window->RunOverlayCommand(kCmInsertOk));
  ASSERT_EQ(opener_.opens.size(), 3u);
  EXPECT_EQ(opener_.opens[2].overlay.kind, kOverlayOk);
  TImageOverlay ok = opener_.opens[2].overlay;
  Data().AddOverlay(Data().Image(image), ok, window->LastOverlayId(true));
  ASSERT_NE(window->FindOverlay(kOverlayOk), nullptr);
  EXPECT_TRUE(window->RunOverlayCommand(kCmInsertCancel));
  EXPECT_EQ(opener_.opens.size(), 3u);
  const TImageOverlay* cancel = window->FindOverlay(kOverlayCancel);
  ASSERT_NE(cancel, nullptr);
  const TOverlayLoc& okPlace = window->FindOverlay(kOverlayOk)->locations[0];
  EXPECT_EQ(cancel->locations[0].x, okPlace.x);
  EXPECT_GT(cancel->locations[0].y, okPlace.y);
  EXPECT_EQ(WindowIds(window), RecordIds(image));

  // Without an overlay dialog, the commands that only open it are off.
  SetOverlayEditorOpener(nullptr);
  EXPECT_FALSE(window->OverlayCommandEnabled(kCmInsertText));
  EXPECT_FALSE(window->OverlayCommandEnabled(kCmInsertImageNotes));
  EXPECT_TRUE(window->OverlayCommandEnabled(kCmAlignNone));
}

TEST_F(ImageViewTest, UsualOverlaysOnceAndMenusNeverChangeTheDataSet) {
  const int32_t colour = CharacterNamed("upper surface colour");
  const int32_t image = ImagesOf(colour).at(0);
  TImageView* view = Open(image);
  ASSERT_NE(view, nullptr);
  TNivraImageWindow* window = view->ImageWindow();

  // Showing the menus and their enablers reads only.
  ASSERT_FALSE(Data().IsDirty());
  window->SetOverlayContext(window->ImageToClient(wxPoint(500, 500)));
  const TMenuEntries menu = window->OverlayMenuEntries();
  delete window->BuildMenuBar();
  for (int id : {kCmInsertNotes, kCmInsertUsual, kCmCharacterNotes, kCmNextSubject, kCmInsertEnter})
    Enabled(window, id);
  window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(Data().IsDirty());
  EXPECT_FALSE(WxDoc()->IsModified());

  // "&All usual overlays": the feature, one state overlay with a hotspot
  // per state, OK and Cancel; the window's list follows in the same order.
  window->ClearOverlayContext();
  ASSERT_TRUE(window->OverlayCommandEnabled(kCmInsertUsual));
  EXPECT_TRUE(window->RunOverlayCommand(kCmInsertUsual));
  const uint32_t states = Data().GetStateCount(colour);
  ASSERT_EQ(window->Overlays().size(), 1 + states + 2);
  EXPECT_EQ(window->Overlays()[0]->kind, kOverlayFeature);
  EXPECT_EQ(window->Overlays()[0]->locations[0].x, 150);
  EXPECT_EQ(window->Overlays()[0]->locations[0].y, 300);
  for (uint32_t i = 0; i < states; ++i) {
    const TImageOverlay& state = *window->Overlays()[1 + i];
    EXPECT_EQ(state.kind, kOverlayState);
    EXPECT_EQ(Data().GetStateNumber(colour, state.state), i + 1);
    ASSERT_EQ(state.locations.size(), 2u);
    EXPECT_EQ(state.locations[0].x, 175 + 25 * static_cast<int>(i));
    EXPECT_EQ(state.locations[1].x, state.locations[0].x);
  }
  EXPECT_EQ(window->Overlays()[1 + states]->kind, kOverlayOk);
  EXPECT_EQ(window->Overlays()[2 + states]->kind, kOverlayCancel);
  EXPECT_EQ(WindowIds(window), RecordIds(image));
  // A second run has nothing to add.
  EXPECT_FALSE(window->OverlayCommandEnabled(kCmInsertUsual));
  EXPECT_EQ(window->FirstUnusedState(0), 0);

  // The character has no notes: the notes command says so.
  Prompt().Expect("NO NOTES", PromptAnswer::kOk);
  Command(window, kCmCharacterNotes);
  // Its description lists its states.
  Command(window, kCmFullText);
  ASSERT_NE(window->FullTextWindow(), nullptr);
  EXPECT_TRUE(window->FullTextWindow()->IsShown());
  const std::string description(window->FullTextWindow()->GetNote()->GetValue().utf8_str());
  EXPECT_NE(description.find("2. upper surface colour"), std::string::npos) << description;
  EXPECT_NE(description.find("2. metallic green"), std::string::npos) << description;
}

TEST_F(ImageViewTest, TheSampleImageShowsItsOverlaysWithTheDataSetsTexts) {
  const int32_t wings = CharacterNamed("hind wings");
  ASSERT_NE(wings, 0);
  TImageView* view = Open(ImagesOf(wings).at(0));
  ASSERT_NE(view, nullptr);
  TNivraImageWindow* window = view->ImageWindow();
  ASSERT_TRUE(window->Loader().ImageValid());
  ASSERT_EQ(window->Overlays().size(), 5u);
  EXPECT_EQ(window->Overlays()[0]->displayText, "Hind wings");
  EXPECT_EQ(window->Overlays()[1]->displayText, "1. fully developed");
  EXPECT_EQ(window->Overlays()[2]->displayText, "2. reduced to stubs");
  EXPECT_EQ(window->Overlays()[1]->locations.size(), 3u);  // two hotspots
  // The character has notes: the notes window shows them.
  EXPECT_TRUE(Enabled(window, kCmCharacterNotes));
  Command(window, kCmCharacterNotes);
  ASSERT_NE(window->NotesWindow(), nullptr);
  EXPECT_TRUE(window->NotesWindow()->IsShown());
  window->NotesWindow()->Hide();

  window->Raise();
  PumpEvents(10);
  EXPECT_EQ(testsupport::Screenshot("image_view_beetles.png"), 0);
}

}  // namespace
}  // namespace nivra::testing
