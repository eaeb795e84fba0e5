// The format bar of the rich-text fields: toggle buttons bold (4944),
// italic (4945), underline (4946), superscript (4947) and subscript (4948),
// a gap, and undo (24321). The attribute text editor, the character and item
// editors and the overlay property dialog each hold one.
//
// The buttons act on the bar's field, which a callback names (the field with
// the focus, typically). They are enabled only while that field has the
// focus, and a toggle button shows pressed while its effect is on or mixed
// in the field's selection (at the caret: in the typing style). Undo is
// enabled while the focused field can undo.
#pragma once

#include <wx/toolbar.h>

#include <functional>

namespace nivra {

class TRichEdit20;

using FormatFieldSource = std::function<TRichEdit20*()>;

class TFormatBar : public wxToolBar {
 public:
  // Makes the bar with its six buttons; the caller may add further tools
  // and must call Realize() afterwards. `field` may answer null.
  TFormatBar(wxWindow* parent, wxWindowID id, FormatFieldSource field);

  // The field the buttons act on, when it has the focus; null otherwise.
  TRichEdit20* FocusedField() const;

 private:
  void OnTool(wxCommandEvent& event);
  void OnUpdate(wxUpdateUIEvent& event);

  FormatFieldSource field_;
};

}  // namespace nivra
