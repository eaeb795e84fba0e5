// The annotation editor's small utilities and dialogs: the colour swatch,
// the image-path validator, the centred dialog, the file chooser, the
// character and item chooser, the sound chooser, the emulated screen size
// and the About box.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "annotator/shell/centered_dialog_wx.h"
#include "annotator/shell/char_list_dialog_wx.h"
#include "annotator/shell/file_chooser_wx.h"
#include "annotator/shell/overlay_fonts_wx.h"
#include "annotator/shell/path_validator_wx.h"
#include "annotator/shell/small_dialogs_wx.h"
#include "images/open_dialogs_wx.h"
#include "platform/scripted_prompt.h"
#include "shell/color_control_wx.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/screenshot_wx.h"
#include "tests/support/window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using nivra::TColorControl;
using nivra::TPlainColourRule;

// Reads one pixel as a wxColour, so expectations can compare it with stock colours such as *wxRED.
wxColour At(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Paints a 40 by 10 swatch and samples x=2 in the left half and x=30 in the right. Row 1 is white
// on the left and black on the right, and rows 4 and 5 carry the colour.
TEST(UtilitiesTest, ColourSwatchShowsTheColourOrTheInverse) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "swatch");
  auto* swatch =
      new TColorControl(frame, wxID_ANY, 0x0000FF, TPlainColourRule::kTopByteClear);  // red
  const wxRect r(0, 0, 40, 10);
  auto paint = [&] {
    // The inner scope ends the memory DC before ConvertToImage, so the painting is finished and
    // the bitmap is no longer selected into the DC.
    wxBitmap bitmap(r.width, r.height, 24);
    {
      wxMemoryDC dc(bitmap);
      swatch->PaintSwatch(dc, r);
    }
    return bitmap.ConvertToImage();
  };
  wxImage image = paint();
  EXPECT_EQ(At(image, 2, 1), *wxWHITE);
  EXPECT_EQ(At(image, 30, 1), *wxBLACK);
  EXPECT_EQ(At(image, 2, 4), *wxRED);  // rows 4 and 5 of 10
  EXPECT_EQ(At(image, 30, 5), *wxRED);
  // Row 6 is back to the black half, so the band of colour covers only rows 4 and 5.
  EXPECT_EQ(At(image, 30, 6), *wxBLACK);
  // Something in the top byte: no plain colour, the inverse of the halves.
  swatch->SetColor(0x01000000);
  image = paint();
  EXPECT_EQ(At(image, 2, 4), *wxBLACK);
  EXPECT_EQ(At(image, 30, 4), *wxWHITE);
  // The editor's rule: bit 26 marks a colour of its own.
  EXPECT_TRUE(nivra::IsPlainColour(0x040000FF, TPlainColourRule::kOwnColourBit));
  EXPECT_FALSE(nivra::IsPlainColour(0x000000FF, TPlainColourRule::kOwnColourBit));
  EXPECT_FALSE(nivra::IsPlainColour(0x040000FF, TPlainColourRule::kTopByteClear));
  EXPECT_EQ(swatch->GetName(), "ColorStatic");
  // Destroy defers the frame's deletion, and pumping events lets it finish before the test ends.
  frame->Destroy();
  nivra::testing::PumpEvents();
}

// Relative entries are taken against dir, where only "pics" exists. Both "missing" and "also" are
// bad, but the message names only the first.
TEST(UtilitiesTest, PathValidatorShowsTheFirstBadEntry) {
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/pics");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "path");
  auto* field = new wxTextCtrl(frame, wxID_ANY, "pics;http://h/x/");
  field->SetValidator(TPathValidator(dir.path()));
  EXPECT_TRUE(field->GetValidator()->Validate(frame));
  field->SetValue("pics;missing;also");
  // The prompt with the caption "BAD PATH" is expected and answered with OK.
  prompt.Expect("BAD PATH", PromptAnswer::kOk);
  EXPECT_FALSE(field->GetValidator()->Validate(frame));
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "Temporary image path string is invalid or contains the name of a directory which "
            "does not exist: missing");
  // No prompt other than the one expected was raised.
  EXPECT_TRUE(prompt.Unexpected().empty());
  frame->Destroy();
  nivra::testing::PumpEvents();
}

