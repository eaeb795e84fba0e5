#include "images/image_window_wx.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

#include "images/about_image_wx.h"
#include "images/codec_test_util.h"
#include "images/rgb_convert.h"
#include "platform/scripted_prompt.h"
#include "platform/url_transport_memory.h"
#include "tests/support/image_window_test_wx.h"
#include "tests/support/media_samples.h"
#include "tests/support/screenshot_wx.h"

namespace nivra {
namespace {

using testutil::Bytes;
using testutil::TempFile;

using testutil::Pump;

using testsupport::Screenshot;
using testutil::BandsGif;

class Recorder : public TImageWindowObserver {
 public:
  void ImageWindowCreated(TImageWindow&) override { ++created; }
  void ImageWindowDestroyed(TImageWindow&) override { ++destroyed; }
  void ImageWindowButtonDown(TImageWindow&, int button, wxPoint point) override {
    buttons.push_back(button);
    lastPoint = point;
  }
  int created = 0;
  int destroyed = 0;
  std::vector<int> buttons;
  wxPoint lastPoint;
};

class ImageWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    Pump(5);
    SetUrlTransport(nullptr);
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  TImageWindow* Open(const std::string& name,
                     TImageWindowVariant variant = TImageWindowVariant::kEditor) {
    window = new TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea, variant);
    window->SetObserver(&recorder);
    const bool loaded = window->LoadImage(name.c_str());
    EXPECT_TRUE(loaded) << name;
    if (loaded) {
      EXPECT_TRUE(window->DecodeImage(variant == TImageWindowVariant::kAnnotator));
    }
    Pump();
    return window;
  }

  // The client area that the picture has: the canvas's, less the scroll
  // bars where they take room.
  wxSize Room() const { return window->Canvas()->GetClientSize(); }

  // What the window paints, in a memory device context of its client size.
  wxImage Painted() { return testutil::Painted(*window); }

  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  Recorder recorder;
  TImageWindow* window = nullptr;
};

TEST_F(ImageWindowTest, TheSamplePictureGetsAFrameFittedToIt) {
  Open(testing::kBeetleSamples + "colours.gif");
  EXPECT_EQ(window->ImageWidth(), 90);
  EXPECT_EQ(window->ImageHeight(), 30);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetName(), "ImageWindow");
  EXPECT_EQ(window->Loader().State(), TImageState::kShown);
  // The caption is the picture's full name; the menu is "Win&dow".
  EXPECT_TRUE(window->GetTitle().EndsWith("/samples/beetles/colours.gif")) << window->GetTitle();
  ASSERT_NE(window->GetMenuBar(), nullptr);
  EXPECT_EQ(window->GetMenuBar()->GetMenuLabel(0), "Win&dow");
  EXPECT_EQ(window->GetMenuRowCount(), 1);
  // The client area is the picture's, or larger when the toolkit keeps the
  // frame wider (its menu bar), with the picture centred and no bars.
  const wxSize room = Room();
  EXPECT_GE(room.x, 90);
  EXPECT_LE(room.x, 200);
  EXPECT_EQ(room.y, 30);
  EXPECT_EQ(window->Canvas()->Ranges(), (TLayoutSize{0, 0}));
  EXPECT_EQ(window->GetImageOffset(false), (room.x - 90) / 2);
  EXPECT_EQ(window->GetImageOffset(true), 0);
  EXPECT_EQ(window->GetScale(false), 1.0);
  // Centred on the work area.
  const wxRect work = window->WorkArea();
  const wxRect r = window->GetRect();
  EXPECT_NEAR(r.x + r.width / 2, work.x + work.width / 2, 2);
  EXPECT_EQ(recorder.created, 1);
}

