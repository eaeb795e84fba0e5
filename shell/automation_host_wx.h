// The editor's side of the automation server: the answer and the computer
// name that it serves, and what a client's Quit and the clients' leaving do
// to the main window.
#pragma once

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <string>

#include "platform/automation_server.h"

namespace nivra {

class TNivraAutomationHost : public TAutomationHost, private wxModalDialogHook {
 public:
  // `hidden`: the program was started by the bus, its main window hidden;
  // it ends when its last client leaves. A program the user started serves
  // the same interface but stays when clients leave.
  TNivraAutomationHost(wxFrame* frame, bool hidden, int32_t answer, std::string computerName);
  ~TNivraAutomationHost() override;

  int32_t Answer() const override { return answer_; }
  std::string ComputerName() const override { return computerName_; }
  // Queues the main window's "E&xit" command: every changed data set is
  // offered to be saved, and Cancel keeps the program running. While a
  // modal dialog or box is open the command waits until the last one has
  // closed (closing the main window under it would pull the dialog's
  // parent away).
  void RequestQuit() override;
  // A hidden program closes as on Quit; a visible one does nothing.
  void LastClientLeft() override;

 private:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;
  void QueueExit();

  wxWeakRef<wxFrame> frame_;
  bool hidden_;
  int32_t answer_;
  std::string computerName_;
  int openModals_ = 0;
  bool quitWaiting_ = false;
};

}  // namespace nivra
