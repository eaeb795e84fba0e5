// The overlay controls of a figure window on a fixture picture: text boxes,
// the entry field and the push buttons, with a fake edit window.
#include "annotator/shell/overlay_controls_wx.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "annotator/core/test_util.h"
#include "annotator/shell/moving_controls_wx.h"
#include "images/codec_test_util.h"
#include "images/in_buffer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/screenshot_wx.h"

namespace kelvarn {
namespace {

using testing::MakeBox;

using nivra::testutil::Pump;

// The edit window as the controls see it: it records what they ask and
// selects by making the node's control anew in its selected form.
class FakeEditSite : public TFigureEditSite {
 public:
  explicit FakeEditSite(TFigureWindow& w) : window(w) {}
  // Records the id, then marks only the node with that id as selected and rebuilds its control in
  // the selected form through CreateControl(true). It returns nullptr when no node has the id or
  // the rebuild fails, else the new control. The old control is gone afterwards, so callers must
  // fetch node->Control() again rather than keep an earlier pointer.
  TFigureControl* SelectOverlay(int32_t id) override {
    selected.push_back(id);
    for (const auto& n : window.Controls())
      n->selected = n->info.id == id;
    TTextBoxNode* node = window.FindControl(id);
    if (node == nullptr || !node->CreateControl(true))
      return nullptr;
    return node->Control();
  }
  // These three only count calls; the tests read deselected, changed and modified to see what the
  // controls asked of the edit window.
  void DeselectOverlay() override { ++deselected; }
  void SetChanged() override { ++changed; }
  void ModifyOverlay() override { ++modified; }
  // Both return whatever the test stored in kind and alignment;
  // TheButtonBlockSpacesAndCarriesTheButtons sets alignment to 1 to get a button block and to 0 to
  // drop it.
  int FigureKind() const override { return kind; }
  // Linear search; the pointer points into the overlays vector, so it stays valid only until the
  // vector reallocates, which is why the moving tests reserve room before Model pushes.
  TOverlay* FindOverlay(int32_t id) override {
    for (TOverlay& o : overlays) {
      if (o.id == id)
        return &o;
    }
    return nullptr;
  }
  int ButtonAlignment() const override { return alignment; }

  // Held by reference: the window must outlive the site, and the window must stop using the site
  // (SetEditSite(nullptr)) before the site is destroyed.
  TFigureWindow& window;
  std::vector<int32_t> selected;
  int deselected = 0;
  int changed = 0;
  int modified = 0;
  int kind = 0;
  int alignment = 0;
  std::vector<TOverlay> overlays;
};

class OverlayControlsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh window on a 640 by 480 banded GIF, with the display-control makers
  // installed into a local factory rather than the program's table.
  void SetUp() override {
    nivra::SetStreamSettings(nivra::AnnotatorStreamSettings());
    InstallOverlayControls(factory);
    // LoadImage takes a path, so the generated picture is written to the build directory on every
    // run before it is loaded.
    const std::string path = std::string(NIVRA_BINARY_DIR) + "/kv_controls.gif";
    const auto bytes = nivra::testutil::BandsGif(640, 480);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    window = new TFigureWindow(nullptr, "Figure");
    // The factory must be set before any AddControl, since controls are made through it.
    window->SetControlFactory(&factory);
    ASSERT_TRUE(window->LoadImage(path.c_str()));
    ASSERT_TRUE(window->DecodeImage(true));
    window->SetOverlayFont(nullptr, kFontButton);
    Pump();
  }
  // The edit site is unhooked first because some tests keep it in a local that is already
  // destroyed when TearDown runs.
  void TearDown() override {
    window->SetEditSite(nullptr);
    window->Destroy();
    // Destroy defers the deletion, so a few event pumps are needed before the next test builds its
    // own window.
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    // The scripted prompt lists every prompt it was not scripted for; any such prompt fails the
    // test.
    EXPECT_TRUE(prompt.Unexpected().empty());
  }

