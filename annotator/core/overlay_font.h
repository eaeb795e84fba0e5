// The overlay fonts of a data set (*OVERLAY FONTS) as plain descriptions,
// and the rule that turns a height in text lines into image units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

struct TBox;

// One overlay font, kept as the logical-font values the description makes
// (sizes at 120 pixels per inch, whatever the display). The window layer
// makes the real font from it.
struct TOverlayFont {
  int32_t height = 0;          // negative: character height in pixels
  int32_t weight = 0;          // 100..900
  uint8_t italic = 0;          // 0 or 1
  uint8_t pitchAndFamily = 0;  // pitch in bits 0-1, family in bits 4-7
  uint8_t charSet = 0;
  std::string faceName;

  // The font of a description "size weight/100 italic pitch family charset
  // face name". An empty description gives nullopt (the system font).
  static std::optional<TOverlayFont> Parse(std::string_view description);

  // The description that Parse reads back into the same font.
  std::string Describe() const;

  bool operator==(const TOverlayFont&) const = default;
};

// Font kinds of the overlay types: 2 feature, 1 push buttons, 0 all others.
inline constexpr int kFontDefault = 0;
inline constexpr int kFontButton = 1;
inline constexpr int kFontFeature = 2;
int FontKindOfType(int32_t overlayType);

// What the writer needs to know about text on the screen.
class TTextHeightProvider {
 public:
  virtual ~TTextHeightProvider() = default;
  // The character-cell height in pixels of `font`, or of the active window's
  // font when font is null; 0 when unknown.
  virtual int TextHeight(const TOverlayFont* font) = 0;
  // The system's border height in pixels.
  virtual int BorderHeight() = 0;
};

// No screen: heights unknown (the writer then takes 20), border 1.
class TFixedTextHeight : public TTextHeightProvider {
 public:
  explicit TFixedTextHeight(int height = 0, int border = 1) : height_(height), border_(border) {}
  int TextHeight(const TOverlayFont*) override { return height_; }
  int BorderHeight() override { return border_; }

 private:
  int height_;
  int border_;
};

// The height in image units of the whole number of text lines that `box`
// holds: a negative height counts lines, 0 is one line, a positive height is
// rounded to the lines that fit. 0 when box is null, scale is 0 or the image
// or text height is not positive.
int32_t LinesToImageUnits(const TBox* box, int textHeight, int32_t imageHeight, double scale,
                          int borderHeight);

}  // namespace kelvarn
