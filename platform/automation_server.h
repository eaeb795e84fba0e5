// The editor's automation server on the user's D-Bus session bus: another
// program of the same user can start the editor (through the service file,
// platform/bus_service_file.h) or reach the one that runs, read two
// properties and call one method:
//
//   bus name     Nivra.Application1
//   object path  /Nivra/Application1
//   interface    Nivra.Application1
//     property TheAnswer   i  read   the application's answer, always 42
//     property ServerName  s  read   the name of the computer it runs on
//     method   Quit                  close the editor as its Exit command does
//
// The standard properties, introspection and peer interfaces come with the
// bus library. Every call is dispatched on GLib's default main context (the
// toolkit's main loop runs it), so the application is called on its
// user-interface thread and no thread of the program's own is involved.
// Only the session bus is used, never the system bus: the session bus
// admits only the user's own processes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nivra {

inline constexpr char kAutomationBusName[] = "Nivra.Application1";
inline constexpr char kAutomationObjectPath[] = "/Nivra/Application1";
inline constexpr char kAutomationInterface[] = "Nivra.Application1";

// What the server asks of the application. Called on the thread that runs
// GLib's default main context; no call may destroy the server itself (post
// the work instead).
class TAutomationHost {
 public:
  virtual ~TAutomationHost() = default;
  // The value of TheAnswer.
  virtual int32_t Answer() const = 0;
  // The value of ServerName (bytes that are not UTF-8 are replaced).
  virtual std::string ComputerName() const = 0;
  // A client called Quit; the reply has already been sent.
  virtual void RequestQuit() = 0;
  // Every client that called the server has left the bus (or the bus
  // connection is gone).
  virtual void LastClientLeft() = 0;
};

class TAutomationServer {
 public:
  // `host` must outlive the server.
  explicit TAutomationServer(TAutomationHost& host);
  // Unexports the object, gives the name up and closes the connection; no
  // host call follows.
  ~TAutomationServer();
  TAutomationServer(const TAutomationServer&) = delete;
  TAutomationServer& operator=(const TAutomationServer&) = delete;

  // Connects to the user's session bus on a connection of its own, exports
  // the object and takes the bus name without replacing an owner (and
  // without allowing itself to be replaced). Returns true when the server
  // runs. False, with a one-line reason in `error` when given, when there is
  // no session bus or another program owns the name; nothing is left behind
  // then. REQUIRES: not started yet.
  bool Start(std::string* error = nullptr);

  // True between a successful Start and the loss of the bus connection.
  bool Running() const;

  // How many clients (unique bus names) that called the server are still
  // on the bus.
  size_t ClientCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The computer's host name as the system reports it (gethostname), whole
// however long; empty when it cannot be read.
std::string ReadComputerName();

}  // namespace nivra
