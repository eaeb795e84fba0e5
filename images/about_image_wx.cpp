/*
 * Builds the image-information dialog from its XRC resource. When given an image window, it fills
 * the labels with AboutImageTexts computed from the window's title, its loader's name, decoder
 * type and block, the window's image height and the display depth. The sizer then resizes the
 * dialog to fit the labels.
 */
#include "images/about_image_wx.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "images/image_window_wx.h"
#include "images/resources_wx.h"
#include "platform/url_transport.h"

namespace nivra {

namespace {

wxStaticText* Text(wxDialog& dialog, const char* name) {
  return dynamic_cast<wxStaticText*>(dialog.FindWindow(XRCID(name)));
}

// Controls missing from the resource are skipped. An empty text hides its label.
void Set(wxDialog& dialog, const char* name, const std::string& text) {
  if (wxStaticText* t = Text(dialog, name)) {
    t->SetLabelText(wxString::FromUTF8(text));
    t->Show(!text.empty());
  }
}

}  // namespace

TAboutImageDialog::TAboutImageDialog(TImageWindow* window) {
  LoadImageResources();
  wxXmlResource::Get()->LoadDialog(this, window, "AboutImageDlg");
  if (window == nullptr)
    return;
  wxStaticText* path = Text(*this, "IDC_IMAGE_PATH");
  // The path is broken to the path label's width less one pixel, measured in that label's font.
  // Without the label, the width is 0 and each character counts as one pixel.
  const int width = path != nullptr ? path->GetSize().x - 1 : 0;
  const TImageLoader& loader = window->Loader();
  texts_ = AboutImageTexts(
      window->GetTitle().utf8_string(), MaskUrlPassword(loader.ImageName()), loader.DecoderType(),
      loader.Dib(), window->ImageHeight(), window->GetDisplayBits(), width,
      [path](std::string_view s) {
        return path != nullptr ? path->GetTextExtent(wxString::FromUTF8(s.data(), s.size())).x
                               : static_cast<int>(s.size());
      });
  Set(*this, "IDC_IMAGE_CAPTION", texts_.caption);
  Set(*this, "IDC_IMAGE_PATH", texts_.path);
  Set(*this, "IDC_IMAGE_TYPE", texts_.type);
  Set(*this, "IDC_IMAGE_WIDTH", texts_.width);
  Set(*this, "IDC_IMAGE_HEIGHT", texts_.height);
  Set(*this, "IDC_IMAGE_COLOURS", texts_.colours);
  if (GetSizer() != nullptr)
    GetSizer()->SetSizeHints(this);
  CentreOnParent();
}

}  // namespace nivra
