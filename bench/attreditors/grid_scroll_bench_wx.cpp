// Scrolling the real attribute grid view, run by hand under a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" grid_scroll_bench [steps]
//
// Imports the generated data set of 1,000 characters by 5,000 items, shows
// the grid frame (grid over the attribute text editor) in a 1280 x 1024
// window and times the first complete paint after the window is shown. Then
// scrolls by one row, by one page and by one column, each step followed by
// a synchronous paint, and prints for each kind the frames per second, the
// 95th-percentile frame time and the program's own processor time per frame
// (which other processes on a busy machine do not inflate). Goal: 60 frames/s or better for each kind,
// the first page within 1 s.
#include <time.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attreditors/attr_grid_wx.h"
#include "attreditors/grid_frame_wx.h"
#include "bench/import/import_data_gen.h"
#include "directives/directives_inout.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/dir_file_desc.h"

namespace {

using namespace nivra;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The processor time this thread has used, in ms: on a shared machine the
// wall time of a frame also holds the time other processes had the
// processor, this does not (the X server's drawing is not in it either).
double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::unique_ptr<TNivraDocument> ImportDataSet() {
  char folder[] = "/tmp/grid_scroll_benchXXXXXX";
  if (::mkdtemp(folder) == nullptr || !bench::WriteImportFiles(folder))
    return nullptr;
  RegisterDataSetRecordClasses();
  auto doc = std::make_unique<TNivraDocument>();
  doc->SetUpDataset();
  TDirectivesInOut engine(*doc, nullptr);
  for (const char* name : {"specs", "chars", "items"}) {
    const std::string path = std::string(folder) + "/" + name;
    TVODirFileDesc* rec =
        doc->CreateDirectivesFile(path, 0, MakeKindWord(kProgramBrisan, 0), false);
    std::string read = path;
    if (!engine.ImportDirFile(rec, read, true)) {
      std::fprintf(stderr, "import of %s failed: %s\n", name, engine.Message().c_str());
      return nullptr;
    }
  }
  std::filesystem::remove_all(folder);
  return doc;
}

struct TFrames {
  std::vector<double> wall;  // ms per frame
  std::vector<double> cpu;   // ms of this thread's processor time per frame
};

void Report(const char* kind, TFrames f) {
  if (f.wall.empty())
    return;
  double total = 0;
  for (double ms : f.wall)
    total += ms;
  std::sort(f.wall.begin(), f.wall.end());
  std::sort(f.cpu.begin(), f.cpu.end());
  const double p95 = f.wall[std::min(f.wall.size() - 1, f.wall.size() * 95 / 100)];
  std::printf(
      "%-12s %5zu frames  %7.1f frames/s  p95 %6.2f ms  max %6.2f ms  processor median %5.2f ms "
      "p95 %5.2f ms\n",
      kind, f.wall.size(), 1000.0 * static_cast<double>(f.wall.size()) / total, p95, f.wall.back(),
      f.cpu[f.cpu.size() / 2], f.cpu[std::min(f.cpu.size() - 1, f.cpu.size() * 95 / 100)]);
}

class TScrollBench : public wxApp {
 public:
  bool OnInit() override {
    steps_ = argc > 1 ? std::max(10, std::atoi(argv[1].c_str())) : 300;
    doc_ = ImportDataSet();
    if (!doc_)
      return false;
    auto* top =
        new wxFrame(nullptr, wxID_ANY, "grid_scroll_bench", wxPoint(0, 0), wxSize(1280, 1024));
    const auto shown = Clock::now();
    auto* frame = new TGridFrame(top, doc_.get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(frame, 1, wxEXPAND);
    top->SetSizer(sizer);
    top->Show();
    top->Layout();
    grid_ = frame->Grid();
    grid_->Update();
    wxYield();
    grid_->Update();
    std::printf("first page shown after %.1f ms (%d rows x %d columns)\n", Ms(shown),
                grid_->GetNumberRows(), grid_->GetNumberCols());
    CallAfter([this, top] {
      Run();
      top->Destroy();
    });
    return true;
  }

 private:
  // Scrolls by (dx, dy) scroll units per step, painting after each.
  TFrames Scroll(int dx, int dy) {
    grid_->Scroll(0, 0);
    grid_->Update();
    TFrames frames;
    int x = 0, y = 0;
    for (int i = 0; i < steps_; ++i) {
      grid_->GetViewStart(&x, &y);
      const auto t = Clock::now();
      const double cpu = CpuMs();
      grid_->Scroll(x + dx, y + dy);
      grid_->GetGridWindow()->Update();
      grid_->GetGridColLabelWindow()->Update();
      grid_->GetGridRowLabelWindow()->Update();
      frames.wall.push_back(Ms(t));
      frames.cpu.push_back(CpuMs() - cpu);
    }
    return frames;
  }

  void Run() {
    int ux = 1, uy = 1;
    grid_->GetScrollPixelsPerUnit(&ux, &uy);
    const int row = std::max(1, grid_->GetDefaultRowSize() / std::max(uy, 1));
    const int col = std::max(1, grid_->GetDefaultColSize() / std::max(ux, 1));
    const int page = std::max(1, grid_->GetGridWindow()->GetClientSize().y / std::max(uy, 1));
    Report("one row", Scroll(0, row));
    Report("one page", Scroll(0, page));
    Report("one column", Scroll(col, 0));
  }

  int steps_ = 300;
  std::unique_ptr<TNivraDocument> doc_;
  TAttrGrid* grid_ = nullptr;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TScrollBench);

int main(int argc, char** argv) {
  return wxEntry(argc, argv);
}
