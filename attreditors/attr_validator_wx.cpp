/*
 * Checks the attribute editor's field text against the frame's current character and reports the
 * outcome. IsValidText prepares the text for the character's type, runs the check with the frame's
 * inapplicable flag and records the error's type and field position. ShowError turns the error
 * recorded by the last check into a warning prompt.
 */
#include "attreditors/attr_validator_wx.h"

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_text_rules.h"
#include "document/char_record_attr.h"
#include "platform/prompt.h"
#include "store/char_base_desc.h"
#include "util/text_util.h"

namespace nivra {

bool TAttrValidator::IsValidText(const std::string& text) {
  // Reset first so that LastError and ShowError never report an older check, even when this call
  // returns early.
  lastError_ = TAttributeParseEx();
  ClearError();
  TVOCharBaseDesc* ch = frame_ != nullptr ? frame_->Character() : nullptr;
  if (ch == nullptr || frame_->IsClosing())
    return true;
  const std::string prepared = PrepareAttributeText(text, ch->hdr.type);
  lastError_ = CheckAttributeText(prepared, TAttrCharRecord(*ch), frame_->IsInapplicable());
  if (lastError_.type == TAttributeParseEx::kNone)
    return true;
  // The field does not show the "<" a text character's text is given.
  std::string trimmed = text;
  TrimRight(trimmed);
  int32_t position = lastError_.position;
  // Preparation changed the text, so shift back one: an error at offset 5 of the prepared text
  // lands at 4 in the field; offset 0 stays 0.
  if (position > 0 && prepared != trimmed)
    --position;
  SetError(lastError_.type, position);
  return false;
}

void TAttrValidator::ShowError(wxWindow* owner) {
  AskUser(AttributeErrorMessage(lastError_), kAttrErrorCaption, PromptButtons::kOk,
          PromptIcon::kWarning, owner);
}

}  // namespace nivra