  // Adds a control through the window and returns its node; only the id, text, box, type and
  // selectable vary here, the other flags are fixed.
  TTextBoxNode* Add(int32_t id, const std::string& text, const TBox& box, int32_t type,
                    bool selectable = false) {
    EXPECT_TRUE(
        window->AddControl(id, text, box, type, selectable, true, false, false, 1, false, false));
    return window->FindControl(id);
  }
  // A push button's box takes the window's own button width and height; its text stays empty.
  TTextBoxNode* AddButton(int32_t id, int32_t type, int32_t x, int32_t y) {
    return Add(id, "", MakeBox(x, y, window->ButtonWidth(), window->ButtonHeight()), type);
  }

  // Keys go to the canvas's handler, as the canvas holds the focus when no real child does and
  // dispatches keys to the focused control.
  void Key(int code, bool shift = false) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  // The left button counts as down for every event but a release, so motion events built here
  // arrive as drags.
  void Mouse(wxEventType type, wxPoint client) {
    wxMouseEvent e(type);
    e.SetPosition(client);
    e.SetLeftDown(type != wxEVT_LEFT_UP);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  // A click in the middle of |node|'s control.
  void Click(TTextBoxNode* node) {
    // The control rect is in content coordinates; subtracting the canvas scroll gives the client
    // point the mouse event needs.
    const wxPoint at = node->Control()->Rect().GetPosition() +
                       node->Control()->Rect().GetSize() / 2 - window->Canvas()->ScrollPosition();
    Mouse(wxEVT_LEFT_DOWN, at);
    Mouse(wxEVT_LEFT_UP, at);
  }
  // dynamic_cast yields nullptr when the node's control is of another kind, which the callers
  // assert against.
  TTextBox* TextBoxOf(TTextBoxNode* node) { return dynamic_cast<TTextBox*>(node->Control()); }

  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  TFigureControlFactory factory;
  TFigureWindow* window = nullptr;
};

// Forty words in a 200 by 100 box overflow it, so the box must lay out with a scroll bar.
TEST_F(OverlayControlsTest, ALongTextScrollsByPagesAndLines) {
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "word" + std::to_string(i) + " ";
  TTextBox* box = TextBoxOf(Add(2001, text, MakeBox(100, 100, 200, 100), kOverlayText));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->HasScrollBar());
  const int th = box->Info().textHeight;
  const int lines = box->BoxLayout().visibleLines;
  ASSERT_GT(lines, 0);
  // Without the focus on the box the keys below would not reach it.
  window->FocusControl(2001);
  Key(WXK_PAGEDOWN);
  // Page Down scrolls one page: visibleLines times textHeight, capped at scrollRange; with 4
  // visible lines of 16 pixels it moves 64 unless the range is smaller.
  EXPECT_EQ(box->ScrollPosition(), std::min(lines * th, box->BoxLayout().scrollRange));
  Key(WXK_UP);
  // Up scrolls back one line, textHeight pixels.
  EXPECT_EQ(box->ScrollPosition(), std::min(lines * th, box->BoxLayout().scrollRange) - th);
  Key(WXK_RIGHT);
  // Page Up from less than one page down stops at 0, not below.
  Key(WXK_PAGEUP);
  EXPECT_EQ(box->ScrollPosition(), 0);
  // A hundred Down keys exceed any range here, so the position has to clamp at scrollRange.
  for (int i = 0; i < 100; ++i)
    Key(WXK_DOWN);
  EXPECT_EQ(box->ScrollPosition(), box->BoxLayout().scrollRange);

