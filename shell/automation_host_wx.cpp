#include "shell/automation_host_wx.h"

#include "shell/command_ids.h"

namespace nivra {

TNivraAutomationHost::TNivraAutomationHost(wxFrame* frame, bool hidden, int32_t answer,
                                           std::string computerName)
    : frame_(frame), hidden_(hidden), answer_(answer), computerName_(std::move(computerName)) {
  wxModalDialogHook::Register();
}

TNivraAutomationHost::~TNivraAutomationHost() = default;

void TNivraAutomationHost::RequestQuit() {
  if (openModals_ > 0) {
    quitWaiting_ = true;
    return;
  }
  QueueExit();
}

void TNivraAutomationHost::LastClientLeft() {
  if (hidden_)
    RequestQuit();
}

int TNivraAutomationHost::Enter(wxDialog*) {
  ++openModals_;
  return wxID_NONE;
}

void TNivraAutomationHost::Exit(wxDialog*) {
  if (openModals_ > 0)
    --openModals_;
  if (openModals_ == 0 && quitWaiting_) {
    quitWaiting_ = false;
    QueueExit();
  }
}

void TNivraAutomationHost::QueueExit() {
  // Queued, not called: the bus's dispatch (or the dialog) returns first,
  // and the close runs from the main loop as the menu command would. A
  // window already being destroyed drops the event with itself.
  if (frame_ && !frame_->IsBeingDeleted())
    wxQueueEvent(frame_.get(), new wxCommandEvent(wxEVT_MENU, cmd::kExit));
}

}  // namespace nivra
