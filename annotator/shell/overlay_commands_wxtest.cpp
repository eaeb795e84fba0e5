// The insert and paste commands on an edit figure window over a fixture data
// set, with the property dialog scripted or driven as a user would: a
// feature with every state in one step, Insert State and Units through the
// dialog, a hotspot's outline put back by Cancel, a pasted OK at its
// aligned place.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <memory>
#include <string>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "annotator/shell/moving_controls_wx.h"
#include "annotator/shell/overlay_commands_wx.h"
#include "images/codec_test_util.h"
#include "images/in_buffer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/image_window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::testsupport::Click;
using nivra::testsupport::DialogScript;
using nivra::testutil::Pump;
using testing::TempDir;

// The window reads its button alignment through this owner from the same int the environment
// points at, so one fixture field drives both. alignment must point at an int before the window
// asks for it.
class SharedAlignmentOwner : public TFigureWindowOwner {
 public:
  std::string BaseFolder() const override { return folder; }
  int ButtonAlignment() const override { return *alignment; }
  std::string folder;
  int* alignment = nullptr;
};

// Character 1 (three states, with notes) and character 2 (numeric, with
// units), each with one empty figure on "leaf.gif".
class OverlayCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Control factories must be installed before any figure window is made.
    InstallFigureControls();
    TTorvexFixture f;
    f.characters = {{"leaf", {"round", "oval", "lobed"}, "Leaves alternate", 1},
                    {"length", {"mm"}, std::nullopt, 3}};
    f.items = {"Acacia"};
    ASSERT_TRUE(f.WriteFiles(dir.path()));
    // A 640 by 480 image saved as leaf.gif gives both figures a picture to load.
    const auto gif = nivra::testutil::BandsGif(640, 480);
    std::ofstream(dir.File("leaf.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    ds.SetReporter(&reporter);
    // A return of 1 is what the open calls give on success.
    ASSERT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
    ASSERT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
    ds.ResetFigures();
    ds.SetImagePath(".");
    ds.dataSetFolder = dir.path();
    owner.folder = dir.path();
    owner.alignment = &alignment;
    TFigureInfo leaf;
    leaf.fileName = "leaf.gif";
    // charFigures is indexed from 0, so entries 0 and 1 belong to characters 1 and 2.
    ds.charFigures[0] = {leaf};
    ds.charFigures[1] = {leaf};
    // Figures are counted after both lists are filled.
    ds.CountFigures();
  }
  // Destroy only queues the window's deletion, so Pump lets it run before the stream settings are
  // reset. Any message box the script did not expect then fails the test.
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  // Builds the edit window for the character at index |subject| and wires it into env, with an
  // activate hook that counts calls.
  TEditFigureWindow* Make(int32_t subject) {
    window = new TEditFigureWindow(
        nullptr, "Figure", nivra::kCentreOnWorkArea, nivra::kCentreOnWorkArea, &ds,
        ds.charFigures[static_cast<size_t>(subject)], kFigureCharacter, subject, false, 0);
    window->SetOwner(&owner);
    window->ShowFigure();
    Pump();
    env.window = window;
    env.buttonAlignment = &alignment;
    env.activate = [this] { ++activations; };
    return window;
  }
  std::vector<TOverlay>& Overlays() { return window->GetCurrentFigure()->overlays; }
  // A state of 0 matches any state number, so the first overlay of the type is returned.
  const TOverlay* Find(int32_t type, int32_t state = 0) {
    for (const TOverlay& o : Overlays())
      if (o.type == type && (state == 0 || o.stateNumber == state))
        return &o;
    return nullptr;
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  SharedAlignmentOwner owner;
  int alignment = 0;
  int activations = 0;
  TOverlayCommandEnv env;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  TEditFigureWindow* window = nullptr;
};

TEST_F(OverlayCommandsTest, FeatureAndAllStatesOnAThreeStateCharacter) {
  Make(0);
  ASSERT_TRUE(window->HasNotes());
  // Feature with all states must insert everything without opening any dialog.
  env.dialog = [](TEditFigureWindow&, TOverlay&, const TOverlayDialogContext&, bool) {
    ADD_FAILURE() << "no dialog here";
    return false;
  };
  ASSERT_TRUE(RunOverlayCommand(env, 414));
  const TOverlay* feature = Find(kOverlayFeature);
  ASSERT_NE(feature, nullptr);
  // The feature keeps the fixed place and width 500 that InsertFeatureAllStates gives it.
  EXPECT_EQ(feature->box(), (TBox{150, 300, 500, 0}));
  const TPlace places[] = {{175, 350}, {200, 400}, {225, 450}};
  for (int s = 1; s <= 3; ++s) {
    const TOverlay* state = Find(kOverlayState, s);
    ASSERT_NE(state, nullptr) << s;
    EXPECT_EQ(state->box().x, places[s - 1].x);
    EXPECT_EQ(state->box().y, places[s - 1].y);
    ASSERT_EQ(state->boxes.size(), 2u) << s;
    EXPECT_EQ(state->boxes[1].x, places[s - 1].x);
    EXPECT_EQ(state->boxes[1].w, 200);
  }
  // OK, Cancel and Notes in a column, and the alignment as it was.
  const TOverlay* ok = Find(kOverlayOk);
  const TOverlay* cancel = Find(kOverlayCancel);
  const TOverlay* notes = Find(kOverlayNotes);
  ASSERT_TRUE(ok && cancel && notes);
  EXPECT_EQ(ok->box().x, cancel->box().x);
  EXPECT_EQ(cancel->box().x, notes->box().x);
  EXPECT_LT(ok->box().y, cancel->box().y);
  EXPECT_LT(cancel->box().y, notes->box().y);
  // The command forced alignment 1 while inserting, and its guard put back 0.
  EXPECT_EQ(alignment, 0);
  // The feature was the first overlay accepted, so it ends selected.
  EXPECT_EQ(window->SelectedId(), feature->id);
  // The bound is a minimum because every button insert inside the command activates too.
  EXPECT_GE(activations, 1);
}

TEST_F(OverlayCommandsTest, InsertStateAndUnitsThroughTheDialog) {
  Make(0);
  // The real dialog: the proposed state is 1; OK inserts it.
  DialogScript script;
  script.Then("ModifyOLDialog", [](wxDialog* d) {
    auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(wxXmlResource::GetXRCID("ID_OL_FIELD")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue(), "1");
    EXPECT_EQ(d->GetTitle(), "Add overlay: STATE");
    Click(d, wxID_OK);
  });
  script.Then("ModifyOLDialog", [](wxDialog* d) {
    // Units beside no @enter: X shows its place; Cancel drops the overlay.
    auto* x = dynamic_cast<wxTextCtrl*>(d->FindWindow(wxXmlResource::GetXRCID("ID_OL_X")));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetValue(), "450");
    Click(d, wxID_CANCEL);
  });
  script.Start();
  RunOverlayCommand(env, 415);
  ASSERT_NE(Find(kOverlayState, 1), nullptr);
  const size_t count = Overlays().size();
  RunOverlayCommand(env, 419);
  // The cancelled units dialog left the overlay count unchanged.
  EXPECT_EQ(Overlays().size(), count);
  // One activation per command; a cancelled dialog still activates.
  EXPECT_EQ(activations, 2);
}

