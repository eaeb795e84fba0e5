// The images page of the character editor on a copy of the sample data set,
// in the editor's real shell: the chooser's dialog is answered by a script
// run from timers, boxes by the scripted prompt, sounds play through
// GStreamer's silent sink.
#include "chareditors/images_page_wx.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/filectrl.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <filesystem>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/char_edit_view_wx.h"
#include "chareditors/char_editors_install_wx.h"
#include "chareditors/image_chooser_wx.h"
#include "chareditors/images_page_rules.h"
#include "images/image_view_wx.h"
#include "images/open_dialogs_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/popup_menu_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

using testsupport::DialogScript;

const bool kSilentSink = (UseSilentAudioSink(), true);
const char* const kPreviewDialog = "OPENFILEWITHPREVIEWDIALOG";

class ImagesPageTest : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallCharacterEditors();
    InstallImageView();
    SampleShellTest::InstallLayers();
  }
  void SetUp() override {
    ASSERT_TRUE(kSilentSink);
    SampleShellTest::SetUp();
    folder = std::filesystem::path(DataSetPath()).parent_path().string();
    charId = CharacterNamed("upper surface colour");
    ASSERT_NE(charId, 0);
    Data().SetProperty(9, charId);
    Data().SetProperty(11, -1);
    auto* view = dynamic_cast<TCharEditView*>(OpenViewByName(WxDoc(), kViewCharEdit));
    ASSERT_NE(view, nullptr);
    dialog = view->Dialog();
    dialog->Tabs()->SetSelection(2);
    page = dialog->ImagesPage();
    ASSERT_NE(page, nullptr);
    PumpEvents();
  }

  std::vector<int32_t> Images() {
    std::vector<int32_t> ids;
    Data().Character(charId)->GetImages(ids);
    return ids;
  }
  std::string FileOf(int32_t imageId) { return Data().Image(imageId)->FileName(); }
  std::vector<TImageOverlay> Overlays(int32_t imageId) {
    std::vector<TImageOverlay> out;
    Data().Image(imageId)->ReadOverlays(out);
    return out;
  }
  void Focus(wxWindow* w) {
    w->SetFocus();
    PumpEventsUntil([w] { return wxWindow::FindFocus() == w; }, 5);
    PumpEvents();
  }
  void TypeText(const char* text) {
    wxUIActionSimulator sim;
    sim.Text(text);
    PumpEvents();
  }
  // Runs `command` while the chooser's dialog is answered by choosing each
  // of `files` in turn (a new showing of the dialog for each): "&Use" once
  // the chooser holds the file. A file the same as the one before (chosen
  // again after a refusal) is not selected for it: the dialog shown again
  // must hold it by itself, in its folder.
  void ChooseWith(int command, const std::vector<std::string>& files) {
    auto chooser = [](wxDialog* d) {
      return static_cast<TFileOpenPreviewDialog*>(d)->FileControl();
    };
    DialogScript script;
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string& file = files[i];
      ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
      const bool again = i > 0 && files[i - 1] == file;
      script.Then(
          kPreviewDialog, [](wxDialog* d) { testsupport::Click(d, wxID_OK); },
          [file, chooser, again](wxDialog* d) {
            wxFileCtrl* control = chooser(d);
            if (again)
              return control->GetPath().utf8_string() == file &&
                     control->GetDirectory().utf8_string() ==
                         std::filesystem::path(file).parent_path().string();
            return testsupport::HoldsFile(control, file);
          },
          [file, chooser](wxDialog* d) {
            return testsupport::FileControlState(chooser(d)) + ", wanted \"" + file + "\"";
          });
    }
    script.Start();
    page->RunCommand(command);
    PumpEvents();
  }
  std::string Copy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }

  std::string folder;
  int32_t charId = 0;
  TCharEditDialog* dialog = nullptr;
  TImagesPage* page = nullptr;
};

