// The cost of the attribute grid's cells, without a window: a generated data
// set of 1,000 characters by 5,000 items (about 30 % coded, implicit values,
// controlled characters) is imported once; then screenfuls of 20 columns by
// 50 rows are computed through the grid's cell function at random scroll
// positions, as a paint of the grid asks for them. Reports nanoseconds per
// cell and screenfuls per second (the frame budget at 60 frames/s is a
// screenful in 16.7 ms, drawing included).
//
//   grid_cells_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "attreditors/nivra_data_source.h"
#include "bench/import/import_data_gen.h"
#include "directives/directives_inout.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"

namespace {

using namespace nivra;

constexpr int kScreenColumns = 20;
constexpr int kScreenRows = 50;

// The generated data set, imported once for all runs.
TNivraDocument& DataSet() {
  static std::unique_ptr<TNivraDocument> doc = [] {
    char folder[] = "/tmp/grid_cells_benchXXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    if (!bench::WriteImportFiles(folder)) {
      std::fprintf(stderr, "the data set could not be written\n");
      std::exit(1);
    }
    RegisterDataSetRecordClasses();
    auto d = std::make_unique<TNivraDocument>();
    d->SetUpDataset();
    TDirectivesInOut engine(*d, nullptr);
    for (const char* name : {"specs", "chars", "items"}) {
      const std::string path = std::string(folder) + "/" + name;
      TVODirFileDesc* rec =
          d->CreateDirectivesFile(path, 0, MakeKindWord(kProgramBrisan, 0), false);
      std::string read = path;
      if (!engine.ImportDirFile(rec, read, true)) {
        std::fprintf(stderr, "import of %s failed: %s\n", name, engine.Message().c_str());
        std::exit(1);
      }
    }
    std::filesystem::remove_all(folder);
    int controlled = 0, implicit = 0;
    for (int32_t id : d->Master()->chars()) {
      TVOCharBaseDesc* ch = d->Character(id);
      controlled += ch->hdr.controlledByCount > 0 ? 1 : 0;
      implicit += ch->hdr.implicitState != -1 ? 1 : 0;
    }
    std::printf("data set: %d characters (%d controlled, %d with an implicit value), %d items\n",
                GridColumnCount(*d), controlled, implicit, GridRowCount(*d));
    return d;
  }();
  return *doc;
}

// One screenful of cells with its headings, at random scroll positions.
void BM_Screenful(benchmark::State& state) {
  TNivraDocument& doc = DataSet();
  const int rows = GridRowCount(doc);
  const int cols = GridColumnCount(doc);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> top(0, rows - kScreenRows);
  std::uniform_int_distribution<int> left(0, cols - kScreenColumns);
  int64_t cells = 0;
  for (auto _ : state) {
    const int r0 = top(rng);
    const int c0 = left(rng);
    for (int c = c0; c < c0 + kScreenColumns; ++c)
      for (int r : {-2, -1}) {
        TGridCell cell;
        benchmark::DoNotOptimize(GetGridCell(doc, c, r, cell));
      }
    for (int r = r0; r < r0 + kScreenRows; ++r) {
      for (int c : {-2, -1}) {
        TGridCell cell;
        benchmark::DoNotOptimize(GetGridCell(doc, c, r, cell));
      }
      for (int c = c0; c < c0 + kScreenColumns; ++c) {
        TGridCell cell;
        benchmark::DoNotOptimize(GetGridCell(doc, c, r, cell));
        benchmark::DoNotOptimize(cell.text.data());
      }
    }
    cells += int64_t{kScreenColumns} * kScreenRows;
  }
  // Seconds per cell (printed with an SI prefix: "250n" is 250 ns).
  state.counters["s_per_cell"] = benchmark::Counter(
      static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["screenfuls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Screenful)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
