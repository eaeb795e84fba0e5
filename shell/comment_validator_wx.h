// The validator of descriptive texts in which comments in angle brackets
// may stand (feature, state texts, notes, item names): the brackets must
// pair up and, with the slash rule, no "/" may be followed by white space.
// It checks the field's plain text, so that error positions are the field's
// character positions, and shows comment brackets unformatted.
#pragma once

#include <functional>

#include "shell/nivra_validator_wx.h"

namespace nivra {

class TNivraRichEdit;

class TCommentValidator : public TNivraValidator {
 public:
  // `edit` is the field checked (its validation text form becomes plain
  // text); `owner` the dialog that holds it, which owns the error box;
  // `ownerClosing` answers whether that dialog is closing (no check then).
  TCommentValidator(TNivraRichEdit* edit, wxWindow* owner, bool slashRule,
                    std::function<bool()> ownerClosing = {});
  TCommentValidator(const TCommentValidator& other) = default;

  wxObject* Clone() const override { return new TCommentValidator(*this); }

  // Valid at once without an owner or a field, or while the owner closes.
  bool IsValidText(const std::string& text) override;
  // "Text Comment Error" box with the error's message, owned by `owner` or
  // else by the validator's owner.
  void ShowError(wxWindow* owner) override;

  bool SlashRule() const { return slashRule_; }

 private:
  TNivraRichEdit* edit_;
  wxWindow* owner_;
  bool slashRule_;
  std::function<bool()> ownerClosing_;
};

}  // namespace nivra
