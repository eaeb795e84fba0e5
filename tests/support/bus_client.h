// Another program's connection to the session bus, for tests of the
// automation server: it calls methods and waits for their replies while the
// caller's main context keeps running (the server under test may be
// dispatched by the same thread).
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/automation_server.h"

namespace nivra::testing {

// Runs GLib's default main context once without blocking; false when there
// was nothing to do.
inline bool IterateDefaultContext() {
  return g_main_context_iteration(nullptr, FALSE);
}

// Runs `pump` until `done` holds; false when it does not within `seconds`.
inline bool PumpUntil(const std::function<bool()>& done,
                      const std::function<bool()>& pump = IterateDefaultContext, int seconds = 20) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit)
      return false;
    if (!pump())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class BusClient {
 public:
  // `pump` runs pending work once (a window test passes the toolkit's
  // yield); by default GLib's default main context.
  explicit BusClient(std::function<bool()> pump = IterateDefaultContext) : pump_(std::move(pump)) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr)
      return;
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }
  ~BusClient() { Close(); }
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  bool Connected() const { return connection_ != nullptr; }

  // Leaves the bus.
  void Close() {
    if (connection_ == nullptr)
      return;
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
  }

  // Calls a method and waits for its reply. Null with `error` set on
  // failure; the caller owns the reply.
  GVariant* Call(const char* dest, const char* path, const char* iface, const char* method,
                 GVariant* params, std::string* error = nullptr) {
    struct Pending {
      bool done = false;
      GVariant* reply = nullptr;
      std::string error;
    };
    auto* pending = new Pending;  // outlives a call that never returns
    g_dbus_connection_call(
        connection_, dest, path, iface, method, params, nullptr, G_DBUS_CALL_FLAGS_NONE, 15000,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          GError* e = nullptr;
          p->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &e);
          if (e != nullptr) {
            p->error = e->message;
            g_error_free(e);
          }
          p->done = true;
        },
        pending);
    if (!PumpUntil([&] { return pending->done; }, pump_, 30)) {
      if (error != nullptr)
        *error = "no reply";
      return nullptr;
    }
    if (error != nullptr)
      *error = pending->error;
    GVariant* reply = pending->reply;
    delete pending;
    return reply;
  }

  // Sends a call without waiting for any reply.
  void Send(const char* dest, const char* path, const char* iface, const char* method,
            GVariant* params) {
    g_dbus_connection_call(connection_, dest, path, iface, method, params, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  // A call to the automation object.
  GVariant* Server(const char* iface, const char* method, GVariant* params,
                   std::string* error = nullptr) {
    return Call(kAutomationBusName, kAutomationObjectPath, iface, method, params, error);
  }

  // The value of one automation property, or null.
  GVariant* Property(const char* name, std::string* error = nullptr) {
    GVariant* reply = Server("org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", kAutomationInterface, name), error);
    if (reply == nullptr)
      return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  // Whether some program owns `name` on the bus (false also on failure).
  bool NameHasOwner(const char* name) {
    GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", g_variant_new("(s)", name));
    if (reply == nullptr)
      return false;
    gboolean has = FALSE;
    g_variant_get(reply, "(b)", &has);
    g_variant_unref(reply);
    return has;
  }

 private:
  std::function<bool()> pump_;
  GDBusConnection* connection_ = nullptr;
};

// The string in `v` (consumed), or a marker when it is none.
inline std::string TakeString(GVariant* v) {
  if (v == nullptr)
    return "<null>";
  std::string s = g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) ? g_variant_get_string(v, nullptr)
                                                                 : "<not a string>";
  g_variant_unref(v);
  return s;
}

// The 32-bit integer in `v` (consumed), or -1 when it is none.
inline int32_t TakeInt(GVariant* v) {
  if (v == nullptr || !g_variant_is_of_type(v, G_VARIANT_TYPE_INT32))
    return -1;
  int32_t i = g_variant_get_int32(v);
  g_variant_unref(v);
  return i;
}

}  // namespace nivra::testing
