// Moving and editing overlays on the sample's image view: movable controls
// driven by mouse events, the button block, and the overlay property
// dialog storing through the document.
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "images/image_view_wx.h"
#include "images/movable_controls_wx.h"
#include "images/nivra_image_window_wx.h"
#include "images/overlay_dialog_wx.h"
#include "images/overlay_testing.h"
#include "shell/nivra_rich_edit_wx.h"
#include "store/image_desc.h"
#include "store/image_holder_desc.h"
#include "store/image_info_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

using testutil::Place;

class OverlayEditTest : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallImageView();  // with the overlay property dialog
    SampleShellTest::InstallLayers();
  }

  // A 480 x 320 picture of character |charId| with a text box, a state box
  // with a rectangle hotspot, OK and Cancel; opened in its view.
  TNivraImageWindow* OpenFixture(uint32_t textOptions = 0) {
    colour_ = CharacterNamed("upper surface colour");
    TVOImageDesc* image = Data().AddImage("length.gif", "", kImageOwnerCharacter, colour_, 0);
    EXPECT_NE(image, nullptr);
    imageId_ = image->UniqueId();
    TImageOverlay text(kOverlayText);
    text.text = "Upper surface";
    text.locations.push_back(Place(50, 50, 400, 0, 0, textOptions));
    uint32_t after = Data().AddOverlay(image, text, 0);
    textId_ = after;
    TImageOverlay state(kOverlayState);
    state.state = Data().GetStateId(colour_, 1);
    state.locations.push_back(Place(50, 300, 300, 0));
    state.locations.push_back(Place(500, 200, 200, 300, kShapeRectangle, kHotspotBox));
    after = Data().AddOverlay(image, state, after);
    stateId_ = after;
    TImageOverlay ok(kOverlayOk);
    ok.locations.push_back(Place(600, 850, kUnsetCoordinate, kUnsetCoordinate));
    after = Data().AddOverlay(image, ok, after);
    TImageOverlay cancel(kOverlayCancel);
    cancel.locations.push_back(Place(800, 870, kUnsetCoordinate, kUnsetCoordinate));
    Data().AddOverlay(image, cancel, after);
    auto* view = dynamic_cast<TImageView*>(OpenImageView(WxDoc(), imageId_));
    EXPECT_NE(view, nullptr);
    PumpEvents();
    return view != nullptr ? view->ImageWindow() : nullptr;
  }

  TOverlayLoc Stored(uint32_t id) {
    TOverlayLoc place;
    EXPECT_TRUE(Data().Image(imageId_)->GetLocation(id, place));
    return place;
  }

  static void Mouse(TNivraImageWindow* w, wxEventType type, wxPoint client, bool down) {
    wxMouseEvent e(type);
    e.SetPosition(client);
    e.m_leftDown = down;
    e.SetEventObject(w->Canvas());
    w->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  static void Press(TNivraImageWindow* w, wxPoint p) { Mouse(w, wxEVT_LEFT_DOWN, p, true); }
  static void Move(TNivraImageWindow* w, wxPoint p) { Mouse(w, wxEVT_MOTION, p, true); }
  static void Up(TNivraImageWindow* w, wxPoint p) { Mouse(w, wxEVT_LEFT_UP, p, false); }
  // A click that selects and lets its click time pass.
  static void Select(TNivraImageWindow* w, wxPoint p) {
    Press(w, p);
    Up(w, p);
    if (TMovingObject* m = w->FindSelectedControl())
      m->ClickTimerExpired();
  }
  static wxPoint CentreOf(TNivraImageWindow* w, uint32_t id) {
    const TImageOverlay* o = w->OverlayWithId(id);
    auto* c = dynamic_cast<TOverlayDrawnControl*>(o->locations.front().control.get());
    return c->Rect().GetPosition() + wxPoint(c->Rect().width / 2, c->Rect().height / 2) -
           w->Canvas()->ScrollPosition();
  }

  int32_t colour_ = 0;
  int32_t imageId_ = 0;
  uint32_t textId_ = 0;
  uint32_t stateId_ = 0;
};

