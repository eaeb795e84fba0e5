// The automation server on a private session bus (CTest starts each test
// through dbus-run-session): a client of its own connection reads the
// properties, looks at the introspection data and calls Quit, as another
// program would.
#include "platform/automation_server.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/bus_service_file.h"
#include "tests/support/bus_client.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

// Counts host calls instead of acting on them; name starts as the real host name and tests may
// overwrite it, since ComputerName reads it at each property get.
class FakeHost : public TAutomationHost {
 public:
  int32_t Answer() const override { return 42; }
  std::string ComputerName() const override { return name; }
  void RequestQuit() override { ++quits; }
  void LastClientLeft() override { ++lastLeft; }

  std::string name = ReadComputerName();
  int quits = 0;
  int lastLeft = 0;
};

using testing::BusClient;
using testing::PumpUntil;
using testing::TakeInt;
using testing::TakeString;

// Each test gets a running server and one client connection; members are destroyed in reverse
// order, so client_ goes first and host_ outlives the server as the header requires.
class AutomationServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a bus address Start would fail for the wrong reason, so the test stops here with a
    // hint.
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "run under dbus-run-session (CTest does)";
    server_ = std::make_unique<TAutomationServer>(host_);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    ASSERT_TRUE(client_.Connected());
  }

  FakeHost host_;
  std::unique_ptr<TAutomationServer> server_;
  BusClient client_;
};

TEST_F(AutomationServerTest, PropertiesAndTheirDescription) {
  EXPECT_TRUE(server_->Running());
  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
  EXPECT_EQ(TakeString(client_.Property("ServerName")), ReadComputerName());

  // GetAll reads each declared property, so the dictionary must hold exactly the two entries with
  // their values.
  GVariant* all = client_.Server("org.freedesktop.DBus.Properties", "GetAll",
                                 g_variant_new("(s)", kAutomationInterface));
  ASSERT_NE(all, nullptr);
  GVariant* dict = g_variant_get_child_value(all, 0);
  int32_t answer = 0;
  const char* name = nullptr;
  EXPECT_EQ(g_variant_n_children(dict), 2u);
  EXPECT_TRUE(g_variant_lookup(dict, "TheAnswer", "i", &answer));
  // "&s" borrows the string inside dict, so name is compared before dict is released.
  EXPECT_TRUE(g_variant_lookup(dict, "ServerName", "&s", &name));
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(std::string(name != nullptr ? name : ""), ReadComputerName());
  g_variant_unref(dict);
  g_variant_unref(all);

  GVariant* xml = client_.Server("org.freedesktop.DBus.Introspectable", "Introspect", nullptr);
  ASSERT_NE(xml, nullptr);
  const char* text = nullptr;
  g_variant_get(xml, "(&s)", &text);
  // text points into the reply, so the XML is parsed before xml is released.
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(text, nullptr);
  g_variant_unref(xml);
  ASSERT_NE(node, nullptr);
  GDBusInterfaceInfo* iface = g_dbus_node_info_lookup_interface(node, kAutomationInterface);
  ASSERT_NE(iface, nullptr);
  auto doc = [](GDBusAnnotationInfo** a) {
    const char* d = g_dbus_annotation_info_lookup(a, "org.gtk.GDBus.DocString");
    return std::string(d != nullptr ? d : "");
  };
  struct {
    const char* name;
    const char* signature;
    const char* help;
  } properties[] = {
      {"TheAnswer", "i", "The answer to the ultimate question"},
      {"ServerName", "s", "Name of server on which NIVRA is running"},
  };
  for (const auto& p : properties) {
    GDBusPropertyInfo* info = g_dbus_interface_info_lookup_property(iface, p.name);
    ASSERT_NE(info, nullptr) << p.name;
    EXPECT_STREQ(info->signature, p.signature);
    // Exactly readable, with no writable flag.
    EXPECT_EQ(info->flags, G_DBUS_PROPERTY_INFO_FLAGS_READABLE);
    EXPECT_EQ(doc(info->annotations), p.help);
  }
  GDBusMethodInfo* quit = g_dbus_interface_info_lookup_method(iface, "Quit");
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->in_args == nullptr || quit->in_args[0] == nullptr);
  EXPECT_TRUE(quit->out_args == nullptr || quit->out_args[0] == nullptr);
  EXPECT_EQ(doc(quit->annotations), "Cause the automation server to quit");
  // Methods and properties counted together: 3 means nothing beyond Quit and the two properties is
  // declared.
  int members = 0;
  for (GDBusMethodInfo** m = iface->methods; m != nullptr && *m != nullptr; ++m)
    ++members;
  for (GDBusPropertyInfo** p = iface->properties; p != nullptr && *p != nullptr; ++p)
    ++members;
  EXPECT_EQ(members, 3);
  g_dbus_node_info_unref(node);

  // Read-only, and nothing else is offered.
  std::string error;
  // Set fails because both properties are read-only; each call below must likewise fail and fill
  // error.
  EXPECT_EQ(client_.Server(
                "org.freedesktop.DBus.Properties", "Set",
                g_variant_new("(ssv)", kAutomationInterface, "TheAnswer", g_variant_new_int32(7)),
                &error),
            nullptr);
  EXPECT_FALSE(error.empty());
  // An unknown property, an unknown method and Quit with an argument it does not take are all
  // refused, and the rejected Quit never reaches the host, so quits stays 0.
  EXPECT_EQ(client_.Property("Answer", &error), nullptr);
  EXPECT_EQ(client_.Server(kAutomationInterface, "Open", nullptr, &error), nullptr);
  EXPECT_EQ(client_.Server(kAutomationInterface, "Quit", g_variant_new("(i)", 1), &error), nullptr);
  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
  EXPECT_EQ(host_.quits, 0);
}

