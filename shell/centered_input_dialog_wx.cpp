/*
 * Wraps wxTextEntryDialog so that it shows the caller's string and centres itself before it runs.
 * It writes the entered text back only on OK, and only when the text differs from what was shown.
 */
#include "shell/centered_input_dialog_wx.h"

#include "shell/window_utils_wx.h"

namespace nivra {

TCenteredInputDialog::TCenteredInputDialog(wxWindow* parent, const std::string& caption,
                                           const std::string& prompt, std::string& text,
                                           size_t maxLength)
    : wxTextEntryDialog(parent, wxString::FromUTF8(prompt.c_str()),
                        wxString::FromUTF8(caption.c_str()), WxText(text)),
      text_(text),
      shown_(WxText(text)) {
  SetName("TCenteredInputDialog");
  if (maxLength > 0)
    SetMaxLength(static_cast<unsigned long>(maxLength));
}

int TCenteredInputDialog::ShowModal() {
  CentreWindow(this, GetParent());
  int rc = wxTextEntryDialog::ShowModal();
  // Any ending other than OK is reported as Cancel and leaves text_ untouched.
  if (rc != wxID_OK)
    return wxID_CANCEL;
  wxString value = GetValue();
  // The comparison is with the shown wxString, not with text_: a start text that is not UTF-8
  // would come back altered through utf8_str even when nothing was edited.
  if (value != shown_)
    text_ = std::string(value.utf8_str());
  return wxID_OK;
}

}  // namespace nivra
