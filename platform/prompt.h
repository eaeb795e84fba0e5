// Message boxes and questions of the suite go through one interface, so that
// the window layer shows them and a test answers them (and fails on a box it
// did not expect). Core code asks through the program's current prompt.
#pragma once

#include <memory>
#include <string>

namespace nivra {

enum class PromptButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class PromptIcon { kNone, kInformation, kWarning, kError, kQuestion };
enum class PromptAnswer { kOk, kCancel, kYes, kNo };

// One box: texts are UTF-8; `owner` is an opaque window of the window layer
// (null: no owner, or the program's main window).
struct PromptRequest {
  std::string text;
  std::string caption;
  PromptButtons buttons = PromptButtons::kOk;
  PromptIcon icon = PromptIcon::kNone;
  void* owner = nullptr;
};

class Prompt {
 public:
  virtual ~Prompt() = default;
  // Shows the box and returns the button chosen. Closing the box without a
  // button answers Cancel (No for a Yes/No box, Ok for an Ok box).
  virtual PromptAnswer Ask(const PromptRequest& request) = 0;
};

// The program's current prompt. Before one is installed it is a prompt that
// writes the box to standard error and answers as if the box were closed.
Prompt& CurrentPrompt();

// Installs `prompt` as the current prompt for the lifetime of this object and
// puts the previous one back afterwards. `prompt` must outlive the scope.
class ScopedPrompt {
 public:
  explicit ScopedPrompt(Prompt& prompt);
  ~ScopedPrompt();
  ScopedPrompt(const ScopedPrompt&) = delete;
  ScopedPrompt& operator=(const ScopedPrompt&) = delete;

 private:
  Prompt* previous_;
};

// Shorthand: CurrentPrompt().Ask with the given fields.
PromptAnswer AskUser(const std::string& text, const std::string& caption, PromptButtons buttons,
                     PromptIcon icon, void* owner = nullptr);

// The answer a closed box gives for these buttons.
PromptAnswer ClosedAnswer(PromptButtons buttons);

}  // namespace nivra