TEST_F(OverlayEditTest, ATextBoxIsSelectedDraggedAndStoredThroughTheDocument) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  const wxPoint at = CentreOf(w, textId_);
  // A click selects without moving, even when the pointer shakes.
  Press(w, at);
  Move(w, at + wxPoint(3, 2));
  Up(w, at + wxPoint(3, 2));
  TMovingObject* selected = w->FindSelectedControl();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->GetId(), textId_);
  EXPECT_EQ(Stored(textId_).x, 50);
  selected->ClickTimerExpired();
  // Pressing the selected box drags it: 48 pixels right (100 units of 480).
  Press(w, at);
  Move(w, at + wxPoint(24, 16));
  Move(w, at + wxPoint(48, 32));
  Up(w, at + wxPoint(48, 32));
  const TOverlayLoc moved = Stored(textId_);
  EXPECT_EQ(moved.x, 150);
  EXPECT_EQ(moved.y, 150);
  // The control stands at the stored place.
  EXPECT_EQ(w->ImageToClient(wxPoint(150, 150)),
            selected->ContentRect().GetPosition() - w->Canvas()->ScrollPosition());
  // Dragged far to the left and up it stops at 0.
  Press(w, CentreOf(w, textId_));
  Move(w, CentreOf(w, textId_) - wxPoint(900, 900));
  Up(w, CentreOf(w, textId_));
  EXPECT_EQ(Stored(textId_).x, 0);
  EXPECT_EQ(Stored(textId_).y, 0);
  // A click beside every overlay deselects.
  Select(w, w->ImageToClient(wxPoint(990, 600)));
  EXPECT_EQ(w->FindSelectedControl(), nullptr);
}

TEST_F(OverlayEditTest, ResizingABoxWithIntegralHeightStoresWholeLines) {
  TNivraImageWindow* w = OpenFixture(kOptIntegralHeight);
  ASSERT_NE(w, nullptr);
  Select(w, CentreOf(w, textId_));
  TMovingObject* box = w->FindSelectedControl();
  ASSERT_NE(box, nullptr);
  const wxRect frame = box->WindowRect();
  const wxPoint bottom =
      wxPoint(frame.x + frame.width / 2, frame.GetBottom()) - w->Canvas()->ScrollPosition();
  ASSERT_EQ(box->HitTest(bottom), TSizingHit::kBottom);
  auto* text = dynamic_cast<TTextBox*>(box);
  const int line = text->LineHeight();
  Press(w, bottom);
  EXPECT_TRUE(box->IsResizing());
  Move(w, bottom + wxPoint(0, 2 * line + 2));
  Up(w, bottom + wxPoint(0, 2 * line + 2));
  EXPECT_EQ(Stored(textId_).height, -3);
  // Shrunk as far as it goes: one line.
  const wxRect now = box->WindowRect();
  const wxPoint edge =
      wxPoint(now.x + now.width / 2, now.GetBottom()) - w->Canvas()->ScrollPosition();
  Press(w, edge);
  Move(w, edge - wxPoint(0, 200));
  Up(w, edge - wxPoint(0, 200));
  EXPECT_EQ(Stored(textId_).height, -1);
}

TEST_F(OverlayEditTest, AHotspotIsSelectedByItsOutlineAndItsFrameDragged) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  const uint32_t hotspot = w->OverlayWithId(stateId_)->locations[1].id;
  const wxPoint inside = w->ImageToClient(wxPoint(600, 350));
  Press(w, inside);
  ASSERT_NE(w->HotspotFrame(), nullptr);
  EXPECT_EQ(w->FindSelectedControl(), w->HotspotFrame());
  EXPECT_EQ(w->HotspotFrame()->GetId(), hotspot);
  Up(w, inside);
  w->HotspotFrame()->ClickTimerExpired();
  Press(w, inside);
  Move(w, inside + wxPoint(48, -32));
  Up(w, inside + wxPoint(48, -32));
  const TOverlayLoc moved = Stored(hotspot);
  EXPECT_EQ(moved.x, 600);
  EXPECT_EQ(moved.y, 100);
  EXPECT_EQ(moved.width, 200);  // the size stays
}

