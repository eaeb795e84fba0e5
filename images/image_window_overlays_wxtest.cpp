#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <set>
#include <string>

#include "images/codec_test_util.h"
#include "images/image_window_wx.h"
#include "images/overlay_controls_wx.h"
#include "images/overlay_testing.h"
#include "platform/scripted_prompt.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/screenshot_wx.h"

// Colours in failure messages.
inline void PrintTo(const wxColour& c, std::ostream* os) {
  *os << "rgb(" << int(c.Red()) << "," << int(c.Green()) << "," << int(c.Blue()) << ")";
}

namespace nivra {
namespace {

using testutil::BandsGif;
using testutil::TempFile;

using testutil::Pump;

// The picture's colours: BandsGif's palette by diagonal bands of 16.
wxColour PictureColour(int x, int y) {
  static const uint32_t kPalette[] = {0x203040, 0xE0C020, 0x30A060, 0xC04040};
  const uint32_t c = kPalette[((x + y) / 16) % 4];
  return wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

wxColour Inverse(const wxColour& c) {
  return wxColour(255 - c.Red(), 255 - c.Green(), 255 - c.Blue());
}

using testutil::Place;

TImageOverlay Overlay(int32_t kind, std::string text, TOverlayLoc own) {
  return testutil::OverlayOf(kind, std::move(text), own);
}

constexpr uint32_t kRed = 0x0000FF;  // as a hotspot's colour word (0x00BBGGRR)

// The fixture list: a text, a state with a rectangle and an elliptic pop-up
// hotspot in its own colour, a value with more text than its three lines,
// an entry box with its units, OK and Cancel.
std::vector<TImageOverlay> FixtureOverlays() {
  std::vector<TImageOverlay> list;
  list.push_back(Overlay(kOverlayText, "Heath ground beetles", Place(40, 40, 420, 0)));
  TImageOverlay state = Overlay(kOverlayState, "\\b red\\b0  petals", Place(40, 250, 330, 0));
  state.state = 41;
  state.locations.push_back(Place(550, 100, 180, 250, kShapeRectangle, kHotspotBox));
  state.locations.push_back(Place(780, 100, 180, 300, kShapeEllipse,
                                  kHotspotBox | kHotspotPopup | kHotspotOwnColour | kRed));
  list.push_back(state);
  list.push_back(Overlay(kOverlayValue,
                         "length 1.5-3 mm, measured from the front of the head to the tip of "
                         "the wing cases in dried specimens; in living beetles the head is "
                         "often drawn in, and the measure is then taken from the front edge "
                         "of the pronotum, which gives a length about a fifth shorter",
                         Place(40, 420, 330, -3)));
  list.push_back(Overlay(kOverlayEnter, "", Place(40, 720, 300, 0)));
  list.push_back(Overlay(kOverlayUnits, "mm", Place(kUnsetCoordinate, kUnsetCoordinate, 80, 0)));
  list.push_back(Overlay(kOverlayOk, "", Place(600, 880, 0, 0)));
  list.push_back(Overlay(kOverlayCancel, "", Place(800, 880, 0, 0)));
  return list;
}

enum Index { kText = 0, kState, kValue, kEnter, kUnits, kOk, kCancel };

class OverlayWindowTest : public ::testing::Test {
 protected:
  // The picture: 640 x 480, shown at actual size.
  virtual testutil::Bytes PictureBytes() { return BandsGif(640, 480); }

  void SetUp() override {
    picture = std::make_unique<TempFile>(PictureBytes(), ".gif");
    window = new TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea);
    window->SetOverlays(FixtureOverlays());
    ASSERT_TRUE(window->LoadImage(picture->Path().c_str()));
    ASSERT_TRUE(window->DecodeImage(false));
    Pump(20);
    window->Raise();
    window->Canvas()->SetFocus();
    Pump(10);
  }
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    Pump(5);
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].text;
  }

  TImageOverlay& At(Index i) { return *window->Overlays()[i]; }
  TOverlayDrawnControl* Control(Index i) {
    return dynamic_cast<TOverlayDrawnControl*>(At(i).locations.front().control.get());
  }
  TTextBox* Box(Index i) { return dynamic_cast<TTextBox*>(Control(i)); }
  TFixedButton* Button(Index i) { return dynamic_cast<TFixedButton*>(Control(i)); }

