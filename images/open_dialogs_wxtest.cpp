// The open dialogs with preview driven as a user would, under Xvfb: an
// initial URL, an invalid URL refused with its box, a pattern that gives no
// preview, the sound preview's button, and an image preview that runs over
// the dialog until Escape closes it. Boxes are answered by the scripted
// prompt; the modal dialog is driven by a script of steps run from timers.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <string>

#include "images/image_window_wx.h"
#include "images/open_dialogs_wx.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/media_samples.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/screenshot_wx.h"

namespace nivra {
namespace {

using testsupport::Click;
using testsupport::DialogScript;

// The resource name the script's steps wait for, which is the dialog loaded from it.
const char* const kDialogName = "OPENFILEWITHPREVIEWDIALOG";
class OpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::kSilentSink); }
  // Pumps pending events and yields a few times, so that calls queued with CallAfter and pending
  // destroys run before unexpected boxes are checked; the streamed [0] is evaluated only when the
  // check fails.
  void TearDown() override {
    for (int i = 0; i < 5; ++i) {
      wxTheApp->ProcessPendingEvents();
      wxYield();
    }
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  testing::ScopedDir dir_;
  ScriptedPrompt prompt;
  // Declared after prompt, so it is destroyed first and prompt outlives its installation.
  ScopedPrompt scope{prompt};
};

// The chooser has shown its folder and selected the file it was given.
bool FileChosen(TFileOpenPreviewDialog* d) {
  // Serves as a step condition: the script waits until the chooser reports a selected path.
  return !d->FileControl()->GetPath().empty();
}

TEST_F(OpenDialogTest, AnInitialUrlTicksTheBoxAndIsReturnedWhole) {
  TOpenFileData data;
  data.fileName = "http://example.org/pictures/carabus%20nemoralis.gif";
  data.filter = "GIF images (*.GIF)|*.GIF|All files (*.*)|*.*";
  // The title given replaces the resource's own.
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  EXPECT_EQ(dialog.GetTitle(), "Select Image To Add");
  EXPECT_TRUE(dialog.UseUrlBox()->GetValue());
  EXPECT_EQ(dialog.UrlField()->GetValue(), "http://example.org/pictures/carabus%20nemoralis.gif");
  // TakeInitialUrl moved the URL out, so the chooser proposes no file.
  EXPECT_EQ(dialog.FileControl()->GetFilename(), "");
  // wxID_OK is the "&Use" button of the resource.
  EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "&Use");
  EXPECT_EQ(dialog.PreviewButton()->GetLabel(), "&Preview");

  DialogScript script;
  script.Then(kDialogName, [](wxDialog* d) { Click(d, wxID_OK); });
  script.Start();
  // Execute blocks in ShowModal while the script's timer steps click the buttons.
  ASSERT_EQ(dialog.Execute(), wxID_OK);
  EXPECT_EQ(data.fileName, "http://example.org/pictures/carabus%20nemoralis.gif");
  EXPECT_EQ(data.fileTitle, "carabus%20nemoralis.gif");
  EXPECT_EQ(data.fileOffset, data.fileName.size() - data.fileTitle.size());
}

TEST_F(OpenDialogTest, AnInvalidUrlIsRefusedWithItsBoxAndTheDialogStays) {
  TOpenFileData data;
  data.initialDir = testing::kBeetleSamples;
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  // Declares the one box this test allows; any other box counts as unexpected in TearDown.
  prompt.Expect("URL invalid", PromptAnswer::kOk);
  DialogScript script;
  script.Then(kDialogName, [&](wxDialog* d) {
    dialog.UseUrlBox()->SetValue(true);
    dialog.UrlField()->SetValue("abc");
    Click(d, wxID_OK);
    // AcceptURL returned true without ending, so OnUse did not try the file and the dialog is
    // still modal.
    EXPECT_TRUE(d->IsModal());
    EXPECT_EQ(wxWindow::FindFocus(), dialog.UrlField());
    // The second, valid URL ends the dialog with OK.
    dialog.UrlField()->SetValue("https://example.org/beetle.jpg");
    Click(d, wxID_OK);
  });
  script.Start();
  ASSERT_EQ(dialog.Execute(), wxID_OK);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "Please enter a valid, fully-qualified URL in the space provided");
  EXPECT_EQ(data.fileName, "https://example.org/beetle.jpg");
}

