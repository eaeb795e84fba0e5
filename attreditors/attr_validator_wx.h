// The validator of the attribute text editor's field: the attribute parser
// in strict mode plus the rule of inapplicable attributes (see
// attr_text_rules.h), for the current item and character of its editor.
#pragma once

#include "document/attribute_parse_ex.h"
#include "shell/nivra_validator_wx.h"

namespace nivra {

class TAttributeEditFrame;

class TAttrValidator : public TNivraValidator {
 public:
  // `frame` (not owned) gives the current item and character; null: every
  // text is valid.
  explicit TAttrValidator(TAttributeEditFrame* frame) : frame_(frame) {}
  TAttrValidator(const TAttrValidator& other) = default;

  wxObject* Clone() const override { return new TAttrValidator(*this); }

  // Checks the field's stored text. Valid without a character, while the
  // editor closes, and without an editor. The recorded error position is
  // the field's own (the caret goes there); the message counts the "<" the
  // check adds to a text character's text.
  bool IsValidText(const std::string& text) override;
  // The "Attribute Data Error" box (warning icon) of the last error, owned
  // by `owner`.
  void ShowError(wxWindow* owner) override;

  // The last error as the check reported it.
  const TAttributeParseEx& LastError() const { return lastError_; }

 private:
  TAttributeEditFrame* frame_;
  TAttributeParseEx lastError_;
};

}  // namespace nivra
