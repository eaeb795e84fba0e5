/*
 * Checks image-path entries through the core's path check and keeps the failing entry so that
 * Error can name it. Validate checks the attached text field's value; on failure it shows the box
 * and puts the focus back on the field.
 */
#include "annotator/shell/path_validator_wx.h"

#include <wx/textentry.h>
#include <wx/window.h>

#include "annotator/core/path_check.h"
#include "platform/prompt.h"

namespace kelvarn {

TPathValidator::TPathValidator(std::string baseFolder) : baseFolder_(std::move(baseFolder)) {}

bool TPathValidator::IsValid(const std::string& text) {
  const auto bad = FindBadImagePathEntry(text, baseFolder_);
  // A success clears any entry kept from an earlier failure.
  failed_ = bad.value_or(std::string());
  return !bad.has_value();
}

void TPathValidator::Error() const {
  nivra::AskUser(BadPathMessage(failed_), kBadPathCaption, nivra::PromptButtons::kOk,
                 nivra::PromptIcon::kWarning);
}

bool TPathValidator::Validate(wxWindow*) {
  auto* entry = dynamic_cast<wxTextEntry*>(GetWindow());
  if (entry == nullptr)
    return true;
  if (IsValid(entry->GetValue().utf8_string()))
    return true;
  Error();
  GetWindow()->SetFocus();
  return false;
}

}  // namespace kelvarn
