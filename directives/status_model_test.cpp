/*
 * Drives TStatusModel with a scripted pump whose queued lambdas play the user's clicks, one per
 * pump call, from inside the model's waits. Each test queues clicks, calls a blocking method, and
 * checks the state, button text and close result once it returns. When the queue runs dry the pump
 * reports nothing pending, which ends any wait still open.
 */
#include "directives/status_model.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace nivra {
namespace {

// A pump that runs the scripted clicks one per call.
struct Script {
  std::deque<std::function<void()>> clicks;
  // An empty queue answers false, which is how a wait that no scripted click ends still returns.
  bool Pump() {
    if (clicks.empty())
      return false;
    // The click is copied and popped before it runs, so a click that starts a nested wait sees
    // only the clicks queued after it.
    auto c = clicks.front();
    clicks.pop_front();
    c();
    return true;
  }
};

TEST(StatusModelTest, PauseWaitsUntilContinue) {
  Script s;
  TStatusModel m([&] { return s.Pump(); });
  int pumpedWhilePaused = 0;
  s.clicks.push_back([&] { ++pumpedWhilePaused; });
  s.clicks.push_back([&] { m.CmPause(); });  // Continue
  // The first click runs while paused and leaves the state alone, so the wait pumps again; the
  // second click's CmPause turns kPausedByUser back into kRunning and the loop exits.
  m.CmPause();                               // returns once continued
  EXPECT_EQ(pumpedWhilePaused, 1);
  EXPECT_EQ(m.GetState(), TStatusModel::kRunning);
  EXPECT_EQ(m.Button1Text(), "Pause");
}

TEST(StatusModelTest, ErrorPausesOnlyWithTheBoxTicked) {
  Script s;
  int beeps = 0;
  TStatusModel m([&] { return s.Pump(); }, [&] { ++beeps; });
  m.SetPauseOnErrors(false);
  m.ShowError("Bad or missing data");
  EXPECT_EQ(m.GetState(), TStatusModel::kRunning);
  EXPECT_EQ(m.MessageKind(), "Error message:");
  EXPECT_EQ(m.Message(), "Bad or missing data");
  m.SetPauseOnErrors(true);
  s.clicks.push_back([&] {
    EXPECT_EQ(m.Button1Text(), "Continue");
    m.CmPause();
  });
  m.ShowError("x");
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(m.GetState(), TStatusModel::kRunning);
  m.ShowWarning("w");
  EXPECT_EQ(m.MessageKind(), "Warning message:");
  m.ShowShowText("t");
  EXPECT_EQ(m.MessageKind(), "Text from last *SHOW directive:");
}

TEST(StatusModelTest, CancelWhilePausedOnErrorAbortsAndClosesOnTheButton) {
  Script s;
  TStatusModel m([&] { return s.Pump(); });
  s.clicks.push_back([&] { m.CmCancel(); });
  s.clicks.push_back([&] {
    EXPECT_EQ(m.Button1Text(), "Aborted");
    m.CmPause();  // closes the finished dialog
  });
  // ShowError pauses; the first click cancels, which runs Finished and a nested wait; the second
  // click closes that wait from kFinished, so both waits end and ShowError returns.
  m.ShowError("x");
  EXPECT_TRUE(m.Aborted());
  EXPECT_TRUE(m.Closed());
  EXPECT_EQ(m.GetCloseResult(), TStatusModel::kCloseCancel);
  // Already closed, so Finished returns without waiting.
  m.Finished();  // the operation's own end: the window is gone
  EXPECT_TRUE(m.Closed());
  m.ShowError("later");  // no pause once finished
  EXPECT_EQ(m.Message(), "x");
}

TEST(StatusModelTest, FinishedShowsDoneAndWaitsForTheUser) {
  Script s;
  TStatusModel m([&] { return s.Pump(); });
  s.clicks.push_back([&] {
    EXPECT_EQ(m.Button1Text(), "Done");
    m.CmPause();
  });
  m.Finished();
  EXPECT_TRUE(m.Closed());
  EXPECT_EQ(m.GetCloseResult(), TStatusModel::kCloseOk);
}

}  // namespace
}  // namespace nivra
