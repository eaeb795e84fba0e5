/*
 * Runs the bus side of the automation server: Start builds a private session-bus connection,
 * exports the interface from kIntrospection with Impl as user data, then asks the bus for the
 * name. Method calls and property reads arrive in Impl's static callbacks, which answer from the
 * host and record each caller's unique name in clients together with a name watch. When the last
 * watched caller leaves, or the connection closes, the host hears LastClientLeft. Stop releases
 * what Start made and serves every failing Start step as well as the destructor, so a partial
 * start leaves nothing registered.
 */
#include "platform/automation_server.h"

#include <gio/gio.h>
#include <limits.h>
#include <unistd.h>

#include <map>

namespace nivra {

namespace {

// The interface as the bus describes it. The help texts travel as
// documentation annotations; both properties never change while the
// program runs.
constexpr char kIntrospection[] = R"(<node>
  <interface name="Nivra.Application1">
    <property name="TheAnswer" type="i" access="read">
      <annotation name="org.gtk.GDBus.DocString" value="The answer to the ultimate question"/>
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="const"/>
    </property>
    <property name="ServerName" type="s" access="read">
      <annotation name="org.gtk.GDBus.DocString" value="Name of server on which NIVRA is running"/>
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="const"/>
    </property>
    <method name="Quit">
      <annotation name="org.gtk.GDBus.DocString" value="Cause the automation server to quit"/>
    </method>
  </interface>
</node>)";

// Replies of the bus's RequestName.
constexpr guint32 kNameFlagDoNotQueue = 4;
// RequestName succeeds when the server becomes or already is the primary owner; any other reply
// means the name stays with someone else.
constexpr guint32 kNameReplyPrimaryOwner = 1;
constexpr guint32 kNameReplyAlreadyOwner = 4;

// Takes ownership of the GError: the message is copied out before the error is freed, and a null
// error gives a fixed text, so each Start failure path calls it once and never frees e itself.
std::string TakeMessage(GError* e) {
  std::string text = e != nullptr && e->message != nullptr ? e->message : "unknown error";
  if (e != nullptr)
    g_error_free(e);
  return text;
}

}  // namespace

struct TAutomationServer::Impl {
  explicit Impl(TAutomationHost& h) : host(h) {}

  TAutomationHost& host;
  GDBusConnection* connection = nullptr;
  GDBusNodeInfo* node = nullptr;
  guint registration = 0;
  gulong closedHandler = 0;
  // Set only at the end of a successful Start; cleared by Stop and by OnClosed.
  bool running = false;
  // The watch id is what g_bus_unwatch_name needs to stop watching that caller.
  std::map<std::string, guint> clients;  // unique name -> name watch

  void NoteClient(const gchar* sender);
  void ForgetClients();
  void Stop();

  static void OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                           const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                 const gchar* property, GError** error, gpointer self);
  static void OnClientVanished(GDBusConnection*, const gchar* name, gpointer self);
  static void OnClosed(GDBusConnection*, gboolean, GError*, gpointer self);
};

void TAutomationServer::Impl::NoteClient(const gchar* sender) {
  // A caller already in the map keeps its first watch, so repeated calls from one connection count
  // as one client.
  if (sender == nullptr || clients.count(sender) != 0)
    return;
  // The watch reports at once when the caller has already left.
  guint watch = g_bus_watch_name_on_connection(connection, sender, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               nullptr, &Impl::OnClientVanished, this, nullptr);
  clients.emplace(sender, watch);
}

void TAutomationServer::Impl::ForgetClients() {
  for (auto& [name, watch] : clients)
    g_bus_unwatch_name(watch);
  clients.clear();
}

void TAutomationServer::Impl::Stop() {
  ForgetClients();
  if (connection != nullptr) {
    // The closed handler is detached before the close below, so closing here does not run OnClosed
    // and call the host.
    if (closedHandler != 0)
      g_signal_handler_disconnect(connection, closedHandler);
    if (registration != 0)
      g_dbus_connection_unregister_object(connection, registration);
    // Closing gives the name up.
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
  if (node != nullptr)
    g_dbus_node_info_unref(node);
  // Every field is reset after its release, so a second Stop, as in a failed Start followed by the
  // destructor, releases nothing twice.
  connection = nullptr;
  node = nullptr;
  registration = 0;
  closedHandler = 0;
  running = false;
}

void TAutomationServer::Impl::OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*,
                                           const gchar*, const gchar* method, GVariant*,
                                           GDBusMethodInvocation* invocation, gpointer self) {
  Impl* impl = static_cast<Impl*>(self);
  // The bus library checks the method name and arguments against the
  // interface before it calls here: Quit is the only method.
  if (g_strcmp0(method, "Quit") != 0) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "No such method: %s", method);
    return;
  }
  // The reply leaves before the program starts to close (which may ask the
  // user about unsaved data sets for a long time).
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Recording the caller lets its later departure trigger LastClientLeft.
  impl->NoteClient(sender);
  impl->host.RequestQuit();
}