  wxImage Painted() { return testutil::Painted(*window); }
  wxColour PixelAt(const wxImage& image, wxPoint p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
  }
  // The picture's own colour at client point |p|.
  wxColour PictureAt(wxPoint p) {
    const wxPoint s = window->Canvas()->ScrollPosition();
    return PictureColour(p.x + s.x - window->GetImageOffset(false),
                         p.y + s.y - window->GetImageOffset(true));
  }
  // The client rectangle of a hotspot place.
  wxRect HotspotRect(Index i, size_t place) {
    const TLayoutRect r = PlaceClientRect(window->ImageLayout(), At(i).locations[place], {0, 0});
    return {r.left, r.top, r.width, r.height};
  }
  wxPoint Screen(wxPoint client) { return window->Canvas()->ClientToScreen(client); }
  wxPoint CentreOf(TOverlayDrawnControl* c) {
    return c->Rect().GetPosition() + c->Rect().GetSize() / 2 - window->Canvas()->ScrollPosition();
  }
  // A menu command, as the editor's menu sends it.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    window->ProcessWindowEvent(event);
  }
  void Click(wxPoint client) {
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(client));
    Pump(5);
    sim.MouseClick();
    Pump(10);
  }

  std::unique_ptr<TempFile> picture;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  TImageWindow* window = nullptr;
};

TEST_F(OverlayWindowTest, ShowsTheFixtureListAndWritesTheScreenshot) {
  EXPECT_EQ(window->CountHotspotOverlays(), 1);
  EXPECT_EQ(window->CountFocusOverlays(), 5);
  EXPECT_EQ(window->CountButtonOverlays(), 2);
  EXPECT_EQ(window->FindOverlay(kOverlayUnits), &At(kUnits));
  EXPECT_EQ(window->FindOverlay(kOverlayNone, &At(kUnits)), &At(kOk));
  // Every own box shows; text places got ids of their own, the buttons
  // their command ids; hotspots got ids too.
  std::set<uint32_t> ids;
  for (const auto& o : window->Overlays()) {
    auto* c = dynamic_cast<TOverlayDrawnControl*>(o->locations.front().control.get());
    ASSERT_NE(c, nullptr) << o->kind;
    EXPECT_TRUE(c->IsShown());
    for (const TOverlayLoc& p : o->locations)
      EXPECT_TRUE(ids.insert(p.id).second) << "id " << p.id << " twice";
  }
  EXPECT_EQ(At(kOk).locations[0].id, 1u);
  EXPECT_EQ(At(kCancel).locations[0].id, 2u);
  EXPECT_GE(At(kText).locations[0].id, 257u);
  EXPECT_GE(At(kState).locations[2].id, 257u);
  // The units box sits right after the entry box, on its line.
  EXPECT_EQ(Control(kUnits)->Rect().GetTop(), Control(kEnter)->Rect().GetTop());
  EXPECT_GT(Control(kUnits)->Rect().GetLeft(), Control(kEnter)->Rect().GetLeft());
  // The value box has more text than its three lines: a scroll bar.
  EXPECT_TRUE(Box(kValue)->HasScrollBar());
  EXPECT_FALSE(Box(kText)->HasScrollBar());
  EXPECT_TRUE(Box(kEnter)->IsEntry());
  EXPECT_EQ(At(kState).displayText, "\\b red\\b0  petals");
  EXPECT_EQ(At(kOk).displayText, "OK");
  EXPECT_EQ(Control(kOk)->Rect().GetSize(), window->ButtonSize());
  // Both buttons have the same size: the widest label's.
  EXPECT_EQ(Control(kCancel)->Rect().GetSize(), window->ButtonSize());
  EXPECT_TRUE(Button(kOk)->IsDefault());
  EXPECT_FALSE(Button(kCancel)->IsDefault());
  window->Update();
  Pump(10);
  EXPECT_EQ(testsupport::Screenshot("overlay_display.png"), 0);
}

