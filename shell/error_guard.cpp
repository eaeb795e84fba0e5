/*
 * Maps an escaped error to an exit code and asks the user whether to go on. OK keeps the program
 * running with code 0; any other answer ends it with the code that ExceptionExitCode gives.
 */
#include "shell/error_guard.h"

#include "platform/prompt.h"
#include "shell/app_texts.h"

namespace nivra {

int ExceptionExitCode(const ExceptionBase& e) {
  if (auto* b = dynamic_cast<const TBinFileEx*>(&e))
    return b->type;
  if (auto* v = dynamic_cast<const TVOEx*>(&e))
    return v->type;
  if (auto* i = dynamic_cast<const TImageParseEx*>(&e))
    return i->type;
  // An exception of any other class ends the program with 1.
  return 1;
}

GuardDecision AskAfterEscapedError(const ExceptionBase& e) {
  PromptAnswer a = AskUser(NivraErrorText(e.GetMessageText()), kNivraErrorCaption,
                           PromptButtons::kOkCancel, PromptIcon::kError);
  if (a == PromptAnswer::kOk)
    return GuardDecision{true, 0};
  return GuardDecision{false, ExceptionExitCode(e)};
}

}  // namespace nivra
