// Window fonts of overlays: the one routine by which both programs turn a
// stored overlay font into a font of the window toolkit, and what a text
// box's document takes from such a font.
#pragma once

#include <wx/font.h>

#include "images/overlay_font.h"

namespace nivra {

// The window font of |spec| on this screen: its height used unscaled as
// screen pixels (a negative height is the character height, a positive one
// the cell height, 0 ten points), its weight (0: normal), italic, family
// (from the pitch-and-family byte) and face (empty: the system's face).
// Never fails: a face the system does not have falls back to its family.
wxFont MakeOverlayFont(const TOverlayFontSpec& spec);

// What the document of a text box takes from |font| (an invalid font: the
// system's default font).
TOverlayBoxFont BoxFontOf(const wxFont& font);

}  // namespace nivra
