// TGenericText: the read-only text dialog ("GenericTextDialog") in which the
// figure windows show a character's notes, an image's notes and a
// character's full text. The data set's formatted text is shown converted
// (line breaks kept) from its Windows-1252 bytes; the dialog is as tall as
// the text needs, at most the work area's height, and centred.
#pragma once

#include <string>

#include "annotator/shell/centered_dialog_wx.h"

class wxTextCtrl;

namespace kelvarn {

class TGenericText : public TCenteredDialog {
 public:
  // |text| is the data set's formatted text; a text already converted
  // (|convert| false) is shown as it is, so that its indentation stays.
  TGenericText(wxWindow* parent, const std::string& text, const wxString& caption,
               bool convert = true);

  // The converted text the dialog shows.
  const std::string& Text() const { return text_; }
  wxTextCtrl* TextControl() const { return edit_; }

 private:
  void FitToText();

  std::string text_;
  wxTextCtrl* edit_ = nullptr;
};

// Loads the figure windows' XRC resources once; false when they cannot be
// parsed.
bool LoadFigureDialogResources();

}  // namespace kelvarn
