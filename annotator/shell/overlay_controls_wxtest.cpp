// The overlay controls of a figure window on a fixture picture: text boxes,
// the entry field and the push buttons, with a fake edit window.
#include "annotator/shell/overlay_controls_wx.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "annotator/core/test_util.h"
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
  TFigureControl* SelectOverlay(int32_t id) override {
    selected.push_back(id);
    for (const auto& n : window.Controls())
      n->selected = n->info.id == id;
    TTextBoxNode* node = window.FindControl(id);
    if (node == nullptr || !node->CreateControl(true))
      return nullptr;
    return node->Control();
  }
  void DeselectOverlay() override { ++deselected; }
  void SetChanged() override { ++changed; }
  void ModifyOverlay() override { ++modified; }
  int FigureKind() const override { return kind; }
  TOverlay* FindOverlay(int32_t id) override {
    for (TOverlay& o : overlays) {
      if (o.id == id)
        return &o;
    }
    return nullptr;
  }
  int ButtonAlignment() const override { return alignment; }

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
  void SetUp() override {
    nivra::SetStreamSettings(nivra::AnnotatorStreamSettings());
    InstallOverlayControls(factory);
    const std::string path = std::string(NIVRA_BINARY_DIR) + "/kv_controls.gif";
    const auto bytes = nivra::testutil::BandsGif(640, 480);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    window = new TFigureWindow(nullptr, "Figure");
    window->SetControlFactory(&factory);
    ASSERT_TRUE(window->LoadImage(path.c_str()));
    ASSERT_TRUE(window->DecodeImage(true));
    window->SetOverlayFont(nullptr, kFontButton);
    Pump();
  }
  void TearDown() override {
    window->SetEditSite(nullptr);
    window->Destroy();
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    EXPECT_TRUE(prompt.Unexpected().empty());
  }

  TTextBoxNode* Add(int32_t id, const std::string& text, const TBox& box, int32_t type,
                    bool selectable = false) {
    EXPECT_TRUE(
        window->AddControl(id, text, box, type, selectable, true, false, false, 1, false, false));
    return window->FindControl(id);
  }
  TTextBoxNode* AddButton(int32_t id, int32_t type, int32_t x, int32_t y) {
    return Add(id, "", MakeBox(x, y, window->ButtonWidth(), window->ButtonHeight()), type);
  }

  void Key(int code, bool shift = false) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  void Mouse(wxEventType type, wxPoint client) {
    wxMouseEvent e(type);
    e.SetPosition(client);
    e.SetLeftDown(type != wxEVT_LEFT_UP);
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  // A click in the middle of |node|'s control.
  void Click(TTextBoxNode* node) {
    const wxPoint at = node->Control()->Rect().GetPosition() +
                       node->Control()->Rect().GetSize() / 2 - window->Canvas()->ScrollPosition();
    Mouse(wxEVT_LEFT_DOWN, at);
    Mouse(wxEVT_LEFT_UP, at);
  }
  TTextBox* TextBoxOf(TTextBoxNode* node) { return dynamic_cast<TTextBox*>(node->Control()); }

  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  TFigureControlFactory factory;
  TFigureWindow* window = nullptr;
};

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
  window->FocusControl(2001);
  Key(WXK_PAGEDOWN);
  EXPECT_EQ(box->ScrollPosition(), std::min(lines * th, box->BoxLayout().scrollRange));
  Key(WXK_UP);
  EXPECT_EQ(box->ScrollPosition(), std::min(lines * th, box->BoxLayout().scrollRange) - th);
  Key(WXK_RIGHT);
  Key(WXK_PAGEUP);
  EXPECT_EQ(box->ScrollPosition(), 0);
  for (int i = 0; i < 100; ++i)
    Key(WXK_DOWN);
  EXPECT_EQ(box->ScrollPosition(), box->BoxLayout().scrollRange);

  // A short text shows no bar; a word wider than its box widens it.
  TTextBox* word =
      TextBoxOf(Add(2002, "Supercalifragilistic", MakeBox(100, 600, 10, 40), kOverlayText));
  EXPECT_FALSE(word->HasScrollBar());
  EXPECT_GT(word->Rect().width,
            window->ImageToClient({110, 0}).x - window->ImageToClient({100, 0}).x);
}

TEST_F(OverlayControlsTest, SpaceAndClicksMarkInPreviewAndSelectInDesign) {
  window->SetDesignMode(false);
  TTextBoxNode* state = Add(2001, "1. red", MakeBox(100, 100, 300, 60), kOverlayState, true);
  TTextBoxNode* text = Add(2002, "plain", MakeBox(100, 300, 300, 60), kOverlayText, false);
  window->FocusControl(2001);
  Key(WXK_SPACE);
  EXPECT_TRUE(state->info.chosen);
  Key(WXK_SPACE);
  EXPECT_FALSE(state->info.chosen);
  Click(state);
  EXPECT_TRUE(state->info.chosen);
  Mouse(wxEVT_LEFT_DCLICK, state->Control()->Rect().GetPosition() + wxPoint(3, 3));
  EXPECT_TRUE(state->info.chosen);  // a double click marks, never unmarks
  Click(text);
  EXPECT_FALSE(text->info.chosen);

  // Design mode: a press asks the edit window to select, after the pressed
  // control's handler has returned; nothing is marked.
  window->SetDesignMode(true);
  FakeEditSite site(*window);
  Click(text);  // no edit window: nothing happens
  window->SetEditSite(&site);
  const bool before = state->info.chosen;
  Click(state);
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
  EXPECT_EQ(okButton->CommandId(), 1);
  EXPECT_EQ(cancelButton->CommandId(), 2);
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
  EXPECT_EQ(window->FocusedId(), 2001);
  EXPECT_TRUE(okButton->IsDefault());
  EXPECT_FALSE(cancelButton->IsDefault());
  Key(WXK_TAB, true);
  EXPECT_EQ(window->FocusedId(), 2003);
  (void)text;

  // Preview mode: a click is the command (OK and Cancel as Return and
  // Escape); design mode: no command.
  std::vector<int> commands;
  window->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
    commands.push_back(e.GetId());
    e.Skip();
  });
  window->SetDesignMode(false);
  Click(cancel);
  Click(ok);
  EXPECT_EQ(commands, (std::vector<int>{2, 1}));
  EXPECT_TRUE(window->IsShown());
  window->SetDesignMode(true);
  Click(ok);
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(OverlayControlsTest, TheEntryFieldKeepsItsTypedTextAcrossARebuild) {
  window->SetDesignMode(false);
  TTextBoxNode* enter = Add(2001, "", MakeBox(100, 400, 400, 0), kOverlayEnter);
  auto* field = dynamic_cast<TEnterBox*>(enter->Control());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->Field(), nullptr);
  EXPECT_TRUE(field->Field()->IsEditable());
  EXPECT_TRUE(field->Field()->IsShown());
  field->Field()->SetValue(wxString::FromUTF8("12.5 caf\xC3\xA9"));
  ASSERT_TRUE(enter->CreateControl(true));
  Pump(2);
  field = dynamic_cast<TEnterBox*>(enter->Control());
  EXPECT_EQ(field->Field()->GetValue(), wxString::FromUTF8("12.5 caf\xC3\xA9"));
  EXPECT_EQ(enter->info.text, "12.5 caf\xE9");
  // Read-only in design mode.
  window->SetDesignMode(true);
  ASSERT_TRUE(enter->CreateControl(true));
  Pump(2);
  EXPECT_FALSE(dynamic_cast<TEnterBox*>(enter->Control())->Field()->IsEditable());
}

}  // namespace
}  // namespace kelvarn
