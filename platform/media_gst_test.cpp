// The media layer against real files made by the tests, played through
// GStreamer's silent audio sink.
#include "platform/media_gst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/media_fixtures.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::MakeSolidVideo;
using testing::RunMediaUntil;
using testing::ScopedDir;
using testing::WriteWholeFile;

// Each test writes its files into dir_ and turns GLib's default main context itself, through
// RunMediaUntil or RunMediaEvents, since the tests have no window loop for the player's poll to
// run on.
class MediaPlayerTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite: the silent sink is chosen first, then GStreamer is initialised,
  // and a failed init stops every test.
  static void SetUpTestSuite() {
    testing::UseSilentAudioSink();
    ASSERT_TRUE(InitMedia());
  }

  // Writes a WAV file of |ms| milliseconds under |name| in the test folder and returns its full
  // path; the name is used as given, so a test can put any characters in it.
  std::string Wav(const std::string& name, int ms = 300) {
    const std::string path = dir_.File(name);
    WriteWholeFile(path, testing::WavBytes(ms));
    return path;
  }

  ScopedDir dir_;
};

// Blanks, '#', '?', '%' (which have a meaning in URIs) and non-ASCII bytes: each name must open as
// one audio stream, no video, and play to a successful end.
TEST_F(MediaPlayerTest, NamesWithAnyCharactersOpenAndPlayToTheirEnd) {
  for (const char* name : {"plain.wav", "with blanks.wav", "hash#1.wav", "per%20cent.wav",
                           "accent\xC3\xA9\xE2\x82\xAC.wav", "question?.wav"}) {
    SCOPED_TRACE(name);
    TMediaPlayer player;
    ASSERT_TRUE(player.Open(Wav(name), TMediaKind::kAudio)) << player.ErrorText();
    EXPECT_EQ(player.AudioStreams(), 1);
    EXPECT_EQ(player.VideoStreams(), 0);
    // After Open the file is prerolled but not yet playing.
    EXPECT_EQ(player.State(), TMediaState::kStopped);
    int ends = 0;
    TMediaEnd last;
    ASSERT_TRUE(player.Play([&](const TMediaEnd& e) {
      ++ends;
      last = e;
    }));
    EXPECT_EQ(player.State(), TMediaState::kPlaying);
    // The end target is called from the main context, so the test turns it until the counter
    // moves; after a successful end the state is back at kStopped.
    ASSERT_TRUE(RunMediaUntil([&] { return ends > 0; }));
    EXPECT_TRUE(last.successful);
    EXPECT_FALSE(last.aborted);
    EXPECT_EQ(player.State(), TMediaState::kStopped);
  }
}

TEST_F(MediaPlayerTest, ARelativeNameIsTakenFromTheWorkingFolder) {
  Wav("rel.wav");
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  TMediaPlayer player;
  // The old working folder is restored before anything is checked, so a failed open cannot leave
  // the process in the test folder.
  const bool opened = player.Open("rel.wav", TMediaKind::kAudio);
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_TRUE(opened) << player.ErrorText();
}

TEST_F(MediaPlayerTest, PlaysAgainFromTheStartAndWithoutAnEndTarget) {
  TMediaPlayer player;
  ASSERT_TRUE(player.Open(Wav("a.wav", 200), TMediaKind::kAudio));
  int ends = 0;
  for (int round = 0; round < 2; ++round) {
    // Adds 1 for a successful end and 100 for any other, so ends == round + 1 holds only when
    // every earlier round succeeded; a failed first round makes 100 and the wait for 1 is never
    // met.
    ASSERT_TRUE(player.Play([&](const TMediaEnd& e) { ends += e.successful ? 1 : 100; }));
    ASSERT_TRUE(RunMediaUntil([&] { return ends == round + 1; }));
  }
  // Without a target the play still ends and the player knows it.
  ASSERT_TRUE(player.Play());
  // Without a target the play still leaves kPlaying at its end; ends staying at 2 shows that the
  // earlier targets are not called again.
  EXPECT_TRUE(RunMediaUntil([&] { return player.State() == TMediaState::kStopped; }));
  EXPECT_EQ(ends, 2);
}

