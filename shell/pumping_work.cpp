/*
 * Counts nested pumping-work scopes in one global depth and queues the requests made while it is
 * above zero; the destructor that brings the depth back to zero runs the queue in order.
 */
#include "shell/pumping_work.h"

#include <utility>
#include <vector>

namespace nivra {

namespace {

int g_depth = 0;

std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

}  // namespace

TPumpingWorkScope::TPumpingWorkScope() {
  ++g_depth;
}

TPumpingWorkScope::~TPumpingWorkScope() {
  if (--g_depth > 0)
    return;
  // Taken out first: a request may start work of its own.
  std::vector<std::function<void()>> run = std::move(Waiting());
  // Leaves the moved-from vector in a known empty state for the next requests.
  Waiting().clear();
  for (auto& request : run)
    request();
}

bool PumpingWorkRunning() {
  return g_depth > 0;
}

void AfterPumpingWork(std::function<void()> request) {
  if (g_depth > 0)
    Waiting().push_back(std::move(request));
  else
    request();
}

}  // namespace nivra
