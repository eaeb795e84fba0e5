// The figure window on fixture pictures, with controls of a fake kind (the
// overlay controls come with their own issue) and hotspot outlines.
#include "annotator/shell/figure_window_wx.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "images/about_image_wx.h"
#include "images/codec_test_util.h"
#include "images/image_commands.h"
#include "images/in_buffer.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/screenshot_wx.h"

// Colours in failure messages.
inline void PrintTo(const wxColour& c, std::ostream* os) {
  *os << "rgb(" << int(c.Red()) << "," << int(c.Green()) << "," << int(c.Blue()) << ")";
}

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using nivra::ScopedPrompt;
using nivra::ScriptedPrompt;
using nivra::testutil::Pump;

// Before anything starts GStreamer.
const bool kSilentSink = (nivra::testing::UseSilentAudioSink(), true);

// Trailing slash included so corpus file names can be appended directly, as the first test does.
const std::string kCorpus = std::string(NIVRA_SOURCE_DIR) + "/tests/images/corpus/";

// A control of a kind the program never shows: a white box with a black
// border and its text, recording what reaches it.
class FakeControl : public TFigureControl {
 public:
  // Shared by every FakeControl the fixture's factory makes, and owned by the fixture, so the
  // counts survive each control's destruction and tests can compare made with destroyed. onKey
  // runs inside KeyDown, which lets a test act on the window while a control is still handling a
  // key.
  struct Log {
    int made = 0;
    int destroyed = 0;
    int keys = 0;
    int clicks = 0;
    std::function<void(FakeControl&)> onKey;
  };

  // Counts each construction in the shared log; the kind is the one the factory maker was
  // registered for, kept so tests can see which maker the window chose.
  FakeControl(TFigureWindow& w, TOverlayControlInfo& info, Log& log, TFigureControlKind kind)
      : TFigureControl(w, info), log_(log), kind_(kind) {
    ++log_.made;
  }
  // Counts the release and clears alive_, the flag the check in KeyDown reads after the onKey hook
  // has run.
  ~FakeControl() override {
    ++log_.destroyed;
    alive_ = false;
  }

  // Shifts the control's rectangle by the scroll offset so it draws in client coordinates. The
  // focused control gets a red pen and others a black one, and the text goes through FigureText
  // inside a 2-pixel inset.
  void Paint(wxDC& dc, wxPoint scroll, bool focused) override {
    wxRect r = rect_;
    r.Offset(-scroll);
    dc.SetPen(wxPen(focused ? *wxRED : *wxBLACK));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel(FigureText(info_.text), r.Deflate(2), wxALIGN_CENTRE);
  }
  // Counts the key, runs the optional hook, then checks that the control is still alive and that
  // its id still matches the one recorded in Create. Returning true reports the key as handled.
  bool KeyDown(const wxKeyEvent&) override {
    ++log_.keys;
    if (log_.onKey)
      log_.onKey(*this);
    // Still whole after the handler: the window released nothing under it.
    EXPECT_TRUE(alive_);
    EXPECT_EQ(info_.id, idSeen_);
    return true;
  }
  // Only counts clicks; the click position is ignored.
  void LeftDown(wxPoint) override { ++log_.clicks; }
  // Records the id that info_ carries at creation, so KeyDown can tell whether info_ changed while
  // the control existed.
  bool Create() override {
    idSeen_ = info_.id;
    return TFigureControl::Create();
  }
  // Lets tests confirm which control kind the window asked the factory for, for a given overlay
  // type.
  TFigureControlKind Kind() const { return kind_; }

 private:
  Log& log_;
  TFigureControlKind kind_;
  bool alive_ = true;
  int32_t idSeen_ = 0;
};

// Counts the owner callbacks. A busy notification with true increments busyOn, and one with false
// increments busyOff.
class FakeOwner : public TFigureWindowOwner {
 public:
  void ImageWindowCreated(nivra::TImageWindow&) override { ++created; }
  void ImageWindowDestroyed(nivra::TImageWindow&) override { ++destroyed; }
  void FigureWindowBusy(TFigureWindow&, bool busy) override { busy ? ++busyOn : ++busyOff; }
  int created = 0;
  int destroyed = 0;
  int busyOn = 0;
  int busyOff = 0;
};