  // A short text shows no bar; a word wider than its box widens it.
  TTextBox* word =
      TextBoxOf(Add(2002, "Supercalifragilistic", MakeBox(100, 600, 10, 40), kOverlayText));
  EXPECT_FALSE(word->HasScrollBar());
  // A box 10 image units wide must end up wider on the screen than those 10 units, as the long
  // word widens it.
  EXPECT_GT(word->Rect().width,
            window->ImageToClient({110, 0}).x - window->ImageToClient({100, 0}).x);
}

TEST_F(OverlayControlsTest, SpaceAndClicksMarkInPreviewAndSelectInDesign) {
  // Preview mode is set before the controls are added so they are built in their preview form.
  window->SetDesignMode(false);
  TTextBoxNode* state = Add(2001, "1. red", MakeBox(100, 100, 300, 60), kOverlayState, true);
  TTextBoxNode* text = Add(2002, "plain", MakeBox(100, 300, 300, 60), kOverlayText, false);
  window->FocusControl(2001);
  // Space toggles chosen on a selectable state box; the second press clears it.
  Key(WXK_SPACE);
  EXPECT_TRUE(state->info.chosen);
  Key(WXK_SPACE);
  EXPECT_FALSE(state->info.chosen);
  Click(state);
  EXPECT_TRUE(state->info.chosen);
  Mouse(wxEVT_LEFT_DCLICK, state->Control()->Rect().GetPosition() + wxPoint(3, 3));
  EXPECT_TRUE(state->info.chosen);  // a double click marks, never unmarks
  // The plain text box is not selectable, so a click does not mark it.
  Click(text);
  EXPECT_FALSE(text->info.chosen);

  // Design mode: a press asks the edit window to select, after the pressed
  // control's handler has returned; nothing is marked.
  window->SetDesignMode(true);
  FakeEditSite site(*window);
  // No edit site is set yet, so this press reaches no one; the later check that selected holds
  // only 2001 confirms it.
  Click(text);  // no edit window: nothing happens
  window->SetEditSite(&site);
  const bool before = state->info.chosen;
  Click(state);
  // Exactly one selection, for the pressed box, and its chosen flag is left as it was.
  EXPECT_EQ(site.selected, std::vector<int32_t>{2001});
  EXPECT_EQ(state->info.chosen, before);
  EXPECT_TRUE(state->selected);
}

TEST_F(OverlayControlsTest, ButtonsDefaultLookTabOrderAndCommands) {
  TTextBoxNode* text = Add(2001, "Text", MakeBox(50, 50, 300, 60), kOverlayText);
  TTextBoxNode* ok = AddButton(2002, kOverlayOk, 600, 800);
  TTextBoxNode* cancel = AddButton(2003, kOverlayCancel, 800, 800);
  auto* okButton = dynamic_cast<TFixedButton*>(ok->Control());
  auto* cancelButton = dynamic_cast<TFixedButton*>(cancel->Control());
  ASSERT_NE(okButton, nullptr);
  ASSERT_NE(cancelButton, nullptr);
  // The command ids 1 and 2 double as OK and Cancel.
  EXPECT_EQ(okButton->CommandId(), 1);
  EXPECT_EQ(cancelButton->CommandId(), 2);
  // With no button focused, OK shows the default look.
  EXPECT_TRUE(okButton->IsDefault());
  EXPECT_FALSE(cancelButton->IsDefault());

  // Tab follows the list, Shift+Tab goes back, round the list.
  window->FocusControl(0);
  Key(WXK_TAB);
  EXPECT_EQ(window->FocusedId(), 2001);
  Key(WXK_TAB);
  EXPECT_EQ(window->FocusedId(), 2002);
  Key(WXK_TAB);
  EXPECT_EQ(window->FocusedId(), 2003);
  // Cancel has the default look while it has the focus.
  EXPECT_TRUE(cancelButton->IsDefault());
  EXPECT_FALSE(okButton->IsDefault());
  Key(WXK_TAB);
  // Tab after the last control wraps to the first.
  EXPECT_EQ(window->FocusedId(), 2001);
  EXPECT_TRUE(okButton->IsDefault());
  EXPECT_FALSE(cancelButton->IsDefault());
  // Shift+Tab from the first control wraps back to the last.
  Key(WXK_TAB, true);
  EXPECT_EQ(window->FocusedId(), 2003);
  (void)text;

  // Preview mode: a click is the command (OK and Cancel as Return and
  // Escape); design mode: no command.
  std::vector<int> commands;
  // The handler records each command id and skips the event so the window's own handling still
  // runs.
  window->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
    commands.push_back(e.GetId());
    e.Skip();
  });
  window->SetDesignMode(false);
  Click(cancel);
  Click(ok);
  // Ids arrive in click order, Cancel (2) then OK (1), and the window is still shown after both.
  EXPECT_EQ(commands, (std::vector<int>{2, 1}));
  EXPECT_TRUE(window->IsShown());
  window->SetDesignMode(true);
  Click(ok);
  // The design-mode click adds no command, so the count stays at two.
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(OverlayControlsTest, TheEntryFieldKeepsItsTypedTextAcrossARebuild) {
  window->SetDesignMode(false);
  // A box height of 0 still gets an entry field, editable and shown in preview mode.
  TTextBoxNode* enter = Add(2001, "", MakeBox(100, 400, 400, 0), kOverlayEnter);
  auto* field = dynamic_cast<TEnterBox*>(enter->Control());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->Field(), nullptr);
  EXPECT_TRUE(field->Field()->IsEditable());
  EXPECT_TRUE(field->Field()->IsShown());
  field->Field()->SetValue(wxString::FromUTF8("12.5 caf\xC3\xA9"));
  // Rebuilding the control destroys the old field, which writes the typed text back into the node
  // so the new field starts with it.
  ASSERT_TRUE(enter->CreateControl(true));
  Pump(2);
  field = dynamic_cast<TEnterBox*>(enter->Control());
  EXPECT_EQ(field->Field()->GetValue(), wxString::FromUTF8("12.5 caf\xC3\xA9"));
  // The node keeps data-set bytes, where the accented letter is one Windows-1252 byte rather than
  // two UTF-8 bytes.
  EXPECT_EQ(enter->info.text, "12.5 caf\xE9");
  // Read-only in design mode.
  window->SetDesignMode(true);
  ASSERT_TRUE(enter->CreateControl(true));
  Pump(2);
  EXPECT_FALSE(dynamic_cast<TEnterBox*>(enter->Control())->Field()->IsEditable());
}