// With the frame at 100,100 and 600 by 400, both centres should lie within 2 pixels of each other.
TEST(UtilitiesTest, CentredDialogAndTextHeights) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 100), wxSize(600, 400));
  // The frame is shown and events are pumped, so its rect is settled before the dialog centres
  // itself against it.
  frame->Show();
  nivra::testing::PumpEvents();
  auto* dialog = new TCenteredDialog(frame, "");
  dialog->SetSize(200, 100);
  dialog->Show();
  nivra::testing::PumpEvents();
  const wxRect f = frame->GetRect();
  const wxRect d = dialog->GetRect();
  EXPECT_NEAR(d.x + d.width / 2, f.x + f.width / 2, 2);
  EXPECT_NEAR(d.y + d.height / 2, f.y + f.height / 2, 2);
  dialog->Destroy();
  frame->Destroy();
  nivra::testing::PumpEvents();

  // A font of the data set 30 pixels high is taller on the screen than one
  // of 12, whatever the display's resolution.
  TOverlayFont big;
  big.height = -30;
  TOverlayFont small;
  small.height = -12;
  // Built from default window metrics. A null font still gives a positive height, and the border
  // is 1 pixel.
  TScreenTextHeights heights(TWindowMetrics{});
  EXPECT_GT(heights.TextHeight(&big), heights.TextHeight(&small));
  EXPECT_GE(heights.TextHeight(&big), 30);
  EXPECT_GT(heights.TextHeight(nullptr), 0);
  EXPECT_EQ(heights.BorderHeight(), 1);
}

// The answerer stands in for the modal open dialog. It records what it was given, then picks a
// file with filter index 2.
TEST(UtilitiesTest, FileChooserPassesTheRequestToTheCentredDialogs) {
  nivra::TOpenFileData seen;
  wxString seenTitle;
  nivra::TCenteredFileOpenDialog::SetAnswerer(
      [&](nivra::TOpenFileData& data, const wxString& title) {
        seen = data;
        seenTitle = title;
        nivra::SetChosenFile(data, "/pics/Leaf.GIF", 2);
        return int(wxID_OK);
      });
  TWxFileChooser chooser(nullptr);
  TFileChooserRequest request;
  request.title = "Open Image to Insert";
  request.folder = "/data/set";
  request.filter = kImageFileFilter;
  request.filterIndex = 6;
  auto chosen = chooser.Choose(request);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, "/pics/Leaf.GIF");  // as on disk
  EXPECT_EQ(chosen->filterIndex, 2);
  EXPECT_EQ(seenTitle, "Open Image to Insert");
  // The request's folder and filter index reach the dialog as initialDir and filterIndex, and the
  // open dialog requires the file to exist.
  EXPECT_EQ(seen.initialDir, "/data/set");
  EXPECT_EQ(seen.filterIndex, 6);
  EXPECT_TRUE(seen.flags & nivra::kOpenFileMustExist);
  EXPECT_TRUE(seen.filter.ends_with("*.AVI|All files (*.*)|*")) << seen.filter;

  // A cancelled dialog makes Choose return an empty optional.
  nivra::TCenteredFileOpenDialog::SetAnswerer(
      [](nivra::TOpenFileData&, const wxString&) { return int(wxID_CANCEL); });
  EXPECT_FALSE(chooser.Choose(request));
  // Resetting the hook means later code no longer reaches these lambdas.
  nivra::TCenteredFileOpenDialog::SetAnswerer(nullptr);

  TFileChooserRequest saw;
  TCenteredFileSaveDialog::SetAnswerer([&](const TFileChooserRequest& r) {
    saw = r;
    return std::optional<TFileChooserResult>({"/data/set/cimages", 1});
  });
  // With save set, Choose goes to the save dialog's answerer. The name "cimages." reaches it
  // unchanged, and the answer's path comes back as given.
  request.save = true;
  request.title = "Save *CHARACTER IMAGES Directive As";
  request.name = "cimages.";
  chosen = chooser.Choose(request);
  TCenteredFileSaveDialog::SetAnswerer(nullptr);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->path, "/data/set/cimages");
  EXPECT_EQ(saw.title, "Save *CHARACTER IMAGES Directive As");
  EXPECT_EQ(saw.name, "cimages.");
}

