/*
 * Creates temporary files with mkostemp and removes files left behind by processes that no longer
 * run. Names carry the owner's process id (OwnedTempPrefix, SideTempPrefix), which OwnerOf parses
 * back out. RemoveOrphanTempFiles first lists the candidate names, then removes each one through
 * RemoveIfUnheld, which checks the opened file's type, owner and lock before unlinking it.
 * TTempFile wraps MakeTempFile and unlinks the file at destruction unless it is kept.
 */
#include "platform/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/file.h"

namespace nivra {

namespace {

constexpr size_t kUniquePart = 6;  // the characters mkstemp fills in

bool IsUniquePart(std::string_view s) {
  if (s.size() != kUniquePart)
    return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

// The process id in `name` when it is `lead`, anything, `mark`, digits, "-"
// and six characters; 0 otherwise.
pid_t OwnerOf(const std::string& name, const std::string& lead, const std::string& mark) {
  // The shortest name accepted is the lead, the mark, one digit, the dash and the six characters.
  if (name.size() < lead.size() + mark.size() + 2 + kUniquePart ||
      name.compare(0, lead.size(), lead) != 0)
    return 0;
  const size_t dash = name.size() - kUniquePart - 1;
  if (name[dash] != '-' || !IsUniquePart(std::string_view(name).substr(dash + 1)))
    return 0;
  // Digits are counted back from the dash but never into `lead`; none, or more than ten, reject
  // the name. With lead "NVR" and no mark, "NVR1234-aB3xYz" yields 1234.
  size_t digits = dash;
  while (digits > lead.size() && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
    --digits;
  if (digits == dash || dash - digits > 10)
    return 0;
  if (mark.empty() ? digits != lead.size()
                   : digits < lead.size() + mark.size() ||
                         name.compare(digits - mark.size(), mark.size(), mark) != 0)
    return 0;
  // At most ten digits always fit in a long long, so stoll cannot overflow; any value above
  // INT_MAX gives 0.
  const long long pid = std::stoll(name.substr(digits, dash - digits));
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool IsRunning(pid_t pid) {
  // Signal 0 only probes the process. EPERM means the process exists but belongs to another user,
  // so it counts as running.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the file when it is a regular file of ours that no one holds
// locked (and, with a magic, starts with it). The lock is held while the
// name goes, so that no one can take the file over meanwhile.
bool RemoveIfUnheld(const std::string& path, const std::string& magic) {
  // O_NOFOLLOW refuses a link at the name and O_NONBLOCK keeps a FIFO from blocking the open. The
  // checks below then apply to what was actually opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  bool removed = false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    bool matches = true;
    if (!magic.empty()) {
      std::string head(magic.size(), '\0');
      matches = ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                head == magic;
    }
    // The unlink happens while the exclusive lock is held; the close below releases it.
    removed = matches && ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

std::string RandomTempSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded once per process from two random_device draws mixed with the process id.
  static std::mt19937_64 rng = [] {
    std::random_device dev;
    return std::mt19937_64((static_cast<uint64_t>(dev()) << 32) ^ dev() ^
                           static_cast<uint64_t>(::getpid()));
  }();
  std::string out(kUniquePart, 'X');
  for (char& c : out)
    c = kLetters[rng() % (sizeof kLetters - 1)];
  return out;
}

std::string SideTempPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  // For "/data/notes.txt" this gives ".notes.txt~", then the process id and "-".
  return OwnedTempPrefix("." + (slash == std::string::npos ? path : path.substr(slash + 1)) + "~");
}

void RemoveOrphanSideFiles(const std::string& folder) {
  RemoveOrphanTempFiles(folder, ".", "~");
}

std::string OwnedTempPrefix(const std::string& prefix) {
  return prefix + std::to_string(::getpid()) + "-";
}

int RemoveOrphanTempFiles(const std::string& dir, const std::string& lead, const std::string& mark,
                          const std::string& legacyMagic) {
  const std::string folder = dir.empty() ? TempDirectory() : dir;
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr)
    return 0;
  // Names are collected first and removed only after closedir, so the directory is not read while
  // entries are being unlinked.
  std::vector<std::string> candidates;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const pid_t owner = OwnerOf(name, lead, mark);
    // A name with an owner becomes a candidate when that process is gone. A name without an owner
    // becomes one only when a legacy magic is given and the name is the lead plus six characters.
    if (owner > 0 ? !IsRunning(owner)
                  : !legacyMagic.empty() && name.size() == lead.size() + kUniquePart &&
                        name.compare(0, lead.size(), lead) == 0 &&
                        IsUniquePart(std::string_view(name).substr(lead.size()))) {
      candidates.push_back(name);
    }
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : candidates) {
    // OwnerOf is run again to tell legacy names, which get the magic check, from owned ones, which
    // need none.
    const bool legacy = OwnerOf(name, lead, mark) == 0;
    if (RemoveIfUnheld(folder + "/" + name, legacy ? legacyMagic : std::string()))
      ++removed;
  }
  return removed;
}

int MakeTempFile(const std::string& dir, const std::string& prefix, std::string* path) {
  std::string folder = dir.empty() ? TempDirectory() : dir;
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  // mkostemp replaces the trailing XXXXXX in place, so the template is copied into a writable,
  // zero-terminated buffer and then read back into *path.
  std::string templ = folder + prefix + "XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0)
    return -errno;
  *path = buf.data();
  return fd;
}

TTempFile::TTempFile(const std::string& dir, const std::string& prefix) {
  int fd = MakeTempFile(dir, prefix, &path_);
  if (fd < 0) {
    // The error is stored as a positive value. path_ stays empty, so the destructor unlinks
    // nothing.
    error_ = -fd;
  } else {
    fd_ = fd;
  }
}

TTempFile::~TTempFile() {
  CloseFd();
  if (!keep_ && !path_.empty())
    ::unlink(path_.c_str());
}

void TTempFile::CloseFd() {
  if (fd_ >= 0)
    ::close(fd_);
  // fd_ becomes -1 in every case, so a second call or the destructor never closes the descriptor
  // again.
  fd_ = -1;
}

}  // namespace nivra
