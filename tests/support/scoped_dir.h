// A fresh folder under the temporary-files folder for one test, removed with
// everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"

namespace nivra::testing {

class ScopedDir {
 public:
  ScopedDir() {
    std::string templ = TempDirectory() + "/nivra-test-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkdtemp fills in the six X's in place, so it needs this writable, NUL-terminated copy; when
    // it fails, path_ stays empty and the destructor removes nothing.
    if (::mkdtemp(buf.data()) != nullptr)
      path_ = buf.data();
  }
  ~ScopedDir() {
    // The error_code overload of remove_all reports failures here instead of throwing from the
    // destructor.
    std::error_code ec;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ec);
  }
  // Copying is deleted so that no two objects remove the same folder.
  ScopedDir(const ScopedDir&) = delete;
  ScopedDir& operator=(const ScopedDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  // trunc drops any bytes the file held before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace nivra::testing
