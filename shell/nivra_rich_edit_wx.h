// The descriptive-text field: edits one stored text (an RTF fragment such as
// "\b Hello\b0 ") of the data set. It loads a stored text by wrapping it in a
// document made from the field's font, gives it back with the writer's
// boilerplate removed, pastes in its own look, and checks its text with an
// attached TNivraValidator: while the text is invalid the field keeps the
// focus and refuses the save, open, close, import and export commands.
#pragma once

#include <string>
#include <vector>

#include "shell/rich_edit_wx.h"
#include "store/active_editor.h"
#include "util/exception.h"

class wxMDIChildFrame;

namespace nivra {

class TNivraValidator;

// Validation text forms: what the validator is given.
inline constexpr int kValidatePlainText = 0;
inline constexpr int kValidateStoredText = 1;

// Kinds of GetText: kTextSingleByte, or the record getters' kTextStored and
// kTextUtf8 (store/active_editor.h).
inline constexpr int kTextSingleByte = 0;

class TNivraRichEdit : public TRichEdit20 {
 public:
  TNivraRichEdit(wxWindow* parent, wxWindowID id, const wxString& fileName = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxRE_MULTILINE | wxWANTS_CHARS);
  ~TNivraRichEdit() override;

  // Loads an empty stored text.
  void Clear() override;

  // Loads `stored` in the field's font. The selection is kept when asked
  // (as far as the new text reaches), else the caret goes to the start.
  // Afterwards the field is unmodified and has no undo history.
  virtual void TextToRtf(const std::string& stored, bool keepSelection);
  // The field's content as a stored text.
  std::string RtfToText() const;

  // The plain text in Windows-1252 (paragraph ends as CR, line breaks as
  // VT, characters outside the code page as "?"), one byte per character.
  std::string GetAnsiText() const;
  // The plain text in UTF-8, with the same paragraph and line ends.
  std::string GetUtf8Text() const;
  // kTextSingleByte, kTextUtf8, or any other kind: the stored text.
  std::string GetText(int kind) const;

  // True without a TNivraValidator; otherwise the validator's answer for the
  // text of the validation text form, its error shown when `report` is set.
  bool IsValid(bool report);
  // False when the field is enabled and its text invalid: the field then
  // takes the focus back and shows the error (after the current event).
  bool CanClose();

  int GetValidationTextForm() const { return validationTextForm_; }
  void SetValidationTextForm(int form) { validationTextForm_ = form; }
  const std::vector<std::string>& AllowedControlWords() const { return allowedWords_; }
  bool IsLoading() const { return loading_; }
  bool IsCheckingClose() const { return checkingClose_; }

  // Changing the font keeps the text, its formatting and the selection.
  bool SetFont(const wxFont& font) override;

  // Pastes the clipboard (its RTF when it offers some, else its text) in the
  // field's font and colour, keeping bold, italic, underline, strike-out,
  // superscript and subscript.
  void Paste() override;
  // True when the clipboard offers RTF or text.
  bool CanPaste() const override;
  // Copies the selection as RTF and as text.
  void Copy() override;
  void Cut() override;
  // Inserts `pasted` at the selection in the field's look.
  void PasteFormatted(const TRtfDocument& pasted);

  // Puts the caret after the validator's error position (at 0 for -1).
  void PlaceCaretAtError();

  // The field whose validation failed and that waits to get the focus back.
  static TNivraRichEdit* AwaitingRefocus();
  // For the enablers of Save, Save As, Import and Export: false while the
  // focused field holds invalid text.
  static bool FocusedFieldIsValid();
  // For the Save, Save As, Open, Close, Import and Export commands: the
  // focused field's CanClose (true when no field has the focus).
  static bool CheckFocusedField();
  // Where the "Internal RTF text conversion error" diagnostic goes (null:
  // the debug log).
  static void SetDiagOutput(DiagOutput* out);

 private:
  TNivraValidator* NivraValidator() const;
  void ChildInvalid();
  void CheckAfterFocusLoss();
  void OnCharHook(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnBlockedCommand(wxCommandEvent& event);
  void OnBlockedCommandUpdate(wxUpdateUIEvent& event);
  void OnClearCommand(wxCommandEvent& event);

  bool loading_ = false;
  bool checkingClose_ = false;
  wxMDIChildFrame* mdiChild_ = nullptr;  // the nearest MDI child around the field, not owned
  int validationTextForm_ = kValidateStoredText;
  std::vector<std::string> allowedWords_;
};

}  // namespace nivra
