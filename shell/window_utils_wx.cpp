/*
 * Places windows and shows stored text. CentreWindow gathers the reference's screen rectangle and
 * its ancestors', and CentredPosition picks the first large enough. The text helpers turn bytes
 * into wxString through ShownUtf8 or plain UTF-8 decoding.
 */
#include "shell/window_utils_wx.h"

#include <wx/display.h>

#include <vector>

#include "util/cp1252.h"

namespace nivra {

wxPoint CentredPosition(const wxSize& size, const std::vector<wxRect>& candidates,
                        const wxRect& workArea) {
  wxRect target = workArea;
  for (const wxRect& r : candidates) {
    if (r.width >= size.x && r.height >= size.y) {
      target = r;
      break;
    }
  }
  // Example: a 400 by 300 window, with candidates 200 by 200 and then 800 by 600 at (0, 0), goes
  // to (200, 150); a window larger than the work area gets a negative offset.
  return wxPoint(target.x + (target.width - size.x) / 2, target.y + (target.height - size.y) / 2);
}

void CentreWindow(wxWindow* window, wxWindow* reference) {
  if (window == nullptr)
    return;
  if (reference == nullptr)
    reference = window->GetParent();
  std::vector<wxRect> candidates;
  for (wxWindow* w = reference; w != nullptr; w = w->GetParent()) {
    candidates.push_back(w->GetScreenRect());
  }
  int d = wxDisplay::GetFromWindow(reference != nullptr ? reference : window);
  wxRect work = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetClientArea();
  wxPoint p = CentredPosition(window->GetSize(), candidates, work);
  // Move takes parent-client coordinates for child windows and screen coordinates for top-level
  // ones.
  if (window->GetParent() != nullptr && !window->IsTopLevel()) {
    p = window->GetParent()->ScreenToClient(p);
  }
  window->Move(p);
}

wxSize GetTextExtentUtf8(wxDC& dc, std::string_view text) {
  wxString s = wxString::FromUTF8(text.data(), text.size());
  // Invalid UTF-8 decodes to an empty wxString, measured as 0 by 0.
  if (s.empty())
    return wxSize(0, 0);
  return dc.GetTextExtent(s);
}

wxString WxText(std::string_view bytes) {
  std::string shown = ShownUtf8(bytes);
  return wxString::FromUTF8(shown.data(), shown.size());
}

wxString WxLabel(std::string_view text) {
  wxString s = WxText(text);
  s.Replace("\r\n", "\n");
  return s;
}

void DrawTextUtf8(wxDC& dc, std::string_view text, const wxRect& rect, int alignment) {
  dc.DrawLabel(WxText(text), rect, alignment);
}

}  // namespace nivra