TEST_F(OverlayCommandsTest, HotspotDialogCancelPutsTheOutlineBack) {
  Make(0);
  env.dialog = [](TEditFigureWindow&, TOverlay&, const TOverlayDialogContext&, bool) {
    return true;
  };
  alignment = 1;
  RunOverlayCommand(env, 414);  // states with hotspots
  const TOverlay* state = Find(kOverlayState, 1);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->boxes.size(), 2u);
  // The hotspot is the state's second box, and its link id names the outline.
  const int32_t link = state->boxes[1].linkId;
  TLineDraw* outline = window->FindHotspot(link);
  ASSERT_NE(outline, nullptr);
  // Selecting the hotspot makes ModifyOverlay open the dialog on it.
  window->SelectOverlay(link);
  Pump();
  // Pen and XOR mode are saved so they can be compared after Cancel.
  const TOutlinePen pen = outline->Pen();
  const bool xorMode = outline->XorMode();
  // Ticking "Pop up" gives the stock pen... then Cancel.
  DialogScript script;
  script.Then("ModifyOLDialog", [&](wxDialog* d) {
    EXPECT_EQ(d->GetTitle(), "Modify hotspot (State: 1)");
    auto* popup = dynamic_cast<wxCheckBox*>(d->FindWindow(wxXmlResource::GetXRCID("ID_OL_CENTRE")));
    ASSERT_NE(popup, nullptr);
    popup->SetValue(true);
    wxCommandEvent on(wxEVT_CHECKBOX, popup->GetId());
    on.SetEventObject(popup);
    popup->GetEventHandler()->ProcessEvent(on);
    popup->SetValue(false);
    wxCommandEvent off(wxEVT_CHECKBOX, popup->GetId());
    off.SetEventObject(popup);
    popup->GetEventHandler()->ProcessEvent(off);
    // While the dialog is open the outline shows the stock pen live: black, width 1, without XOR.
    EXPECT_EQ(window->FindHotspot(link)->Pen(), (TOutlinePen{*wxBLACK, 1}));
    EXPECT_FALSE(window->FindHotspot(link)->XorMode());
    Click(d, wxID_CANCEL);
  });
  script.Start();
  // ModifyDialogOf runs RunPropertyDialog, whose Cancel path restores the saved outline.
  window->ModifyOverlay(ModifyDialogOf(env.popupColour));
  ASSERT_NE(window->FindHotspot(link), nullptr);
  EXPECT_EQ(window->FindHotspot(link)->Pen(), pen);
  EXPECT_EQ(window->FindHotspot(link)->XorMode(), xorMode);
}

