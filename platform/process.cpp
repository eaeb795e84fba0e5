/*
 * Finds and starts outside programs on POSIX. FindProgram and DescribeProgramSearch walk the same
 * order: a configured path alone, else the NIVRA folder when absolute, then each absolute PATH
 * entry in turn. StartDetached forks twice: the child forks a grandchild and exits at once, the
 * caller reaps the child, and the grandchild, in a new session, changes folder and execs, sending
 * a failure's errno back through a close-on-exec pipe that the caller reads after the wait.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nivra {

namespace {

bool DefaultIsExecutable(const std::string& path) {
  struct stat st;
  // Only regular files count, so a directory with its search bit set is never taken for a program.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  // Callers pass only absolute folders, so back() is never called on an empty string; "/usr/bin" +
  // "ls" gives "/usr/bin/ls", "/" + "ls" gives "/ls".
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool IsAbsolute(const std::string& p) {
  return !p.empty() && p[0] == '/';
}

// Writes all of `data` to `fd`, retrying on interruption.
void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    // A write of zero bytes or another error gives up, leaving the rest unwritten.
    if (n <= 0)
      return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

TProgramSearch ProgramSearchFromEnvironment(std::string configured) {
  TProgramSearch s;
  s.configured = std::move(configured);
  if (const char* v = ::getenv("NIVRA"))
    s.suiteFolder = v;
  if (const char* v = ::getenv("PATH"))
    s.searchPath = v;
  return s;
}

std::string DescribeProgramSearch(const std::string& name, const TProgramSearch& search) {
  if (!search.configured.empty())
    return "Looked for " + name + " at the path set for it in the settings: " + search.configured;
  std::string text = "Looked for " + name + " in:\n";
  if (IsAbsolute(search.suiteFolder))
    text += "  the folder named by NIVRA: " + search.suiteFolder + "\n";
  else
    text += "  (NIVRA names no folder)\n";
  std::string folders;
  size_t start = 0;
  // The <= visits a last, empty entry too; "/bin::x" yields "/bin", "" and "x", of which only
  // "/bin" is listed, and an empty PATH yields one empty entry and "(PATH names no folder)".
  while (start <= search.searchPath.size()) {
    size_t end = search.searchPath.find(':', start);
    if (end == std::string::npos)
      end = search.searchPath.size();
    const std::string dir = search.searchPath.substr(start, end - start);
    if (IsAbsolute(dir))
      folders += (folders.empty() ? "" : ", ") + dir;
    start = end + 1;
  }
  text += folders.empty() ? "  (PATH names no folder)" : "  the folders of PATH: " + folders;
  return text;
}

std::string FindProgram(const std::string& name, const TProgramSearch& search,
                        const std::function<bool(const std::string&)>& isExecutable) {
  auto ok = [&](const std::string& p) {
    return isExecutable ? isExecutable(p) : DefaultIsExecutable(p);
  };
  // A configured path must itself be absolute and executable; when it is not, nothing else is
  // tried.
  if (!search.configured.empty())
    return IsAbsolute(search.configured) && ok(search.configured) ? search.configured
                                                                  : std::string();
  if (name.empty() || name.find('/') != std::string::npos)
    return {};
  if (IsAbsolute(search.suiteFolder)) {
    std::string p = Join(search.suiteFolder, name);
    if (ok(p))
      return p;
  }
  size_t start = 0;
  const std::string& path = search.searchPath;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos)
      end = path.size();
    std::string folder = path.substr(start, end - start);
    if (IsAbsolute(folder)) {
      std::string p = Join(folder, name);
      if (ok(p))
        return p;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> ProgramArguments(const std::string& programPath, const std::string& file) {
  std::vector<std::string> argv{programPath};
  // "-x.txt" becomes "./-x.txt"; a name starting with '/' is kept as it is.
  if (!file.empty())
    argv.push_back(file[0] == '-' ? "./" + file : file);
  return argv;
}

bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder,
                   std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr)
      *error = why;
    return false;
  };
  if (argv.empty() || argv[0].empty())
    return fail("no program");
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The grandchild reports a failed chdir or exec through this pipe; a pipe
  // closed by a successful exec reads as end of file.
  int fds[2];
  // O_CLOEXEC closes the write end in the grandchild on a successful exec, so the caller's read
  // sees end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return fail(strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return fail(strerror(e));
  }
  if (child == 0) {
    ::close(fds[0]);
    const pid_t grandchild = ::fork();
    // The intermediate child exits at once, so the grandchild is handed to another parent and
    // never becomes the caller's zombie; a failed second fork first sends its errno.
    if (grandchild != 0) {
      if (grandchild < 0) {
        const int e = errno;
        WriteAll(fds[1], &e, sizeof e);
      }
      ::_exit(0);
    }
    ::setsid();
    ::signal(SIGPIPE, SIG_DFL);
    int e = 0;
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) {
      e = errno;
    } else {
      ::execv(args[0], args.data());
      e = errno;
    }
    WriteAll(fds[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(fds[1]);
  int status = 0;
  // Returns soon, since the child exits right after its fork; this reaps it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int e = 0;
  ssize_t n;
  do {
    // Blocks until the grandchild writes an errno or its exec closes the pipe; this works only
    // because the caller closed its write end before waiting.
    n = ::read(fds[0], &e, sizeof e);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  // A whole int means the chdir, the exec or the second fork failed; end of file means the exec
  // succeeded.
  if (n == static_cast<ssize_t>(sizeof e))
    return fail(strerror(e));
  return true;
}

}  // namespace nivra
