/*
 * Keeps an editable copy of the image settings record and tracks which parts changed until they
 * are written to the document. Load copies the fonts, image path, alignment, overlay defaults and
 * hotspot word and clears every change flag; the setters edit the copy and raise their flag; Apply
 * writes only the flagged parts and clears each flag as it goes. When a font is undefined, the
 * feature font shows the default font and any other shows the system font. Helpers convert between
 * points and font heights and add folders to a semicolon-separated image path.
 */
#include "chareditors/image_settings_model.h"

#include <algorithm>

#include "document/nivra_document.h"
#include "shell/print_layout.h"
#include "util/file_util.h"

namespace nivra {

namespace {

constexpr uint8_t kDefaultCharSet = 1;
constexpr int32_t kBoldWeight = 700;
constexpr int32_t kNormalWeight = 400;
constexpr int kFallbackPoints = 10;

bool IsValidFontIndex(int index) {
  return index >= 0 && index < kFontCount;
}

}  // namespace

int32_t PointsToFontHeight(int points) {
  // Heights are negative: 12 points give -MulDiv(12, 120, 72) = -20.
  return -MulDiv(points, 120, 72);
}

int FontHeightToPoints(int32_t height) {
  // The sign is dropped first, so -20 and 20 both give 12 points.
  return MulDiv(height < 0 ? -height : height, 72, 120);
}

bool IsBoldWeight(int32_t weight) {
  // 700 counts as bold; 400 does not.
  return weight > 550;
}

TSettingsChange TImageSettingsModel::FontChange(int index) {
  switch (index) {
    case kFontDefault:
      return kChangeDefaultFont;
    case kFontFeature:
      return kChangeFeatureFont;
    default:
      // Every index other than default and feature, out-of-range ones included, maps to the button
      // font flag.
      return kChangeButtonFont;
  }
}

void TImageSettingsModel::Load(TVOImageInfoDesc& record) {
  for (int i = 0; i < kFontCount; ++i)
    ReloadFont(record, i);
  ReloadPath(record);
  alignment_ = record.hdr.buttonAlign;
  overlayDefaults_ = record.hdr.overlayDefaults;
  colour_ = record.hdr.hotspot;
  // The flags are cleared after the reloads, since ReloadPath clears only its own flag.
  changed_.fill(false);
}

void TImageSettingsModel::ReloadFont(TVOImageInfoDesc& record, int index) {
  if (!IsValidFontIndex(index))
    return;
  TSettingsFont& f = fonts_[static_cast<size_t>(index)];
  // The slot is reset before the read, so no field keeps a value from before.
  f = TSettingsFont{};
  record.GetOverlayFont(index, f.comment, f.font);
}

void TImageSettingsModel::ReloadPath(TVOImageInfoDesc& record) {
  path_.clear();
  record.GetImagePath(path_);
  changed_[kChangePath] = false;
}

void TImageSettingsModel::ReloadOverlayDefaults(TVOImageInfoDesc& record) {
  overlayDefaults_ = record.hdr.overlayDefaults;
}

void TImageSettingsModel::ReloadColourWord(TVOImageInfoDesc& record) {
  colour_ = record.hdr.hotspot;
}

bool TImageSettingsModel::ShowsSystemFont(int index) const {
  if (Font(index).Defined())
    return false;
  // An undefined feature font borrows the default font when that one is defined; any other
  // undefined font shows the system font.
  return index != kFontFeature || !Font(kFontDefault).Defined();
}

const TLogFont& TImageSettingsModel::ShownFont(int index) const {
  if (Font(index).Defined())
    return Font(index).font;
  if (index == kFontFeature && Font(kFontDefault).Defined())
    return Font(kFontDefault).font;
  return system_;
}

TFontRow TImageSettingsModel::Row(int index) const {
  TFontRow row;
  const TLogFont& shown = ShownFont(index);
  row.points = FontHeightToPoints(shown.height);
  // For a system font the row is returned with only the points set from the shown font.
  if (ShowsSystemFont(index))
    return row;
  row.system = false;
  row.face = shown.faceName;
  row.bold = IsBoldWeight(shown.weight);
  row.italic = shown.italic != 0;
  return row;
}

std::string TImageSettingsModel::SampleText(int index) const {
  // A stored comment replaces the built-in sample text.
  if (!Font(index).comment.empty())
    return Font(index).comment;
  switch (index) {
    case kFontDefault:
      return "DEFAULT FONT: used as the default for all text boxes";
    case kFontFeature:
      return "FEATURE FONT: used for feature description text boxes";
    default:
      return "BUTTON FONT: used for the text on push buttons";
  }
}

std::vector<int> TImageSettingsModel::ChangeFont(int index, const std::string& face, int points,
                                                 bool bold, bool italic) {
  if (!IsValidFontIndex(index))
    return {};
  // The size shown now is read before the slot is reset, so it can fill in a missing point size.
  const int shownPoints = FontHeightToPoints(ShownFont(index).height);
  TLogFont& font = fonts_[static_cast<size_t>(index)].font;
  font = TLogFont{};
  // An empty face or the system entry leaves the font reset to its empty value.
  if (!face.empty() && face != kSystemFontEntry) {
    // A missing size takes the shown size when it lies in the offered range, otherwise 10 points.
    if (points <= 0)
      points = shownPoints >= kFirstFontPoints && shownPoints <= kLastFontPoints ? shownPoints
                                                                                 : kFallbackPoints;
    font.faceName = face.substr(0, TLogFont::kFaceSize - 1);
    font.height = PointsToFontHeight(points);
    font.weight = bold ? kBoldWeight : kNormalWeight;
    font.italic = italic ? 1 : 0;
    font.charSet = kDefaultCharSet;
  }
  changed_[FontChange(index)] = true;
  std::vector<int> shown{index};
  // Changing the default font also changes the feature row while the feature font borrows it, and
  // raises the feature flag so that it is written too; the returned list names each row to redraw.
  if (index == kFontDefault && !Font(kFontFeature).Defined()) {
    shown.push_back(kFontFeature);
    changed_[kChangeFeatureFont] = true;
  }
  return shown;
}

void TImageSettingsModel::TakeSampleComment(int index, const std::string& text) {
  if (!IsValidFontIndex(index))
    return;
  fonts_[static_cast<size_t>(index)].comment = text;
  changed_[FontChange(index)] = true;
}

void TImageSettingsModel::DropSampleComment(TVOImageInfoDesc& record, int index) {
  if (!IsValidFontIndex(index))
    return;
  TSettingsFont stored;
  record.GetOverlayFont(index, stored.comment, stored.font);
  TSettingsFont& f = fonts_[static_cast<size_t>(index)];
  f.comment = stored.comment;
  // The flag clears only when the font matches the stored one, so a pending font edit survives
  // dropping the comment.
  if (f.font == stored.font)
    changed_[FontChange(index)] = false;
}

void TImageSettingsModel::SetPath(std::string path) {
  path_ = std::move(path);
  changed_[kChangePath] = true;
}

void TImageSettingsModel::SetAlignment(int alignment) {
  // Negative alignments are ignored.
  if (alignment < 0)
    return;
  alignment_ = static_cast<uint16_t>(alignment);
  changed_[kChangeAlignment] = true;
}

void TImageSettingsModel::SetOverlayDefault(uint16_t bit, bool on) {
  overlayDefaults_ = static_cast<uint16_t>(on ? overlayDefaults_ | bit : overlayDefaults_ & ~bit);
  changed_[kChangeOverlayDefaults] = true;
}

void TImageSettingsModel::SetPopup(bool on) {
  colour_ = on ? colour_ | kInfoHotspotPopup : colour_ & ~kInfoHotspotPopup;
  changed_[kChangeHotspot] = true;
}

void TImageSettingsModel::SetCustomColour(bool on) {
  colour_ = on ? colour_ | kInfoHotspotCustomColour : colour_ & ~kInfoHotspotCustomColour;
  changed_[kChangeHotspot] = true;
}

void TImageSettingsModel::SetColour(uint32_t rgb) {
  // Only the bits inside the colour mask change; the popup and custom-colour bits are kept.
  colour_ = (colour_ & ~kInfoHotspotColourMask) | (rgb & kInfoHotspotColourMask);
  changed_[kChangeHotspot] = true;
}

bool TImageSettingsModel::AnyChange() const {
  return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

bool TImageSettingsModel::HoldsPendingChange() const {
  // Alignment, overlay defaults and hotspot are left out here, unlike in AnyChange.
  return changed_[kChangePath] || changed_[kChangeDefaultFont] || changed_[kChangeFeatureFont] ||
         changed_[kChangeButtonFont];
}

uint32_t TImageSettingsModel::HotspotWordToWrite() const {
  // Without the custom-colour bit the colour bits are dropped, so the written word holds a colour
  // only when custom colour is on.
  uint32_t word = (colour_ & kInfoHotspotPopup) != 0 ? kInfoHotspotPopup : 0;
  if ((colour_ & kInfoHotspotCustomColour) != 0)
    word |= kInfoHotspotCustomColour | (colour_ & kInfoHotspotColourMask);
  return word;
}

void TImageSettingsModel::Apply(TNivraDocument& doc, const void* sender) {
  const TViewNotifyArg from{-1, sender};
  if (changed_[kChangePath]) {
    doc.SetImagePath(path_, from);
    changed_[kChangePath] = false;
  }
  for (int index : {kFontDefault, kFontFeature, kFontButton}) {
    if (!changed_[FontChange(index)])
      continue;
    const TSettingsFont& f = Font(index);
    doc.SetOverlayFont(index, f.comment, f.font, from);
    changed_[FontChange(index)] = false;
  }
  if (changed_[kChangeAlignment]) {
    doc.SetOverlayAlignment(alignment_, 0);
    changed_[kChangeAlignment] = false;
  }
  // Path, fonts and alignment go through the document's setters; overlay defaults and hotspot are
  // written into the record itself, so without a record they are skipped and their flags stay
  // raised.
  TVOImageInfoDesc* record = doc.GetImageSettings();
  if (record == nullptr)
    return;
  if (changed_[kChangeOverlayDefaults]) {
    // Only the bits under 0x0F are stored, and the copy is read back from the record so that both
    // agree.
    record->hdr.overlayDefaults = static_cast<uint16_t>(overlayDefaults_ & 0x0F);
    overlayDefaults_ = record->hdr.overlayDefaults;
    record->SetChanged(true);
    changed_[kChangeOverlayDefaults] = false;
    doc.NotifyWithCookie(vnImageSettingsFlagsChanged);
  }
  if (changed_[kChangeHotspot]) {
    record->hdr.hotspot = HotspotWordToWrite();
    colour_ = record->hdr.hotspot;
    record->SetChanged(true);
    changed_[kChangeHotspot] = false;
    doc.NotifyWithCookie(vnImageSettingsColourChanged);
  }
}

TBrowsedFolder AddBrowsedFolder(const std::string& path, const std::string& chosen,
                                const std::string& dataFolder, bool relative) {
  TBrowsedFolder result;
  size_t start = 0;
  // The loop runs while start <= size, so an empty last entry after a trailing ';' is still
  // visited and then skipped as empty.
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos)
      end = path.size();
    std::string entry = path.substr(start, end - start);
    start = end + 1;
    const size_t colon = entry.find(':');
    // An entry with a colon after its second character is skipped as a URL, while a drive letter
    // such as "C:" is kept.
    if (entry.empty() || (colon != std::string::npos && colon > 1))
      continue;  // a URL
    std::replace(entry.begin(), entry.end(), '\\', '/');
    // A trailing slash is dropped unless it follows a drive colon: "pics/" becomes "pics", but
    // "C:/" stays.
    if (entry.size() > 1 && entry.back() == '/' && entry[entry.size() - 2] != ':')
      entry.pop_back();
    // Entries that do not start with '/' are taken as relative to the data folder.
    const std::string full = entry.front() == '/' ? entry : dataFolder + "/" + entry;
    // When the chosen folder is already on the path, the path comes back unchanged.
    if (IsSameFile(full, chosen)) {
      result.alreadyOnPath = true;
      result.path = path;
      return result;
    }
  }
  std::string choice = chosen;
  if (relative) {
    // The data folder itself becomes "."; otherwise the choice is made relative to the folder with
    // a trailing slash, and an empty result also becomes ".".
    if (IsSameFile(chosen, dataFolder)) {
      choice = ".";
    } else {
      MakeRelativePath(
          choice, dataFolder.empty() || dataFolder.back() == '/' ? dataFolder : dataFolder + "/");
      if (choice.empty())
        choice = ".";
    }
  }
  result.path = path;
  // A separator is added only when the path is non-empty and does not already end in one: "a;b"
  // plus "c" gives "a;b;c".
  if (!result.path.empty() && result.path.back() != ';')
    result.path += ';';
  result.path += choice;
  return result;
}

std::array<uint32_t, 16>& CustomPopupColours() {
  // One table for the whole process; callers get a reference and may change its entries.
  static std::array<uint32_t, 16> colours = {
      0x000000, 0x0000FF, 0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFFFFFF,
      0x808080, 0x000080, 0x008080, 0x800080, 0x008000, 0x808000, 0x800000, 0xB0B0B0,
  };
  return colours;
}

}  // namespace nivra