TEST_F(ImagesPageTest, SubjectAndNotesAreStoredWhenTheFieldIsLeft) {
  ASSERT_EQ(page->List()->GetItemCount(), 2u);
  EXPECT_EQ(page->List()->RowText(0), "colours.gif");
  EXPECT_EQ(page->List()->RowText(1), "");
  const int32_t image = page->CurrentImageId();
  ASSERT_EQ(image, Images()[0]);
  // Our own overlays only: the sample's may be there.
  for (const TImageOverlay& o : Overlays(image))
    ASSERT_TRUE(o.kind != kOverlaySubject && o.kind != kOverlayComment);
  const size_t before = Overlays(image).size();

  Focus(page->Subject());
  TypeText("Elytra colours");
  EXPECT_EQ(Overlays(image).size(), before) << "nothing is stored while typing";
  Focus(page->List());
  auto overlays = Overlays(image);
  ASSERT_EQ(overlays.size(), before + 1);
  EXPECT_EQ(overlays[0].kind, kOverlaySubject);
  EXPECT_NE(overlays[0].text.find("Elytra colours"), std::string::npos);

  // Left unchanged: nothing is stored.
  Focus(page->Subject());
  Focus(page->List());
  EXPECT_EQ(Overlays(image).size(), before + 1);

  Focus(page->Notes());
  TypeText("from the type series");
  Focus(page->List());
  overlays = Overlays(image);
  ASSERT_EQ(overlays.size(), before + 2);
  EXPECT_EQ(overlays[0].kind, kOverlayComment);

  // Rewritten, then emptied: the overlay goes.
  Focus(page->Subject());
  page->Subject()->SelectAll();
  TypeText("Shine");
  Focus(page->List());
  overlays = Overlays(image);
  ASSERT_EQ(overlays.size(), before + 2);
  EXPECT_EQ(FindOverlay(overlays, kOverlaySubject, nullptr)->text.find("Elytra"),
            std::string::npos);
  Focus(page->Subject());
  page->Subject()->SelectAll();
  wxUIActionSimulator().Char(WXK_DELETE);
  PumpEvents();
  Focus(page->List());
  overlays = Overlays(image);
  EXPECT_EQ(overlays.size(), before + 1);
  EXPECT_EQ(FindOverlay(overlays, kOverlaySubject, nullptr), nullptr);

  // Typing in the subject survives another view adding an image to the character.
  Focus(page->Subject());
  TypeText("Kept");
  Data().AddImage("carabus.gif", "", kImageOwnerCharacter, charId, 0);
  PumpEvents();
  EXPECT_NE(FindOverlay(Overlays(image), kOverlaySubject, nullptr), nullptr);
  EXPECT_EQ(page->CurrentImageId(), image);
}

TEST_F(ImagesPageTest, AddStoresABareNameOnThePathAndAsksOtherwise) {
  const int32_t first = Images()[0];
  // In the data set's folder: its bare name, inserted before the selected image.
  const std::string here = Copy(folder + "/carabus.gif", folder + "/ground beetle.gif");
  ChooseWith(kCmImageInsert, {here});
  auto ids = Images();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(FileOf(ids[0]), "ground beetle.gif");
  EXPECT_EQ(ids[1], first);
  EXPECT_EQ(page->List()->GetItemCount(), 3u);

  // From another folder: "Not on IMAGEPATH"; No shows the dialog again
  // where the user was, with the file chosen; Yes keeps the full name.
  ScopedDir other;
  const std::string away = Copy(folder + "/carabus.gif", other.File("away.gif"));
  Prompt().Expect(kNotOnPathCaption, PromptAnswer::kNo);
  Prompt().Expect(kNotOnPathCaption, PromptAnswer::kYes);
  ChooseWith(kCmImageAppend, {away, away});
  ids = Images();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(FileOf(ids[2]), away);
  EXPECT_EQ(Prompt().Pending(), 0u);

  // The same title found first in the data set's folder: "Duplicate name on IMAGEPATH".
  const std::string twin = Copy(folder + "/carabus.gif", other.File("colours.gif"));
  Prompt().Expect(kDuplicateOnPathCaption, PromptAnswer::kYes);
  ChooseWith(kCmImageAppend, {twin});
  ASSERT_EQ(Images().size(), 4u);
  EXPECT_EQ(FileOf(Images()[3]), twin);

  // Substitute: the new file replaces the name of the selected image.
  page->SelectImageById(first);
  ChooseWith(kCmImageSubstitute, {here});
  EXPECT_EQ(FileOf(first), "ground beetle.gif");

  // A data set never saved has no folder to store names against.
  const std::string path = Data().GetDocPath();
  Data().SetDocPath("");
  Prompt().Expect(kNotSavedCaption, PromptAnswer::kOk);
  std::string name;
  EXPECT_FALSE(ChooseImageOrSoundFile(dialog, name, &Data(), false));
  Data().SetDocPath(path);
  EXPECT_EQ(Prompt().Pending(), 0u);
}

