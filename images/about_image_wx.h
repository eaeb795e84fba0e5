// The image-information dialog (XRC "AboutImageDlg", "About this image"):
// the window's title, the picture's name broken to fit, its type, size and
// colours.
#pragma once

#include <wx/dialog.h>

#include "images/about_image.h"

namespace nivra {

class TImageWindow;

class TAboutImageDialog : public wxDialog {
 public:
  // |window| may be null: the dialog then shows its empty texts.
  explicit TAboutImageDialog(TImageWindow* window);

  const TAboutImageTexts& Texts() const { return texts_; }

 private:
  TAboutImageTexts texts_;
};

}  // namespace nivra