// --- Movable controls ---

class MovingControlsTest : public OverlayControlsTest {
 protected:
  // The movable-control makers go into the same factory as the display ones, and the edit site is
  // set at once so presses select.
  void SetUp() override {
    OverlayControlsTest::SetUp();
    InstallMovingControls(factory);
    site = std::make_unique<FakeEditSite>(*window);
    window->SetEditSite(site.get());
  }
  // The point |d| from the middle of |node|'s control, client coordinates.
  wxPoint Middle(TTextBoxNode* node, wxPoint d = {}) {
    const wxRect r = node->Control()->Rect();
    return r.GetPosition() + r.GetSize() / 2 - window->Canvas()->ScrollPosition() + d;
  }
  // Two motion events, halfway and at the end, so the control sees an intermediate step as well as
  // the final point.
  void Drag(wxPoint from, wxPoint to) {
    Mouse(wxEVT_MOTION, from + (to - from) / 2);
    Mouse(wxEVT_MOTION, to);
  }
  // Adds a model overlay to the fake site and returns a reference into its vector, valid only
  // while the vector does not reallocate.
  TOverlay& Model(int32_t id, int32_t type, const TBox& box) {
    TOverlay o(type, box.x, box.y, box.w, box.h, 0, id);
    site->overlays.push_back(o);
    return site->overlays.back();
  }

  std::unique_ptr<FakeEditSite> site;
};

