// The annotated and edit figure windows on a fixture data set: a character
// with a picture and a figure whose picture is missing, the read-only text
// dialogs, answer mode, navigation, editing and storing.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <string>

#include "annotator/core/model_dump.h"
#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "annotator/shell/edit_figure_window_wx.h"
#include "annotator/shell/generic_text_dialog_wx.h"
#include "annotator/shell/moving_controls_wx.h"
#include "images/codec_test_util.h"
#include "images/image_commands.h"
#include "images/in_buffer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/screenshot_wx.h"

namespace kelvarn {
namespace {

using nivra::testutil::Pump;
using testing::MakeBox;
using testing::TempDir;

// Each override returns the current field value, so setting a field mid-test changes what the
// window reads next, as the filter change in the navigation test relies on.
class Owner : public TFigureWindowOwner {
 public:
  std::string BaseFolder() const override { return folder; }
  int ButtonAlignment() const override { return alignment; }
  int ChooserFilter() const override { return filter; }
  std::string folder;
  int alignment = 0;
  int filter = 0;
};

// When text is null, the overlay keeps its default text.
TOverlay Overlay(int32_t type, TBox box, const char* text = nullptr) {
  TOverlay o;
  o.type = type;
  o.box() = box;
  if (text != nullptr)
    o.text = text;
  return o;
}

// Character 1 (leaf, four states) has two figures: "leaf.gif" with its
// feature, two states (state 1 with a hotspot) and OK, and "gone.gif",
// which is missing. Character 2 has none; character 3 is excluded.
class FigureWindowsTest : public ::testing::Test {
 protected:
  // Builds a data set in a temporary folder with three characters and a four-entry mask whose
  // third entry is false. Only leaf.gif is written, so "gone.gif" cannot be found on the image
  // path.
  void SetUp() override {
    InstallFigureControls();
    TTorvexFixture f;
    f.characters = {{"leaf", {"round", "oval", "lobed", "needle"}, "Leaves \\b alternate\\b0", 1},
                    {"length", {"mm"}, std::nullopt, 3},
                    {"remarks", {}, std::nullopt, 5}};
    // Character 3 is the one the mask excludes; its caption later carries "(EXCLUDED)".
    f.mask = std::vector<bool>{true, true, false, true};
    f.items = {"Acacia"};
    ASSERT_TRUE(f.WriteFiles(dir.path()));
    const auto gif = nivra::testutil::BandsGif(640, 480);
    std::ofstream(dir.File("leaf.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    ds.SetReporter(&reporter);
    ASSERT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
    ASSERT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
    ds.ResetFigures();
    ds.SetImagePath(".");
    ds.dataSetFolder = dir.path();
    owner.folder = dir.path();

    TFigureInfo leaf;
    leaf.fileName = "leaf.gif";
    leaf.overlays.push_back(Overlay(kOverlayFeature, MakeBox(50, 40, 400, 80)));
    TOverlay state1 = Overlay(kOverlayState, MakeBox(50, 200, 300, 80));
    state1.stateNumber = 1;
    TBox hotspot = MakeBox(600, 500, 200, 200);
    hotspot.shape = kShapeRectangle;
    hotspot.flags = kBoxHotspot;
    state1.boxes.push_back(hotspot);
    leaf.overlays.push_back(state1);
    TOverlay state2 = Overlay(kOverlayState, MakeBox(50, 350, 300, 80));
    state2.stateNumber = 2;
    leaf.overlays.push_back(state2);
    // kUnset width and height leave the OK button's size to the window.
    leaf.overlays.push_back(Overlay(kOverlayOk, MakeBox(800, 880, kUnset, kUnset)));
    TFigureInfo gone;
    gone.fileName = "gone.gif";
    gone.overlays.push_back(Overlay(kOverlayText, MakeBox(100, 100, 300, 100), "A note"));
    gone.overlays.push_back(Overlay(kOverlayFeature, MakeBox(100, 300, 300, 100)));
    // Assigned after ResetFigures, and followed by CountFigures so the data set's figure counts
    // include these two figures.
    ds.charFigures[0] = {leaf, gone};
    ds.CountFigures();
  }
  // Destroys any open window, pumps so its teardown runs, and fails on any prompt the test did not
  // expect.
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  // Builds a window of type W on the subject's figure list, starting at the given figure. It shows
  // the figure and pumps before returning, so controls and outlines already exist when the test
  // begins.
  template <typename W>
  W* Make(int32_t subject, bool answerMode = false, int figure = 0) {
    auto* w = new W(nullptr, "Figure", nivra::kCentreOnWorkArea, nivra::kCentreOnWorkArea, &ds,
                    ds.charFigures[static_cast<size_t>(subject)], kFigureCharacter, subject,
                    answerMode, figure);
    w->SetOwner(&owner);
    window = w;
    w->ShowFigure();
    Pump();
    return w;
  }
  TEditFigureWindow* MakeEdit(int32_t subject, int figure = 0) {
    return Make<TEditFigureWindow>(subject, false, figure);
  }

  // Pumps after each key, so navigation and any prompt it raises have finished before the test
  // checks.
  void Key(int code, bool ctrl) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetControlDown(ctrl);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
    Pump();
  }
  void Mouse(wxEventType type, wxPoint client) {
    wxMouseEvent e(type);
    e.SetPosition(client);
    // The left button is reported down for every event except the release.
    e.SetLeftDown(type != wxEVT_LEFT_UP);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  // The client point of image units |units|.
  wxPoint At(int32_t x, int32_t y) { return window->ImageToClient(wxPoint(x, y)); }
  std::string Caption() const { return window->Caption().utf8_string(); }
  // The id of the control that shows |text|, 0 when none.
  int32_t ControlWithText(const std::string& text) const {
    for (const auto& n : window->Controls())
      if (n->info.text == text)
        return n->info.id;
    return 0;
  }

  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  Owner owner;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  // Held as the base type so both plain and edit windows fit.
  TATFigureWindow* window = nullptr;
};

// Checks the first figure of character 1 in an edit window: its captions, controls, hotspot and
// menu bar.
TEST_F(FigureWindowsTest, ACharacterFigureShowsItsControlsAndOutlines) {
  TEditFigureWindow* w = MakeEdit(0);
  EXPECT_EQ(Caption(), "Character 1");
  EXPECT_EQ(w->ImageWidth(), 640);
  EXPECT_NE(ControlWithText("Leaf"), 0);
  EXPECT_NE(ControlWithText("1. round"), 0);
  EXPECT_NE(ControlWithText("2. oval"), 0);
  ASSERT_NE(w->FindControl(nivra::kCmImageOk), nullptr);
  ASSERT_EQ(w->Hotspots().size(), 1u);
  // The hotspot takes the id of the state control it belongs to.
  EXPECT_EQ(w->Hotspots()[0]->Id(), ControlWithText("1. round"));
  EXPECT_TRUE(w->Hotspots()[0]->Drawn());
  EXPECT_TRUE(w->HasNotes());
  EXPECT_FALSE(w->HasPreviousSubject());
  EXPECT_FALSE(w->HasNextSubject());
  // States 1 and 2 are on the figure, so the first free state after 2 is 3.
  EXPECT_EQ(w->NextFreeState(2, true), 3);
  // The menu bar: "&Subject" lists the figures, then "&Control" and "&Window".
  ASSERT_NE(w->MenuBar(), nullptr);
  ASSERT_EQ(w->MenuBar()->GetMenuCount(), 3u);
  EXPECT_EQ(w->MenuBar()->GetMenuLabel(0), "&Subject");
  // One Subject entry for each of the character's two figures.
  EXPECT_EQ(w->MenuBar()->GetMenu(0)->GetMenuItemCount(), 2u);
  EXPECT_EQ(w->MenuBar()->GetMenuLabel(1), "&Control");
  w->Raise();
  Pump();
  EXPECT_EQ(nivra::testsupport::Screenshot("kv_edit_figure.png"), 0);
}

TEST_F(FigureWindowsTest, AnswerModeMarksAStateByAClickOnItsHotspot) {
  // Opens the first figure of character 1 in answer mode.
  Make<TATFigureWindow>(0, true);
  TTextBoxNode* state = window->FindControl(ControlWithText("1. round"));
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->info.selectable);
  // Image point (700, 600) is inside state 1's hotspot, which spans x 600–800 and y 500–700. Each
  // click toggles chosen.
  const wxPoint hotspot = At(700, 600);
  Mouse(wxEVT_LEFT_DOWN, hotspot);
  Mouse(wxEVT_LEFT_UP, hotspot);
  EXPECT_TRUE(state->info.chosen);
  Mouse(wxEVT_LEFT_DOWN, hotspot);
  Mouse(wxEVT_LEFT_UP, hotspot);
  EXPECT_FALSE(state->info.chosen);
  // Outside the hotspot nothing is marked.
  Mouse(wxEVT_LEFT_DOWN, At(300, 900));
  EXPECT_FALSE(state->info.chosen);
}

// Steps through the figures with Ctrl+Up and Ctrl+Down and through the characters with Ctrl+PageUp
// and Ctrl+PageDown.
TEST_F(FigureWindowsTest, KeysStepThroughFiguresAndCharacters) {
  TEditFigureWindow* w = MakeEdit(0);
  // The second figure's picture is missing: the box names the file.
  prompt.Expect("gone.gif", nivra::PromptAnswer::kOk);
  // Moving onto the missing picture raises one box titled with the file name and leaves the figure
  // without controls.
  Key(WXK_DOWN, true);
  EXPECT_EQ(w->FigureSet().FigureNumber(), 1);
  EXPECT_EQ(Caption(), "Unable to display image (gone.gif)");
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text,
            "The specified image file name was not found on the current IMAGEPATH!");
  EXPECT_TRUE(w->Controls().empty());
  Key(WXK_DOWN, true);  // the last figure: nothing
  EXPECT_EQ(w->FigureSet().FigureNumber(), 1);
  Key(WXK_UP, true);
  EXPECT_EQ(w->FigureSet().FigureNumber(), 0);
  EXPECT_EQ(Caption(), "Character 1");
  // Next character: without figures; then the excluded one; then the last.
  Key(WXK_PAGEDOWN, true);
  EXPECT_EQ(w->GetCurrentIndex(), 1);
  EXPECT_EQ(Caption(), "Character 2. (NO IMAGE)");
  EXPECT_TRUE(w->HasPreviousSubject());
  Key(WXK_PAGEDOWN, true);
  EXPECT_EQ(Caption(), "Character 3. (EXCLUDED)");
  Key(WXK_PAGEDOWN, true);
  Key(WXK_PAGEDOWN, true);  // on the last character: nothing
  EXPECT_EQ(w->GetCurrentIndex(), 3);
  // Only illustrated characters with that filter.
  owner.filter = kListWithFigures;
  Key(WXK_PAGEUP, true);
  EXPECT_EQ(w->GetCurrentIndex(), 0);
  EXPECT_EQ(Caption(), "Character 1");
}

// Two modal text dialogs are handled in the order they open; each one's title and text are
// recorded, then it is closed.
TEST_F(FigureWindowsTest, NotesAndFullTextShowInTheTextDialog) {
  MakeEdit(0);
  std::vector<std::pair<std::string, std::string>> shown;
  nivra::testsupport::DialogScript script;
  auto take = [&](wxDialog* d) {
    auto* text = static_cast<TGenericText*>(d);
    shown.emplace_back(d->GetTitle().utf8_string(), text->TextControl()->GetValue().utf8_string());
    d->EndModal(wxID_OK);
  };
  script.Then("GenericTextDialog", take).Then("GenericTextDialog", take);
  script.Start();
  window->ProcessCommand(kCmNotes);
  window->ProcessCommand(kCmFullText);
  Pump();
  EXPECT_TRUE(script.Done());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "Character Notes");
  // The \b codes in the character notes are stripped from the displayed text.
  EXPECT_EQ(shown[0].second, "Leaves alternate");
  EXPECT_EQ(shown[1].first, "Full Text of Character");
  EXPECT_EQ(shown[1].second, "1. leaf\n    1. round\n    2. oval\n    3. lobed\n    4. needle");
  // Without image notes the box says so.
  prompt.Expect("NO NOTES", nivra::PromptAnswer::kOk);
  window->CmImageNotes();
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "Notes not available for this image!");
}