TEST_F(OpenDialogTest, APatternGivesNoPreviewAndCancelReturnsCancel) {
  TOpenFileData data;
  data.fileName = "http://example.org/*.gif";
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  DialogScript script;
  script.Then(kDialogName, [&](wxDialog* d) {
    // The URL with '*' makes PreviewTextFor return empty, so no window opens, and since CheckURL
    // is never reached, no box is shown.
    Click(d, XRCID("IDC_PREVIEW"));
    EXPECT_EQ(dialog.PreviewWindow(), nullptr);
    Click(d, wxID_CANCEL);
  });
  script.Start();
  EXPECT_EQ(dialog.Execute(), wxID_CANCEL);
  EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(OpenDialogTest, TheSoundPreviewTogglesItsButtonAndStopsAtTheEnd) {
  TOpenFileData data;
  data.fileName = dir_.File("bird call.wav");
  // The sound must exist on disk, since the default flags require an existing file.
  testing::WriteWholeFile(data.fileName, testing::WavBytes(300));
  data.filter = "Sound files (*.WAV;*.MID)|*.WAV;*.MID|All files (*.*)|*.*";
  TSoundOpenPreviewDialog dialog(nullptr, data, "Select Sound To Add");
  std::string playing;
  std::string afterStop;
  std::string afterEnd;
  DialogScript script;
  script
      .Then(
          kDialogName,
          [&](wxDialog* d) {
            // Pressed twice: playing, then stopped.
            Click(d, XRCID("IDC_PREVIEW"));
            playing = dialog.PreviewButton()->GetLabel().utf8_string();
            EXPECT_TRUE(dialog.IsPlaying());
            // The second press stops the sound and turns the label back.
            Click(d, XRCID("IDC_PREVIEW"));
            afterStop = dialog.PreviewButton()->GetLabel().utf8_string();
            EXPECT_FALSE(dialog.IsPlaying());
            // Pressed once: it plays to its end and the button turns back.
            Click(d, XRCID("IDC_PREVIEW"));
            // The third play is left running for the next step, whose condition waits for its end.
            EXPECT_TRUE(dialog.IsPlaying());
          },
          [&](wxDialog*) { return FileChosen(&dialog); })
      .Then(
          kDialogName,
          [&](wxDialog* d) {
            // Runs only once the sound has ended by itself and the call queued through CallAfter
            // has stopped it.
            afterEnd = dialog.PreviewButton()->GetLabel().utf8_string();
            Click(d, wxID_OK);
          },
          [&](wxDialog*) { return !dialog.IsPlaying(); });
  script.Start();
  ASSERT_EQ(dialog.Execute(), wxID_OK);
  EXPECT_EQ(playing, "Sto&p");
  EXPECT_EQ(afterStop, "&Preview");
  EXPECT_EQ(afterEnd, "&Preview");
  EXPECT_EQ(data.fileName, dir_.File("bird call.wav"));
  EXPECT_EQ(data.fileTitle, "bird call.wav");
  // The chooser still shows the first filter, which is stored back as 1.
  EXPECT_EQ(data.filterIndex, 1);
}

TEST_F(OpenDialogTest, ClosingTheDialogStopsItsSound) {
  TOpenFileData data;
  data.fileName = dir_.File("long.wav");
  testing::WriteWholeFile(data.fileName, testing::WavBytes(3000));
  TSoundOpenPreviewDialog dialog(nullptr, data, "Select Sound To Add");
  DialogScript script;
  script.Then(
      kDialogName,
      [&](wxDialog* d) {
        Click(d, XRCID("IDC_PREVIEW"));
        EXPECT_TRUE(dialog.IsPlaying());
        // Cancel ends through the EndModal override, which stops the sound first.
        Click(d, wxID_CANCEL);
      },
      [&](wxDialog*) { return FileChosen(&dialog); });
  script.Start();
  EXPECT_EQ(dialog.Execute(), wxID_CANCEL);
  // The sound is stopped and the label restored even though the dialog was cancelled.
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_EQ(dialog.PreviewButton()->GetLabel(), "&Preview");
}

TEST_F(OpenDialogTest, AnImagePreviewRunsOverTheDialogUntilEscapeClosesIt) {
  TOpenFileData data;
  data.fileName = testing::kBeetleSamples + "carabus.gif";
  // The upper-case patterns still match "carabus.gif" through ToolkitFilter's letter classes.
  data.filter = "Image files (*.GIF;*.JPG;*.BMP;*.AVI)|*.GIF;*.JPG;*.BMP;*.AVI|All files (*.*)|*.*";
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  bool previewShown = false;
  bool editMode = true;
  bool dialogEnabledMeanwhile = true;
  DialogScript script;
  script
      .Then(
          kDialogName, [&](wxDialog* d) { Click(d, XRCID("IDC_PREVIEW")); },
          [&](wxDialog*) { return FileChosen(&dialog); })
      .Then(
          kDialogName,
          [&](wxDialog*) {
            // Runs inside the nested loop of Preview, while the preview window is open over the
            // dialog.
            TImageWindow* w = dialog.PreviewWindow();
            previewShown = w->IsShown() && w->Loader().ImageValid();
            // Preview sets edit mode off, and the test expects false.
            editMode = w->EditMode();
            // The wxWindowDisabler in Preview has disabled the dialog.
            dialogEnabledMeanwhile = dialog.IsEnabled();
            EXPECT_EQ(testsupport::Screenshot("media_open_dialog.png"), 0);
            // A real key press: the preview takes input over the dialog.
            w->Raise();
            w->Canvas()->SetFocus();
            // Escape closes the window, whose destruction exits the nested loop and lets Preview
            // return.
            wxUIActionSimulator().Char(WXK_ESCAPE);
          },
          [&](wxDialog*) {
            TImageWindow* w = dialog.PreviewWindow();
            // This step runs only once the window is shown with a valid image.
            return w != nullptr && w->IsShown() && w->Loader().ImageValid();
          })
      .Then(
          kDialogName, [&](wxDialog* d) { Click(d, wxID_CANCEL); },
          [&](wxDialog*) { return dialog.PreviewWindow() == nullptr; });
  script.Start();
  EXPECT_EQ(dialog.Execute(), wxID_CANCEL);
  EXPECT_TRUE(previewShown);
  EXPECT_FALSE(editMode);
  EXPECT_FALSE(dialogEnabledMeanwhile);
  // The dialog is enabled again once the disabler's scope has ended.
  EXPECT_TRUE(dialog.IsEnabled());
}

TEST_F(OpenDialogTest, APreviewThatCannotOpenLeavesNoWindow) {
  TOpenFileData data;
  data.fileName = dir_.File("not a picture.gif");
  testing::WriteWholeFile(data.fileName, "only a few words, not a picture of any kind");
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  // The one box allowed, shown by the image window when the file cannot be opened or decoded.
  prompt.Expect("Error", PromptAnswer::kOk);  // the image window's own box
  size_t boxes = 0;
  DialogScript script;
  script.Then(
      kDialogName,
      [&](wxDialog* d) {
        Click(d, XRCID("IDC_PREVIEW"));
        // The failed load destroyed the window, leaving window_ null.
        EXPECT_EQ(dialog.PreviewWindow(), nullptr);
        // Counted here, before Cancel, so that the box is known to come from the preview.
        boxes = prompt.Shown().size();
        Click(d, wxID_CANCEL);
      },
      [&](wxDialog*) { return FileChosen(&dialog); });
  script.Start();
  EXPECT_EQ(dialog.Execute(), wxID_CANCEL);
  EXPECT_EQ(boxes, 1u);
  EXPECT_EQ(prompt.Shown().at(0).text, "Unknown image file format!");
  // No image window stays shown among the top-level windows after the failure.
  for (wxWindow* w : wxTopLevelWindows)
    EXPECT_FALSE(dynamic_cast<TImageWindow*>(w) != nullptr && w->IsShown());
}

TEST_F(OpenDialogTest, ShownAgainItStartsWhereTheLastChoiceWas) {
  // A caller that turns the choice down shows the dialog again: the user
  // finds the folder and the file they chose, not the chooser's own start.
  for (const char* name : {"aphodius.gif", "chosen.gif", "zabrus.gif"})
    testing::WriteWholeFile(dir_.File(name), "GIF89a");
  const std::string chosen = dir_.File("chosen.gif");
  TOpenFileData data;
  data.initialDir = dir_.path();
  TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
  wxFileCtrl* files = dialog.FileControl();
  auto state = [&](wxDialog*) {
    return testsupport::FileControlState(files) + ", wanted \"" + chosen + "\"";
  };
  DialogScript first;
  // The step clicks Use only once HoldsFile reports the chosen file.
  first.Then(
      kDialogName, [](wxDialog* d) { Click(d, wxID_OK); },
      [&](wxDialog*) { return testsupport::HoldsFile(files, chosen); }, state);
  first.Start();
  ASSERT_EQ(dialog.Execute(), wxID_OK);
  ASSERT_EQ(data.fileName, chosen);

  // Nothing is selected for it this time: the dialog must hold the file itself.
  std::string folderShown;
  DialogScript again;
  // Nothing selects the file this time, so the condition holds only if Execute restored the path
  // kept by EndModal.
  again.Then(
      kDialogName,
      [&](wxDialog* d) {
        folderShown = files->GetDirectory().utf8_string();
        Click(d, wxID_OK);
      },
      [&](wxDialog*) { return files->GetPath().utf8_string() == chosen; }, state);
  again.Start();
  ASSERT_EQ(dialog.Execute(), wxID_OK);
  // Execute's SetPath restored the folder along with the file.
  EXPECT_EQ(folderShown, dir_.path());
  EXPECT_EQ(data.fileName, chosen);
}

TEST_F(OpenDialogTest, TheCentredDialogsAnswerFillsTheData) {
  TOpenFileData data;
  data.fileName = "old.gif";
  // With an answerer set, Execute calls it instead of showing a dialog.
  TCenteredFileOpenDialog::SetAnswerer([](TOpenFileData& d, const wxString& title) {
    // No title was given, so the constructor used "Open".
    EXPECT_EQ(title, "Open");
    SetChosenFile(d, "/data/pictures/new.gif", 2);
    return wxID_OK;
  });
  TCenteredFileOpenDialog dialog(nullptr, data);
  EXPECT_EQ(dialog.Execute(), wxID_OK);
  // Cleared so that later dialogs in this process are shown again.
  TCenteredFileOpenDialog::SetAnswerer(nullptr);
  EXPECT_EQ(data.fileName, "/data/pictures/new.gif");
  // Filled by SetChosenFile inside the answerer.
  EXPECT_EQ(data.fileTitle, "new.gif");
  EXPECT_EQ(data.filterIndex, 2);
}

}  // namespace
}  // namespace nivra
