/*
 * Drives the progress dialog and the item questions through the real event loop. Each test
 * schedules clicks with Later and then calls a method that waits inside the dialog, so the
 * scheduled action runs during that wait. The tests check the labels seen while waiting, the main
 * frame's enabled state, abort latching and the answers the item questions return.
 */
#include "directives/status_dialog_wx.h"
#include "tests/support/window_test_wx.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

namespace nivra {
namespace {

// Runs `action` once after `ms` milliseconds, from the event loop that is
// pumping then (the dialog's waits pump it).
using testing::Later;

using testing::ClickButtonOf;

// Each test gets a fresh, shown main frame to serve as the parent that must be disabled while a
// dialog lives.
class StatusDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
  }
  void TearDown() override { frame->Destroy(); }
  wxFrame* frame = nullptr;
};

// The inner scope destroys the display, which deletes the dialog, so the frame must be enabled
// again after it.
TEST_F(StatusDialogTest, OtherWindowsAreDisabledWhileItLives) {
  {
    TWxDirectivesUi ui(frame, TStatusDialog::Kind::kImport);
    EXPECT_TRUE(ui.OpenStatus("/data"));
    EXPECT_FALSE(ui.OpenStatus("/data"));
    ASSERT_NE(ui.Dialog(), nullptr);
    EXPECT_EQ(ui.Dialog()->GetTitle(), "Import Status");
    EXPECT_EQ(ui.Dialog()->FieldText(kStatusDirectory), "/data");
    EXPECT_FALSE(frame->IsEnabled());
    EXPECT_TRUE(ui.Dialog()->IsEnabled());
  }
  EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(StatusDialogTest, ErrorPausesUntilContinue) {
  TWxDirectivesUi ui(frame, TStatusDialog::Kind::kExport);
  ui.OpenStatus("/x");
  TStatusDialog* d = ui.Dialog();
  EXPECT_EQ(d->GetTitle(), "Export Status");
  std::string labelWhilePaused;
  // Fires during the error pause: it reads the paused label, then clicks Continue, which lets
  // ShowError return.
  Later later(100, [&] {
    labelWhilePaused = d->Button1Label();
    ClickButtonOf(d, kStatusButton1);
  });
  ui.ShowError("Bad or missing delimiter");
  EXPECT_EQ(labelWhilePaused, "Continue");
  EXPECT_EQ(d->Button1Label(), "Pause");
  EXPECT_EQ(d->Model().GetState(), TStatusModel::kRunning);
  EXPECT_EQ(std::string(dynamic_cast<wxTextCtrl*>(d->FindWindow(kStatusMessage))->GetValue()),
            "Bad or missing delimiter");

  // With the box cleared an error shows without waiting.
  ui.SetPauseOnErrors(false);
  // With the pause box cleared, ShowError returns without waiting, so no Later is scheduled.
  ui.ShowError("second");
  EXPECT_EQ(d->Model().GetState(), TStatusModel::kRunning);
  ui.ShowWarning("careful");
  EXPECT_EQ(d->Model().MessageKind(), "Warning message:");
}

TEST_F(StatusDialogTest, PauseThenContinueWaitsInsideTheProgressUpdate) {
  TWxDirectivesUi ui(frame, TStatusDialog::Kind::kImport);
  ui.OpenStatus("/x");
  TStatusDialog* d = ui.Dialog();
  std::vector<std::string> seen;
  // Timeline: pause at 50 ms, label sampled at 250 ms while still paused, resume at 400 ms, all
  // inside the 700 ms pumping loop below.
  Later pause(50, [&] { ClickButtonOf(d, kStatusButton1); });  // waits inside this click
  Later look(250, [&] { seen.push_back(d->Button1Label()); });
  Later resume(400, [&] { ClickButtonOf(d, kStatusButton1); });
  // The operation pumps until the pause is over.
  const auto start = wxGetLocalTimeMillis();
  while (wxGetLocalTimeMillis() - start < 700)
    ui.PumpMessage() || (wxMilliSleep(5), true);
  EXPECT_EQ(seen, (std::vector<std::string>{"Continue"}));
  EXPECT_EQ(d->Button1Label(), "Pause");
  EXPECT_FALSE(ui.Aborted());
}

TEST_F(StatusDialogTest, CancelWhilePausedOnErrorShowsAbortedThenCloses) {
  TWxDirectivesUi ui(frame, TStatusDialog::Kind::kImport);
  ui.OpenStatus("/x");
  TStatusDialog* d = ui.Dialog();
  std::string label;
  // Cancel at 100 ms during the error pause; at 300 ms the Aborted click closes the dialog and
  // lets ShowError return.
  Later cancel(100, [&] { ClickButtonOf(d, kStatusButton2); });
  Later close(300, [&] {
    label = d->Button1Label();
    ClickButtonOf(d, kStatusButton1);
  });
  ui.ShowError("first error");
  EXPECT_EQ(label, "Aborted");
  EXPECT_TRUE(ui.Aborted());
  // The dialog is gone; the rest of the run only beeps at the end.
  EXPECT_FALSE(ui.HasStatus());
  EXPECT_TRUE(frame->IsEnabled());
  // With no dialog left, Finished only beeps.
  ui.Finished();
}

TEST_F(StatusDialogTest, FinishedWaitsForDone) {
  TWxDirectivesUi ui(frame, TStatusDialog::Kind::kImport);
  ui.OpenStatus("/x");
  TStatusDialog* d = ui.Dialog();
  std::string label;
  Later done(100, [&] {
    label = d->Button1Label();
    ClickButtonOf(d, kStatusButton1);
  });
  ui.Finished();
  EXPECT_EQ(label, "Done");
  EXPECT_FALSE(ui.HasStatus());
  EXPECT_FALSE(ui.Aborted());
}

// Finds a shown top-level dialog by the window name that the question sets.
wxDialog* FindDialog(const char* name) {
  for (wxWindow* w : wxTopLevelWindows) {
    if (w->GetName() == name && w->IsShown())
      return dynamic_cast<wxDialog*>(w);
  }
  return nullptr;
}

TEST_F(StatusDialogTest, ItemQuestions) {
  bool all = false;
  std::string shownName;
  Later answer(100, [&] {
    wxDialog* d = FindDialog("REPLACEITEMDLG");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "'Duplicate' item encountered");
    // 101 and 102 are the ids of the question's name field and check box.
    shownName = dynamic_cast<wxTextCtrl*>(d->FindWindow(101))->GetValue().utf8_str();
    auto* box = dynamic_cast<wxCheckBox*>(d->FindWindow(102));
    box->SetValue(true);
    // SetValue sends no event, so the tick is delivered by hand to run the handler that writes the
    // caller's flag.
    wxCommandEvent tick(wxEVT_CHECKBOX, 102);
    tick.SetEventObject(box);
    tick.SetInt(1);
    box->GetEventHandler()->ProcessEvent(tick);
    ClickButtonOf(d, kAnswerSecond);
  });
  EXPECT_EQ(AskItemQuestion(frame, TItemQuestion::kDuplicate, "Carabus nemoralis", all),
            kAnswerSecond);
  EXPECT_EQ(shownName, "Carabus nemoralis");
  EXPECT_TRUE(all);

  // Closing the duplicate box keeps the existing item ("&Retain").
  bool all2 = false;
  Later closeIt(100, [&] {
    wxDialog* d = FindDialog("REPLACEITEMDLG");
    ASSERT_NE(d, nullptr);
    // Closing counts as kAnswerFirst, and all2 stays false because the box was never toggled.
    d->Close();
  });
  EXPECT_EQ(AskItemQuestion(frame, TItemQuestion::kDuplicate, "x", all2), kAnswerFirst);
  EXPECT_FALSE(all2);

  bool all3 = false;
  Later variant(100, [&] {
    wxDialog* d = FindDialog("VARIANTITEMDLG");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "'Variant' item encountered");
    ClickButtonOf(d, kAnswerFirst);
  });
  EXPECT_EQ(AskItemQuestion(frame, TItemQuestion::kVariant, "v", all3), kAnswerFirst);
}

}  // namespace
}  // namespace nivra