// The chooser over a small data set: three characters, the second excluded,
// the third illustrated.
class CharListDialogTest : public ::testing::Test {
 protected:
  // The mask excludes the second character. charFigures[2] gets one figure, and entry 2 is later
  // drawn bold. The character filter is static and outlives a dialog, so it is reset here and in
  // TearDown.
  void SetUp() override {
    TTorvexFixture f;
    // The name holds a Latin-1 é; the list's entry text is expected to show it as UTF-8 bytes.
    f.characters = {{"Leaf shape", {"a"}, {}, 1}, {"P\xE9tal colour", {"b"}, {}, 1}};
    f.mask = std::vector<bool>{true, false, true};
    f.items = {"Acacia", "Betula"};
    ASSERT_TRUE(opened.Open(f, dir.path()));
    TFigureInfo figure;
    figure.fileName = "leaf.gif";
    ds.charFigures[2].push_back(figure);
    TCharListDialog::CharacterFilter() = kListAll;
  }
  void TearDown() override { TCharListDialog::CharacterFilter() = kListAll; }

  // SetValue on a radio button sends no event, so the radio event is built and processed by hand
  // to run the dialog's filter handler.
  static void Radio(TCharListDialog& d, int filter) {
    wxRadioButton* button = d.FilterButton(filter);
    button->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, button->GetId());
    e.SetEventObject(button);
    e.SetInt(1);
    button->GetEventHandler()->ProcessEvent(e);
  }

  testing::TempDir dir;
  TOpenedFixture opened;
  FileInfoBlock& ds = opened.ds;
};

TEST_F(CharListDialogTest, FindsFiltersAndChooses) {
  {
    TCharListDialog d(nullptr, kCharacterList, ds, "Select Character", "Character &list:");
    EXPECT_EQ(d.GetTitle(), "Select Character");
    EXPECT_EQ(d.GetName(), "CharListDialog");
    EXPECT_EQ(XRCCTRL(d, "ID_CHAR_LIST_LABEL", wxStaticText)->GetLabel(), "Character &list:");
    // The combo box stays empty and disabled; "Find &Next" waits for a text.
    EXPECT_EQ(d.ShowCombo()->GetCount(), 0u);
    EXPECT_FALSE(d.ShowCombo()->IsEnabled());
    EXPECT_FALSE(d.FindNextButton()->IsEnabled());
    EXPECT_TRUE(d.FilterButton(kListAll)->GetValue());
    ASSERT_EQ(d.List()->GetItemCount(), 3u);
    // The selection starts at the first entry. Only entry 2, the character with a figure, is drawn
    // bold.
    EXPECT_EQ(d.List()->GetSelection(), 0);
    EXPECT_TRUE(d.List()->DrawsBold(2));
    EXPECT_FALSE(d.List()->DrawsBold(0));
    EXPECT_EQ(CharListEntryText(d.List()->Entries()[2]), "3. P\xC3\xA9tal colour");

    // Typing searches from the selection on, in any case; Find Next wraps.
    d.FindText()->SetValue("COL");
    EXPECT_TRUE(d.FindNextButton()->IsEnabled());
    // "COL" matches "Pétal colour" at entry 2 regardless of case.
    EXPECT_EQ(d.List()->GetSelection(), 2);
    nivra::testsupport::Click(&d, "ID_FIND_NEXT");
    EXPECT_EQ(d.List()->GetSelection(), 2);  // the only match, found again
    d.FindText()->SetValue("");
    EXPECT_FALSE(d.FindNextButton()->IsEnabled());
    // Chosen is the 1-based number, so selection 2 gives 3.
    EXPECT_EQ(d.Chosen(), 3);

    // The excluded character gives nothing.
    d.List()->SetSelection(1);
    EXPECT_EQ(d.Chosen(), 0);

    // Without figures, entry 2 drops out and 2 of 3 entries remain. The choice is stored in the
    // static filter.
    Radio(d, kListWithoutFigures);
    EXPECT_EQ(d.List()->GetItemCount(), 2u);
    EXPECT_EQ(TCharListDialog::CharacterFilter(), kListWithoutFigures);
  }
  // The items chooser starts with the filter the characters chooser left.
  TCharListDialog items(nullptr, kItemList, ds, "Select Item", "Item &list:");
  EXPECT_TRUE(items.FilterButton(kListWithoutFigures)->GetValue());
  // Neither item has a figure, so "without figures" lists both and "with figures" lists none. An
  // empty list gives 0.
  EXPECT_EQ(items.List()->GetItemCount(), 2u);
  Radio(items, kListWithFigures);
  EXPECT_EQ(items.List()->GetItemCount(), 0u);
  EXPECT_EQ(items.Chosen(), 0);
}

