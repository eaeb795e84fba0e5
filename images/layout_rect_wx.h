// Conversions between the layout geometry of the image code and wx's.
#pragma once

#include <wx/gdicmn.h>

#include "images/image_layout.h"

namespace nivra {

inline wxRect ToWxRect(const TLayoutRect& r) {
  return wxRect(r.left, r.top, r.width, r.height);
}

inline TLayoutRect LayoutRectFromWx(const wxRect& r) {
  return {r.x, r.y, r.width, r.height};
}

}  // namespace nivra
