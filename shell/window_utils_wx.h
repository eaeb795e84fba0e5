// Window helpers: centring a window, and measuring and drawing UTF-8 text.
#pragma once

#include <wx/dc.h>
#include <wx/window.h>

#include <string_view>

namespace nivra {

// Centres `window` over `reference` (null: its parent), or over the first
// ancestor of the reference that is at least as large as the window, or else
// over the display's work area. Size and stacking order stay as they are.
void CentreWindow(wxWindow* window, wxWindow* reference);

// The rectangle CentreWindow picks for a window of `size`: the first of
// `candidates` (innermost first) at least as wide and high, else `workArea`;
// and the window's new top-left corner centred on it (halves towards zero).
wxPoint CentredPosition(const wxSize& size, const std::vector<wxRect>& candidates,
                        const wxRect& workArea);

// Stored text for a window: UTF-8 as it stands, other bytes read as
// Windows-1252, so that nothing is dropped.
wxString WxText(std::string_view bytes);

// WxText for a label: the CR LF line ends of the system's texts become LF.
wxString WxLabel(std::string_view text);

// The extent of UTF-8 text; a text that is not valid UTF-8 measures 0 by 0.
wxSize GetTextExtentUtf8(wxDC& dc, std::string_view text);
// Draws UTF-8 text in `rect` (wxALIGN flags); text that is not valid UTF-8
// is drawn as Windows-1252 bytes rather than dropped.
void DrawTextUtf8(wxDC& dc, std::string_view text, const wxRect& rect, int alignment);

}  // namespace nivra