TEST_F(MediaPlayerTest, PauseStopAndTheAbortReport) {
  TMediaPlayer player;
  // A 3000 ms file is still playing when Pause and Stop arrive.
  ASSERT_TRUE(player.Open(Wav("long.wav", 3000), TMediaKind::kAudio));
  EXPECT_TRUE(player.Pause());  // not playing: nothing to do
  EXPECT_EQ(player.State(), TMediaState::kStopped);
  int aborted = 0;
  int other = 0;
  // Aborts and every other kind of end are counted apart.
  ASSERT_TRUE(player.Play([&](const TMediaEnd& e) { e.aborted ? ++aborted : ++other; }));
  EXPECT_TRUE(player.Pause());
  EXPECT_EQ(player.State(), TMediaState::kPaused);
  EXPECT_TRUE(player.Stop());
  EXPECT_EQ(player.State(), TMediaState::kStopped);
  EXPECT_EQ(aborted, 0);  // reported from the main loop, not inside Stop
  ASSERT_TRUE(RunMediaUntil([&] { return aborted > 0; }));
  EXPECT_EQ(other, 0);

  // Closed before the report is delivered: no report reaches the target.
  ASSERT_TRUE(player.Play([&](const TMediaEnd&) { ++other; }));
  EXPECT_TRUE(player.Stop());
  // Close comes after Stop but before the main loop turns, so the pending abort report must be
  // cancelled; the ten turns give it time to arrive if it were not.
  player.Close();
  for (int i = 0; i < 10; ++i)
    RunMediaEvents(10);
  EXPECT_EQ(other, 0);
  // Once closed, every control call answers false.
  EXPECT_FALSE(player.Play());
  EXPECT_FALSE(player.Stop());
  EXPECT_FALSE(player.Pause());
}

TEST_F(MediaPlayerTest, APlayerMayBeDestroyedByItsOwnEndOrWhilePlaying) {
  auto player = std::make_unique<TMediaPlayer>();
  ASSERT_TRUE(player->Open(Wav("a.wav", 150), TMediaKind::kAudio));
  bool ended = false;
  ASSERT_TRUE(player->Play([&](const TMediaEnd&) {
    // The target destroys its own player inside the call; the player's alive_ flag lets the poll
    // that made the call stop touching it.
    player.reset();
    ended = true;
  }));
  ASSERT_TRUE(RunMediaUntil([&] { return ended; }));
  EXPECT_EQ(player, nullptr);

  // Destroyed while playing: the end never arrives.
  player = std::make_unique<TMediaPlayer>();
  ASSERT_TRUE(player->Open(Wav("b.wav", 150), TMediaKind::kAudio));
  int ends = 0;
  ASSERT_TRUE(player->Play([&](const TMediaEnd&) { ++ends; }));
  // One turn lets playback start; the 30 turns of 10 ms afterwards outlast the 150 ms file, so an
  // end would have been seen if destruction had not closed it.
  RunMediaEvents(20);
  player.reset();
  for (int i = 0; i < 30; ++i)
    RunMediaEvents(10);
  EXPECT_EQ(ends, 0);
}

TEST_F(MediaPlayerTest, MidiPlaysThroughTheSynthesiser) {
  const std::string path = dir_.File("tune.mid");
  WriteWholeFile(path, testing::MidiBytes());
  TMediaPlayer player;
  ASSERT_TRUE(player.Open(path, TMediaKind::kAudio)) << player.ErrorText();
  // The MIDI file must show up as one audio stream, which needs a synthesiser in the GStreamer
  // setup.
  EXPECT_EQ(player.AudioStreams(), 1);
  bool ok = false;
  ASSERT_TRUE(player.Play([&](const TMediaEnd& e) { ok = e.successful; }));
  EXPECT_TRUE(RunMediaUntil([&] { return ok; }));
}

