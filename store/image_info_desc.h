// The image-settings record (class 107), at most one per data set: the
// folder where the data set's image files are looked for, the three overlay
// fonts (default, button, feature), the default button alignment, the
// defaults of new overlays and the hotspot settings.
#pragma once

#include <cstdint>
#include <string>

#include "store/any_desc.h"

namespace nivra {

// A font description as stored (60 bytes):
//   0   4   int32 height (0: the entry is not defined)
//   4   4   int32 width
//   8   4   int32 escapement
//   12  4   int32 orientation
//   16  4   int32 weight
//   20  1   uint8 italic
//   21  1   uint8 underline
//   22  1   uint8 strike-out
//   23  1   uint8 charset
//   24  1   uint8 out-precision
//   25  1   uint8 clip-precision
//   26  1   uint8 quality
//   27  1   uint8 pitch and family
//   28  32  face name, NUL-padded; read up to its first NUL or all 32 bytes
// The font object built from it belongs to the window layer.
struct TLogFont {
  static constexpr int32_t kSize = 60;
  static constexpr int32_t kFaceSize = 32;

  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // at most 32 bytes are stored

  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
  bool operator==(const TLogFont&) const = default;
};

// Font indexes of the image settings.
inline constexpr int kFontDefault = 0;
inline constexpr int kFontButton = 1;
inline constexpr int kFontFeature = 2;
inline constexpr int kFontCount = 3;

// Button alignment values.
inline constexpr uint16_t kAlignNone = 0;
inline constexpr uint16_t kAlignVertical = 1;
inline constexpr uint16_t kAlignHorizontal = 2;

// Hotspot settings bits.
inline constexpr uint32_t kInfoHotspotColourMask = 0x00FFFFFF;
inline constexpr uint32_t kInfoHotspotDefault = 0x01000000;
inline constexpr uint32_t kInfoHotspotPopup = 1u << 25;
inline constexpr uint32_t kInfoHotspotCustomColour = 1u << 26;

// Fixed header, 58 bytes:
//   0   44  TVOHeader, class 107, label "Img Inf Desc"
//   44  2   uint16 stored header size, 58
//   46  2   uint16 image path length
//   48  2   uint16 number of font entries (0-3)
//   50  2   uint16 default button alignment
//   52  2   uint16 defaults of new overlays (location option bits 0-3)
//   54  4   uint32 hotspot settings
struct TVOImageInfoHeader {
  static constexpr int32_t kSize = 58;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  uint16_t pathLength = 0;
  uint16_t fontCount = 0;
  uint16_t buttonAlign = kAlignNone;
  uint16_t overlayDefaults = 0;
  uint32_t hotspot = kInfoHotspotDefault;

  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVOImageInfoDesc : public TVOAnyDesc {
 public:
  // Throws TSlotFileEx 8 when the path or a font entry runs past the data.
  explicit TVOImageInfoDesc(TSlotFile& file);
  ~TVOImageInfoDesc() override;

  int32_t HeaderSize() const override { return TVOImageInfoHeader::kSize; }
  int32_t ClassId() const override { return kClassImageInfo; }
  bool IsA(int32_t id) const override { return id == kClassImageInfo || id == kClassAny; }
  const char* TypeName() const override { return "Image information"; }
  void StoreHeader() override;
  void Touch() override;

  // The image folder; true when not empty.
  bool GetImagePath(std::string& out);
  // Stores the path (at most 65535 bytes are kept), moving the font entries.
  void SetImagePath(const std::string& path);
  // Entry `index`: face text and description (both empty when there is no
  // such entry); true when the description's height is not 0.
  bool GetOverlayFont(int index, std::string& face, TLogFont& font);
  // Stores entry `index` (above 2: ignored), first adding empty entries
  // before it when there are fewer.
  void SetOverlayFont(int index, const std::string& face, const TLogFont& font);
  // The description to build the font of `index` from: the entry, for the
  // feature font the default entry when its own is not defined. False when
  // neither is defined: the window layer then takes the system font.
  bool GetFontDescription(int index, std::string& face, TLogFont& font);

  // The settings fields are read and written directly; the writer marks the
  // record changed.
  TVOImageInfoHeader hdr;

 private:
  // Data position of entry `index`, which must exist or be the next.
  int32_t EntryOffset(int index);
  int32_t EntrySize(int32_t at);
};

}  // namespace nivra