TEST_F(ImageWindowTest, PaintingAtActualSizeShowsTheDecodedBlock) {
  Open(testing::kBeetleSamples + "carabus.gif");
  const ImageDib& dib = window->Loader().Dib();
  const std::vector<uint8_t> rgb = DibToRgbRows(dib, window->Loader().Palette());
  ASSERT_EQ(rgb.size(), 64u * 40 * 3);
  const wxImage painted = Painted();
  const int x0 = window->GetImageOffset(false);
  const int y0 = window->GetImageOffset(true);
  int differ = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * 64 + x) * 3];
      differ += painted.GetRed(x0 + x, y0 + y) != p[0] ||
                painted.GetGreen(x0 + x, y0 + y) != p[1] || painted.GetBlue(x0 + x, y0 + y) != p[2];
    }
  EXPECT_EQ(differ, 0);
  // Around a centred picture: the background colour, and in edit mode the
  // hatched frame one pixel outside the picture.
  if (x0 > 1) {
    const wxColour bg = window->BackgroundColour();
    EXPECT_EQ(wxColour(painted.GetRed(0, 0), painted.GetGreen(0, 0), painted.GetBlue(0, 0)), bg);
    bool frameDrawn = false;
    for (int y = y0; y < y0 + 40; ++y)
      frameDrawn |= wxColour(painted.GetRed(x0 - 1, y), painted.GetGreen(x0 - 1, y),
                             painted.GetBlue(x0 - 1, y)) != bg;
    EXPECT_TRUE(frameDrawn);
  }
}

TEST_F(ImageWindowTest, ALargePictureScrollsAndScalesInANarrowFrame) {
  TempFile big(BandsGif(1800, 1400), ".gif");
  Open(big.Path());
  const wxRect work = window->WorkArea();
  const TLayoutSize ranges = window->Canvas()->Ranges();
  const wxSize room = Room();
  EXPECT_LE(window->GetSize().x, work.width);
  EXPECT_LE(window->GetSize().y, work.height);
  EXPECT_EQ(room.x + ranges.width, 1800);
  EXPECT_EQ(room.y + ranges.height, 1400);
  // Keys scroll: Page Down by a quarter of the client height, Shift+Page
  // Down to the right, arrows by one pixel.
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_PAGEDOWN;
  window->EvKeyDown(key);
  EXPECT_EQ(window->Canvas()->ScrollPosition(), wxPoint(0, room.y / 4));
  key.m_shiftDown = true;
  window->EvKeyDown(key);
  key.m_shiftDown = false;
  key.m_keyCode = WXK_DOWN;
  window->EvKeyDown(key);
  EXPECT_EQ(window->Canvas()->ScrollPosition(), wxPoint(room.x / 4, room.y / 4 + 1));
  // Units follow the scroll position.
  EXPECT_EQ(window->ClientToImage(window->ImageToClient({500, 500})), wxPoint(500, 500));

  // "&Scaled": the picture shrinks into the frame, no bars, never above 1.
  wxCommandEvent scaled(wxEVT_MENU, kCmScaled);
  window->GetEventHandler()->ProcessEvent(scaled);
  Pump();
  EXPECT_TRUE(window->ImageLayout().scaled);
  EXPECT_EQ(window->Canvas()->Ranges(), (TLayoutSize{0, 0}));
  EXPECT_LT(window->GetScale(false), 1.0);
  const TLayoutSize drawn = window->ImageLayout().DrawnSize();
  EXPECT_LE(drawn.width, Room().x);
  EXPECT_LE(drawn.height, Room().y);
  // A narrow frame: the picture scales down to its width.
  window->SetSize(window->GetRect().x, window->GetRect().y, 400, window->GetSize().y);
  Pump();
  const double narrow = window->GetScale(false);
  EXPECT_LE(window->ImageLayout().DrawnSize().width, window->GetClientSize().x);
  EXPECT_LT(narrow, 400.0 / 1800 + 0.01);
  EXPECT_GT(narrow, 0.0);
  EXPECT_EQ(window->Canvas()->Ranges(), (TLayoutSize{0, 0}));
}