// A box in image units.
TBox Box(int32_t x, int32_t y, int32_t w, int32_t h, int32_t shape = 0, uint32_t flags = 0,
         int32_t link = 0) {
  // Builds an image-unit box; shape, flags and link default to 0 for plain control boxes.
  TBox b;
  b.x = x;
  b.y = y;
  b.w = w;
  b.h = h;
  b.shape = shape;
  b.flags = flags;
  b.linkId = link;
  return b;
}

// Writes the fixture bytes under the binary directory and returns the full path. The stream opens
// for output, so an existing file of the same name is replaced on each run.
std::string WriteFile(const std::string& name, const nivra::testutil::Bytes& bytes) {
  const std::string path = std::string(NIVRA_BINARY_DIR) + "/" + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The picture's colours: BandsGif's palette by diagonal bands of 16.
wxColour PictureColour(int x, int y) {
  // The band index is (x + y) / 16 mod 4. For example, (10, 30) gives 40 / 16 = 2, the third
  // entry, and (30, 34) gives 64 / 16 = 4, which wraps to the first entry.
  static const uint32_t kPalette[] = {0x203040, 0xE0C020, 0x30A060, 0xC04040};
  const uint32_t c = kPalette[((x + y) / 16) % 4];
  // Red comes from bits 16–23, green from bits 8–15 and blue from bits 0–7.
  return wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Reads the RGB of one pixel of a painted capture so it can be compared with wxColour values;
// PrintTo above formats them in failures.
wxColour PixelOf(const wxImage& image, wxPoint p) {
  return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

// Each test gets one window built through Make or Open, with the fake owner and a factory whose
// makers all produce FakeControl.
class FigureWindowTest : public ::testing::Test {
 protected:
  // Installs the annotator stream settings, which TearDown resets to defaults. It then registers a
  // maker for every control kind, each capturing its kind and the fixture's log, so no real
  // control is ever created.
  void SetUp() override {
    nivra::SetStreamSettings(nivra::AnnotatorStreamSettings());
    for (int k = 0; k < kFigureControlKindCount; ++k) {
      const auto kind = static_cast<TFigureControlKind>(k);
      factory.Set(kind, [this, kind](TFigureWindow& w, TOverlayControlInfo& info,
                                     const TFigureControlArgs&) {
        return std::make_unique<FakeControl>(w, info, log, kind);
      });
    }
  }
  // Destroys any window the test left open and pumps so the deferred destruction runs. It then
  // restores default stream settings and fails if any prompt appeared that the test did not
  // Expect. The streamed message that indexes [0] is only evaluated when the expectation fails, so
  // only when the list is non-empty.
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    Pump(5);
    nivra::SetStreamSettings(nivra::TStreamSettings{});
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  // Owner and factory are set right after construction, before any picture is loaded, so the fakes
  // receive everything the window reports from then on.
  TFigureWindow* Make() {
    window = new TFigureWindow(nullptr, "Figure");
    window->SetOwner(&owner);
    window->SetControlFactory(&factory);
    return window;
  }

  // Decodes only after a successful load. A failed load is recorded as a test failure, but the
  // window is still returned, so the test goes on.
  TFigureWindow* Open(const std::string& name) {
    Make();
    const bool loaded = window->LoadImage(name.c_str());
    EXPECT_TRUE(loaded) << name;
    if (loaded) {
      EXPECT_TRUE(window->DecodeImage(true));
    }
    // Lets queued events from loading and decoding run before the test inspects the window.
    Pump();
    return window;
  }

  // A state overlay (id 2001) with a rectangular and an elliptic pop-up
  // hotspot, and OK (2002), on the window.
  void AddFixtureOverlays() {
    // The font is set before the controls are added. The ASSERTs return only from this helper, not
    // from the calling test, so after a failure the test keeps running.
    window->SetOverlayFont(nullptr, kFontButton);
    // A height of 0 is given here; the next test expects the window to give the control a line
    // height. It also expects the \b codes and braces to be stripped, leaving "1. red petals".
    ASSERT_TRUE(window->AddControl(2001, "1. \\b red\\b0  {petals}", Box(50, 50, 400, 0),
                                   kOverlayState, true, true, false, false, 1, false, false));
    // The OK box takes its size from the window's own button metrics.
    TBox ok = Box(700, 850, window->ButtonWidth(), window->ButtonHeight());
    ASSERT_TRUE(
        window->AddControl(2002, "OK", ok, kOverlayOk, false, true, false, false, 0, false, false));
    // Link 1 is the plain rectangle hotspot; tests look it up with FindHotspot(1).
    window->AddHotspot(2001, Box(500, 100, 200, 250, kShapeRectangle, kBoxHotspot, 1), {}, true,
                       window->ShowHotspots());
    // Link 2 is the ellipse, which carries kBoxPopup. That flag is why focusing 2001 gives this
    // outline the 2-pixel pen and not the rectangle. Its bounding box spans x 500–800 and y
    // 450–750.
    window->AddHotspot(2001, Box(500, 450, 300, 300, kShapeEllipse, kBoxHotspot | kBoxPopup, 2), {},
                       true, window->ShowHotspots());
    Pump();
  }

  // Renders the window into an image so single pixels can be checked.
  wxImage Painted() { return nivra::testutil::Painted(*window); }

  // The picture pixel at image units |u| of the window.
  wxPoint ClientOf(wxPoint units) { return window->ImageToClient(units); }

  // scope is declared after prompt, so it is built after it and destroyed before it; the scripted
  // prompt stays installed for the whole test, including TearDown.
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  FakeOwner owner;
  // Declared before factory; the makers registered in SetUp reach it through this.
  FakeControl::Log log;
  TFigureControlFactory factory;
  // TearDown destroys whatever is still here, so tests that destroy the window themselves reset it
  // to nullptr.
  TFigureWindow* window = nullptr;
};

// Opens each fixture in turn, checks the picture and the window's menu, then destroys the window.
TEST_F(FigureWindowTest, ShowsTheFixturePicturesWithTheirMenu) {
  struct Case {
    std::string name;
    int32_t width;
    int32_t height;
    const char* type;
  };
  // Only the generated GIF has known dimensions. A width of 0 skips the size check for the corpus
  // files, which are checked only for a positive width and their type.
  const Case cases[] = {
      {WriteFile("kv_bands.gif", nivra::testutil::BandsGif(320, 240)), 320, 240, "GIF"},
      {kCorpus + "jpeg_colour.jpg", 0, 0, "JPEG"},
      {kCorpus + "bmp24.bmp", 0, 0, "Windows bitmap"},
  };
  for (const Case& c : cases) {
    // Loads and decodes the case's file into a new window.
    Open(c.name);
    EXPECT_TRUE(window->IsShown()) << c.name;
    EXPECT_GT(window->ImageWidth(), 0) << c.name;
    if (c.width > 0) {
      EXPECT_EQ(window->ImageWidth(), c.width);
      EXPECT_EQ(window->ImageHeight(), c.height);
    }
    EXPECT_EQ(window->GetTitle(), "Figure");
    ASSERT_NE(window->GetMenuBar(), nullptr);
    EXPECT_EQ(window->GetMenuBar(), window->MenuBar());
    EXPECT_EQ(window->GetMenuBar()->GetMenuLabel(0), "&Window");
    EXPECT_NE(window->GetMenuBar()->FindItem(kCmPreviewMode), nullptr);
    {
      // Scoped so the dialog is gone before the window it refers to is destroyed.
      nivra::TAboutImageDialog about(window);
      EXPECT_EQ(about.Texts().type, c.type) << c.name;
    }
    window->Destroy();
    // Reset so that neither the next Open nor TearDown touches the destroyed window.
    window = nullptr;
    Pump();
  }
  // One create and one destroy callback per case. busyOn is only bounded below, since each load
  // reports busy at least once.
  EXPECT_EQ(owner.created, 3);
  EXPECT_EQ(owner.destroyed, 3);
  EXPECT_GE(owner.busyOn, 3);
}

// Adds the fixture overlays to a 640×480 picture, then checks control placement, control kinds and
// hotspot hit tests.
TEST_F(FigureWindowTest, ControlsAndOutlinesOnAPicture) {
  Open(WriteFile("kv_bands_640.gif", nivra::testutil::BandsGif(640, 480)));
  AddFixtureOverlays();
  ASSERT_EQ(window->Controls().size(), 2u);
  EXPECT_EQ(window->CountVisibleControls(), 2);
  // The state box where its box says, a line high; its text converted.
  TTextBoxNode* state = window->FindControl(2001);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->info.text, "1. red petals");
  EXPECT_EQ(static_cast<FakeControl*>(state->Control())->Kind(), TFigureControlKind::kTextBox);
  // Recomputes the rectangle with the same FigureControlRect, using the window's layout, zero
  // scroll and the text height the window stored. The check therefore ties the control's placement
  // to that function rather than to fixed numbers.
  const TLayoutRect expected = FigureControlRect(
      window->ImageLayout(), {0, 0},
      {Box(50, 50, 400, 0), kOverlayState, false, false, state->info.textHeight, true},
      window->Metrics());
  EXPECT_EQ(state->Control()->Rect(),
            wxRect(expected.left, expected.top, expected.width, expected.height));
  // The box was given height 0, so this checks that it was enlarged.
  EXPECT_GT(state->Control()->Rect().height, 1);
  TTextBoxNode* ok = window->FindControl(2002);
  EXPECT_EQ(static_cast<FakeControl*>(ok->Control())->Kind(), TFigureControlKind::kFixedButton);
  EXPECT_EQ(ok->Control()->Rect().GetSize(), wxSize(window->ButtonWidth(), window->ButtonHeight()));
  // The window's button width must be more than 10 pixels.
  EXPECT_GE(window->ButtonWidth(), 10 + 1);

  // Hit tests: the ellipse's centre, and its bounding box's corner (a miss).
  const wxPoint centre = ClientOf({650, 600});
  EXPECT_EQ(window->HotspotAt(centre.x, centre.y, true), window->FindHotspot(2));
  const wxPoint corner = ClientOf({505, 455});
  EXPECT_EQ(window->HotspotAt(corner.x, corner.y, true), nullptr);
  EXPECT_TRUE(window->HasMarkedHotspots());

  // Raised and pumped so the screenshot captures a fully painted window.
  window->Raise();
  Pump(20);
  EXPECT_EQ(nivra::testsupport::Screenshot("kv_figure_window.png"), 0);
}

// Checks that hotspot outlines are drawn and erased through the Hide hotspots command, then checks
// focus pens, hiding text and removing a hotspot.
TEST_F(FigureWindowTest, HideHotspotsDrawsAndErasesTheOutlines) {
  Open(WriteFile("kv_bands_640.gif", nivra::testutil::BandsGif(640, 480)));
  AddFixtureOverlays();
  // A point on the rectangle's top edge, away from the controls.
  const TLineDraw* rect = window->FindHotspot(1);
  ASSERT_NE(rect, nullptr);
  const TOutlinePixels p = rect->Pixels();
  const wxPoint onEdge((p.left + p.right) / 2, p.top);
  // Client pixel minus image offset is taken as the picture pixel, with no scale term, so
  // PictureColour can predict what lies under the edge.
  const wxPoint inPicture(onEdge.x - window->GetImageOffset(false),
                          onEdge.y - window->GetImageOffset(true));
  const wxColour picture = PictureColour(inPicture.x, inPicture.y);
  // The outline is checked as the inverse of the picture under it: each channel becomes 255 minus
  // itself, so a channel of 32 reads 223. Hiding the outline restores the picture colour.
  const wxColour inverse(255 - picture.Red(), 255 - picture.Green(), 255 - picture.Blue());
  EXPECT_TRUE(rect->Drawn());
  EXPECT_EQ(PixelOf(Painted(), onEdge), inverse);

  wxMenuBar* bar = window->GetMenuBar();
  // Runs the update-UI handlers so the menu's enabled and checked states reflect the window before
  // they are read.
  window->UpdateWindowUI();
  EXPECT_TRUE(bar->IsEnabled(nivra::kCmHideHotspots));
  EXPECT_FALSE(bar->IsChecked(nivra::kCmHideHotspots));
  // The command toggles, so a second call draws the outlines again.
  window->ProcessCommand(nivra::kCmHideHotspots);
  window->UpdateWindowUI();
  EXPECT_TRUE(bar->IsChecked(nivra::kCmHideHotspots));
  EXPECT_FALSE(rect->Drawn());
  EXPECT_EQ(PixelOf(Painted(), onEdge), picture);
  window->ProcessCommand(nivra::kCmHideHotspots);
  EXPECT_TRUE(rect->Drawn());
  EXPECT_EQ(PixelOf(Painted(), onEdge), inverse);

  // Focus on the state box: its pop-up ellipse takes the highlight pen, the
  // rectangle (not a pop-up) keeps its own.
  window->FocusControl(2001);
  EXPECT_EQ(window->CurrentOverlayId(), 2001);
  EXPECT_EQ(window->FindHotspot(2)->Pen().width, 2);
  EXPECT_EQ(window->FindHotspot(1)->Pen().width, 1);
  // Focus moves to OK; the ellipse returns to the 1-pixel pen and keeps drawing in XOR mode.
  window->ControlFocused(2002);
  EXPECT_EQ(window->FindHotspot(2)->Pen().width, 1);
  EXPECT_TRUE(window->FindHotspot(2)->XorMode());

  // "Hide &text" hides every control and shows them again.
  window->UpdateWindowUI();
  EXPECT_TRUE(bar->IsEnabled(nivra::kCmHideText));
  // Also a toggle: the first call hides both controls and the second shows both.
  window->ProcessCommand(nivra::kCmHideText);
  EXPECT_EQ(window->CountVisibleControls(), 0);
  window->ProcessCommand(nivra::kCmHideText);
  EXPECT_EQ(window->CountVisibleControls(), 2);

  // Removing an outline takes it out of the list.
  EXPECT_TRUE(window->RemoveHotspotById(1));
  EXPECT_FALSE(window->RemoveHotspotById(1));
  EXPECT_EQ(PixelOf(Painted(), onEdge), picture);
}

// Covers a failed load, controls placed without a picture, and ClearImage after a successful load.
TEST_F(FigureWindowTest, AFailedLoadLeavesNoSizeAndClearImageKeepsTheLastOne) {
  Make();
  // The error box is expected and answered, so TearDown's unexpected-prompt check passes.
  prompt.Expect("Open Error", PromptAnswer::kOk);
  EXPECT_FALSE(window->LoadImage("/no/such/figure.gif"));
  EXPECT_EQ(window->ImageWidth(), 0);
  EXPECT_EQ(window->ImageHeight(), 0);
  window->ClearImage();
  EXPECT_EQ(window->ImageWidth(), 0);
  EXPECT_EQ(window->ImageHeight(), 0);
  // Controls placed on a picture of height 0 get defined places.
  ASSERT_TRUE(window->AddControl(2001, "text", Box(100, 100, 500, -2), kOverlayText, false, true,
                                 false, false, 0, false, false));
  EXPECT_EQ(window->FindControl(2001)->Control()->Rect().width, 0);

  ASSERT_TRUE(
      window->LoadImage(WriteFile("kv_small.gif", nivra::testutil::BandsGif(64, 48)).c_str()));
  ASSERT_TRUE(window->DecodeImage(true));
  Pump();
  AddFixtureOverlays();
  // Clears the annotations but not the picture: the size stays 64×48, and the controls and
  // hotspots are emptied.
  window->ClearImage();
  EXPECT_EQ(window->ImageWidth(), 64);
  EXPECT_EQ(window->ImageHeight(), 48);
  EXPECT_TRUE(window->Controls().empty());
  EXPECT_TRUE(window->Hotspots().empty());
}

// Return, Escape, keypad Enter, and the OK and Cancel commands are all sent; none may close or
// delete the window or report it destroyed.
TEST_F(FigureWindowTest, ReturnEscapeOkAndCancelNeverCloseIt) {
  Open(WriteFile("kv_small.gif", nivra::testutil::BandsGif(64, 48)));
  for (int key : {WXK_RETURN, WXK_ESCAPE, WXK_NUMPAD_ENTER}) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = key;
    e.SetEventObject(window->Canvas());
    window->Canvas()->GetEventHandler()->ProcessEvent(e);
  }
  window->ProcessCommand(nivra::kCmImageOk);
  window->ProcessCommand(nivra::kCmImageCancel);
  Pump();
  EXPECT_TRUE(window->IsShown());
  EXPECT_FALSE(window->IsBeingDeleted());
  EXPECT_EQ(owner.destroyed, 0);
}

// A 2400×1800 picture is larger than the window, so scrolling ranges exist and Scaled must shrink
// it below 1.0.
TEST_F(FigureWindowTest, ViewCommandsChangeTheLayoutAndTheirCheckMarks) {
  Open(WriteFile("kv_large.gif", nivra::testutil::BandsGif(2400, 1800)));
  AddFixtureOverlays();
  wxMenuBar* bar = window->GetMenuBar();
  const wxRect before = window->FindControl(2001)->Control()->Rect();
  EXPECT_EQ(window->GetScale(false), 1.0);
  EXPECT_GT(window->Canvas()->Ranges().width, 0);

  window->ProcessCommand(nivra::kCmScaled);
  Pump();
  window->UpdateWindowUI();
  EXPECT_TRUE(bar->IsChecked(nivra::kCmScaled));
  EXPECT_LT(window->GetScale(false), 1.0);
  // The controls were laid out again at the new scale.
  EXPECT_EQ(window->LayoutScale(), window->GetScale(false));
  const wxRect scaled = window->FindControl(2001)->Control()->Rect();
  EXPECT_LT(scaled.width, before.width);

  window->ProcessCommand(nivra::kCmScaled);
  Pump();
  window->UpdateWindowUI();
  EXPECT_FALSE(bar->IsChecked(nivra::kCmScaled));
  // Turning Scaled off restores the unscaled control width exactly.
  EXPECT_EQ(window->FindControl(2001)->Control()->Rect().width, before.width);

  window->ProcessCommand(nivra::kCmFullScreen);
  Pump(20);
  window->UpdateWindowUI();
  EXPECT_TRUE(window->ImageLayout().fullScreen);
  // Moved while full screen, it takes the screen's geometry back.
  const wxRect screen = window->GetRect();
  // Checked only when the platform actually put the window into full screen.
  if (window->IsFullScreen()) {
    window->Move(screen.x + 40, screen.y + 30);
    Pump(20);
    EXPECT_EQ(window->GetRect(), screen);
  }
  // Escape leaves full screen in a figure window.
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  // Called directly on the window rather than through the canvas's handler.
  window->EvKeyDown(escape);
  Pump(20);
  EXPECT_FALSE(window->ImageLayout().fullScreen);
  window->UpdateWindowUI();
  EXPECT_FALSE(bar->IsChecked(nivra::kCmFullScreen));

  window->ProcessCommand(nivra::kCmFitToImage);
  Pump(20);
  EXPECT_TRUE(window->IsShown());
  EXPECT_FALSE(window->ImageLayout().fullScreen);
}

// While the right button is held with the pointer outside the canvas, the picture scrolls toward
// the pointer.
TEST_F(FigureWindowTest, HoldingTheRightButtonScrollsALargePicture) {
  Open(WriteFile("kv_large.gif", nivra::testutil::BandsGif(2400, 1800)));
  nivra::TImageCanvas* canvas = window->Canvas();
  ASSERT_GT(canvas->Ranges().width, 0);
  ASSERT_GT(canvas->Ranges().height, 0);
  const wxSize client = canvas->GetClientSize();
  // m_rightDown carries whether the right button is reported held during the event; the drag logic
  // reads it on motion.
  auto send = [&](wxEventType type, wxPoint at, bool right) {
    wxMouseEvent e(type);
    e.SetPosition(at);
    e.m_rightDown = right;
    e.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(e);
  };
  send(wxEVT_RIGHT_DOWN, {client.x / 2, client.y / 2}, true);
  EXPECT_TRUE(window->RightDragging());
  EXPECT_TRUE(canvas->HasCapture());
  // Inside the client area nothing scrolls; outside it scrolls toward the
  // pointer by its distance from the area.
  send(wxEVT_MOTION, {client.x / 2 + 10, client.y / 2}, true);
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(0, 0));
  // Step by step: client.x + 29 is 30 pixels past the last column, client.x - 1, and client.y + 9
  // is 10 past the last row, so the position moves by (30, 10). The same move again gives (60,
  // 20). Then x = -20 is 20 left of column 0, so x goes back to 40, while y = 0 is inside, so y
  // stays at 20.
  send(wxEVT_MOTION, {client.x + 29, client.y + 9}, true);
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(30, 10));
  send(wxEVT_MOTION, {client.x + 29, client.y + 9}, true);
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(60, 20));
  send(wxEVT_MOTION, {-20, 0}, true);
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(40, 20));
  // Releasing the button ends the drag and the mouse capture, so later moves outside no longer
  // scroll.
  send(wxEVT_RIGHT_UP, {-20, 0}, false);
  EXPECT_FALSE(window->RightDragging());
  EXPECT_FALSE(canvas->HasCapture());
  send(wxEVT_MOTION, {client.x + 100, client.y + 100}, false);
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(40, 20));
  // A move that shows the button released outside ends the drag too.
  send(wxEVT_RIGHT_DOWN, {client.x / 2, client.y / 2}, true);
  // The motion reports the right button up, which ends this second drag without scrolling.
  send(wxEVT_MOTION, {client.x + 100, client.y / 2}, false);
  EXPECT_FALSE(window->RightDragging());
  EXPECT_EQ(canvas->ScrollPosition(), wxPoint(40, 20));
}

