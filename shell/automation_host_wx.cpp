#include "shell/automation_host_wx.h"

#include "shell/command_ids.h"

namespace nivra {

TNivraAutomationHost::TNivraAutomationHost(wxFrame* frame, bool hidden, int32_t answer,
                                           std::string computerName)
    : frame_(frame), hidden_(hidden), answer_(answer), computerName_(std::move(computerName)) {}

void TNivraAutomationHost::RequestQuit() {
  // Queued, not called: the bus's dispatch returns first, and the close runs
  // (with its questions) from the main loop as the menu command would. A
  // window already being destroyed drops the event with itself.
  if (frame_ && !frame_->IsBeingDeleted())
    wxQueueEvent(frame_.get(), new wxCommandEvent(wxEVT_MENU, cmd::kExit));
}

void TNivraAutomationHost::LastClientLeft() {
  if (hidden_)
    RequestQuit();
}

}  // namespace nivra