TEST_F(OverlayEditTest, AlignedButtonsMoveAsOneBlock) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Data().SetOverlayAlignment(2, imageId_));
  PumpEvents();
  const uint32_t ok = w->FindOverlay(kOverlayOk)->locations.front().id;
  const uint32_t cancel = w->FindOverlay(kOverlayCancel)->locations.front().id;
  Select(w, CentreOf(w, ok));
  TButtonBlock* block = w->ButtonBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(w->FindSelectedControl(), block);
  EXPECT_EQ(w->GetBlockButtonId(), ok);
  // Lined up: OK at the left end and Cancel at the right on their average y.
  ASSERT_TRUE(block->ArrangeButtons());
  EXPECT_EQ(Stored(ok).y, Stored(cancel).y);
  EXPECT_LT(Stored(ok).x, Stored(cancel).x);
  EXPECT_NEAR(Stored(ok).y, 860, 3);
  // Dragging the block carries both buttons.
  const TOverlayLoc okBefore = Stored(ok);
  const TOverlayLoc cancelBefore = Stored(cancel);
  const wxPoint at = CentreOf(w, ok);
  // One drag step: each button stored, then one notification for the block.
  struct BlockMoves : TNivraView {
    explicit BlockMoves(TNivraDocument& d) : doc(d) {}
    void VnNotify(int32_t code, const TViewNotifyArg&) override {
      if (code == vnOverlayLocationChanged && doc.GetProperty(kPropOverlayType) == -3 &&
          doc.GetProperty(kPropOverlayId) == 10)
        ++count;
    }
    TNivraDocument& doc;
    int count = 0;
  } moves(Data());
  Data().AddView(&moves);
  Press(w, at);
  Move(w, at - wxPoint(96, 64));
  Up(w, at - wxPoint(96, 64));
  Data().RemoveView(&moves);
  EXPECT_EQ(moves.count, 1);
  EXPECT_EQ(Stored(ok).x, okBefore.x - 200);
  EXPECT_EQ(Stored(cancel).x, cancelBefore.x - 200);
  EXPECT_EQ(Stored(ok).y, okBefore.y - 200);
  EXPECT_EQ(Stored(cancel).y, Stored(ok).y);
  // The block's place reaches from OK to Cancel plus one button.
  const TOverlayLoc loc = block->GetBlockLocation();
  EXPECT_EQ(loc.x, Stored(ok).x);
  // A block that lost its alignment goes after the event.
  ASSERT_TRUE(Data().SetOverlayAlignment(0, imageId_));
  PumpEvents();
  EXPECT_EQ(w->ButtonBlock(), nullptr);
  EXPECT_EQ(w->FindSelectedControl(), nullptr);
}

TModifyOverlayDialog* OpenDialog(TNivraImageWindow* w) {
  return dynamic_cast<TModifyOverlayDialog*>(w->OverlayEditor());
}

template <typename T>
T* Control(wxWindow* dialog, const char* name) {
  return dynamic_cast<T*>(dialog->FindWindow(XRCID(name)));
}

TEST_F(OverlayEditTest, ADoubleClickOpensTheDialogWhichStoresAndFollowsMoves) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  const wxPoint at = CentreOf(w, textId_);
  // The second press within the click time is a double click.
  Press(w, at);
  Up(w, at);
  Press(w, at);
  Up(w, at);
  TModifyOverlayDialog* dialog = OpenDialog(w);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::string(dialog->GetTitle().utf8_str()), "Modify  overlay: TEXT");
  EXPECT_EQ(Control<wxTextCtrl>(dialog, "IDC_OVL_X")->GetValue(), "50");
  // Moving the box while the dialog is open shows the new place.
  w->FindSelectedControl()->ClickTimerExpired();
  Press(w, at);
  Move(w, at + wxPoint(48, 0));
  Up(w, at + wxPoint(48, 0));
  EXPECT_EQ(Control<wxTextCtrl>(dialog, "IDC_OVL_X")->GetValue(), "150");
  // A new width and a text with angle brackets, stored by Apply.
  Control<wxTextCtrl>(dialog, "IDC_OVL_W")->SetValue("300");
  TNivraRichEdit* text = dialog->TextField();
  ASSERT_NE(text, nullptr);
  text->TextToRtf("Upper <surface>", false);
  ASSERT_TRUE(dialog->Apply());
  TImageOverlay stored;
  ASSERT_TRUE(Data().Image(imageId_)->ReadOverlay(textId_, stored));
  EXPECT_EQ(stored.locations.front().width, 300);
  EXPECT_NE(stored.text.find("\\'3csurface\\'3e"), std::string::npos) << stored.text;
  dialog->Dismiss();
  PumpEvents();
  EXPECT_EQ(w->OverlayEditor(), nullptr);
}

