// How the annotation editor's core tells the user about errors and asks
// whether to go on. The window layer shows message boxes with the caption
// "KELVARON" and an exclamation icon; tools and tests collect the texts.
#pragma once

#include <string>
#include <vector>

namespace kelvarn {

class TErrorReporter {
 public:
  // Answers of an OK/Cancel box. The values are combined with a bitwise OR
  // into the reader's error state, so they must stay 1 and 2.
  enum Answer : int { kOk = 1, kCancel = 2 };

  virtual ~TErrorReporter() = default;
  // A box with only an OK button.
  virtual void ShowError(const std::string& text) = 0;
  // A box with OK and Cancel; returns kOk or kCancel.
  virtual int AskContinue(const std::string& text) = 0;
};

// Collects every text and answers each question with a fixed answer.
class TCollectingReporter : public TErrorReporter {
 public:
  explicit TCollectingReporter(int answer = kOk) : answer_(answer) {}
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int AskContinue(const std::string& text) override {
    questions.push_back(text);
    return answer_;
  }
  void SetAnswer(int answer) { answer_ = answer; }
  // Every text, errors and questions, in one list (for "did it mention X").
  std::string All() const {
    std::string s;
    for (const auto& e : errors)
      s += e + "\n";
    for (const auto& q : questions)
      s += q + "\n";
    return s;
  }

  std::vector<std::string> errors;
  std::vector<std::string> questions;

 private:
  int answer_;
};

// The reporter used when none is set: silent, answers OK.
TErrorReporter& SilentReporter();

}  // namespace kelvarn
