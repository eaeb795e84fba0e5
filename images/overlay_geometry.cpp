/*
 * Works out where overlays lie and what their boxes say, first in image units, then in client
 * pixels. GetX, GetY and GetWidth read a place's corner and width; an unset own box of a units
 * overlay is chained after the entry box. HeightUnits turns a count of lines into units.
 * PlaceClientRect and ControlRect map units through the layout's offsets and unit factors, less
 * the scroll. DisplayText puts the data set's generated text before the overlay's own text.
 */
#include "images/overlay_geometry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "store/annotation_parser.h"
#include "store/char_base_desc.h"

namespace nivra {

namespace {

// True only for a units overlay that has places, when |selector| asks for the own box or its
// masked id equals the masked id of the first place.
bool IsUnitsOwnBox(const TImageOverlay& overlay, uint32_t selector) {
  return overlay.kind == kOverlayUnits && !overlay.locations.empty() &&
         (selector == kSelectOwnBox ||
          (selector & kSelectIdMask) == (overlay.locations.front().id & kSelectIdMask));
}

int32_t Coordinate(int16_t v) {
  return v == kUnsetCoordinate ? 0 : v;
}

// Push buttons are the kinds from kOverlayOk through kOverlayImageNotes, so those constants must
// stay contiguous.
bool IsButtonKind(int32_t kind) {
  return kind >= kOverlayOk && kind <= kOverlayImageNotes;
}

}  // namespace

namespace {

// A coordinate of a place; an unset one of a units overlay's own box lies
// after the entry box on x, level with it on y.
int32_t Corner(const TImageOverlay& overlay, uint32_t selector, const TImageOverlay* enter,
               bool vertical) {
  const TOverlayLoc* place = overlay.FindLocation(selector);
  if (place == nullptr)
    return 0;
  const int16_t v = vertical ? place->y : place->x;
  if (v != kUnsetCoordinate || !IsUnitsOwnBox(overlay, selector))
    return Coordinate(v);
  // The entry box is read with no entry of its own, so the chaining goes one step only. An entry
  // box at x 100 that is 300 wide puts the units box at x 400.
  if (enter == nullptr || enter == &overlay)
    return 0;
  return vertical ? GetY(*enter, kSelectOwnBox, nullptr)
                  : GetX(*enter, kSelectOwnBox, nullptr) + GetWidth(*enter, kSelectOwnBox);
}

}  // namespace

int32_t GetX(const TImageOverlay& overlay, uint32_t selector, const TImageOverlay* enter) {
  return Corner(overlay, selector, enter, false);
}

int32_t GetY(const TImageOverlay& overlay, uint32_t selector, const TImageOverlay* enter) {
  return Corner(overlay, selector, enter, true);
}

int32_t GetWidth(const TImageOverlay& overlay, uint32_t selector) {
  const TOverlayLoc* place = overlay.FindLocation(selector);
  return place == nullptr ? 0 : place->width;
}

double HeightScale(double scale, bool editMode, const TImageLayout& layout) {
  if (scale != 0.0)
    return scale;
  return editMode ? 1.0 : layout.GetScale(true);
}

int32_t HeightUnits(int16_t height, double scale, int32_t imageHeight, const TLineMetrics& lines) {
  if (height > 0)
    return height;
  if (!(scale > 0.0) || imageHeight <= 0)
    return 0;
  // The line count: 0 is one line. A negative height is its size times |scale|, rounded half up
  // and at least 1, so -3 at 0.5 gives 1.5, rounded to 2 lines.
  const int32_t count = height == 0 ? 1 : std::max(1, TruncHalfUpToInt32(std::abs(height) * scale));
  const double pixels = 2.0 * lines.border + static_cast<double>(count) * lines.lineHeight + 1.0;
  // Pixels over the drawn picture height, in thousandths. With 16-pixel lines and border 1, one
  // line is 19 pixels; on a 400-pixel picture at scale 1 that is 47.5, rounded to 48.
  return TruncHalfUpToInt32(pixels * 1000.0 / (scale * imageHeight));
}

TLayoutRect PlaceClientRect(const TImageLayout& layout, const TOverlayLoc& place,
                            TLayoutPoint scroll) {
  const double x = Coordinate(place.x);
  const double y = Coordinate(place.y);
  // Each corner is rounded on its own, and the size is the difference of the rounded corners. At
  // 0.4 pixels per unit and offset 10, x 100 is pixel 50.
  const int32_t left = TruncHalfUpToInt32(layout.xOffset + x * layout.unitsX);
  const int32_t top = TruncHalfUpToInt32(layout.yOffset + y * layout.unitsY);
  int32_t right = TruncHalfUpToInt32(layout.xOffset + (x + place.width) * layout.unitsX);
  int32_t bottom = TruncHalfUpToInt32(layout.yOffset + (y + place.height) * layout.unitsY);
  // Line shapes keep a zero extent as computed; every other shape gets at least one pixel each
  // way.
  if (place.shape != kShapeLine && place.shape != kShapeLineAlt) {
    if (right <= left)
      right = left + 1;
    if (bottom <= top)
      bottom = top + 1;
  }
  return {left - scroll.x, top - scroll.y, right - left, bottom - top};
}

TLayoutRect ControlRect(const TImageLayout& layout, TLayoutPoint scroll, bool editMode,
                        const TControlPlacement& place) {
  const double sx = layout.GetScale(false);
  const double sy = layout.GetScale(true);
  const TLayoutPoint at = layout.ImageToClient(place.units, scroll);
  if (place.button) {
    int32_t width = place.buttonSize.width;
    int32_t height = place.buttonSize.height;
    // In an unscaled window a button keeps its pixel size at the place's corner.
    if (!layout.scaled)
      return {at.x, at.y, width, height};
    if (editMode) {
      width = TruncHalfUpToInt32(width * sx);
      height = TruncHalfUpToInt32(height * sy);
      return {at.x, at.y, width, height};
    }
    // A scaled preview: the button keeps its size and its place relative
    // to the shrunken picture, inside the drawn picture.
    const TLayoutSize drawn{TruncHalfUpToInt32(sx * layout.imageWidth),
                            TruncHalfUpToInt32(sy * layout.imageHeight)};
    // Half the size lost to scaling comes off the scaled position, then the result is clamped
    // inside the drawn picture. At 0.5 on 400 x 200 with offset (10, 20), a 60 x 24 button at
    // (500, 500) lands at (95, 64).
    const int32_t x = std::max(
        0, std::min(TruncHalfUpToInt32(place.units.x * layout.unitsX - (1.0 - sx) * width / 2),
                    drawn.width - width));
    const int32_t y = std::max(
        0, std::min(TruncHalfUpToInt32(place.units.y * layout.unitsY - (1.0 - sy) * height / 2),
                    drawn.height - height));
    return {layout.xOffset + x - scroll.x, layout.yOffset + y - scroll.y, width, height};
  }
  // A hotspot needs one pixel and a text place one more than a line. A scaled window scales and
  // truncates this minimum, so 17 at 0.5 becomes 8.
  int32_t minimum = 1 + (place.hotspot ? 0 : place.lineHeight);
  if (layout.scaled)
    minimum = TruncToInt32(sy * minimum);
  const int32_t width = TruncHalfUpToInt32(place.size.width * layout.unitsX);
  const int32_t height = std::max(minimum, TruncHalfUpToInt32(place.size.height * layout.unitsY));
  return {at.x, at.y, width, height};
}

std::string GetButtonLabel(const TButtonLabels& labels, int32_t kind) {
  switch (kind) {
    case kOverlayOk:
      return labels.ok;
    case kOverlayCancel:
      return labels.cancel;
    case kOverlayNotes:
    case kOverlayImageNotes:
      return labels.notes;
    default:
      return {};
  }
}

std::string DisplayText(const TImageOverlay& overlay, TOverlayTextSource* source,
                        const TButtonLabels& labels) {
  // Buttons ignore both the source and their own text.
  if (IsButtonKind(overlay.kind))
    return GetButtonLabel(labels, overlay.kind);
  if (source == nullptr || !overlay.HasControls())
    return overlay.text;
  // The first place, the own box, holds the options that decide omission and comments.
  const uint32_t options = overlay.locations.front().options;
  const bool omit = (options & kOptOmitText) != 0;
  unsigned form = overlay.kind == kOverlayItem ? kItemNameForm : kTextForm;
  // Features and states are therefore asked in form 0x702, and item names in 0xC02, unless
  // comments are kept.
  if ((options & kOptKeepComments) == 0)
    form += kTextFormDropComments;
  const int32_t owner = source->OwnerKind();
  std::string generated;
  switch (overlay.kind) {
    case kOverlayItem:
      if (owner == kOwnerItem && !omit)
        generated = source->ItemName(form);
      break;
    case kOverlayFeature:
      if (owner == kOwnerCharacter && !omit) {
        generated = source->FeatureText(form);
        if (!generated.empty())
          generated[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(generated[0])));
      }
      break;
    case kOverlayState:
      // The number prefix needs a state the character has (number not 0). With omit the number
      // stands alone, as "2.".
      if (owner == kOwnerCharacter && IsMultistateType(source->CharacterType())) {
        const uint32_t number = source->StateNumber(overlay.state);
        if (number != 0) {
          if (!omit)
            generated = source->StateText(overlay.state, form);
          char prefix[16];
          std::snprintf(prefix, sizeof prefix, "%lu.", static_cast<unsigned long>(number));
          generated = prefix + std::string(generated.empty() ? "" : " ") + generated;
        }
      }
      break;
    case kOverlayValue:
    case kOverlayUnits: {
      const int32_t type = owner == kOwnerCharacter ? source->CharacterType() : 0;
      if (type == kCharInteger || type == kCharReal) {
        if (!omit)
          generated = source->UnitsText(form);
        // A value overlay puts its formatted range before the units. A blank joins them only when
        // there are units, giving "1.5-3 mm" or just "1.5".
        if (overlay.kind == kOverlayValue) {
          if (!generated.empty())
            generated.insert(0, " ");
          generated.insert(0, overlay.FormatValueRange());
        }
      }
      break;
    }
    default:
      break;
  }
  // Own text that starts with one of these marks attaches directly: "2. red" and ", often" give
  // "2. red, often".
  if (!generated.empty() && !overlay.text.empty() &&
      std::string_view(".,;:!").find(overlay.text.front()) == std::string_view::npos)
    generated += ' ';
  return generated + overlay.text;
}

}  // namespace nivra