TEST_F(AutomationServerTest, ServerNameIsTheHostsTextMadeValid) {
  // A long name, an empty one and one with a byte that is not UTF-8: only the stray byte is
  // replaced and the text around it survives.
  host_.name = "a-rather-long-host-name-of-forty-characters";
  EXPECT_EQ(TakeString(client_.Property("ServerName")), host_.name);
  host_.name = "";
  EXPECT_EQ(TakeString(client_.Property("ServerName")), "");
  host_.name = "bad\xFFname";
  EXPECT_EQ(TakeString(client_.Property("ServerName")), "bad\xEF\xBF\xBDname");
}

TEST_F(AutomationServerTest, QuitRepliesAndAsksTheApplicationOnce) {
  std::string error;
  // Quit has no out-arguments, so the reply is an empty tuple; the caller becomes a client but
  // stays connected, so lastLeft stays 0.
  GVariant* reply = client_.Server(kAutomationInterface, "Quit", nullptr, &error);
  ASSERT_NE(reply, nullptr) << error;
  EXPECT_EQ(g_variant_n_children(reply), 0u);
  g_variant_unref(reply);
  EXPECT_EQ(host_.quits, 1);
  EXPECT_EQ(host_.lastLeft, 0);
}

TEST_F(AutomationServerTest, NameIsNotTakenFromItsOwnerAndIsGivenUpAtTheEnd) {
  FakeHost otherHost;
  {
    TAutomationServer second(otherHost);
    std::string error;
    // The second request is refused at once rather than queued, and Start's failure path tears
    // down its connection when second goes out of scope.
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find("Nivra.Application1 is owned by another program"), std::string::npos)
        << error;
    EXPECT_FALSE(second.Running());
  }
  // The first still answers.
  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
  // The failed server made no host calls.
  EXPECT_EQ(otherHost.quits + otherHost.lastLeft, 0);

  // Once the first is gone the name is free again.
  server_.reset();
  TAutomationServer third(otherHost);
  std::string error;
  EXPECT_TRUE(third.Start(&error)) << error;
  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
}

TEST_F(AutomationServerTest, LastClientLeavingIsReportedOnce) {
  BusClient second;
  ASSERT_TRUE(second.Connected());
  // Looking at the introspection data alone does not make a client.
  GVariant* xml = second.Server("org.freedesktop.DBus.Introspectable", "Introspect", nullptr);
  ASSERT_NE(xml, nullptr);
  g_variant_unref(xml);
  EXPECT_EQ(server_->ClientCount(), 0u);

  EXPECT_EQ(TakeInt(client_.Property("TheAnswer")), 42);
  EXPECT_EQ(TakeInt(second.Property("TheAnswer")), 42);
  EXPECT_EQ(TakeInt(second.Property("TheAnswer")), 42);
  // Three reads from two connections: second counts once, giving 2.
  EXPECT_EQ(server_->ClientCount(), 2u);

  // Closing second drops its unique name from the bus; the watch reports that only while the main
  // context runs, hence PumpUntil.
  second.Close();
  EXPECT_TRUE(PumpUntil([&] { return server_->ClientCount() == 1; }));
  // One client remains, so nothing is reported yet.
  EXPECT_EQ(host_.lastLeft, 0);
  client_.Close();
  EXPECT_TRUE(PumpUntil([&] { return host_.lastLeft > 0; }));
  // Nothing further arrives.
  for (int i = 0; i < 20; ++i)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(host_.lastLeft, 1);
  EXPECT_EQ(server_->ClientCount(), 0u);
  EXPECT_EQ(host_.quits, 0);
}

TEST(AutomationServerWithoutBus, StartFailsWithAReason) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string saved = old != nullptr ? old : "";
  // An address whose socket does not exist makes Start fail at connecting; the old value is saved
  // and put back so later tests in the process keep their bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nivra-bus", 1);
  FakeHost host;
  TAutomationServer server(host);
  std::string error;
  EXPECT_FALSE(server.Start(&error));
  EXPECT_FALSE(server.Running());
  EXPECT_NE(error.find("session bus"), std::string::npos) << error;
  // The reason must fit on one line.
  EXPECT_EQ(error.find('\n'), std::string::npos);
  if (old != nullptr)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// The bus itself reads the Exec line that the service file holds: a program
// in a folder whose name needs every kind of quoting gets its own path and
// the option as its arguments.
TEST(BusServiceActivation, TheBusStartsTheProgramItsFileNames) {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr) << "CTest names the data folder the test bus reads";
  testing::ScopedDir dir;
  // The folder name holds single and double quotes, a backslash, shell characters and a non-ASCII
  // letter, so both the single-quote quoting and the key-file backslash escaping are exercised.
  std::string folder = dir.path() + "/it's \"my\" \\ #$HOME % zoë";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::string program = folder + "/nivra";
  std::string out = dir.path() + "/argv.txt";
  // The script writes $0 and its arguments one per line to a temporary and renames it, so the
  // existence check below never sees a half-written file.
  testing::WriteWholeFile(program,
                          "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; "
                          "done > '" +
                              out + ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const char* name = "Nivra.ExecCheck1";
  ASSERT_TRUE(RegisterBusService(data, name, program, "-Automation"));

  BusClient client;
  ASSERT_TRUE(client.Connected());
  // The started program never takes the name, so no reply is awaited.
  client.Send("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              "StartServiceByName", g_variant_new("(su)", name, 0u));
  EXPECT_TRUE(PumpUntil([&] { return access(out.c_str(), F_OK) == 0; }));
  // The program's full path arrives whole as $0, followed by the option.
  EXPECT_EQ(testing::ReadWholeFile(out), program + "\n-Automation\n");
  UnregisterBusService(data, name);
}

}  // namespace
}  // namespace nivra
