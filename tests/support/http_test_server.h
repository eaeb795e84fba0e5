// The local HTTP server of the URL tests (tests/images/test_server.py) on
// 127.0.0.1 and a free port, serving the files of one folder. Started by a
// test suite, stopped when the object goes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace nivra::testing {

class HttpTestServer {
 public:
  // Starts the server on |root|. Ok() tells whether it runs.
  explicit HttpTestServer(const std::string& root) {
    // The server is on this machine: never go through a proxy to reach it.
    for (const char* v :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(v);
    int fds[2];
    if (::pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string script = std::string(NIVRA_SOURCE_DIR) + "/tests/images/test_server.py";
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-u"),
                    const_cast<char*>(script.c_str()), const_cast<char*>(root.c_str()), nullptr};
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      pid_ = 0;
      ::close(fds[0]);
      return;
    }
    FILE* out = ::fdopen(fds[0], "r");
    if (!out) {
      ::close(fds[0]);
      return;
    }
    char line[64] = {};
    if (std::fgets(line, sizeof line, out) == nullptr || std::sscanf(line, "PORT %d", &port_) != 1)
      port_ = 0;
    std::fclose(out);
  }
  ~HttpTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool Ok() const { return pid_ > 0 && port_ > 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace nivra::testing
