// Video and sound overlays in the image window: a motion-JPEG AVI made by
// the test plays, ends as its last frame with the overlays shown and plays
// again; sound overlays play in list order; closing stops what plays.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "images/image_window_wx.h"
#include "platform/scripted_prompt.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/media_samples.h"
#include "tests/support/scoped_dir.h"
#include "vocabulary/overlay_kinds.h"

namespace nivra {
namespace {

bool PumpUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

void PumpWithPause(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(5);
  }
}

// An editor's window that counts its overlay steps and records the sound
// names it resolves, as the editor's window resolves them on the image path.
class MediaWindow : public TImageWindow {
 public:
  MediaWindow(const std::string& folder, std::vector<std::string>& resolved)
      : TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea),
        folder_(folder),
        resolved_(resolved) {}

  bool GetImagePath(std::string& name) override {
    resolved_.push_back(name);
    name = folder_ + "/" + name;
    return true;
  }
  void HideOverlayControls() override { ++hidden; }
  void ShowOverlayControls() override { ++shown; }

  int hidden = 0;
  int shown = 0;

 private:
  std::string folder_;
  std::vector<std::string>& resolved_;
};

TImageOverlay Overlay(int32_t kind, const std::string& text, uint32_t id) {
  TImageOverlay o(kind);
  o.text = text;
  o.locations.emplace_back();
  o.locations.back().id = id;
  return o;
}

TImageOverlay Sound(const std::string& name, uint32_t id) {
  return Overlay(kOverlaySound, name, id);
}

TImageOverlay Text(const std::string& text, uint32_t id) {
  return Overlay(kOverlayText, text, id);
}

class MediaWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::kSilentSink);
    for (const char* name : {"one.wav", "three.wav"})
      testing::WriteWholeFile(dir_.File(name), testing::WavBytes(150));
  }
  void TearDown() override {
    if (window != nullptr)
      window->Destroy();
    PumpWithPause(5);
    EXPECT_TRUE(prompt.Unexpected().empty()) << "unexpected box: " << prompt.Unexpected()[0].caption
                                             << ": " << prompt.Unexpected()[0].text;
  }

  MediaWindow* Make() {
    window = new MediaWindow(dir_.path(), resolved);
    return window;
  }

  // The video of |frames| frames of one colour, opened and decoded.
  void PlayVideo(uint32_t rgb, int frames = 5) {
    const std::string path = dir_.File("a short clip.avi");
    ASSERT_TRUE(testing::MakeSolidVideo(path, 80, 60, frames, rgb));
    Make();
    ASSERT_TRUE(window->LoadImage(path.c_str()));
    ASSERT_TRUE(window->DecodeImage(false));
  }

  // The colour painted at the picture's centre.
  wxColour PaintedCentre() {
    const wxSize c = window->Canvas()->GetClientSize();
    wxBitmap bitmap(c.x, c.y, 24);
    {
      wxMemoryDC dc(bitmap);
      window->Paint(dc, true, wxRect(c));
    }
    const wxImage image = bitmap.ConvertToImage();
    const int x = window->GetImageOffset(false) + 40;
    const int y = window->GetImageOffset(true) + 30;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }

  wxString SoundCommandText() {
    wxUpdateUIEvent e(kCmReplaySound);
    e.SetEventObject(window);
    window->ProcessWindowEvent(e);
    return e.GetText();
  }
  bool CommandEnabled(int id) {
    wxUpdateUIEvent e(id);
    e.SetEventObject(window);
    window->ProcessWindowEvent(e);
    return e.GetEnabled();
  }
  void Command(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(window);
    window->ProcessWindowEvent(e);
  }

  testing::ScopedDir dir_;
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
  std::vector<std::string> resolved;
  MediaWindow* window = nullptr;
};

void ExpectNear(const wxColour& c, uint32_t rgb) {
  EXPECT_NEAR(c.Red(), (rgb >> 16) & 0xFF, 16);
  EXPECT_NEAR(c.Green(), (rgb >> 8) & 0xFF, 16);
  EXPECT_NEAR(c.Blue(), rgb & 0xFF, 16);
}

