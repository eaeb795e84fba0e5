/*
 * Routes every question to one process-wide prompt. AskUser packs its fields into a request for
 * CurrentPrompt. That is the prompt installed by the innermost live ScopedPrompt, or else a
 * fallback that prints caption and text to standard error and returns the closed-box answer
 * without waiting.
 */
#include "platform/prompt.h"

#include <cstdio>

namespace nivra {

namespace {

class StderrPrompt : public Prompt {
 public:
  PromptAnswer Ask(const PromptRequest& r) override {
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    return ClosedAnswer(r.buttons);
  }
};

StderrPrompt& DefaultPrompt() {
  static StderrPrompt p;
  return p;
}

// Null selects the fallback. Each ScopedPrompt saves this and restores it, so nested scopes must
// end in reverse order.
Prompt* g_current = nullptr;

}  // namespace

PromptAnswer ClosedAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::kOk:
      return PromptAnswer::kOk;
    case PromptButtons::kYesNo:
      return PromptAnswer::kNo;
    case PromptButtons::kOkCancel:
    case PromptButtons::kYesNoCancel:
      return PromptAnswer::kCancel;
  }
  // Reached only for a value outside the enumerators.
  return PromptAnswer::kCancel;
}

Prompt& CurrentPrompt() {
  return g_current != nullptr ? *g_current : DefaultPrompt();
}

ScopedPrompt::ScopedPrompt(Prompt& prompt) : previous_(g_current) {
  g_current = &prompt;
}

ScopedPrompt::~ScopedPrompt() {
  g_current = previous_;
}

PromptAnswer AskUser(const std::string& text, const std::string& caption, PromptButtons buttons,
                     PromptIcon icon, void* owner) {
  PromptRequest r;
  r.text = text;
  r.caption = caption;
  r.buttons = buttons;
  r.icon = icon;
  r.owner = owner;
  return CurrentPrompt().Ask(r);
}

}  // namespace nivra
