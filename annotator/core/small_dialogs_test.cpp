/*
 * Checks the emulated-size helpers (the starting text, the field check and OK) and the sound
 * chooser's path and playability rules against small tables of typed texts.
 */
#include "annotator/core/small_dialogs.h"

#include <gtest/gtest.h>

namespace kelvarn {
namespace {

TEST(SmallDialogsTest, EmulatedSize) {
  EXPECT_EQ(EmulatedFieldText(1024, 800), "800");  // at most the screen
  EXPECT_EQ(EmulatedFieldText(640, 800), "640");
  // A negative given size is clamped to 0.
  EXPECT_EQ(EmulatedFieldText(-5, 800), "0");

  struct Case {
    const char* w;
    const char* h;
    int width, height;  // after OK, from 800 x 600
    bool widthRefused;  // the field's check refuses the width (screen 1024)
  };
  // Each case applies both fields to 800 x 600 and checks the width field alone against a 1024
  // screen.
  const Case cases[] = {
      {"640", "480", 640, 480, false},
      {" 1024 ", "768", 1024, 768, false},
      {"0", "480", 800, 600, false},  // a 0 keeps the old size
      {"640", "", 800, 600, false},
      {"", "", 800, 600, false},
      {"-640", "480", 800, 600, true},
      {"abc", "480", 800, 600, true},
      {"1025", "480", 1025, 480, true},  // beyond the screen: the check stops OK first
      {"99999999999999999999", "480", 800, 600, true},
  };
  for (const Case& c : cases) {
    int width = 800;
    int height = 600;
    ApplyEmulatedSize(c.w, c.h, width, height);
    EXPECT_EQ(width, c.width) << c.w << " x " << c.h;
    EXPECT_EQ(height, c.height) << c.w << " x " << c.h;
    EXPECT_EQ(EmulatedFieldError(c.w, 1024).has_value(), c.widthRefused) << c.w;
  }
  EXPECT_EQ(EmulatedFieldError("2000", 1024), "The value must be a whole number from 0 to 1024.");
}

TEST(SmallDialogsTest, SoundNames) {
  EXPECT_EQ(SoundPathOf("bird.wav", "/data/set"), "/data/set/bird.wav");
  // The blanks are trimmed, ".." is resolved lexically, and the case of the name is kept.
  EXPECT_EQ(SoundPathOf(" ../snd/Bird.WAV ", "/data/set"), "/data/snd/Bird.WAV");
  EXPECT_EQ(SoundPathOf("/abs/x.mid", "/data/set"), "/abs/x.mid");
  EXPECT_EQ(SoundPathOf("  ", "/data/set"), "");
  EXPECT_TRUE(IsPlayableSoundText("x.wav"));
  EXPECT_FALSE(IsPlayableSoundText(""));
  EXPECT_FALSE(IsPlayableSoundText("*.WAV"));
}

}  // namespace
}  // namespace kelvarn
