#include "shell/pumping_work.h"

#include <gtest/gtest.h>

#include <string>

namespace nivra {
namespace {

TEST(PumpingWorkTest, RequestsWaitForTheLastWorkToEnd) {
  std::string ran;
  AfterPumpingWork([&] { ran += "a"; });
  EXPECT_EQ(ran, "a");  // no work: at once
  {
    TPumpingWorkScope outer;
    {
      TPumpingWorkScope inner;
      AfterPumpingWork([&] { ran += "b"; });
      AfterPumpingWork([&] { ran += "c"; });
    }
    EXPECT_TRUE(PumpingWorkRunning());
    EXPECT_EQ(ran, "a");  // the outer work still runs
  }
  EXPECT_FALSE(PumpingWorkRunning());
  EXPECT_EQ(ran, "abc");
  // Each ran once.
  { TPumpingWorkScope again; }
  EXPECT_EQ(ran, "abc");
}

}  // namespace
}  // namespace nivra