TEST_F(MovingControlsTest, APressHeldDragsAndAQuickSecondPressOpensTheDialog) {
  site->overlays.reserve(4);
  TTextBoxNode* node = Add(2001, "Hello there", MakeBox(100, 100, 200, 60), kOverlayText);
  TOverlay& model = Model(2001, kOverlayText, MakeBox(100, 100, 200, 60));
  const wxPoint at = Middle(node);
  // The press goes to the display control, which asks the site to select; the movable replacement
  // then takes the press.
  Mouse(wxEVT_LEFT_DOWN, at);
  // The display control was replaced by the movable one after its handler.
  EXPECT_EQ(site->selected, std::vector<int32_t>{2001});
  auto* moving = dynamic_cast<TMovingTextBox*>(node->Control());
  ASSERT_NE(moving, nullptr);
  EXPECT_TRUE(moving->Gesture().IsClickPending());
  // The new control holds the mouse, under the overlay's id, until the release.
  EXPECT_EQ(window->MouseHolder(), 2001);
  const wxRect before = moving->Rect();
  // Held for the click time: the press becomes a drag of the new control.
  moving->HoldTimeUp();
  EXPECT_TRUE(moving->Gesture().IsDragging());
  Drag(at, at + wxPoint(40, 30));
  EXPECT_NEAR(moving->Rect().x, before.x + 40, 1);
  EXPECT_NEAR(moving->Rect().y, before.y + 30, 1);
  const TWindowMetrics& m = window->Metrics();
  // The control rect plus the frame and minus the border gives the box corner, converted back to
  // image units; the node's box and the model must both hold it.
  const TLayoutPoint units = window->ImageLayout().ClientToImage(
      {moving->Rect().x + m.frameX - m.borderX, moving->Rect().y + m.frameY - m.borderY}, {0, 0});
  EXPECT_EQ(node->info.box.x, units.x);
  EXPECT_EQ(model.box().y, units.y);
  EXPECT_GT(site->changed, 0);
  Mouse(wxEVT_LEFT_UP, at + wxPoint(40, 30));
  EXPECT_FALSE(moving->Gesture().IsDragging());
  EXPECT_EQ(window->MouseHolder(), 0);

  // Another box: pressed, released at once and pressed again within the
  // click time: the property dialog, and the box stays where it was.
  TTextBoxNode* other = Add(2002, "Other", MakeBox(100, 600, 200, 60), kOverlayText);
  const wxPoint at2 = Middle(other);
  const TBox box2 = other->info.box;
  // Press, release, press, double click, release: the event order a quick double press produces,
  // which opens the property dialog once (modified) and leaves the box unmoved.
  Mouse(wxEVT_LEFT_DOWN, at2);
  Mouse(wxEVT_LEFT_UP, at2);
  Mouse(wxEVT_LEFT_DOWN, at2);
  Mouse(wxEVT_LEFT_DCLICK, at2);
  Mouse(wxEVT_LEFT_UP, at2);
  EXPECT_EQ(site->modified, 1);
  EXPECT_EQ(other->info.box, box2);
}

TEST_F(MovingControlsTest, DragClampsAtTheEdgesAndCommitsMovesAndSizes) {
  site->overlays.reserve(4);
  // The box sits near the far corner so a large drag reaches the 1000-unit limit.
  TTextBoxNode* node = Add(2001, "Units", MakeBox(700, 800, 200, 60), kOverlayUnits);
  TOverlay& model = Model(2001, kOverlayUnits, MakeBox(700, 800, 200, 60));
  // The model now has two boxes, its own and one extra.
  model.boxes.push_back(MakeBox(10, 10, 20, 20));
  site->SelectOverlay(2001);
  auto* moving = dynamic_cast<TMovingTextBox*>(node->Control());
  ASSERT_NE(moving, nullptr);
  // A press that does not move keeps the boxes behind the own one.
  const wxPoint at = Middle(node);
  Mouse(wxEVT_LEFT_DOWN, at);
  // A press and release with no motion must keep the extra box.
  Mouse(wxEVT_LEFT_UP, at);
  EXPECT_EQ(model.boxes.size(), 2u);
  // Far right and down: stops where x + w + extra = 1000 and y + h = 1000.
  Mouse(wxEVT_LEFT_DOWN, at);
  Drag(at, at + wxPoint(900, 900));
  Mouse(wxEVT_LEFT_UP, at + wxPoint(900, 900));
  EXPECT_EQ(node->info.box.x + node->info.box.w + moving->BoxLayout().extraWidth, 1000);
  EXPECT_EQ(node->info.box.y + node->info.box.h, 1000);
  // After a real move only the control's own box is left in the model.
  EXPECT_EQ(model.boxes.size(), 1u);  // moved: the extra boxes went
  // Far left and up: 0.
  const wxPoint now = Middle(node);
  Mouse(wxEVT_LEFT_DOWN, now);
  // A drag far past the top left clamps both coordinates at 0.
  Drag(now, now - wxPoint(2000, 2000));
  Mouse(wxEVT_LEFT_UP, now - wxPoint(2000, 2000));
  EXPECT_EQ(node->info.box.x, 0);
  EXPECT_EQ(node->info.box.y, 0);

  // A box counted in lines: a resize by its bottom edge snaps to whole
  // lines.
  ASSERT_TRUE(window->AddControl(2002, "Lines", MakeBox(100, 400, 300, -2), kOverlayText, false,
                                 true, false, true, 1, false, false));
  TTextBoxNode* lines = window->FindControl(2002);
  site->SelectOverlay(2002);
  const wxRect r = lines->Control()->Rect();
  // A point on the bottom edge, halfway across, in client coordinates.
  const wxPoint edge(r.x + r.width / 2, r.GetBottom() - window->Canvas()->ScrollPosition().y);
  Mouse(wxEVT_LEFT_DOWN, edge);
  // 37 pixels is not a whole number of lines, so the commit has to snap.
  Mouse(wxEVT_MOTION, edge + wxPoint(0, 37));
  Mouse(wxEVT_LEFT_UP, edge + wxPoint(0, 37));
  const TBox& b = lines->info.box;
  // Converts a box's height in lines to image units; a height equal to its own conversion means
  // whole lines.
  const auto whole = [&](const TBox& box) {
    return LinesToImageUnits(&box, lines->info.textHeight, window->ImageHeight(), 1.0,
                             window->Metrics().borderY);
  };
  EXPECT_EQ(whole(b), b.h);  // whole lines
  // The resized box is taller than its two-line start.
  EXPECT_GT(b.h, whole(MakeBox(0, 0, 0, -2)));
}

