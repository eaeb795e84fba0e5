// The window layer's prompt: message boxes on wx.
#pragma once

#include "platform/prompt.h"

class wxWindow;

namespace nivra {

// Shows each request in a modal wxMessageDialog. A request without an owner
// is parented to the application's top window.
class WxPrompt : public Prompt {
 public:
  PromptAnswer Ask(const PromptRequest& request) override;
};

// A message box with UTF-8 text and caption; text that is not valid UTF-8 is
// shown empty rather than mangled.
PromptAnswer MessageBoxUtf8(wxWindow* owner, const char* text, const char* caption,
                            PromptButtons buttons, PromptIcon icon);

}  // namespace nivra
