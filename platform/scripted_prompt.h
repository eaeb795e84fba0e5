// A prompt for tests: answers boxes from a script and records every box shown.
// A box for which no answer is scripted is recorded as unexpected and
// answered as a closed box, so the test can fail on it afterwards.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompt.h"

namespace nivra {

class ScriptedPrompt : public Prompt {
 public:
  // Queues an answer for the next box whose caption contains `captionPart`
  // (empty: any caption).
  void Expect(std::string captionPart, PromptAnswer answer);

  PromptAnswer Ask(const PromptRequest& request) override;

  const std::vector<PromptRequest>& Shown() const { return shown_; }
  const std::vector<PromptRequest>& Unexpected() const { return unexpected_; }
  // Answers scripted but never asked for.
  size_t Pending() const { return script_.size(); }
  void Clear();

 private:
  struct Step {
    std::string captionPart;
    PromptAnswer answer;
  };
  std::deque<Step> script_;
  std::vector<PromptRequest> shown_;
  std::vector<PromptRequest> unexpected_;
};

}  // namespace nivra
