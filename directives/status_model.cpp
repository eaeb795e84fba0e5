/*
 * Tracks the progress dialog's run state, button text, message and field texts, and blocks the
 * long operation by pumping events until a handler run from that pump changes the state or closes
 * the dialog. Waits nest: Cancel during an error pause runs Finished, whose own wait ends first;
 * the error wait then sees the changed state and returns.
 */
#include "directives/status_model.h"

namespace nivra {

TStatusModel::TStatusModel(std::function<bool()> pump, std::function<void()> beep)
    : pump_(std::move(pump)), beep_(std::move(beep)) {}

std::string TStatusModel::Field(int id) const {
  auto it = fields_.find(id);
  // Uses find rather than operator[], so an unset id reads as an empty string and the map is not
  // changed.
  return it == fields_.end() ? std::string() : it->second;
}

void TStatusModel::WaitWhile(State s) {
  // A pump with nothing pending would spin: the window layer's pump blocks
  // for the next event; a scripted pump that runs dry ends the wait.
  while (state_ == s && !closed_) {
    // With no pump set, or one that reports nothing pending, the wait returns with the state
    // unchanged.
    if (!pump_ || !pump_())
      break;
  }
}

void TStatusModel::CmPause() {
  switch (state_) {
    case kRunning:
      button1_ = "Continue";
      state_ = kPausedByUser;
      WaitWhile(kPausedByUser);
      break;
    case kPausedByUser:
    case kPausedOnError:
      button1_ = "Pause";
      state_ = kRunning;
      break;
    case kFinished:
      closed_ = true;
      // Cancel before the end turns the close into kCloseCancel.
      closeResult_ = aborted_ ? kCloseCancel : kCloseOk;
      break;
  }
}

void TStatusModel::CmCancel() {
  if (closed_)
    return;
  aborted_ = true;
  Finished();
}

void TStatusModel::ShowError(const std::string& text) {
  if (state_ == kFinished)
    return;
  messageKind_ = "Error message:";
  message_ = text;
  if (pauseOnErrors_) {
    if (beep_)
      beep_();
    state_ = kPausedOnError;
    button1_ = "Continue";
    WaitWhile(kPausedOnError);
  }
}

void TStatusModel::ShowWarning(const std::string& text) {
  messageKind_ = "Warning message:";
  message_ = text;
}

void TStatusModel::ShowShowText(const std::string& text) {
  messageKind_ = "Text from last *SHOW directive:";
  message_ = text;
}

void TStatusModel::Finished() {
  if (beep_)
    beep_();
  // The beep comes before this check, so a call after closing still beeps.
  if (closed_)
    return;
  button1_ = aborted_ ? "Aborted" : "Done";
  state_ = kFinished;
  WaitWhile(kFinished);
}

}  // namespace nivra
