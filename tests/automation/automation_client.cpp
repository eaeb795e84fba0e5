// A client of the editor's automation server, as another program would be:
// one connection to the session bus that runs its commands in order.
//   automation_client COMMAND...
//     get NAME    prints the property NAME of the automation object
//     quit        calls Quit and prints "quit" when it is answered
//     pid         prints the process id of the bus name's owner
//     wait-gone   waits until no program owns the bus name
// Exits 1 with a message at the first command that fails.
#include <cstdio>
#include <string>

#include "platform/automation_server.h"
#include "tests/support/bus_client.h"

using nivra::testing::BusClient;

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "automation_client: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  BusClient client;
  if (!client.Connected())
    return Fail("no session bus");
  for (int i = 1; i < argc; ++i) {
    std::string cmd = argv[i];
    std::string error;
    if (cmd == "get" && i + 1 < argc) {
      GVariant* v = client.Property(argv[++i], &error);
      if (v == nullptr)
        return Fail("get " + std::string(argv[i]) + ": " + error);
      gchar* text = g_variant_print(v, FALSE);
      std::printf("%s\n", text);
      g_free(text);
      g_variant_unref(v);
    } else if (cmd == "quit") {
      GVariant* r = client.Server(nivra::kAutomationInterface, "Quit", nullptr, &error);
      if (r == nullptr)
        return Fail("quit: " + error);
      g_variant_unref(r);
      std::printf("quit\n");
    } else if (cmd == "pid") {
      GVariant* r = client.Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                g_variant_new("(s)", nivra::kAutomationBusName), &error);
      if (r == nullptr)
        return Fail("pid: " + error);
      guint32 pid = 0;
      g_variant_get(r, "(u)", &pid);
      g_variant_unref(r);
      std::printf("%u\n", pid);
    } else if (cmd == "wait-gone") {
      if (!nivra::testing::PumpUntil(
              [&] { return !client.NameHasOwner(nivra::kAutomationBusName); }))
        return Fail("the bus name is still owned");
    } else {
      return Fail("unknown command " + cmd);
    }
    std::fflush(stdout);
  }
  return 0;
}
