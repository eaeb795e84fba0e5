// The sound overlays of a window played in list order, over real WAV files
// played through the silent audio sink.
#include "images/sound_overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/media_fixtures.h"
#include "tests/support/scoped_dir.h"
#include "vocabulary/overlay_kinds.h"

namespace nivra {
namespace {

using testing::RunMediaUntil;

TImageOverlay Overlay(int32_t kind, const std::string& text, uint32_t id) {
  TImageOverlay o(kind);
  o.text = text;
  if (id != 0) {
    o.locations.emplace_back();
    o.locations.back().id = id;
  }
  return o;
}

class SoundOverlaysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::UseSilentAudioSink(); }

  SoundOverlaysTest()
      : sounds_(
            [this](const std::string& text) {
              resolved_.push_back(text);
              return dir_.File(text);
            },
            [this](uint64_t serial, const TMediaEnd& end) {
              ends_.push_back(serial);
              lastEnd_ = end;
            }) {
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
      testing::WriteWholeFile(dir_.File(name), testing::WavBytes(120));
  }

  // Waits for the next end and hands it back as the window does.
  bool DeliverNextEnd() {
    const size_t seen = ends_.size();
    if (!RunMediaUntil([&] { return ends_.size() > seen; }))
      return false;
    return sounds_.SoundEnded(ends_.back(), list_);
  }

  testing::ScopedDir dir_;
  std::vector<std::string> resolved_;
  std::vector<uint64_t> ends_;
  TMediaEnd lastEnd_;
  std::vector<TImageOverlay> list_;
  TSoundOverlays sounds_;
};

TEST(SoundOverlayList, HasSoundOverlay) {
  std::vector<TImageOverlay> list{Overlay(kOverlayText, "a", 257)};
  EXPECT_FALSE(HasSoundOverlay(list));
  list.push_back(Overlay(kOverlaySound, "x.wav", 0));
  EXPECT_TRUE(HasSoundOverlay(list));
  EXPECT_FALSE(HasSoundOverlay({}));
}

TEST_F(SoundOverlaysTest, PlayInListOrderSkippingOneThatCannotPlay) {
  list_ = {Overlay(kOverlayText, "a text", 257), Overlay(kOverlaySound, "one.wav", 258),
           Overlay(kOverlaySound, "missing.wav", 259), Overlay(kOverlayItem, "an item", 260),
           Overlay(kOverlaySound, "three.wav", 261)};
  sounds_.Toggle(list_);
  ASSERT_TRUE(sounds_.IsPlaying());
  EXPECT_EQ(sounds_.PlayingId(), 258u);
  ASSERT_TRUE(DeliverNextEnd());
  EXPECT_TRUE(lastEnd_.successful);
  EXPECT_EQ(sounds_.PlayingId(), 261u);
  ASSERT_TRUE(DeliverNextEnd());
  EXPECT_FALSE(sounds_.IsPlaying());
  EXPECT_EQ(resolved_, (std::vector<std::string>{"one.wav", "missing.wav", "three.wav"}));
}

TEST_F(SoundOverlaysTest, TheCommandStopsAndAnOldEndIsIgnored) {
  list_ = {Overlay(kOverlaySound, "one.wav", 300), Overlay(kOverlaySound, "two.wav", 301)};
  sounds_.Toggle(list_);
  ASSERT_TRUE(sounds_.IsPlaying());
  sounds_.Toggle(list_);  // the command again: stop
  EXPECT_FALSE(sounds_.IsPlaying());
  for (int i = 0; i < 30; ++i)
    RunMediaEvents(10);
  EXPECT_TRUE(ends_.empty());  // a deleted player reports nothing

  // An end that arrives for a sound that was replaced starts nothing.
  sounds_.Toggle(list_);
  ASSERT_TRUE(DeliverNextEnd());
  EXPECT_EQ(sounds_.PlayingId(), 301u);
  EXPECT_FALSE(sounds_.SoundEnded(ends_.back(), list_));
  EXPECT_EQ(sounds_.PlayingId(), 301u);
}

TEST_F(SoundOverlaysTest, SoundsStopWhenTheirOverlayLeavesTheList) {
  list_ = {Overlay(kOverlaySound, "one.wav", 400), Overlay(kOverlaySound, "two.wav", 401)};
  sounds_.Toggle(list_);
  // Reloaded with the same overlays: the sound goes on.
  std::vector<TImageOverlay> reloaded = list_;
  sounds_.OverlaysChanged(reloaded);
  EXPECT_TRUE(sounds_.IsPlaying());
  // The playing overlay deleted: the sounds stop.
  reloaded.erase(reloaded.begin());
  sounds_.OverlaysChanged(reloaded);
  EXPECT_FALSE(sounds_.IsPlaying());

  // Emptied while its end is on the way: the end starts nothing.
  sounds_.Toggle(list_);
  list_.clear();
  EXPECT_TRUE(DeliverNextEnd());
  EXPECT_FALSE(sounds_.IsPlaying());
}

TEST_F(SoundOverlaysTest, OverlaysWithoutIdsAreFollowedByTheirPlace) {
  list_ = {Overlay(kOverlaySound, "one.wav", 0), Overlay(kOverlaySound, "two.wav", 0)};
  sounds_.Toggle(list_);
  ASSERT_TRUE(DeliverNextEnd());
  ASSERT_TRUE(sounds_.IsPlaying());
  ASSERT_TRUE(DeliverNextEnd());
  EXPECT_FALSE(sounds_.IsPlaying());
  EXPECT_EQ(resolved_, (std::vector<std::string>{"one.wav", "two.wav"}));
}

TEST_F(SoundOverlaysTest, NothingPlayableLeavesNothingPlaying) {
  list_ = {Overlay(kOverlaySound, "missing.wav", 500), Overlay(kOverlayText, "t", 501)};
  sounds_.Toggle(list_);
  EXPECT_FALSE(sounds_.IsPlaying());
  list_.clear();
  sounds_.Toggle(list_);
  EXPECT_FALSE(sounds_.IsPlaying());
}

}  // namespace
}  // namespace nivra