TEST_F(ImageWindowTest, FullScreenAndEscape) {
  Open(testing::kBeetleSamples + "cicindela.gif");
  wxCommandEvent full(wxEVT_MENU, kCmFullScreen);
  window->GetEventHandler()->ProcessEvent(full);
  Pump(30);
  EXPECT_TRUE(window->ImageLayout().fullScreen);
  EXPECT_TRUE(window->IsFullScreen());
  EXPECT_EQ(window->BackgroundColour(), *wxBLACK);
  const wxImage painted = Painted();
  EXPECT_EQ(wxColour(painted.GetRed(0, 0), painted.GetGreen(0, 0), painted.GetBlue(0, 0)),
            *wxBLACK);
  // The picture is centred on the screen.
  const wxSize client = window->GetClientSize();
  EXPECT_EQ(window->GetImageOffset(false), (client.x - 64) / 2);

  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  window->EvKeyDown(escape);
  Pump(30);
  EXPECT_FALSE(window->ImageLayout().fullScreen);
  EXPECT_FALSE(window->IsFullScreen());
  EXPECT_TRUE(window->IsShown());  // edit mode: Escape never closes
  EXPECT_NE(window->BackgroundColour(), *wxBLACK);
}

TEST_F(ImageWindowTest, PreviewModeClosesOnReturnAndEscapeAndTheButtons) {
  const struct {
    int key;
    int command;
    int code;
  } cases[] = {{WXK_RETURN, 0, kCmImageOk},
               {WXK_ESCAPE, 0, kCmImageCancel},
               {0, kCmImageOk, kCmImageOk},
               {0, kCmImageCancel, kCmImageCancel}};
  for (const auto& c : cases) {
    Open(testing::kBeetleSamples + "carabus.gif");
    window->SetEditMode(false);
    if (c.key != 0) {
      wxKeyEvent key(wxEVT_KEY_DOWN);
      key.m_keyCode = c.key;
      window->EvKeyDown(key);
    } else {
      wxCommandEvent button(wxEVT_BUTTON, c.command);
      window->GetEventHandler()->ProcessEvent(button);
    }
    EXPECT_EQ(window->CloseCode(), c.code);
    Pump();
    window = nullptr;  // closed and destroyed
  }
  EXPECT_EQ(recorder.destroyed, 4);
}

// A URL read slowly: every piece lets the window's input through.
void ServeSlowly(const std::string& url, const Bytes& bytes, int chunk) {
  auto transport = std::make_shared<TMemoryUrlTransport>();
  transport->Add(url,
                 TMemoryUrlTransport::Resource{std::string(bytes.begin(), bytes.end()), {chunk}});
  SetUrlTransport(transport);
}

TEST_F(ImageWindowTest, EscapeDuringASlowUrlDecodeStopsIt) {
  ServeSlowly("http://h/big.gif", BandsGif(400, 300), 64);
  window = new TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea);
  ASSERT_TRUE(window->LoadImage("http://h/big.gif"));
  EXPECT_EQ(window->GetTitle(), "http://h/big.gif");
  // Escape arrives while the decoder waits for the network.
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  window->Canvas()->GetEventHandler()->QueueEvent(escape.Clone());
  EXPECT_FALSE(window->DecodeImage(false));
  EXPECT_EQ(window->Loader().State(), TImageState::kEmpty);
  EXPECT_FALSE(window->IsBusy());
  EXPECT_EQ(window->ImageWidth(), 300);
  EXPECT_EQ(window->ImageHeight(), 0);
  EXPECT_TRUE(window->IsShown());
}

TEST_F(ImageWindowTest, CloseAndClearDuringADecodeWaitForIt) {
  ServeSlowly("http://h/big.gif", BandsGif(400, 300), 64);
  window = new TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea);
  window->SetObserver(&recorder);
  ASSERT_TRUE(window->LoadImage("http://h/big.gif"));
  // A handler clears the picture and then the window is closed, both in the
  // middle of the decode.
  window->CallAfter([this] { window->ClearImage(); });
  window->CallAfter([this] { window->Close(); });
  EXPECT_FALSE(window->DecodeImage(false));
  // The work returned; the window still exists until its kept close runs.
  EXPECT_EQ(recorder.destroyed, 0);
  Pump();
  EXPECT_EQ(recorder.destroyed, 1);
  window = nullptr;
}

