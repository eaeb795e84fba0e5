// Writes the directives files of a large data set for timing the import
// (bench/import/import_data_gen.h says what it holds), with 5,000 items or
// ITEMS:
//
//   gen_import_data DIR [ITEMS]
//   /usr/bin/time -v nvrtool import DIR/big.nvr DIR/specs DIR/chars DIR/items
//
// bench/whole_process.sh runs this and times the import and export.
#include <cstdio>
#include <cstdlib>

#include "bench/import/import_data_gen.h"

int main(int argc, char** argv) {
  const int itemCount = argc == 3 ? std::atoi(argv[2]) : nivra::bench::kGenItems;
  if ((argc != 2 && argc != 3) || itemCount < 1) {
    std::fprintf(stderr, "usage: gen_import_data DIR [ITEMS]\n");
    return 2;
  }
  return nivra::bench::WriteImportFiles(argv[1], itemCount) ? 0 : 1;
}