TEST_F(FigureWindowsTest, ClearAllEndsOnAFigureWhosePictureIsMissing) {
  // Opening straight onto figure 1, the missing picture, raises its box during construction.
  prompt.Expect("gone.gif", nivra::PromptAnswer::kOk);
  TEditFigureWindow* w = MakeEdit(0, 1);
  ASSERT_EQ(w->GetCurrentFigure()->overlays.size(), 2u);
  int deleted = 0;
  while (TOverlay* o = w->NextEditableOverlay(nullptr)) {
    ASSERT_TRUE(w->DeleteOverlay(o));
    // A guard so a NextEditableOverlay that never runs out cannot loop forever.
    ASSERT_LT(++deleted, 10);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(w->GetCurrentFigure()->overlays.empty());
  EXPECT_TRUE(w->FigureSet().Changed());
}

// Inserts overlays and hotspots in an edit window, selects them with clicks, and deletes a
// hotspot.
TEST_F(FigureWindowsTest, EditsSelectInsertAndDeleteOverlaysAndHotspots) {
  TEditFigureWindow* w = MakeEdit(0);
  const int32_t state1 = ControlWithText("1. round");
  // A text overlay goes after the selection and is selected, movable.
  ASSERT_NE(w->SelectOverlay(state1), nullptr);
  // Selecting makes the state's control a movable one; after another selection it is an ordinary
  // control again.
  EXPECT_TRUE(dynamic_cast<TMovingTextBox*>(w->FindControl(state1)->Control()));
  auto text = std::make_unique<TOverlay>(Overlay(kOverlayText, MakeBox(500, 100, 200, 80), "Hi"));
  // InsertOverlay takes ownership only on success, leaving the pointer empty; on refusal the
  // caller keeps it, as the hotspot check below shows.
  ASSERT_TRUE(w->InsertOverlay(text, false, false));
  EXPECT_FALSE(text);
  const auto& overlays = w->GetCurrentFigure()->overlays;
  // Inserted right after the selected state at index 1, so it lands at index 2.
  ASSERT_EQ(overlays[2].type, kOverlayText);
  EXPECT_EQ(w->SelectedId(), overlays[2].id);
  EXPECT_FALSE(dynamic_cast<TMovingTextBox*>(w->FindControl(state1)->Control()));
  // A hotspot beside a text overlay is refused and stays with the caller.
  auto hotspot = std::make_unique<TOverlay>(Overlay(kOverlayPlacing, MakeBox(100, 600, 150, 150)));
  EXPECT_FALSE(w->InsertOverlay(hotspot, false, false));
  ASSERT_TRUE(hotspot);
  // Beside a state it joins the state and is selected with its frame.
  ASSERT_NE(w->SelectOverlay(state1), nullptr);
  // With a state selected, the hotspot joins that state and is selected with a frame around it.
  ASSERT_TRUE(w->InsertOverlay(hotspot, false, false));
  ASSERT_EQ(w->Hotspots().size(), 2u);
  ASSERT_NE(w->HotspotFrame(), nullptr);
  EXPECT_EQ(w->SelectedId(), w->Hotspots()[1]->LinkId());
  // A click outside every control and hotspot ends the selection.
  Mouse(wxEVT_LEFT_DOWN, At(450, 950));
  Mouse(wxEVT_LEFT_UP, At(450, 950));
  EXPECT_EQ(w->SelectedId(), 0);
  EXPECT_EQ(w->HotspotFrame(), nullptr);
  // A click on the hotspot selects it; deleting gives its box back.
  Mouse(wxEVT_LEFT_DOWN, At(170, 670));
  Mouse(wxEVT_LEFT_UP, At(170, 670));
  ASSERT_NE(w->HotspotFrame(), nullptr);
  // With nullptr, the current selection is deleted and its overlay is handed back.
  auto removed = w->DeleteOverlay(nullptr);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->type, kOverlayPlacing);
  EXPECT_EQ(removed->box().x, 100);
  EXPECT_EQ(w->Hotspots().size(), 1u);
  // The state's box list is back to the two entries it had in SetUp.
  EXPECT_EQ(w->GetCurrentFigure()->overlays[1].boxes.size(), 2u);
  EXPECT_TRUE(w->FigureSet().Changed());
}

