// The annotation editor's overlay fonts on the screen: the window font of a
// data set's font description, and the text heights that the directives
// writer asks for.
#pragma once

#include <wx/font.h>

#include "annotator/core/figure_geometry.h"
#include "annotator/core/overlay_font.h"

namespace kelvarn {

// The window font of |font|: its height used as screen pixels (the sizes of
// the descriptions are pixels at 120 per inch, whatever the display), its
// face when installed, else the toolkit's font of its family.
wxFont MakeFigureFont(const TOverlayFont& font);

// The description of a window font chosen in the font dialog: its height
// as a character height in screen pixels (negative), weight, slant, family
// and face.
TOverlayFont OverlayFontOf(const wxFont& font);

// Text heights measured on the screen with the fonts MakeFigureFont makes.
class TScreenTextHeights : public TTextHeightProvider {
 public:
  explicit TScreenTextHeights(const TWindowMetrics& metrics) : metrics_(metrics) {}
  // The character-cell height of |font| (null: the system's font).
  int TextHeight(const TOverlayFont* font) override;
  int BorderHeight() override { return metrics_.borderY; }

 private:
  TWindowMetrics metrics_;
};

// The character-cell height of |font| on the screen (an invalid font: the
// system's font).
int ScreenTextHeight(const wxFont& font);

}  // namespace kelvarn
