// The settings that apply to all images of a data set, as the image-settings
// view edits them, without a window: a working copy of the image-settings
// record (the image path, the three overlay fonts with their comments, the
// default button alignment, the defaults of new overlays and the hotspot
// colour word), which of them the user changed, what each font row and the
// sample show, how a folder picked with "B&rowse..." joins the path, and
// Apply, which writes the changes in a fixed order.
//
// The fonts are the stored descriptions, never read back through a window
// font: a font the user does not touch is written back byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/image_info_desc.h"

namespace nivra {

class TNivraDocument;

inline constexpr const char* kSystemFontEntry = "*(Default system font)*";
inline constexpr int kFirstFontPoints = 7;
inline constexpr int kLastFontPoints = 25;
inline constexpr const char* kAlreadyOnPathText =
    "This directory is already on the image path, and will not be added.";
inline constexpr const char* kAlreadyOnPathCaption = "Already on path";
inline constexpr const char* kBrowsePathPrompt =
    "Please select a directory where your images are located to add it to the image path.";
inline constexpr const char* kBrowsePathTitle = "Browse for NIVRA image path";

// Point sizes and stored heights, at a fixed 120 units per inch: a
// negative height is a character height, a positive one a cell height
// (shown by the same rule); 0 gives 0.
int32_t PointsToFontHeight(int points);
int FontHeightToPoints(int32_t height);
// Weights above 550 show as bold.
bool IsBoldWeight(int32_t weight);

enum TSettingsChange : int {
  kChangePath,
  kChangeDefaultFont,
  kChangeFeatureFont,
  kChangeButtonFont,
  kChangeAlignment,
  kChangeOverlayDefaults,
  kChangeHotspot,
  kSettingsChangeCount,
};

// One overlay font: its comment and its description (height 0: not
// defined).
struct TSettingsFont {
  std::string comment;
  TLogFont font;
  bool Defined() const { return font.height != 0; }
};

// What a font row shows.
struct TFontRow {
  bool system = true;  // only the system font is shown: the first face entry
  std::string face;
  int points = 0;  // selects a size only when 7 to 25
  bool bold = false;
  bool italic = false;
};

class TImageSettingsModel {
 public:
  // `systemFont`: the description of the system font, shown for a font that
  // is not defined.
  explicit TImageSettingsModel(TLogFont systemFont = {}) : system_(std::move(systemFont)) {}

  // Reads the working copy from the record; no change is pending.
  void Load(TVOImageInfoDesc& record);
  // The stored font `index` read again (another window changed it); its
  // change flag stays.
  void ReloadFont(TVOImageInfoDesc& record, int index);
  // The stored path read again; its change is dropped.
  void ReloadPath(TVOImageInfoDesc& record);

  const TSettingsFont& Font(int index) const { return fonts_[static_cast<size_t>(index)]; }
  // The description the row and the sample of font `index` show: the
  // default and button fonts themselves or the system font; the feature
  // font itself, else the default font, else the system font.
  const TLogFont& ShownFont(int index) const;
  // Whether only the system font is shown for `index`.
  bool ShowsSystemFont(int index) const;
  TFontRow Row(int index) const;
  // The sample's text for font `index`: its comment, else a text naming
  // the font's use.
  std::string SampleText(int index) const;

  // The user set a font row: `face` is the chosen face (kSystemFontEntry or
  // empty: the font becomes undefined), `points` the chosen size (0 when no
  // size is chosen: the size the row showed, else 10). Returns the fonts
  // whose rows show something new: the font, and the feature font when the
  // default font changed while the feature font is not defined (it is then
  // marked changed too).
  std::vector<int> ChangeFont(int index, const std::string& face, int points, bool bold,
                              bool italic);
  // The sample's text becomes the comment of font `index`.
  void TakeSampleComment(int index, const std::string& text);
  // "Save sample as comment" cleared: the comment is the stored one again,
  // and when the font is the stored one too its change is dropped.
  void DropSampleComment(TVOImageInfoDesc& record, int index);

  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  uint16_t Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  // Bits 0-3: omit description, include comments, centre in box, integral
  // height.
  uint16_t OverlayDefaults() const { return overlayDefaults_; }
  void SetOverlayDefault(uint16_t bit, bool on);
  // The popup colour word: colour in bits 0-23, bit 25 pop up, bit 26 custom
  // colour.
  uint32_t ColourWord() const { return colour_; }
  void SetPopup(bool on);
  void SetCustomColour(bool on);
  // A colour chosen (RGB, red in the low byte); the flags stay.
  void SetColour(uint32_t rgb);
  void ReloadOverlayDefaults(TVOImageInfoDesc& record);
  void ReloadColourWord(TVOImageInfoDesc& record);

  bool Changed(TSettingsChange change) const { return changed_[change]; }
  bool AnyChange() const;
  // What the document's "typing not stored" question answers: a path or a
  // font waits for Apply.
  bool HoldsPendingChange() const;

  // The word the hotspot settings are written as: the pop-up bit, and with
  // the custom bit the custom bit and the colour (else the colour is
  // dropped).
  uint32_t HotspotWordToWrite() const;
  // Writes every pending change, in this order: the path and the fonts
  // (default, feature, button) with `sender` as the notifications' sender,
  // the alignment of the data set's default, then the two flag words into
  // the record itself, each followed by its notification. Each change flag
  // is cleared after its write.
  void Apply(TNivraDocument& doc, const void* sender);

 private:
  static TSettingsChange FontChange(int index);

  TLogFont system_;
  std::array<TSettingsFont, kFontCount> fonts_;
  std::string path_;
  uint16_t alignment_ = 0;
  uint16_t overlayDefaults_ = 0;
  uint32_t colour_ = kInfoHotspotDefault;
  std::array<bool, kSettingsChangeCount> changed_{};
};

// A folder picked to join the image path.
struct TBrowsedFolder {
  bool alreadyOnPath = false;  // "Already on path": nothing changes
  std::string path;            // the new path
};
// `chosen` (a full path) against every local entry of `path` (entries with a
// ':' after their second character are URLs and are passed over; '\' reads
// as '/'; one trailing separator is dropped), each resolved against
// `dataFolder` and compared by file identity. When not listed, the entry is
// appended after a ';' (written relative to `dataFolder` when `relative`, "."
// for the folder itself).
TBrowsedFolder AddBrowsedFolder(const std::string& path, const std::string& chosen,
                                const std::string& dataFolder, bool relative);

// The 16 custom colours handed to the colour picker, kept for the program's
// run (RGB, red in the low byte).
std::array<uint32_t, 16>& CustomPopupColours();

}  // namespace nivra
