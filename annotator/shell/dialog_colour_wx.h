// The annotation editor's dialogs are light blue (RGB 98, 194, 255), as far
// as the toolkit's theme lets a background be set.
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <initializer_list>

namespace kelvarn {

wxColour DialogBlue();

// Paints `dialog` and its static texts, check boxes and group boxes light
// blue; the windows in `keep` keep their own background.
void PaintDialogBlue(wxWindow* dialog, std::initializer_list<const wxWindow*> keep = {});

}  // namespace kelvarn