// Changes a state overlay through ModifyOverlay, first with a duplicate state number and then with
// a free one.
TEST_F(FigureWindowsTest, ModifyTakesTheDialogsOverlayWhenItPassesTheChecks) {
  TEditFigureWindow* w = MakeEdit(0);
  const int32_t state2 = ControlWithText("2. oval");
  ASSERT_NE(w->SelectOverlay(state2), nullptr);
  int32_t extraSeen = -1;
  // A state already shown is refused; the figure keeps its overlay.
  prompt.Expect("KELVARON", nivra::PromptAnswer::kOk);
  // The callback edits a copy. Because state 1 is already on the figure, the checks refuse the
  // copy and the original keeps state 2.
  w->ModifyOverlay([&](TEditFigureWindow&, TOverlay& copy, const TModifyExtra& extra) {
    extraSeen = extra.value;
    copy.stateNumber = 1;
    return true;
  });
  EXPECT_EQ(extraSeen, 4);
  EXPECT_EQ(w->FindOverlay(state2)->stateNumber, 2);
  EXPECT_EQ(prompt.Shown().back().text, "Duplicate state numbers in @state annotation.");
  // A free state is taken, and the control shows it.
  w->ModifyOverlay([](TEditFigureWindow&, TOverlay& copy, const TModifyExtra&) {
    copy.stateNumber = 4;
    return true;
  });
  EXPECT_EQ(w->FindOverlay(state2)->stateNumber, 4);
  EXPECT_EQ(w->FindControl(state2)->info.text, "4. needle");
  EXPECT_TRUE(w->FigureSet().Changed());
}

