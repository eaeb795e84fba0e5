// nvrtool: a command-line test driver for data-set files.
#include <iostream>
#include <string>
#include <vector>

#include "tools/nvrtool/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return nivra::nvrtool::RunCommandLine(args, std::cout, std::cerr);
}