TEST_F(OverlayWindowTest, HideHotspotsRemovesOutlinesAndBringsThemBack) {
  const wxRect rect = HotspotRect(kState, 1);
  const wxRect ellipse = HotspotRect(kState, 2);
  const wxPoint edge(rect.x, rect.y + rect.height / 2);  // on the rectangle's left side
  const wxPoint inside(rect.x + 5, rect.y + rect.height / 2);
  const wxPoint round(ellipse.x, ellipse.y + ellipse.height / 2);  // the ellipse's left
  wxImage shot = Painted();
  EXPECT_EQ(PixelAt(shot, edge), Inverse(PictureAt(edge)));
  EXPECT_EQ(PixelAt(shot, inside), PictureAt(inside));
  EXPECT_EQ(PixelAt(shot, round), Inverse(PictureAt(round)));

  Command(kCmHideHotspots);
  shot = Painted();
  EXPECT_FALSE(window->HotspotsShown());
  EXPECT_EQ(PixelAt(shot, edge), PictureAt(edge));
  EXPECT_EQ(PixelAt(shot, round), PictureAt(round));
  wxUpdateUIEvent update(kCmHideHotspots);
  window->ProcessWindowEvent(update);
  EXPECT_TRUE(update.GetChecked());
  EXPECT_TRUE(update.GetEnabled());

  // The focused state box highlights its pop-up hotspot in its own colour,
  // hidden hotspots or not; when the focus leaves, the picture is back.
  window->FocusControl(Control(kState));
  EXPECT_EQ(window->HighlightedOverlay(), &At(kState));
  shot = Painted();
  EXPECT_EQ(PixelAt(shot, round), *wxRED);
  EXPECT_EQ(PixelAt(shot, edge), PictureAt(edge));  // not a pop-up
  window->FocusControl(nullptr);
  EXPECT_EQ(window->HighlightedOverlay(), nullptr);
  shot = Painted();
  EXPECT_EQ(PixelAt(shot, round), PictureAt(round));

  Command(kCmHideHotspots);
  shot = Painted();
  EXPECT_EQ(PixelAt(shot, edge), Inverse(PictureAt(edge)));
  EXPECT_EQ(PixelAt(shot, round), Inverse(PictureAt(round)));
  // Highlighted with the outlines shown: in its own colour, then normal
  // again.
  window->FocusControl(Control(kState));
  EXPECT_EQ(PixelAt(Painted(), round), *wxRED);
  window->FocusControl(Control(kText));
  EXPECT_EQ(PixelAt(Painted(), round), Inverse(PictureAt(round)));
}

TEST_F(OverlayWindowTest, HideTextHidesEveryOwnBox) {
  TOverlayDrawnControl* text = Control(kText);
  const wxPoint inBox = CentreOf(text) + wxPoint(0, text->Rect().height / 2 - 2);
  EXPECT_EQ(PixelAt(Painted(), inBox), *wxWHITE);
  window->FocusControl(Control(kValue));
  Command(kCmHideText);
  EXPECT_FALSE(window->TextShown());
  for (const auto& o : window->Overlays()) {
    auto* c = dynamic_cast<TOverlayDrawnControl*>(o->locations.front().control.get());
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsShown()) << o->kind;
  }
  EXPECT_FALSE(Box(kEnter)->EntryField()->IsShown());
  EXPECT_EQ(PixelAt(Painted(), inBox), PictureAt(inBox));
  // The focus went back to the canvas.
  EXPECT_EQ(window->FocusedControl(), nullptr);
  wxUpdateUIEvent update(kCmHideText);
  window->ProcessWindowEvent(update);
  EXPECT_TRUE(update.GetChecked());
  Command(kCmHideText);
  EXPECT_TRUE(text->IsShown());
  EXPECT_TRUE(Box(kEnter)->EntryField()->IsShown());
  EXPECT_EQ(PixelAt(Painted(), inBox), *wxWHITE);
}

TEST_F(OverlayWindowTest, PointingAtAHotspotFocusesItsBox) {
  const wxRect rect = HotspotRect(kState, 1);
  wxUIActionSimulator sim;
  sim.MouseMove(Screen(rect.GetPosition() + rect.GetSize() / 2));
  Pump(20);
  EXPECT_EQ(window->FocusedControl(), Control(kState));
  EXPECT_EQ(window->HighlightedOverlay(), &At(kState));
  // The state box is not selected by pointing.
  EXPECT_FALSE(Box(kState)->IsSelected());
}

TEST_F(OverlayWindowTest, ClickOnAStateHotspotInPreviewSelectsItsBox) {
  window->SetEditMode(false);
  TTextBox* box = Box(kState);
  const wxPoint inBox(box->Rect().x + 2, box->Rect().y + box->Rect().height - 3);
  EXPECT_EQ(PixelAt(Painted(), inBox), *wxWHITE);
  const wxRect rect = HotspotRect(kState, 1);
  Click(rect.GetPosition() + rect.GetSize() / 2);
  EXPECT_TRUE(box->IsSelected());
  EXPECT_EQ(PixelAt(Painted(), inBox), *wxBLACK);  // white on black
  // Space on the focused box toggles it back; a click on the box itself too.
  window->FocusControl(box);
  wxUIActionSimulator sim;
  sim.Char(' ');
  Pump(10);
  EXPECT_FALSE(box->IsSelected());
  EXPECT_EQ(Box(kEnter)->EntryField()->GetValue(), "");  // the blank was not typed
  Click(CentreOf(box));
  EXPECT_TRUE(box->IsSelected());
  // A text box is not selectable.
  Click(CentreOf(Control(kText)));
  EXPECT_FALSE(Box(kText)->IsSelected());
  EXPECT_EQ(window->FocusedControl(), Control(kText));
}

