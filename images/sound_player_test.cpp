// The sound player over real files made by the test, played through the
// silent audio sink.
#include "images/sound_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/media_fixtures.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::RunMediaUntil;
using testing::ScopedDir;
using testing::WriteWholeFile;

class SoundPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::UseSilentAudioSink(); }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.File(name);
    WriteWholeFile(path, bytes);
    return path;
  }

  ScopedDir dir_;
};

// The mixed-case entries check that the lookup ignores case; unknown, non-sound and empty types
// all map to the empty device.
TEST(SoundDeviceTable, MimeTypesChooseTheDevice) {
  const struct {
    const char* mime;
    const char* device;
  } cases[] = {
      {"audio/x-midi", "sequencer"},
      {"audio/midi", "sequencer"},
      {"MIDI/MID", "sequencer"},
      {"audio/x-wav", "WaveAudio"},
      {"Audio/WAV", "WaveAudio"},
      {"audio/mpeg", ""},
      {"image/gif", ""},
      {"video/x-msvideo", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SoundDeviceForMime(c.mime), c.device) << c.mime;
}

TEST_F(SoundPlayerTest, WavAndMidiOpenOnTheirDevicesAndPlayToTheEnd) {
  const struct {
    std::string name;
    std::string bytes;
    const char* device;
  } cases[] = {
      {"bell sound #1.wav", testing::WavBytes(250), "WaveAudio"},
      {"tune.mid", testing::MidiBytes(), "sequencer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMCISound sound(File(c.name, c.bytes).c_str());
    ASSERT_TRUE(sound.IsOpened());
    EXPECT_EQ(sound.DeviceType(), c.device);
    EXPECT_TRUE(sound.IsStopped());
    bool ended = false;
    // The end handler records whether the play ended successfully, and RunMediaUntil drives the
    // media loop until that handler has run.
    ASSERT_TRUE(sound.Play([&](const TMediaEnd& e) { ended = e.successful; }));
    EXPECT_FALSE(sound.IsStopped());
    ASSERT_TRUE(RunMediaUntil([&] { return ended; }));
    EXPECT_TRUE(sound.IsStopped());
  }
}

TEST_F(SoundPlayerTest, WhatIsNotASoundStaysUnopened) {
  const std::string gif =
      File("a.gif", std::string("GIF89a\x01\0\x01\0\x80\0\0", 13) + std::string(40, '\0'));
  // A WAV header over nothing that can be played.
  const std::string broken = File("broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunkjunk");
  // The empty string is a name that opens nothing; every case must give the answers of an unopened
  // player: Play and Stop false, IsStopped true.
  for (const std::string& name : {gif, broken, dir_.File("missing.wav"), std::string()}) {
    SCOPED_TRACE(name);
    TMCISound sound(name.c_str());
    EXPECT_FALSE(sound.IsOpened());
    EXPECT_EQ(sound.DeviceType(), "");
    EXPECT_FALSE(sound.Play());
    EXPECT_FALSE(sound.Stop());
    EXPECT_TRUE(sound.IsStopped());
  }
  // A null name is covered on its own because a std::string cannot hold it.
  TMCISound none(nullptr);
  EXPECT_FALSE(none.Play());
}

TEST_F(SoundPlayerTest, PlayWithoutATargetReportsNothingAndStopWorks) {
  // Made longer than the other test sounds so that it is still playing when Stop is called.
  const std::string wav = File("long.wav", testing::WavBytes(2000));
  TMCISound sound(wav.c_str());
  ASSERT_TRUE(sound.Play());
  EXPECT_FALSE(sound.IsStopped());
  EXPECT_TRUE(sound.Stop());
  EXPECT_TRUE(sound.IsStopped());
  EXPECT_TRUE(sound.Stop());  // stopped already
  // Played again from the start, and stopped by its end this time.
  ASSERT_TRUE(sound.Play());
  // Without an end target, IsStopped turning true is the only sign of the end, so the loop polls
  // it instead of waiting for a handler.
  EXPECT_TRUE(RunMediaUntil([&] { return sound.IsStopped(); }));
}

TEST_F(SoundPlayerTest, DestroyingAPlayingPlayerEndsItWithoutAReport) {
  const std::string wav = File("a.wav", testing::WavBytes(300));
  int ends = 0;
  {
    TMCISound sound(wav.c_str());
    ASSERT_TRUE(sound.Play([&](const TMediaEnd&) { ++ends; }));
    // Lets some media events run so that the sound is really playing before the block destroys it.
    RunMediaEvents(20);
  }
  // Keeps the loop running after the destruction to give a late end report the chance to arrive;
  // none must.
  for (int i = 0; i < 40; ++i)
    RunMediaEvents(10);
  EXPECT_EQ(ends, 0);

  // A player deleted by its own end handler.
  auto sound = std::make_unique<TMCISound>(wav.c_str());
  ASSERT_TRUE(sound->Play([&](const TMediaEnd&) {
    // Destroying the player from inside its own end handler must not crash; the counter is raised
    // after the reset, so the handler may touch only captured locals from then on.
    sound.reset();
    ++ends;
  }));
  EXPECT_TRUE(RunMediaUntil([&] { return ends == 1; }));
}

}  // namespace
}  // namespace nivra