// Figure changes reach the data set only when the window closes or moves to another subject.
TEST_F(FigureWindowsTest, ClosingStoresTheFiguresAndMovingOnToo) {
  TEditFigureWindow* w = MakeEdit(1);
  EXPECT_EQ(Caption(), "Character 2. (NO IMAGE)");
  TFigureInfo added;
  added.fileName = "leaf.gif";
  ASSERT_TRUE(w->InsertFigure(added, false));
  // Once the figure is inserted, the "(NO IMAGE)" suffix is dropped from the caption.
  EXPECT_EQ(Caption(), "Character 2");
  w->SetSubject(std::string("Whole plant"));
  EXPECT_EQ(Caption(), "Character 2: Whole plant");
  EXPECT_EQ(w->MenuBar()->GetMenu(0)->FindItemByPosition(0)->GetItemLabelText(), "Whole plant");
  w->SetSubject(std::string());
  // With an empty subject, the Subject menu falls back to the figure's file name.
  EXPECT_EQ(w->MenuBar()->GetMenu(0)->FindItemByPosition(0)->GetItemLabelText(), "leaf.gif");
  w->SetSubject(std::string("Whole plant"));
  EXPECT_FALSE(ds.changed[kKindCharacterImages]);
  // Reset before Destroy so TearDown does not destroy the window a second time.
  window = nullptr;
  w->Destroy();
  Pump(5);
  // The changes are stored only after the window is gone, with character 2 counted as illustrated.
  EXPECT_TRUE(ds.changed[kKindCharacterImages]);
  EXPECT_EQ(ds.charsWithFigures, 2);
  ASSERT_EQ(ds.charFigures[1].size(), 1u);
  EXPECT_NE(DumpFigures(ds).find("Whole plant"), std::string::npos);

  // Cutting every figure of a character, then moving on, stores an empty list.
  w = MakeEdit(0);
  // The first cut exposes the missing-picture figure, which raises its box.
  prompt.Expect("gone.gif", nivra::PromptAnswer::kOk);
  ASSERT_TRUE(w->CutFigure());
  Pump();
  ASSERT_TRUE(w->CutFigure());
  EXPECT_EQ(Caption(), "Character 1. (NO IMAGE)");
  // Moving on stores character 1's now-empty list and lowers the count of illustrated characters.
  Key(WXK_PAGEDOWN, true);
  EXPECT_TRUE(ds.charFigures[0].empty());
  EXPECT_EQ(ds.charsWithFigures, 1);
}

