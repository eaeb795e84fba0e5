// The shared picture set of shell/state_icons.h on wx: 46 pictures of
// 20 x 16 pixels (the 23 plain ones, then each with the red slash over it),
// drawn once, at first use, with the platform's renderer, so that the check
// boxes and radio buttons look like the desktop's own.
#pragma once

#include <wx/dc.h>
#include <wx/imaglist.h>
#include <wx/window.h>

#include <functional>

namespace nivra {

inline constexpr int kStateIconWidth = 20;
inline constexpr int kStateIconHeight = 16;

// The picture set, made on the first call (REQUIRES: wx has started).
// `style` is a window whose look the renderer follows (null: the
// application's top window). The list lives as long as the program.
wxImageList& StateIcons(wxWindow* style = nullptr);

// A picture of `size` that `paint` draws, with the transparency of what it
// did not cover kept (it is drawn on white and on black and the difference
// taken), so that soft edges look right on any background. For the
// pictures of buttons and lists that are drawn at run time.
wxImage PaintTransparent(const wxSize& size, const std::function<void(wxDC& dc)>& paint);

}  // namespace nivra