TEST_F(ImagesPageTest, ImagesAreReorderedByDragAndAltDownAndDeleted) {
  const int32_t a = Images()[0];
  const int32_t b = Data().AddImage("carabus.gif", "", kImageOwnerCharacter, charId, 0)->UniqueId();
  const int32_t c = Data().AddImage("wings.gif", "", kImageOwnerCharacter, charId, 0)->UniqueId();
  PumpEvents();
  ASSERT_EQ(page->List()->GetItemCount(), 4u);
  EXPECT_EQ(page->List()->RowText(2), "wings.gif");

  // Row 0 dragged onto row 1: it moves there and stays selected.
  TNivraImageDragList* list = page->List();
  const int h = list->RowHeight();
  const wxPoint start(10, h / 2);
  SendMouse(list, wxEVT_LEFT_DOWN, start, true);
  SendMouse(list, wxEVT_MOTION, start + wxPoint(0, 8), true);
  ASSERT_TRUE(list->IsDragging());
  const wxPoint onto(10, h + h / 2);
  SendMouse(list, wxEVT_MOTION, onto, true);
  SendMouse(list, wxEVT_LEFT_UP, onto, false);
  PumpEvents();
  EXPECT_EQ(Images(), (std::vector<int32_t>{b, a, c}));
  EXPECT_EQ(page->CurrentImageId(), a);
  EXPECT_EQ(list->GetSelection(), 1);

  // Dropped on the blank row: nothing moves.
  SendMouse(list, wxEVT_LEFT_DOWN, wxPoint(10, h + h / 2), true);
  SendMouse(list, wxEVT_MOTION, wxPoint(10, h + h / 2 + 8), true);
  ASSERT_TRUE(list->IsDragging());
  SendMouse(list, wxEVT_MOTION, wxPoint(10, 3 * h + h / 2), true);
  SendMouse(list, wxEVT_LEFT_UP, wxPoint(10, 3 * h + h / 2), false);
  PumpEvents();
  EXPECT_EQ(Images(), (std::vector<int32_t>{b, a, c}));
  EXPECT_EQ(list->GetSelection(), 1);

  // Alt+Down twice on row 2 of 3: to the end, not past it.
  Focus(list);
  wxUIActionSimulator sim;
  sim.Char(WXK_DOWN, wxMOD_ALT);
  PumpEvents();
  EXPECT_EQ(Images(), (std::vector<int32_t>{b, c, a}));
  sim.Char(WXK_DOWN, wxMOD_ALT);
  PumpEvents();
  EXPECT_EQ(Images(), (std::vector<int32_t>{b, c, a}));
  EXPECT_EQ(page->CurrentImageId(), a);

  // The blank row shows no image: Display and Delete are disabled.
  page->SelectImageById(0);
  EXPECT_EQ(page->CurrentImageId(), 0);
  EXPECT_FALSE(wxWindow::FindWindowById(kCmImageDelete, page)->IsEnabled());
  EXPECT_FALSE(page->Subject()->IsEnabled());

  // Delete asks; Cancel keeps the image, OK deletes it.
  page->SelectImageById(c);
  Prompt().Expect("CONFIRM", PromptAnswer::kCancel);
  page->RunCommand(kCmImageDelete);
  EXPECT_EQ(Images().size(), 3u);
  Prompt().Expect("CONFIRM", PromptAnswer::kOk);
  page->RunCommand(kCmImageDelete);
  PumpEvents();
  EXPECT_EQ(Images(), (std::vector<int32_t>{b, a}));
  EXPECT_EQ(Data().Image(c, false), nullptr);
  EXPECT_EQ(page->List()->GetItemCount(), 3u);

  // The context menu of the blank row offers only what needs no image.
  std::vector<int> offered;
  {
    ScopedMenuChooser chooser([&](const TMenuEntries& entries) {
      offered = MenuIds(entries);
      return 0;
    });
    const wxPoint below(10, list->GetClientSize().y - 2);
    SendMouse(list, wxEVT_RIGHT_DOWN, below, false);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, list->GetId(), list->ClientToScreen(below));
    menu.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(menu);
    PumpEvents();
  }
  EXPECT_EQ(offered, (std::vector<int>{kCmImageAppend, 0, kCmImageSettings, 0, kCmMenuCancel}));
  EXPECT_EQ(page->CurrentImageId(), 0);
}