TEST_F(OverlayWindowTest, TypedLetterReachesTheEntryFieldAControlCharacterDoesNot) {
  window->FocusControl(nullptr);
  Pump(5);
  wxUIActionSimulator sim;
  sim.Text("k2");
  Pump(20);
  EXPECT_EQ(Box(kEnter)->EntryField()->GetValue(), "k2");
  EXPECT_EQ(window->FocusedControl(), Control(kEnter));
  // A control character from the canvas goes nowhere.
  window->FocusControl(nullptr);
  wxKeyEvent control(wxEVT_CHAR);
  control.m_keyCode = 2;
  control.m_uniChar = 2;
  window->Canvas()->GetEventHandler()->ProcessEvent(control);
  EXPECT_EQ(Box(kEnter)->EntryField()->GetValue(), "k2");
  EXPECT_EQ(window->FocusedControl(), nullptr);
  // Nor does a character above 127.
  window->EvChar(0xE9);
  EXPECT_EQ(window->FocusedControl(), nullptr);
  // Without selectable states the field takes no typing.
  window->SetSelectableStates(false);
  window->UpdateFont(At(kEnter));
  window->FocusControl(nullptr);
  window->EvChar('x');
  EXPECT_EQ(Box(kEnter)->EntryField()->GetValue(), "");
}

TEST_F(OverlayWindowTest, TabCyclesAndTheFocusedButtonIsDefault) {
  window->FocusControl(nullptr);
  Pump(5);
  const std::vector<TOverlayDrawnControl*> order = {
      Control(kText),  Control(kState), Control(kValue),  Control(kEnter),
      Control(kUnits), Control(kOk),    Control(kCancel), nullptr};
  wxUIActionSimulator sim;
  for (TOverlayDrawnControl* expected : order) {
    sim.Char(WXK_TAB);
    Pump(10);
    EXPECT_EQ(window->FocusedControl(), expected);
    if (expected == Control(kEnter)) {
      EXPECT_EQ(wxWindow::FindFocus(), Box(kEnter)->EntryField());
    }
    if (expected == Control(kCancel)) {
      EXPECT_TRUE(Button(kCancel)->IsDefault());
      EXPECT_FALSE(Button(kOk)->IsDefault());
    }
  }
  EXPECT_TRUE(Button(kOk)->IsDefault());
  EXPECT_FALSE(Button(kCancel)->IsDefault());
  // Shift+Tab goes back.
  sim.Char(WXK_TAB, wxMOD_SHIFT);
  Pump(10);
  EXPECT_EQ(window->FocusedControl(), Control(kCancel));
}

TEST_F(OverlayWindowTest, ScrollBarOfATallBox) {
  TTextBox* box = Box(kValue);
  ASSERT_TRUE(box->HasScrollBar());
  window->FocusControl(box);
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = WXK_DOWN;
  EXPECT_TRUE(box->KeyDown(down));
  EXPECT_EQ(box->ScrollPosition(), box->LineHeight());
  // Page Down stops at the last page.
  int last = -1;
  for (int i = 0; i < 20 && last != box->ScrollPosition(); ++i) {
    last = box->ScrollPosition();
    box->ScrollPages(1);
  }
  EXPECT_GT(last, box->LineHeight());
  EXPECT_FALSE(box->ScrollLines(1));
  EXPECT_FALSE(box->ScrollPages(1));
  EXPECT_TRUE(box->ScrollPages(-1));
  // Without a scroll bar the keys are the window's.
  EXPECT_FALSE(Box(kText)->KeyDown(down));
}

TEST_F(OverlayWindowTest, OkButtonClosesAPreviewWithIdOk) {
  window->SetEditMode(false);
  Click(CentreOf(Control(kOk)));
  EXPECT_EQ(window->CloseCode(), kCmImageOk);
  Pump(10);
  window = nullptr;  // closed and destroyed
}