GVariant* TAutomationServer::Impl::OnGetProperty(GDBusConnection*, const gchar* sender,
                                                 const gchar*, const gchar*, const gchar* property,
                                                 GError** error, gpointer self) {
  Impl* impl = static_cast<Impl*>(self);
  // Every property read, even of an unknown name, makes the caller a client; Introspect is
  // answered by the library and never reaches here, so it does not count.
  impl->NoteClient(sender);
  if (g_strcmp0(property, "TheAnswer") == 0)
    return g_variant_new_int32(impl->host.Answer());
  if (g_strcmp0(property, "ServerName") == 0) {
    std::string name = impl->host.ComputerName();
    // A bus string must be valid UTF-8, so the host's bytes are repaired into a newly allocated
    // copy; the variant copies that text, hence the g_free.
    gchar* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
    GVariant* v = g_variant_new_string(valid);
    g_free(valid);
    return v;
  }
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No such property: %s", property);
  return nullptr;
}

void TAutomationServer::Impl::OnClientVanished(GDBusConnection*, const gchar* name, gpointer self) {
  Impl* impl = static_cast<Impl*>(self);
  auto it = impl->clients.find(name);
  if (it == impl->clients.end())
    return;
  g_bus_unwatch_name(it->second);
  impl->clients.erase(it);
  if (impl->clients.empty())
    impl->host.LastClientLeft();
}

void TAutomationServer::Impl::OnClosed(GDBusConnection*, gboolean, GError*, gpointer self) {
  // The bus went away: no client can reach the server any more.
  Impl* impl = static_cast<Impl*>(self);
  impl->ForgetClients();
  impl->running = false;
  // Unlike OnClientVanished, this reports even when no client was recorded, since a closed bus
  // means none can come.
  impl->host.LastClientLeft();
}

TAutomationServer::TAutomationServer(TAutomationHost& host) : impl_(std::make_unique<Impl>(host)) {}

TAutomationServer::~TAutomationServer() {
  impl_->Stop();
}

bool TAutomationServer::Start(std::string* error) {
  auto fail = [&](const std::string& why) {
    impl_->Stop();
    if (error != nullptr)
      *error = why;
    return false;
  };
  GError* e = nullptr;
  // Only the address is looked up here; the connection is opened below rather than shared through
  // the toolkit's bus connection.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
  if (address == nullptr)
    return fail("no session bus: " + TakeMessage(e));
  // A connection of our own: it never ends the program when the bus goes
  // away, and it leaves any connection of the toolkit alone.
  impl_->connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  g_free(address);
  if (impl_->connection == nullptr)
    return fail("cannot connect to the session bus: " + TakeMessage(e));
  g_dbus_connection_set_exit_on_close(impl_->connection, FALSE);

  impl_->node = g_dbus_node_info_new_for_xml(kIntrospection, &e);
  if (impl_->node == nullptr)
    return fail("bad interface description: " + TakeMessage(e));
  // static because the bus keeps this pointer while the object stays registered; with no set
  // handler, writes to the read-only properties are refused.
  static const GDBusInterfaceVTable vtable = {
      &Impl::OnMethodCall, &Impl::OnGetProperty, nullptr, {}};
  // Exported before the name is taken, so that the first call finds it.
  impl_->registration = g_dbus_connection_register_object(impl_->connection, kAutomationObjectPath,
                                                          impl_->node->interfaces[0], &vtable,
                                                          impl_.get(), nullptr, &e);
  if (impl_->registration == 0)
    return fail("cannot export " + std::string(kAutomationObjectPath) + ": " + TakeMessage(e));

  // DO_NOT_QUEUE makes the request either take the name now or fail, rather than wait in the bus's
  // queue for it.
  GVariant* reply = g_dbus_connection_call_sync(
      impl_->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", kAutomationBusName, kNameFlagDoNotQueue),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &e);
  if (reply == nullptr)
    return fail("cannot take the bus name " + std::string(kAutomationBusName) + ": " +
                TakeMessage(e));
  guint32 result = 0;
  g_variant_get(reply, "(u)", &result);
  g_variant_unref(reply);
  if (result != kNameReplyPrimaryOwner && result != kNameReplyAlreadyOwner)
    return fail("the bus name " + std::string(kAutomationBusName) + " is owned by another program");

  // The closed handler is attached last, once everything above succeeded, so a failing Start never
  // leaves a handler behind.
  impl_->closedHandler =
      g_signal_connect(impl_->connection, "closed", G_CALLBACK(&Impl::OnClosed), impl_.get());
  impl_->running = true;
  return true;
}

bool TAutomationServer::Running() const {
  return impl_->running;
}

size_t TAutomationServer::ClientCount() const {
  return impl_->clients.size();
}

std::string ReadComputerName() {
  char buf[HOST_NAME_MAX + 1] = {};
  // gethostname gets one byte less than the zeroed buffer, so the last byte stays a terminator
  // even if a truncated name comes back unterminated.
  if (gethostname(buf, sizeof buf - 1) != 0)
    return std::string();
  return std::string(buf);
}

}  // namespace nivra
