// A one-line input dialog that centres itself on its parent (or on the work
// area when the parent is smaller) once it is set up.
#pragma once

#include <wx/textdlg.h>

#include <string>

namespace nivra {

class TCenteredInputDialog : public wxTextEntryDialog {
 public:
  // `text` is shown first and receives the entered text (UTF-8) when the
  // dialog ends with OK; it is left alone on Cancel. A starting text that is
  // not UTF-8 is shown as Windows-1252 and comes back byte for byte when it
  // was not changed. `maxLength` limits the entry (0: no limit).
  TCenteredInputDialog(wxWindow* parent, const std::string& caption, const std::string& prompt,
                       std::string& text, size_t maxLength);

  // Shows the dialog; wxID_OK or wxID_CANCEL.
  int ShowModal() override;

 private:
  std::string& text_;
  wxString shown_;
};

}  // namespace nivra
