/*
 * Loads and saves the annotation editor's settings in the "Kelvaron" section of an ini profile.
 * Each call to Present, Read or Write reloads the file from the stored path, so nothing is cached
 * between calls. The table kFlagKeys ties each key name to one option bit and the value used when
 * that key is missing. Read and Write both walk this table in the same order, so the four keys are
 * written in table order. Write changes only this section's keys and keeps everything else in the
 * profile.
 */
#include "annotator/core/kelvaron_settings.h"

#include <cstdio>

#include "annotator/core/figure_model.h"
#include "platform/ini_file.h"
#include "platform/replace_file.h"
#include "platform/user_dirs.h"

namespace kelvarn {

namespace {

constexpr const char* kSection = "Kelvaron";

struct TFlagKey {
  const char* key;
  uint32_t bit;
  int fallback;
};
// In the order they are written.
constexpr TFlagKey kFlagKeys[] = {
    {"CenterText", kOptCentred, 1},
    {"OmitDescription", kOptNoDataText, 0},
    {"IncludeComments", kOptKeepComments, 0},
    {"IntegralHeight", kOptHeightInLines, 1},
};
constexpr const char* kColourKey = "PopupColour";

// "CenterText" marks whether settings exist, tested through a sentinel fallback. A stored value
// equal to that sentinel therefore also counts as no settings.
bool IsPresent(const nivra::TIniFile& ini) {
  return ini.GetInt(kSection, "CenterText", 666) != 666;
}

// Eight hexadecimal digits, else no custom colour.
uint32_t ColourOf(const std::string& text) {
  // Exactly eight digits fill 32 bits, so the shift below cannot overflow. Lower and upper case
  // digits are both accepted, e.g. "00ff8000" gives 0x00FF8000.
  if (text.size() != 8)
    return kNoCustomColour;
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return kNoCustomColour;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

}  // namespace

const std::array<uint32_t, 16>& DefaultCustomColours() {
  static constexpr std::array<uint32_t, 16> kColours = {
      0x000000, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFFFFFF,
      0x808080, 0x000080, 0x008080, 0x800080, 0x008000, 0x808000, 0x800000, 0xB0B0B0};
  return kColours;
}

std::string DefaultSettingsPath() {
  const std::string dir = nivra::UserConfigDir();
  return dir.empty() ? std::string() : dir + "/nivra/nivra.ini";
}

TKelvaronSettings::TKelvaronSettings(std::string path) : path_(std::move(path)) {}

bool TKelvaronSettings::Present() const {
  nivra::TIniFile ini;
  return !path_.empty() && ini.Load(path_) && IsPresent(ini);
}

bool TKelvaronSettings::Read(TKelvaronValues& values) const {
  nivra::TIniFile ini;
  // With no path, an unreadable file or no "CenterText", the whole value set falls back to the
  // first-start defaults, not just the flags.
  if (path_.empty() || !ini.Load(path_) || !IsPresent(ini)) {
    values = TKelvaronValues{};
    return false;
  }
  // A missing key takes its fallback; any nonzero number sets the bit. Bits outside the table are
  // left as the caller passed them.
  for (const TFlagKey& k : kFlagKeys) {
    if (ini.GetInt(kSection, k.key, k.fallback) != 0)
      values.flags |= k.bit;
    else
      values.flags &= ~k.bit;
  }
  // The colour word is always replaced: a missing or malformed key gives kNoCustomColour.
  values.popupColour = ColourOf(ini.Get(kSection, kColourKey));
  return true;
}

bool TKelvaronSettings::Write(const TKelvaronValues& values, std::string* error) const {
  if (path_.empty()) {
    if (error != nullptr)
      *error = "no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  nivra::TIniFile ini;
  // Load must succeed before anything is written; a first save into a folder that does not exist
  // yet still gets past this check.
  if (!ini.Load(path_)) {
    // Never replace a profile that could not be read: its other sections
    // would be lost.
    if (error != nullptr)
      *error = "cannot read " + path_;
    return false;
  }
  for (const TFlagKey& k : kFlagKeys)
    ini.Set(kSection, k.key, (values.flags & k.bit) != 0 ? "1" : "0");
  char colour[16];
  // Precision 8 pads with zeros to eight upper-case digits, e.g. 0xFF becomes "000000FF". This is
  // the exact form ColourOf accepts.
  std::snprintf(colour, sizeof colour, "%.8X", static_cast<unsigned>(values.popupColour));
  ini.Set(kSection, kColourKey, colour);
  // The folder is made only after the keys are set, just before saving.
  const std::string folder = nivra::FolderOf(path_);
  if (!nivra::MakeDirectories(folder)) {
    if (error != nullptr)
      *error = "cannot make the folder " + folder;
    return false;
  }
  return ini.Save(path_, error);
}

}  // namespace kelvarn