// Covers ApplyToControls, a factory with no maker, and a control released from inside its own key
// handler.
TEST_F(FigureWindowTest, ApplyToControlsAndControlsRemovedUnderTheirOwnHandler) {
  Open(WriteFile("kv_bands_640.gif", nivra::testutil::BandsGif(640, 480)));
  AddFixtureOverlays();
  // Destroy-all empties the list, also when a control was never made.
  window->FindControl(2001)->DestroyControl();
  EXPECT_EQ(window->FindControl(2001)->Control(), nullptr);
  EXPECT_EQ(window->ApplyToControls(kApplyDestroy | kApplyMarks), 2);
  EXPECT_TRUE(window->Controls().empty());
  EXPECT_EQ(log.made, log.destroyed);

  // A kind without a maker makes no control: the node is not added.
  TFigureControlFactory none;
  window->SetControlFactory(&none);
  EXPECT_FALSE(window->AddControl(2003, "x", Box(0, 0, 100, 0), kOverlayText, false, true, false,
                                  false, 0, false, false));
  EXPECT_TRUE(window->Controls().empty());
  window->SetControlFactory(&factory);

  // A key handed from a control to the window that clears the figure: the
  // control lives until its handler has returned, then goes.
  AddFixtureOverlays();
  window->FocusControl(2001);
  ASSERT_EQ(window->FocusedId(), 2001);
  int destroyedBefore = 0;
  // ClearImage runs while the focused control is inside KeyDown. The list must empty at once, but
  // the log shows no destruction until the handler returns.
  log.onKey = [&](FakeControl&) {
    destroyedBefore = log.destroyed;
    window->ClearImage();
    EXPECT_TRUE(window->Controls().empty());
    EXPECT_EQ(log.destroyed, destroyedBefore);  // released after the handler
  };
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = 'A';
  key.SetEventObject(window->Canvas());
  window->Canvas()->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(log.keys, 1);
  // Both controls are released after the handler returns, and focus and hotspots are cleared with
  // them.
  EXPECT_EQ(log.destroyed, destroyedBefore + 2);
  EXPECT_EQ(window->FocusedId(), 0);
  EXPECT_TRUE(window->Hotspots().empty());
}