TEST_F(OverlayCommandsTest, PastingAnOkWithTheAlignmentOn) {
  Make(0);
  alignment = 2;
  TOverlay cancel(kOverlayCancel, 500, 600, kUnset, kUnset, 0, 0);
  env.clipboard = &cancel;
  // With no other button to align with, the pasted Cancel keeps its own x of 500.
  RunOverlayCommand(env, kCmPasteAbove);  // nothing to align with: as it stands
  ASSERT_NE(Find(kOverlayCancel), nullptr);
  EXPECT_EQ(Find(kOverlayCancel)->box().x, 500);
  TOverlay ok(kOverlayOk, 10, 10, kUnset, kUnset, 0, 0);
  env.clipboard = &ok;
  RunOverlayCommand(env, kCmPasteBelow);
  const TOverlay* pasted = Find(kOverlayOk);
  ASSERT_NE(pasted, nullptr);
  // Under alignment 2 the pasted OK lands left of Cancel on the same row.
  EXPECT_LT(pasted->box().x, Find(kOverlayCancel)->box().x);
  EXPECT_EQ(pasted->box().y, Find(kOverlayCancel)->box().y);
  // Only a copy was inserted, so the clipboard overlay is unchanged.
  EXPECT_EQ(ok.box().x, 10);  // the clipboard keeps its overlay
  // A text goes in at the clipboard's place.
  TOverlay text(kOverlayText, 123, 456, 300, 0, 12, 0);
  text.text = "pasted";
  env.clipboard = &text;
  RunOverlayCommand(env, kCmPasteAbove);
  ASSERT_NE(Find(kOverlayText), nullptr);
  // A text overlay is not a button, so it goes in as it stands.
  EXPECT_EQ(Find(kOverlayText)->box().x, 123);
}

}  // namespace
}  // namespace kelvarn
