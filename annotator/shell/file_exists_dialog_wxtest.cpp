// The file-exists question of Save a Directive As, shown and answered under
// Xvfb: which buttons show and which can be pressed for what the chosen file
// holds, and the answer each button gives.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/xrc/xmlres.h>

#include "annotator/shell/file_exists_dialog_wx.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::testsupport::Click;
using nivra::testsupport::DialogScript;

// Tries the four combinations of the two inputs and checks which buttons can be pressed and which
// explanatory texts show.
TEST(FileExistsDialogTest, ButtonsFollowWhatTheFileHolds) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(700, 500));
  frame->Show();
  struct Case {
    TFileExistsInputs in;
    bool append, replace, overwrite;  // pressable
  };
  // In every row exactly one of append and replace is true, and overwrite is false in the last two
  // rows.
  const Case cases[] = {
      {{false, false}, true, false, true},
      {{true, false}, false, true, true},
      {{false, true}, true, false, false},
      {{true, true}, false, true, false},  // only Replace, Other File and Cancel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.directiveExists << c.in.othersInUse);
    TFileExistsDialog dialog(frame, c.in);
    EXPECT_EQ(dialog.GetTitle(), "FILE ALREADY EXISTS");
    // pressable also fails the test when the control is missing; shown simply treats a missing
    // control as hidden.
    auto pressable = [&](const char* name) {
      wxWindow* w = dialog.FindWindow(XRCID(name));
      EXPECT_NE(w, nullptr) << name;
      return w != nullptr && w->IsShown() && w->IsEnabled();
    };
    auto shown = [&](const char* name) {
      wxWindow* w = dialog.FindWindow(XRCID(name));
      return w != nullptr && w->IsShown();
    };
    EXPECT_EQ(pressable("ID_FILE_APPEND"), c.append);
    EXPECT_EQ(shown("ID_FILE_APPEND_TEXT"), c.append);
    EXPECT_EQ(pressable("ID_FILE_REPLACE"), c.replace);
    EXPECT_EQ(shown("ID_FILE_REPLACE_TEXT"), c.replace);
    EXPECT_EQ(shown("ID_FILE_EXISTS_TEXT"), c.in.directiveExists);
    EXPECT_TRUE(shown("ID_FILE_OVERWRITE"));
    EXPECT_EQ(pressable("ID_FILE_OVERWRITE"), c.overwrite);
    EXPECT_EQ(shown("ID_FILE_OVERWRITE_TEXT"), c.overwrite);
    // The in-use text shows exactly when Overwrite cannot be pressed.
    EXPECT_EQ(shown("ID_FILE_IN_USE_TEXT"), !c.overwrite);
    EXPECT_TRUE(pressable("ID_FILE_OTHER"));
    // XRCID maps stock id names such as "wxID_CANCEL" to the stock ids, so the resource's Cancel
    // button is found by that name.
    EXPECT_TRUE(pressable("wxID_CANCEL"));
  }

  // Each button closes the dialog with its answer.
  const std::pair<const char*, int> buttons[] = {
      {"ID_FILE_APPEND", kFileExistsAppend},
      {"ID_FILE_OVERWRITE", kFileExistsOverwrite},
      {"ID_FILE_OTHER", kFileExistsOtherFile},
      {"wxID_CANCEL", kFileExistsCancel},
  };
  // Replace is left out here because the default inputs hide it; it is tried below with inputs
  // that show it.
  for (const auto& [name, answer] : buttons) {
    TFileExistsDialog dialog(frame, TFileExistsInputs{});
    DialogScript script;
    const char* button = name;
    // The script starts before ShowModal, which blocks; its step runs once the dialog is up and
    // clicks the button.
    script.Then("FileExistsDialog", [button](wxDialog* d) { Click(d, button); });
    script.Start();
    // For Cancel this checks that ShowModal maps wxID_CANCEL to kFileExistsCancel.
    EXPECT_EQ(dialog.ShowModal(), answer) << name;
  }
  {
    TFileExistsDialog replace(frame, TFileExistsInputs{true, true});
    DialogScript script;
    script.Then("FileExistsDialog", [](wxDialog* d) { Click(d, "ID_FILE_REPLACE"); });
    script.Start();
    EXPECT_EQ(replace.ShowModal(), kFileExistsReplace);
  }
  // Destroying a top-level window is deferred, so events are pumped to let the frame go before the
  // test ends.
  frame->Destroy();
  nivra::testing::PumpEvents();
}

}  // namespace
}  // namespace kelvarn
