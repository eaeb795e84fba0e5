// The annotation editor's settings: the option bits given to every new
// overlay and the colour word of new hotspots, kept in the section
// "Kelvaron" of a profile file (by default the suite's shared profile
// $XDG_CONFIG_HOME/nivra/nivra.ini). Other sections and keys of the file
// are kept when the settings are saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvarn {

// The flag word and colour word of a first start (no settings): centred
// text and whole-line heights, no custom hotspot colour.
inline constexpr uint32_t kDefaultOverlayFlags = 12;
// Bit 31 of a colour word: no custom colour (bits 0-23 RGB, red low).
inline constexpr uint32_t kNoCustomColour = 0x80000000u;

// The sixteen custom colours the colour chooser starts with (RGB words,
// red in the low byte); the program keeps the user's changes for the run.
const std::array<uint32_t, 16>& DefaultCustomColours();

// The settings file when switch R names none.
std::string DefaultSettingsPath();

struct TKelvaronValues {
  uint32_t flags = kDefaultOverlayFlags;
  uint32_t popupColour = kNoCustomColour;
};

class TKelvaronSettings {
 public:
  explicit TKelvaronSettings(std::string path);

  const std::string& Path() const { return path_; }

  // Whether the file holds settings ("CenterText" in section "Kelvaron").
  // The file is read again.
  bool Present() const;

  // Reads the settings into |values|: the four option bits are set or
  // cleared from their keys (the other bits stay), and the colour word is
  // the eight hexadecimal digits of "PopupColour" (any other text gives no
  // custom colour). Without settings |values| becomes the first-start
  // values. Returns whether settings were present.
  bool Read(TKelvaronValues& values) const;

  // Writes the five keys into the file, keeping everything else in it, and
  // replaces the file in one step (its folder made first). False, with a
  // reason in |error|, when nothing was written.
  bool Write(const TKelvaronValues& values, std::string* error = nullptr) const;

 private:
  std::string path_;
};

}  // namespace kelvarn