TEST_F(MediaWindowTest, AVideoPlaysEndsAsItsLastFrameAndPlaysAgain) {
  PlayVideo(0x2060E0);
  EXPECT_EQ(window->ImageWidth(), 80);
  EXPECT_EQ(window->ImageHeight(), 60);
  EXPECT_EQ(window->Loader().State(), TImageState::kPlayingVideo);
  EXPECT_TRUE(window->IsBusy());
  EXPECT_TRUE(CommandEnabled(kCmReplayVideo));
  EXPECT_EQ(window->shown, 0);  // no overlays while it plays
  // Its frames are painted where the picture goes.
  ASSERT_TRUE(PumpUntil([&] { return PaintedCentre() != window->BackgroundColour(); }));
  ExpectNear(PaintedCentre(), 0x2060E0);

  ASSERT_TRUE(PumpUntil([&] { return window->Loader().State() == TImageState::kVideoEnded; }));
  EXPECT_TRUE(window->Loader().ImageValid());
  EXPECT_FALSE(window->IsBusy());
  EXPECT_EQ(window->shown, 1);
  EXPECT_EQ(window->Loader().Dib().bitCount, 24);
  ExpectNear(PaintedCentre(), 0x2060E0);
  ASSERT_NE(window->Loader().Video(), nullptr);
  EXPECT_TRUE(window->Loader().Video()->IsFrozen());

  // "Replay &video": the overlays go, the video plays, and at its end they
  // come back.
  const int hiddenBefore = window->hidden;
  Command(kCmReplayVideo);
  EXPECT_EQ(window->hidden, hiddenBefore + 1);
  EXPECT_TRUE(window->IsBusy());
  ASSERT_TRUE(PumpUntil([&] { return !window->IsBusy(); }));
  ASSERT_TRUE(PumpUntil([&] { return window->shown == 2; }));
  EXPECT_TRUE(window->Loader().ImageValid());
  EXPECT_EQ(window->GetTitle().AfterLast('/'), "a short clip.avi");
}

TEST_F(MediaWindowTest, SoundOverlaysPlayInOrderAfterThePictureAndTheCommandStopsThem) {
  Make();
  window->SetOverlays({Text("a label", 257), Sound("one.wav", 258), Sound("missing.wav", 259),
                       Text("another", 260), Sound("three.wav", 261)});
  EXPECT_TRUE(window->HasSoundOverlay());
  EXPECT_TRUE(CommandEnabled(kCmReplaySound));
  EXPECT_EQ(SoundCommandText(), "Replay so&und");
  ASSERT_TRUE(window->LoadImage((testing::kBeetleSamples + "colours.gif").c_str()));
  ASSERT_TRUE(window->DecodeImage(false));
  // A still picture starts its sounds at once.
  EXPECT_TRUE(window->SoundPlaying());
  EXPECT_EQ(SoundCommandText(), "Stop so&und");
  ASSERT_TRUE(PumpUntil([&] { return !window->SoundPlaying(); }));
  EXPECT_EQ(resolved, (std::vector<std::string>{"one.wav", "missing.wav", "three.wav"}));
  EXPECT_EQ(SoundCommandText(), "Replay so&und");

  // Command 305 starts them again, and again stops them.
  Command(kCmReplaySound);
  EXPECT_TRUE(window->SoundPlaying());
  EXPECT_EQ(SoundCommandText(), "Stop so&und");
  Command(kCmReplaySound);
  EXPECT_FALSE(window->SoundPlaying());
  PumpWithPause(40);
  EXPECT_FALSE(window->SoundPlaying());  // the stopped sound reports no end
  EXPECT_EQ(resolved.size(), 4u);

  // A new overlay list without the playing overlay stops the sounds.
  Command(kCmReplaySound);
  ASSERT_TRUE(window->SoundPlaying());
  window->SetOverlays({Text("only text", 257)});
  EXPECT_FALSE(window->SoundPlaying());
  EXPECT_FALSE(CommandEnabled(kCmReplaySound));
}

TEST_F(MediaWindowTest, AVideoThatEndsStartsTheSoundOverlays) {
  PlayVideo(0xFFFFFF, 3);
  window->SetOverlays({Sound("one.wav", 300)});
  EXPECT_FALSE(window->SoundPlaying());
  ASSERT_TRUE(PumpUntil([&] { return window->SoundPlaying(); }));
  EXPECT_EQ(window->Loader().State(), TImageState::kVideoEnded);
}

TEST_F(MediaWindowTest, EscapeStopsAPlayingVideoAndKeepsItsFrame) {
  PlayVideo(0xE02020, 100);
  ASSERT_TRUE(PumpUntil([&] { return PaintedCentre() != window->BackgroundColour(); }));
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_ESCAPE;
  window->EvKeyDown(key);
  EXPECT_FALSE(window->IsBusy());
  ExpectNear(PaintedCentre(), 0xE02020);
  EXPECT_TRUE(window->IsShown());  // the first Escape only stops the video
}

TEST_F(MediaWindowTest, ClosingAPlayingVideoStopsItFirst) {
  PlayVideo(0x808080, 100);
  PumpWithPause(5);
  ASSERT_TRUE(window->IsBusy());
  window->SetOverlays({Sound("one.wav", 301)});
  window->PlaySounds();
  ASSERT_TRUE(window->SoundPlaying());
  // The close is refused once while the video plays: the video and the
  // sounds stop, and the close comes again by itself.
  EXPECT_FALSE(window->CanClose());
  EXPECT_FALSE(window->IsBusy());
  EXPECT_FALSE(window->SoundPlaying());
  bool gone = false;
  window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == window)
      gone = true;
    e.Skip();
  });
  ASSERT_TRUE(PumpUntil([&] { return gone; }));
  window = nullptr;
}

}  // namespace
}  // namespace nivra
