// The text of an overlay's box as the window draws it: its rich-text
// document in the box's font, laid out by the renderer that draws it, and
// measured through TTextMeasurer (overlay_box_layout.h), so that the box's
// layout measures exactly what is drawn.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include <memory>
#include <string_view>

#include "images/overlay_box_layout.h"
#include "platform/rtf/rtf_model.h"
#include "platform/rtf/rtf_render_wx.h"

namespace nivra {

// The document in which a box shows |text| (a stored rich text) in |font|
// (an invalid font: the system's default font). With |inverse| every run is
// white (the selected look), otherwise in its own colour on the default
// black.
struct TBoxText {
  TRtfDocument doc;
  TRtfRenderDefaults defaults;
};
TBoxText MakeBoxText(std::string_view text, const wxFont& font, bool inverse);

// Measures a box's document on a device context of the window that draws
// it. Character positions count every character of the laid-out text (a tab
// as one), line and paragraph breaks not.
class TRtfTextMeasurer : public TTextMeasurer {
 public:
  // |dc| and |text| must outlive the measurer.
  TRtfTextMeasurer(wxDC& dc, const TBoxText& text, const wxFont& font);

  int32_t WidestWord() override;
  TWrappedText Wrap(int32_t width) override;
  int32_t LineHeight() override;
  bool OnOneLine(int32_t width, size_t first, size_t last) override;

  // The layout at |width| (kept from the last call with that width).
  const TRtfLayout& LayoutAt(int32_t width);

 private:
  wxDC& dc_;
  const TBoxText& text_;
  wxFont font_;
  int32_t width_ = -1;
  std::unique_ptr<TRtfLayout> layout_;
};

}  // namespace nivra