TEST_F(OverlayEditTest, ApplyAddsANewOverlayOnceAndAFailedStoreKeepsTheDialog) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  const size_t before = w->Overlays().size();
  w->OpenOverlayEditor(TImageOverlay(kOverlayText), true, nullptr, 0);
  TModifyOverlayDialog* dialog = OpenDialog(w);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::string(dialog->GetTitle().utf8_str()), "Add  overlay: TEXT");
  ASSERT_TRUE(dialog->Apply());
  EXPECT_EQ(w->Overlays().size(), before + 1);
  EXPECT_FALSE(dialog->IsNew());
  EXPECT_EQ(std::string(dialog->GetTitle().utf8_str()), "Modify  overlay: TEXT");
  ASSERT_TRUE(dialog->Apply());  // replaces
  EXPECT_EQ(w->Overlays().size(), before + 1);
  const uint32_t added = dialog->EditedLocationId();
  EXPECT_NE(added, 0u);
  // The record loses the overlay behind the window's back: Apply fails,
  // says so and the dialog stays.
  ASSERT_TRUE(Data().Image(imageId_)->DeleteOverlay(added));
  Prompt().Expect("Overlay Error", PromptAnswer::kOk);
  EXPECT_FALSE(dialog->Apply());
  EXPECT_EQ(OpenDialog(w), dialog);
  dialog->Dismiss();
  PumpEvents();
}

TEST_F(OverlayEditTest, AStateOverlaysDialogChecksItsNumber) {
  TNivraImageWindow* w = OpenFixture();
  ASSERT_NE(w, nullptr);
  w->OpenOverlayEditor(*w->OverlayWithId(stateId_), false, nullptr, 0);
  TModifyOverlayDialog* dialog = OpenDialog(w);
  ASSERT_NE(dialog, nullptr);
  auto* field = Control<wxTextCtrl>(dialog, "IDC_OVL_FIELD");
  ASSERT_TRUE(field->IsShown());
  EXPECT_EQ(field->GetValue(), "1");
  PumpEvents();
  dialog->Raise();
  EXPECT_EQ(testsupport::Screenshot("overlay_property_dialog.png"), 0);
  ASSERT_TRUE(dialog->Apply());  // its own number again
  // A second state overlay may not take state 1.
  w->OpenOverlayEditor(TImageOverlay(kOverlayState), true, nullptr, 0);
  dialog = OpenDialog(w);
  ASSERT_NE(dialog, nullptr);
  Control<wxTextCtrl>(dialog, "IDC_OVL_FIELD")->SetValue("1");
  Prompt().Expect("Invalid Entry", PromptAnswer::kOk);
  EXPECT_FALSE(dialog->Apply());
  Control<wxTextCtrl>(dialog, "IDC_OVL_FIELD")->SetValue("");
  Prompt().Expect("Overlay Error", PromptAnswer::kOk);
  EXPECT_FALSE(dialog->Apply());
  dialog->Dismiss();
  PumpEvents();
  // Kinds without properties open nothing.
  TImageOverlay sound(kOverlaySound);
  sound.locations.push_back(Place(0, 0, 0, 0));
  w->OpenOverlayEditor(sound, false, nullptr, 0);
  EXPECT_EQ(w->OverlayEditor(), nullptr);
  PumpEvents();
}

}  // namespace
}  // namespace nivra::testing