TEST_F(MovingControlsTest, AHotspotFrameHidesWhileDraggedAndReappearsAtItsOutline) {
  TBox spot = MakeBox(400, 300, 200, 150);
  spot.shape = kShapeRectangle;
  spot.flags = kBoxHotspot;
  spot.linkId = 7;
  window->AddHotspot(2001, spot, {}, true, true);
  // The control's id, 7, is the hotspot's linkId, which ties the frame to that hotspot.
  ASSERT_TRUE(
      window->AddControl(7, "", spot, kOverlayPlacing, false, true, false, false, 0, false, false));
  TTextBoxNode* node = window->FindControl(7);
  auto* frame = dynamic_cast<TMovingFrame*>(node->Control());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(window->Hotspots().size(), 1u);
  const wxPoint at = Middle(node);
  Mouse(wxEVT_LEFT_DOWN, at);
  // During the press the frame hides and a drag outline stands in for it.
  EXPECT_FALSE(frame->IsShown());
  ASSERT_NE(frame->DragOutline(), nullptr);
  EXPECT_EQ(frame->DragOutline()->Shape(), 1);  // the double rectangle
  Drag(at, at + wxPoint(50, 40));
  const TBox& moved = node->info.box;
  // The outline follows the node's box as it moves.
  EXPECT_EQ(frame->DragOutline()->Box().x, moved.x);
  EXPECT_GT(moved.x, 400);
  EXPECT_GT(moved.y, 300);
  Mouse(wxEVT_LEFT_UP, at + wxPoint(50, 40));
  EXPECT_TRUE(frame->IsShown());
  // The release shows the frame again and drops the outline.
  EXPECT_EQ(frame->DragOutline(), nullptr);
  ASSERT_EQ(window->Hotspots().size(), 1u);
  // The hotspot's outline and the frame stand where the outline was.
  EXPECT_EQ(window->Hotspots()[0]->Box().x, moved.x);
  EXPECT_EQ(window->Hotspots()[0]->Box().y, moved.y);
  EXPECT_EQ(window->Hotspots()[0]->Shape(), kShapeRectangle);
  const wxPoint corner = window->ImageToClient({moved.x, moved.y});
  const wxRect fr = frame->Rect();
  const int frameX = window->Metrics().frameX - window->Metrics().borderX;
  // The frame's rect plus its frame offset, in content coordinates, meets the moved corner within
  // a pixel.
  EXPECT_NEAR(fr.x + frameX, corner.x + window->Canvas()->ScrollPosition().x, 1);
}

