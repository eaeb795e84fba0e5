// Driving modal dialogs from a test: a script of steps, each run against
// the modal dialog on top once it is the one named (and ready), from timers
// of its own, so that a step that opens another modal dialog does not hold
// up the steps that answer it; a button's click; and a file chosen in a
// file control.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/filectrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nivra::testsupport {

// The modal dialog on top, or null.
inline wxDialog* TopModal() {
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* d = dynamic_cast<wxDialog*>(*it);
    if (d != nullptr && d->IsShown() && d->IsModal())
      return d;
  }
  return nullptr;
}

// Runs steps against modal dialogs: each step waits until the dialog of its
// name is the top modal one (and its condition holds), then acts on it. Every
// poll runs from a timer of its own, so a step that opens another modal
// dialog does not hold up the steps that answer it.
class DialogScript {
 public:
  using Action = std::function<void(wxDialog*)>;
  using Ready = std::function<bool(wxDialog*)>;
  // What the dialog shows of the awaited condition, for the failure of a
  // step that is never ready.
  using State = std::function<std::string(wxDialog*)>;

  DialogScript& Then(std::string name, Action action, Ready ready = {}, State state = {}) {
    steps_.push_back({std::move(name), std::move(action), std::move(ready), std::move(state)});
    return *this;
  }
  void Start() { Arm(); }
  bool Done() const { return steps_.empty(); }
  ~DialogScript() {
    for (auto& t : timers_)
      t->Stop();
    EXPECT_TRUE(steps_.empty()) << "step not reached: " << steps_.front().name;
  }

 private:
  struct Step {
    std::string name;
    Action action;
    Ready ready;
    State state;
  };
  class OneShot : public wxTimer {
   public:
    explicit OneShot(std::function<void()> f) : f_(std::move(f)) { StartOnce(40); }
    void Notify() override { f_(); }

   private:
    std::function<void()> f_;
  };

  void Arm() {
    if (steps_.empty())
      return;
    timers_.push_back(std::make_unique<OneShot>([this] { Poll(); }));
  }
  void Poll() {
    if (steps_.empty())
      return;
    wxDialog* top = TopModal();
    Step& s = steps_.front();
    if (top != nullptr && top->GetName() == s.name && (!s.ready || s.ready(top))) {
      Action action = std::move(s.action);
      steps_.pop_front();
      polls_ = 0;
      Arm();
      action(top);
      return;
    }
    if (++polls_ > 500) {  // 20 s: give up rather than hang
      const bool named = top != nullptr && top->GetName() == s.name;
      ADD_FAILURE() << "waiting for " << s.name << ", top is "
                    << (top != nullptr ? top->GetName().utf8_string() : std::string("none"))
                    << (named && s.state ? ": " + s.state(top) : std::string());
      steps_.clear();
      if (top != nullptr)
        top->EndModal(wxID_CANCEL);
      return;
    }
    Arm();
  }

  std::deque<Step> steps_;
  std::vector<std::unique_ptr<wxTimer>> timers_;
  int polls_ = 0;
};

// True when |files| holds |path|; otherwise selects it there. The toolkit's
// chooser takes the folder it starts in, and lists it, in the background
// after it is shown; a file selected before that listing ends can be
// dropped from it again, and the chooser then selects the first file of
// its folder. Only once it has settled does it keep what was selected. A
// step that chooses a file is therefore ready when this holds (and acts in
// the same turn, on what was checked), rather than selecting once and
// waiting for the selection to stay.
inline bool HoldsFile(wxFileCtrl* files, const std::string& path) {
  if (files->GetPath().utf8_string() == path)
    return true;
  files->SetPath(wxString::FromUTF8(path));
  return files->GetPath().utf8_string() == path;
}

// What |files| holds, for a failure message.
inline std::string FileControlState(wxFileCtrl* files) {
  return "the chooser holds \"" + files->GetPath().utf8_string() + "\" in \"" +
         files->GetDirectory().utf8_string() + "\"";
}

// Sends a button's click to it.
inline void Click(wxWindow* w, int id) {
  wxWindow* button = w->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent e(wxEVT_BUTTON, id);
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

inline void Click(wxWindow* w, const char* xrcName) {
  Click(w, wxXmlResource::GetXRCID(xrcName));
}

}  // namespace nivra::testsupport
