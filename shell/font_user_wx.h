// Views other than the text views that take the main window's shared window
// font ("Set font"): the view of each open window that implements this
// interface is given the new font.
#pragma once

#include <wx/font.h>

namespace nivra {

class TSharedFontUser {
 public:
  virtual ~TSharedFontUser() = default;
  // The shared window font changed: the view's windows use `font` now.
  virtual void ApplySharedFont(const wxFont& font) = 0;
};

}  // namespace nivra