// The Cancel and Notes buttons are added before the window is built. With alignment 1, selecting
// one button lines up all three.
TEST_F(FigureWindowsTest, PushButtonsLineUpWhenOneIsSelected) {
  owner.alignment = 1;
  TFigureInfo& leaf = ds.charFigures[0][0];
  leaf.overlays.push_back(Overlay(kOverlayCancel, MakeBox(300, 500, kUnset, kUnset)));
  leaf.overlays.push_back(Overlay(kOverlayNotes, MakeBox(600, 700, kUnset, kUnset)));
  TEditFigureWindow* w = MakeEdit(0);
  ASSERT_NE(w->SelectOverlay(nivra::kCmImageCancel), nullptr);
  const auto& overlays = w->GetCurrentFigure()->overlays;
  const TOverlay* ok = w->FindOverlay(nivra::kCmImageOk);
  const TOverlay* cancel = w->FindOverlay(nivra::kCmImageCancel);
  const TOverlay* notes = w->FindOverlay(nivra::kCmOverlayNotes);
  ASSERT_TRUE(ok && cancel && notes);
  // The buttons share one x, and are stacked from y 500, the selected Cancel's old y, in steps of
  // 190: OK at 500, Cancel at 690 and Notes at 880.
  EXPECT_EQ(ok->box().x, cancel->box().x);
  EXPECT_EQ(ok->box().x, notes->box().x);
  EXPECT_EQ(ok->box().y, 500);
  EXPECT_EQ(cancel->box().y, 690);
  EXPECT_EQ(notes->box().y, 880);
  EXPECT_EQ(w->FindControl(nivra::kCmImageOk)->info.box.y, 500);
  // Lining up moves buttons but adds or removes no overlays.
  EXPECT_EQ(overlays.size(), 6u);
}

}  // namespace
}  // namespace kelvarn
