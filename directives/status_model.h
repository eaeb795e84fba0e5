// The state of the import and export progress dialog, without its window.
//
// The dialog is modeless and the long operation runs on the same thread:
// waiting means pumping events from inside a handler, so a click handled in
// one pump can start another wait. The state member is what ends each wait.
// The window layer shows `Field`, `Button1Text` and the message texts and
// calls the handlers; tests drive it with a scripted pump.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace nivra {

class TStatusModel {
 public:
  enum State { kRunning = 0, kPausedOnError = 1, kPausedByUser = 2, kFinished = 3 };
  // Results of closing the finished dialog.
  enum CloseResult { kCloseOk = 1, kCloseCancel = 2 };

  // `pump` handles one pending event and answers whether there was one; it
  // is called while waiting. `beep` may be empty.
  explicit TStatusModel(std::function<bool()> pump, std::function<void()> beep = {});

  // Button 1: "Pause", "Continue", "Done" or "Aborted".
  void CmPause();
  // Button 2: Cancel.
  void CmCancel();
  // Error text; with the pause box ticked waits for Continue (not once
  // finished).
  void ShowError(const std::string& text);
  void ShowWarning(const std::string& text);
  void ShowShowText(const std::string& text);
  // Marks the end and waits until the dialog is closed (button 1 when
  // finished). Once closed it only beeps.
  void Finished();

  State GetState() const { return state_; }
  bool Aborted() const { return aborted_; }
  bool PauseOnErrors() const { return pauseOnErrors_; }
  void SetPauseOnErrors(bool on) { pauseOnErrors_ = on; }
  bool Closed() const { return closed_; }
  CloseResult GetCloseResult() const { return closeResult_; }
  const std::string& Button1Text() const { return button1_; }
  const std::string& MessageKind() const { return messageKind_; }
  const std::string& Message() const { return message_; }
  void SetField(int id, const std::string& text) { fields_[id] = text; }
  std::string Field(int id) const;

 private:
  void WaitWhile(State s);

  std::function<bool()> pump_;
  std::function<void()> beep_;
  State state_ = kRunning;
  bool aborted_ = false;
  bool pauseOnErrors_ = true;
  bool closed_ = false;
  CloseResult closeResult_ = kCloseOk;
  std::string button1_ = "Pause";
  std::string messageKind_ = "Error message:";
  std::string message_;
  std::map<int, std::string> fields_;
};

}  // namespace nivra