TEST_F(OverlayWindowTest, RemovingOrReplacingAnOverlayClearsWhatNamedIt) {
  window->FocusControl(Control(kState));
  ASSERT_EQ(window->HighlightedOverlay(), &At(kState));
  // Replaced in place: same address, new controls, nothing highlighted.
  TImageOverlay* state = &At(kState);
  TImageOverlay changed = FixtureOverlays()[kState];
  changed.text = "blue";
  window->ReplaceOverlay(state, changed);
  EXPECT_EQ(&At(kState), state);
  EXPECT_EQ(window->HighlightedOverlay(), nullptr);
  EXPECT_EQ(window->FocusedControl(), nullptr);
  ASSERT_NE(Control(kState), nullptr);
  EXPECT_EQ(At(kState).displayText, "blue");
  // Removed while focused and highlighted.
  window->FocusControl(Control(kState));
  window->RemoveOverlay(state);
  EXPECT_EQ(window->Overlays().size(), 6u);
  EXPECT_EQ(window->HighlightedOverlay(), nullptr);
  EXPECT_EQ(window->FocusedControl(), nullptr);
  Painted();  // nothing dangles
  // A new place's id is above every id in the list.
  uint32_t largest = 0;
  for (const auto& o : window->Overlays())
    for (const TOverlayLoc& p : o->locations)
      largest = std::max(largest, p.id);
  TImageOverlay& added =
      window->InsertOverlay(0, Overlay(kOverlayHeading, "Heading", Place(500, 20, 200, 0)));
  EXPECT_EQ(added.locations[0].id, largest + 1);
  EXPECT_EQ(window->Overlays()[0].get(), &added);
}

TEST_F(OverlayWindowTest, FontsAndButtons) {
  const wxSize before = window->ButtonSize();
  const int textWidth = Control(kText)->Rect().width;
  wxFont big(wxFontInfo(24).Family(wxFONTFAMILY_SWISS));
  window->SetOverlayFont(big, 1);
  EXPECT_GT(window->ButtonSize().x, before.x);
  EXPECT_EQ(Control(kOk)->Rect().GetSize(), window->ButtonSize());
  EXPECT_EQ(Control(kText)->Rect().width, textWidth);  // another font kind
  // The default font: every text box but none of the buttons; the feature
  // font falls back to it.
  window->SetOverlayFont(wxFont(wxFontInfo(20).Family(wxFONTFAMILY_ROMAN)), 0);
  EXPECT_GT(Box(kText)->LineHeight(), 20);
  EXPECT_EQ(window->GetOverlayFont(2), window->GetOverlayFont(0));
  EXPECT_FALSE(window->GetOverlayFont(1) == window->GetOverlayFont(0));
  EXPECT_GT(window->GetOverlayTextHeight(0), 20);
}

// A picture larger than the screen, shown scaled.
class ScaledOverlayWindowTest : public OverlayWindowTest {
 protected:
  testutil::Bytes PictureBytes() override { return BandsGif(1600, 1200); }
};

TEST_F(ScaledOverlayWindowTest, BoxesFollowTheScale) {
  // Edit mode at actual size: the text box's place is 420 units wide.
  const int fullWidth = Control(kText)->Rect().width;
  EXPECT_EQ(fullWidth, 672);  // 420 x 1.6
  window->CmScaled();
  Pump(20);
  const double scale = window->GetScale(false);
  ASSERT_LT(scale, 1.0);
  // Edit mode: laid out at full size and shrunk with the picture.
  EXPECT_NEAR(Control(kText)->Rect().width, fullWidth * scale, 1.0);
  EXPECT_NEAR(Control(kOk)->Rect().width, window->ButtonSize().x * scale, 1.0);
  // Preview mode: every control within the drawn picture, the buttons at
  // their own size.
  window->SetEditMode(false);
  window->ShowImage(false);
  Pump(20);
  const TLayoutSize drawn = window->ImageLayout().DrawnSize();
  const wxRect picture(window->GetImageOffset(false), window->GetImageOffset(true), drawn.width,
                       drawn.height);
  for (const auto& o : window->Overlays()) {
    auto* c = dynamic_cast<TOverlayDrawnControl*>(o->locations.front().control.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(picture.Contains(c->Rect())) << o->kind;
  }
  EXPECT_EQ(Control(kOk)->Rect().GetSize(), window->ButtonSize());
  EXPECT_GE(Control(kText)->Rect().width, fullWidth * scale);
}

}  // namespace
}  // namespace nivra
