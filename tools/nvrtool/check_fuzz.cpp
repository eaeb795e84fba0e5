// Runs "nvrtool check" on arbitrary bytes: every record class of a data set
// loads and reads its variable data; the only outcomes are a clean check or
// a reported error.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/temp_file.h"
#include "tools/nvrtool/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nivra::TTempFile file("", "NVRFUZZ");
  if (!file.Ok())
    return 0;
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(file.Fd(), data + done, size - done);
    if (n <= 0)
      return 0;
    done += static_cast<size_t>(n);
  }
  file.CloseFd();
  std::ostringstream out, err;
  const std::string args[] = {file.Path()};
  nivra::nvrtool::Check(args, out, err);
  return 0;
}