TEST_F(ImageWindowTest, AFailedLoadShowsTheBoxAndAnEmptyFrame) {
  prompt.Expect("Open Error", PromptAnswer::kOk);
  window = new TImageWindow(nullptr, "Image", 40, 50);
  EXPECT_FALSE(window->LoadImage("/no/such/picture.gif"));
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, std::string(kEditorOpenErrorText) + ": /no/such/picture.gif");
  // The frame is still made, for an empty picture of 300 x 0.
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->ImageWidth(), 300);
  EXPECT_EQ(window->ImageHeight(), 0);
  EXPECT_FALSE(window->DecodeImage(false));
  Pump();
  // The About dialog of an empty window.
  TAboutImageDialog about(window);
  EXPECT_EQ(about.Texts().type, "File missing or of unknown format");
  EXPECT_EQ(about.Texts().width, "Width: 0 pixels");
  EXPECT_TRUE(about.Texts().colours.empty());
  EXPECT_EQ(about.GetTitle(), "About this image");
}

TEST_F(ImageWindowTest, TheAboutDialogDescribesThePicture) {
  Open(testing::kBeetleSamples + "carabus.gif");
  TAboutImageDialog about(window);
  EXPECT_EQ(about.Texts().type, "GIF");
  EXPECT_EQ(about.Texts().width, "Width: 64 pixels");
  EXPECT_EQ(about.Texts().height, "Height: 40 pixels");
  EXPECT_EQ(about.Texts().colours, "Displayed using 32 colours");
  EXPECT_EQ(about.Texts().caption, window->GetTitle().utf8_string());
  // The name is broken into lines that fit the dialog.
  std::string joined = about.Texts().path;
  joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
  EXPECT_EQ(joined, window->Loader().ImageName());
}

TEST_F(ImageWindowTest, TheAnnotationVariant) {
  window = new TImageWindow(nullptr, "Figure", kCentreOnWorkArea, kCentreOnWorkArea,
                            TImageWindowVariant::kAnnotator);
  window->SetObserver(&recorder);
  // A failed load: "Can't open file", 0 x 0, and no frame made by the load.
  prompt.Expect("Open Error", PromptAnswer::kOk);
  EXPECT_FALSE(window->LoadImage("/no/such/figure.gif"));
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "Can't open file: /no/such/figure.gif");
  EXPECT_EQ(window->ImageWidth(), 0);
  EXPECT_EQ(window->ImageHeight(), 0);
  EXPECT_FALSE(window->IsShown());
  EXPECT_EQ(recorder.created, 0);

  ASSERT_TRUE(window->LoadImage((testing::kBeetleSamples + "carabus.gif").c_str()));
  EXPECT_FALSE(window->IsShown());
  ASSERT_TRUE(window->DecodeImage(true));
  Pump();
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(recorder.created, 1);
  EXPECT_EQ(window->GetTitle(), "Figure");
  EXPECT_EQ(window->GetMenuBar(), nullptr);
  EXPECT_EQ(Room(), wxSize(64, 40));
  // Return and Escape never close it, nor leave full screen.
  for (int key : {WXK_RETURN, WXK_ESCAPE}) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = key;
    window->EvKeyDown(e);
  }
  Pump();
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(recorder.destroyed, 0);
  // Clearing keeps the size.
  window->ClearImage();
  EXPECT_EQ(window->ImageWidth(), 64);
  EXPECT_EQ(window->ImageHeight(), 40);
  // A click on the picture reaches the observer.
  wxMouseEvent click(wxEVT_RIGHT_DOWN);
  click.SetPosition(wxPoint(5, 7));
  click.m_rightDown = true;
  window->Canvas()->GetEventHandler()->ProcessEvent(click);
  ASSERT_EQ(recorder.buttons.size(), 1u);
  EXPECT_EQ(recorder.buttons[0], wxMOUSE_BTN_RIGHT);
  EXPECT_EQ(recorder.lastPoint, wxPoint(5, 7));
}

TEST_F(ImageWindowTest, Screenshot) {
  Open(testing::kBeetleSamples + "cicindela.gif");
  Pump(20);
  window->Raise();
  Pump(20);
  EXPECT_EQ(Screenshot("image_window.png"), 0);
}

}  // namespace
}  // namespace nivra
