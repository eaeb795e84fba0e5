/*
 * Validates a rich-text field's plain text: each byte is mapped from code page 1252 to one
 * character, so the offsets CheckComments returns are the field's positions. Before answering,
 * every bracket range whose runs differ from the field's base format is restyled to that format
 * with undo, even when the text turns out invalid. The error code and position are stored with
 * SetError for ShowError to read later.
 */
#include "shell/comment_validator_wx.h"

#include "platform/prompt.h"
#include "platform/rtf/rtf_richtext_wx.h"
#include "shell/comment_check.h"
#include "shell/nivra_rich_edit_wx.h"
#include "util/cp1252.h"

namespace nivra {

TCommentValidator::TCommentValidator(TNivraRichEdit* edit, wxWindow* owner, bool slashRule,
                                     std::function<bool()> ownerClosing)
    : edit_(edit), owner_(owner), slashRule_(slashRule), ownerClosing_(std::move(ownerClosing)) {
  // A null field is accepted here and again in IsValidText.
  if (edit_ != nullptr)
    edit_->SetValidationTextForm(kValidatePlainText);
}

bool TCommentValidator::IsValidText(const std::string& text) {
  // Cleared first so that an early true never leaves an older error behind.
  ClearError();
  if (owner_ == nullptr || edit_ == nullptr || (ownerClosing_ && ownerClosing_()))
    return true;
  std::u32string chars;
  chars.reserve(text.size());
  for (char c : text)
    chars += Cp1252ToUnicode(static_cast<unsigned char>(c));
  const TCommentCheck check = CheckComments(chars, slashRule_);

  // Comment brackets and their neighbours are shown in the field's plain
  // format, so that no bracket hides inside bold or superscript text.
  const TRtfCharFormat base = edit_->GetBaseFormat();
  TRtfRenderDefaults d;
  d.face = edit_->GetFont().GetFaceName();
  const TRtfDocument tables = edit_->FieldTables();
  // Freeze and Thaw enclose all the restyling so that the field redraws once.
  edit_->Freeze();
  for (const auto& [from, to] : check.bracketRanges) {
    bool plain = true;
    for (const TRtfParagraph& p : edit_->GetModel(from, to).paragraphs) {
      for (const TRtfRun& r : p.runs)
        plain = plain && r.format == base;
    }
    if (!plain)
      // SetStyleEx takes the end of its range exclusive.
      edit_->SetStyleEx(wxRichTextRange(from, to), RichTextAttrOf(tables, base, d),
                        wxRICHTEXT_SETSTYLE_WITH_UNDO);
  }
  edit_->Thaw();

  if (check.code == 0)
    return true;
  SetError(check.code, check.position);
  return false;
}

void TCommentValidator::ShowError(wxWindow* owner) {
  AskUser(CommentErrorMessage(GetError().code), kCommentErrorCaption, PromptButtons::kOk,
          PromptIcon::kWarning, owner != nullptr ? owner : owner_);
}

}  // namespace nivra
