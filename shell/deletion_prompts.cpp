/*
 * Builds the confirmation questions for deleting an item, a character or a state, each a lead
 * sentence, a CR-LF blank line and the numbered text, and shows them or the failure notice through
 * AskUser.
 */
#include "shell/deletion_prompts.h"

#include "platform/prompt.h"

namespace nivra {

namespace {

// Number 0 means unnumbered: (0, "Leaf") gives "Leaf", (3, "Leaf") gives "3. Leaf".
std::string Numbered(uint32_t number, const std::string& text) {
  return number == 0 ? text : std::to_string(number) + ". " + text;
}

}  // namespace

std::string ItemDeletionQuestion(uint32_t number, const std::string& name) {
  return "Please confirm that you really wish to delete this taxon:\r\n\r\n" +
         Numbered(number, name);
}

std::string CharacterDeletionQuestion(uint32_t number, const std::string& feature) {
  return "Please confirm that you really wish to delete this character:\r\n\r\n" +
         Numbered(number, feature);
}

std::string StateDeletionQuestion(bool units, uint32_t number, const std::string& text) {
  return std::string("Please confirm that you really wish to delete") +
         (units ? " this description of units" : " this state") + "\r\n\r\n" +
         Numbered(number, text);
}

bool ConfirmDeletion(const std::string& question, void* owner) {
  // Only an OK answer confirms; any other answer keeps the object.
  return AskUser(question, kConfirmCaption, PromptButtons::kOkCancel, PromptIcon::kQuestion,
                 owner) == PromptAnswer::kOk;
}

void ReportDeletionFailure(void* owner) {
  AskUser(kDeletionFailedText, kInternalErrorCaption, PromptButtons::kOk, PromptIcon::kError,
          owner);
}

}  // namespace nivra
