// The validator of an image-path field: every ';'-separated entry must be a
// URL or an existing folder (annotator/core/path_check.h); otherwise the
// "BAD PATH" box names the first entry that is not, and the field keeps
// the focus.
#pragma once

#include <wx/validate.h>

#include <optional>
#include <string>

namespace kelvarn {

class TPathValidator : public wxValidator {
 public:
  // Relative entries are taken from |baseFolder| (the data set's folder).
  explicit TPathValidator(std::string baseFolder);

  wxObject* Clone() const override { return new TPathValidator(*this); }
  // Checks |text|; false keeps the failing entry for Error.
  bool IsValid(const std::string& text);
  // Shows the "BAD PATH" box for the entry that failed.
  void Error() const;

  bool Validate(wxWindow* parent) override;
  bool TransferToWindow() override { return true; }
  bool TransferFromWindow() override { return true; }

 private:
  std::string baseFolder_;
  std::string failed_;
};

}  // namespace kelvarn
