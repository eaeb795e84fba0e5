// The editor's main window reached through the automation server on a
// private session bus (CTest starts each test through dbus-run-session):
// Quit closes the way "E&xit" does, so a changed data set is offered to be
// saved and Cancel keeps the editor, and it waits for an open modal dialog;
// a hidden editor ends when its last client leaves, a visible one stays.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

#include "platform/automation_server.h"
#include "platform/scripted_prompt.h"
#include "shell/automation_host_wx.h"
#include "shell/data_set_core.h"
#include "shell/doc_manager_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_document_wx.h"
#include "tests/support/bus_client.h"

namespace nivra {
namespace {

using testing::BusClient;
using testing::TakeInt;
using testing::TakeString;

// A data set that has changes nobody saved, and cannot be saved.
class ChangedCore : public TDataSetCore {
 public:
  bool New() override { return true; }
  bool Open(const std::string&, bool) override { return false; }
  bool Commit(const std::string&) override { return false; }
  bool Revert() override { return true; }
  void Close() override {}
  bool IsDirty() override { return true; }
  bool IsReadOnly() const override { return false; }
  int ItemCount() override { return 0; }
  int CharacterCount() override { return 0; }
};

bool PumpWindows() {
  wxTheApp->ProcessPendingEvents();
  wxYield();  // runs GLib's default main context, where the bus calls arrive
  wxTheApp->ProcessIdle();
  return false;
}

class AutomationShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "run under dbus-run-session (CTest does)";
    SetDataSetCoreFactory([] { return std::make_unique<ChangedCore>(); });
    scope_ = std::make_unique<ScopedPrompt>(prompt_);
  }

  void Start(bool hidden) {
    shell_ = std::make_unique<TNivraShell>(!hidden);
    frame_ = shell_->Frame();
    host_ = std::make_unique<TNivraAutomationHost>(shell_->Frame(), hidden, 42, "test-host");
    server_ = std::make_unique<TAutomationServer>(*host_);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
  }

  void TearDown() override {
    server_.reset();
    if (frame_)
      frame_->Close(true);
    for (int i = 0; i < 5; ++i)
      PumpWindows();
    shell_.reset();
    host_.reset();
    scope_.reset();
    SetDataSetCoreFactory(nullptr);
    EXPECT_TRUE(prompt_.Unexpected().empty())
        << "unexpected box: " << prompt_.Unexpected()[0].caption;
    EXPECT_EQ(prompt_.Pending(), 0u);
  }

  bool FrameOpen() const { return frame_ && !frame_->IsBeingDeleted(); }

  ScriptedPrompt prompt_;
  std::unique_ptr<ScopedPrompt> scope_;
  std::unique_ptr<TNivraShell> shell_;
  wxWeakRef<wxFrame> frame_;
  std::unique_ptr<TNivraAutomationHost> host_;
  std::unique_ptr<TAutomationServer> server_;
};

TEST_F(AutomationShellTest, QuitAsksForAChangedDataSetAndCancelKeepsTheEditor) {
  Start(false);
  TNivraWxDocument* doc = shell_->Manager()->NewDataSet();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->IsModified());

  BusClient client(PumpWindows);
  ASSERT_TRUE(client.Connected());
  EXPECT_EQ(TakeString(client.Property("ServerName")), "test-host");
  prompt_.Expect("NIVRA", PromptAnswer::kCancel);
  std::string error;
  GVariant* reply = client.Server(kAutomationInterface, "Quit", nullptr, &error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  EXPECT_TRUE(testing::PumpUntil([&] { return prompt_.Pending() == 0; }, PumpWindows));
  for (int i = 0; i < 5; ++i)
    PumpWindows();
  EXPECT_TRUE(FrameOpen());
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_EQ(shell_->Manager()->GetDocuments().GetCount(), 1u);

  // A visible editor stays when its clients leave.
  client.Close();
  EXPECT_TRUE(testing::PumpUntil([&] { return server_->ClientCount() == 0; }, PumpWindows));
  for (int i = 0; i < 5; ++i)
    PumpWindows();
  EXPECT_TRUE(FrameOpen());

  // Quit again, and this time the changes are given up: the editor closes.
  BusClient second(PumpWindows);
  prompt_.Expect("NIVRA", PromptAnswer::kNo);
  reply = second.Server(kAutomationInterface, "Quit", nullptr, &error);
  ASSERT_NE(reply, nullptr) << error;
  g_variant_unref(reply);
  EXPECT_TRUE(testing::PumpUntil([&] { return !FrameOpen(); }, PumpWindows));
  ASSERT_EQ(prompt_.Shown().size(), 2u);
}

// Closing the main window under a modal dialog would pull the dialog's
// parent away while it runs: the Quit waits until the dialog has closed.
TEST_F(AutomationShellTest, QuitWaitsForAnOpenModalDialog) {
  Start(false);
  bool openDuringModal = false;
  {
    wxDialog dialog(frame_.get(), wxID_ANY, "About");
    dialog.CallAfter([&] {
      host_->RequestQuit();
      // Anything queued by the request would run before this.
      dialog.CallAfter([&] {
        openDuringModal = FrameOpen();
        dialog.EndModal(wxID_OK);
      });
    });
    dialog.ShowModal();
  }
  EXPECT_TRUE(openDuringModal);
  EXPECT_TRUE(testing::PumpUntil([&] { return !FrameOpen(); }, PumpWindows));
}

TEST_F(AutomationShellTest, HiddenEditorEndsWhenItsLastClientLeaves) {
  Start(true);
  EXPECT_FALSE(frame_->IsShown());
  BusClient client(PumpWindows);
  ASSERT_TRUE(client.Connected());
  EXPECT_EQ(TakeInt(client.Property("TheAnswer")), 42);
  EXPECT_EQ(TakeInt(client.Property("TheAnswer")), 42);
  for (int i = 0; i < 5; ++i)
    PumpWindows();
  EXPECT_TRUE(FrameOpen());
  EXPECT_FALSE(frame_->IsShown());

  client.Close();
  EXPECT_TRUE(testing::PumpUntil([&] { return !FrameOpen(); }, PumpWindows));
}

}  // namespace
}  // namespace nivra
