// Work that pumps the program's events from inside a command (an import or
// an export showing its progress) must not have its data set closed under
// it: a request to quit that arrives meanwhile waits, and is carried out
// once the last such work has ended.
#pragma once

#include <functional>

namespace nivra {

// Marks work that pumps events, for its lifetime. Scopes nest.
class TPumpingWorkScope {
 public:
  TPumpingWorkScope();
  // The last scope to end runs the requests that waited for it.
  ~TPumpingWorkScope();
  TPumpingWorkScope(const TPumpingWorkScope&) = delete;
  TPumpingWorkScope& operator=(const TPumpingWorkScope&) = delete;
};

// True while any work pumps events.
bool PumpingWorkRunning();

// Runs `request` at once when no work pumps events; otherwise once the last
// such work has ended. Requests that wait run once each, in their order.
void AfterPumpingWork(std::function<void()> request);

}  // namespace nivra