TEST_F(MovingControlsTest, TheButtonBlockSpacesAndCarriesTheButtons) {
  // Alignment 1 makes selecting a button build the block that carries the others.
  site->alignment = 1;
  site->kind = 0;
  TTextBoxNode* ok = AddButton(2002, kOverlayOk, 600, 500);
  TTextBoxNode* cancel = AddButton(2003, kOverlayCancel, 600, 580);
  TTextBoxNode* notes = AddButton(2004, kOverlayNotes, 600, 660);
  TTextBoxNode* text = Add(2001, "A selected text box", MakeBox(80, 80, 300, 100), kOverlayText);
  site->SelectOverlay(2002);
  auto* moving = dynamic_cast<TMovingButton*>(ok->Control());
  ASSERT_NE(moving, nullptr);
  ASSERT_NE(moving->Block(), nullptr);
  const TBox okBox = ok->info.box;

  // Taller by its bottom edge: Cancel midway, Notes at the bottom, OK stays.
  wxRect block = moving->Block()->Rect();
  const wxPoint scroll = window->Canvas()->ScrollPosition();
  // A point on the block's bottom edge, halfway across, in client coordinates.
  const wxPoint bottom(block.x + block.width / 2, block.GetBottom() - scroll.y);
  Mouse(wxEVT_LEFT_DOWN, bottom);
  Mouse(wxEVT_MOTION, bottom + wxPoint(0, 60));
  Mouse(wxEVT_LEFT_UP, bottom + wxPoint(0, 60));
  block = moving->Block()->Rect();
  // Stretching the block by its bottom edge leaves OK's box unchanged.
  EXPECT_EQ(ok->info.box, okBox);
  const int frameY = window->Metrics().frameY - window->Metrics().borderY;
  const wxRect notesRect = notes->Control()->Rect();
  EXPECT_NEAR(notesRect.GetBottom(), block.GetBottom() - frameY, 1);
  // Cancel sits midway between the top of OK's face and the top of Notes.
  const int mid = (moving->Face().y + notesRect.y) / 2;
  EXPECT_NEAR(cancel->Control()->Rect().y, mid, 1);

  // A move carries all three.
  const wxPoint okFace = moving->Face().GetPosition();
  const wxPoint cancelAt = cancel->Control()->Rect().GetPosition();
  const wxPoint notesAt = notesRect.GetPosition();
  // A grab 5 pixels inside OK's face moves the block instead of resizing it.
  const wxPoint grab = moving->Face().GetPosition() + wxPoint(5, 5) - scroll;
  Mouse(wxEVT_LEFT_DOWN, grab);
  Drag(grab, grab + wxPoint(-100, -60));
  Mouse(wxEVT_LEFT_UP, grab + wxPoint(-100, -60));
  EXPECT_NEAR(moving->Face().x - okFace.x, -100, 1);
  EXPECT_NEAR(cancel->Control()->Rect().x - cancelAt.x, -100, 1);
  EXPECT_NEAR(notes->Control()->Rect().y - notesAt.y, -60, 1);
  EXPECT_GT(site->changed, 0);

  // The screenshot: a selected text box and the button block.
  text->selected = true;
  ASSERT_TRUE(text->CreateControl(true));
  // Raising the window and a longer pump let it paint before the screenshot.
  window->Raise();
  Pump(20);
  EXPECT_EQ(nivra::testsupport::Screenshot("kv_movable_controls.png"), 0);

  // Alignment switched off: a drag still carries the buttons, the next
  // resize removes the block and leaves them in place.
  site->alignment = 0;
  const wxPoint cancelBefore = cancel->Control()->Rect().GetPosition();
  const wxPoint grab2 = moving->Face().GetPosition() + wxPoint(5, 5) - scroll;
  Mouse(wxEVT_LEFT_DOWN, grab2);
  Drag(grab2, grab2 + wxPoint(30, 0));
  Mouse(wxEVT_LEFT_UP, grab2 + wxPoint(30, 0));
  EXPECT_NEAR(cancel->Control()->Rect().x - cancelBefore.x, 30, 1);
  const wxPoint cancelKept = cancel->Control()->Rect().GetPosition();
  block = moving->Block()->Rect();
  const wxPoint edge(block.x + block.width / 2, block.GetBottom() - scroll.y);
  Mouse(wxEVT_LEFT_DOWN, edge);
  Mouse(wxEVT_MOTION, edge + wxPoint(0, 40));
  Mouse(wxEVT_LEFT_UP, edge + wxPoint(0, 40));
  // The resize removes the block, leaves Cancel where the drag put it and releases the mouse.
  EXPECT_EQ(moving->Block(), nullptr);
  EXPECT_EQ(cancel->Control()->Rect().GetPosition(), cancelKept);
  EXPECT_EQ(window->MouseHolder(), 0);
}
}  // namespace
}  // namespace kelvarn
