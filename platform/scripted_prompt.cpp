/*
 * Answers prompts from a queue of scripted steps and records every request.
 */
#include "platform/scripted_prompt.h"

namespace nivra {

void ScriptedPrompt::Expect(std::string captionPart, PromptAnswer answer) {
  script_.push_back(Step{std::move(captionPart), answer});
}

PromptAnswer ScriptedPrompt::Ask(const PromptRequest& request) {
  shown_.push_back(request);
  if (!script_.empty()) {
    const Step& next = script_.front();
    // Only the front step is tried, so answers are used strictly in order. A box that does not
    // match leaves that step queued.
    if (next.captionPart.empty() || request.caption.find(next.captionPart) != std::string::npos) {
      PromptAnswer a = next.answer;
      script_.pop_front();
      return a;
    }
  }
  unexpected_.push_back(request);
  return ClosedAnswer(request.buttons);
}

void ScriptedPrompt::Clear() {
  script_.clear();
  shown_.clear();
  unexpected_.clear();
}

}  // namespace nivra
