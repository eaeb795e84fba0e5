// The validator base of the editor's text fields: it keeps the last error
// that its check found (a code, 0 when none, and the character position, -1
// when none), so that the field can put the caret at the error when it gets
// the focus back. The comment validator and the attribute validator derive
// from it.
#pragma once

#include <wx/validate.h>

#include <cstdint>
#include <string>

namespace nivra {

class TNivraValidator : public wxValidator {
 public:
  struct TError {
    int32_t code = 0;
    int32_t position = -1;
  };

  TNivraValidator() = default;
  TNivraValidator(const TNivraValidator& other) : wxValidator(other), error_(other.error_) {}
  TNivraValidator& operator=(const TNivraValidator&) = delete;

  // The last error found; code 0 after a check that passed.
  const TError& GetError() const { return error_; }
  void SetError(int32_t code, int32_t position) { error_ = TError{code, position}; }
  void ClearError() { error_ = TError{}; }

  // Checks the text the field gives (its stored text or its plain text, as
  // the field's validation text form says) and records the error. Returns
  // true when the text is valid.
  virtual bool IsValidText(const std::string& text) = 0;
  // Shows the recorded error to the user in a box owned by `owner` (null:
  // the validator's own owner).
  virtual void ShowError(wxWindow* owner) = 0;

  // Validation of a dialog: a descriptive-text field checks itself (and
  // shows the error); any other window's text is checked as it stands.
  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override { return true; }
  bool TransferFromWindow() override { return true; }

 private:
  TError error_;
};

}  // namespace nivra