TEST_F(ImagesPageTest, SoundsAreInsertedAppendedPlayedAndDeleted) {
  const int32_t image = page->CurrentImageId();
  ASSERT_NE(image, 0);
  WriteWholeFile(folder + "/call.wav", WavBytes(300));
  WriteWholeFile(folder + "/song.wav", WavBytes(300));
  WriteWholeFile(folder + "/hum.wav", WavBytes(300));
  ASSERT_EQ(page->Sounds()->GetCount(), 1u);
  EXPECT_EQ(page->Sounds()->GetString(0), kEmptySoundRow);
  EXPECT_FALSE(page->PlayButton()->IsEnabled());

  ChooseWith(kCmSoundInsert, {folder + "/call.wav"});
  ChooseWith(kCmSoundAppend, {folder + "/song.wav"});
  ASSERT_EQ(page->SoundIds().size(), 2u);
  EXPECT_EQ(page->Sounds()->GetString(0), "call.wav");
  EXPECT_EQ(page->Sounds()->GetString(1), "song.wav");
  // The second selected: a new sound goes between the first and the second.
  page->Sounds()->SetSelection(1);
  ChooseWith(kCmSoundInsert, {folder + "/hum.wav"});
  ASSERT_EQ(page->SoundIds().size(), 3u);
  EXPECT_EQ(page->Sounds()->GetString(1), "hum.wav");
  std::vector<std::string> stored;
  for (const TImageOverlay& o : Overlays(image))
    if (o.kind == kOverlaySound)
      stored.push_back(o.text);
  EXPECT_EQ(stored, (std::vector<std::string>{"call.wav", "hum.wav", "song.wav"}));

  // Play shows the stop picture; the end of the sound brings the play picture back.
  page->Sounds()->SetSelection(0);
  page->RunCommand(kCmSoundPlay);
  EXPECT_TRUE(page->ShowsStopPicture());
  EXPECT_TRUE(page->IsPlaying());
  EXPECT_TRUE(PumpEventsUntil([this] { return !page->IsPlaying(); }, 20));
  EXPECT_FALSE(page->ShowsStopPicture());
  // Pressed twice: stopped.
  page->RunCommand(kCmSoundPlay);
  page->RunCommand(kCmSoundPlay);
  EXPECT_FALSE(page->IsPlaying());
  EXPECT_FALSE(page->ShowsStopPicture());

  // Delete on "[empty]" does nothing; on a sound it deletes without a question.
  page->Sounds()->SetSelection(3);
  page->RunCommand(kCmSoundDelete);
  EXPECT_EQ(page->SoundIds().size(), 3u);
  page->Sounds()->SetSelection(1);
  page->RunCommand(kCmSoundDelete);
  PumpEvents();
  ASSERT_EQ(page->SoundIds().size(), 2u);
  EXPECT_EQ(page->Sounds()->GetString(1), "song.wav");

  // A sound playing while the editor closes is stopped with the page.
  page->Sounds()->SetSelection(0);
  page->RunCommand(kCmSoundPlay);
  EXPECT_TRUE(page->IsPlaying());
}

TEST_F(ImagesPageTest, DisplayOpensTheImageViewAndTheTabIsPictured) {
  const int32_t image = page->CurrentImageId();
  WriteWholeFile(folder + "/call.wav", WavBytes(200));
  Focus(page->Subject());
  TypeText("Upper surface, dorsal view");
  Focus(page->List());
  ChooseWith(kCmSoundInsert, {folder + "/call.wav"});
  dialog->Layout();
  PumpEvents();
  EXPECT_EQ(testsupport::Screenshot("char_edit_images.png"), 0);

  page->RunCommand(kCmImageDisplay);
  PumpEvents();
  TImageView* shown = nullptr;
  for (auto node = WxDoc()->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
    if (auto* v = dynamic_cast<TImageView*>(static_cast<wxView*>(node->GetData())))
      shown = v;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Data().GetProperty(17).value_or(0), image);
}

}  // namespace
}  // namespace nivra::testing