TEST_F(FigureWindowTest, AboutImageShowsThePicturesFields) {
  Open(WriteFile("kv_small.gif", nivra::testutil::BandsGif(64, 48)));
  nivra::TAboutImageTexts texts;
  nivra::testsupport::DialogScript script;
  // The about dialog is modal, so the script is started before the command and handles the dialog
  // by its name, copying its texts and closing it.
  script.Then("AboutImageDlg", [&](wxDialog* d) {
    texts = static_cast<nivra::TAboutImageDialog*>(d)->Texts();
    d->EndModal(wxID_OK);
  });
  script.Start();
  window->ProcessCommand(nivra::kCmAboutImage);
  Pump();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(texts.type, "GIF");
  EXPECT_EQ(texts.width, "Width: 64 pixels");
  EXPECT_EQ(texts.height, "Height: 48 pixels");
  EXPECT_EQ(texts.caption, "Figure");
}

TEST_F(FigureWindowTest, AVideoPlaysAndReplays) {
  const std::string avi = std::string(NIVRA_BINARY_DIR) + "/kv_figure.avi";
  // Skipped when no video encoder can produce the clip.
  if (!nivra::testing::MakeSolidVideo(avi, 64, 48, 3, 0x20A040))
    GTEST_SKIP() << "no video encoder";
  Open(avi);
  // Pumps one step at a time until the loader has a valid image, giving up after 20 rounds.
  ASSERT_TRUE(nivra::testing::RunMediaUntil(
      [&] {
        Pump(1);
        return window->Loader().ImageValid();
      },
      20));
  EXPECT_EQ(window->ImageWidth(), 64);
  window->UpdateWindowUI();
  EXPECT_TRUE(window->GetMenuBar()->IsEnabled(nivra::kCmReplayVideo));
  AddFixtureOverlays();
  // Replay hides every control and erases the hotspot outlines.
  window->ProcessCommand(nivra::kCmReplayVideo);
  EXPECT_EQ(window->CountVisibleControls(), 0);
  EXPECT_FALSE(window->FindHotspot(1)->Drawn());
}

}  // namespace
}  // namespace kelvarn