TEST_F(CharListDialogTest, OkAndDoubleClickReturnTheNumber) {
  TCharListDialog d(nullptr, kCharacterList, ds, "Select Character", "Character &list:");
  nivra::testsupport::DialogScript script;
  // The step runs once the dialog named "CharListDialog" is shown modally. It selects entry 2 and
  // presses OK, so Execute returns 3.
  script.Then("CharListDialog", [](wxDialog* top) {
    auto* dialog = static_cast<TCharListDialog*>(top);
    dialog->List()->SetSelection(2);
    dialog->Update();
    nivra::testing::PumpEvents();
    EXPECT_EQ(nivra::testsupport::Screenshot("kv_char_list_dialog.png"), 0);
    nivra::testsupport::Click(dialog, wxID_OK);
  });
  script.Start();
  EXPECT_EQ(d.Execute(), 3);

  nivra::testsupport::DialogScript again;
  again.Then("CharListDialog", [](wxDialog* top) {
    auto* dialog = static_cast<TCharListDialog*>(top);
    dialog->List()->SetSelection(0);
    // A double-click on entry 0 is sent by hand and ends the dialog with 1. Cancel gives 0.
    wxCommandEvent e(wxEVT_LISTBOX_DCLICK, dialog->List()->GetId());
    e.SetEventObject(dialog->List());
    e.SetInt(0);
    dialog->List()->GetEventHandler()->ProcessEvent(e);
  });
  again.Start();
  EXPECT_EQ(d.Execute(), 1);

  nivra::testsupport::DialogScript cancel;
  cancel.Then("CharListDialog", [](wxDialog* top) { nivra::testsupport::Click(top, wxID_CANCEL); });
  cancel.Start();
  EXPECT_EQ(d.Execute(), 0);
}

