#include "annotator/shell/generic_text_dialog_wx.h"

#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include "annotator/core/formatted_text.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/figure_window_wx.h"

namespace kelvarn {

namespace {

// The dialog's resource, loaded before the dialog is made from it.
const char* GenericTextResource() {
  LoadFigureDialogResources();
  return "GenericTextDialog";
}

// CR LF pairs of the data set's text as the toolkit's line ends.
std::string UnixLines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    out += text[i];
  }
  return out;
}

}  // namespace

TGenericText::TGenericText(wxWindow* parent, const std::string& text, const wxString& caption,
                           bool convert)
    : TCenteredDialog(parent, GenericTextResource()),
      text_(convert ? ConvertFormattedText(text, true) : text) {
  SetTitle(caption);
  edit_ = XRCCTRL(*this, "ID_GENERIC_TEXT", wxTextCtrl);
  PaintDialogBlue(this, {edit_});
  if (edit_ != nullptr) {
    edit_->ChangeValue(FigureText(UnixLines(text_)));
    edit_->SetInsertionPoint(0);
    edit_->ShowPosition(0);
  }
  FitToText();
}

void TGenericText::FitToText() {
  if (edit_ == nullptr)
    return;
  // As tall as the text needs, at most the work area's height.
  int index = wxDisplay::GetFromWindow(GetParent() != nullptr ? GetParent() : this);
  if (index == wxNOT_FOUND)
    index = 0;
  const wxRect work = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
  const int lineHeight = std::max(edit_->GetCharHeight(), 1);
  const int lines = std::max(edit_->GetNumberOfLines(), 1);
  const wxSize editSize = edit_->GetSize();
  const wxSize outer = GetSize();
  const int chrome = outer.y - editSize.y;
  const int wanted = lines * lineHeight + 12;
  const int height = std::min(chrome + std::max(wanted, 3 * lineHeight), work.height);
  SetSize(outer.x, std::max(height, chrome + lineHeight));
}

}  // namespace kelvarn