// Words under a .wav name, an empty file and a missing file each fail with some error text and
// leave the player closed.
TEST_F(MediaPlayerTest, WhatIsNotMediaDoesNotOpen) {
  const std::string text = dir_.File("notes.wav");
  WriteWholeFile(text, "this is not a sound at all, just some words in a file\n");
  const std::string empty = dir_.File("empty.wav");
  WriteWholeFile(empty, "");
  for (const std::string& path : {text, empty, dir_.File("missing.wav")}) {
    SCOPED_TRACE(path);
    TMediaPlayer player;
    EXPECT_FALSE(player.Open(path, TMediaKind::kAudio));
    EXPECT_FALSE(player.ErrorText().empty());
    EXPECT_EQ(player.State(), TMediaState::kClosed);
    EXPECT_FALSE(player.Play());
  }
}

// The pump sets the counter on its first call, so Open must look at the counter after each pump
// call: exactly one call, then the error "cancelled".
TEST_F(MediaPlayerTest, ACancelStopsThePreroll) {
  const std::string path = Wav("a.wav");
  TMediaPlayer player;
  int32_t cancel = 0;
  int pumps = 0;
  // The user's Escape arrives through the pump.
  EXPECT_FALSE(player.Open(path, TMediaKind::kAudio, &cancel, [&] {
    ++pumps;
    cancel = 1;
    return false;
  }));
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(player.ErrorText(), "cancelled");
  // A quitting program stops the wait too.
  EXPECT_FALSE(player.Open(path, TMediaKind::kAudio, nullptr, [] { return true; }));
  // An untouched counter lets it open.
  cancel = 0;
  EXPECT_TRUE(player.Open(path, TMediaKind::kAudio, &cancel, [] { return false; }));
}

TEST_F(MediaPlayerTest, VideoDeliversItsFramesAndEndsOnTheLast) {
  const std::string path = dir_.File("solid video.avi");
  // Five frames of 64x48 in one colour; Open must already know the size and hold a prerolled first
  // frame, and playing must call the frame target at least once before the successful end.
  ASSERT_TRUE(MakeSolidVideo(path, 64, 48, 5, 0x3060C0));
  TMediaPlayer player;
  ASSERT_TRUE(player.Open(path, TMediaKind::kVideo)) << player.ErrorText();
  EXPECT_EQ(player.VideoStreams(), 1);
  EXPECT_EQ(player.AudioStreams(), 0);
  EXPECT_EQ(player.FrameWidth(), 64);
  EXPECT_EQ(player.FrameHeight(), 48);
  // The first frame is there before playing.
  ASSERT_NE(player.Frame(), nullptr);
  int frames = 0;
  player.SetFrameTarget([&] { ++frames; });
  bool ended = false;
  ASSERT_TRUE(player.Play([&](const TMediaEnd& e) { ended = e.successful; }));
  ASSERT_TRUE(RunMediaUntil([&] { return ended; }));
  EXPECT_GE(frames, 1);
  const TMediaFrame* f = player.Frame();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->width, 64);
  ASSERT_EQ(f->height, 48);
  ASSERT_EQ(f->rgb.size(), 64u * 48u * 3u);
  // JPEG keeps a solid colour within a few steps.
  const uint8_t* centre = f->rgb.data() + (24 * 64 + 32) * 3;
  EXPECT_NEAR(centre[0], 0x30, 16);
  EXPECT_NEAR(centre[1], 0x60, 16);
  EXPECT_NEAR(centre[2], 0xC0, 16);

  // The same file as a sound has no sound to play.
  TMediaPlayer sound;
  // As kAudio the video track is left out, so the file opens with no audio stream and never
  // delivers a frame.
  ASSERT_TRUE(sound.Open(path, TMediaKind::kAudio));
  EXPECT_EQ(sound.AudioStreams(), 0);
  EXPECT_EQ(sound.Frame(), nullptr);
}

TEST_F(MediaPlayerTest, AFrameWiderThanTheCapDoesNotOpen) {
  const std::string path = dir_.File("wide.mov");
  // 16384 + 16 = 16400 pixels wide, over the side cap, so Open must refuse it with error text.
  ASSERT_TRUE(MakeSolidVideo(path, kMaxFrameSide + 16, 16, 1, 0xFFFFFF, "qtmux"));
  TMediaPlayer player;
  EXPECT_FALSE(player.Open(path, TMediaKind::kVideo));
  EXPECT_FALSE(player.ErrorText().empty());
  EXPECT_EQ(player.Frame(), nullptr);
}

}  // namespace
}  // namespace nivra