TEST(SmallDialogWindowTest, SoundChooserPlaysBrowsesAndDeletes) {
  nivra::testing::UseSilentAudioSink();
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  testing::TempDir dir;
  // One real WAV file and one text file with a .wav name, so both the playing path and the error
  // path can be driven.
  dir.Write("bird.wav", nivra::testing::WavBytes(3000));
  dir.Write("not-a-sound.wav", "plain text");
  // The name is relative to the folder, and hasSound enables "De&lete sound".
  TSoundDialogData data{"bird.wav", dir.path(), true};
  TScriptedFileChooser browse;
  {
    TSoundFileOpenDialog d(nullptr, data, "Select sound file", &browse);
    EXPECT_EQ(d.GetName(), "OpenSoundFileDialog");
    EXPECT_TRUE(d.DeleteButton()->IsEnabled());
    EXPECT_EQ(d.FileField()->GetValue(), "bird.wav");
    // Play twice: the second press stops the sound.
    d.PlayOrStop();
    EXPECT_TRUE(d.IsPlaying());
    EXPECT_EQ(d.PlayButton()->GetLabel(), "&Stop sound");
    d.PlayOrStop();
    EXPECT_FALSE(d.IsPlaying());
    EXPECT_EQ(d.PlayButton()->GetLabel(), "&Play sound");
    // A file that does not play.
    d.FileField()->ChangeValue("not-a-sound.wav");
    prompt.Expect("PLAY ERROR", nivra::PromptAnswer::kOk);
    d.PlayOrStop();
    EXPECT_FALSE(d.IsPlaying());
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Unable to play this file.");
    // A pattern plays nothing.
    d.FileField()->ChangeValue("*.WAV");
    d.PlayOrStop();
    EXPECT_FALSE(d.IsPlaying());

    // Browse opens where the named file lies, with the sound filters.
    browse.Answer(dir.File("bird.wav"));
    d.FileField()->ChangeValue("bird.wav");
    nivra::testsupport::Click(&d, "ID_SOUND_BROWSE");
    ASSERT_EQ(browse.Requests().size(), 1u);
    EXPECT_EQ(browse.Requests()[0].folder, dir.path());
    EXPECT_EQ(browse.Requests()[0].name, "bird.wav");
    EXPECT_EQ(browse.Requests()[0].filter, kSoundFileFilter);
    EXPECT_EQ(d.FileField()->GetValue(), dir.File("bird.wav"));

    // Closing while a sound plays stops it; OK gives the full path.
    nivra::testsupport::DialogScript script;
    script.Then("OpenSoundFileDialog", [](wxDialog* top) {
      auto* dialog = static_cast<TSoundFileOpenDialog*>(top);
      dialog->PlayOrStop();
      EXPECT_TRUE(dialog->IsPlaying());
      nivra::testing::PumpEvents();
      EXPECT_EQ(nivra::testsupport::Screenshot("kv_sound_dialog.png"), 0);
      nivra::testsupport::Click(dialog, wxID_OK);
      EXPECT_FALSE(dialog->IsPlaying());
    });
    script.Start();
    EXPECT_EQ(d.Execute(), wxID_OK);
  }
  // After OK, fileName holds the full path and folder holds that file's folder.
  EXPECT_EQ(data.fileName, dir.File("bird.wav"));
  EXPECT_EQ(data.folder, dir.path());

  // A name that names no file keeps the dialog open; Delete gives 102.
  TSoundFileOpenDialog d(nullptr, data, "Select sound file", &browse);
  // The refusal of a name that names no file uses the dialog's title as its caption and is
  // answered with OK.
  prompt.Expect("Select sound file", nivra::PromptAnswer::kOk);
  nivra::testsupport::DialogScript script;
  script.Then("OpenSoundFileDialog", [](wxDialog* top) {
    auto* dialog = static_cast<TSoundFileOpenDialog*>(top);
    dialog->FileField()->ChangeValue("missing.wav");
    nivra::testsupport::Click(dialog, wxID_OK);
    EXPECT_TRUE(dialog->IsShown());
    nivra::testsupport::Click(dialog, "ID_DELETE_SOUND");
  });
  script.Start();
  EXPECT_EQ(d.Execute(), kIdDeleteSound);
  EXPECT_EQ(data.fileName, dir.File("bird.wav"));  // unchanged
  EXPECT_TRUE(prompt.Unexpected().empty());
  // No expected prompt is left unused.
  EXPECT_EQ(prompt.Pending(), 0u);

  // Without a sound "De&lete sound" is grey.
  data.hasSound = false;
  TSoundFileOpenDialog none(nullptr, data, "Select sound file", &browse);
  EXPECT_FALSE(none.DeleteButton()->IsEnabled());
}

TEST(SmallDialogWindowTest, EmulatedSizeAndAbout) {
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  uint16_t width = 1280;
  uint16_t height = 480;
  {
    // The width of 1280 exceeds the screen's 800, so the field shows 800. The height of 480 fits
    // within 600 and is kept.
    TEmulateResDialog d(nullptr, width, height, 800, 600);
    EXPECT_EQ(d.GetTitle(), "Emulate screen size");
    EXPECT_EQ(d.WidthField()->GetValue(), "800");  // at most the screen's
    EXPECT_EQ(d.HeightField()->GetValue(), "480");
    nivra::testsupport::DialogScript script;
    script.Then("EmulationSizeDlg", [&prompt](wxDialog* top) {
      auto* dialog = static_cast<TEmulateResDialog*>(top);
      dialog->WidthField()->ChangeValue("900");  // beyond the screen: refused
      // The refusal of 900 is expected under the caption "KELVARON". The dialog stays open for the
      // second try.
      prompt.Expect("KELVARON", nivra::PromptAnswer::kOk);
      nivra::testsupport::Click(dialog, wxID_OK);
      EXPECT_TRUE(dialog->IsShown());
      dialog->WidthField()->ChangeValue("640");
      nivra::testsupport::Click(dialog, wxID_OK);
    });
    script.Start();
    EXPECT_EQ(d.Execute(), wxID_OK);
  }
  // OK writes back 640, and the height keeps 480 because its field was never changed. Exactly one
  // prompt was shown.
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(prompt.Shown().size(), 1u);
  EXPECT_TRUE(prompt.Unexpected().empty());

  TKelvaronAboutBox about(nullptr);
  EXPECT_EQ(about.GetTitle(), "About KELVARON");
  EXPECT_TRUE(about.VersionText().StartsWith("Version "));
  EXPECT_TRUE(about.DateText().StartsWith("Creation date: ")) << about.DateText();
}

}  // namespace
}  // namespace kelvarn
